// Scores the server can trust, from the browser: runs played in the page (a
// real canvas, its frames as the browser gives them, one of them with the
// processor slowed four times so that the frames come unevenly) are kept in
// local storage; each run's replay goes with its score to the reference score
// server, which takes only scores their replays prove, and every one is proven.
// The page's own name entry sends its best run the same way (browser-test.mjs).
//
// Used by browser-test.mjs; all it needs is handed in. The submissions go out
// through the score server's load generator, which speaks the game's wire
// (the enciphered data_string and the replay field).

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// Tap the intro away, start a run, jump now and then until a rock ends it.
const SCRIPT = `60 press 0 0
65 release 0 0
200 press 0 0
205 release 0 0
420 press 0 0
424 release 0 0
560 press 0 0
563 release 0 0
575 press 0 0
578 release 0 0
`;

export async function verifiedScoreChecks({ browser, url, serverUrl, load, work, check }) {
  const port = new URL(serverUrl).port;
  const runs = [
    { what: 'a scripted run', seed: 11, slowdown: 1 },
    { what: 'a scripted run with the processor slowed four times', seed: 5, slowdown: 4 },
  ];
  for (const run of runs) {
    const context = await browser.newContext({ viewport: { width: 800, height: 450 } });
    try {
      const page = await context.newPage();
      if (run.slowdown > 1) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: run.slowdown });
      }
      const trace = [];
      page.on('console', (m) => { const t = m.text(); if (t.startsWith('{"frame":')) trace.push(t); });
      await page.goto(`${url}?seed=${run.seed}&script=${encodeURIComponent(SCRIPT)}`);
      const until = Date.now() + 90000;
      while (Date.now() < until && !trace.some((l) => l.includes('"event":"gameOver"'))) await page.waitForTimeout(200);
      await page.waitForTimeout(300);
      const over = trace.find((l) => l.includes('"event":"gameOver"'));
      const score = over ? Number(/"score":(\d+)/.exec(over)[1]) : -1;
      const kept = await page.evaluate(() => localStorage.getItem('skellow-brumb/last-replay'));
      if (kept === null || score < 0) {
        check(false, `${run.what} in the page ends and is kept in local storage (${over ?? 'no game over'})`);
        continue;
      }
      const bytes = Buffer.from(kept, 'base64url');
      const file = path.join(work, `page-run-${run.seed}.txt`);
      fs.writeFileSync(file, `${bytes.toString('base64url')}\n`);
      const sent = spawnSync(load, ['--port', port, '--clients', '1', '--requests', '1', '--submit-percent', '100',
                                    '--names', 'page', '--replay', file, '--replay-score', String(score)],
                             { encoding: 'utf8' });
      const submit = /^submit .*ok=(\d+) refused=(\d+)/m.exec(sent.stdout || '');
      console.log(`     ${run.what}: score ${score}, its replay ${bytes.length} bytes`);
      check(sent.status === 0 && submit !== null && submit[1] === '1',
            `the server plays the page's run (${run.what}) back and takes its score (${(sent.stdout || '').split('\n')[0]})`);
    } finally {
      await context.close();
    }
  }
}
