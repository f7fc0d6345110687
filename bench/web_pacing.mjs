// Frame pacing of the page beside a bare WebGL page, in Debian's headless
// Chromium (WebGL through SwiftShader, as a machine without a GPU has it).
// Each page runs for SECONDS on loopback, one after the other, twice; the
// display's frame times are taken in the page's own requestAnimationFrame,
// which a long game frame holds back as it holds back the picture.
//
//   node bench/web_pacing.mjs [--site build-web/site] [--seconds 35] [--rounds 2] [--modules build-web/node]
//                             [--also build-base/site]
//
// --also plays a second build of the page (main's, before a change) in every
// round beside this one, so that the two are measured in the same minutes.
//
// The game page plays ?seed=7&autoplay (the built-in player, from the intro
// through runs); the floor is a page that draws 80 textured, blended quads a
// frame (small ones: little fill) into a canvas of the same size, and the same
// page with four whole-screen blended layers under them, about the pixels the
// game's picture fills (SwiftShader draws them on the CPU, in the GPU process). Prints, for each, the frames, the
// 99th percentile and the longest interval, and how many were over 25 and
// over 40 ms (after the first two seconds, which are loading).

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(repo, 'build-web/site')));
const modules = path.resolve(option('--modules', path.join(repo, 'build-web/node')));
const seconds = Number(option('--seconds', '35'));
const rounds = Number(option('--rounds', '2'));
const also = option('--also', '') ? path.resolve(option('--also', '')) : '';
const browserPath = option('--chromium', '/usr/bin/chromium');
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

// The floor: the same canvas, WebGL, a texture drawn 80 times with blending each frame.
const BARE = `<!doctype html><html><body style="margin:0;background:#000;overflow:hidden">
<canvas id="c" style="display:block;width:100vw;height:100vh"></canvas><script>
const c = document.getElementById('c');
c.width = innerWidth; c.height = innerHeight;
const gl = c.getContext('webgl', { alpha: false, antialias: false });
const vs = 'attribute vec2 p; attribute vec2 t; varying vec2 v; void main(){ v=t; gl_Position=vec4(p,0.,1.); }';
const fs = 'precision mediump float; varying vec2 v; uniform sampler2D s; void main(){ gl_FragColor=texture2D(s,v); }';
const prog = gl.createProgram();
for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
  const sh = gl.createShader(type); gl.shaderSource(sh, src); gl.compileShader(sh); gl.attachShader(prog, sh);
}
gl.linkProgram(prog); gl.useProgram(prog);
const tex = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, tex);
const px = new Uint8Array(256 * 256 * 4);
for (let i = 0; i < px.length; i += 4) { px[i] = i % 255; px[i + 1] = 128; px[i + 2] = 200; px[i + 3] = (i / 4) % 256; }
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 256, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
const buf = gl.createBuffer(); gl.bindBuffer(gl.ARRAY_BUFFER, buf);
const P = gl.getAttribLocation(prog, 'p'), T = gl.getAttribLocation(prog, 't');
gl.enableVertexAttribArray(P); gl.enableVertexAttribArray(T);
gl.vertexAttribPointer(P, 2, gl.FLOAT, false, 16, 0); gl.vertexAttribPointer(T, 2, gl.FLOAT, false, 16, 8);
gl.enable(gl.BLEND); gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
// ?fill=N: N whole-screen blended layers under the small quads, as many pixels as the game's picture.
const layers = Number(new URLSearchParams(location.search).get('fill') || 0);
const quads = new Float32Array((80 + layers) * 6 * 4);
function frame(now) {
  gl.viewport(0, 0, c.width, c.height); gl.clearColor(0.4, 0.6, 0.9, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  let k = 0;
  for (let q = 0; q < 80 + layers; q++) {
    const whole = q < layers;
    const x = whole ? 0 : Math.sin(now / 900 + q) * 0.7, y = whole ? 0 : Math.cos(now / 700 + q * 1.3) * 0.7;
    const s = whole ? 1 : 0.02 + (q % 5) * 0.01;
    for (const [a, b] of [[-1, -1], [1, -1], [1, 1], [-1, -1], [1, 1], [-1, 1]]) {
      quads[k++] = x + a * s; quads[k++] = y + b * s; quads[k++] = (a + 1) / 2; quads[k++] = (b + 1) / 2;
    }
  }
  gl.bufferData(gl.ARRAY_BUFFER, quads, gl.DYNAMIC_DRAW);
  gl.drawArrays(gl.TRIANGLES, 0, (80 + layers) * 6);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

// Every display frame's time, from the page's start.
const RECORDER = `window.__frames = []; (function tick(t) { window.__frames.push(t); requestAnimationFrame(tick); })(0);`;

function startServer(root) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'web/serve.mjs'), '--root', root, '--port', '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (chunk) => {
      const m = /serving (http:\/\/\S+)/.exec(String(chunk));
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)));
  });
}

function figures(times) {
  const settled = times.filter((t) => t > 2000);
  const gaps = [];
  for (let i = 1; i < settled.length; i++) gaps.push(settled[i] - settled[i - 1]);
  const sorted = [...gaps].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] || 0;
  return {
    frames: gaps.length, p50: at(0.5), p99: at(0.99), max: sorted[sorted.length - 1] || 0,
    over25: gaps.filter((g) => g > 25).length, over40: gaps.filter((g) => g > 40).length,
    long: gaps.map((g, i) => [g, settled[i + 1]]).filter(([g]) => g > 40).map(([g, t]) => `${g.toFixed(0)}@${(t / 1000).toFixed(1)}s`),
  };
}

const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sb-bare-webgl-'));
fs.writeFileSync(path.join(bareDir, 'index.html'), BARE);
const game = await startServer(site);
const bare = await startServer(bareDir);
const other = also ? await startServer(also) : null;
const pages = [['bare WebGL page', bare.url], ['bare page, 4 screens of fill', `${bare.url}?fill=4`],
               ['the game, ?seed=7&autoplay', `${game.url}?seed=7&autoplay&trace=off`]];
if (other) pages.push([`the game, ${path.basename(path.dirname(also))}`, `${other.url}?seed=7&autoplay&trace=off`]);
const browser = await chromium.launch({
  executablePath: browserPath, headless: true,
  args: ['--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  console.log(`${seconds} s each, 1280x720, headless Chromium (SwiftShader WebGL); load ${os.loadavg()[0].toFixed(1)}`);
  for (let round = 1; round <= rounds; round++) {
    for (const [name, url] of pages) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      const page = await context.newPage();
      await page.addInitScript(RECORDER);
      await page.goto(url);
      await page.waitForTimeout(seconds * 1000 + 2000);
      const f = figures(await page.evaluate(() => window.__frames));
      console.log(`${name.padEnd(28)} ${String(f.frames).padStart(5)} frames  median ${f.p50.toFixed(1)} ms  p99 ${
        f.p99.toFixed(1)} ms  longest ${f.max.toFixed(1)} ms  over 25 ms ${f.over25}  over 40 ms ${f.over40}${
        f.long.length ? '  (' + f.long.slice(0, 12).join(' ') + ')' : ''}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  game.child.kill();
  bare.child.kill();
  if (other) other.child.kill();
  fs.rmSync(bareDir, { recursive: true, force: true });
}
