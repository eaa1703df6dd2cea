// The comparison of every EoS: the engine's compareEos through the binding,
// shown as velkor-compare prints it: the line on the data, the table of the
// fits and that of the tests, the order the tests choose for each series
// family, the AICc verdict and the notes; and the table downloaded in
// velkor-compare's CSV and Markdown forms. Every cell, verdict and note is the
// binding's (engine/compare_table.cpp); the page only lays them out.
import {
  CHOICES_HEADING, NOTES_HEADING, csvText, markdownText, noteText,
} from './compare-files.js';
import { el, fillTable, saveFile } from './dom.js';
import { ui } from './ui.js';

// The columns of words; the others hold numbers (right-aligned, as the text form has them).
const WORDS = new Set(['family', 'order', 'end', 'message', 'test', 'added', 'verdict']);
// Columns of long words, which wrap (in a column of a width to read), and a
// column of a few words, which wraps only where the table would not fit.
const PROSE = new Set(['message', 'verdict']);
const WRAPPING = new Set(['end']);

function tableOf(caption, section, kind) {
  const classOf = (h) => {
    if (PROSE.has(h)) return 'text prose';
    if (WRAPPING.has(h)) return 'text wraps';
    return WORDS.has(h) ? 'text' : undefined;
  };
  // A heading of one word is not broken (not at the hyphen of AICc-min).
  const heading = section.header.map((h) => ({
    text: h, class: [WORDS.has(h) ? 'text' : 'number', /\s/.test(h) ? '' : 'word'].join(' ').trim(),
  }));
  const t = el('table', { class: `numbers compare ${kind}` });
  fillTable(t, caption, heading, section.rows.map((row) => row.map((cell, i) => ({
    text: cell, header: i === 0, class: classOf(section.header[i]),
  }))));
  return el('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': caption }, t);
}

// The file name of a download: the data file's name without its extension.
const baseName = (name) => name.replace(/\.[^./]*$/, '') || 'velkor';

// Compares the data with the sigmas `weights` in the weights; returns what the
// binding returned (the comparison's values and its table).
export function showComparison(engine, data, weights, tref) {
  const c = engine.compare({ data: data.engineData, tref, weights, name: data.name });
  if (!c.ok) {
    ui.compareResult.replaceChildren(el('p', { class: 'message' }, c.message));
    return null;
  }
  const table = c.table;
  const choices = table.verdicts.rows.slice(0, -1);
  const [, aicc] = table.verdicts.rows[table.verdicts.rows.length - 1];
  const name = baseName(data.name);
  const csvButton = el('button', { type: 'button', id: 'download-compare-csv' }, 'Download CSV');
  const markdownButton = el('button', { type: 'button', id: 'download-compare-markdown' }, 'Download Markdown');
  csvButton.addEventListener('click', () => saveFile(`${name}-compare.csv`, csvText(table), 'text/csv'));
  markdownButton.addEventListener('click', () => saveFile(`${name}-compare.md`, markdownText(table), 'text/markdown'));
  ui.compareResult.replaceChildren(
    el('p', { class: 'compare-data' }, table.line),
    tableOf('The fits', table.fits, 'fits'),
    tableOf('The tests of the added parameters', table.tests, 'tests'),
    el('p', { class: 'verdict-heading' }, CHOICES_HEADING),
    el('ul', { class: 'verdicts' }, choices.map(([, verdict]) => el('li', {}, verdict))),
    el('p', { class: 'verdict aicc' }, aicc),
    el('p', { class: 'verdict-heading' }, NOTES_HEADING),
    el('ul', { class: 'notes' }, table.notes.rows.map((row) => el('li', {}, noteText(row)))),
    el('div', { class: 'download-group' }, 'The table as velkor-compare writes it:', csvButton, markdownButton),
  );
  // The order column stays in sight just right of the family's, however wide
  // the browser's font makes that.
  const fits = ui.compareResult.querySelector('table.fits');
  fits.style.setProperty('--family-width', `${fits.querySelector('th').offsetWidth}px`);
  return c;
}
