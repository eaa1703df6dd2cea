// The engine as the page calls it: the binding's functions (engine/*.cpp), with
// what the binding sends in a few values for speed made into the objects the
// page reads. The report's cells come as one Float64Array of values and the
// fields and texts joined by line ends, with the rows of each section and the
// cells of each row; here they become what velkor/report.h describes,
// [{name, rows: [[{value, field, text}]]}]. The flags of a fit come as
// Uint8Arrays and become arrays of booleans.

// The cells as the binding sends them, as sections of rows of cells.
export function cellsOf(sent) {
  const fields = sent.fields.split('\n');
  const texts = sent.texts.split('\n');
  let at = 0;
  let row = 0;
  return sent.names.map((name, k) => {
    const rows = [];
    for (let i = 0; i < sent.rows[k]; i += 1, row += 1) {
      const cells = [];
      for (let j = 0; j < sent.lengths[row]; j += 1, at += 1) {
        cells.push({ value: sent.values[at], field: fields[at], text: texts[at] });
      }
      rows.push(cells);
    }
    return { name, rows };
  });
}

const flags = (bytes) => Array.from(bytes, (b) => b !== 0);

// The engine with the cells of a fit (`report`), of fitCells and of an
// evaluation as sections of rows, and a fit's flags and `packed` as arrays;
// every other function as the binding has it.
export function pageEngine(raw) {
  return Object.assign(Object.create(raw), {
    fit(request) {
      const r = raw.fit(request);
      if (r.report) r.report = cellsOf(r.report);
      for (const key of ['refined', 'shown', 'weights']) if (r[key]) r[key] = flags(r[key]);
      if (r.packed) r.packed = Array.from(r.packed);
      return r;
    },
    fitCells(request) {
      const cells = raw.fitCells(request);
      return cells && cellsOf(cells);
    },
    evaluate(request) {
      return cellsOf(raw.evaluate(request));
    },
  });
}
