// The engine's cells of a fit and of an evaluation (velkor/report.h): sections
// of rows, each cell {value, field, text}, the text its field's characters in
// the console's line. The page picks the cells it shows from here.

// The rows of the section `name` ([] when there is none).
export const section = (cells, name) => cells.find((s) => s.name === name)?.rows ?? [];

// The parameters with a row in the fit's tables, in order.
export const shownParameters = (result) => result.shown.flatMap((on, i) => (on ? [i] : []));

// The final table's row of parameter i: label, refined (0 or 1), value, shift,
// ESD, shift/ESD.
export const finalRow = (result, i) => section(result.report, 'final')[shownParameters(result).indexOf(i)];

// A matrix of the report ('correlation', 'covariance') over the refined
// parameters in the order of `packed`: its rows without their labels.
export const matrixCells = (result, name) => section(result.report, name).map((row) => row.slice(1));
