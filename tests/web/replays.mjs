// Replays across builds: the page and the desktop play the same replay to the
// same trace, every event of every frame.
//
// - Three runs recorded on the desktop (two built-in-player runs of one
//   headless launch, the second one starting where the first left the game,
//   and a scripted run in a real window under Xvfb, whose frames take what
//   the display gives them) are played by the desktop's --headless --replay
//   and by the page's ?headless&replay=<base64url>: the same lines.
// - A run played in the page (a real canvas, frames as the browser gives
//   them) is kept in local storage as the last run and the best run, and the
//   desktop plays it to the page's own trace of that run.
// - A damaged best run in local storage changes no saved value, and a bad
//   ?replay= value is one clear line on the page.
//
// - A replay watched on the page plays in the canvas, then the game starts.
//
// Used by browser-test.mjs; all it needs is handed in.

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const isLog = (line) => line.includes('"event":"log"');
const frameOf = (line) => { const m = /^\{"frame":(-?\d+)/.exec(line); return m ? Number(m[1]) : -1; };
const renumbered = (line, frame) => `{"frame":${frame}${line.slice(line.indexOf(','))}`;
const lines = (text) => text.split('\n').filter((l) => l && !isLog(l));

// The desktop plays a replay headless: its trace lines (no log lines) and how it ended.
function desktopReplay(desktop, file, work) {
  const trace = path.join(work, `${path.basename(file)}.jsonl`);
  const r = spawnSync(desktop, ['--headless', '--replay', file, '--trace', trace],
                      { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  return { code: r.status, said: `${r.stdout}${r.stderr}`.trim(),
           lines: fs.existsSync(trace) ? lines(fs.readFileSync(trace, 'utf8')) : [] };
}

// The first line that differs, or nothing.
function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) return `line ${i}: "${a[i] ?? '(nothing)'}" against "${b[i] ?? '(nothing)'}"`;
  }
  return '';
}

// A run's own lines against its replay's, as the desktop's tests compare them:
// the replay counts frames from the one the run began in, and that frame may
// hold lines from before the run began (the tap that began it), so the
// replay's frame 0 is the end of the run's.
function runAgainstReplay(runLines, start, replayLines) {
  const last = replayLines.length ? frameOf(replayLines[replayLines.length - 1]) : 0;
  const run = runLines.filter((l) => frameOf(l) >= start && frameOf(l) <= start + last)
                      .map((l) => renumbered(l, frameOf(l) - start));
  const run0 = run.filter((l) => frameOf(l) === 0);
  const rep0 = replayLines.filter((l) => frameOf(l) === 0);
  if (rep0.length > run0.length || firstDifference(run0.slice(run0.length - rep0.length), rep0)) {
    return `frame 0 differs: ${firstDifference(run0.slice(run0.length - rep0.length), rep0)}`;
  }
  return firstDifference(run.filter((l) => frameOf(l) !== 0), replayLines.filter((l) => frameOf(l) !== 0));
}

// An X server of the test's own on a free display number, or null where there is no Xvfb.
function startXvfb() {
  return new Promise((resolve) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    child.on('error', () => resolve(null));
    child.stdio[3].on('data', (chunk) => {
      out += String(chunk);
      if (out.includes('\n')) resolve({ child, display: `:${out.trim()}` });
    });
    child.on('exit', () => resolve(null));
  });
}

// The committed scripted run's first 1400 frames: the intro tapped away, a run
// with jumps and points to its game over (seed 11; in a window, where frames
// are not 1/60 s, it goes a little otherwise, but it ends).
const here = path.dirname(fileURLToPath(import.meta.url));
const WINDOW_RUN = fs.readFileSync(path.join(here, '../app/replay/seed11.input'), 'utf8').split('\n')
  .filter((l) => /^\d+ /.test(l) && Number(l.split(' ')[0]) < 1400).join('\n') + '\n';

export async function replayChecks({ browser, url, desktop, work, check, ci }) {
  // 1. Three desktop runs.
  const recorded = [];
  const headlessDir = path.join(work, 'headless-runs');
  spawnSync(desktop, ['--headless', '--autoplay', '--seed', '7', '--frames', '30000', '--data-dir',
                      path.join(work, 'data-headless'), '--record-dir', headlessDir, '--trace', path.join(work, 'h.jsonl')],
            { stdio: 'ignore', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  for (const name of ['run-1.replay', 'run-2.replay']) {
    if (fs.existsSync(path.join(headlessDir, name))) recorded.push({ what: `built-in player, ${name}`, file: path.join(headlessDir, name) });
  }
  const x = await startXvfb();
  if (x === null) {
    const why = 'no Xvfb here for the window run';
    if (ci) check(false, `a window run on the desktop (${why})`);
    else console.log(`     skip the desktop window run: ${why}`);
  } else {
    const windowDir = path.join(work, 'window-runs');
    const script = path.join(work, 'window-run.input');
    fs.writeFileSync(script, WINDOW_RUN);
    // The run ends some hundred frames after the script's last jump; a window on a busy machine is tried twice.
    let said = '';
    for (let attempt = 0; attempt < 2 && !fs.existsSync(path.join(windowDir, 'run-1.replay')); ++attempt) {
      const r = spawnSync(desktop, ['--seed', '11', '--frames', '2000', '--window', '960x540', '--input', script,
                                    '--data-dir', path.join(work, `data-window-${attempt}`), '--record-dir', windowDir],
                          { encoding: 'utf8', env: { ...process.env, DISPLAY: x.display, SDL_AUDIODRIVER: 'dummy' } });
      said = `exit ${r.status}: ${`${r.stdout}${r.stderr}`.trim().split('\n').slice(-3).join(' / ')}`;
    }
    x.child.kill();
    if (fs.existsSync(path.join(windowDir, 'run-1.replay'))) {
      recorded.push({ what: 'a scripted run in a window', file: path.join(windowDir, 'run-1.replay') });
    } else {
      console.log(`     the window run kept no replay (${said})`);
    }
  }
  check(recorded.length === (x === null ? 2 : 3), `the desktop recorded its runs (${recorded.map((r) => r.what).join('; ')})`);

  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  try {
    for (const r of recorded) {
      const bytes = fs.readFileSync(r.file);
      const native = desktopReplay(desktop, r.file, work);
      const page = await context.newPage();
      const got = [];
      const errors = [];
      page.on('console', (m) => { const t = m.text(); if (t.startsWith('{"frame":') && !isLog(t)) got.push(t); });
      page.on('pageerror', (e) => errors.push(e.message));
      const started = Date.now();
      await page.goto(`${url}?headless&replay=${bytes.toString('base64url')}`);
      await page.waitForFunction(() => window.sbEnded !== undefined, null, { timeout: 120000 });
      const code = await page.evaluate(() => window.sbEnded);
      const seconds = (Date.now() - started) / 1000;
      const diff = firstDifference(native.lines, got);
      console.log(`     ${r.what}: ${bytes.length} bytes (zlib: ${bytes[5] === 1}), ${native.lines.length} events, ` +
                  `${native.said}; the page took ${seconds.toFixed(1)} s`);
      check(native.code === 0 && code === 0 && native.lines.length > 20 && diff === '' && errors.length === 0,
            `the page plays the desktop's replay (${r.what}) to the desktop's trace, every event` +
            (diff ? ` (first difference: ${diff})` : '') + (errors.length ? ` (${errors.join('; ')})` : ''));
      await page.close();
    }
  } finally {
    await context.close();
  }

  // 2. A run in the page, played on the desktop.
  let pageRun = null;
  const played = await browser.newContext({ viewport: { width: 800, height: 450 } });
  try {
    const page = await played.newPage();
    const trace = [];
    const other = [];
    page.on('console', (m) => { const t = m.text(); (t.startsWith('{"frame":') ? trace : other).push(t); });
    await page.goto(`${url}?seed=11&script=${encodeURIComponent(WINDOW_RUN)}`);
    const until = Date.now() + 60000;
    while (Date.now() < until && !trace.some((l) => l.includes('"event":"gameOver"'))) await page.waitForTimeout(200);
    await page.waitForTimeout(300);
    const kept = await page.evaluate(() => ({ last: localStorage.getItem('skellow-brumb/last-replay'),
                                              best: localStorage.getItem('skellow-brumb/best-replay'),
                                              prefs: localStorage.getItem('skellow-brumb/prefs') }));
    check(kept.last !== null && kept.best === kept.last,
          'the page keeps the run just played in local storage, as the last run and as the best');
    if (kept.last !== null) {
      const file = path.join(work, 'page-run.replay');
      fs.writeFileSync(file, Buffer.from(kept.last, 'base64url'));
      pageRun = file;
      const native = desktopReplay(desktop, file, work);
      const runLines = trace.filter((l) => !isLog(l));
      const rollIns = runLines.filter((l) => l.includes('"event":"state","state":"ROLL_IN"'));
      const start = rollIns.length ? frameOf(rollIns[rollIns.length - 1]) : -1;
      const diff = runAgainstReplay(runLines, start, native.lines);
      console.log(`     the page's run: ${fs.statSync(file).size} bytes stored, ${native.lines.length} events, ${native.said}`);
      check(native.code === 0 && start >= 0 && native.lines.length > 20 && diff === '',
            `the desktop plays the page's run to the page's own trace of it${diff ? ` (${diff})` : ''}`);
    }

    // A damaged best run changes no saved value; the game says so in one line and starts.
    // Every saved value but the launch count, which the reload adds to.
    const saved = (prefs) => (prefs || '').split('\n').filter((l) => l.includes('=') && !l.startsWith('sessionNumber='))
      .sort().join(' ');
    // (A best score and coins to lose, whatever the run scored.)
    await page.evaluate(() => {
      const prefs = (localStorage.getItem('skellow-brumb/prefs') || '').split('\n')
        .filter((l) => !l.startsWith('highScore=') && !l.startsWith('coins='));
      localStorage.setItem('skellow-brumb/prefs', prefs.concat(['highScore=7', 'coins=12']).join('\n') + '\n');
      localStorage.setItem('skellow-brumb/best-replay', 'not a replay at all');
    });
    const before = await page.evaluate(() => localStorage.getItem('skellow-brumb/prefs'));
    other.length = 0;
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.sbFrames > 30, null, { timeout: 30000 });
    const after = await page.evaluate(() => localStorage.getItem('skellow-brumb/prefs'));
    const said = other.concat(trace).filter((l) => l.includes('best-replay') && l.includes('not a replay'));
    check(saved(after).includes('highScore=7') && saved(after) === saved(before) && said.length >= 1,
          `a damaged best run in local storage is left for the next best and touches no save (${said.length} line; ` +
          `before "${saved(before)}", after "${saved(after)}")`);
  } finally {
    await played.close();
  }

  // 3. Watching a replay on the page (the page's own short run): it plays in
  // the canvas and keeps nothing; when it is over the game itself starts.
  if (pageRun !== null) {
    const watch = await browser.newContext({ viewport: { width: 800, height: 450 } });
    try {
      const page = await watch.newPage();
      const trace = [];
      page.on('console', (m) => { const t = m.text(); if (t.startsWith('{"frame":')) trace.push(t); });
      await page.goto(`${url}?seed=1&replay=${fs.readFileSync(pageRun).toString('base64url')}`);
      const until = Date.now() + 60000;
      while (Date.now() < until && !trace.some((l) => l.includes('"event":"gameOver"'))) await page.waitForTimeout(200);
      const ended = await page.waitForFunction(() => !location.search.includes('replay') && window.Module &&
                                               Module.sbFrames > 30, null, { timeout: 30000 }).then(() => true, () => false);
      // The game itself has only counted its launch.
      const kept = await page.evaluate(() => ({ search: location.search, keys: Object.keys(localStorage).sort(),
                                                prefs: localStorage.getItem('skellow-brumb/prefs') || '' }));
      const keptRun = kept.keys.some((k) => k.includes('replay')) || /highScore|coins=[1-9]/.test(kept.prefs);
      check(trace.some((l) => l.includes('"event":"gameOver"')) && !keptRun && ended && kept.search === '?seed=1',
            `a replay watched on the page plays to its game over, keeps nothing (${kept.keys.join(', ')}), ` +
            `then the game starts (${kept.search})`);
    } finally {
      await watch.close();
    }
  }

  // 4. Bad ?replay= values: one clear line on the page, no script error.
  const bad = await browser.newContext({ viewport: { width: 640, height: 360 } });
  try {
    const good = recorded.length ? fs.readFileSync(recorded[0].file) : Buffer.alloc(0);
    const cases = [
      ['not base64url', '@@@'],
      ['cut short', good.subarray(0, Math.floor(good.length / 2)).toString('base64url')],
      ['a changed byte', Buffer.from(good.map((b, i) => (i === good.length - 3 ? b ^ 0x55 : b))).toString('base64url')],
      ['not a replay', Buffer.from('PNG and other things').toString('base64url')],
    ];
    for (const [what, value] of cases) {
      const page = await bad.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(`${url}?replay=${value}`);
      const shown = await page.waitForFunction(() => {
        const s = document.getElementById('status');
        return s.className === 'problem' ? s.textContent : false;
      }, null, { timeout: 30000 }).then((h) => h.jsonValue()).catch(() => '');
      check(/^This replay cannot be played: .+\.$/.test(shown.trim()) && errors.length === 0,
            `?replay= with ${what} shows one clear line ("${shown.trim()}")`);
      await page.close();
    }
  } finally {
    await bad.close();
  }
}
