// The page: the controls change the one state (state.js), the address fragment
// keeps it, and every panel is drawn from the state and what the engine returns.
import createVelkorEngine from 'velkor-engine';
import { convertColumns, decodeFile } from './columns.js';
import { compareAll } from './compare.js';
import { byId, el, fillTable, saveFile, show, trimmed } from './dom.js';
import * as figure from './figure.js';
import {
  DEFAULT_TREF, FAMILIES, PARAMETER_KEYS, defaultState, eosName, familyOf, fragmentOf, hasOrders,
  stateFromFragment,
} from './state.js';

const ui = Object.fromEntries([
  'engine-status', 'drop-zone', 'file-input', 'paste-text', 'paste-read', 'decimal-comma', 'column-names',
  'data-message', 'data-summary', 'points-details', 'points-table', 'eos-form', 'family', 'order', 'tref-group',
  'tref', 'parameter-table', 'weights', 'no-sigmas', 'fit-button', 'fit-note', 'results-section', 'fit-end',
  'fit-report', 'fit-products', 'result-table', 'statistics-table', 'correlation-table', 'covariance-table', 'residual-table',
  'console-text', 'figure', 'figure-caption', 'download-log', 'download-png', 'download-svg', 'pv-limit',
  'pv-step', 'pv-t-group', 'pv-t', 'download-pv', 'ff-by', 'ff-limit', 'ff-step', 'download-ff',
  'download-message', 'at-volume-form', 'at-volume', 'at-volume-label', 'at-volume-t', 'at-volume-result',
  'at-pressure-form', 'at-pressure', 'at-pressure-label', 'at-pressure-t', 'at-pressure-result',
  'compare-button', 'compare-result', 'copy-link', 'share-note',
].map((id) => [id.replace(/-(\w)/g, (_, c) => c.toUpperCase()), byId(id)]));

// Names of the parameters as the page shows them, and what their values are in.
const LABELS = ['V0', 'K0', "K'", "K''", 'α0 ×10⁵', 'α1 ×10⁸', 'dK/dT'];
const labelOf = (i, linear) => (i === 0 && linear ? 'a0' : LABELS[i]);
const SIGMA_NAMES = ['P', 'T', 'V'];
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$/;

let engine = null;
let state = defaultState();
let data = null;      // what the engine read from the current data, with the text it read
let starts = null;    // the starting values the data give for the current EoS
let fitted = null;    // {request, result, data} of the last fit shown
let lastFigure = null;

// --- The address fragment ------------------------------------------------

let writingFragment = false;
function storeState() {
  const { fragment, complete } = fragmentOf(state);
  ui.shareNote.textContent = complete ? '' : 'The data are too large for an address: the link keeps the choices, load the file again.';
  if (location.hash.replace(/^#/, '') === fragment) return;
  writingFragment = true;
  history.replaceState(null, '', `#${fragment}`);
  writingFragment = false;
}

// --- Data ----------------------------------------------------------------

const dataName = (source) => (source.kind === 'csv' ? `${source.name.replace(/\.[^./]*$/, '')}.dat` : source.name);

function readSource() {
  data = null;
  starts = null;
  show(ui.dataMessage, false);
  ui.dataSummary.textContent = '';
  show(ui.pointsDetails, false);
  const source = state.source;
  if (!source) return;
  let engineData;
  if (source.kind === 'csv') {
    try {
      engineData = convertColumns(source.name, source.text, { decimalComma: state.decimalComma, columns: state.columns.trim() || null });
    } catch (e) {
      if (e.name !== 'DataError') throw e;
      refuse(e.message);
      return;
    }
  } else {
    engineData = source.bytes ?? source.text;
  }
  const read = engine.readData({ data: engineData, tref: trefValue() });
  if (!read.ok) {
    refuse(`${source.name}: READ refuses the file:\n${read.message}`);
    return;
  }
  data = { ...read, engineData, dataName: dataName(source), name: source.name };
  showPoints();
}

function refuse(message) {
  ui.dataMessage.textContent = message;
  show(ui.dataMessage, true);
  ui.dataSummary.textContent = 'No data are loaded.';
}

function showPoints() {
  const d = data;
  const temps = d.points.map((p) => p.temperature);
  let kind = d.linear ? 'cell edges' : 'P-V data';
  if (d.pvt) kind = `P-V-T data, ${Math.min(...temps)} to ${Math.max(...temps)} K`;
  else if (d.hasTemperatures) kind += `, isothermal at T(ref) = ${trefValue()} K`;
  const sigmas = SIGMA_NAMES.filter((_, i) => d.sigmaPresent[i]).map((s) => (s === 'V' && d.linear ? 'a' : s));
  ui.dataSummary.textContent = `${d.name}: ${d.points.length} points, ${kind}; `
    + (sigmas.length ? `sigmas of ${sigmas.join(', ')}` : 'no sigmas');
  const x = d.linear ? 'a' : 'V';
  const columns = [
    ['P', 0, true], ['σP', 3, d.sigmaPresent[0]], ['T', 1, d.hasTemperatures], ['σT', 4, d.sigmaPresent[1]],
    [x, 2, true], [`σ${x}`, 5, d.sigmaPresent[2]],
  ].filter((c) => c[2]);
  fillTable(ui.pointsTable, `The ${d.points.length} points as READ loads them (values as read)`,
    ['#', ...columns.map((c) => c[0])],
    d.points.map((p, k) => [String(k + 1), ...columns.map((c) => String(p.read[c[1]]))]));
  ui.pointsSummary = byId('points-summary');
  ui.pointsSummary.textContent = `The ${d.points.length} points as read`;
  show(ui.pointsDetails, true);
}

const trefValue = () => (NUMBER.test(state.tref.trim()) ? Number(state.tref.trim()) : DEFAULT_TREF);

// --- The EoS and its parameters ---------------------------------------------

function refreshStarts() {
  starts = data ? engine.startingValues({ data: data.engineData, tref: trefValue(), family: state.family, order: state.order }) : null;
}

// The parameters the form lists: the values of the order, those the order
// implies, and for P-V-T data the thermal ones.
function listed() {
  if (!starts || !starts.ok) return [];
  const out = [];
  for (let i = 0; i < 7; i += 1) {
    if (i < starts.orderValues) out.push({ i, kind: 'value' });
    else if (i < starts.orderImplied) out.push({ i, kind: 'implied' });
    else if (i >= 4 && starts.refinable[i]) out.push({ i, kind: 'value' });
  }
  return out;
}

const refineOf = (i) => (state.refine ? state.refine[i] : !!(starts && starts.refinable[i]));
const weightOf = (i) => (state.weights ? state.weights[i] : !!(data && data.sigmaPresent[i]));

function shownStart(x) {
  return Number.isFinite(x) ? String(Number(x.toPrecision(7))) : '';
}

function renderForm() {
  ui.family.value = String(state.family);
  ui.order.value = String(state.order);
  ui.order.disabled = !hasOrders(state.family);
  show(ui.trefGroup, !!(data && data.hasTemperatures));
  ui.tref.value = state.tref;
  ui.decimalComma.checked = state.decimalComma;
  ui.columnNames.value = state.columns;
  const body = ui.parameterTable.tBodies[0];
  body.replaceChildren();
  const linear = !!(data && data.linear);
  for (const { i, kind } of listed()) {
    const label = labelOf(i, linear);
    if (kind === 'implied') {
      body.append(el('tr', {}, el('th', { scope: 'row' }, label), el('td', { class: 'implied' }, 'implied'),
        el('td', { class: 'implied' }, `${shownStart(starts.values[i])} (the order implies it)`)));
      continue;
    }
    const refine = el('input', { type: 'checkbox', id: `refine-${i}`, checked: refineOf(i) });
    refine.addEventListener('change', () => {
      state.refine = Array.from({ length: 7 }, (_, k) => refineOf(k));
      state.refine[i] = refine.checked;
      chosen();
    });
    const start = el('input', {
      type: 'text', id: `start-${i}`, inputmode: 'decimal', value: state.start[i],
      placeholder: shownStart(starts.values[i]), spellcheck: 'false',
    });
    start.addEventListener('change', () => {
      state.start[i] = start.value.trim();
      chosen();
    });
    body.append(el('tr', {},
      el('th', { scope: 'row' }, label),
      el('td', {}, el('label', { for: `refine-${i}` }, refine, ' refine', el('span', { class: 'visually-hidden' }, ` ${label}`))),
      el('td', {}, el('label', { for: `start-${i}`, class: 'visually-hidden' }, `Starting value of ${label}`), start)));
  }
  const weights = ui.weights;
  weights.querySelectorAll('label').forEach((n) => n.remove());
  let any = false;
  if (data) {
    for (let i = 0; i < 3; i += 1) {
      if (!data.sigmaPresent[i]) continue;
      any = true;
      const name = i === 2 && data.linear ? 'a' : SIGMA_NAMES[i];
      const box = el('input', { type: 'checkbox', id: `weight-${i}`, checked: weightOf(i) });
      box.addEventListener('change', () => {
        state.weights = Array.from({ length: 3 }, (_, k) => weightOf(k));
        state.weights[i] = box.checked;
        chosen();
      });
      weights.append(el('label', { for: `weight-${i}` }, box, ` sigma of ${name}`));
    }
  }
  show(ui.noSigmas, !!data && !any);
  show(ui.parameterTable, !!data);
  show(ui.weights, !!data);
  ui.fitButton.disabled = !data;
  ui.compareButton.disabled = !data;
  ui.fitNote.textContent = data ? '' : 'Load data first.';
}

// Every change of the state: store it, read again what depends on it, redraw.
function changed({ reread = false } = {}) {
  storeState();
  if (reread) readSource();
  refreshStarts();
  renderForm();
  if (fitted) markStale();
}

// A choice that leaves the form as it is: a parameter refined or not, a
// starting value, a sigma in the weights.
function chosen() {
  storeState();
  if (fitted) markStale();
}

function markStale() {
  ui.fitNote.textContent = 'The choices have changed since the fit shown: press Fit to fit again.';
}

// --- The fit ---------------------------------------------------------------

function request() {
  const start = [];
  for (let i = 0; i < 7; i += 1) {
    const typed = state.start[i].trim();
    if (!typed) { start.push(null); continue; }
    if (!NUMBER.test(typed)) throw new Error(`The starting value of ${labelOf(i, data.linear)}, "${typed}", is not a number.`);
    start.push(Number(typed.replace(/[dD]/, 'e')));
  }
  return {
    data: data.engineData, tref: trefValue(), family: state.family, order: state.order, start,
    refine: Array.from({ length: 7 }, (_, i) => refineOf(i)),
    weights: Array.from({ length: 3 }, (_, i) => weightOf(i)),
    name: data.dataName,
  };
}

// The engine is WebAssembly: should it ever fail (out of memory), the page
// says so instead of going quiet.
function guarded(action) {
  return (...args) => {
    try {
      return action(...args);
    } catch (e) {
      ui.engineStatus.textContent = `Something failed: ${e.message}. Reload the page to start again.`;
      throw e;
    }
  };
}

function runFit() {
  if (!data) return;
  let req;
  try {
    req = request();
  } catch (e) {
    ui.fitNote.textContent = e.message;
    return;
  }
  const started = performance.now();
  const result = engine.fit(req);
  const elapsed = performance.now() - started;
  fitted = { request: req, result, data, elapsed };
  ui.fitNote.textContent = '';
  const drawn = showFit();
  document.body.dataset.fitMs = elapsed.toFixed(1);
  // Counts the fits shown, once the figure is drawn (the tests and the benchmark wait for it).
  Promise.resolve(drawn).then(() => { fitsShown += 1; document.body.dataset.fitsShown = String(fitsShown); });
}
let fitsShown = 0;

const ENDS = {
  converged: (r) => `Converged after ${r.cycles} cycle${r.cycles === 1 ? '' : 's'}.`,
  notConverged: (r) => `No convergence after ${r.cycles} refinement cycles: the parameters of the last cycle are shown.`,
};

function showFit() {
  const { result: r, data: d } = fitted;
  show(ui.resultsSection, true);
  ui.fitEnd.replaceChildren();
  ui.fitEnd.classList.toggle('stopped', !r.ok || !r.completed);
  const eos = `${familyOf(fitted.request.family).name}${hasOrders(fitted.request.family) ? `, order ${fitted.request.order}` : ''}`;
  if (!r.ok) {
    ui.fitEnd.append(`${eos}: the starting values are refused: `,
      el('pre', {}, '***\tThe EOS parameter values are not valid!'),
      'V0 and K0 must be numbers of at least 0.00001 (and K\' of a Murnaghan EoS not 0).');
  } else if (!r.completed) {
    ui.fitEnd.append(`${eos}: the fit stopped.`, el('pre', {}, r.stopMessage));
  } else {
    ui.fitEnd.append(`${eos}: ${ENDS[r.end](r)}`);
  }
  show(ui.fitReport, r.ok && r.completed);
  ui.consoleText.textContent = r.ok ? r.console : '';
  const done = r.ok && r.completed;
  // The figure, the tables and the evaluations need a completed fit; the log
  // of a stopped one says how it stopped.
  show(ui.fitProducts, done);
  let drawn = null;
  if (done) {
    showTables(r, d);
    drawn = showFigure();
  } else {
    figure.purge(ui.figure);
    lastFigure = null;
  }
  for (const b of [ui.downloadPng, ui.downloadSvg, ui.downloadPv, ui.downloadFf]) b.disabled = !done;
  ui.downloadLog.disabled = !r.ok;
  downloadMessage('');
  const thermal = done && r.eos.thermal;
  show(ui.pvTGroup, thermal);
  if (thermal && !ui.pvT.value) ui.pvT.value = String(r.eos.tref);
  ui.ffBy.querySelector('option[value="ffStrain"]').disabled = done && r.eos.family === 1;
  document.querySelectorAll('.eval-t').forEach((n) => show(n, thermal));
  const x = done && r.eos.linear ? 'a' : 'V';
  ui.atVolumeLabel.textContent = `P at ${x} =`;
  ui.atPressureLabel.textContent = `${x}, K and K' at P =`;
  ui.atVolumeResult.textContent = '';
  ui.atPressureResult.textContent = '';
  for (const f of [ui.atVolumeForm, ui.atPressureForm]) f.querySelectorAll('input, button').forEach((n) => { n.disabled = !done; });
  return drawn;
}

function showTables(r, d) {
  const linear = r.eos.linear;
  fillTable(ui.resultTable, `Parameters after the final cycle${r.rows.length ? '' : ''}`,
    ['parameter', 'refined', 'value', 'E.S.D.'],
    r.rows.map((row) => [{ text: labelOf(row.index, linear), header: true }, { text: row.refined ? 'yes' : 'no', class: 'text' },
      trimmed(row.valueText), row.refined ? trimmed(row.esdText) : '']));
  const s = r.statistics;
  fillTable(ui.statisticsTable, `Fit statistics: ${r.n} parameters fitted to ${r.count} data`
    + (r.unitWeights ? ', unit weights' : ''), ['statistic', 'value'], [
    [{ text: 'χ²w (weighted chi-squared)', class: 'text' }, trimmed(s.weightedChiSquaredText)],
    [{ text: 'χ² (non-weighted)', class: 'text' }, trimmed(s.chiSquaredText)],
    [{ text: 'Rw (%)', class: 'text' }, trimmed(s.rwText)],
    [{ text: 'Ru (%)', class: 'text' }, trimmed(s.ruText)],
    [{ text: 'Σ w ΔP²', class: 'text' }, trimmed(s.weightedSumSquaresText)],
    [{ text: 'Σ ΔP²', class: 'text' }, trimmed(s.sumSquaresText)],
    [{ text: 'largest ΔP', class: 'text' }, trimmed(s.maxDeltaText)],
  ]);
  const names = r.packed.map((i) => labelOf(i, linear));
  const matrixRows = (m) => m.texts.map((row, i) => [{ text: names[i], header: true }, ...row.map(trimmed)]);
  fillTable(ui.correlationTable, 'Correlation coefficients (%)', ['', ...names], matrixRows(r.correlation));
  fillTable(ui.covarianceTable, `Variance-covariance matrix (${r.rescaled ? 'rescaled by χ²w' : 'not rescaled'})`,
    ['', ...names], matrixRows(r.covariance));
  const x = linear ? 'a' : 'V';
  const heading = [x, ...(d.pvt ? ['T'] : []), 'Pobs', 'Pcalc', 'ΔP', 'weight'];
  fillTable(ui.residualTable, `Residuals of the ${r.count} data`, heading,
    r.residuals.map((row) => [row.texts[0], ...(d.pvt ? [row.texts[1]] : []), ...row.texts.slice(2)].map(trimmed)));
}

function figureTitle() {
  const req = fitted.request;
  const f = familyOf(req.family);
  const order = hasOrders(req.family) ? `, order ${req.order}` : '';
  return `${f.name} EoS${order} — ${fitted.data.name}`;
}

const narrow = () => window.matchMedia('(max-width: 760px)').matches;

function showFigure() {
  const { result: r, data: d } = fitted;
  lastFigure = figure.figureOf(engine, d, r, figureTitle(), narrow());
  const drawn = figure.draw(ui.figure, lastFigure);
  ui.figureCaption.textContent = [
    'Top left: the data with their ±1σ bars and the fitted EoS; below: the residuals ΔP = Pobs − Pcalc; '
    + 'right: the f-F plot and the confidence ellipses of K0 and K\'. Drag to zoom, double-click to zoom out; '
    + 'the values show on hover.', ...lastFigure.notes].join(' ');
  return drawn;
}

// --- Downloads -----------------------------------------------------------

const baseName = () => fitted.data.dataName.replace(/\.[^./]*$/, '');

function downloadMessage(text) {
  ui.downloadMessage.textContent = text;
  show(ui.downloadMessage, !!text);
}

function numberIn(input, what) {
  const t = input.value.trim();
  if (!NUMBER.test(t)) throw new Error(`${what}: "${t}" is not a number.`);
  return Number(t.replace(/[dD]/, 'e'));
}

function table(kind, limitInput, stepInput) {
  const r = fitted.result;
  try {
    const limit = numberIn(limitInput, 'The limit');
    const step = numberIn(stepInput, 'The step');
    const t = r.eos.thermal ? numberIn(ui.pvT, 'The temperature') : r.eos.tref;
    const covariance = kind === 'pv' ? r.rawCovariance : null;
    const text = engine.tableText({ eos: r.eos, covariance, kind, limit, step, t });
    if (text === null) {
      throw new Error('No table for that range: the limit must be at least the first step, the step '
        + 'positive and not above the limit, and there may be at most 1000 steps.');
    }
    downloadMessage('');
    return text;
  } catch (e) {
    downloadMessage(e.message);
    return null;
  }
}

async function downloadFigure(format) {
  const wide = figure.figureOf(engine, fitted.data, fitted.result, figureTitle(), false);
  saveFile(`${baseName()}_fit.${format}`, await figure.image(wide, format));
}

// --- Evaluations ---------------------------------------------------------

// A result line: quantities with the console's digits, each in an element of
// its own (data-q names it) so that it can be read and copied.
function resultLine(out, parts) {
  out.replaceChildren(...parts.flatMap(([name, q, value, sq, sigma]) => [
    `${name} = `, el('b', { 'data-q': q }, trimmed(value)),
    ...(sigma === undefined ? [] : [' ± ', el('b', { 'data-q': sq }, trimmed(sigma))]), '   ',
  ]));
}

function evaluate(kind) {
  const r = fitted.result;
  const form = kind === 'volume' ? { input: ui.atVolume, t: ui.atVolumeT, out: ui.atVolumeResult }
    : { input: ui.atPressure, t: ui.atPressureT, out: ui.atPressureResult };
  try {
    const x = numberIn(form.input, kind === 'volume' ? (r.eos.linear ? 'The cell edge' : 'The volume') : 'The pressure');
    const t = r.eos.thermal ? numberIn(form.t, 'The temperature') : r.eos.tref;
    const covariance = r.rawCovariance;
    if (kind === 'volume') {
      const e = engine.pressureAtVolume({ eos: r.eos, covariance, volume: x, t });
      resultLine(form.out, [['P', 'p', e.pressureText, 'sigmaP', e.sigmaPText], ['K', 'k', e.kText], ["K'", 'kp', e.kpText]]);
    } else {
      const e = engine.volumeAtPressure({ eos: r.eos, covariance, pressure: x, t });
      resultLine(form.out, [[r.eos.linear ? 'a' : 'V', 'v', e.volumeText, 'sigmaV', e.sigmaVText],
        ['K', 'k', e.kText, 'sigmaK', e.sigmaKText], ["K'", 'kp', e.kpText, 'sigmaKp', e.sigmaKpText]]);
    }
  } catch (e) {
    form.out.textContent = e.message;
  }
}

// --- The comparison --------------------------------------------------------

function showComparison() {
  if (!data) return;
  const weights = Array.from({ length: 3 }, (_, i) => weightOf(i));
  const c = compareAll(engine, data, weights, trefValue());
  const numeric = (i, header) => i >= 2 && i < header.length - 2;
  const tableOf = (caption, header, rows, cls) => {
    const t = el('table', { class: `numbers ${cls}` });
    fillTable(t, caption, header, rows.map((row) => row.map((cell, i) => ({
      text: cell, class: numeric(i, header) ? undefined : (i === header.length - 1 ? 'message-cell' : 'text'),
    }))));
    return el('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': caption }, t);
  };
  const weighting = SIGMA_NAMES.filter((_, i) => weights[i] && data.sigmaPresent[i]).map((s) => `sigma(${s === 'V' && data.linear ? 'a' : s})`);
  let kind = data.linear ? 'cell edges' : 'P-V data';
  if (data.pvt) kind = `P-V-T data, T(ref) = ${trefValue()}`;
  ui.compareResult.replaceChildren(
    el('p', {}, `${data.name}: ${data.points.length} data, ${kind}; ${weighting.length ? `weights from ${weighting.join(', ')}` : 'unit weights'}`),
    tableOf('The fits', c.header, c.rows, 'compare fits'),
    tableOf('The tests of the added parameters', c.testHeader, c.testRows, 'compare tests'),
    el('p', { class: 'verdict' }, c.verdict),
  );
}

// --- Wiring ------------------------------------------------------------------

async function loadFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let text;
  try {
    text = decodeFile(file.name, bytes);
  } catch (e) {
    state.source = null;
    changed();
    refuse(e.message);
    return;
  }
  const kind = engine.isDataFile(bytes) ? 'dat' : 'csv';
  state.source = { kind, name: file.name, text, bytes: kind === 'dat' ? bytes : undefined };
  newData();
}

// New data keep the EoS chosen; the starting values, the parameters refined and
// the sigmas in the weights belong to the data and go back to their defaults.
function newData() {
  state.start = Array(7).fill('');
  state.refine = null;
  state.weights = null;
  fitted = null;
  show(ui.resultsSection, false);
  ui.compareResult.replaceChildren();
  changed({ reread: true });
}

function wire() {
  const zone = ui.dropZone;
  zone.addEventListener('dragover', (e) => { e.preventDefault(); zone.classList.add('dragging'); });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', (e) => {
    e.preventDefault();
    zone.classList.remove('dragging');
    if (e.dataTransfer.files.length) loadFile(e.dataTransfer.files[0]);
  });
  // A file dropped anywhere else on the page is read too, not opened by the browser.
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) loadFile(e.dataTransfer.files[0]);
  });
  ui.fileInput.addEventListener('change', () => {
    if (ui.fileInput.files.length) loadFile(ui.fileInput.files[0]);
    ui.fileInput.value = '';
  });
  ui.pasteRead.addEventListener('click', () => {
    const text = ui.pasteText.value;
    const kind = engine.isDataFile(text) ? 'dat' : 'csv';
    state.source = { kind, name: `pasted.${kind}`, text };
    newData();
  });
  ui.decimalComma.addEventListener('change', () => { state.decimalComma = ui.decimalComma.checked; changed({ reread: true }); });
  ui.columnNames.addEventListener('change', () => { state.columns = ui.columnNames.value; changed({ reread: true }); });
  ui.family.addEventListener('change', () => {
    state.family = Number(ui.family.value);
    if (!familyOf(state.family).orders.includes(state.order)) state.order = 3;
    state.refine = null;
    changed();
  });
  ui.order.addEventListener('change', () => { state.order = Number(ui.order.value); state.refine = null; changed(); });
  ui.tref.addEventListener('change', () => { state.tref = ui.tref.value.trim(); changed({ reread: true }); });
  ui.eosForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(runFit)(); });
  ui.downloadLog.addEventListener('click', () => saveFile(`${baseName()}.log`, fitted.result.log));
  ui.downloadPng.addEventListener('click', () => downloadFigure('png'));
  ui.downloadSvg.addEventListener('click', () => downloadFigure('svg'));
  ui.downloadPv.addEventListener('click', () => {
    const text = table('pv', ui.pvLimit, ui.pvStep);
    if (text !== null) saveFile(`${baseName()}_pvk.csv`, text);
  });
  ui.downloadFf.addEventListener('click', () => {
    const text = table(ui.ffBy.value, ui.ffLimit, ui.ffStep);
    if (text !== null) saveFile(`${baseName()}_ff.csv`, text);
  });
  for (const input of [ui.pvLimit, ui.pvStep, ui.pvT, ui.ffLimit, ui.ffStep]) input.addEventListener('input', () => downloadMessage(''));
  ui.ffBy.addEventListener('change', () => {
    const byStrain = ui.ffBy.value === 'ffStrain';
    ui.ffLimit.value = byStrain ? '0.02' : '10';
    ui.ffStep.value = byStrain ? '0.001' : '0.5';
  });
  ui.atVolumeForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(evaluate)('volume'); });
  ui.atPressureForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(evaluate)('pressure'); });
  ui.compareButton.addEventListener('click', guarded(showComparison));
  ui.copyLink.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(location.href);
      ui.shareNote.textContent = 'The link is copied.';
    } catch {
      ui.shareNote.textContent = 'Copy the address from the address bar.';
    }
  });
  window.addEventListener('hashchange', () => { if (!writingFragment) openFragment(); });
  let wasNarrow = narrow();
  window.addEventListener('resize', () => {
    if (narrow() !== wasNarrow && lastFigure) showFigure();
    wasNarrow = narrow();
  });
}

// Opens the state of the address fragment, and its fit when it names data.
function openFragment() {
  const { state: s, notes } = stateFromFragment(location.hash);
  state = s;
  fitted = null;
  show(ui.resultsSection, false);
  ui.compareResult.replaceChildren();
  readSource();
  refreshStarts();
  renderForm();
  if (notes.length) ui.fitNote.textContent = `Not understood in the address: ${notes.join('; ')}.`;
  if (data) runFit();
}

async function boot() {
  wire();
  ui.fitButton.disabled = true;
  try {
    engine = await createVelkorEngine();
  } catch (e) {
    ui.engineStatus.textContent = `The engine could not start: ${e.message}`;
    return;
  }
  ui.engineStatus.textContent = 'Engine ready';
  document.body.dataset.engine = 'ready';
  if (location.hash.length > 1) openFragment();
  else changed();
}

// The page's state and last results, for the tests and the curious.
window.velkor = {
  get state() { return state; },
  get data() { return data; },
  get fit() { return fitted; },
  get figure() { return lastFigure; },
  get engine() { return engine; },
  FAMILIES, PARAMETER_KEYS, eosName, ellipse: figure.ellipse, LEVELS: figure.LEVELS,
};

boot();
