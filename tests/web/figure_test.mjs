// The figure of a fit as a new user sees it, with a real file: P, sigma P, V,
// sigma V of 6H-SiC against a gold standard (tests/web/data/sic_6h.csv, with
// "P (GPa)" and "V (Å³)" in its header, a point at zero strain and one at
// f = 0.0005 whose F is undetermined). Against the console program and
// velkor-plot (velkor.plot of the module) on the same file: every axis with
// the header's units (and with units chosen on the page); the box of fitted
// values with the console's values, ESDs, chi2w and N; the f-F points with
// their bars, those left out and the note that counts them; the legends
// inside the image, the downloads included; no key over a datum or its bar;
// a caption that says where the panels stand at each width; one PNG button;
// and for screen readers a summary in place of the drawing. Screenshots at
// 1280 x 800 and 390 x 844.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  OUT, SOURCE, check, checkEqual, consoleEnvironment, download, dropFile, env, finalTable, finish, fit, openBrowser,
  openPage, pageKeptWorking, python, runConsole, scratch, screenshot, statistic, velkorData,
} from './harness.mjs';

const file = join(SOURCE, 'tests', 'web', 'data', 'sic_6h.csv');

// velkor-plot's f-F data of the BM3 fit of the file: f, F and their bars,
// which points it draws, and the counts of those it leaves out.
const MODULE = `
import json, sys
import numpy as np
import velkor, velkor.plot as plot
fit = velkor.fit(velkor.read_columns(sys.argv[1]), "BM3")
f, F, sf, sF = plot.strain_data(fit)
near = np.isfinite(f) & (np.abs(f) < plot.MIN_STRAIN)
undefined = np.isfinite(f) & ~np.isfinite(F) & ~near
keep = np.isfinite(f) & np.isfinite(F) & ~near
wide = keep & (sF > plot.WIDE_BARS * np.median(sF[keep]))
keep &= ~wide
print(json.dumps({"f": f.tolist(), "F": F.tolist(), "sf": sf.tolist(), "sF": sF.tolist(), "keep": keep.tolist(),
                  "near": int(near.sum()), "undefined": int(undefined.sum()), "wide": int(wide.sum())}))
`;
const done = spawnSync(python(), ['-c', MODULE, file], {
  encoding: 'utf8', env: { ...consoleEnvironment(), PYTHONPATH: env('VELKOR_MODULE'), PYTHONDONTWRITEBYTECODE: '1' },
});
check(done.status === 0, `velkor-plot's strain data: ${done.stderr}`);
const plotted = JSON.parse(done.stdout);

// The console's fit of the same file, by velkor-data's session.
const dir = scratch('console-files', { 'sic_6h.csv': file });
const made = velkorData(['--session', 'bm3.txt', 'sic_6h.csv', 'sic_6h.dat'], dir);
check(made.status === 0, `velkor-data: ${made.stderr}`);
const con = runConsole('console', readFileSync(join(dir, 'bm3.txt'), 'utf8'),
  { 'sic_6h.dat': join(dir, 'sic_6h.dat') }).console;

const near = (a, b) => Math.abs(a - b) <= 1e-12 * Math.max(Math.abs(a), Math.abs(b), 1e-300);

// The boxes of the keys (legends, the box of values, the note) and the marks
// of the data (markers and bars) as drawn, in pixels; the keys that cover a mark.
async function keysOverData(page) {
  return page.evaluate(() => {
    const rect = (n) => n.getBoundingClientRect();
    const keys = [...document.querySelectorAll('#figure .infolayer g[class^="legend"] > rect.bg, #figure .annotation .bg')]
      .map(rect).filter((r) => r.width > 0);
    const marks = [...document.querySelectorAll('#figure .scatterlayer .point, #figure .scatterlayer .errorbar path')]
      .map(rect).filter((r) => r.width > 0 || r.height > 0);
    const covers = (k, m) => m.left < k.right - 1 && m.right > k.left + 1 && m.top < k.bottom - 1 && m.bottom > k.top + 1;
    return keys.flatMap((k, i) => marks.filter((m) => covers(k, m)).map((m) => `key ${i} at ${Math.round(k.left)},${Math.round(k.top)} `
      + `covers a mark at ${Math.round(m.left)},${Math.round(m.top)}`));
  });
}

const browser = await openBrowser();
const page = await openPage(browser, { width: 1280, height: 800 });
await dropFile(page, file);
await fit(page);
await page.waitForFunction(() => document.body.dataset.fitsShown === '1');
const layout = () => page.evaluate(() => {
  const l = document.getElementById('figure')._fullLayout;
  const titles = Object.fromEntries(['yaxis', 'xaxis2', 'yaxis2', 'xaxis3', 'yaxis3', 'xaxis4', 'yaxis4'].map((a) => [a, l[a].title.text]));
  return {
    titles, annotations: l.annotations.map((a) => ({ name: a.name, text: a.text })),
    legends: ['legend', 'legend2', 'legend3'].filter((id) => l[id]).map((id) => id),
  };
});

// --- Units on every axis: the header's, then those chosen on the page ---------
const AXES = (p, v) => ({
  yaxis: `volume V (${v})`, xaxis2: `pressure P (${p})`, yaxis2: `ΔP (${p})`, xaxis3: 'Eulerian strain f<sub>E</sub>',
  yaxis3: `normalized pressure F<sub>E</sub> (${p})`, xaxis4: `K<sub>0</sub> (${p})`, yaxis4: "K'",
});
let drawn = await layout();
checkEqual(JSON.stringify(drawn.titles), JSON.stringify(AXES('GPa', 'Å³')), 'the axes with the units of the header');
checkEqual(JSON.stringify(drawn.legends), JSON.stringify(['legend', 'legend2', 'legend3']), 'a legend in each panel with keys');

// --- The box of fitted values: the console's numbers --------------------------
const rows = finalTable(con);
const UNITS = { Vo: 'Å³', Ko: 'GPa', Kp: '', Kpp: 'GPa⁻¹' };
const NAMES = { Vo: 'V<sub>0</sub>', Ko: 'K<sub>0</sub>', Kp: "K'", Kpp: "K''" };
const boxWanted = [...rows.map((r) => `${NAMES[r.label]} = ${r.value}${r.refined ? ` ± ${r.esd}` : ' (implied)'}${UNITS[r.label] ? ` ${UNITS[r.label]}` : ''}`),
  `χ<sup>2</sup><sub>w</sub> = ${statistic(con, 'CHI^2 (WEIGHTED)=')}, N = 14, ESDs not rescaled`];
checkEqual(drawn.annotations.find((a) => a.name === 'values')?.text, boxWanted.join('<br>'), 'the box of fitted values');
checkEqual(rows.map((r) => r.label).join(' '), 'Vo Ko Kp Kpp', 'the console\'s parameters');

// --- The f-F points and their bars, against velkor-plot -------------------------
const strain = await page.evaluate(() => window.velkor.figure.strain);
const counts = Object.fromEntries(['near', 'undefined', 'wide'].map((w) => [w, strain.points.filter((s) => s.left === w).length]));
checkEqual(JSON.stringify(counts), JSON.stringify({ near: plotted.near, undefined: plotted.undefined, wide: plotted.wide }),
  'the points left out, as velkor-plot leaves them out');
checkEqual(JSON.stringify(counts), JSON.stringify({ near: 1, undefined: 0, wide: 1 }), 'the point at zero strain and the undetermined one');
checkEqual(JSON.stringify(strain.points.map((s) => s.left === '')), JSON.stringify(plotted.keep), 'the points drawn');
strain.points.forEach((s, i) => {
  for (const [mine, theirs] of [['f', 'f'], ['F', 'F'], ['sigmaF', 'sf'], ['sigmaNormal', 'sF']]) {
    if (!plotted.keep[i]) continue;
    check(near(s[mine], plotted[theirs][i]), `point ${i + 1}: ${mine} ${s[mine]} on the page, ${plotted[theirs][i]} in velkor-plot`);
  }
});
const bars = await page.evaluate(() => {
  const t = window.velkor.figure.traces.find((x) => x.xaxis === 'x3' && x.mode === 'markers');
  return { n: t.x.length, ex: t.error_x.array, ey: t.error_y.array, visible: t.error_x.visible && t.error_y.visible };
});
check(bars.visible && bars.n === plotted.keep.filter((k) => k).length, `the f-F points drawn with bars: ${JSON.stringify(bars).slice(0, 200)}`);
checkEqual(drawn.annotations.find((a) => a.name === 'left out')?.text,
  '1 point within 0.0001 of f<sub>E</sub> = 0 not shown<br>1 point with a bar of F<sub>E</sub> over 10 times the median not shown',
  'the note on the points left out');

// --- The keys stand clear of the data; the caption follows the layout -----------
checkEqual(JSON.stringify(await keysOverData(page)), '[]', '1280 x 800: keys over the data');
check((await page.textContent('#figure-caption')).startsWith('Top left: the data'), 'the caption of two columns');
await page.$eval('#figure-heading', (n) => n.scrollIntoView({ block: 'start' }));
await page.screenshot({ path: join(OUT, 'desktop-1280x800-figure.png') });
await page.locator('#figure').screenshot({ path: join(OUT, 'desktop-figure-alone.png') });

// --- One PNG button: the page's; the tool bar's own is gone and out of the Tab order
checkEqual(await page.$$eval('#figure .modebar-btn[data-title*="PNG"], #figure .modebar-btn[data-title*="png"]', (n) => n.length), 0,
  'no PNG button in the tool bar');
check(await page.$$eval('#figure .modebar-btn', (n) => n.length > 0 && n.every((b) => b.getAttribute('tabindex') === '-1')),
  'the tool bar is out of the Tab order');

// --- The downloads hold the legends, the box and the note ---------------------------
const svg = (await download(page, '#download-svg')).bytes.toString('utf8');
for (const text of ['68.3 % (Δχ² = 2.30)', '95.4 % (Δχ² = 6.18)', 'fitted EoS', 'N = 14, ESDs not rescaled', 'not shown',
  'volume V (Å³)', 'pressure P (GPa)', `= ${rows[1].value} ± ${rows[1].esd} GPa`]) {
  check(svg.includes(text.replace(/'/g, '&#39;')) || svg.includes(text), `the SVG download holds "${text}"`);
}
const png = await download(page, '#download-png');
checkEqual(png.name, 'sic_6h_BM3_fit.png', 'the name of the PNG');
checkEqual(png.bytes.readUInt32BE(16), 1800, 'the PNG is 1800 pixels wide');

// --- Units chosen on the page: the labels follow, the numbers stay -------------------
// The values of the final table, as the engine's cells give their text.
const finalValues = () => page.evaluate(() => window.velkor.fit.result.report.find((s) => s.name === 'final').rows
  .map((row) => row[2].text));
const values = await finalValues();
await page.fill('#pressure-unit', 'kbar');
await page.press('#pressure-unit', 'Tab');
await page.waitForFunction(() => document.body.dataset.fitsShown === '2');
drawn = await layout();
checkEqual(JSON.stringify(drawn.titles), JSON.stringify(AXES('kbar', 'Å³')), 'the axes with the pressure unit chosen');
checkEqual(JSON.stringify(await finalValues()), JSON.stringify(values),
  'the fit is the same fit');
check((await page.textContent('#result-table')).includes('K0 (kbar)'), 'the parameter table names the unit chosen');
check(/#.*punit=kbar/.test(page.url()), `the address keeps the unit: ${page.url().slice(0, 80)}`);
await page.fill('#pressure-unit', '');
await page.press('#pressure-unit', 'Tab');
await page.waitForFunction(() => document.body.dataset.fitsShown === '3');

// --- For screen readers: the summary, not the drawing ------------------------------
const cdp = await page.context().newCDPSession(page);
const { nodes } = await cdp.send('Accessibility.getFullAXTree');
const byId = new Map(nodes.map((n) => [n.nodeId, n]));
const figureNode = nodes.find((n) => !n.ignored && (n.name?.value || '').startsWith('Figure of the fit.'));
check(!!figureNode, 'the figure is an image with a summary');
const inside = [];
const walk = (n) => (n.childIds || []).forEach((id) => { const c = byId.get(id); if (c) { if (!c.ignored) inside.push(c); walk(c); } });
if (figureNode) walk(figureNode);
checkEqual(JSON.stringify(inside.map((n) => `${n.role?.value}:${n.name?.value}`).filter((s) => !s.startsWith('generic:') && !s.endsWith(':'))), '[]',
  'nothing of the drawing is read (tick numbers, tool bar)');
check(!nodes.some((n) => !n.ignored && n.role?.value === 'button' && /^(Zoom|Pan|Autoscale|Reset axes)/.test(n.name?.value || '')),
  'no button of the tool bar is read');
const summary = figureNode?.name?.value || '';
for (const part of ['Volume V (Å³) against pressure P (GPa): the 14 data with their ±1σ bars and the fitted Birch-Murnaghan, order 3 EoS.',
  'The f-F plot of 12 points with the fitted line (2 left out).', "The joint confidence ellipses of K0 (GPa) and K' at 68.3 % and 95.4 %."]) {
  check(summary.includes(part), `the summary says "${part}": ${summary}`);
}

// --- On a phone: the panels one under another, each with its keys above it -----------
await page.setViewportSize({ width: 390, height: 844 });
await page.waitForFunction(() => document.getElementById('figure-caption').textContent.startsWith('From the top'));
await page.waitForTimeout(300);
checkEqual(JSON.stringify(await keysOverData(page)), '[]', '390 x 844: keys over the data');
drawn = await layout();
checkEqual(JSON.stringify(drawn.titles), JSON.stringify(AXES('GPa', 'Å³')), 'the axes on a phone');
const wide = await page.evaluate(() => document.documentElement.scrollWidth);
check(wide <= 390, `the page is ${wide} pixels wide on a phone`);
pageKeptWorking(page);
await page.context().close();

const phone = await openPage(browser, { width: 390, height: 844 });
await dropFile(phone, file);
await fit(phone);
await phone.waitForFunction(() => document.body.dataset.fitsShown === '1');
check((await phone.textContent('#figure-caption')).startsWith('From the top: the data'), 'the caption of one column');
checkEqual(JSON.stringify(await keysOverData(phone)), '[]', 'a phone from the start: keys over the data');
await phone.$eval('#figure-heading', (n) => n.scrollIntoView({ block: 'start' }));
await phone.screenshot({ path: join(OUT, 'phone-390x844-figure.png') });
await phone.locator('#figure').screenshot({ path: join(OUT, 'phone-figure-alone.png') });
await screenshot(phone, 'phone-whole-page');
// And back to a wide screen: two columns again, at the height of the style sheet.
await phone.setViewportSize({ width: 1280, height: 800 });
await phone.waitForFunction(() => document.getElementById('figure-caption').textContent.startsWith('Top left'));
await phone.waitForTimeout(300);
checkEqual(JSON.stringify(await keysOverData(phone)), '[]', 'from a phone to 1280 x 800: keys over the data');
checkEqual(await phone.$eval('#figure', (n) => Math.round(n.getBoundingClientRect().height)), 620, 'the figure\'s height in two columns');
pageKeptWorking(phone);
await browser.close();
finish();
