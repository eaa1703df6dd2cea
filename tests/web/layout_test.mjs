// What a person sees and reaches: the page at 1280 x 800 and at a phone's
// 390 x 844, every step of a fit with sigmas in the weights, with screenshots
// of the screen as it stands (not only the whole page); nothing wider than the
// screen; every control with a label; every control reached by the Tab key,
// and a fit made with the keyboard alone; the figure's tool bar out of the
// Tab round; what a screen reader reads (Chromium's accessibility tree):
// every control named once, each starting value once, the units; the
// comparison's verdicts readable beside the names of their rows; values on
// hover and zoom in the figure.
import { join } from 'node:path';
import {
  OUT, SOURCE, check, checkEqual, dropFile, finish, fitShown, openBrowser, openPage, pageKeptWorking, screenshot,
} from './harness.mjs';

const SIZES = [['desktop', 1280, 800], ['phone', 390, 844]];
const browser = await openBrowser();

// The controls of the page without an accessible name (a label element, an
// aria-label or aria-labelledby, or a button's own text), and those a keyboard cannot reach.
async function unlabelled(page) {
  return page.$$eval('input, select, textarea, button', (nodes) => nodes.filter((n) => {
    const named = (n.labels && [...n.labels].some((l) => l.textContent.trim()))
      || (n.getAttribute('aria-label') || '').trim() || n.getAttribute('aria-labelledby')
      || (n.tagName === 'BUTTON' && n.textContent.trim());
    return !named;
  }).map((n) => n.id || n.outerHTML.slice(0, 80)));
}

// The controls a person can use now from the keyboard, each named by a key of
// its own (the figure's tool bar is for the pointer: out of the Tab order).
async function visibleControls(page) {
  return page.$$eval('input, select, textarea, button', (nodes) => nodes.filter((n) => {
    if (n.disabled || n.getAttribute('tabindex') === '-1') return false;
    const hidden = n.closest('[hidden]') || getComputedStyle(n).visibility === 'hidden';
    const inClosed = n.closest('details:not([open])') && !n.closest('summary');
    return !hidden && !inClosed;
  }).map((n, k) => {
    n.dataset.key = n.id || `${n.getAttribute('aria-label') || n.textContent.trim()} (${k})`;
    return n.dataset.key;
  }));
}

// Presses Tab until the focus comes round again; the keys of what it reached.
async function tabRound(page) {
  await page.evaluate(() => document.activeElement?.blur());
  const reached = [];
  for (let i = 0; i < 400; i += 1) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => (document.activeElement === document.body ? null
      : document.activeElement.dataset.key || document.activeElement.id || document.activeElement.tagName));
    if (id && reached.includes(id) && id === reached[0]) break;
    if (id && !reached.includes(id)) reached.push(id);
  }
  return reached;
}

// What a screen reader reads of the page: each node of Chromium's
// accessibility tree that is not left out, {role, name, focusable}.
async function readOut(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value ?? '',
    focusable: (n.properties || []).some((p) => p.name === 'focusable' && p.value.value),
    disabled: (n.properties || []).some((p) => p.name === 'disabled' && p.value.value),
  }));
}

// The Tab presses from one control to another, and the keys of what lies between.
async function tabsBetween(page, from, to) {
  await page.focus(from);
  const between = [];
  for (let i = 1; i <= 60; i += 1) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(() => ({
      id: document.activeElement.id, key: document.activeElement.dataset.key || document.activeElement.className || document.activeElement.tagName,
    }));
    if (`#${at.id}` === to) return { presses: i, between };
    between.push(at.id || at.key);
  }
  return { presses: Infinity, between };
}

async function noWiderThanScreen(page, width, what) {
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  check(wide <= width, `${what}: the page is ${wide} pixels wide on a screen of ${width}`);
}

for (const [name, width, height] of SIZES) {
  const page = await openPage(browser, { width, height });
  await page.screenshot({ path: join(OUT, `${name}-0-opened.png`) });
  await dropFile(page, join(SOURCE, 'examples', 'pv', 'pv.dat'));
  checkEqual(JSON.stringify(await unlabelled(page)), '[]', `${name}: controls without a label`);

  // The keyboard alone: Tab to the first starting value, type it, Enter fits.
  const controls = await visibleControls(page);
  const reached = await tabRound(page);
  for (const id of controls) check(reached.includes(id), `${name}: Tab never reaches ${id}`);
  await page.focus('#start-1');
  await page.keyboard.type('150');
  await page.keyboard.press('Enter');
  await fitShown(page);
  check((await page.textContent('#fit-end')).includes('Converged'), `${name}: the fit made with the keyboard converged`);
  await noWiderThanScreen(page, width, `${name}, after the fit`);
  checkEqual(JSON.stringify(await unlabelled(page)), '[]', `${name}: controls without a label after the fit`);
  const controlsAfter = await visibleControls(page);
  const after = await tabRound(page);
  for (const id of controlsAfter) check(after.includes(id), `${name}: after the fit, Tab never reaches ${id}`);

  // From Fit to the pressure of an evaluation: the page's own controls, none of the figure's tool bar.
  const path = await tabsBetween(page, '#fit-button', '#at-pressure');
  check(path.presses <= 15, `${name}: ${path.presses} Tab presses from Fit to the pressure field: ${path.between.join(', ')}`);
  check(!path.between.some((k) => /modebar/.test(k)), `${name}: the Tab key stops in the figure's tool bar: ${path.between.join(', ')}`);
  // What a screen reader reads: every control named once, with its units; each
  // starting value once (the label's text is not read beside the field); the
  // tables with their units.
  // (the residuals opened, as a reader who wants them opens them: the page
  // makes the table when they are opened)
  await page.$eval('#residuals-summary', (n) => { n.parentElement.open = true; });
  await page.waitForSelector('#residual-table[data-filled="1"]', { state: 'attached' });
  const read = await readOut(page);
  await page.$eval('#residuals-summary', (n) => { n.parentElement.open = false; });
  const named = read.filter((n) => n.focusable && !n.disabled && ['button', 'textbox', 'checkbox', 'combobox'].includes(n.role));
  const counts = {};
  for (const c of named) counts[c.name] = (counts[c.name] || 0) + 1;
  checkEqual(JSON.stringify(Object.entries(counts).filter(([, n]) => n > 1)), '[]', `${name}: controls of one name`);
  for (const wanted of ['Download log', 'Download P-V-K table', 'Download f-F table', 'Evaluate P at V', "Evaluate V, K and K' at P",
    'P-V-K table step (GPa)', 'f-F table step', 'P-V-K table Pressure limit (GPa)', 'Starting value of V0 (Å³)',
    'Starting value of K0 (GPa)', "Starting value of K'", 'P at V (Å³) =', "V, K and K' at P (GPa) =", 'Refine K0']) {
    check(named.some((c) => c.name === wanted), `${name}: a control named "${wanted}"`);
  }
  check(!read.some((n) => n.role === 'StaticText' && n.name.startsWith('Starting value of')), `${name}: a starting value's label is read beside its field`);
  const texts = read.filter((n) => ['rowheader', 'columnheader'].includes(n.role)).map((n) => n.name);
  for (const heading of ['V0 (Å³)', 'K0 (GPa)', "K'' (GPa⁻¹)", 'V (Å³)', 'Pobs (GPa)', 'ΔP (GPa)', 'weight (GPa⁻²)']) {
    check(texts.includes(heading), `${name}: the heading "${heading}" is read`);
  }

  // The screen as a person sees it at each place, then the whole page.
  for (const [step, selector] of [['data', '#data-section'], ['eos', '#eos-section'], ['results', '#results-heading'],
    ['figure', '#figure-heading'], ['downloads', '#download-log'], ['compare', '#compare-section']]) {
    await page.$eval(selector, (n) => n.scrollIntoView({ block: 'start' }));
    if (step === 'compare') {
      await page.click('#compare-button');
      await page.waitForSelector('#compare-result table');
      await page.$eval(selector, (n) => n.scrollIntoView({ block: 'start' }));
    }
    await page.screenshot({ path: join(OUT, `${name}-${step}.png`) });
  }
  await noWiderThanScreen(page, width, `${name}, after the comparison`);
  // The comparison's tables scroll sideways under the columns that name each
  // row; every verdict and message fits whole beside those, so that it reads
  // without scrolling to and fro. The screen scrolled to the tables' last columns.
  const tooWide = await page.$$eval('#compare-result table', (tables) => tables.flatMap((t) => {
    const named = [...t.querySelectorAll('thead th')].filter((th) => getComputedStyle(th).position === 'sticky')
      .reduce((w, th) => w + th.offsetWidth, 0);
    return [...t.querySelectorAll('td.prose')].filter((td) => td.offsetWidth > t.parentElement.clientWidth - named)
      .map((td) => td.textContent.slice(0, 40));
  }));
  checkEqual(JSON.stringify(tooWide), '[]', `${name}: verdicts and messages wider than the screen beside the row names`);
  await page.$$eval('#compare-result .table-scroll', (n) => n.forEach((d) => { d.scrollLeft = d.scrollWidth; }));
  await page.$eval('#compare-result table.fits', (n) => n.scrollIntoView({ block: 'start' }));
  await page.screenshot({ path: join(OUT, `${name}-compare-scrolled.png`) });
  // Values on hover: the pointer on a point of the P-V panel shows its P and V.
  const pointOf = '#figure .scatterlayer .trace:nth-child(2) .point';
  await page.$eval(pointOf, (n) => n.scrollIntoView({ block: 'center' }));
  const point = await page.$eval(pointOf, (n) => n.getBoundingClientRect().toJSON());
  await page.mouse.move(point.x + point.width / 2, point.y + point.height / 2);
  await page.waitForSelector('#figure .hoverlayer .hovertext', { timeout: 5000 });
  const hover = await page.textContent('#figure .hoverlayer');
  check(/P -?\d/.test(hover) && /V \d/.test(hover), `${name}: the values of a point on hover: ${hover}`);
  await page.screenshot({ path: join(OUT, `${name}-hover.png`) });
  // Zoom: a drag across the P-V panel narrows its pressure axis; a double click restores it.
  const axisRange = () => page.$eval('#figure', (n) => n._fullLayout.xaxis.range.slice());
  const before = await axisRange();
  const dragOf = '#figure .draglayer > g.xy > rect.nsewdrag';
  await page.$eval(dragOf, (n) => n.scrollIntoView({ block: 'center' }));
  const plot = await page.$eval(dragOf, (n) => n.getBoundingClientRect().toJSON());
  await page.mouse.move(plot.x + plot.width * 0.3, plot.y + plot.height * 0.3);
  await page.mouse.down();
  await page.mouse.move(plot.x + plot.width * 0.6, plot.y + plot.height * 0.7, { steps: 8 });
  await page.mouse.up();
  const zoomed = await axisRange();
  check(zoomed[0] > before[0] && zoomed[1] < before[1], `${name}: a drag zooms in: ${before} -> ${zoomed}`);
  await page.screenshot({ path: join(OUT, `${name}-zoomed.png`) });
  await page.mouse.dblclick(plot.x + plot.width * 0.5, plot.y + plot.height * 0.5);
  await page.waitForTimeout(500);
  const restored = await axisRange();
  check(Math.abs(restored[0] - before[0]) < 1e-3 * (before[1] - before[0])
    && Math.abs(restored[1] - before[1]) < 1e-3 * (before[1] - before[0]),
  `${name}: a double click zooms out again: ${before} -> ${restored}`);

  // The figure fills the width it has and every panel stays on the screen.
  const box = await page.$eval('#figure .main-svg', (n) => n.getBoundingClientRect().toJSON());
  check(box.width <= width && box.width >= width * 0.8 - 40, `${name}: the figure is ${box.width} pixels wide`);
  await screenshot(page, `${name}-whole-page`);
  pageKeptWorking(page);
}
await browser.close();
finish();
