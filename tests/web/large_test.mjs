// A column file of 20 000 points, more than a VELKOR data file holds: the
// page reads every point and fits them, and the fit is the Python module's fit
// of the same file (velkor.read_columns, velkor.fit: the same engine, any
// number of points) table for table and, for the console's report and the
// log, byte for byte; the fit recovers the EoS that made the data. A file
// larger than the page reads is refused before it is read. Screenshots of the
// fit at 1280 x 800 and 390 x 844.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  OUT, check, checkEqual, compareReport, download, dropFile, finalTable, finish, fit, openBrowser, openDetails,
  openPage, pageKeptWorking, python, run, scratch, screenshot,
} from './harness.mjs';

// 20 000 points of a third-order Birch-Murnaghan EoS (V0 74.7 A^3, K0 160 GPa,
// K' 4: P = 3/2 K0 (x^7/3 - x^5/3), x = V0/V, for K' = 4) from V0 to 0.88 V0,
// with normal noise of 0.01 GPa on P and 0.005 A^3 on V from a fixed
// linear congruential sequence, and those sigmas in their columns.
const COUNT = 20000;
const TRUTH = { V0: 74.7, K0: 160, Kp: 4 };
let seed = 12345;
const uniform = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};
const normal = () => Math.sqrt(-2 * Math.log(1 - uniform())) * Math.cos(2 * Math.PI * uniform());
const lines = ['P (GPa),sigP,V (A^3),sigV'];
for (let i = 0; i < COUNT; i += 1) {
  const v = TRUTH.V0 * (1 - (0.12 * i) / (COUNT - 1));
  const x = TRUTH.V0 / v;
  const p = 1.5 * TRUTH.K0 * (x ** (7 / 3) - x ** (5 / 3));
  lines.push(`${(p + 0.01 * normal()).toFixed(4)},0.0100,${(v + 0.005 * normal()).toFixed(4)},0.0050`);
}
const dir = scratch('files');
const csv = join(dir, 'large.csv');
writeFileSync(csv, `${lines.join('\n')}\n`);

const browser = await openBrowser();
const page = await openPage(browser);
const read = Date.now();
await dropFile(page, csv);
const readMs = Date.now() - read;
checkEqual(await page.textContent('#data-summary'), `large.csv: ${COUNT} points, P-V data; sigmas of P, V`, 'every point is read');
check(await page.isHidden('#data-message'), `no refusal: ${await page.textContent('#data-message')}`);
const fitted = Date.now();
await fit(page);
await page.waitForFunction(() => document.body.dataset.fitsShown === '1', null, { timeout: 120000 });
const fitMs = Date.now() - fitted;
console.log(`${COUNT} points: read in ${readMs} ms, fitted and drawn in ${fitMs} ms`);
check((await page.textContent('#fit-end')).includes('Converged'), `the fit converged: ${await page.textContent('#fit-end')}`);
await page.$eval('#figure-heading', (n) => n.scrollIntoView({ block: 'start' }));
await page.screenshot({ path: join(OUT, 'large-1280x800-figure.png') });
await screenshot(page, 'large-fitted');

// The module's fit of the same file with the same choices: BM3 from the
// starting values of the data, sigma P and sigma V in the weights.
const module = JSON.parse(run(python(), ['-c', `
import json, sys
import velkor
data = velkor.read_columns(sys.argv[1])
fit = velkor.fit(data, "BM3", weights=("p", "v"))
print(json.dumps({"console": fit.console_report(), "log": fit.log(), "params": fit.params, "esd": fit.esd}))
`, csv], { env: { ...process.env, PYTHONPATH: process.env.VELKOR_MODULE } }));
await compareReport(page, module.console, `${COUNT} points against the module`);
await openDetails(page, '#console-details');
checkEqual(await page.textContent('#console-text'), module.console, 'the console\'s report, byte for byte the module\'s');
// The log names the data file: the module the file it read, the page the
// data file velkor-data would write of it (large.dat), both in one field of 30.
const log = await download(page, '#download-log');
checkEqual(log.bytes.toString('latin1'), module.log.replace(`FROM FILE: ${csv.slice(0, 30).padEnd(30)}`, `FROM FILE: ${'large.dat'.padEnd(30)}`),
  'the log, byte for byte the module\'s');
// The fit recovers the EoS that made the data, within four ESDs.
for (const [name, value] of Object.entries(TRUTH)) {
  check(Math.abs(module.params[name] - value) < 4 * module.esd[name],
    `${name}: ${module.params[name]} ± ${module.esd[name]}, made with ${value}`);
}
const rows = finalTable(module.console);
checkEqual(rows.length, 4, 'the final table: V0, K0, K\', K\'\'');

// On a phone.
await page.setViewportSize({ width: 390, height: 844 });
await page.waitForFunction(() => document.getElementById('figure-caption').textContent.startsWith('From the top'));
await page.waitForTimeout(500);
await page.$eval('#figure-heading', (n) => n.scrollIntoView({ block: 'start' }));
await page.screenshot({ path: join(OUT, 'large-390x844-figure.png') });
const wide = await page.evaluate(() => document.documentElement.scrollWidth);
check(wide <= 390, `the page is ${wide} pixels wide on a phone`);
await page.setViewportSize({ width: 1280, height: 800 });

// More than the page reads: refused before it is read, with its size.
const huge = join(dir, 'huge.csv');
const row = '1.2345,0.0100,74.1234,0.0050\n';
writeFileSync(huge, `P,sigP,V,sigV\n${row.repeat(Math.ceil((17 << 20) / row.length))}`);
await dropFile(page, huge);
const refused = await page.textContent('#data-message');
check(/^huge\.csv: the file has 17\.0 MB, and the page reads column files of at most 16 MB/.test(refused), `the refusal of 17 MB: ${refused}`);
check(await page.isDisabled('#fit-button'), 'no fit offered after it');
check(readFileSync(huge).length > (16 << 20), 'the file is larger than 16 MB');

pageKeptWorking(page);
await browser.close();
finish();
