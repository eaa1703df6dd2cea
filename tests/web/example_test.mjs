// A worked example of the README in the browser: its data file dropped on the
// page, the EoS, the starting values, the parameters refined and the sigmas in
// the weights of its session chosen on the page, and the fit, the log, the two
// tables and the evaluations equal to what the console program writes when the
// session is run.
//
//     node example_test.mjs pvt | edges
import { join } from 'node:path';
import { readFileSync } from 'node:fs';
import {
  SOURCE, check, checkEqual, compareReport, download, dropFile, evaluated, finish, fitShown, matcher, openBrowser,
  openDetails, openFitted, openPage, pageKeptWorking, runConsole, screenshot,
} from './harness.mjs';

// What each session answers, as the page is told it.
const EXAMPLES = {
  pvt: {
    summary: 'pvt.dat: 35 points, P-V-T data, 296.64 to 900.77 K; sigmas of P, T, V',
    family: '2', order: '3', short: 'BM3', tref: '298',
    starts: { 0: '289.5', 1: '120', 2: '4.5', 4: '2.5', 5: '0.5', 6: '-0.01' },
    parameters: ['V0', 'K0', "K'", "K''", 'α0 ×10⁵', 'α1 ×10⁸', 'dK/dT'],
    table: { limit: '10', step: '0.5', t: '600' },
    ff: { by: 'ffPressure', limit: '10', step: '0.5' },
    evaluate: { volume: '285', pressure: '5', t: '298' },
  },
  edges: {
    summary: 'edges.dat: 18 points, cell edges; sigmas of P, a',
    family: '3', order: '3', short: 'V', tref: null,
    starts: { 0: '8.07', 1: '180', 2: '4' },
    parameters: ['a0', 'K0', "K'"],
    table: { limit: '10', step: '0.5' },
    ff: { by: 'ffPressure', limit: '10', step: '0.5' },
    evaluate: { volume: '8.03', pressure: '5' },
  },
};

const name = process.argv[2];
const example = EXAMPLES[name];
if (!example) {
  console.error('usage: node example_test.mjs pvt | edges');
  process.exit(2);
}
const folder = join(SOURCE, 'examples', name);
const session = readFileSync(join(folder, 'session.txt'), 'utf8');
const con = runConsole('console', session, { [`${name}.dat`]: join(folder, `${name}.dat`) });

const browser = await openBrowser();
const page = await openPage(browser);
await dropFile(page, join(folder, `${name}.dat`));
checkEqual(await page.textContent('#data-summary'), example.summary, 'the summary of the data');
await openDetails(page, '#points-details');
await screenshot(page, `dropped-${name}`);
await page.selectOption('#family', example.family);
if (!(await page.isDisabled('#order'))) await page.selectOption('#order', example.order);
if (example.tref) {
  check(await page.isVisible('#tref'), 'T(ref) is asked for P-V-T data');
  await page.fill('#tref', example.tref);
  await page.press('#tref', 'Tab');
}
const shown = await page.$$eval('#parameter-table tbody th', (cells) => cells.map((c) => c.textContent));
checkEqual(JSON.stringify(shown), JSON.stringify(example.parameters), 'the parameters offered');
for (const [i, value] of Object.entries(example.starts)) await page.fill(`#start-${i}`, value);
await page.press('#fit-button', 'Enter');
await fitShown(page);
await openDetails(page, '#residuals-details');
await screenshot(page, `fitted-${name}`);
// The box of fitted values names the thermal parameters with the factors of
// their display scales.
if (example.tref) {
  const box = await page.evaluate(() => window.velkor.figure.layout.annotations.map((a) => a.text).join('\n'));
  for (const name of ['α<sub>0</sub> ×10<sup>5</sup> = ', 'α<sub>1</sub> ×10<sup>8</sup> = ']) {
    check(box.includes(name), `the box of fitted values names ${name}`);
  }
}
await compareReport(page, con.console, name);

const log = await download(page, '#download-log');
checkEqual(log.name, `${name}_${example.short}.log`, 'the name of the log: the data and the EoS');
checkEqual(log.bytes.toString('latin1'), con.read(`${name}.log`), 'the log, byte for byte');
await page.fill('#pv-limit', example.table.limit);
await page.fill('#pv-step', example.table.step);
if (example.table.t) await page.fill('#pv-t', example.table.t);
const pvk = await download(page, '#download-pv');
checkEqual(pvk.bytes.toString('latin1'), con.read(`${name}_pvk.csv`), 'the P-V-K table, byte for byte');
await page.selectOption('#ff-by', example.ff.by);
await page.fill('#ff-limit', example.ff.limit);
await page.fill('#ff-step', example.ff.step);
const ff = await download(page, '#download-ff');
checkEqual(ff.bytes.toString('latin1'), con.read(`${name}_ff.csv`), 'the f-F table, byte for byte');

// The evaluations against the console's PCAL and VCAL on the kept fit.
const e = example.evaluate;
const thermal = !!e.t;
const after = ['PCAL', 'n', thermal ? `${e.volume},${e.t}` : e.volume, '', 'VCAL', 'n',
  thermal ? `${e.pressure},${e.t}` : e.pressure, thermal ? '-1,0' : '-1', 'EXIT'];
const evaluations = runConsole('console-evaluations',
  `${session.trimEnd().split('\n').slice(0, -1).join('\n')}\n${after.join('\n')}\n`,
  { [`${name}.dat`]: join(folder, `${name}.dat`) }).console;
const match = matcher(evaluations);
await page.fill('#at-volume', e.volume);
await page.fill('#at-pressure', e.pressure);
if (thermal) {
  await page.fill('#at-volume-t', e.t);
  await page.fill('#at-pressure-t', e.t);
}
await page.click('#at-volume-form button');
await page.click('#at-pressure-form button');
const q = evaluated(page);
checkEqual(await q('#at-volume-result', 'p'), match(/PRESSURE AT .{9}= +\S+ ?(?:AND T = +\S+ )?IS +(\S+)/), 'P at the volume');
checkEqual(await q('#at-volume-result', 'sigmaP'), match(/ESTIMATED UNCERTAINTY IN P = +(\S+)/), 'sigma of P');
checkEqual(await q('#at-pressure-result', 'v'), match(/(?:VOLUME|LENGTH) IS +(\S+) +ESD/), 'V at the pressure');
checkEqual(await q('#at-pressure-result', 'sigmaV'), match(/(?:VOLUME|LENGTH) IS +\S+ +ESD = +(\S+)/), 'sigma of V');
await screenshot(page, `evaluated-${name}`);

// The address holds the data file, T(ref), the EoS and the starting values: the
// link opens the same fit.
const fragment = await page.evaluate(() => location.hash.slice(1));
check(fragment.includes('dat=') && fragment.includes('start='), `the fragment holds the data and the starts: ${fragment.slice(0, 100)}`);
const again = await openFitted(browser, fragment);
await compareReport(again, con.console, `${name}, opened from the link`);

pageKeptWorking(page);
pageKeptWorking(again);
await browser.close();
finish();
