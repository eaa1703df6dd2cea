// What the page reads of a fit's result (engine.fit): the parameter rows, the
// statistics, the residuals and the matrices, each number with the console's
// text of its field, from the report's cells (report.js). Every panel reads
// them through these functions, so that the shape of the result is known in
// this one place.
import { section } from './report.js';

// The parameters with a row in the fit's tables, in order.
const shownParameters = (r) => r.shown.flatMap((on, i) => (on ? [i] : []));

// The rows of the parameter table: {index, refined, value, valueText, esdText},
// from the cells of the final table (label, refined, value, shift, ESD,
// shift/ESD); the value of V0 of a cell-edge fit is the edge a0.
export const parameterRows = (r) => {
  const rows = section(r.report, 'final');
  return shownParameters(r).map((index, k) => {
    const [, refined, value, , esd] = rows[k];
    return {
      index, refined: refined.value !== 0, value: value.value, valueText: value.text, esdText: esd.text,
    };
  });
};

// The row of parameter i, or undefined where the table does not show it.
export const parameterRow = (r, i) => parameterRows(r).find((row) => row.index === i);

// The statistics as the console prints them, by name (the one row of cells: n,
// N, Ru, Rw, chi2, chi2w, the two sums of squares, the largest delta-P).
export function statisticTexts(r) {
  const [[, , ru, rw, chiSquared, weightedChiSquared, sumSquares, weightedSumSquares, maxDelta]] = section(
    r.report, 'statistics',
  );
  return {
    weightedChiSquared: weightedChiSquared.text, chiSquared: chiSquared.text, rw: rw.text, ru: ru.text,
    weightedSumSquares: weightedSumSquares.text, sumSquares: sumSquares.text, maxDelta: maxDelta.text,
  };
}

// Each datum's residual: {pressure, residual, texts: [x, T, Pobs, Pcalc, delP,
// weight]}, T '' where the EoS is not thermal (its rows have no T), the
// weight's text with its 'x10^6' where the console writes one.
export const residualRows = (r) => {
  const rows = section(r.report, 'residuals');
  return r.residuals.map((row, i) => {
    const texts = rows[i].map((cell) => cell.text);
    if (!r.eos.thermal) texts.splice(1, 0, '');
    return { pressure: row.pressure, residual: row.residual, texts };
  });
};

// A matrix of the report ('correlation' in per cent, 'covariance' in the units
// of the parameter table) over the refined parameters in the order of
// `packed`: {values, texts}, each a row per parameter.
export function matrix(r, name) {
  const rows = section(r.report, name).map((row) => row.slice(1));
  return {
    values: rows.map((row) => row.map((cell) => cell.value)),
    texts: rows.map((row) => row.map((cell) => cell.text)),
  };
}
