// A small local server for the browser build: serves the page's folder on
// 127.0.0.1 only and, when given a score server, passes the score requests
// (/php/...) on to it, so the page talks to one origin and needs no CORS.
// A file with a gzip copy beside it (FILE.gz, made by the build) goes out as
// that copy to a browser that takes gzip.
//
//   node web/serve.mjs --root build-web/site [--port 8080] [--score-server http://127.0.0.1:8765]
//
// Prints "serving http://127.0.0.1:PORT/" once it listens (port 0 picks a free one).

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(option('--root', 'build-web/site'));
const port = Number(option('--port', '8080'));
const scoreServer = option('--score-server', '');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.xml': 'application/xml',
};

function passOn(req, res) {
  const target = new URL(req.url, scoreServer);
  const out = http.request(target, { method: req.method, headers: { ...req.headers, host: target.host } }, (reply) => {
    res.writeHead(reply.statusCode || 502, reply.headers);
    reply.pipe(res);
  });
  out.on('error', () => {
    res.writeHead(502, { 'content-type': 'text/plain' });
    res.end('score server unreachable');
  });
  req.pipe(out);
}

function serveFile(req, res) {
  // An address that does not parse ("//x", a broken %-escape) is refused, not a stopped server.
  let file;
  try {
    const url = new URL(req.url, 'http://localhost');
    file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
  } catch {
    res.writeHead(400, { 'content-type': 'text/plain' }).end('bad address');
    return;
  }
  // Only inside the folder: not a neighbour whose name begins with the folder's ("site-old").
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  if (file.endsWith(path.sep)) {
    file = path.join(file, 'index.html');
  }
  fs.stat(file, (err, stat) => {
    if (err || !stat.isFile()) {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    // The build keeps a gzip copy beside each file that gzip makes smaller (the module, above all).
    const takesGzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    fs.stat(`${file}.gz`, (gzErr, gzStat) => {
      const gzip = takesGzip && !gzErr && gzStat.isFile();
      const headers = {
        'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
        'content-length': gzip ? gzStat.size : stat.size,
        'cache-control': 'no-cache',
        vary: 'accept-encoding',
      };
      if (gzip) headers['content-encoding'] = 'gzip';
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      fs.createReadStream(gzip ? `${file}.gz` : file).pipe(res);
    });
  });
}

const server = http.createServer((req, res) => {
  if (scoreServer && req.url.startsWith('/php/')) {
    passOn(req, res);
  } else if (req.method === 'GET' || req.method === 'HEAD') {
    serveFile(req, res);
  } else {
    res.writeHead(405).end();
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
});
