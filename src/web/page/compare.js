// Every family and order fitted to the same data, side by side, with the
// extra-sum-of-squares F test of each added parameter of Birch-Murnaghan and
// Natural Strain and the lowest order the data support: the table of
// velkor-compare, cell for cell.
//
// This is an adapter to velkor-compare as it stands: the fits are the engine's,
// the cells are the console's fields of their results, and the statistics (the
// F distribution, the tests and their verdicts) follow the tool's package
// tools/velkor_compare until the engine offers them itself.
import { isotherms } from './figure.js';

// The fits made, in the table's order: [family code, name, order, short name].
const FITS = [
  [1, 'Murnaghan', 3], [2, 'Birch-Murnaghan', 2], [2, 'Birch-Murnaghan', 3], [2, 'Birch-Murnaghan', 4],
  [3, 'Vinet', 3], [4, 'Natural Strain', 2], [4, 'Natural Strain', 3], [4, 'Natural Strain', 4],
];
const SHORT = { 1: 'M', 2: 'BM', 3: 'V', 4: 'NS' };
const NESTED = [2, 4];
const IMPLIED_KP = { 2: 4.0, 4: 2.0 };
const LEVEL = 0.95;
const THERMAL = [4, 5, 6];

// --- The F distribution: the upper tail is the regularized incomplete beta
// function I_x(d2/2, d1/2) at x = d2 / (d2 + d1 F).

function lgamma(x) {
  // Lanczos approximation (g = 7, n = 9), relative error below 1e-15.
  const c = [0.99999999999980993, 676.5203681218851, -1259.1392167224028, 771.32342877765313,
    -176.61503916999185, 12.507343278686905, -0.13857109526572012, 9.9843695780195716e-6,
    1.5056327351493116e-7];
  if (x < 0.5) return Math.log(Math.PI / Math.abs(Math.sin(Math.PI * x))) - lgamma(1 - x);
  const y = x - 1;
  let a = c[0];
  const t = y + 7.5;
  for (let i = 1; i < 9; i += 1) a += c[i] / (y + i);
  return 0.5 * Math.log(2 * Math.PI) + (y + 0.5) * Math.log(t) - t + Math.log(a);
}

function betaFraction(a, b, x) {
  const tiny = 1e-300;
  let c = 1;
  let d = 1 - ((a + b) * x) / (a + 1);
  d = 1 / (Math.abs(d) > tiny ? d : tiny);
  let h = d;
  for (let m = 1; m < 500; m += 1) {
    const m2 = 2 * m;
    for (const numerator of [(m * (b - m) * x) / ((a + m2 - 1) * (a + m2)),
      (-(a + m) * (a + b + m) * x) / ((a + m2) * (a + m2 + 1))]) {
      d = 1 + numerator * d;
      d = 1 / (Math.abs(d) > tiny ? d : tiny);
      c = 1 + numerator / c;
      c = Math.abs(c) > tiny ? c : tiny;
      h *= d * c;
    }
    if (Math.abs(d * c - 1) < 1e-15) break;
  }
  return h;
}

function regularizedBeta(a, b, x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const front = Math.exp(lgamma(a + b) - lgamma(a) - lgamma(b) + a * Math.log(x) + b * Math.log1p(-x));
  if (x < (a + 1) / (a + b + 2)) return (front * betaFraction(a, b, x)) / a;
  return 1 - (front * betaFraction(b, a, 1 - x)) / b;
}

export function fUpperTail(f, d1, d2) {
  if (f <= 0) return 1;
  return regularizedBeta(d2 / 2, d1 / 2, d2 / (d2 + d1 * f));
}

// --- Python's number formats, as the tool writes F and P(>F).

export function formatG(x, precision) {
  if (!Number.isFinite(x)) return Number.isNaN(x) ? 'nan' : (x > 0 ? 'inf' : '-inf');
  if (x === 0) return Object.is(x, -0) ? '-0' : '0';
  const exponent = Number(x.toExponential(precision - 1).split('e')[1]);
  if (exponent < -4 || exponent >= precision) {
    const [mantissa, e] = x.toExponential(precision - 1).split('e');
    const m = mantissa.includes('.') ? mantissa.replace(/0+$/, '').replace(/\.$/, '') : mantissa;
    const n = Number(e);
    return `${m}e${n < 0 ? '-' : '+'}${String(Math.abs(n)).padStart(2, '0')}`;
  }
  const fixed = x.toFixed(Math.max(0, precision - 1 - exponent));
  return fixed.includes('.') ? fixed.replace(/0+$/, '').replace(/\.$/, '') : fixed;
}

// --- The fits.

const strip = (text) => text.trim();

function row(fit, family, name, order) {
  return { family, name, order, shortName: NESTED.includes(family) ? `${SHORT[family]}${order}` : name, ...fit };
}

// The parameters each fit refines: V0, K0 and, up to the order, K' and K''; of
// the thermal parameters alpha0 and dK/dT when the data hold two temperatures
// or more, alpha1 as well from three.
function refinedOf(order, levels, pvt) {
  const refine = Array(7).fill(false);
  for (let i = 0; i < order; i += 1) refine[i] = true;
  if (pvt && levels >= 2) { refine[4] = true; refine[6] = true; }
  if (pvt && levels >= 3) refine[5] = true;
  return refine;
}

function outcome(result) {
  const out = {
    values: {}, n: null, count: null, chi2w: null, wss: null, maxDp: null, end: 'not run', message: '',
    converged: false, ok: false, result,
  };
  if (!result.ok) {
    out.end = 'start refused';
    out.message = '***\tThe EOS parameter values are not valid! Please Re-input.';
    return out;
  }
  if (!result.completed) {
    out.end = { diverged: 'diverged', choleskiError: 'CHOLESKI error' }[result.end] ?? 'error stop';
    out.message = result.stopMessage.split('\n').map(strip).filter((l) => l).join(' ');
    return out;
  }
  for (const r of result.rows) {
    out.values[r.index] = { value: strip(r.valueText), esd: r.refined ? strip(r.esdText) : null };
  }
  const s = result.statistics;
  out.n = result.n;
  out.count = result.count;
  out.chi2w = strip(s.weightedChiSquaredText);
  out.wss = strip(s.weightedSumSquaresText);
  out.maxDp = strip(s.maxDeltaText).replace(/^-+/, '');
  out.ok = true;
  if (result.end === 'notConverged') {
    out.end = 'not converged';
    out.message = `****WARNING****NO CONVERGENCE AFTER ${result.cycles} REFINEMENT CYCLES`;
  } else {
    out.converged = true;
    out.end = `converged (${result.cycles} cycles)`;
  }
  return out;
}

const numberOf = (text) => (text === null || text === undefined || text === '' || !/^[-+]?[\d.]+([eE][-+]?\d+)?$/.test(text)
  ? null : Number(text));

function sumOfSquares(fit) {
  let wss = numberOf(fit.wss);
  if (wss === null && numberOf(fit.chi2w) !== null) wss = numberOf(fit.chi2w) * (fit.count - fit.n);
  return wss;
}

function nestedTest(lower, higher) {
  const test = {
    lower, higher, added: higher.order === 3 ? "K'" : "K''", f: null, p: null, d1: null, d2: null,
    supported: null, note: '', withinEsd: null,
  };
  const index = higher.order === 3 ? 2 : 3;
  if (higher.converged && higher.values[index] && lower.values[index]) {
    const value = numberOf(higher.values[index].value);
    const esd = numberOf(higher.values[index].esd);
    const implied = index === 2 ? IMPLIED_KP[higher.family] : numberOf(lower.values[index].value);
    if (value !== null && esd !== null && implied !== null) test.withinEsd = Math.abs(value - implied) <= esd;
  }
  if (!(lower.converged && higher.converged)) {
    const failed = lower.converged ? higher : lower;
    test.note = `not tested: ${failed.shortName} ${failed.end}`;
    return test;
  }
  const sLow = sumOfSquares(lower);
  const sHigh = sumOfSquares(higher);
  const d1 = higher.n - lower.n;
  const d2 = higher.count - higher.n;
  if (sLow === null || sHigh === null || d1 <= 0 || d2 <= 0 || sHigh <= 0) {
    test.note = 'not tested: no sums of squares to compare';
    return test;
  }
  Object.assign(test, { d1, d2 });
  test.f = (sLow - sHigh) / d1 / (sHigh / d2);
  test.p = fUpperTail(test.f, d1, d2);
  test.supported = test.p < 1 - LEVEL;
  return test;
}

function verdictWords(test) {
  if (test.supported === null) return test.note;
  let words = test.supported ? `the data support refining ${test.added} at 95 %`
    : `the data do not support refining ${test.added} at 95 %`;
  if (test.withinEsd) words += `; ${test.added} is within one ESD of the value ${test.lower.shortName} implies`;
  return words;
}

function lowestOrders(fits, tests) {
  return NESTED.map((family) => {
    const name = fits.find((f) => f.family === family).name;
    if (!fits.some((f) => f.family === family && f.converged)) return { name, order: null, note: 'no fit converged' };
    let order = 2;
    let note = '';
    for (const test of tests.filter((t) => t.lower.family === family)) {
      if (test.supported === null) {
        note = `${test.lower.shortName} -> ${test.higher.shortName} ${test.note}`;
        break;
      }
      if (!test.supported) break;
      order = test.higher.order;
    }
    return { name, order, note };
  });
}

function lowestWords(lowest) {
  return lowest.map(({ name, order, note }) => {
    const text = order === null ? `${name}: ${note}` : `${name}: order ${order}`;
    return text + (order !== null && note ? ` (${note})` : '');
  }).join('; ');
}

// The table's heading, rows, tests and verdict for the data (what the engine
// read), the weights and T(ref) of the page.
export function compareAll(engine, data, weights, tref) {
  const levels = data.pvt ? isotherms(data.points).length : 1;
  const done = new Map();
  const fits = FITS.map(([family, name, order]) => {
    const lower = done.get(`${family}${order - 1}`);
    const request = {
      data: data.engineData, tref, family, order, start: Array(7).fill(null),
      refine: refinedOf(order, levels, data.pvt), weights, name: data.dataName,
    };
    // A higher order starts from the lower order's result.
    if (NESTED.includes(family) && lower && lower.ok) request.startRaw = lower.result.eos.params;
    const fit = row(outcome(engine.fit(request)), family, name, order);
    fit.refine = request.refine;
    done.set(`${family}${order}`, fit);
    return fit;
  });
  const byKey = (family, order) => fits.find((f) => f.family === family && f.order === order);
  const tests = NESTED.flatMap((family) => [2, 3].map((order) => nestedTest(byKey(family, order), byKey(family, order + 1))));

  const labels = [0, 1, 2, 3, ...(data.pvt ? THERMAL : [])];
  const names = [data.linear ? 'a0' : 'V0', 'K0', "K'", "K''", ...(data.pvt ? ['alpha0', 'alpha1', 'dK/dT'] : [])];
  const header = ['family', 'order', 'n', ...names.flatMap((n) => [n, `${n} esd`]), 'chi2w', 'max|dP|', 'end', 'message'];
  const rows = fits.map((fit) => {
    const cells = [fit.name, String(fit.order), fit.n === null ? '' : String(fit.n)];
    for (const i of labels) {
      const v = fit.values[i];
      let esd = '';
      if (v && v.value) esd = v.esd ?? (i > 1 && !fit.refine[i] ? 'fixed' : '');
      cells.push(v ? v.value : '', esd);
    }
    cells.push(fit.chi2w ?? '', fit.maxDp ?? '', fit.end, fit.message);
    return cells;
  });
  const testHeader = ['test', 'added', 'F', 'df', 'P(>F)', 'verdict'];
  const testRows = tests.map((t) => [
    `${t.lower.shortName} -> ${t.higher.shortName}`, t.added,
    t.f === null ? '' : t.f.toFixed(3), t.d1 === null ? '' : `${t.d1},${t.d2}`,
    t.p === null ? '' : formatG(t.p, 4), verdictWords(t),
  ]);
  const verdict = `Lowest order the tests support at 95 %: ${lowestWords(lowestOrders(fits, tests))}`;
  return { header, rows, testHeader, testRows, verdict };
}
