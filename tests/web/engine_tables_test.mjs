// The page names things by the engine's tables, read at start-up: the family
// choices are the engine's families in the order of their codes, an address
// with an EoS of no family is answered with the engine's short names, and a
// family code outside the table is refused by the engine's door, not
// evaluated as another family; the isotherms of P-V-T data are the engine's.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, finish, openBrowser, openPage, pageKeptWorking,
} from './harness.mjs';

const browser = await openBrowser();
const page = await openPage(browser);

// The families as the console numbers them and the log names them.
const options = await page.$$eval('#family option', (nodes) => nodes.map((n) => [n.value, n.textContent]));
checkEqual(JSON.stringify(options),
  JSON.stringify([['1', 'Murnaghan'], ['2', 'Birch-Murnaghan'], ['3', 'Vinet'], ['4', 'Natural Strain']]),
  'the family choices');
checkEqual(await page.$eval('#family', (n) => n.value), '2', 'Birch-Murnaghan is chosen at first');
const tables = await page.evaluate(() => window.velkor.engine.tables());
checkEqual(JSON.stringify(tables.families.map((f) => [f.code, f.orders, f.shortNames, f.hasOrder, f.hasStrain])),
  JSON.stringify([[1, [3], ['M'], false, false], [2, [2, 3, 4], ['BM2', 'BM3', 'BM4'], true, true],
    [3, [3], ['V'], false, true], [4, [2, 3, 4], ['NS2', 'NS3', 'NS4'], true, true]]),
  'the engine\'s family table');
checkEqual(JSON.stringify(tables.parameters.map((p) => [p.name, p.label, p.displayScale])),
  JSON.stringify([['V0', 'Vo   ', 1], ['K0', 'Ko   ', 1], ['Kp', 'Kp   ', 1], ['Kpp', 'Kpp  ', 1],
    ['alpha0', 'Alph0', 1e5], ['alpha1', 'Alph1', 1e8], ['dKdT', 'dK/dT', 1]]),
  'the engine\'s parameters');
checkEqual(tables.validityLimit, 1e-5, 'the validity limit');
// The reference temperature taken where none is given: 298 K, in the form from the start.
checkEqual(tables.defaultTref, 298, 'the default T(ref)');
checkEqual(await page.inputValue('#tref'), '298', 'the form\'s T(ref) at start-up');

// An address that names no EoS: the note lists the engine's short names.
await page.evaluate(() => { location.hash = 'eos=BM5'; });
await page.waitForFunction(() => document.getElementById('address-note').textContent.includes('eos=BM5'));
checkEqual(await page.textContent('#address-note'),
  'Not understood in the address: eos=BM5 is not one of M, BM2, BM3, BM4, V, NS2, NS3, NS4. '
  + 'Nothing was fitted: check the choices and press Fit.', 'the note on eos=BM5');

// Family codes outside the table: the engine's door refuses them.
const data = readFileSync(join(SOURCE, 'examples', 'pv', 'pv.dat'), 'latin1');
for (const code of [0, 5, 99, -1]) {
  const refused = await page.evaluate(({ code, text }) => {
    try {
      const { set } = window.velkor.engine.readData({ data: text });
      window.velkor.engine.startingValues({ data: set, tref: 298, family: code, order: 3 });
      return 'accepted';
    } catch (e) {
      return e.message;
    }
  }, { code, text: data });
  checkEqual(refused, `no EoS family has the code ${code}`, `family code ${code}`);
}
const fine = await page.evaluate((text) => window.velkor.engine.startingValues({
  data: window.velkor.engine.readData({ data: text }).set, tref: 298, family: 3, order: 3,
}).ok, data);
check(fine, 'a code of the table is taken');

// The isotherms the figure draws are the engine's: 300 and 303 K one (a gap
// of 3 K), 309 K another (a gap of 6 K), 500 K a third; each with the mean of
// its temperatures and its members coldest first.
const groups = await page.evaluate(() => window.velkor.engine.isotherms(new Float64Array([309, 300, 500, 303]))
  .map((g) => [g.temperature, Array.from(g.members)]));
checkEqual(JSON.stringify(groups), JSON.stringify([[301.5, [1, 3]], [309, [0]], [500, [2]]]), 'the isotherms of four temperatures');

pageKeptWorking(page);
await browser.close();
finish();
