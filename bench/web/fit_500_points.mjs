// A 500-point fit in the browser (bench/bm3_500.dat, third-order
// Birch-Murnaghan, V0, K0 and K' refined, sigma P in the weights), timed in the
// page: the engine's fit alone (the median of repeated calls from the page's
// script), and the whole way from pressing Fit to the report, tables and figure
// on the screen. The console program's run of the same fit is timed beside it.
// A benchmark, not a test: it prints the figures and writes them to
// VELKOR_OUT/benchmark.txt.
//
//   cmake --build build --target web_benchmark
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import {
  OUT, SOURCE, consoleEnvironment, dropFile, env, openBrowser, openPage, scratch,
} from '../../tests/web/harness.mjs';

const REPEATS = 30;
const data = join(SOURCE, 'bench', 'bm3_500.dat');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await openBrowser();
const page = await openPage(browser);
await dropFile(page, data);
for (const [i, v] of ['113', '40', '4'].entries()) await page.fill(`#start-${i}`, v);
await page.uncheck('#weight-2');

// The engine alone, called as the page calls it.
const engine = await page.evaluate((repeats) => {
  const { engine: e, data: d, state } = window.velkor;
  const request = {
    data: d.engineData, tref: 298, family: 2, order: 3, start: state.start.map((s) => (s ? Number(s) : null)),
    refine: [true, true, true, false, false, false, false], weights: [true, false, false], name: d.dataName,
  };
  const times = [];
  let result;
  for (let k = 0; k < repeats; k += 1) {
    const t0 = performance.now();
    result = e.fit(request);
    times.push(performance.now() - t0);
  }
  return { times, end: result.end, cycles: result.cycles, count: result.count };
}, REPEATS);

// The whole way: Fit pressed, the report, the tables and the figure drawn.
const ui = [];
for (let k = 1; k <= 5; k += 1) {
  const t0 = performance.now();
  await page.click('#fit-button');
  await page.waitForFunction((n) => Number(document.body.dataset.fitsShown) === n, k);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  ui.push(performance.now() - t0);
}
await browser.close();

// The console program, the same fit from a file of answers (start-up, READ, the
// fit and its report on standard output).
const dir = scratch('console', { 'bm3_500.dat': data });
const session = 'READ\nbm3_500.dat\nFIT\nfit.log\n0\n2\n3\n113\n40\n4\nN\ny\ny\ny\nY\nN\n'
  + '\n'.repeat(30) + 'N\nN\nEXIT\n';
const consoleTimes = [];
for (let k = 0; k < 10; k += 1) {
  const t0 = performance.now();
  const done = spawnSync(env('VELKOR_BINARY'), [], { cwd: dir, input: session, env: consoleEnvironment() });
  consoleTimes.push(performance.now() - t0);
  if (done.status !== 0) throw new Error(`velkor: status ${done.status}`);
}

const lines = [
  `500-point fit (bench/bm3_500.dat, BM3, V0 K0 K' refined, sigma P): ${engine.end} in ${engine.cycles} cycles, ${engine.count} data`,
  `  in the browser, engine.fit alone:   median ${median(engine.times).toFixed(1)} ms, `
    + `fastest ${Math.min(...engine.times).toFixed(1)} ms, first ${engine.times[0].toFixed(1)} ms (${REPEATS} calls)`,
  `  in the browser, Fit to figure shown: median ${median(ui).toFixed(0)} ms (5 presses)`,
  `  the console program, whole run:      median ${median(consoleTimes).toFixed(1)} ms (10 runs, start-up and report included)`,
];
mkdirSync(OUT, { recursive: true });
writeFileSync(join(OUT, 'benchmark.txt'), `${lines.join('\n')}\n`);
console.log(lines.join('\n'));
