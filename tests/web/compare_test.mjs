// The comparison of every family and order on the page against velkor-compare
// on the same file: the table of fits, the table of tests and the verdict, cell
// for cell, for the quick-start CSV file and the three examples.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, consoleEnvironment, dropFile, env, finish, openBrowser, openPage,
  pageKeptWorking, python, screenshot, tableCells,
} from './harness.mjs';

// The rows of a CSV text (quoted fields, doubled quotes) as Python's csv module writes it.
function csvRows(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; i += 1) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { field += '"'; i += 1; } else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') { row.push(field); field = ''; } else if (ch === '\n') { row.push(field); rows.push(row); row = []; field = ''; } else field += ch;
  }
  return rows;
}

function velkorCompare(file, format) {
  const done = spawnSync(python(), [join(SOURCE, 'tools', 'velkor-compare'), '--velkor', env('VELKOR_BINARY'),
    '--format', format, file], { encoding: 'utf8', env: consoleEnvironment() });
  check(done.status === 0, `velkor-compare ${file}: ${done.stderr}`);
  return done.stdout;
}

const FILES = [
  join(SOURCE, 'examples', 'quickstart', 'pv.csv'),
  join(SOURCE, 'examples', 'pv', 'pv.dat'),
  join(SOURCE, 'examples', 'pvt', 'pvt.dat'),
  join(SOURCE, 'examples', 'edges', 'edges.dat'),
];

const browser = await openBrowser();
const page = await openPage(browser);
for (const file of FILES) {
  const name = file.split('/').pop();
  const csv = csvRows(velkorCompare(file, 'csv'));
  const text = velkorCompare(file, 'text').split('\n');
  const blank = csv.findIndex((r) => r.length === 1 && r[0] === '');
  const fits = csv.slice(0, blank);
  const tests = csv.slice(blank + 1, csv.findIndex((r, k) => k > blank && r.length === 1 && r[0] === ''));

  await dropFile(page, file);
  await page.click('#compare-button');
  await page.waitForSelector('#compare-result table.fits');
  const shownFits = await tableCells(page, '#compare-result table.fits');
  const shownTests = await tableCells(page, '#compare-result table.tests');
  checkEqual(JSON.stringify(shownFits[0]), JSON.stringify(fits[0]), `${name}: the heading of the fits`);
  fits.slice(1).forEach((row, k) => checkEqual(JSON.stringify(shownFits[k + 1]), JSON.stringify(row),
    `${name}: the row of ${row[0]} ${row[1]}`));
  checkEqual(shownFits.length, fits.length, `${name}: the number of fits`);
  checkEqual(JSON.stringify(shownTests), JSON.stringify(tests), `${name}: the tests`);
  checkEqual(await page.textContent('#compare-result .verdict'), text.filter((l) => l.startsWith('Lowest order'))[0],
    `${name}: the verdict`);
  const intro = text[0].replace(/^converted\.dat/, name);
  checkEqual(await page.textContent('#compare-result p'), intro, `${name}: the line on the data`);
  await screenshot(page, `compared-${name.replace('.', '-')}`);
}
pageKeptWorking(page);
await browser.close();
finish();
