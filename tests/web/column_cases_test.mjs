// The page's reader of column files against the table velkor-data is held to
// (column_cases.json, read by column_cases_test.py as well): the same data file
// written, or the same refusal naming the same line.
//
//     node column_cases_test.mjs
import { readFileSync } from 'node:fs';
import { convertColumns, decodeFile } from '../../src/web/page/columns.js';

const cases = JSON.parse(readFileSync(new URL('column_cases.json', import.meta.url), 'utf8'));
const failures = [];
for (const c of cases) {
  // The bytes of the file, as the page gets them from a dropped or chosen file.
  const text = decodeFile(c.file, new TextEncoder().encode(c.text));
  let got;
  try {
    got = { data: convertColumns(c.file, text, c.options ?? {}) };
  } catch (e) {
    if (e.name !== 'DataError') throw e;
    got = { message: e.message };
  }
  const want = 'data' in c ? { data: c.data } : { message: c.message };
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(`${c.file}:\n  got      ${JSON.stringify(got)}\n  expected ${JSON.stringify(want)}`);
  }
}
for (const f of failures) console.log(`FAIL: ${f}`);
console.log(`${cases.length} cases, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
