// Files the page must refuse, one after another on one page: each shows the
// refusal velkor-data or READ gives, naming the line, with the advice in the
// page's own words (its controls, not velkor-data's options), the column names
// the reader knows where a header is refused, and a long line clipped; and the
// page keeps working. A header that names no column is read once the columns
// are named by hand; a sigma column with a zero is left out of the weights
// with velkor-data's warning; a fit that stops shows the console's words for
// the stop and, with too few data, what to do; and at the end a good file is
// read and fitted as on a fresh page.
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

// The refusal as the page shows it: its first line of text, without the list
// of column names that follows a refused header.
const refusalText = () => page.$eval('#data-message', (n) => n.firstChild?.textContent ?? '');
const namesListed = () => page.$$eval('#data-message li', (items) => items.map((li) => li.textContent));
const READER = '"How column files are read"';
const NAME_THEM = `. Type the names of the file's columns in their order in "Column names" under ${READER} `
  + '(such as P,sigP,V,sigV): they stand in place of its header line.';

// Column files: velkor-data's refusal, word for word, where it gives no
// advice; where it does, the page's advice in place of velkor-data's (its
// words end the tool's message).
const COLUMN_FILES = [
  ['ragged.csv', 'P,V\n1,70\n2,69,5\n3,68\n', '', ''],
  ['letters.csv', '# P in GPa\nP,sigP,V\n1,0.01,70\n2,0.01,6x9\n', '', ''],
  ['unknown.csv', 'P,Volume,Q\n1,70,1\n', ' (names: P, sigP, V, sigV, T, sigT, a, siga)', NAME_THEM],
  ['comma.txt', 'P V\n0,5 70,1\n', '; for decimal commas use --decimal-comma',
    `; if the file writes decimal commas, tick "Decimal commas" under ${READER}`],
  ['no_header.csv', '1,70\n2,69\n', '; give one (such as "P,sigP,V,sigV") or use --columns',
    `; give the file a header line (such as "P,sigP,V,sigV"), or type the names of its columns in "Column names" under ${READER}`
    + '; for volumes and energies (V, E), choose E-V in "The columns hold"'],
];
for (const [name, text, toolAdvice, pageAdvice] of COLUMN_FILES) {
  const path = file(name, text);
  const said = velkorData([name, '-'], dir);
  check(said.status === 1, `velkor-data refuses ${name}`);
  const tool = said.stderr.trimEnd().replace(/^velkor-data: /, '');
  check(tool.endsWith(toolAdvice), `velkor-data's advice on ${name}: ${tool}`);
  await dropFile(page, path);
  checkEqual(await refusalText(), tool.slice(0, tool.length - toolAdvice.length) + pageAdvice, `the refusal of ${name}`);
  check(!(await message()).includes('--'), `no option of velkor-data named after ${name}: ${await message()}`);
  check(await page.isDisabled('#fit-button'), `no fit offered after ${name}`);
}
await screenshot(page, 'refused-column-file');
// A refused header lists the names the reader knows, column by column, from
// the engine's table (each column with its own name among its spellings);
// other refusals list none.
checkEqual(JSON.stringify(await namesListed()), '[]', 'no column names listed after a refusal of no header');
await dropFile(page, file('unknown.csv', 'P,Volume,Q\n1,70,1\n'));
const listed = await namesListed();
const table = await page.evaluate(() => window.velkor.engine.columnNames());
checkEqual(JSON.stringify(listed), JSON.stringify(table.map((c) => `${c.name}: ${c.spellings.join(', ')}`)),
  'the column names listed after a refused header');
for (const [column, spelling] of [['P', 'pressure'], ['sigP', 'esdp'], ['V', 'volume'], ['sigV', 'dv'], ['a', 'celledge']]) {
  check(listed.some((l) => l.startsWith(`${column}: `) && l.split(': ')[1].split(', ').includes(spelling)), `${spelling} is listed for ${column}`);
}
// The checkbox the advice names reads the file with decimal commas.
await dropFile(page, file('comma.txt', 'P V\n0,5 70,1\n'));
await page.check('#decimal-comma');
await page.waitForFunction(() => document.getElementById('data-message').hidden);
check((await page.textContent('#data-summary')).startsWith('comma.txt: 1 points'), 'comma.txt is read with the box ticked');
await page.uncheck('#decimal-comma');

// Headers that name no column the reader knows: refused with the names, then
// read with the columns named by hand in "Column names", which stand in
// place of the header line. The data file the page then reads is the one
// velkor-data writes of the same numbers under a header it knows.
const NUMBERS = '0.0001,0.02,74.689,0.006\n1.423,0.02,73.123,0.006\n3.02,0.03,71.5,0.007\n4.51,0.03,70.2,0.007\n6.1,0,68.9,0.008\n';
for (const [name, header] of [['renamed.csv', 'pressure_GPa,dP,vol,dV'], ['errors.csv', 'P (GPa),Error P (GPa),V (Å³),Error V (Å³)']]) {
  await dropFile(page, file(name, `${header}\n${NUMBERS}`));
  const first = header.split(',').find((h) => !['P (GPa)', 'V (Å³)', 'dP', 'dV'].includes(h));
  checkEqual(await refusalText(), `${name}, line 1: unknown column name "${first}"${NAME_THEM}`, `the refusal of the header of ${name}`);
  await page.fill('#column-names', 'P,sigP,V,sigV');
  await page.press('#column-names', 'Tab');
  await page.waitForFunction(() => document.getElementById('data-message').hidden);
  const known = scratch(`known-${name}`);
  writeFileSync(join(known, name), `P,sigP,V,sigV\n${NUMBERS}`);
  const written = velkorData([name, '-'], known).stdout;
  checkEqual(await page.evaluate(() => window.velkor.data.dataFile), written, `${name} read with the columns named by hand`);
  await page.fill('#column-names', '');
  await page.press('#column-names', 'Tab');
}
// The last file's sigma P has a zero: left out of the weights, with
// velkor-data's warning (the engine's rule and words, for both), and the fit
// is the console's of velkor-data's session, which leaves it out too.
await page.fill('#column-names', 'P,sigP,V,sigV');
await page.press('#column-names', 'Tab');
await page.waitForFunction(() => document.getElementById('data-message').hidden);
check(!(await page.isChecked('#weight-0')) && (await page.isChecked('#weight-2')), 'the sigma of P with a zero is not in the weights');
const zeros = scratch('zeros');
writeFileSync(join(zeros, 'errors.csv'), `P,sigP,V,sigV\n${NUMBERS}`);
const session = velkorData(['--session', 'errors.txt', 'errors.csv', 'errors.dat'], zeros);
const warning = session.stderr.trim().replace(/^velkor-data: /, '');
checkEqual(warning, 'sigma of P has zeros: not used in the weights', 'velkor-data\'s warning');
checkEqual(await page.textContent('#sigma-warnings'), 'Sigma of P has zeros: not used in the weights.', 'the page\'s warning, velkor-data\'s words');
await fit(page);
await compareReport(page, runConsole('zeros-console', readFileSync(join(zeros, 'errors.txt'), 'utf8'),
  { 'errors.dat': join(zeros, 'errors.dat') }).console, 'errors.csv without its sigma P');
await page.fill('#column-names', '');
await page.press('#column-names', 'Tab');

// A refused line of 5 MB is quoted clipped, and the refusal says so.
const long = await page.evaluateHandle(() => {
  const t = new DataTransfer();
  t.items.add(new File([`P,V\n1,70\n2,${'7'.repeat(5e6)},1\n`], 'long.csv', { type: 'text/plain' }));
  return t;
});
await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer: long });
await page.waitForFunction(() => document.getElementById('data-message').textContent.startsWith('long.csv'));
const clipped = await message();
check(clipped.length < 400 && clipped.endsWith('(the first 200 of 5000004 characters)'), `the long line clipped: ${clipped.slice(0, 400)}`);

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
checkEqual(await page.textContent('#fit-end .advice'), '4 data and 4 refined parameters: a fit needs more data than it '
  + "refines parameters. With these data, fix K'' or K' (clear its Refine box), or choose BM3, or add data.", 'what to do about too few data');
// Three points and BM3: fix K', or BM2.
await dropFile(page, file('three.csv', 'P,V\n0,74.7\n2,73.7\n4,72.8\n'));
await page.selectOption('#order', '3');
await fit(page);
checkEqual(await page.textContent('#fit-end .advice'), '3 data and 3 refined parameters: a fit needs more data than it '
  + "refines parameters. With these data, fix K' (clear its Refine box), or choose BM2, or add data.", 'three points and BM3');
await page.selectOption('#order', '4');
check(await page.isDisabled('#download-png'), 'no figure to download after a stop');
await screenshot(page, 'fit-stopped');

// Starting values the console does not accept: refused in the engine's words,
// with Murnaghan's K' where the family divides by it.
await dropFile(page, four);
for (const [family, order, starts, eos, words] of [
  ['2', '3', ['74.7', '0', '4'], 'Birch-Murnaghan, order 3',
    'the parameter values are not valid: V0 and K0 must be numbers of at least 1e-5'],
  ['1', null, ['74.7', '160', '0'], 'Murnaghan',
    "the parameter values are not valid: V0 and K0 must be numbers of at least 1e-5, and K' of a Murnaghan EoS not 0"],
]) {
  await page.selectOption('#family', family);
  if (order) await page.selectOption('#order', order);
  for (const [i, v] of starts.entries()) await page.fill(`#start-${i}`, v);
  await page.press('#start-2', 'Tab');
  await fit(page);
  checkEqual(await page.textContent('#fit-end'), `${eos}: the starting values are refused: ${words}.`,
    `the refusal of the starting values of ${eos}`);
}
await page.selectOption('#family', '2');
await page.selectOption('#order', '4');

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
