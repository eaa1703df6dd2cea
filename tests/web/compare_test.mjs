// The comparison of every family and order on the page against velkor-compare
// on the same file, for the quick-start CSV file, the three examples and three
// data sets whose fits stop or leave parameters out (four points: the fourth
// orders have too few data; volumes that grow with pressure: every fit
// diverges; two isotherms: alpha1 is not refined): the line on the data, the
// table of fits and that of the tests cell for cell against the tool's CSV
// form, the order choices, the AICc verdict and the notes line for line
// against its text form, and the page's downloads byte for byte against its
// CSV, Markdown and text forms; the pv example once more with its sigmas taken out
// of the weights on the page, against the tool's --unit-weights. A screenshot
// of the comparison of each.
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import {
  OUT, SOURCE, check, checkEqual, consoleEnvironment, download, dropFile, env, finish, openBrowser, openPage,
  pageKeptWorking, python, tableCells,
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

// The blocks of the CSV form, apart by empty rows: heading, fits, tests, verdicts, notes.
function csvBlocks(text) {
  const blocks = [[]];
  for (const row of csvRows(text)) {
    if (row.length === 1 && row[0] === '') blocks.push([]);
    else blocks[blocks.length - 1].push(row);
  }
  return blocks;
}

// The module velkor of this build, through which the tool computes.
function velkorCompare(file, format, options = []) {
  const done = spawnSync(python(), [join(SOURCE, 'tools', 'velkor-compare'), '--format', format, ...options, file], {
    encoding: 'utf8', env: { ...consoleEnvironment(), PYTHONPATH: env('VELKOR_MODULE'), PYTHONDONTWRITEBYTECODE: '1' },
  });
  check(done.status === 0, `velkor-compare ${file}: ${done.stderr}`);
  return done.stdout;
}

// The lines of the text form under a heading line, each without its indent of
// two blanks, up to the first line without it.
function indented(lines, heading) {
  const out = [];
  for (const line of lines.slice(lines.indexOf(heading) + 1)) {
    if (!line.startsWith('  ')) break;
    out.push(line.slice(2));
  }
  return out;
}

// Each case: the file, the tool's options, the page's weight boxes to clear, a name.
const example = (...path) => join(SOURCE, 'examples', ...path);
const dataSet = (name) => join(SOURCE, 'tests', 'compare', 'data', name);
const CASES = [
  [example('quickstart', 'pv.csv')], [example('pv', 'pv.dat')], [example('pvt', 'pvt.dat')],
  [example('edges', 'edges.dat')], [dataSet('four_points.dat')], [dataSet('growing.dat')],
  [dataSet('two_isotherms.dat')],
  [example('pv', 'pv.dat'), ['--unit-weights'], ['#weight-0', '#weight-2'], 'pv.dat, unit weights'],
].map(([file, options = [], clear = [], name = file.split('/').pop()]) => ({ file, options, clear, name }));
const SECTIONS = ['heading', 'fits', 'tests', 'verdicts', 'notes'];
const CHOICES = 'Order the tests choose (closed testing, 5 % family-wise):';

const browser = await openBrowser();
const page = await openPage(browser);
for (const { file, options, clear, name } of CASES) {
  const csv = velkorCompare(file, 'csv', options);
  const blocks = csvBlocks(csv);
  checkEqual(blocks.length, SECTIONS.length, `${name}: the blocks of the tool's CSV form`);
  const textForm = velkorCompare(file, 'text', options);
  const text = textForm.split('\n');

  await dropFile(page, file);
  for (const box of clear) await page.uncheck(box);
  await page.click('#compare-button');
  await page.waitForSelector('#compare-result table.fits');

  checkEqual(await page.textContent('#compare-result .compare-data'), text[0], `${name}: the line on the data`);
  const [, fits, tests] = blocks;
  const shownFits = await tableCells(page, '#compare-result table.fits');
  checkEqual(JSON.stringify(shownFits[0]), JSON.stringify(fits[0]), `${name}: the heading of the fits`);
  fits.slice(1).forEach((row, k) => checkEqual(JSON.stringify(shownFits[k + 1]), JSON.stringify(row),
    `${name}: the row of ${row[0]} ${row[1]}`));
  checkEqual(shownFits.length, fits.length, `${name}: the number of fits`);
  checkEqual(JSON.stringify(await tableCells(page, '#compare-result table.tests')), JSON.stringify(tests),
    `${name}: the tests`);

  const choices = indented(text, CHOICES);
  checkEqual(JSON.stringify(await page.$$eval('#compare-result ul.verdicts li', (n) => n.map((l) => l.textContent))),
    JSON.stringify(choices), `${name}: the order the tests choose`);
  checkEqual(await page.textContent('#compare-result .verdict.aicc'), text[text.indexOf(CHOICES) + choices.length + 1],
    `${name}: the AICc verdict`);
  checkEqual(JSON.stringify(await page.$$eval('#compare-result ul.notes li', (n) => n.map((l) => l.textContent))),
    JSON.stringify(indented(text, 'Notes:')), `${name}: the notes`);

  const base = file.split('/').pop().replace(/\.[^.]*$/, '');
  const csvFile = await download(page, '#download-compare-csv');
  checkEqual(csvFile.name, `${base}-compare.csv`, `${name}: the name of the CSV download`);
  checkEqual(csvFile.bytes.toString('utf8'), csv, `${name}: the CSV download`);
  const markdownFile = await download(page, '#download-compare-markdown');
  checkEqual(markdownFile.name, `${base}-compare.md`, `${name}: the name of the Markdown download`);
  checkEqual(markdownFile.bytes.toString('utf8'), velkorCompare(file, 'markdown', options), `${name}: the Markdown download`);
  const textFile = await download(page, '#download-compare-text');
  checkEqual(textFile.name, `${base}-compare.txt`, `${name}: the name of the text download`);
  checkEqual(textFile.bytes.toString('utf8'), textForm, `${name}: the text download`);

  // The comparison as it stands on a screen of 1280 x 800, from its heading.
  await page.$eval('#compare-section', (n) => n.scrollIntoView({ block: 'start' }));
  await page.locator('#compare-section').screenshot({ path: join(OUT, `compared-${name.replace(/\W+/g, '-')}.png`) });
}
pageKeptWorking(page);
await browser.close();
finish();
