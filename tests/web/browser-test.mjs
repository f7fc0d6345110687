// The browser build in a real headless Chromium (Debian's, driven through
// playwright-core; no browser is downloaded).
//
//   node tests/web/browser-test.mjs --site build-web/site --desktop build/skellow-brumb
//
// 1. A run by hand: the page loads, a click skips the intro, a click starts a
//    run, a click jumps; the canvas shows a picture, the trace in the console
//    follows the run to its end (the bear is not helped past the first
//    obstacles), sound was requested and the page's audio is running, and the
//    game keeps 60 frames a second; the page asks no other site for anything
//    and the game makes no request of its own (no advert policy, no scores).
// 2. Saves survive a reload: the launch count and the best score come back.
// 3. A seeded headless replay in the page gives the same states, points and
//    spawned templates, frame for frame, as the desktop's headless build.
// 4. The online score table against the reference score server on loopback
//    (--score-server-exe; skipped when it is not built): a scripted headless
//    run sets a new best, opens the table from the game-over menu, types a name
//    and sends it with the run's replay; the server, which takes only scores
//    their replays prove, answers 200, the table shows the name with its
//    score, and a fresh load of the page shows it again on the first page.
//    Runs played in a real canvas (one with the processor slowed) are proven
//    by the same server from their replays (verified-scores.mjs).
// 5. A phone (playwright's Pixel 7, touch): held upright the page asks to be
//    turned, with a drawn hint over the game; turned, the game fills the
//    screen and plays; every control of the title, its drop-down column, the
//    shop and the cog's screen takes a finger (44 CSS pixels at least), and
//    those of the title, the column and the shop answer a tap.
// 6. Replays across builds (replays.mjs): desktop replays played in the page,
//    a page's run played on the desktop, every trace event the same; the last
//    and best runs in local storage; bad ?replay= values.
//
// 5. A slow line (Chromium's network emulation: 10 Mbit/s, 40 ms): the first
//    frame, and the title with its pictures after a tap through the intro as
//    soon as it shows, then a run, which waits (with the loading bar) only if
//    its pictures are still on their way; the run is played to its end.
//
// Load time, start-up on the slow line and frame rate are measured and
// printed, never asserted. Exits non-zero when a check fails.

import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { replayChecks } from './replays.mjs';
import { verifiedScoreChecks } from './verified-scores.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(repo, 'build-web/site')));
const desktop = path.resolve(option('--desktop', path.join(repo, 'build/skellow-brumb')));
const modules = path.resolve(option('--modules', path.join(repo, 'build-web/node')));
const browserPath = option('--chromium', '/usr/bin/chromium');
const shots = path.resolve(option('--out', path.join(repo, 'build-web/test-output')));
const scoreServerExe = path.resolve(option('--score-server-exe', path.join(repo, 'build/skellow-score-server')));
fs.mkdirSync(shots, { recursive: true });

const require = createRequire(path.join(modules, 'package.json'));
const { chromium, devices } = require('playwright-core');

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// ---------------------------------------------------------------------------
// A screenshot's pixels: PNG, 8-bit RGB or RGBA, not interlaced (what Chromium writes).
function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colorType = body[9];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const channels = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

// How much of a picture is drawn: distinct colours (coarsely) and the share of non-black pixels.
function pictureStats(png) {
  const colours = new Set();
  let lit = 0;
  const count = png.width * png.height;
  for (let i = 0; i < count; i++) {
    const r = png.pixels[i * png.channels], g = png.pixels[i * png.channels + 1], b = png.pixels[i * png.channels + 2];
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    if (r + g + b > 30) lit++;
  }
  return { colours: colours.size, litShare: lit / count };
}

// ---------------------------------------------------------------------------
function startServer(extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'web/serve.mjs'), '--root', site, '--port', '0', ...extra],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (chunk) => {
      const m = /serving (http:\/\/\S+)/.exec(String(chunk));
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)));
  });
}

// The reference score server on a port the system picks:
// "skellow-score-server: listening on 127.0.0.1:P, ...".
function startScoreServer(db) {
  return new Promise((resolve, reject) => {
    const child = spawn(scoreServerExe, ['--port', '0', '--db', db, '--verify', 'require'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let banner = '';
    child.stdout.on('data', (chunk) => {
      banner += String(chunk);
      const m = /listening on (127\.0\.0\.1:\d+)/.exec(banner);
      if (m) resolve({ child, url: `http://${m[1]}` });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the score server stopped (${code})`)));
  });
}

// Stops a child with SIGTERM, and for good when it does not go within five seconds.
function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const hard = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.once('exit', () => { clearTimeout(hard); resolve(); });
    child.kill('SIGTERM');
  });
}

// The desktop's end-to-end input: tap the intro away, start a run, jump the
// first rock (a best of 1) and let the second one end the run; open the table
// with the game-over menu's scores button, close the platform leaderboard shown
// over it, click into the name field, type and submit.
const SCORE_SCRIPT = `60 press 0 0
65 release 0 0
200 press 0 0
205 release 0 0
610 press 0 0
615 release 0 0
1000 press 0.59 0.02
1005 release 0.59 0.02
1020 press 1.236 0.661
1025 release 1.236 0.661
1040 press -0.42 -0.8
1045 release -0.42 -0.8
1050 text bear!1
1070 press 0.45 -0.8
1075 release 0.45 -0.8
`;
// Headless frames are quick; this leaves the loopback server seconds to answer.
const SCORE_FRAMES = 40000;

// A page whose console lines are collected; trace lines are parsed as they come.
async function openPage(context, url) {
  const page = await context.newPage();
  const log = { trace: [], other: [], errors: [], requests: [] };
  page.on('request', (r) => log.requests.push(r.url()));
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{"frame":')) {
      try { log.trace.push(JSON.parse(text)); } catch { log.other.push(text); }
    } else {
      log.other.push(text);
    }
  });
  page.on('pageerror', (e) => log.errors.push(e.message));
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.sbReadyMs !== undefined && window.Module && Module.sbFrames > 0,
                             null, { timeout: 30000 });
  log.loadMs = Date.now() - started;
  return { page, log };
}

// A tap as a person makes it: the button stays down for a few frames, so the
// game sees the press and the release in different frames.
async function tap(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

const events = (log, name) => log.trace.filter((e) => e.event === name);
const lastState = (log) => { const s = events(log, 'state'); return s.length ? s[s.length - 1].state : ''; };
async function waitFor(page, what, predicate, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (predicate()) return true;
    await page.waitForTimeout(100);
  }
  console.log(`     (waited ${timeoutMs} ms for ${what})`);
  return false;
}

// The replayed road of a run: what must match between builds, frame by frame.
function road(trace) {
  return trace
    .filter((e) => e.event === 'state' || e.event === 'score' || e.event === 'spawn' || e.event === 'scene')
    .map((e) => `${e.frame} ${e.event} ${e.state ?? e.score ?? e.template ?? e.name}`);
}

// ---------------------------------------------------------------------------
const server = await startServer();
let scoreServer = null, scoredPage = null, scoreWork = null;
const browser = await chromium.launch({
  executablePath: browserPath,
  headless: true,
  // Sound may start without a gesture (a test cannot make one that counts for audio);
  // WebGL through the software rasteriser, as a machine without a GPU has it.
  args: ['--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

try {
  // 1. A run by hand.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, log } = await openPage(context, server.url);
  console.log(`     page loaded and running in ${log.loadMs} ms (page's own count: ${
    Math.round(await page.evaluate(() => window.sbReadyMs))} ms to the module being ready)`);
  check(events(log, 'scene').some((e) => e.name === 'Intro'), 'the intro scene starts');
  await tap(page, 640, 360);
  check(await waitFor(page, 'the title', () => lastState(log) === 'START_MENU', 15000), 'a click leads to the title');
  await page.waitForTimeout(800);
  // Tapped away at once, the intro hands over to a title whose pictures are still being decoded: it waits for them.
  const without = (l) => events(l, 'log').filter((e) => /drawn without/.test(e.text)).map((e) => e.text);
  check(await page.evaluate(() => Module.sbDrawnWithout) === 0 && without(log).length === 0,
        `no frame of the title is drawn without a picture it shows (${without(log).slice(0, 2).join('; ')})`);
  await tap(page, 640, 360);
  check(await waitFor(page, 'the run', () => lastState(log) === 'IN_GAME', 15000), 'a click starts a run');
  // The bear jumps from the ball's top; a click while it is still in the air only counts as the double jump.
  const jumps = () => events(log, 'sfx').filter((e) => e.name === 'jump').length;
  const jumpsBefore = jumps();
  let jumped = false;
  for (let attempt = 0; attempt < 3 && !jumped; attempt++) {
    await page.waitForTimeout(700);
    await tap(page, 640, 360);
    jumped = await waitFor(page, 'a jump', () => jumps() > jumpsBefore, 1500);
  }
  check(jumped, 'a click makes the bear jump');

  const frames0 = await page.evaluate(() => Module.sbFrames);
  const t0 = Date.now();
  await page.waitForTimeout(3000);
  const fps = ((await page.evaluate(() => Module.sbFrames)) - frames0) / ((Date.now() - t0) / 1000);
  console.log(`     ${fps.toFixed(1)} game frames per second during the run`);

  const shotFile = path.join(shots, 'run.png');
  const stats = pictureStats(decodePng(await page.screenshot({ path: shotFile })));
  console.log(`     screenshot ${shotFile}: ${stats.colours} colours, ${(stats.litShare * 100).toFixed(0)}% lit`);
  check(stats.colours > 50 && stats.litShare > 0.5, 'the canvas shows a picture');

  check(await waitFor(page, 'the end of the run', () => lastState(log) === 'GAME_OVER', 90000),
        'the run ends with the game-over menu');
  const scores = events(log, 'score');
  console.log(`     the run scored ${scores.length ? scores[scores.length - 1].score : 0}`);
  // The run just played can be watched from the game-over menu, and left at any moment.
  {
    const watchButton = async () => (await page.evaluate(() => Module.sbControls())).find((c) => c.name === 'watch');
    let button = null;
    for (let waited = 0; waited < 10000 && !button; waited += 250) {
      button = await watchButton();
      if (!button) await page.waitForTimeout(250);
    }
    check(!!button, 'the game-over menu offers the run just played to watch');
    if (button) {
      await page.waitForTimeout(1500);  // the menu settles before its buttons take a tap
      button = (await watchButton()) || button;
      const box = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return { x: r.left, y: r.top }; });
      await tap(page, box.x + button.x + button.w / 2, box.y + button.y + button.h / 2);
      check(await waitFor(page, 'the watch', () => events(log, 'watch').length > 0, 10000), 'a tap on WATCH plays the run again');
      await page.waitForTimeout(1500);
      await page.keyboard.press('Escape');
      const over = await waitFor(page, 'the watch to end', () => events(log, 'watchOver').length > 0, 10000);
      const ended = over ? events(log, 'watchOver')[0].ended : 'not at all';
      check(over && ended === 'left', `Escape leaves the watch (it ended ${ended})`);
      check(log.errors.length === 0, `no script errors after the watch (${log.errors.join('; ')})`);
    }
  }
  check(events(log, 'spawn').length > 0, 'obstacles were spawned');
  check(events(log, 'sfx').length > 10 && events(log, 'music').length > 0, 'sound effects and music were requested');
  const audio = await page.evaluate(() => (typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'));
  check(audio === 'running', `the page's audio is running (${audio})`);
  check(log.errors.length === 0, `no script errors (${log.errors.join('; ')})`);
  // Nobody was asked for anything the player did not ask for: the page loaded
  // its own files, and the game made no request of its own.
  const foreign = log.requests.filter((u) => !u.startsWith(server.url) && !u.startsWith('data:') && !u.startsWith('blob:'));
  check(foreign.length === 0, `the page asked nothing of any other site (${foreign.slice(0, 3).join(', ')})`);
  check(events(log, 'http').length === 0,
        `the game made no request of its own (${events(log, 'http').map((e) => e.url).slice(0, 3).join(', ')})`);

  // 2. Saves survive a reload.
  const saved = await page.evaluate(() => localStorage.getItem('skellow-brumb/prefs') || '');
  check(/sessionNumber=1\b/.test(saved), 'the launch count is in local storage');
  const best = /highScore=(\d+)/.exec(saved);
  log.trace.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.sbFrames > 30, null, { timeout: 30000 });
  check(events(log, 'save').some((e) => e.key === 'sessionNumber' && e.value === 2),
        'after a reload the launch count goes on from the saved one');
  const again = await page.evaluate(() => localStorage.getItem('skellow-brumb/prefs') || '');
  check(!best || again.includes(`highScore=${best[1]}`), 'the best score is still saved after the reload');
  // The run's game over went to the local leaderboard, kept beside the saves.
  const board = await page.evaluate(() => localStorage.getItem('skellow-brumb/gameservice') || '');
  check(/^score\t/m.test(board), 'the local leaderboard is in local storage');
  await context.close();

  // 5. A slow line: what the page shows when, measured as a player sees it.
  {
    const slow = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const slowPage = await slow.newPage();
    const slowLog = { trace: [] };
    slowPage.on('console', (m) => {
      const text = m.text();
      if (text.startsWith('{"frame":')) {
        try { slowLog.trace.push(JSON.parse(text)); } catch { /* not a trace line */ }
      }
    });
    // What came over the line: the bodies as sent (a gzip copy where the server has one).
    let bytes = 0;
    slowPage.on('requestfinished', async (r) => { try { bytes += (await r.sizes()).responseBodySize; } catch { /* gone */ } });
    const cdp = await slow.newCDPSession(slowPage);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
    await slowPage.goto(server.url);
    await slowPage.waitForFunction(() => window.Module && Module.sbFrames > 0, null, { timeout: 60000, polling: 10 });
    await tap(slowPage, 640, 360);
    const titleUp = await waitFor(slowPage, 'the title on the slow line', () => lastState(slowLog) === 'START_MENU', 30000);
    // Playable: the title's first frame drawn whole, every picture of it there (the page's own clock).
    await slowPage.waitForFunction(() => Module.sbShownMs && Module.sbShownMs.Game !== undefined, null,
                                   { timeout: 30000, polling: 10 });
    const { firstFrameMs, titleMs } = await slowPage.evaluate(
      () => ({ firstFrameMs: Module.sbShownMs.Intro ?? Module.sbFirstFrameMs, titleMs: Module.sbShownMs.Game }));
    check(titleUp, 'on a slow line a tap through the intro leads to the title');
    await tap(slowPage, 640, 360);
    check(await waitFor(slowPage, 'the run on the slow line', () => lastState(slowLog) === 'IN_GAME', 30000),
          'on a slow line the run starts once its pictures have come');
    const t = await slowPage.evaluate(() => ({
      title: window.sb_titleMs, music: window.sb_musicMs, rest: window.sb_restMs, waited: Module.sbWaitedMs || 0,
    }));
    const sec = (ms) => (ms ? (ms / 1000).toFixed(2) + ' s' : '-');
    console.log(`     10 Mbit/s, 40 ms: first frame ${sec(firstFrameMs)}, title playable ${sec(titleMs)
      } (tapped through the intro at its first frame); the title's files in ${sec(t.title)}, its music in ${
      sec(t.music)}, all files in ${sec(t.rest)}, the game waited ${(t.waited / 1000).toFixed(2)} s with the bar; ${
      (bytes / 1048576).toFixed(2)} MB over the line`);
    const shotFile = path.join(shots, 'slow-line-run.png');
    await slowPage.waitForTimeout(1500);
    const stats = pictureStats(decodePng(await slowPage.screenshot({ path: shotFile })));
    check(stats.colours > 50 && stats.litShare > 0.5, `on a slow line the run is drawn whole (${shotFile})`);
    check(await slowPage.evaluate(() => Module.sbDrawnWithout) === 0,
          'on a slow line no frame of the intro, the title or the run is drawn without a picture it shows');
    await slow.close();
  }

  // 2b. A page address the game does not understand says so on the page.
  {
    const bad = await browser.newContext({ viewport: { width: 800, height: 450 } });
    const badPage = await bad.newPage();
    await badPage.goto(`${server.url}?seed=abc`);
    let text = '';
    for (let waited = 0; waited < 15000 && !/not understood/.test(text); waited += 100) {
      await badPage.waitForTimeout(100);
      text = await badPage.evaluate(() => document.getElementById('status').textContent);
    }
    const visible = await badPage.evaluate(() => getComputedStyle(document.getElementById('status')).display !== 'none');
    check(visible && /seed needs a whole number/.test(text), `?seed=abc shows a clear message on the page ("${text}")`);
    await bad.close();
  }

  // 2c. The whole site is light enough for a slow line.
  {
    // A file's gzip copy (FILE.gz) is the same file as the server sends it: the site is one or the other.
    let bytes = 0, sent = 0;
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(p);
        else if (!p.endsWith('.gz')) {
          bytes += fs.statSync(p).size;
          sent += fs.existsSync(`${p}.gz`) ? fs.statSync(`${p}.gz`).size : fs.statSync(p).size;
        }
      }
    };
    walk(site);
    console.log(`     the site is ${(bytes / 1e6).toFixed(1)} MB, ${(sent / 1e6).toFixed(1)} MB as sent`);
    check(bytes < 12 * 1024 * 1024, 'the whole site is under 12 MB');
  }

  // 2d. The page's server answers addresses it cannot serve and stays up: one that
  // does not parse, a broken escape, a neighbouring folder reached through an escaped slash.
  {
    const neighbour = `${site}-neighbour`;
    fs.mkdirSync(neighbour, { recursive: true });
    fs.writeFileSync(path.join(neighbour, 'secret.txt'), 'not the page');
    const status = (address) => new Promise((resolve) => {
      const u = new URL(server.url);
      http.get({ host: u.hostname, port: u.port, path: address }, (r) => { r.resume(); resolve(r.statusCode); })
        .on('error', () => resolve(0));
    });
    const answers = [];
    for (const address of ['//?seed=7', '/%E0%A4%A', `/..%2F${path.basename(neighbour)}%2Fsecret.txt`]) {
      answers.push(`${address} ${await status(address)}`);
    }
    fs.rmSync(neighbour, { recursive: true, force: true });
    check(answers.every((a) => / 40[034]$/.test(a)) && await status('/') === 200,
          `the page's server refuses bad addresses and keeps serving (${answers.join(', ')})`);
  }

  // 5. A phone, held upright and then turned.
  {
    const phone = devices['Pixel 7'];
    const upright = phone.viewport;
    const ctx = await browser.newContext({ ...phone });
    // The maker's page that more games opens is not fetched: the test stays on this machine.
    await ctx.route((url) => !url.href.startsWith(server.url), (route) => route.abort());
    const { page: p, log: plog } = await openPage(ctx, server.url);
    const cdp = await ctx.newCDPSession(p);
    // A finger on the glass for a few frames, as a person taps.
    const touch = async (x, y) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await p.waitForTimeout(90);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await p.waitForTimeout(120);
    };
    const hintShown = () => p.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    check(await hintShown(), `held upright (${upright.width}x${upright.height}) the page asks to turn the phone`);
    await p.screenshot({ path: path.join(shots, 'phone-upright.png') });
    await touch(upright.width / 2, upright.height / 2);  // the first touch asks for fullscreen and landscape
    await p.setViewportSize({ width: upright.height, height: upright.width });
    await p.waitForTimeout(400);
    check(!(await hintShown()), 'turned sideways the hint goes');
    const W = upright.height, H = upright.width;
    await touch(W / 2, H / 2);  // past the intro
    check(await waitFor(p, 'the title', () => lastState(plog) === 'START_MENU', 15000), 'a tap on the phone leads to the title');
    const controls = async () => p.evaluate(() => Module.sbControls());
    // The drop-down slides in and the shop button pops up: wait till nothing moves.
    let last = '';
    for (let waited = 0; waited < 8000; waited += 250) {
      const now = JSON.stringify(await controls());
      if (now === last && ['Cog', 'shop', 'Dropdown'].every((n) => now.includes(`"${n}"`))) break;
      last = now;
      await p.waitForTimeout(250);
    }
    const small = [];
    const seen = new Set();
    const measure = (list) => {
      for (const c of list) {
        seen.add(c.name);
        if (Math.min(c.w, c.h) < 44) small.push(`${c.name} ${c.w.toFixed(0)}x${c.h.toFixed(0)}`);
      }
    };
    const at = (list, name) => list.find((c) => c.name === name);
    const tapControl = async (c) => touch(c.x + c.w / 2, c.y + c.h / 2);
    const sounds = () => events(plog, 'sfx').length;
    const title = await controls();
    measure(title);
    check(['Cog', 'shop', 'Dropdown'].every((n) => at(title, n)), `the title offers the cog, the shop and the drop-down (${title.map((c) => c.name).join(', ')})`);
    let answered = 0, tapped = 0;
    const answers = async (c, what) => {
      const before = sounds();
      const state = lastState(plog);
      await tapControl(c);
      await p.waitForTimeout(300);
      tapped++;
      const ok = sounds() > before || lastState(plog) !== state;
      if (ok) answered++; else console.log(`     no answer from ${c.name} (${what})`);
      return ok;
    };
    const backToTitle = async () => {
      for (let i = 0; i < 3 && lastState(plog) !== 'START_MENU'; i++) {
        const list = await controls();
        const back = at(list, 'home') || at(list, 'Cog');
        if (!back) break;
        await tapControl(back);
        await p.waitForTimeout(500);
      }
      return waitFor(p, 'the title again', () => lastState(plog) === 'START_MENU', 5000);
    };
    // The drop-down's column, each of its buttons, and folding it back.
    await answers(at(title, 'Dropdown'), 'opens its column');
    await p.waitForTimeout(1200);
    const column = (await controls()).filter((c) => !title.some((t) => t.name === c.name));
    measure(column);
    check(column.length >= 3, `the column drops out (${column.map((c) => c.name).join(', ')})`);
    const views = () => events(plog, 'service').filter((e) => e.call === 'ShowAchievements').length;
    for (const c of column) {
      let now = at(await controls(), c.name);
      // A screen opened and closed again folds the column: open it again.
      const dropdown = now ? null : at(await controls(), 'Dropdown');
      if (dropdown) {
        await tapControl(dropdown);
        await p.waitForTimeout(1200);
        now = at(await controls(), c.name);
      }
      if (!now) { check(false, `${c.name} is in the column to tap`); continue; }
      const viewsBefore = views();
      await answers(now, 'in the column');
      await p.waitForTimeout(500);
      // More games opens the maker's page in a tab of its own: close it and come back.
      for (const other of ctx.pages()) if (other !== p) await other.close();
      await p.bringToFront();
      // A view over the game closes with a tap; a screen opened goes back to the title.
      if (views() > viewsBefore) await touch(W / 2, H * 0.9);
      await backToTitle();
      await p.waitForTimeout(600);
    }
    // The shop and the credits, and every control on them.
    for (const name of ['shop', 'Cog']) {
      const c = at(await controls(), name);
      if (!c) { check(false, `${name} is on the title`); continue; }
      await answers(c, 'opens its screen');
      await p.waitForTimeout(900);
      const screen = await controls();
      measure(screen);
      // In the shop each control (selecting a bear starts a run); over the
      // cog's screen (the player's settings) only their size, and back.
      const mayTap = name === 'shop' ? screen.filter((x) => x.name && !['home', 'Cog', 'shop_selected'].includes(x.name)) : [];
      for (const s2 of mayTap) {
        await answers(s2, `on the ${lastState(plog)} screen`);
        await p.waitForTimeout(700);
        // The sound and music switches go back as they were.
        if (s2.name === 'sfx' || s2.name === 'music') {
          await tapControl(s2);
          await p.waitForTimeout(400);
        }
      }
      await p.screenshot({ path: path.join(shots, `phone-${name}.png`) });
      if (name === 'Cog') {
        // A panel over the title goes with Escape (a phone with a keyboard).
        for (let i = 0; i < 3 && !at(await controls(), 'shop'); i++) {
          await p.keyboard.press('Escape');
          await p.waitForTimeout(600);
        }
      }
      check(await backToTitle(), `back from the ${name === 'Cog' ? "cog's screen" : 'shop'} to the title`);
      await p.waitForTimeout(800);
    }
    check(small.length === 0, `every control takes a finger, 44 CSS pixels at least (${small.join('; ') || [...seen].join(', ')})`);
    check(tapped > 6 && answered === tapped, `every control answers a tap (${answered} of ${tapped})`);
    // And a run on the phone: a tap starts it, a tap jumps.
    await touch(W / 2, H * 0.75);
    check(await waitFor(p, 'the run', () => lastState(plog) === 'IN_GAME', 15000), 'a tap on the phone starts a run');
    const phoneJumps = () => events(plog, 'sfx').filter((e) => e.name === 'jump').length;
    const jumpsBefore = phoneJumps();
    let hopped = false;
    for (let attempt = 0; attempt < 3 && !hopped; attempt++) {
      await p.waitForTimeout(700);
      await touch(W / 2, H / 2);
      hopped = await waitFor(p, 'a jump', () => phoneJumps() > jumpsBefore, 1500);
    }
    check(hopped, 'a tap on the phone makes the bear jump');
    await p.screenshot({ path: path.join(shots, 'phone-run.png') });
    check(plog.errors.length === 0, `no script errors on the phone (${plog.errors.join('; ')})`);
    await ctx.close();
  }

  // 3. The same seeded replay as the desktop's headless build.
  if (!fs.existsSync(desktop)) {
    console.log(`skip the replay comparison: no desktop build at ${desktop}`);
  } else {
    const frames = 3600;
    const seed = 20240611;
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sb-web-replay-'));
    const traceFile = path.join(work, 'desktop.jsonl');
    execFileSync(desktop, ['--headless', '--seed', String(seed), '--autoplay', '--frames', String(frames),
                           '--data-dir', path.join(work, 'data'), '--trace', traceFile], { stdio: 'ignore' });
    const desktopTrace = fs.readFileSync(traceFile, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    const replay = await browser.newContext({ viewport: { width: 640, height: 360 } });
    const r = await replay.newPage();
    const webTrace = [];
    r.on('console', (m) => { if (m.text().startsWith('{"frame":')) webTrace.push(JSON.parse(m.text())); });
    const started = Date.now();
    await r.goto(`${server.url}?headless&seed=${seed}&autoplay&frames=${frames}`);
    await r.waitForFunction(() => window.sbEnded !== undefined, null, { timeout: 120000 });
    console.log(`     ${frames} headless frames in the page took ${((Date.now() - started) / 1000).toFixed(1)} s`);
    const a = road(desktopTrace);
    const b = road(webTrace);
    const firstDiff = a.findIndex((line, i) => line !== b[i]);
    console.log(`     ${a.length} road events on the desktop, ${b.length} in the page`);
    if (firstDiff >= 0 || a.length !== b.length) {
      const at = firstDiff >= 0 ? firstDiff : Math.min(a.length, b.length);
      console.log(`     first difference at ${at}: desktop "${a[at]}", page "${b[at]}"`);
    }
    check(a.length > 10 && firstDiff < 0 && a.length === b.length,
          'the seeded replay has the same states, points and spawns as the desktop');
    await replay.close();
    fs.rmSync(work, { recursive: true, force: true });
  }

  // 6. Replays across builds.
  if (fs.existsSync(desktop)) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sb-web-replays-'));
    await replayChecks({ browser, url: server.url, desktop, work, check, ci: process.env.CI === 'true' });
    fs.rmSync(work, { recursive: true, force: true });
  }

  // 4. The online score table against the reference score server.
  if (!fs.existsSync(scoreServerExe)) {
    console.log(`skip the online score table: no score server at ${scoreServerExe}`);
  } else {
    scoreWork = fs.mkdtempSync(path.join(os.tmpdir(), 'sb-web-scores-'));
    scoreServer = await startScoreServer(path.join(scoreWork, 'scores.db'));
    scoredPage = await startServer(['--score-server', scoreServer.url]);
    console.log(`     the score server listens on ${scoreServer.url}`);
    const address = `${scoredPage.url}?headless&seed=1&frames=${SCORE_FRAMES}&script=${encodeURIComponent(SCORE_SCRIPT)}`;
    const scored = await browser.newContext({ viewport: { width: 640, height: 360 } });
    const s = await scored.newPage();
    const trace = [];
    const errors = [];
    s.on('console', (m) => { if (m.text().startsWith('{"frame":')) trace.push(JSON.parse(m.text())); });
    s.on('pageerror', (e) => errors.push(e.message));
    const played = async () => {
      trace.length = 0;
      return s.waitForFunction(() => window.sbEnded !== undefined, null, { timeout: 120000 })
        .then(() => s.evaluate(() => window.sbEnded));
    };
    await s.goto(address);
    const code = await played();
    const of = (name) => trace.filter((e) => e.event === name);
    const gameOver = of('gameOver');
    check(code === 0 && gameOver.length === 1 && gameOver[0].score === 1 && gameOver[0].best === 1,
          `the scripted run ends with a new best of 1 (${JSON.stringify(gameOver)}, exit ${code})`);
    const submits = of('http').filter((e) => String(e.url).includes('submit_score.php'));
    check(submits.length === 1 && submits[0].status === 200,
          `the score is sent once and the server answers 200 (${JSON.stringify(submits)})`);
    const tables = of('scoreTable');
    const lastRows = tables.length ? tables[tables.length - 1].rows : '';
    check(lastRows.startsWith('1. BEAR 1|'), `the table shows the typed name with its score ("${lastRows}")`);

    // The same address again: a headless page starts from a fresh installation,
    // so this is another player's first look at the table.
    await s.reload();
    await played();
    const firstTable = of('scoreTable')[0];
    check(firstTable !== undefined && firstTable.page === 0 && firstTable.rows.startsWith('1. BEAR 1|'),
          `after a reload the first page of the table shows it again (${JSON.stringify(firstTable)})`);
    check(errors.length === 0, `no script errors in the score table's page (${errors.join('; ')})`);
    await scored.close();
    await verifiedScoreChecks({ browser, url: server.url, serverUrl: scoreServer.url, work: scoreWork, check,
                                load: path.join(path.dirname(scoreServerExe), 'skellow-score-load') });
  }
} finally {
  await browser.close();
  server.child.kill();
  if (scoredPage) scoredPage.child.kill();
  if (scoreServer) await stopChild(scoreServer.child);
  if (scoreWork) fs.rmSync(scoreWork, { recursive: true, force: true });
}

console.log(failures === 0 ? 'browser test passed' : `browser test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
