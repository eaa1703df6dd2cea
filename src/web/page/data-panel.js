// The data: a column file made into a VELKOR data file by the engine's reader
// of column files (velkor-data's), or a VELKOR data file as it is, read by the
// engine as READ reads it; the summary and the points as read, or the refusal.
import { fillTable, show, withoutExtension } from './dom.js';
import { sigmaName, ui } from './ui.js';

// The name the console user would give READ: velkor-data's output beside the
// column file (pv.csv becomes pv.dat), a data file's own name.
const dataName = (source) => (source.kind === 'csv' ? `${withoutExtension(source.name)}.dat` : source.name);

// What the engine read from the state's source: {data} or {refusal}.
export function readSource(engine, state, tref) {
  const source = state.source;
  if (!source) return {};
  let engineData;
  if (source.kind === 'csv') {
    const columns = engine.readColumns({
      name: source.name, text: source.text, decimalComma: state.decimalComma, columns: state.columns.trim() || null,
    });
    if (!columns.ok) return { refusal: columns.message };
    engineData = columns.data;
  } else {
    engineData = source.bytes ?? source.text;
  }
  const read = engine.readData({ data: engineData, tref });
  if (!read.ok) return { refusal: `${source.name}: READ refuses the file:\n${read.message}` };
  return { data: { ...read, engineData, dataName: dataName(source), name: source.name } };
}

export function clearData() {
  show(ui.dataMessage, false);
  ui.dataSummary.textContent = '';
  show(ui.pointsDetails, false);
}

export function showRefusal(message) {
  ui.dataMessage.textContent = message;
  show(ui.dataMessage, true);
  ui.dataSummary.textContent = 'No data are loaded.';
}

export function showData(d, tref) {
  const temps = d.points.map((p) => p.temperature);
  let kind = d.linear ? 'cell edges' : 'P-V data';
  if (d.pvt) kind = `P-V-T data, ${Math.min(...temps)} to ${Math.max(...temps)} K`;
  else if (d.hasTemperatures) kind += `, isothermal at T(ref) = ${tref} K`;
  const sigmas = [0, 1, 2].filter((i) => d.sigmaPresent[i]).map((i) => sigmaName(i, d.linear));
  ui.dataSummary.textContent = `${d.name}: ${d.points.length} points, ${kind}; `
    + (sigmas.length ? `sigmas of ${sigmas.join(', ')}` : 'no sigmas');
  const x = d.linear ? 'a' : 'V';
  // The columns of `read`: P, T, V (or a), sigma P, sigma T, sigma V (or a).
  const columns = [
    ['P', 0, true], ['σP', 3, d.sigmaPresent[0]], ['T', 1, d.hasTemperatures], ['σT', 4, d.sigmaPresent[1]],
    [x, 2, true], [`σ${x}`, 5, d.sigmaPresent[2]],
  ].filter((c) => c[2]);
  fillTable(ui.pointsTable, `The ${d.points.length} points as READ loads them (values as read)`,
    ['#', ...columns.map((c) => c[0])],
    d.points.map((p, k) => [String(k + 1), ...columns.map((c) => String(p.read[c[1]]))]));
  ui.pointsSummary.textContent = `The ${d.points.length} points as read`;
  show(ui.pointsDetails, true);
}
