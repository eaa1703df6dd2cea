// E-V data on the page: a dropped, pasted or linked file of V and E columns
// is read as E-V data and fitted; every number of the fit, the report's text
// and the comparison of every form are those of the module (velkor.fit_energy,
// velkor.compare_energy) computed here on the same files, bit for bit; the
// figure has its three panels with units; the downloads are named after the
// data and the form; the address keys of E-V data are checked as the others.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  OUT, SOURCE, check, checkEqual, consoleEnvironment, download, dropFile, env, finish, openBrowser, openDetails, openPage,
  pageKeptWorking, python, scratch, screenshot,
} from './harness.mjs';

const dir = scratch('files');
const example = join(SOURCE, 'examples', 'ev', 'ev.csv');
// The example with a sigma of E for every datum (the third twice the others),
// in Rydberg: the energies divided by 13.605693009 eV, written with 12 digits.
const rows = readFileSync(example, 'utf8').split('\n').filter((l) => /^\s*[0-9]/.test(l)).map((l) => l.split(','));
const sigma = join(dir, 'ev_sigma.csv');
writeFileSync(sigma, ['V (A^3/atom), E (Ry/atom), sigE (Ry)',
  ...rows.map(([v, e], i) => `${v.trim()}, ${(Number(e) / 13.605693009).toPrecision(12)}, ${i === 2 ? '3e-6' : '1.5e-6'}`)].join('\n'));
// The example without its header, for the choice of the data's kind and unit.
const bare = join(dir, 'bare.txt');
writeFileSync(bare, rows.map(([v, e]) => `${v.trim()} ${e.trim()}`).join('\n'));

// The module's fits and comparisons of these files: numbers as JSON (which
// carries a double to the bit), texts as they are.
const MODULE = String.raw`
import json, sys, velkor
out = []
for path, unit, eos, weights in json.loads(sys.argv[1]):
    data = velkor.read_energy(path, unit=unit)
    fit = velkor.fit_energy(data, eos, weights=weights)
    c = velkor.compare_energy(data, weights=weights)
    out.append({"params": [fit.params.get(k) for k in ("E0", "V0", "K0", "Kp", "Kpp")],
                "esd": [fit.esd.get(k) for k in ("E0", "V0", "K0", "Kp", "Kpp")],
                "report": fit.console_report(), "residual": [float(r) for r in fit.residual],
                "compare": c.table("text", data_name=path.rsplit("/", 1)[1])})
print(json.dumps(out))
`;
const cases = [
  [example, null, 'BM3', null], [example, null, 'V', null], [example, null, 'NS4', null], [example, null, 'M', null],
  [sigma, null, 'BM3', 'e'], [bare, 'Ha', 'BM2', null],
];
const done = spawnSync(python(), ['-c', MODULE, JSON.stringify(cases)], {
  encoding: 'utf8', env: { ...consoleEnvironment(), PYTHONPATH: env('VELKOR_MODULE'), PYTHONDONTWRITEBYTECODE: '1' },
});
check(done.status === 0, `the module ran: ${done.stderr}`);
const module = JSON.parse(done.stdout);

// A part of the page as a person sees it (the figure, the table).
async function shotOf(p, selector, name) {
  mkdirSync(OUT, { recursive: true });
  await p.locator(selector).screenshot({ path: join(OUT, `${name}.png`) });
}

const browser = await openBrowser();
const page = await openPage(browser);

const fitsShown = () => page.evaluate(() => Number(document.body.dataset.fitsShown ?? 0));
async function fitWith(eos, sigmas = false) {
  const before = await fitsShown();
  const value = await page.$eval('#energy-eos', (s, name) => [...s.options].find((o) => o.textContent.startsWith(`${name}:`)).value, eos);
  await page.selectOption('#energy-eos', value);
  if (sigmas) await page.check('#energy-sigmas');
  await page.click('#energy-fit-button');
  await page.waitForFunction((n) => Number(document.body.dataset.fitsShown ?? 0) > n, before);
}
// The page's fit against the module's: values and ESDs of the shown
// parameters, the residuals and the report's text, bit for bit.
async function sameAsModule(k, what) {
  const m = module[k];
  const p = await page.evaluate(() => {
    const { fit } = window.velkor.energyFit;
    return {
      values: Array.from(fit.values), esds: Array.from(fit.esds), shown: Array.from(fit.shown),
      refined: Array.from(fit.refined), residual: Array.from(fit.residual), report: fit.report,
    };
  });
  for (let i = 0; i < 5; i += 1) {
    if (m.params[i] === null) continue;
    checkEqual(Object.is(p.values[i], m.params[i]), true, `${what}: parameter ${i} ${p.values[i]} is the module's ${m.params[i]}`);
    if (m.esd[i] !== null) checkEqual(Object.is(p.esds[i], m.esd[i]), true, `${what}: ESD ${i} ${p.esds[i]} is the module's ${m.esd[i]}`);
  }
  checkEqual(p.shown.filter((x) => x).length, m.params.filter((x) => x !== null).length, `${what}: the parameters shown`);
  checkEqual(p.residual.every((r, i) => Object.is(r, m.residual[i])), true, `${what}: the residuals are the module's`);
  checkEqual(p.report, m.report, `${what}: the report's text is the module's`);
  // The table shown is the report's: its ESD column is the text's, row by row.
  const esds = await page.$$eval('#energy-final-table tbody tr', (trs) => trs.map((tr) => tr.children[4].textContent));
  const textRows = m.report.split('\n').filter((l) => /^ (Eo|Vo|Ko|Kp|Kpp) +[01] /.test(l));
  checkEqual(esds.join(' '), textRows.map((l) => l.trim().split(/\s+/)[4]).join(' '), `${what}: the table's ESDs are the text's`);
}

// --- A dropped file with a header: E-V data, BM3 by default -----------------
await dropFile(page, example);
checkEqual(await page.textContent('#data-summary'), 'ev.csv: 9 points, E-V data (E in eV, V in Å³); no sigmas', 'the summary');
check(await page.isVisible('#energy-section'), 'the E-V section is shown');
check(await page.isHidden('#eos-section'), 'the P-V form is not');
checkEqual(await page.$eval('#energy-eos', (s) => s.selectedOptions[0].textContent), 'BM3: Birch-Murnaghan 3', 'BM3 by default');
await fitWith('BM3');
await sameAsModule(0, 'BM3');
const heading = await page.$$eval('#energy-final-table thead th', (ths) => ths.map((t) => t.textContent));
checkEqual(heading.join('|'), 'Parameter|Refined|Value|Shift|ESD|Shift/ESD|Unit', 'the table\'s columns');
const units = await page.$$eval('#energy-final-table tbody tr', (trs) => trs.map((tr) => tr.lastChild.textContent));
checkEqual(units.join('|'), 'eV|Å³|GPa||1/GPa', "each parameter with its unit (K'' as the order implies it)");
await openDetails(page, '#energy-residuals-details').catch(() => page.click('#energy-residuals-details > summary'));
checkEqual((await page.$$('#energy-residual-table tbody tr')).length, 9, 'a residual row per datum');

// The figure: E(V) with the data, the residuals, the P(V) of the fitted EoS; units on every axis.
const fig = await page.evaluate(() => {
  const node = document.getElementById('energy-figure');
  return {
    traces: node.data.map((t) => t.name ?? ''),
    axes: ['xaxis', 'yaxis', 'xaxis2', 'yaxis2', 'xaxis3', 'yaxis3'].map((a) => node.layout[a].title.text),
    box: node.layout.annotations[0].text,
  };
});
checkEqual(fig.axes.join(' | '), ' | E (eV) | V (Å³) | ΔE (meV) | V (Å³) | P (GPa)', 'the axes with their units');
check(fig.traces.includes('BM3 E(V)') && fig.traces.includes('data'), `the curve and the data: ${fig.traces}`);
check(fig.box.includes('V0 = 20.44939 ± 0.00054 Å³') && fig.box.includes('N = 9'), `the box of fitted values: ${fig.box}`);
check((await page.getAttribute('#energy-figure-view', 'aria-label')).startsWith('Figure of the BM3 fit to 9 energies'), 'a summary for screen readers');
await screenshot(page, 'ev-1280');
await shotOf(page, '#energy-figure-view', 'figure-1280');
await shotOf(page, '#energy-report', 'table-1280');

// Downloads named after the data and the form.
const report = await download(page, '#energy-download-report');
checkEqual(report.name, 'ev_BM3_report.txt', 'the report\'s name');
checkEqual(report.bytes.toString('latin1'), module[0].report, 'the report downloaded is the module\'s');
checkEqual((await download(page, '#energy-download-svg')).name, 'ev_BM3_fit.svg', 'the figure\'s name');

// The comparison of every form: the module's table.
await page.click('#energy-compare-button');
await page.waitForSelector('#energy-compare-result table.fits');
const table = await download(page, '#energy-download-compare-text');
checkEqual(table.name, 'ev-compare.txt', 'the comparison\'s name');
checkEqual(table.bytes.toString('utf8'), module[0].compare, 'the comparison is the module\'s');
await screenshot(page, 'ev-compare');
await shotOf(page, '#energy-compare-result', 'compare-1280');

// Other forms.
for (const [k, eos] of [[1, 'V'], [2, 'NS4'], [3, 'M']]) {
  await fitWith(eos);
  await sameAsModule(k, eos);
}

// --- Sigmas of E in Rydberg, from the header ---------------------------------
await dropFile(page, sigma);
checkEqual(await page.textContent('#data-summary'),
  'ev_sigma.csv: 9 points, E-V data (E in Ry, V in Å³ per atom); sigmas of E', 'the summary of the Rydberg file');
await fitWith('BM3', true);
await sameAsModule(4, 'BM3 weighted by sigma E');
checkEqual(await page.$$eval('#energy-final-table tbody tr', (trs) => trs[0].lastChild.textContent), 'Ry/atom', 'E0 in Ry per atom');

// --- No header: the kind and the unit chosen -----------------------------------
await dropFile(page, bare);
check(await page.isVisible('#data-message'), 'a file without a header is refused as P-V data');
check((await page.textContent('#data-message')).endsWith('for volumes and energies (V, E), choose E-V in "The columns hold"'),
  'the refusal names the choice of E-V data');
await page.selectOption('#data-kind', 'ev');
await page.selectOption('#energy-unit', 'Ha');
checkEqual(await page.textContent('#data-summary'), 'bare.txt: 9 points, E-V data (E in Ha, V in Å³); no sigmas', 'read as E-V data in Ha');
await fitWith('BM2');
await sameAsModule(5, 'BM2 of Hartree energies');
const address = await page.evaluate(() => location.hash);
check(address.includes('kind=ev') && address.includes('eunit=Ha') && address.includes('eos=BM2'), `the address keeps the choices: ${address}`);

// --- Pasted, and at a phone's width ----------------------------------------
const phone = await openPage(browser, { width: 390, height: 844 });
await phone.fill('#paste-text', readFileSync(example, 'utf8'));
await phone.click('#paste-read');
await phone.click('#energy-fit-button');
await phone.waitForSelector('#energy-figure .main-svg');
checkEqual(await phone.textContent('#energy-caption'),
  'Top: the energies and the fitted BM3 E(V); middle: the residuals; bottom: the pressure of the fitted EoS.', 'the caption at a phone\'s width');
await screenshot(phone, 'ev-390');
await shotOf(phone, '#energy-figure-view', 'figure-390');
await shotOf(phone, '#energy-report', 'table-390');
pageKeptWorking(phone);

// --- Links: one that opens and fits, damaged ones that do not -----------------
const csv = encodeURIComponent(readFileSync(example, 'utf8'));
const linked = await openPage(browser, { fragment: `eos=V&compare=1&name=ev.csv&csv=${csv}` });
await linked.waitForSelector('#energy-compare-result table.fits');
checkEqual(await linked.evaluate(() => window.velkor.energyFit.fit.form), 'V', 'a link fits the form it names');
for (const [fragment, note] of [
  [`eunit=kcal&csv=${csv}`, 'eunit=kcal is not one of eV, Ry, Ha, kJ/mol'],
  [`kind=xy&csv=${csv}`, 'kind=xy is neither ev nor pv'],
  [`sige=1&csv=${csv}`, 'sige: the data have no sigma of E'],
]) {
  const p = await openPage(browser, { fragment });
  const said = await p.textContent('#energy-address-note');
  check(said.includes(note) && said.includes('Nothing was fitted'), `the note on ${note}: ${said}`);
  check(await p.isHidden('#energy-result'), `nothing fitted after ${note}`);
  pageKeptWorking(p);
}
// A name with markup stays text in the figure's title.
const marked = await openPage(browser, { fragment: `name=${encodeURIComponent('<b>x</b>.csv')}&csv=${csv}` });
await marked.click('#energy-fit-button');
await marked.waitForSelector('#energy-figure .main-svg');
const title = await marked.evaluate(() => document.getElementById('energy-figure').layout.title.text);
checkEqual(title, '&lt;b&gt;x&lt;/b&gt;.csv: BM3 E(V)', 'the title escaped');
checkEqual(await marked.$$eval('#energy-figure b', (b) => b.length), 0, 'no markup drawn');

pageKeptWorking(page);
await browser.close();
finish();
