// What the browser tests share: the system's Chromium driven by playwright-core,
// the page opened from disk, files dropped on it as a user drops them, the
// console program and velkor-data run on the same data, screenshots of every
// step, and a table of checks that ends the test with its status.
//
// The tests run with the environment ctest gives them:
//   VELKOR_PAGE          build/web/velkor.html
//   VELKOR_NODE_MODULES  the npm packages (playwright-core)
//   VELKOR_BINARY        the console program
//   VELKOR_MODULE        the package folder of the module velkor (build/python)
//   VELKOR_SOURCE        the top of the source tree
//   VELKOR_OUT           the folder for this test's screenshots and files
//   VELKOR_CHROMIUM      (optional) the browser; else chromium found on PATH
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync, accessSync, constants } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, delimiter, join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const env = (name) => {
  const value = process.env[name];
  if (!value) {
    console.error(`${name} is not set`);
    process.exit(2);
  }
  return value;
};

export const SOURCE = env('VELKOR_SOURCE');
export const OUT = env('VELKOR_OUT');
const SKIP = 77;

// The browser: VELKOR_CHROMIUM, or the first of these names on PATH.
export function findChromium() {
  if (process.env.VELKOR_CHROMIUM) return process.env.VELKOR_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch { /* not here */ }
    }
  }
  return null;
}

// --- Checks ----------------------------------------------------------------

const failures = [];
let checks = 0;
export function check(condition, message) {
  checks += 1;
  if (!condition) {
    failures.push(message);
    console.log(`FAIL: ${message}`);
  }
}
export function checkEqual(got, expected, what) {
  if (got === expected) {
    check(true, what);
    return;
  }
  const a = JSON.stringify(got) ?? 'undefined';
  const b = JSON.stringify(expected) ?? 'undefined';
  let at = 0;
  while (at < a.length && a[at] === b[at]) at += 1;
  const from = Math.max(0, at - 100);
  check(false, `${what}, from character ${at} on:\n  page:     ...${a.slice(from, at + 200)}\n  expected: ...${b.slice(from, at + 200)}`);
}

// --- The browser and the page ------------------------------------------------

export async function openBrowser() {
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('no chromium on PATH (set VELKOR_CHROMIUM): skipped');
    process.exit(SKIP);
  }
  const { chromium } = createRequire(join(env('VELKOR_NODE_MODULES'), 'noop.js'))('playwright-core');
  // Chromium's own sandbox stays on for a user; root cannot have it.
  const root = process.getuid?.() === 0;
  return chromium.launch({
    executablePath,
    chromiumSandbox: !root,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// The page from disk, in a fresh context of the given size, with every request
// that would leave the page counted (there must be none).
export async function openPage(browser, { width = 1280, height = 800, fragment = '' } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text().slice(0, 300)}`); });
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) problems.push(`request left the page: ${r.url()}`);
  });
  const url = pathToFileURL(env('VELKOR_PAGE')).href + (fragment ? `#${fragment}` : '');
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.engine === 'ready', null, { timeout: 30000 });
  page.problems = problems;
  return page;
}

export function pageKeptWorking(page) {
  check(page.problems.length === 0, `the page reported problems:\n  ${page.problems.join('\n  ')}`);
}

// Drops a file on the drop zone as a user's drag and drop does: a drop event
// whose DataTransfer holds the file.
export async function dropFile(page, path, name = basename(path)) {
  const bytes = [...readFileSync(path)];
  const transfer = await page.evaluateHandle(({ bytes, name }) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(bytes)], name, { type: 'text/plain' }));
    return t;
  }, { bytes, name });
  // The page reads a dropped file asynchronously and then writes the summary
  // (of the data, or "No data are loaded."): the summary is blanked first, so
  // that the wait is for this file's reading and not met by the last one's.
  await page.$eval('#data-summary', (n) => { n.textContent = ''; });
  await page.dispatchEvent('#drop-zone', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer: transfer });
  await page.waitForFunction(() => document.getElementById('data-summary').textContent !== '');
}

// Waits until the results of a fit are shown.
export function fitShown(page) {
  return page.waitForFunction(() => !document.getElementById('results-section').hidden);
}

export async function fit(page) {
  await page.click('#fit-button');
  await fitShown(page);
}

// The page opened from an address fragment that names data, once it shows the fit.
export async function openFitted(browser, fragment) {
  const page = await openPage(browser, { fragment });
  await fitShown(page);
  return page;
}

let shot = 0;
export async function screenshot(page, name) {
  mkdirSync(OUT, { recursive: true });
  shot += 1;
  const path = join(OUT, `${String(shot).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path, fullPage: true });
  return path;
}

// The cells of a table of the page, row by row (heading row first).
export function tableCells(page, selector) {
  return page.$$eval(`${selector} tr`, (rows) => rows.map((r) => [...r.children].map((c) => c.textContent)));
}

// The quantities of an evaluation as the page shows them: q(form, name) is the
// text of the element of the form's result line that data-q names.
export function evaluated(page) {
  return (form, name) => page.textContent(`${form} [data-q="${name}"]`);
}

// A download the page offers when `button` is pressed: its file name and text.
export async function download(page, button) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const path = join(OUT, `download-${file.suggestedFilename()}`);
  mkdirSync(OUT, { recursive: true });
  await file.saveAs(path);
  return { name: file.suggestedFilename(), path, bytes: readFileSync(path) };
}

// --- The console program and the tools -----------------------------------------

// The environment of the console program. glibc chooses at start-up, by the
// CPU, between variants of exp, log and pow compiled with and without fused
// multiply-adds; both are accurate to about half an ulp, but they differ in the
// last bit now and then, and a propagated ESD (a difference quotient) can show
// that in its last printed digit. The page's C library has the plain variants
// only (WebAssembly has no fused multiply-add), so the console runs with them
// too: the page and the console compute with the same functions.
export function consoleEnvironment() {
  return { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };
}

// Runs the console program on a session in a fresh folder holding `files`
// (name -> path); returns its console output and the files it wrote.
export function scratch(folder, files = {}) {
  const dir = join(OUT, folder);
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir, { recursive: true });
  for (const [name, path] of Object.entries(files)) writeFileSync(join(dir, name), readFileSync(path));
  return dir;
}

export function runConsole(folder, session, files) {
  const dir = scratch(folder, files);
  const done = spawnSync(env('VELKOR_BINARY'), [], { cwd: dir, input: session, encoding: 'latin1', env: consoleEnvironment() });
  check(done.status === 0, `velkor in ${folder}: status ${done.status}, ${done.stderr}`);
  const read = (name) => (existsSync(join(dir, name)) ? readFileSync(join(dir, name), 'latin1') : null);
  return { console: done.stdout, read, dir };
}

// velkor-data, which reads through the module velkor of this build.
export function velkorData(args, cwd) {
  return spawnSync(python(), [join(SOURCE, 'tools', 'velkor-data'), ...args], {
    cwd, encoding: 'utf8', env: { ...process.env, PYTHONPATH: env('VELKOR_MODULE'), PYTHONDONTWRITEBYTECODE: '1' },
  });
}

// The parameter rows of the console's final table: label, value and ESD as
// the console prints them (fields of the row layout TR1,A5,TR3,I1,TR1,3(TR5,F10.5,TR2),F15.6).
export function finalTable(consoleText) {
  const lines = consoleText.split('\n');
  const at = lines.findLastIndex((l) => l.includes('RESULTS AFTER FINAL REFINEMENT CYCLE'));
  const rows = [];
  for (const line of lines.slice(at + 2)) {
    const label = line.slice(1, 6).trim();
    if (!label || !['0', '1'].includes(line[9])) break;
    rows.push({ label, refined: line[9] === '1', value: line.slice(16, 26).trim(), esd: line.slice(50, 60).trim() });
  }
  return rows;
}

// The first group a pattern matches in the console's text (undefined where it
// does not match).
export function matcher(consoleText) {
  return (re) => (consoleText.match(re) || [])[1];
}

// A statistic as the console prints it, after its name.
export function statistic(consoleText, name) {
  const at = consoleText.indexOf(name);
  return at < 0 ? null : consoleText.slice(at + name.length).trim().split(/\s+/)[0];
}

// The page's report of the fit shown against the console's report of the same
// fit: the parameter table, the statistics, the residuals and both matrices,
// field for field.
export async function compareReport(page, consoleText, what) {
  const rows = (await tableCells(page, '#result-table')).slice(1);
  const table = finalTable(consoleText);
  checkEqual(rows.length, table.length, `${what}: rows of the parameter table`);
  table.forEach((c, i) => {
    const row = rows[i] || [];
    checkEqual(row[2], c.value, `${what}: value of ${c.label}`);
    checkEqual(row[3], c.refined ? c.esd : '', `${what}: ESD of ${c.label}`);
  });
  const stats = Object.fromEntries((await tableCells(page, '#statistics-table')).slice(1));
  for (const [name, label] of [['χ²w (weighted chi-squared)', 'CHI^2 (WEIGHTED)='], ['χ² (non-weighted)', 'CHI^2 (NON-WEIGHTED)='],
    ['Σ w ΔP²', 'SUM(W-DIFFS^2)='], ['Σ ΔP²', 'SUM(NON-W DIFFS^2)='], ['largest ΔP', 'MAXIMUM DELTA-PRESSURE='],
    ['Rw (%)', 'Rw='], ['Ru (%)', 'Ru=']]) {
    checkEqual(stats[name], statistic(consoleText, label)?.replace('%', ''), `${what}: ${label}`);
  }
  const lines = consoleText.split('\n');
  const heading = lines.findLastIndex((l) => /^ +(Vobs|Aobs) /.test(l));
  const residuals = [];
  // A pause of the report (an empty line, then its prompt) leaves the prompt
  // open, and the next row follows on its line.
  const pause = 'INPUT <CR> TO CONTINUE';
  for (const [k, whole] of lines.entries()) {
    if (k <= heading) continue;
    if (whole.trim() === '' && lines[k + 1]?.includes(pause)) continue;
    const line = whole.includes(pause) ? whole.slice(whole.indexOf(pause) + pause.length) : whole;
    if (!/^ +-?\d/.test(line)) break;
    residuals.push(line.trim().split(/ +/));
  }
  const pageResiduals = (await tableCells(page, '#residual-table')).slice(1);
  checkEqual(JSON.stringify(pageResiduals), JSON.stringify(residuals), `${what}: the residual table`);
  for (const [selector, title] of [['#correlation-table', 'CORRELATION COEFFICIENTS'], ['#covariance-table', 'VARIANCE-COVARIANCE MATRIX']]) {
    const at = lines.findLastIndex((l) => l.includes(title));
    const rowsOfConsole = [];
    for (const line of lines.slice(at + 2)) {
      const m = /^ {4}(.{5}):(.*)$/.exec(line);
      if (!m) break;
      rowsOfConsole.push(m[2].trim().split(/ +/));
    }
    const pageRows = (await tableCells(page, selector)).slice(1).map((r) => r.slice(1));
    checkEqual(JSON.stringify(pageRows), JSON.stringify(rowsOfConsole), `${what}: ${title.toLowerCase()}`);
  }
}

export function finish() {
  console.log(`${checks} checks, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

export function python() {
  // Debian's python3 for the tools, as the rest of the suite runs them.
  return existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
}

export function run(command, args, options = {}) {
  return execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26, ...options });
}
