// The data: a column file read by the engine's reader of column files
// (velkor-data's: the points READ would load from the data file it writes, any
// number of them), or a VELKOR data file read by the engine as READ reads it
// (at most 500 points); the summary and the points as read, or the refusal in
// the page's words (the reader's fault, and advice that names the page's
// controls, with the column names the reader knows where a header is refused).
// The points read are the engine's data set (engine/request.h), which every
// request hands back to the engine as it is.
import { el, fillTable, show, withoutExtension } from './dom.js';
import {
  energyPointRows, energySummary, isEnergySource, readEnergySource,
} from './energy-panel.js';
import { columnNames } from './tables.js';
import { sigmaName, ui } from './ui.js';
import { TEMPERATURE_UNIT, unitsOf, withUnit } from './units.js';

// The name the console user would give READ: velkor-data's output beside the
// column file (pv.csv becomes pv.dat), a data file's own name.
const dataName = (source) => (source.kind === 'csv' ? `${withoutExtension(source.name)}.dat` : source.name);

// The longest text of the page's own that a message quotes.
const QUOTED = 200;
export const clipped = (text) => (text.length <= QUOTED ? text
  : `${text.slice(0, QUOTED)}... (the first ${QUOTED} of ${text.length} characters)`);

const READER = '"How column files are read"';
// The advice of a refusal, in the page's words.
const ADVICE = {
  decimalComma: `; if the file writes decimal commas, tick "Decimal commas" under ${READER}`,
  header: `; give the file a header line (such as "P,sigP,V,sigV"), or type the names of its columns in `
    + `"Column names" under ${READER}; for volumes and energies (V, E), choose E-V in "The columns hold"`,
  names: `. Type the names of the file's columns in their order in "Column names" under ${READER} `
    + '(such as P,sigP,V,sigV): they stand in place of its header line.',
};

// A refusal of the column reader as the page says it: {text, names} (names:
// whether the column names the reader knows go with it).
function columnRefusal(refused, state) {
  const where = refused.place === 'columns' ? `Column names "${clipped(state.columns.trim())}"` : refused.where;
  return { text: `${where}: ${refused.fault}${ADVICE[refused.advice] ?? ''}`, names: refused.advice === 'names' };
}

// The unit each column's name gave, by the column's name.
const unitsByName = (read) => Object.fromEntries(read.names.map((n, i) => [n, read.units[i]]));

// What the engine read from the state's source: {data} or {refusal}. The
// data: the engine's data set (`engineData`) and what it says of the points
// (count, linear, hasTemperatures, sigmaPresent, pvt at this T(ref)), the data
// file velkor-data writes of a column file (`dataFile`, null with more points
// than a data file holds), the names, the units the header gives, and the
// sigmas that can weigh a fit.
export function readSource(engine, state, tref) {
  const source = state.source;
  if (!source) return {};
  // E-V data: the columns chosen to hold them, or a header naming V and E.
  if (isEnergySource(engine, state)) return readEnergySource(engine, state);
  let engineData;
  let dataFile = null;
  let columnUnits = {};
  if (source.kind === 'csv') {
    const given = state.columns.trim();
    const columns = engine.readColumns({
      name: source.name, text: source.text, decimalComma: state.decimalComma, columns: given || null,
      replaceHeader: !!given,
    });
    if (!columns.ok) return { refusal: columnRefusal(columns, state) };
    engineData = columns.set;
    dataFile = columns.data;
    columnUnits = unitsByName(columns);
  } else {
    const read = engine.readData({ data: source.bytes ?? source.text });
    if (!read.ok) return { refusal: { text: `${source.name}: READ refuses the file:\n${read.message}` } };
    engineData = read.set;
    dataFile = source.text;
  }
  const sigmaUse = engine.sigmaWeights({ data: engineData });
  const {
    count, linear, hasTemperatures, sigmaPresent,
  } = engineData;
  return {
    data: {
      engineData, count, linear, hasTemperatures, sigmaPresent, pvt: engine.isPvt({ data: engineData, tref }),
      dataFile, dataName: dataName(source), name: source.name, columnUnits, sigmaUse,
    },
  };
}

export function clearData() {
  show(ui.dataMessage, false);
  ui.dataSummary.textContent = '';
  show(ui.pointsDetails, false);
  ui.pointsDetails.open = false;
  pointsShown = null;
}

// The names a header may give each column, from the engine's table.
function namesList() {
  return el('div', { class: 'column-names' },
    el('p', {}, 'The names a header may give each column, in any case, with units in brackets or after a slash '
      + '("P (GPa)", "V/A^3"); characters other than letters and digits are left out ("sig_P" reads as sigp):'),
    el('ul', {}, columnNames().map((c) => el('li', {}, el('b', {}, c.name), `: ${c.spellings.join(', ')}`))));
}

// {text, names}: the refusal, and the column names where it calls for them.
export function showRefusal(refusal) {
  ui.dataMessage.replaceChildren(refusal.text, ...(refusal.names ? [namesList()] : []));
  show(ui.dataMessage, true);
  ui.dataSummary.textContent = 'No data are loaded.';
}

// The smallest and the largest of a typed array.
function extremes(values) {
  let lo = Infinity;
  let hi = -Infinity;
  for (const x of values) {
    lo = Math.min(lo, x);
    hi = Math.max(hi, x);
  }
  return [lo, hi];
}

// The table of the points is made when it is opened (a file may hold many
// thousands of them): what it is to show, once the data are read.
let pointsShown = null;

function fillPoints() {
  if (!pointsShown || ui.pointsTable.dataset.filled === '1') return;
  const { d, units } = pointsShown;
  if (d.energy) {
    const { heading, rows } = energyPointRows(d);
    fillTable(ui.pointsTable, `The ${d.count} points as read`, heading, rows);
    ui.pointsTable.dataset.filled = '1';
    return;
  }
  const x = d.linear ? 'a' : 'V';
  const p = units.pressure;
  const v = units.volume;
  // The columns of `read`: P, T, V (or a), sigma P, sigma T, sigma V (or a).
  const columns = [
    [withUnit('P', p), 0, true], [withUnit('σP', p), 3, d.sigmaPresent[0]], [withUnit('T', TEMPERATURE_UNIT), 1, d.hasTemperatures],
    [withUnit('σT', TEMPERATURE_UNIT), 4, d.sigmaPresent[1]], [withUnit(x, v), 2, true], [withUnit(`σ${x}`, v), 5, d.sigmaPresent[2]],
  ].filter((c) => c[2]);
  const read = d.engineData.read;
  fillTable(ui.pointsTable, `The ${d.count} points as READ loads them (values as read)`,
    ['#', ...columns.map((c) => c[0])],
    Array.from({ length: d.count }, (_, k) => [String(k + 1), ...columns.map((c) => String(read[c[1]][k]))]));
  ui.pointsTable.dataset.filled = '1';
}
ui.pointsDetails.addEventListener('toggle', () => { if (ui.pointsDetails.open) fillPoints(); });

export function showData(d, tref, state) {
  if (d.energy) {
    ui.dataSummary.textContent = energySummary(d);
    pointsShown = { d };
    ui.pointsTable.replaceChildren();
    delete ui.pointsTable.dataset.filled;
    if (ui.pointsDetails.open) fillPoints();
    ui.pointsSummary.textContent = `The ${d.count} points as read`;
    show(ui.pointsDetails, true);
    return;
  }
  let kind = d.linear ? 'cell edges' : 'P-V data';
  if (d.pvt) {
    const [lo, hi] = extremes(d.engineData.temperature);
    kind = `P-V-T data, ${lo} to ${hi} K`;
  } else if (d.hasTemperatures) kind += `, isothermal at T(ref) = ${tref} K`;
  const sigmas = [0, 1, 2].filter((i) => d.sigmaPresent[i]).map((i) => sigmaName(i, d.linear));
  ui.dataSummary.textContent = `${d.name}: ${d.count} points, ${kind}; `
    + (sigmas.length ? `sigmas of ${sigmas.join(', ')}` : 'no sigmas');
  pointsShown = { d, units: unitsOf(state, d) };
  ui.pointsTable.replaceChildren();
  delete ui.pointsTable.dataset.filled;
  if (ui.pointsDetails.open) fillPoints();
  ui.pointsSummary.textContent = `The ${d.count} points as read`;
  show(ui.pointsDetails, true);
}
