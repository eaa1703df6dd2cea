// E-V data on the page: a column file of volumes and energies read by the
// engine's reader of E-V files (velkor/energy_columns.h), fitted with an E(V)
// form from the data's start with every parameter of the form refined (as
// velkor.fit_energy fits it), the report's tables from the engine's cells, the
// report as text, the figure (energy-figure.js), the comparison of every form
// and the downloads. Every number and word shown is the engine's; the page
// lays them out and names its own controls.
import {
  byId, el, fillTable, saveFile, show, trimmed, withoutExtension,
} from './dom.js';
import {
  ENERGY_IMAGE_SIZE, drawEnergy, energyFigureOf, energyImage,
} from './energy-figure.js';
import { comparisonView } from './compare-panel.js';
import { cellsOf } from './engine.js';
import { families, shortName } from './tables.js';

export const eui = Object.fromEntries([
  'data-kind', 'energy-unit', 'energy-section', 'energy-form', 'energy-eos', 'energy-sigmas', 'energy-sigmas-label',
  'energy-fit-button', 'energy-compare-button', 'energy-note', 'energy-address-note', 'energy-result', 'energy-end',
  'energy-warning', 'energy-report', 'energy-final-table', 'energy-statistics-table', 'energy-correlation-table',
  'energy-covariance-table', 'energy-residuals-details', 'energy-residual-table', 'energy-console-text',
  'energy-figure-view', 'energy-figure', 'energy-caption', 'energy-download-report', 'energy-download-png',
  'energy-download-svg', 'energy-compare-result', 'eos-section', 'results-section', 'compare-section',
].map((id) => [id.replace(/-(\w)/g, (_, c) => c.toUpperCase()), byId(id)]));

let units = [];  // the engine's energy units, [{name, milli}]

// The engine's energy units and E(V) forms into the page's choices.
export function fillEnergyChoices(engine) {
  units = engine.energyUnits();
  for (const u of units) eui.energyUnit.append(el('option', { value: u.name }, u.name));
  eui.energyEos.replaceChildren(...families().flatMap((f) => f.orders.map((order) => el('option', {
    value: `${f.code}:${order}`,
  }, `${shortName(f.code, order)}: ${f.name}${f.hasOrder ? ` ${order}` : ''}`))));
}

export const energyUnitNames = () => units.map((u) => u.name);
const unitCode = (name) => units.findIndex((u) => u.name === name);

// The words of the page's controls in the reader's refusals.
const COLUMNS_WORDS = '"Column names" under "How column files are read"';

// Whether the state's column file is E-V data: chosen so, or with a header
// that names V and E (the E-V reader reads it as it stands).
export function isEnergySource(engine, state) {
  const s = state.source;
  if (!s || s.kind !== 'csv' || state.dataKind === 'pv') return false;
  if (state.dataKind === 'ev') return true;
  const probe = engine.readEnergy({
    name: s.name, text: s.text, columns: '', unit: -1, columnsWords: COLUMNS_WORDS, unitWords: '',
  });
  return probe.ok && probe.headerLine > 0;
}

// The E-V data of the state's source: {data} or {refusal: {text}}.
export function readEnergySource(engine, state) {
  const s = state.source;
  const unit = state.energyUnit ? unitCode(state.energyUnit) : -1;
  const read = engine.readEnergy({
    name: s.name, text: s.text, columns: state.columns.trim(), unit, columnsWords: COLUMNS_WORDS,
    unitWords: `"Energies of E-V data in" is ${state.energyUnit}`,
  });
  if (!read.ok) return { refusal: { text: read.message } };
  const ev = {
    v: read.v, e: read.e, sigma: read.sigma, unit: read.unit,
  };
  let lo = Infinity;
  let hi = -Infinity;
  for (const x of read.v) {
    lo = Math.min(lo, x);
    hi = Math.max(hi, x);
  }
  return {
    data: {
      energy: true, ev, count: read.v.length, name: s.name, dataName: s.name, per: read.per,
      unitName: units[read.unit].name, milli: units[read.unit].milli, hasSigma: !!read.sigma, range: [lo, hi],
    },
  };
}

// The units the E-V figure and tables name: E and V per what the file says.
export function energyUnits(data) {
  const per = data.per ? `/${data.per === 'formula unit' ? 'f.u.' : data.per}` : '';
  return { energy: `${data.unitName}${per}`, volume: `Å³${per}`, milli: `${data.milli}${per}` };
}

export function energySummary(d) {
  const per = d.per ? ` per ${d.per}` : '';
  return `${d.name}: ${d.count} points, E-V data (E in ${d.unitName}, V in Å³${per}); `
    + (d.hasSigma ? 'sigmas of E' : 'no sigmas');
}

// The points as read: V, E and sigma E.
export function energyPointRows(d) {
  const u = energyUnits(d);
  const heading = ['#', `V (${u.volume})`, `E (${u.energy})`, ...(d.hasSigma ? [`σE (${u.energy})`] : [])];
  const rows = Array.from({ length: d.count }, (_, k) => [String(k + 1), String(d.ev.v[k]), String(d.ev.e[k]),
    ...(d.hasSigma ? [String(d.ev.sigma[k])] : [])]);
  return { heading, rows };
}

// The section of E-V data shown in place of the P-V sections, or hidden.
export function showEnergySection(visible) {
  show(eui.energySection, visible);
  show(eui.eosSection, !visible);
  show(eui.compareSection, !visible);
  if (visible) show(eui.resultsSection, false);
}

export function renderEnergyForm(state, data) {
  eui.energyEos.value = `${state.family}:${state.order}`;
  show(eui.energySigmasLabel, data.hasSigma);
  eui.energySigmas.checked = data.hasSigma && state.energySigmas;
}

export const formOf = (state) => shortName(state.family, state.order);

// --- The fit ---------------------------------------------------------------

export function fitEnergyData(engine, state, data) {
  const request = {
    data: data.ev, sigmas: data.hasSigma && state.energySigmas, family: state.family, order: state.order,
  };
  const fit = engine.fitEnergy(request);
  if (fit.ok) {
    fit.cells = cellsOf(fit.cells);
    fit.form = formOf(state);
  }
  return { request, fit };
}

// The name of the files downloaded: the data's name and the form.
const baseOf = (data, form) => `${withoutExtension(data.name) || 'velkor'}_${form}`;

const cellText = (c) => trimmed(c.text);

// The report's sections as the page's tables, each with its units.
function fillTables(fit, u) {
  const sections = Object.fromEntries(fit.cells.map((s) => [s.name, s.rows]));
  const unitOf = {
    'Eo   ': u.energy, 'Vo   ': u.volume, 'Ko   ': 'GPa', 'Kp   ': '', 'Kpp  ': '1/GPa',
  };
  fillTable(eui.energyFinalTable, 'The parameters after the final cycle',
    ['Parameter', 'Refined', 'Value', 'Shift', 'ESD', 'Shift/ESD', 'Unit'],
    sections.final.map((row) => [{ text: row[0].text.trim(), header: true }, row[1].value ? 'yes' : 'implied',
      cellText(row[2]), cellText(row[3]), cellText(row[4]), cellText(row[5]), { text: unitOf[row[0].text] ?? '', class: 'text' }]));
  const st = sections.statistics[0];
  const names = ['n', 'N', 'Ru (%)', 'Rw (%)', 'χ²', 'χ²w', 'Σ Δ²', 'Σ w Δ²', 'max |ΔE|'];
  // The cells: each number, and after a number of energy its unit.
  const values = [];
  for (let i = 0; i < st.length; i += 1) {
    const unit = st[i + 1] && Number.isNaN(st[i + 1].value) ? ` ${st[i + 1].text.trim()}` : '';
    values.push(`${cellText(st[i])}${unit}`);
    if (unit) i += 1;
  }
  fillTable(eui.energyStatisticsTable, 'Fitting statistics', ['Statistic', 'Value'],
    names.map((n, i) => [{ text: n, header: true }, values[i] ?? '']));
  for (const [name, table, caption] of [['correlation', eui.energyCorrelationTable, 'Correlations (%)'],
    ['covariance', eui.energyCovarianceTable, `Variance-covariance (E0 in ${u.milli})`]]) {
    const rows = sections[name];
    show(table, !!rows);
    if (!rows) continue;
    fillTable(table, caption, ['', ...rows.map((r) => r[0].text.trim())],
      rows.map((r) => [{ text: r[0].text.trim(), header: true }, ...r.slice(1).map(cellText)]));
  }
  fillTable(eui.energyResidualTable, `The residuals (ΔE in ${u.milli})`,
    ['V', `E obs (${u.energy})`, `E calc (${u.energy})`, `ΔE (${u.milli})`, 'Weight'],
    sections.residuals.map((r) => r.map(cellText)));
}

let lastFigure = null;

// Shows the fit (engine.fitEnergy's answer) of the data.
export async function showEnergyFit(fitted) {
  const { fit, data } = fitted;
  const u = energyUnits(data);
  show(eui.energyResult, true);
  if (!fit.ok) {
    eui.energyEnd.textContent = `No fit: ${fit.refusal}`;
    show(eui.energyReport, false);
    show(eui.energyFigureView, false);
    return null;
  }
  // How a completed fit ended, in the engine's words.
  eui.energyEnd.textContent = fit.completed ? `${fit.form}: ${fit.endWords}.` : `${fit.form}: ${fit.stopMessage.trim()}`;
  const warnings = [fit.rangeNote, fit.dominantWeight].filter((w) => w);
  eui.energyWarning.textContent = warnings.join(' ');
  show(eui.energyWarning, warnings.length > 0);
  eui.energyConsoleText.textContent = fit.report;
  show(eui.energyReport, fit.completed);
  show(eui.energyFigureView, fit.completed);
  if (!fit.completed) return null;
  fillTables(fit, u);
  // The drawing fills the figure's frame, whose height the style sheet sets
  // for the width (taller where the panels stand one above another).
  const width = Math.max(300, eui.energyFigure.clientWidth - 2 || 900);
  const height = Math.max(400, eui.energyFigure.clientHeight - 2 || 580);
  const narrow = width < 700;
  const figure = energyFigureOf(fit, data, {
    units: u, width, height, title: `${data.name}: ${fit.form} E(V)`,
  });
  eui.energyFigureView.setAttribute('aria-label', figure.summary);
  eui.energyCaption.textContent = narrow
    ? `Top: the energies and the fitted ${fit.form} E(V); middle: the residuals; bottom: the pressure of the fitted EoS.`
    : `Left: the energies and the fitted ${fit.form} E(V), with the residuals below; right: the pressure of the fitted EoS.`;
  lastFigure = figure;
  await drawEnergy(eui.energyFigure, figure);
  return figure;
}

export function downloadEnergyReport(fitted) {
  saveFile(`${baseOf(fitted.data, fitted.fit.form)}_report.txt`, fitted.fit.report);
}

export async function downloadEnergyFigure(fitted, format) {
  const u = energyUnits(fitted.data);
  const wide = energyFigureOf(fitted.fit, fitted.data, {
    units: u, ...ENERGY_IMAGE_SIZE, title: `${fitted.data.name}: ${fitted.fit.form} E(V)`,
  });
  saveFile(`${baseOf(fitted.data, fitted.fit.form)}_fit.${format}`, await energyImage(wide, format));
}

export const energyFigureShown = () => lastFigure;

// --- The comparison ----------------------------------------------------------

export function showEnergyComparison(engine, state, data) {
  const c = engine.compareEnergy({ data: data.ev, sigmas: data.hasSigma && state.energySigmas, name: data.name });
  const u = energyUnits(data);
  const unitsLine = `Units: E0 in ${u.energy}, V0 in ${u.volume}, K0 in GPa, K'' in 1/GPa; K' has none; `
    + `max|dE| in ${u.energy}.`;
  eui.energyCompareResult.replaceChildren(el('h3', {}, 'Every form compared'),
    ...comparisonView(c.table, withoutExtension(data.name) || 'velkor', unitsLine, 'energy-'));
  const fits = eui.energyCompareResult.querySelector('table.fits');
  fits.style.setProperty('--family-width', `${fits.querySelector('th').offsetWidth}px`);
}
