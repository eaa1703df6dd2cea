// What the page reads of a fit's result (engine.fit): the parameter rows, the
// statistics and the residuals, each with the console's text of its numbers.
// Every panel reads them through these functions, so that the shape of the
// result is known in this one place.

// The rows of the parameter table: {index, refined, value, valueText, esdText}
// (esdText is "TOO LARGE" where the console says so).
export const parameterRows = (r) => r.rows.map((row) => ({
  index: row.index, refined: row.refined, value: row.value, valueText: row.valueText, esdText: row.esdText,
}));

// The row of parameter i, or undefined where the table does not show it.
export const parameterRow = (r, i) => parameterRows(r).find((row) => row.index === i);

// The statistics as the console prints them, by name.
export function statisticTexts(r) {
  const s = r.statistics;
  return {
    weightedChiSquared: s.weightedChiSquaredText, chiSquared: s.chiSquaredText, rw: s.rwText, ru: s.ruText,
    weightedSumSquares: s.weightedSumSquaresText, sumSquares: s.sumSquaresText, maxDelta: s.maxDeltaText,
  };
}

// Each datum's residual: {pressure, residual, texts: [x, T, Pobs, Pcalc, delP, weight]}.
export const residualRows = (r) => r.residuals.map((row) => ({
  pressure: row.pressure, residual: row.residual, texts: row.texts,
}));
