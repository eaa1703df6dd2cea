// The engine's cells of a fit and of an evaluation (velkor/report.h): sections
// of rows, each cell {value, field, text}, the text its field's characters in
// the console's line. A fit's cells are read through fit-result.js.

// The rows of the section `name` ([] when there is none).
export const section = (cells, name) => cells.find((s) => s.name === name)?.rows ?? [];
