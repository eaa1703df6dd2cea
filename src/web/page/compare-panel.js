// The comparison of every EoS: the engine's compareEos through the binding,
// laid out as velkor-compare prints it: the line on the data, the table of the
// fits and that of the tests, the order the tests choose for each series
// family, the AICc verdict and the notes; and the table downloaded in its three
// forms. Every cell, line and form is the engine's (compareTable and
// renderTable of velkor/compare.h); the page only lays them out.
import { el, fillTable, saveFile, withoutExtension } from './dom.js';
import { labelOf, ui } from './ui.js';
import { unitOfParameter } from './units.js';

// Columns of long words, which wrap (in a column of a width to read), and a
// column of a few words, which wraps only where the table would not fit.
const PROSE = new Set(['message', 'verdict']);
const WRAPPING = new Set(['end']);

function tableOf(caption, section, kind) {
  const classOf = (i) => {
    const h = section.header[i];
    if (PROSE.has(h)) return 'text prose';
    if (WRAPPING.has(h)) return 'text wraps';
    return section.words[i] ? 'text' : undefined;
  };
  // Words to the left and numbers to the right, as the text form has them; a
  // heading of one word is not broken (not at the hyphen of AICc-min).
  const heading = section.header.map((h, i) => ({
    text: h, class: [section.words[i] ? 'text' : 'number', /\s/.test(h) ? '' : 'word'].join(' ').trim(),
  }));
  const t = el('table', { class: `numbers compare ${kind}` });
  fillTable(t, caption, heading, section.rows.map((row) => row.map((cell, i) => ({
    text: cell, header: i === 0, class: classOf(i),
  }))));
  return el('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': caption }, t);
}

// The file name of a download: the data file's name without its extension.
const baseName = (name) => withoutExtension(name) || 'velkor';

// The downloads of the table: [id, label, file suffix, form, type].
const DOWNLOADS = [
  ['download-compare-csv', 'Download CSV', 'compare.csv', 'csv', 'text/csv'],
  ['download-compare-markdown', 'Download Markdown', 'compare.md', 'markdown', 'text/markdown'],
  ['download-compare-text', 'Download text', 'compare.txt', 'text', 'text/plain'],
];

// The units of the table's columns, from the units of the data.
function unitsLine(data, units) {
  const named = [0, 1, 3].map((i) => `${labelOf(i, data.linear)} in ${unitOfParameter(i, units)}`);
  return `Units: ${named.join(', ')}; K' has none; max|dP| in ${units.pressure}.`;
}

// The nodes of a comparison's table (the engine's compareTable, P-V or E-V):
// the line on the data, a line of units, the two tables, the verdicts, the
// notes and the downloads, named after `name`.
export function comparisonView(table, name, unitsText, idPrefix = '') {
  const { verdicts, notes } = table;
  const choices = verdicts.lines.slice(0, -1);
  const aicc = verdicts.lines[verdicts.lines.length - 1];
  const buttons = DOWNLOADS.map(([id, label, suffix, form, type]) => {
    const button = el('button', { type: 'button', id: `${idPrefix}${id}` }, label);
    button.addEventListener('click', () => saveFile(`${name}-${suffix}`, table[form], type));
    return button;
  });
  return [
    el('p', { class: 'compare-data' }, table.heading.lines[0]),
    el('p', { class: 'note compare-units' }, unitsText),
    tableOf('The fits', table.fits, 'fits'),
    tableOf('The tests of the added parameters', table.tests, 'tests'),
    el('p', { class: 'verdict-heading' }, verdicts.title),
    el('ul', { class: 'verdicts' }, choices.map((verdict) => el('li', {}, verdict))),
    el('p', { class: 'verdict aicc' }, aicc),
    el('p', { class: 'verdict-heading' }, notes.title),
    el('ul', { class: 'notes' }, notes.lines.map((note) => el('li', {}, note))),
    el('div', { class: 'download-group' }, 'The table as velkor-compare writes it:', ...buttons),
  ];
}

// Compares the data with the sigmas `weights` in the weights and shows its table.
export function showComparison(engine, data, weights, tref, units) {
  const c = engine.compare({ data: data.engineData, tref, weights, name: data.name });
  if (!c.ok) {
    ui.compareResult.replaceChildren(el('p', { class: 'message' }, c.message));
    return;
  }
  ui.compareResult.replaceChildren(...comparisonView(c.table, baseName(data.name), unitsLine(data, units)));
  // The order column stays in sight just right of the family's, however wide
  // the browser's font makes that.
  const fits = ui.compareResult.querySelector('table.fits');
  fits.style.setProperty('--family-width', `${fits.querySelector('th').offsetWidth}px`);
}
