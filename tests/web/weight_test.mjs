// A datum that carries more than half of a fit's weight is named beside the
// fit in the engine's words (dominantWeight of velkor/compare.h), worked out
// here from the weights 1/sigma(P)^2 of the data; the comparison's note names
// the same datum; a fit of data whose weights are shared out is not warned.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, dropFile, finish, fit, openBrowser, openPage, pageKeptWorking, scratch, screenshot,
} from './harness.mjs';

const dir = scratch('files');
// examples/pv/pv.dat (16 points, sigma P 0.0100) with sigma P of the first
// datum 0.0005 and no sigma V: weights 1/sigma(P)^2, 4e6 for the first datum
// and 1e4 for each of the 15 others, so that it carries 4e6 / (4e6 + 15e4) =
// 96.39 % of the total.
const pv = readFileSync(join(SOURCE, 'examples', 'pv', 'pv.dat'), 'latin1').split('\n');
const format = pv.findIndex((l) => l.startsWith('FORMAT'));
const rows = pv.slice(format + 1).filter((l) => l.trim());
const fields = (l) => [l.slice(0, 10), l.slice(10, 20), l.slice(20, 30)];
const heavy = [
  'TITLE  pv.dat with one sigma of P twenty times smaller', 'FORMAT PRESS SIGP VOLUME',
  ...rows.map((l, i) => (i === 0 ? [fields(l)[0], '    0.0005', fields(l)[2]] : fields(l)).join('')),
].join('\n');
const file = join(dir, 'heavy.dat');
writeFileSync(file, `${heavy}\n`);

const browser = await openBrowser();
const page = await openPage(browser);
await dropFile(page, file);
await fit(page);
checkEqual((await page.textContent('#fit-end')).includes('Converged'), true, 'the fit converged');
const share = 4e6 / (4e6 + 15e4);
checkEqual((100 * share).toFixed(1), '96.4', 'the share worked out');
const words = 'atum 1 (P = -0.0002, V = 74.6893) carries 96.4 % of the total weight (weight 4e+06, the next largest 1e+04): '
  + 'it outweighs all the other data together, so the fit is held at it and the ESDs of what it fixes rest on its sigma '
  + 'alone; check that sigma (one in per cent of P is near 0 at P near 0)';
check(await page.isVisible('#weight-warning'), 'the warning is shown');
checkEqual(await page.textContent('#weight-warning'), `D${words}.`, 'the warning beside the fit, in the engine\'s words');
// It stands beside the fit: right under how the fit ended, above its tables.
const order = await page.$$eval('#results-section > *', (nodes) => nodes.map((n) => n.id).filter(Boolean));
checkEqual(order.slice(0, 4).join(' '), 'results-heading fit-end weight-warning fit-report', 'the warning under how the fit ended');
await screenshot(page, 'weight-warning');

// The comparison of every EoS names the same datum in its notes.
await page.click('#compare-button');
await page.waitForSelector('#compare-result ul.notes li');
const notes = await page.$$eval('#compare-result ul.notes li', (items) => items.map((li) => li.textContent));
check(notes.some((n) => n.startsWith('datum 1 (P = -0.0002, V = 74.6893) carries more than half of the total weight in every fit')),
  `the comparison's note names datum 1: ${notes.join(' | ')}`);

// The example itself: every datum's weight 1e4, no warning.
await dropFile(page, join(SOURCE, 'examples', 'pv', 'pv.dat'));
await fit(page);
check(await page.isHidden('#weight-warning'), 'no warning where the weights are shared out');
checkEqual(await page.textContent('#weight-warning'), '', 'no words either');
pageKeptWorking(page);
await browser.close();
finish();
