// The engine's reader of column files, as the page calls it, against the table
// velkor-data is held to (column_cases.json, read by column_cases_test.py as
// well): the same data file written, or the same refusal naming the same line.
// The engine is the page's, linked for node (velkor_engine_node.js); each file
// goes in as the page gets it, as bytes, made into text by the engine.
//
//     node column_cases_test.mjs VELKOR_ENGINE_NODE.js
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

if (process.argv.length < 3) {
  console.error('usage: node column_cases_test.mjs VELKOR_ENGINE_NODE.js');
  process.exit(2);
}
const createVelkorEngine = createRequire(import.meta.url)(resolve(process.argv[2]));
const engine = await createVelkorEngine();

const cases = JSON.parse(readFileSync(new URL('column_cases.json', import.meta.url), 'utf8'));
const failures = [];
for (const c of cases) {
  // The bytes of the file, as the page gets them from a dropped or chosen file.
  const decoded = engine.columnFileText({ name: c.file, bytes: new TextEncoder().encode(c.text) });
  let got;
  if (!decoded.ok) {
    got = { message: decoded.message };
  } else {
    const options = c.options ?? {};
    const read = engine.readColumns({
      name: c.file, text: decoded.text, decimalComma: !!options.decimalComma,
      columns: options.columns ?? null, title: options.title ?? null,
    });
    got = read.ok ? { data: read.data } : { message: read.message };
  }
  const want = 'data' in c ? { data: c.data } : { message: c.message };
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(`${c.file}:\n  got      ${JSON.stringify(got)}\n  expected ${JSON.stringify(want)}`);
  }
}

// Bytes that are not UTF-8 are refused with the file's name; a byte-order mark
// is dropped.
const notText = engine.columnFileText({ name: 'latin1.csv', bytes: new Uint8Array([0x50, 0x2c, 0x56, 0x0a, 0xb5]) });
if (notText.ok || notText.message !== 'latin1.csv: cannot read the file: it is not UTF-8 text') {
  failures.push(`latin1.csv: ${JSON.stringify(notText)}`);
}
const marked = engine.columnFileText({ name: 'bom.csv', bytes: new Uint8Array([0xef, 0xbb, 0xbf, 0x50]) });
if (!marked.ok || marked.text !== 'P') failures.push(`bom.csv: ${JSON.stringify(marked)}`);

for (const f of failures) console.log(`FAIL: ${f}`);
console.log(`${cases.length + 2} cases, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
