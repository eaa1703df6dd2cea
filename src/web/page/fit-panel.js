// The fit: how it ended, the parameter table, the statistics, the matrices and
// the residuals, all in the console's fields as the engine formats them, with
// the units of the data; the console's report; the figure; the downloads and
// the evaluations of the fitted EoS. `fitted` is {request, result, data,
// order} of the fit shown (order: the values and implied parameters of its
// EoS's order, as engine.startingValues gives them); `units` the units of the
// data (units.js).
import {
  el, fillTable, saveFile, sentence, show, trimmed, withoutExtension,
} from './dom.js';
import * as figure from './figure.js';
import {
  matrix, parameterRows, residualRows, statisticTexts, weightWarning,
} from './fit-result.js';
import { section } from './report.js';
import {
  familyOf, fitEnd, hasOrders, shortName,
} from './tables.js';
import { labelOf, numberOf, ui } from './ui.js';
import {
  TEMPERATURE_UNIT, unitOfParameter, unitOfPowers, withUnit,
} from './units.js';

// The EoS fitted: the family's name, then `after` (' EoS' in the figure's
// title), then the order where the family has orders.
const eosName = (request, after = '') => `${familyOf(request.family).name}${after}`
  + `${hasOrders(request.family) ? `, order ${request.order}` : ''}`;

const figureTitle = (fitted) => `${eosName(fitted.request, ' EoS')} — ${fitted.data.name}`;

export const narrow = () => window.matchMedia('(max-width: 760px)').matches;

// What to do about a fit that has no more data than refined parameters: refine
// fewer, or choose an order with fewer parameters.
function tooFewAdvice(fitted) {
  const { request, result: r } = fitted;
  const linear = fitted.data.linear;
  const refined = request.refine.map((on, i) => (on ? i : -1)).filter((i) => i >= 0);
  const fixable = [3, 2].filter((i) => refined.includes(i)).map((i) => labelOf(i, linear));
  const family = familyOf(request.family);
  const lower = family.orders.filter((o) => o < request.order);
  const ways = [];
  if (fixable.length) ways.push(`fix ${fixable.join(' or ')} (clear its Refine box)`);
  if (lower.length) ways.push(`choose ${shortName(request.family, lower[lower.length - 1])}`);
  return `${r.count} data and ${r.n} refined parameters: a fit needs more data than it refines parameters.`
    + `${ways.length ? ` With these data, ${ways.join(', or ')}, or add data.` : ' Add data.'}`;
}

// What is made only when it is opened: the console's report and the residual
// table of the fit shown ({engine, fitted, units}), each asked of the engine
// for the fit's request.
let opened = null;

function fillConsoleText() {
  if (!opened || ui.consoleText.dataset.filled === '1') return;
  const texts = opened.fitted.result.ok ? opened.engine.fitTexts(opened.fitted.request) : null;
  ui.consoleText.textContent = texts ? texts.console : '';
  ui.consoleText.dataset.filled = '1';
}

function fillResidualTable() {
  if (!opened || ui.residualTable.dataset.filled === '1') return;
  const { engine, fitted, units } = opened;
  const { result: r, data: d } = fitted;
  if (!r.ok || !r.completed) return;
  const p = units.pressure;
  // The weight of a datum is 1/σ² of its pressure: P⁻², or 1 with unit weights.
  const weightUnit = r.unitWeights ? '' : unitOfPowers({ pressure: -2 }, units);
  const heading = [withUnit(r.eos.linear ? 'a' : 'V', units.volume), ...(d.pvt ? [withUnit('T', TEMPERATURE_UNIT)] : []),
    withUnit('Pobs', p), withUnit('Pcalc', p), withUnit('ΔP', p), withUnit('weight', weightUnit)];
  const cells = engine.fitCells({ ...fitted.request, sections: ['residuals'] });
  fillTable(ui.residualTable, `Residuals of the ${r.count} data`, heading,
    residualRows(r, cells).map((row) => [row.texts[0], ...(d.pvt ? [row.texts[1]] : []), ...row.texts.slice(2)].map(trimmed)));
  ui.residualTable.dataset.filled = '1';
}

ui.consoleDetails.addEventListener('toggle', () => { if (ui.consoleDetails.open) fillConsoleText(); });
ui.residualsDetails.addEventListener('toggle', () => { if (ui.residualsDetails.open) fillResidualTable(); });

// The texts and tables made on demand are those of this fit from now on (they
// are made again when shown: the fit, or the units, changed).
function openOnDemand(engine, fitted, units) {
  opened = { engine, fitted, units };
  ui.consoleText.textContent = '';
  delete ui.consoleText.dataset.filled;
  ui.residualTable.replaceChildren();
  delete ui.residualTable.dataset.filled;
  if (ui.consoleDetails.open) fillConsoleText();
  if (ui.residualsDetails.open) fillResidualTable();
}

// Shows the fit; returns the figure drawn (null after a stop) and the promise of its drawing.
export function showFit(engine, fitted, units) {
  const { result: r } = fitted;
  show(ui.resultsSection, true);
  ui.fitEnd.replaceChildren();
  ui.fitEnd.classList.toggle('stopped', !r.ok || !r.completed);
  const eos = eosName(fitted.request);
  if (!r.ok) {
    ui.fitEnd.append(`${eos}: the starting values are refused: ${r.refusal}.`);
  } else if (!r.completed) {
    ui.fitEnd.append(`${eos}: the fit stopped.`, el('pre', {}, r.stopMessage));
    if (r.end === fitEnd('tooFewData')) ui.fitEnd.append(el('p', { class: 'advice' }, tooFewAdvice(fitted)));
  } else {
    // How it ended, in the engine's words.
    ui.fitEnd.append(`${eos}: ${sentence(r.endWords)}`);
  }
  const done = r.ok && r.completed;
  // A datum that outweighs all the others, in the engine's words.
  const warning = done ? weightWarning(r) : '';
  ui.weightWarning.textContent = sentence(warning);
  show(ui.weightWarning, !!warning);
  show(ui.fitReport, done);
  // The figure, the tables and the evaluations need a completed fit; the log
  // of a stopped one says how it stopped.
  show(ui.fitProducts, done);
  let shown = { figure: null, drawn: null };
  openOnDemand(engine, fitted, units);
  if (done) {
    showTables(fitted, units);
    shown = showFigure(engine, fitted, units);
  } else {
    figure.purge(ui.figure);
  }
  for (const b of [ui.downloadPng, ui.downloadSvg, ui.downloadPv]) b.disabled = !done;
  // A family without a strain (Murnaghan) has no f-F table.
  ui.downloadFf.disabled = !done || !familyOf(r.eos.family).hasStrain;
  ui.downloadLog.disabled = !r.ok;
  downloadMessage('');
  const thermal = done && r.eos.thermal;
  show(ui.pvTGroup, thermal);
  if (thermal && !ui.pvT.value) ui.pvT.value = String(r.eos.tref);
  ui.ffBy.querySelector('option[value="ffStrain"]').disabled = done && !familyOf(r.eos.family).hasStrain;
  document.querySelectorAll('.eval-t').forEach((n) => show(n, thermal));
  labelControls(done && r.eos.linear, units);
  ui.atVolumeResult.textContent = '';
  ui.atPressureResult.textContent = '';
  for (const f of [ui.atVolumeForm, ui.atPressureForm]) f.querySelectorAll('input, button').forEach((n) => { n.disabled = !done; });
  return shown;
}

// The labels of the table and evaluation controls, with the units.
export function labelControls(linear, units) {
  const x = linear ? 'a' : 'V';
  ui.atVolumeLabel.textContent = `P at ${withUnit(x, units.volume)} =`;
  ui.atPressureLabel.textContent = `${x}, K and K' at ${withUnit('P', units.pressure)} =`;
  ui.pvLimitLabel.textContent = withUnit('Pressure limit', units.pressure);
  ui.pvStepLabel.textContent = withUnit('step', units.pressure);
  const byStrain = ui.ffBy.value === 'ffStrain';
  ui.ffLimitLabel.textContent = byStrain ? 'up to f' : withUnit('up to P', units.pressure);
  ui.ffStepLabel.textContent = byStrain ? 'step' : withUnit('step', units.pressure);
}

function showTables(fitted, units) {
  const { result: r } = fitted;
  const linear = r.eos.linear;
  const p = units.pressure;
  fillTable(ui.resultTable, 'Parameters after the final cycle', ['parameter', 'refined', 'value', 'E.S.D.'],
    parameterRows(r).map((row) => [{ text: withUnit(labelOf(row.index, linear), unitOfParameter(row.index, units)), header: true },
      { text: row.refined ? 'yes' : 'no', class: 'text' }, trimmed(row.valueText), row.refined ? trimmed(row.esdText) : '']));
  const s = statisticTexts(r);
  const stat = (name, text, unit = '') => [{ text: name, class: 'text' }, trimmed(text), { text: unit, class: 'text unit' }];
  fillTable(ui.statisticsTable, `Fit statistics: ${r.n} parameters fitted to ${r.count} data`
    + (r.unitWeights ? ', unit weights' : ''), ['statistic', 'value', 'unit'], [
    stat('χ²w (weighted chi-squared)', s.weightedChiSquared),
    stat('χ² (non-weighted)', s.chiSquared, unitOfPowers({ pressure: 2 }, units)),
    stat('Rw (%)', s.rw),
    stat('Ru (%)', s.ru),
    stat('Σ w ΔP²', s.weightedSumSquares, r.unitWeights ? unitOfPowers({ pressure: 2 }, units) : ''),
    stat('Σ ΔP²', s.sumSquares, unitOfPowers({ pressure: 2 }, units)),
    stat('largest ΔP', s.maxDelta, p),
  ]);
  const names = r.packed.map((i) => labelOf(i, linear));
  const matrixRows = (name) => matrix(r, name).texts.map((row, i) => [{ text: names[i], header: true }, ...row.map(trimmed)]);
  fillTable(ui.correlationTable, 'Correlation coefficients (%)', ['', ...names], matrixRows('correlation'));
  const parameterUnits = r.packed.map((i) => [labelOf(i, linear), unitOfParameter(i, units)]).filter(([, u]) => u)
    .map(([n, u]) => `${n} in ${u}`);
  fillTable(ui.covarianceTable, `Variance-covariance matrix (${r.rescaled ? 'rescaled by χ²w' : 'not rescaled'}; `
    + `each entry in the units of its two parameters${parameterUnits.length ? `: ${parameterUnits.join(', ')}` : ''})`,
  ['', ...names], matrixRows('covariance'));
}

// The caption says where each panel stands in the layout drawn: two columns,
// or one panel under the other.
function caption(isNarrow) {
  const where = isNarrow
    ? 'From the top: the data with their ±1σ bars, the fitted EoS and the box of fitted values; the residuals '
      + 'ΔP = Pobs − Pcalc; the f-F plot; the confidence ellipses of K0 and K\'.'
    : 'Top left: the data with their ±1σ bars, the fitted EoS and the box of fitted values; below it: the residuals '
      + 'ΔP = Pobs − Pcalc; top right: the f-F plot; below it: the confidence ellipses of K0 and K\'.';
  return `${where} Drag to zoom, double-click to zoom out; the values show on hover.`;
}

export function showFigure(engine, fitted, units) {
  const isNarrow = narrow();
  // Two columns fill the height the style sheet gives; one column sets its own.
  if (!isNarrow) ui.figure.style.height = '';
  const box = ui.figure.getBoundingClientRect();
  const shown = figure.figureOf(engine, fitted, {
    narrow: isNarrow, units, width: box.width || 1000, height: box.height || 620, title: figureTitle(fitted),
  });
  // One column is as tall as its panels and keys need.
  if (isNarrow) ui.figure.style.height = `${shown.height}px`;
  const drawn = figure.draw(ui.figure, shown);
  ui.figureCaption.textContent = [caption(isNarrow), ...shown.notes].join(' ');
  ui.figureView.setAttribute('aria-label', shown.summary);
  return { figure: shown, drawn };
}

// --- Downloads -----------------------------------------------------------

// The name of a download: the data's name and the EoS (pv_BM3, pv_V).
const baseName = (fitted) => `${withoutExtension(fitted.data.dataName)}_${shortName(fitted.request.family, fitted.request.order)}`;

export function downloadMessage(text) {
  ui.downloadMessage.textContent = text;
  show(ui.downloadMessage, !!text);
}

// The log, as the engine writes it for the fit's request.
export function downloadLog(engine, fitted) {
  saveFile(`${baseName(fitted)}.log`, engine.fitTexts(fitted.request).log);
}

// A table file of the kind ('pv', 'ffStrain', 'ffPressure') over the range the
// form gives, as the console writes it; a refused range is explained instead.
export function downloadTable(engine, fitted, kind) {
  const r = fitted.result;
  const [limitInput, stepInput] = kind === 'pv' ? [ui.pvLimit, ui.pvStep] : [ui.ffLimit, ui.ffStep];
  try {
    const limit = numberOf(limitInput.value, 'The limit');
    const step = numberOf(stepInput.value, 'The step');
    const t = r.eos.thermal ? numberOf(ui.pvT.value, 'The temperature') : r.eos.tref;
    const covariance = kind === 'pv' ? r.rawCovariance : null;
    const text = engine.tableText({ eos: r.eos, covariance, kind, limit, step, t });
    // A refused range, in the engine's words.
    if (text === null) throw new Error(`No table for that range: ${engine.tableRefusal({ kind, limit, step })}.`);
    downloadMessage('');
    saveFile(`${baseName(fitted)}_${kind === 'pv' ? 'pvk' : 'ff'}.csv`, text);
  } catch (e) {
    downloadMessage(e.message);
  }
}

// The figure as an image, always in the wide layout whatever the screen, with
// its keys placed for the image's size.
export async function downloadFigure(engine, fitted, units, format) {
  const wide = figure.figureOf(engine, fitted, {
    narrow: false, units, ...figure.IMAGE_SIZE, title: figureTitle(fitted),
  });
  saveFile(`${baseName(fitted)}_fit.${format}`, await figure.image(wide, format));
}

// --- Evaluations ---------------------------------------------------------

// A result line: quantities with the console's digits, each in an element of
// its own (data-q names it) so that it can be read and copied, then the unit.
function resultLine(out, parts) {
  out.replaceChildren(...parts.flatMap(([name, q, value, sq, sigma, unit]) => [
    `${name} = `, el('b', { 'data-q': q }, trimmed(value)),
    ...(sigma === undefined ? [] : [' ± ', el('b', { 'data-q': sq }, trimmed(sigma))]), unit ? ` ${unit}` : '', '   ',
  ]));
}

// P, K and K' at a volume ('volume'): the answers of PCAL (label, x, T of a
// thermal EoS, P; sigma P) and of KCAL at a volume (V, K, K'); or V, K and K'
// at a pressure ('pressure'): those of VCAL (label, V, ESD), KCAL at a
// pressure (P, V, K, K') and ESD (rows V, K, K', K'': label, value, ESD, ...).
export function evaluate(engine, fitted, units, kind) {
  const r = fitted.result;
  const form = kind === 'volume' ? { input: ui.atVolume, t: ui.atVolumeT, out: ui.atVolumeResult }
    : { input: ui.atPressure, t: ui.atPressureT, out: ui.atPressureResult };
  const p = units.pressure;
  try {
    const x = numberOf(form.input.value, kind === 'volume' ? (r.eos.linear ? 'The cell edge' : 'The volume') : 'The pressure');
    const t = r.eos.thermal ? numberOf(form.t.value, 'The temperature') : r.eos.tref;
    const covariance = r.rawCovariance;
    const rows = (evaluation, name) => section(engine.evaluate({ evaluation, eos: r.eos, covariance, x, t }), name);
    if (kind === 'volume') {
      const [pressure, sigma] = rows('pressure', 'pcal');
      const [[, k, kp]] = rows('bulkModulusAtVolume', 'kcal');
      resultLine(form.out, [['P', 'p', pressure[pressure.length - 1].text, 'sigmaP', sigma?.[0].text, p],
        ['K', 'k', k.text, undefined, undefined, p], ["K'", 'kp', kp.text]]);
    } else {
      const [[, v, sigmaV]] = rows('volume', 'vcal');
      const [[, , k, kp]] = rows('bulkModulusAtPressure', 'kcal');
      const esd = rows('esd', 'esd');
      resultLine(form.out, [[r.eos.linear ? 'a' : 'V', 'v', v.text, 'sigmaV', sigmaV.text, units.volume],
        ['K', 'k', k.text, 'sigmaK', esd[1]?.[2].text, p], ["K'", 'kp', kp.text, 'sigmaKp', esd[2]?.[2].text]]);
    }
  } catch (e) {
    form.out.textContent = e.message;
  }
}
