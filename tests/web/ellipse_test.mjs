// The confidence ellipses of K0 and K' on the page against velkor-plot's
// (velkor.plot of the module) for the same data: the levels, the delta
// chi-squared of each, its kind (chi-squared with 2 degrees of freedom, or
// twice F(2, N - n) for a rescaled matrix), the words of its legend, the
// extent of each ellipse and its points, which both doors take from the core. Three BM3 fits: the pv example with unit weights (a
// rescaled matrix: the 95.4 % ellipse is 2F(2, 13) = 7.91, not 6.18), a data
// set weighted by sigma P whose chi2w is above 1 (rescaled too), and the pv
// example with its sigmas (chi2w below 1: not rescaled, chi-squared).
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  SOURCE, check, checkEqual, consoleEnvironment, env, finish, openBrowser, openFitted, pageKeptWorking, python,
  screenshot,
} from './harness.mjs';

const CASES = [
  { name: 'pv.dat, unit weights', file: join(SOURCE, 'examples', 'pv', 'pv.dat'), unit: true, rescaled: true, freedom: 13 },
  { name: 'fourth.dat, sigma P', file: join(SOURCE, 'tests', 'compare', 'data', 'fourth.dat'), unit: false, rescaled: true, freedom: 13 },
  { name: 'pv.dat, sigmas', file: join(SOURCE, 'examples', 'pv', 'pv.dat'), unit: false, rescaled: false },
];

// velkor-plot's levels and ellipses of the BM3 fit of a file: per level the
// per cent, the delta chi-squared, the legend, and the extremes of the
// ellipse in K0 and K'.
const MODULE = `
import json, sys
import velkor, velkor.plot as plot
path, unit = sys.argv[1], sys.argv[2] == "1"
fit = velkor.fit(velkor.read_data(path), "BM3", weights="unit" if unit else None)
i, j = fit.names.index("K0"), fit.names.index("Kp")
c = fit.covariance
block = [[c[i, i], c[i, j]], [c[j, i], c[j, j]]]
out = []
for level, q, words in plot.ellipse_levels(fit):
    x, y = plot.ellipse(block, (fit.params["K0"], fit.params["Kp"]), q)
    out.append({"level": "%.1f" % level, "q": q, "words": words,
                "x": [float(x.min()), float(x.max())], "y": [float(y.min()), float(y.max())],
                "points": [[float(a) for a in x], [float(b) for b in y]]})
print(json.dumps({"rescaled": fit.rescaled, "chi2w": fit.chi2w, "levels": out}))
`;

function moduleEllipses(file, unit) {
  const done = spawnSync(python(), ['-c', MODULE, file, unit ? '1' : '0'], {
    encoding: 'utf8', env: { ...consoleEnvironment(), PYTHONPATH: env('VELKOR_MODULE'), PYTHONDONTWRITEBYTECODE: '1' },
  });
  check(done.status === 0, `the module on ${file}: ${done.stderr}`);
  return JSON.parse(done.stdout);
}

// The legend of velkor-plot in the page's letters: no TeX.
const plain = (words) => words.replace(/\$/g, '').replace('\\Delta\\chi^2', 'Δχ²');

const near = (a, b, scale) => Math.abs(a - b) <= 1e-9 * Math.abs(scale);

const browser = await openBrowser();
for (const c of CASES) {
  const text = readFileSync(c.file, 'latin1');
  const name = c.file.split('/').pop();
  const fragment = `eos=BM3${c.unit ? '&weights=none' : ''}&name=${encodeURIComponent(name)}&dat=${encodeURIComponent(text)}`;
  const page = await openFitted(browser, fragment);
  const shown = await page.evaluate(() => {
    const { fit, figure } = window.velkor;
    const r = fit.result;
    return {
      rescaled: r.rescaled,
      // chi2w, the sixth cell of the report's statistics.
      chi2w: r.report.find((s) => s.name === 'statistics').rows[0][5].value,
      ellipses: figure.ellipses.map((e) => ({
        level: e.level, chi2: e.chi2, x: [Math.min(...e.xs), Math.max(...e.xs)], y: [Math.min(...e.ys), Math.max(...e.ys)],
        points: [e.xs, e.ys],
      })),
      names: figure.traces.filter((t) => t.xaxis === 'x4' && t.mode === 'lines').map((t) => t.name),
    };
  });
  const want = moduleEllipses(c.file, c.unit);
  checkEqual(shown.rescaled, c.rescaled, `${c.name}: the matrix is ${c.rescaled ? '' : 'not '}rescaled on the page`);
  checkEqual(want.rescaled, c.rescaled, `${c.name}: the matrix is ${c.rescaled ? '' : 'not '}rescaled in the module`);
  check(c.unit || (want.chi2w > 1) === c.rescaled, `${c.name}: chi2w ${want.chi2w}`);
  checkEqual(shown.ellipses.length, 2, `${c.name}: two ellipses on the page`);
  checkEqual(want.levels.length, 2, `${c.name}: two ellipses in the module`);
  want.levels.forEach((w, n) => {
    const e = shown.ellipses[n] || { x: [], y: [] };
    checkEqual(e.level, w.level, `${c.name}: level ${n}`);
    check(near(e.chi2, w.q, w.q), `${c.name}: level ${w.level} %: delta chi^2 ${e.chi2} on the page, ${w.q} in the module`);
    checkEqual(shown.names[n], plain(w.words), `${c.name}: the words of level ${w.level} %`);
    check(plain(w.words).includes(c.rescaled ? `2F(2, ${c.freedom})` : 'Δχ²'), `${c.name}: the kind of level ${w.level} %: ${w.words}`);
    // Both doors draw the core's points of the ellipse, the same formula on
    // the same numbers; the cosine and sine of the engine's C library
    // (WebAssembly) and of the module's may differ in the last bit, so a point
    // may differ by an ulp or two, never more.
    for (const k of [0, 1]) {
      const [got, wanted] = [e.points[k], w.points[k]];
      checkEqual(got.length, wanted.length, `${c.name}: level ${w.level} %: the number of points`);
      const off = got.filter((v, i) => !(Math.abs(v - wanted[i]) <= 2 * Number.EPSILON * Math.abs(wanted[i])));
      checkEqual(off.length, 0, `${c.name}: level ${w.level} %: points of the ellipse in ${k ? "K'" : 'K0'} that are not the module's`);
    }
    for (const axis of ['x', 'y']) {
      const half = (w[axis][1] - w[axis][0]) / 2;
      check(near(e[axis][0], w[axis][0], half) && near(e[axis][1], w[axis][1], half),
        `${c.name}: level ${w.level} %: the ellipse spans ${e[axis]} in ${axis === 'x' ? 'K0' : "K'"} on the page, ${w[axis]} in the module`);
    }
  });
  await screenshot(page, c.name.replace(/[^a-z0-9]+/gi, '-'));
  pageKeptWorking(page);
  await page.context().close();
}
await browser.close();
finish();
