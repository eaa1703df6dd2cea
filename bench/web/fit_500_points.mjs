// A 500-point fit in the browser (bench/bm3_500.dat, third-order
// Birch-Murnaghan, V0, K0 and K' refined, sigma P in the weights), timed in the
// page: the engine's fit alone (engine.fit as the page calls it, the median of
// batches of calls: the browser's clock is coarse), and the whole way from
// pressing Fit to the report, tables and figure on the screen. Beside it the
// same fit by the Python module (velkor.fit, timeit) and the console program's
// whole run. The module shares a fit of 64 points or more out to its worker
// threads, one fewer than std::thread::hardware_concurrency(); it is timed as
// it is, and on one thread: run with a small library preloaded whose
// get_nprocs() (which libstdc++ asks for the hardware's threads) answers 1, so
// that its pool has no workers and every fit runs on the calling thread (the
// library is compiled here with cc; without cc that time is not measured).
// The core's fit on one thread is BM_FitFiveHundredPoints of
// bench/fit_bench.cpp. A benchmark, not a test: it prints the figures and
// writes them to VELKOR_OUT/benchmark.txt.
//
//   cmake --build build --target web_benchmark
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import {
  OUT, SOURCE, consoleEnvironment, dropFile, env, openBrowser, openPage, python, scratch,
} from '../../tests/web/harness.mjs';

const BATCHES = 40;
const BATCH = 50;
const data = join(SOURCE, 'bench', 'bm3_500.dat');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await openBrowser();
const page = await openPage(browser);
await dropFile(page, data);
for (const [i, v] of ['113', '40', '4'].entries()) await page.fill(`#start-${i}`, v);
await page.uncheck('#weight-2');

// The engine alone, called as the page calls it: the first call, then batches.
const engine = await page.evaluate(({ batches, batch }) => {
  const { engine: e, data: d, state } = window.velkor;
  const request = {
    data: d.engineData, tref: 298, family: 2, order: 3, start: state.start.map((s) => (s ? Number(s) : null)),
    refine: [true, true, true, false, false, false, false], weights: [true, false, false], name: d.dataName,
  };
  const t = performance.now();
  let result = e.fit(request);
  const first = performance.now() - t;
  const times = [];
  for (let k = 0; k < batches; k += 1) {
    const t0 = performance.now();
    for (let j = 0; j < batch; j += 1) result = e.fit(request);
    times.push((performance.now() - t0) / batch);
  }
  return {
    times, first, end: result.end, cycles: result.cycles, count: result.count,
  };
}, { batches: BATCHES, batch: BATCH });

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

// The module: the same fit, with its worker threads and on one thread.
const moduleFit = (preload) => {
  const done = spawnSync(python(), ['-c', `
import os, sys, timeit
import velkor
data = velkor.read_data(sys.argv[1])
fit = lambda: velkor.fit(data, "BM3", start={"V0": 113, "K0": 40, "Kp": 4}, weights=("p",))
fit()
times = sorted(t / 200 * 1e3 for t in timeit.repeat(fit, number=200, repeat=15))
print(times[len(times) // 2], times[0], len(os.listdir("/proc/self/task")))
`, data], {
    encoding: 'utf8', env: { ...process.env, PYTHONPATH: env('VELKOR_MODULE'), ...(preload ? { LD_PRELOAD: preload } : {}) },
  });
  const [ms, fastest, threads] = done.stdout.trim().split(' ').map(Number);
  return { ms, fastest, threads };
};
const oneCpu = join(OUT, 'one_cpu.so');
mkdirSync(OUT, { recursive: true });
writeFileSync(join(OUT, 'one_cpu.c'), '// get_nprocs() answers 1: the module\'s pool starts no worker.\nint get_nprocs(void) { return 1; }\n');
const built = spawnSync('cc', ['-shared', '-fPIC', '-O2', join(OUT, 'one_cpu.c'), '-o', oneCpu]).status === 0;
const module = { threads: moduleFit(null), one: built ? moduleFit(oneCpu) : null };

const lines = [
  `500-point fit (bench/bm3_500.dat, BM3, V0 K0 K' refined, sigma P): ${engine.end} in ${engine.cycles} cycles, ${engine.count} data`,
  `  in the browser, engine.fit alone:    median ${median(engine.times).toFixed(3)} ms, `
    + `fastest ${Math.min(...engine.times).toFixed(3)} ms (${BATCHES} batches of ${BATCH} calls), first call ${engine.first.toFixed(1)} ms`,
  `  in the browser, Fit to figure shown: median ${median(ui).toFixed(0)} ms (5 presses)`,
  `  the module, velkor.fit:              median ${module.threads.ms.toFixed(3)} ms, fastest ${module.threads.fastest.toFixed(3)} ms `
    + `(${module.threads.threads} threads; 15 batches of 200 calls)`,
  module.one ? `  the module on one thread:            median ${module.one.ms.toFixed(3)} ms, fastest ${module.one.fastest.toFixed(3)} ms `
    + `(${module.one.threads} thread)` : '  the module on one thread:            not measured (no cc)',
  ...(module.one ? [`  the page against the module on one thread: ${(median(engine.times) / module.one.ms).toFixed(2)} times (medians), `
    + `${(Math.min(...engine.times) / module.one.fastest).toFixed(2)} times (fastest)`] : []),
  `  the console program, whole run:      median ${median(consoleTimes).toFixed(1)} ms (10 runs, start-up and report included)`,
];
mkdirSync(OUT, { recursive: true });
writeFileSync(join(OUT, 'benchmark.txt'), `${lines.join('\n')}\n`);
console.log(lines.join('\n'));
