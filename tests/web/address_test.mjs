// What comes from a file or a link is text, and a link is read key by key:
// markup in the file's name, in the names of its columns and in the name= of
// a link makes no element of the page and none of the downloaded SVG; a link
// with a key or value the page cannot read (an EoS, a parameter or a sigma it
// does not know, a key it does not know, broken percent-encoding) fits nothing
// and says so beside the fit, and the note stays when the user fits; a link
// may ask for the comparison; the note on sharing says what the receiver
// needs; and the downloads are named after the data and the EoS.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, download, finish, fit, openBrowser, openFitted, openPage, pageKeptWorking, screenshot,
} from './harness.mjs';

const csv = readFileSync(join(SOURCE, 'examples', 'quickstart', 'pv.csv'), 'utf8');
const browser = await openBrowser();

// The inner texts of the markup; no element of the page may be made of them.
const MADE = ['boldname', 'linkname', 'gpaunit', 'volunit', 'corrected data'];
const elementsMade = (page) => page.evaluate((texts) => [...document.querySelectorAll('body *')]
  .filter((n) => texts.includes(n.textContent.trim()) || (n.tagName === 'A' && (n.getAttribute('href') || '').includes('example.org')))
  .map((n) => `${n.tagName}: ${n.textContent.trim()}`), MADE);

// --- Markup in the file's name and in its column names ---------------------------
const name = 'run <b>boldname</b> <a href="https://example.org/x">linkname</a>.csv';
const header = 'P (<b>gpaunit</b>),V (<i>volunit</i>)';
const text = csv.replace(/^P \(GPa\),V \(A\^3\)/m, header);
check(text.includes(header), 'the file with markup in its header');
const page = await openPage(browser);
const transfer = await page.evaluateHandle(({ text, name }) => {
  const t = new DataTransfer();
  t.items.add(new File([text], name, { type: 'text/plain' }));
  return t;
}, { text, name });
await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer: transfer });
await page.waitForFunction(() => document.getElementById('data-summary').textContent !== '');
check((await page.textContent('#data-summary')).startsWith(`${name}: 16 points`), `the name shown as text: ${await page.textContent('#data-summary')}`);
await fit(page);
await page.waitForFunction(() => document.body.dataset.fitsShown === '1');
await page.click('#compare-button');
await page.waitForSelector('#compare-result table.fits');
// The name and the units in the figure's title and axes, as written.
const shown = await page.evaluate(() => ({
  title: document.querySelector('#figure .gtitle').textContent,
  y: document.querySelector('#figure .g-ytitle').textContent,
  x: document.querySelector('#figure .g-x2title').textContent,
}));
checkEqual(shown.title, `Birch-Murnaghan EoS, order 3 — ${name}`, 'the title holds the name as written');
checkEqual(shown.y, 'volume V (<i>volunit</i>)', 'the volume axis holds the unit as written');
checkEqual(shown.x, 'pressure P (<b>gpaunit</b>)', 'the pressure axis holds the unit as written');
checkEqual(JSON.stringify(await elementsMade(page)), '[]', 'elements made of the file\'s markup');
const point = await page.$eval('#figure .scatterlayer .trace:nth-child(2) .point', (n) => {
  n.scrollIntoView({ block: 'center' });
  return n.getBoundingClientRect().toJSON();
});
await page.mouse.move(point.x + point.width / 2, point.y + point.height / 2);
await page.waitForSelector('#figure .hoverlayer .hovertext');
checkEqual(JSON.stringify(await elementsMade(page)), '[]', 'elements made of the markup in a hover label');
const svg = (await download(page, '#download-svg')).bytes.toString('utf8');
check(!/<a[\s>]/.test(svg) && !/<b[\s>]/.test(svg) && !/<i[\s>]/.test(svg), 'the SVG download has no <a>, <b> or <i>');
// (as character references, &#60; or &lt;)
const asText = svg.replace(/&#60;/g, '&lt;').replace(/&#62;/g, '&gt;');
check(asText.includes('&lt;b&gt;boldname&lt;/b&gt;') && asText.includes('&lt;i&gt;volunit&lt;/i&gt;'), 'the SVG holds the markup as text');
await screenshot(page, 'markup-as-text');
pageKeptWorking(page);
await page.context().close();

// --- Markup in the name= of a link ------------------------------------------------------
const linked = await openFitted(browser, `name=${encodeURIComponent('<a href="https://example.org/x">corrected data</a>')}`
  + `&eos=BM3&csv=${encodeURIComponent(csv)}`);
await linked.waitForFunction(() => document.body.dataset.fitsShown === '1');
checkEqual(await linked.evaluate(() => document.querySelector('#figure .gtitle').textContent),
  'Birch-Murnaghan EoS, order 3 — <a href="https://example.org/x">corrected data</a>', 'the title holds the name= as written');
checkEqual(JSON.stringify(await elementsMade(linked)), '[]', 'elements made of the name= of a link');
const linkedSvg = (await download(linked, '#download-svg')).bytes.toString('utf8');
check(!/<a[\s>]/.test(linkedSvg), 'the SVG download of the link has no <a>');
pageKeptWorking(linked);
await linked.context().close();

// --- Links the page cannot read: nothing fitted, and the note stays -------------------------
const data = `name=pv.csv&csv=${encodeURIComponent(csv)}`;
const NOT_UNDERSTOOD = 'Not understood in the address: ';
const NOTHING = '. Nothing was fitted: check the choices and press Fit.';
const NAMES = 'the names are V0, K0, Kp, Kpp, alpha0, alpha1, dKdT';
const KEYS = 'eos, kind, eunit, sige, tref, refine, weights, start, comma, columns, compare, punit, vunit, name, csv, dat';
const LINKS = [
  ['eos=BM9', 'eos=BM9 is not one of M, BM2, BM3, BM4, V, NS2, NS3, NS4'],
  ['eos=BM%3', 'the percent-encoding of eos=BM%3 is broken'],
  ['eos=BM3&refine=Q', `refine: no parameter Q (${NAMES})`],
  ['eos=BM3&refine=V0,K0,Kpp', 'refine: BM3 does not refine Kpp of these data'],
  ['eos=BM3&weights=Q', 'weights: no sigma Q (the sigmas are P, T, V or a; or none)'],
  ['eos=BM3&weights=P', 'weights: the data have no sigma of P'],
  ['eos=BM3&start=Q:1', `start: no parameter Q (${NAMES})`],
  ['eos=BM3&start=K0:lots', 'start: K0:lots is not a parameter and a number (such as V0:74.5)'],
  ['eos=BM3&tref=warm', 'tref=warm is not a number'],
  ['eos=BM3&compare=yes', 'compare=yes is neither 1 nor 0'],
  ['eos=BM3&eos=V', 'eos is given twice'],
  ['eos=BM3&bogus=1', `bogus is not a key of the page (its keys: ${KEYS})`],
  ['eos=BM3&name=a%E0%A4%A', 'the percent-encoding of name=a%E0%A4%A is broken'],
];
const note = (p) => p.textContent('#address-note');
// One page, the links one after another (as a link opened in the page's tab).
const p = await openPage(browser);
for (const [link, words] of LINKS) {
  const wanted = `${NOT_UNDERSTOOD}${words}${NOTHING}`;
  await p.evaluate((hash) => { location.hash = hash; }, `${link}&${data}`);
  await p.waitForFunction((w) => document.getElementById('address-note').textContent === w, wanted, { timeout: 5000 }).catch(() => {});
  checkEqual(await note(p), wanted, `the note on #${link}`);
  check(await p.isHidden('#results-section'), `#${link}: nothing is fitted`);
  check(await p.isEnabled('#fit-button'), `#${link}: the data are read, Fit is offered`);
  if (link === 'eos=BM9') {
    // The note is beside the fit, and a fit keeps it.
    await fit(p);
    checkEqual(await note(p), `${NOT_UNDERSTOOD}${words}${NOTHING}`, 'the note stays after a fit');
    check(await p.isVisible('#address-note'), 'the note is shown after a fit');
    await screenshot(p, 'damaged-link-fitted');
  }
}
pageKeptWorking(p);
await p.context().close();

// --- A link that asks for the comparison ---------------------------------------------------
const asked = await openFitted(browser, `eos=BM3&compare=1&${data}`);
await asked.waitForSelector('#compare-result table.fits');
check(await asked.isHidden('#address-note'), 'compare=1 is understood');
const fresh = await openFitted(browser, `eos=BM3&${data}`);
check(await fresh.$('#compare-result table') === null, 'without compare=1 no comparison is made');
await fresh.click('#compare-button');
await fresh.waitForSelector('#compare-result table.fits');
check(/[#&]compare=1(&|$)/.test(new URL(fresh.url()).hash), `the comparison shown is kept in the address: ${fresh.url().slice(0, 120)}`);
checkEqual(JSON.stringify(await fresh.$$eval('#compare-result table.fits tr', (r) => r.map((x) => x.textContent))),
  JSON.stringify(await asked.$$eval('#compare-result table.fits tr', (r) => r.map((x) => x.textContent))),
  'the link opens the comparison made');

// --- Sharing: the receiver needs the page; a file:/// address names the sender's copy --------
check(await fresh.isVisible('#share-file'), 'the page opened from a file says what its link names');
const share = (await fresh.textContent('#share-section')).replace(/\s+/g, ' ');
for (const words of ['needs this page, velkor.html', 'file:///', 'names your copy of velkor.html on this computer',
  'send velkor.html with the link']) {
  check(share.includes(words), `the note on sharing says "${words}": ${share}`);
}

// --- Downloads named after the data and the EoS ------------------------------------------------
checkEqual((await download(fresh, '#download-log')).name, 'pv_BM3.log', 'the log of the BM3 fit');
await fresh.selectOption('#family', '3');
await fit(fresh);
checkEqual((await download(fresh, '#download-log')).name, 'pv_V.log', 'the log of the Vinet fit');
checkEqual((await download(fresh, '#download-pv')).name, 'pv_V_pvk.csv', 'the P-V-K table of the Vinet fit');
for (const p of [asked, fresh]) pageKeptWorking(p);
await browser.close();
finish();
