// The fit: how it ended, the parameter table, the statistics, the matrices and
// the residuals, all in the console's fields as the engine formats them; the
// console's report; the figure; the downloads and the evaluations of the
// fitted EoS. `fitted` is {request, result, data} of the fit shown.
import { el, fillTable, saveFile, show, trimmed, withoutExtension } from './dom.js';
import * as figure from './figure.js';
import { finalRow, matrixCells, section, shownParameters } from './report.js';
import { familyOf, hasOrders, validityLimit } from './tables.js';
import { labelOf, numberOf, ui } from './ui.js';

// How a completed fit ended: converged, or not within its cycles.
const endWords = (r) => (r.converged ? `Converged after ${r.cycles} cycle${r.cycles === 1 ? '' : 's'}.`
  : `No convergence after ${r.cycles} refinement cycles: the parameters of the last cycle are shown.`);

// The EoS fitted: the family's name, then `after` (' EoS' in the figure's
// title), then the order where the family has orders.
const eosName = (request, after = '') => `${familyOf(request.family).name}${after}`
  + `${hasOrders(request.family) ? `, order ${request.order}` : ''}`;

const figureTitle = (fitted) => `${eosName(fitted.request, ' EoS')} — ${fitted.data.name}`;

export const narrow = () => window.matchMedia('(max-width: 760px)').matches;

// Shows the fit; returns the figure drawn (null after a stop) and the promise of its drawing.
export function showFit(engine, fitted) {
  const { result: r, data: d } = fitted;
  show(ui.resultsSection, true);
  ui.fitEnd.replaceChildren();
  ui.fitEnd.classList.toggle('stopped', !r.ok || !r.completed);
  const eos = eosName(fitted.request);
  if (!r.ok) {
    ui.fitEnd.append(`${eos}: the starting values are refused: `,
      el('pre', {}, '***\tThe EOS parameter values are not valid!'),
      `V0 and K0 must be numbers of at least ${validityLimit()} (and K' of a Murnaghan EoS not 0).`);
  } else if (!r.completed) {
    ui.fitEnd.append(`${eos}: the fit stopped.`, el('pre', {}, r.stopMessage));
  } else {
    ui.fitEnd.append(`${eos}: ${endWords(r)}`);
  }
  const done = r.ok && r.completed;
  show(ui.fitReport, done);
  ui.consoleText.textContent = r.ok ? r.console : '';
  // The figure, the tables and the evaluations need a completed fit; the log
  // of a stopped one says how it stopped.
  show(ui.fitProducts, done);
  let shown = { figure: null, drawn: null };
  if (done) {
    showTables(r, d);
    shown = showFigure(engine, fitted);
  } else {
    figure.purge(ui.figure);
  }
  for (const b of [ui.downloadPng, ui.downloadSvg, ui.downloadPv, ui.downloadFf]) b.disabled = !done;
  ui.downloadLog.disabled = !r.ok;
  downloadMessage('');
  const thermal = done && r.eos.thermal;
  show(ui.pvTGroup, thermal);
  if (thermal && !ui.pvT.value) ui.pvT.value = String(r.eos.tref);
  ui.ffBy.querySelector('option[value="ffStrain"]').disabled = done && !familyOf(r.eos.family).hasStrain;
  document.querySelectorAll('.eval-t').forEach((n) => show(n, thermal));
  const x = done && r.eos.linear ? 'a' : 'V';
  ui.atVolumeLabel.textContent = `P at ${x} =`;
  ui.atPressureLabel.textContent = `${x}, K and K' at P =`;
  ui.atVolumeResult.textContent = '';
  ui.atPressureResult.textContent = '';
  for (const f of [ui.atVolumeForm, ui.atPressureForm]) f.querySelectorAll('input, button').forEach((n) => { n.disabled = !done; });
  return shown;
}

// The engine's cells of the report: the final table (label, refined, value,
// shift, ESD, shift/ESD), the statistics (n, N, Ru, Rw, chi2, chi2w, the sums
// of squares, the largest delta-P), the matrices and the residuals (V or a,
// T of P-V-T data, Pobs, Pcalc, delP, the weight).
function showTables(r, d) {
  const linear = r.eos.linear;
  fillTable(ui.resultTable, 'Parameters after the final cycle', ['parameter', 'refined', 'value', 'E.S.D.'],
    shownParameters(r).map((i) => {
      const [, refined, value, , esd] = finalRow(r, i);
      return [{ text: labelOf(i, linear), header: true }, { text: refined.value ? 'yes' : 'no', class: 'text' },
        trimmed(value.text), refined.value ? trimmed(esd.text) : ''];
    }));
  const [s] = section(r.report, 'statistics');
  const stat = (name, cell) => [{ text: name, class: 'text' }, trimmed(cell.text)];
  fillTable(ui.statisticsTable, `Fit statistics: ${r.n} parameters fitted to ${r.count} data`
    + (r.unitWeights ? ', unit weights' : ''), ['statistic', 'value'], [
    stat('χ²w (weighted chi-squared)', s[5]),
    stat('χ² (non-weighted)', s[4]),
    stat('Rw (%)', s[3]),
    stat('Ru (%)', s[2]),
    stat('Σ w ΔP²', s[7]),
    stat('Σ ΔP²', s[6]),
    stat('largest ΔP', s[8]),
  ]);
  const names = r.packed.map((i) => labelOf(i, linear));
  const matrixRows = (name) => matrixCells(r, name).map((row, i) => [{ text: names[i], header: true },
    ...row.map((cell) => trimmed(cell.text))]);
  fillTable(ui.correlationTable, 'Correlation coefficients (%)', ['', ...names], matrixRows('correlation'));
  fillTable(ui.covarianceTable, `Variance-covariance matrix (${r.rescaled ? 'rescaled by χ²w' : 'not rescaled'})`,
    ['', ...names], matrixRows('covariance'));
  const heading = [linear ? 'a' : 'V', ...(d.pvt ? ['T'] : []), 'Pobs', 'Pcalc', 'ΔP', 'weight'];
  fillTable(ui.residualTable, `Residuals of the ${r.count} data`, heading,
    section(r.report, 'residuals').map((row) => row.map((cell) => trimmed(cell.text))));
}

export function showFigure(engine, fitted) {
  const shown = figure.figureOf(engine, fitted.data, fitted.result, figureTitle(fitted), narrow());
  const drawn = figure.draw(ui.figure, shown);
  ui.figureCaption.textContent = [
    'Top left: the data with their ±1σ bars and the fitted EoS; below: the residuals ΔP = Pobs − Pcalc; '
    + 'right: the f-F plot and the confidence ellipses of K0 and K\'. Drag to zoom, double-click to zoom out; '
    + 'the values show on hover.', ...shown.notes].join(' ');
  return { figure: shown, drawn };
}

// --- Downloads -----------------------------------------------------------

const baseName = (fitted) => withoutExtension(fitted.data.dataName);

export function downloadMessage(text) {
  ui.downloadMessage.textContent = text;
  show(ui.downloadMessage, !!text);
}

export function downloadLog(fitted) {
  saveFile(`${baseName(fitted)}.log`, fitted.result.log);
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
    if (text === null) {
      throw new Error('No table for that range: the limit must be at least the first step, the step '
        + 'positive and not above the limit, and there may be at most 1000 steps.');
    }
    downloadMessage('');
    saveFile(`${baseName(fitted)}_${kind === 'pv' ? 'pvk' : 'ff'}.csv`, text);
  } catch (e) {
    downloadMessage(e.message);
  }
}

// The figure as an image, always in the wide layout whatever the screen.
export async function downloadFigure(engine, fitted, format) {
  const wide = figure.figureOf(engine, fitted.data, fitted.result, figureTitle(fitted), false);
  saveFile(`${baseName(fitted)}_fit.${format}`, await figure.image(wide, format));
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

// P, K and K' at a volume ('volume'): the answers of PCAL (label, x, T of a
// thermal EoS, P; sigma P) and of KCAL at a volume (V, K, K'); or V, K and K'
// at a pressure ('pressure'): those of VCAL (label, V, ESD), KCAL at a
// pressure (P, V, K, K') and ESD (rows V, K, K', K'': label, value, ESD, ...).
export function evaluate(engine, fitted, kind) {
  const r = fitted.result;
  const form = kind === 'volume' ? { input: ui.atVolume, t: ui.atVolumeT, out: ui.atVolumeResult }
    : { input: ui.atPressure, t: ui.atPressureT, out: ui.atPressureResult };
  try {
    const x = numberOf(form.input.value, kind === 'volume' ? (r.eos.linear ? 'The cell edge' : 'The volume') : 'The pressure');
    const t = r.eos.thermal ? numberOf(form.t.value, 'The temperature') : r.eos.tref;
    const covariance = r.rawCovariance;
    const rows = (evaluation, name) => section(engine.evaluate({ evaluation, eos: r.eos, covariance, x, t }), name);
    if (kind === 'volume') {
      const [p, sigma] = rows('pressure', 'pcal');
      const [[, k, kp]] = rows('bulkModulusAtVolume', 'kcal');
      resultLine(form.out, [['P', 'p', p[p.length - 1].text, 'sigmaP', sigma?.[0].text], ['K', 'k', k.text],
        ["K'", 'kp', kp.text]]);
    } else {
      const [[, v, sigmaV]] = rows('volume', 'vcal');
      const [[, , k, kp]] = rows('bulkModulusAtPressure', 'kcal');
      const esd = rows('esd', 'esd');
      resultLine(form.out, [[r.eos.linear ? 'a' : 'V', 'v', v.text, 'sigmaV', sigmaV.text],
        ['K', 'k', k.text, 'sigmaK', esd[1]?.[2].text], ["K'", 'kp', kp.text, 'sigmaKp', esd[2]?.[2].text]]);
    }
  } catch (e) {
    form.out.textContent = e.message;
  }
}
