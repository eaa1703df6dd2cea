// Files the page must refuse, one after another on one page: each shows the
// refusal velkor-data or READ gives, naming the line, and the page keeps
// working; a fit that stops shows the console's words for the stop; and at the
// end a good file is read and fitted as on a fresh page.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, compareReport, dropFile, finish, fit, openBrowser, openPage, pageKeptWorking,
  runConsole, scratch, screenshot, velkorData,
} from './harness.mjs';

const dir = scratch('files');
const file = (name, text) => {
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
};

const browser = await openBrowser();
const page = await openPage(browser);
const message = () => page.textContent('#data-message');

// Column files: velkor-data's refusal, word for word.
const COLUMN_FILES = [
  ['ragged.csv', 'P,V\n1,70\n2,69,5\n3,68\n'],
  ['letters.csv', '# P in GPa\nP,sigP,V\n1,0.01,70\n2,0.01,6x9\n'],
  ['unknown.csv', 'P,Volume,Q\n1,70,1\n'],
  ['comma.txt', 'P V\n0,5 70,1\n'],
];
for (const [name, text] of COLUMN_FILES) {
  const path = file(name, text);
  const said = velkorData([name, '-'], dir);
  check(said.status === 1, `velkor-data refuses ${name}`);
  await dropFile(page, path);
  checkEqual(await message(), said.stderr.trimEnd().replace(/^velkor-data: /, ''), `the refusal of ${name}`);
  check(await page.isDisabled('#fit-button'), `no fit offered after ${name}`);
}
await screenshot(page, 'refused-column-file');

// Bytes that are no text.
await dropFile(page, file('picture.png', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0xff, 0xfe])));
checkEqual(await message(), 'picture.png: cannot read the file: it is not UTF-8 text', 'a file that is not text');

// VELKOR data files: READ's refusal, as the console shows it (its prompt tag aside).
const DATA_FILES = [
  ['badline.dat', 'TITLE  three good lines, then one that is no number\nFORMAT PRESS VOLUME\n'
    + '       0.0      74.7\n       1.0      74.2\n       2.0      73.7\n       3.0      7x.2\n'],
  ['header.dat', 'TITLE  a column line naming volumes and cell edges\nFORMAT PRESS VOLUME LINEAR\n       1.0      74.7       4.2\n'],
  ['empty.dat', 'TITLE  nothing but a header\nFORMAT PRESS VOLUME\n'],
];
for (const [name, text] of DATA_FILES) {
  const path = file(name, text);
  const con = runConsole(`read-${name}`, `READ\n${name}\nEXIT\n`, { [name]: path }).console;
  // The console's lines of the refusal, its prompt tag aside.
  const expected = con.split('\n').filter((l) => /ERROR|HALTED/.test(l)).map((l) => l.slice(l.indexOf('*')).trimEnd());
  check(expected.length > 0, `${name}: the console refuses it`);
  await dropFile(page, path);
  const shown = await message();
  check(shown.startsWith(`${name}: READ refuses the file:`), `${name}: the refusal names the file: ${shown}`);
  for (const line of expected) check(shown.includes(line.trimEnd()), `${name}: the refusal holds the console's line "${line}":\n${shown}`);
}
await screenshot(page, 'refused-data-file');

// Pasted text is read the same way.
await page.fill('#paste-text', 'P,V\n1,70\n2,sixty\n');
await page.click('#paste-read');
await page.waitForFunction(() => !document.getElementById('data-message').hidden);
checkEqual(await message(), 'pasted.csv, line 3: "sixty" is not a number (in "2,sixty")', 'the refusal of pasted text');

// A fit that stops: four points and BM4 with all four parameters refined.
const four = file('four.csv', 'P,V\n0,74.7\n2,73.7\n4,72.8\n6,72.0\n');
velkorData([four, join(dir, 'four.dat')], dir);
const stop = runConsole('four', ['READ', 'four.dat', 'FIT', 'four.log', '0', '2', '4', '74.7', '160', '4', '-0.03', 'n',
  'y', 'y', 'y', 'y', 'n', 'n', 'EXIT', ''].join('\n'), { 'four.dat': join(dir, 'four.dat') }).console;
await dropFile(page, four);
check(await page.isHidden('#data-message'), 'four.csv is read');
await page.selectOption('#order', '4');
for (const [i, v] of ['74.7', '160', '4', '-0.03'].entries()) await page.fill(`#start-${i}`, v);
await fit(page);
const said = await page.textContent('#fit-end pre');
const stopLines = said.split('\n').filter((l) => l.trim());
check(stopLines.length === 2, `two lines of the stop: ${said}`);
for (const line of stopLines) check(stop.includes(line), `the console says "${line}" too`);
check(said.includes('TOO FEW DATA'), `the stop is the too-few-data stop: ${said}`);
check(await page.isDisabled('#download-png'), 'no figure to download after a stop');
await screenshot(page, 'fit-stopped');

// And the page still works: the quick-start file, chosen with the file
// chooser this time, fitted as the console fits it.
const csv = join(SOURCE, 'examples', 'quickstart', 'pv.csv');
await page.setInputFiles('#file-input', csv);
await page.waitForFunction(() => document.getElementById('data-summary').textContent.startsWith('pv.csv'));
check(await page.isHidden('#data-message'), 'pv.csv is read after all that');
checkEqual(await page.inputValue('#order'), '4', 'the EoS chosen stays when other data come');
checkEqual(await page.inputValue('#start-0'), '', 'starting values typed for other data are cleared');
await page.selectOption('#order', '3');
await fit(page);
const quick = scratch('quickstart', { 'pv.csv': csv });
velkorData(['--session', 'bm3.txt', 'pv.csv', 'pv.dat'], quick);
const con = runConsole('console', readFileSync(join(quick, 'bm3.txt'), 'utf8'),
  { 'pv.dat': join(quick, 'pv.dat') });
await compareReport(page, con.console, 'pv.csv after the refused files');
await screenshot(page, 'good-file-after-bad-ones');
pageKeptWorking(page);
await browser.close();
finish();
