// The engine's reader of column files, as the page calls it, against the table
// velkor-data is held to (column_cases.json, read by column_cases_test.py as
// well): the same data file written, or the same refusal naming the same line.
// The page reads more points than a data file holds: where velkor-data
// refuses the data file for that, the page's reader gives the same refusal of
// the text beside the points, every one of them, which are those of READ's
// reading of the data file wherever there is one.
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
    if (!read.ok) got = { message: read.message };
    else if (read.data === null) got = { message: read.dataRefusal.message };
    else got = { data: read.data };
    if (read.ok) {
      if (read.data !== null) {
        // The points are READ's of the data file, to the bit.
        const fromFile = engine.readData({ data: read.data }).set;
        if (fromFile.count !== read.set.count) failures.push(`${c.file}: ${read.set.count} points, READ reads ${fromFile.count}`);
        for (const key of ['pressure', 'temperature', 'volume', 'sigmaP', 'sigmaT', 'sigmaV']) {
          if (!fromFile[key].every((x, i) => Object.is(x, read.set[key][i]))) failures.push(`${c.file}: ${key} differs from READ's`);
        }
        for (let k = 0; k < 6; k += 1) {
          if (!fromFile.read[k].every((x, i) => Object.is(x, read.set.read[k][i]))) failures.push(`${c.file}: read[${k}] differs from READ's`);
        }
      }
    }
  }
  const want = 'data' in c ? { data: c.data } : { message: c.message };
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(`${c.file}:\n  got      ${JSON.stringify(got)}\n  expected ${JSON.stringify(want)}`);
  }
}

// A file of more points than a data file holds gives them all: those of many.csv
// (1 to 501, V = 70) and of 20 000 points.
const many = cases.find((c) => c.file === 'many.csv');
const manyRead = engine.readColumns({ name: many.file, text: many.text, decimalComma: false, columns: null, title: null });
if (manyRead.set.count !== 501 || !manyRead.set.pressure.every((p, i) => p === i + 1)
  || !manyRead.set.volume.every((v) => v === 70)) {
  failures.push(`many.csv: ${manyRead.set.count} points, ${manyRead.set.pressure.slice(0, 3)}...`);
}
const large = `P,V\n${Array.from({ length: 20000 }, (_, i) => `${(i / 1000).toFixed(3)},${(100 - i / 1000).toFixed(3)}`).join('\n')}\n`;
const largeRead = engine.readColumns({ name: 'large.csv', text: large, decimalComma: false, columns: null, title: null });
if (!largeRead.ok || largeRead.set.count !== 20000 || largeRead.set.pressure[19999] !== 19.999 || largeRead.set.volume[19999] !== 80.001
  || largeRead.data !== null || largeRead.dataRefusal.message !== 'large.csv, line 502: more than 500 data points; VELKOR reads at most 500') {
  failures.push(`large.csv: ${largeRead.ok} ${largeRead.set?.count} ${largeRead.dataRefusal?.message}`);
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
console.log(`${cases.length + 4} cases, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
