// The comparison of every family and order (compare.js), as velkor-compare
// prints it: the line on the data, the table of fits, the table of tests and
// the verdict.
import { compareAll } from './compare.js';
import { el, fillTable } from './dom.js';
import { sigmaName, ui } from './ui.js';

function tableOf(caption, header, rows, kind) {
  const numeric = (i) => i >= 2 && i < header.length - 2;
  const t = el('table', { class: `numbers compare ${kind}` });
  fillTable(t, caption, header, rows.map((row) => row.map((cell, i) => ({
    text: cell, class: numeric(i) ? undefined : (i === header.length - 1 ? 'message-cell' : 'text'),
  }))));
  return el('div', { class: 'table-scroll', tabindex: '0', role: 'region', 'aria-label': caption }, t);
}

export function showComparison(engine, data, weights, tref) {
  const c = compareAll(engine, data, weights, tref);
  const weighting = [0, 1, 2].filter((i) => weights[i] && data.sigmaPresent[i]).map((i) => `sigma(${sigmaName(i, data.linear)})`);
  let kind = data.linear ? 'cell edges' : 'P-V data';
  if (data.pvt) kind = `P-V-T data, T(ref) = ${tref}`;
  ui.compareResult.replaceChildren(
    el('p', {}, `${data.name}: ${data.points.length} data, ${kind}; `
      + (weighting.length ? `weights from ${weighting.join(', ')}` : 'unit weights')),
    tableOf('The fits', c.header, c.rows, 'fits'),
    tableOf('The tests of the added parameters', c.testHeader, c.testRows, 'tests'),
    el('p', { class: 'verdict' }, c.verdict),
  );
}
