// A new user's first fit, in the browser: open the page from disk, drop
// examples/quickstart/pv.csv, fit BM3, and read the same V0, K0, K', K'' and
// ESDs, statistics, matrices and residuals as the console program prints for
// the same data (converted and fitted as the README's quick start does). Then,
// from the same starting values as the console session, the log, the P-V-K and
// f-F tables and the evaluations equal the console's character for character;
// the figure downloads as PNG and SVG; and the address holds the fit, so that
// the link opens it again, as does the short form #eos=BM3&csv=TEXT.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  OUT, SOURCE, check, checkEqual, compareReport, download, dropFile, evaluated, finalTable, finish, fit, matcher,
  openBrowser, openDetails, openFitted, openPage, pageKeptWorking, runConsole, scratch, screenshot, tableCells, velkorData,
} from './harness.mjs';

const csv = join(SOURCE, 'examples', 'quickstart', 'pv.csv');
const browser = await openBrowser();
const page = await openPage(browser);
await screenshot(page, 'opened');
await dropFile(page, csv);
await screenshot(page, 'dropped-pv-csv');
check((await page.textContent('#data-summary')).startsWith('pv.csv: 16 points, P-V data'),
  `the summary of the data: ${await page.textContent('#data-summary')}`);
checkEqual(await page.inputValue('#family'), '2', 'the family offered first (Birch-Murnaghan)');
checkEqual(await page.inputValue('#order'), '3', 'the order offered first');
await fit(page);
await screenshot(page, 'fitted-bm3');

// --- The console program, as the README's quick start runs it -------------------
const quick = scratch('quickstart', { 'pv.csv': csv });
const made = velkorData(['--session', 'bm3.txt', 'pv.csv', 'pv.dat'], quick);
check(made.status === 0, `velkor-data --session: ${made.stderr}`);
const answers = readFileSync(join(quick, 'bm3.txt'), 'utf8').trimEnd().split('\n');
// After the fit (kept): the evaluations and the two tables, then EXIT.
// FCAL at the first volumes of the data: the strain the figure's f-F panel gives each point.
const volumes = readFileSync(csv, 'utf8').split('\n').filter((l) => /^-?\d/.test(l)).slice(0, 6).map((l) => l.split(',')[1]);
const more = ['FCAL', 'EOS', 'n', ...volumes.flatMap((v) => ['v', v]), 'x',
  'PCAL', 'n', '73', '', 'KCAL', 'n', 'v', '73', 'p', '5', 'x', 'VCAL', 'n', '5', '-1',
  'ESD', '5', 'x', 'PVCAL', 'n', 'pv_pvk.csv', '10,0.5', 'FFCAL', 'n', 'pv_ff.csv', 'f', '0.02,0.001', 'EXIT'];
const session = [...answers.slice(0, -1), ...more].join('\n') + '\n';
const con = runConsole('console', session, { 'pv.dat': join(quick, 'pv.dat') });
writeFileSync(join(OUT, 'console', 'session.txt'), session);

const compare = (what) => compareReport(page, con.console, what);
await compare('BM3 from starting values chosen from the data');
// How the fit ended, in the words of the core: the cycles the engine counted.
const cycles = await page.evaluate(() => window.velkor.fit.result.cycles);
checkEqual(await page.textContent('#fit-end'), `Birch-Murnaghan, order 3: Converged in ${cycles} cycle${cycles === 1 ? '' : 's'}.`,
  'the fit converged');
await openDetails(page, '#console-details');
const consoleReport = await page.textContent('#console-text');
check(consoleReport.includes('RESULTS AFTER FINAL REFINEMENT CYCLE'), 'the console report is shown');

// --- The same starting values as the console session: the same log ----------
// bm3.txt: READ pv.dat FIT pv.log 0 2 3 V0 K0 K' n ...
const [v0, k0, kp] = answers.slice(7, 10);
// The session starts where the page does: the engine's starting values, to
// the digits the console's field of 10 characters takes, shown by the page as
// the session types them.
const pageStarts = await page.evaluate(() => window.velkor.engine.startingValues({
  data: window.velkor.data.engineData, tref: 298, family: 2, order: 3,
}).values);
const significant = (text) => text.replace(/^-?0*\.?0*/, '').replace(/\./, '').length;
for (const [i, typed] of [v0, k0, kp].entries()) {
  checkEqual(Number(pageStarts[i].toPrecision(significant(typed))), Number(typed),
    `the session's starting value ${i} is the page's ${pageStarts[i]} to its digits`);
  checkEqual(await page.getAttribute(`#start-${i}`, 'placeholder'), typed,
    `the page shows the session's starting value ${i} as the session types it`);
}
check(significant(v0) >= 7 && significant(k0) >= 7, `the session types V0 ${v0} and K0 ${k0} to 7 digits at least`);
for (const [i, value] of [v0, k0, kp].entries()) await page.fill(`#start-${i}`, value);
await page.press('#start-2', 'Tab');
await fit(page);
await compare('BM3 from the console session\'s starting values');
const log = await download(page, '#download-log');
checkEqual(log.name, 'pv_BM3.log', 'the name of the log: the data and the EoS');
checkEqual(log.bytes.toString('latin1'), con.read('pv.log'), 'the log, byte for byte');

await page.fill('#pv-limit', '10');
await page.fill('#pv-step', '0.5');
const pvk = await download(page, '#download-pv');
checkEqual(pvk.name, 'pv_BM3_pvk.csv', 'the name of the P-V-K table');
checkEqual(pvk.bytes.toString('latin1'), con.read('pv_pvk.csv'), 'the P-V-K table, byte for byte');
await page.selectOption('#ff-by', 'ffStrain');
await page.fill('#ff-limit', '0.02');
await page.fill('#ff-step', '0.001');
const ff = await download(page, '#download-ff');
checkEqual(ff.bytes.toString('latin1'), con.read('pv_ff.csv'), 'the f-F table, byte for byte');
// A range the console refuses gives no table, and says why.
await page.fill('#pv-step', '0');
await page.click('#download-pv');
check(await page.isVisible('#download-message'), 'a refused range is explained');
checkEqual(await page.textContent('#download-message'), 'No table for that range: the step must be positive.',
  'a zero step, refused in the words of the core');
await page.fill('#pv-step', '0.5');
await page.fill('#pv-limit', '0.00005');
await page.click('#download-pv');
checkEqual(await page.textContent('#download-message'), 'No table for that range: the limit must be at least 1e-4.',
  'a pressure limit below the least');
await page.fill('#pv-limit', '10');
await page.fill('#ff-limit', '0.000005');
await page.fill('#ff-step', '0.000001');
await page.click('#download-ff');
checkEqual(await page.textContent('#download-message'), 'No table for that range: the limit must be at least 1e-5.',
  'a strain limit below the least');
await page.fill('#ff-limit', '0.02');
await page.fill('#ff-step', '0.001');
await page.fill('#pv-step', '0.5');

// --- Evaluations against PCAL, KCAL, VCAL and ESD ------------------------------
const c = con.console;
const match = matcher(c);
await page.fill('#at-volume', '73');
await page.click('#at-volume-form button');
const q = evaluated(page);
checkEqual(await q('#at-volume-result', 'p'), match(/PRESSURE AT VOLUME {3}= +\S+ IS +(\S+)/), 'P at V = 73');
checkEqual(await q('#at-volume-result', 'sigmaP'), match(/ESTIMATED UNCERTAINTY IN P = +(\S+)/), 'sigma of P at V = 73');
checkEqual(await q('#at-volume-result', 'k'), match(/AT V = +\S+ K = +(\S+) KP/), 'K at V = 73');
checkEqual(await q('#at-volume-result', 'kp'), match(/AT V = +\S+ K = +\S+ KP = +(\S+)/), "K' at V = 73");
await page.fill('#at-pressure', '5');
await page.press('#at-pressure', 'Enter');
checkEqual(await q('#at-pressure-result', 'v'), match(/VOLUME IS +(\S+) +ESD/), 'V at P = 5');
checkEqual(await q('#at-pressure-result', 'sigmaV'), match(/VOLUME IS +\S+ +ESD = +(\S+)/), 'sigma of V at P = 5');
checkEqual(await q('#at-pressure-result', 'k'), match(/AT P = +\S+ VOL = +\S+ K = +(\S+)/), 'K at P = 5');
checkEqual(await q('#at-pressure-result', 'kp'), match(/AT P = +\S+ VOL = +\S+ K = +\S+ KP = +(\S+)/), "K' at P = 5");
const esdRows = c.slice(c.indexOf('THE VAR-COVAR MATRIX AT P =')).split('\n').slice(2, 5);
checkEqual(await q('#at-pressure-result', 'sigmaK'), esdRows[1]?.slice(15, 24).trim(), 'sigma of K at P = 5 (ESD)');
checkEqual(await q('#at-pressure-result', 'sigmaKp'), esdRows[2]?.slice(15, 24).trim(), "sigma of K' at P = 5 (ESD)");
await screenshot(page, 'evaluated-and-downloaded');

// The strain of each point in the f-F panel is the strain FCAL gives at its volume.
const strains = [...c.matchAll(/ f = (\S+) F =/g)].map((m) => m[1]);
const pageStrains = await page.evaluate(() => window.velkor.figure.strain.points.map((s) => s.f));
checkEqual(strains.length, volumes.length, 'FCAL answered every volume');
// FCAL prints f in F8.6: the same number to its last printed digit.
strains.forEach((f, i) => check(Math.abs(pageStrains[i] - Number(f)) <= 5e-7,
  `the strain f of point ${i + 1}: the page has ${pageStrains[i]}, FCAL prints ${f}`));

// --- The figure, as images ---------------------------------------------------------
const png = await download(page, '#download-png');
checkEqual(png.name, 'pv_BM3_fit.png', 'the name of the PNG');
check(png.bytes.subarray(1, 4).toString('latin1') === 'PNG', 'the PNG download is a PNG');
checkEqual(png.bytes.readUInt32BE(16), 1800, 'the PNG is 1800 pixels wide');
const svg = await download(page, '#download-svg');
const svgText = svg.bytes.toString('utf8');
check(svgText.startsWith('<svg') && svgText.includes('fitted EoS') && svgText.includes('Eulerian strain'),
  'the SVG download holds the figure');
// The ellipses drawn are those of the engine's matrix: their extremes in K0
// and K' lie sqrt(delta chi^2 var) from the fit, for each of the engine's levels.
const ellipseCheck = await page.evaluate(() => {
  const { fit, figure } = window.velkor;
  const r = fit.result;
  const k = r.packed.indexOf(1);
  const kp = r.packed.indexOf(2);
  // The engine's cells: the value of the final table's row of a parameter, the
  // covariance rows without their labels.
  const section = (name) => r.report.find((s) => s.name === name).rows;
  const shown = r.shown.flatMap((on, i) => (on ? [i] : []));
  const row = (i) => section('final')[shown.indexOf(i)][2].value;
  return figure.ellipses.map((e, n) => {
    const chi2 = window.velkor.engine.ellipseLevels({ count: r.count, n: r.n, rescaled: r.rescaled })[n].deltaChiSquared;
    const c = section('covariance').map((cells) => cells.slice(1).map((cell) => cell.value));
    return {
      k0: [Math.min(...e.xs), Math.max(...e.xs), row(1) - Math.sqrt(chi2 * c[k][k]), row(1) + Math.sqrt(chi2 * c[k][k])],
      kp: [Math.min(...e.ys), Math.max(...e.ys), row(2) - Math.sqrt(chi2 * c[kp][kp]), row(2) + Math.sqrt(chi2 * c[kp][kp])],
    };
  });
});
for (const [n, e] of ellipseCheck.entries()) {
  for (const [name, [lo, hi, wantLo, wantHi]] of Object.entries(e)) {
    // 361 points on the circle: the extreme is met within (1 - cos(pi/360)) of the half-width.
    const tol = (wantHi - wantLo) * 1e-4;
    check(Math.abs(lo - wantLo) <= tol && Math.abs(hi - wantHi) <= tol,
      `ellipse ${n}: ${name} from ${lo} to ${hi}, the matrix gives ${wantLo} to ${wantHi}`);
  }
}

// --- The address holds the fit -------------------------------------------------------
const fragment = await page.evaluate(() => location.hash.slice(1));
check(fragment.startsWith('eos=BM3&') && fragment.includes('start=V0:') && fragment.includes('csv='),
  `the fragment holds the choices and the data: ${fragment.slice(0, 120)}`);
const again = await openFitted(browser, fragment);
checkEqual(JSON.stringify(await tableCells(again, '#result-table')), JSON.stringify(await tableCells(page, '#result-table')),
  'the link opens the same fit');
await screenshot(again, 'opened-from-link');
// The short form: eos and the URL-encoded text of the file, every other choice at its default.
const short = await openFitted(browser, `eos=BM3&csv=${encodeURIComponent(readFileSync(csv, 'utf8'))}`);
const shortRows = (await tableCells(short, '#result-table')).slice(1);
finalTable(runConsole('console-defaults', answers.join('\n') + '\n', { 'pv.dat': join(quick, 'pv.dat') }).console)
  .forEach((row, i) => {
    checkEqual(shortRows[i]?.[2], row.value, `#eos=BM3&csv=: value of ${row.label}`);
    checkEqual(shortRows[i]?.[3], row.refined ? row.esd : '', `#eos=BM3&csv=: ESD of ${row.label}`);
  });
await screenshot(short, 'opened-from-short-link');

for (const p of [page, again, short]) pageKeptWorking(p);
await browser.close();
finish();
