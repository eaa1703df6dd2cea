#!/usr/bin/python3
"""Tests of tools/velkor-plot, which draws a fit through the module velkor.

- The logs velkor writes draw, the hard ones too: a BM4 fit whose printed
  matrix has touching fields and asterisks, pressures in kbar, P-V-T data,
  cell edges; a data file draws with --eos, the quick start's CSV and a
  quick-start CSV of stishovite with sigmas included.
- The fit drawn is the log's fit made again: its values are those the log
  printed, and the figure shows the module's numbers (the residuals, weights
  and matrix in full precision), not the log's.
- The ellipses take the quantile of their matrix: chi-squared with 2 degrees
  of freedom when it is not rescaled, 2 F(2, N - n) when it is (scipy's
  quantiles); every bar lies inside its panel; the legends say which bars are
  drawn and that the f-F bars leave sigma(V0) out; the box holds the fitted
  values with their ESDs.
- A log the tool cannot use is one line and status 1.

    plot_tool_test.py VELKOR_PLOT VELKOR EXAMPLES_OUT OUTDIR
"""

import math
import os
import shutil
import subprocess
import sys

import matplotlib

matplotlib.use('Agg')
import numpy as np  # noqa: E402
from scipy import stats  # noqa: E402

tool, velkor_binary, examples, out = (os.path.abspath(a) for a in sys.argv[1:5])
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(tool))
import velkor  # noqa: E402
import velkor.plot  # noqa: E402
from velkor_tools import plot_cli  # noqa: E402
from velkor_tools.fitlog import read_log  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


def session(name, answers, data):
    """The log of a session made for the tool, run in a folder of its own."""
    folder = os.path.join(out, 'logs', name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for path in data:
        shutil.copy(os.path.join(ROOT, path), folder)
    with open(os.path.join(ROOT, answers), 'rb') as f:
        subprocess.run([velkor_binary], stdin=f, cwd=folder, capture_output=True, timeout=120)
    return os.path.join(folder, name + '.log')


def draw(*args):
    return subprocess.run([tool] + list(args), capture_output=True, text=True, timeout=300)


shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
logs = {name: os.path.join(examples, name, name + '.log') for name in ('pv', 'edges', 'pvt')}
logs['touching'] = session('touching', 'tests/users/sessions/touching.txt',
                           ['tests/compare/data/touching.dat'])
logs['kbar'] = session('kbar', 'tests/users/sessions/kbar.txt', ['tests/compare/data/kbar.dat'])
with open(logs['touching']) as f:
    text = f.read()
check('**********' in text and '-935.718451401.51267' in text,
      'the touching log has lost its touching fields')
with open(logs['kbar']) as f:
    text = f.read()
check('CHI^2 (NON-WEIGHTED)= *******' in text and '          0.01' in text,
      'the kbar log has lost its asterisks or its weights of 0.01')

# Every log draws, PNG and PDF.
for name, log in logs.items():
    figure = os.path.join(out, name + '_fit')
    done = draw(log, '-o', figure, '--temperature', '298 K')
    check(done.returncode == 0 and done.stderr == '',
          '%s: velkor-plot status %d: %s' % (name, done.returncode, done.stderr))
    check(png_size(figure + '.png') == (1650, 1275), '%s: PNG size %r' % (name, png_size(figure + '.png')))
    with open(figure + '.pdf', 'rb') as f:
        check(f.read(5) == b'%PDF-', '%s: no PDF' % name)
# A data file and the quick start's CSV with --eos.
for name, path, eos in (('pv_bm3', 'examples/pv/pv.dat', 'BM3'), ('quick_v', 'examples/quickstart/pv.csv', 'V'),
                        ('stishovite_bm3', 'tests/python/data/stishovite.csv', 'BM3')):
    figure = os.path.join(out, name)
    done = draw(os.path.join(ROOT, path), '--eos', eos, '-o', figure)
    check(done.returncode == 0 and png_size(figure + '.png') == (1650, 1275),
          '%s: status %d %s' % (name, done.returncode, done.stderr))


def segments(ax):
    """Every bar of a panel as its end points."""
    ends = [np.asarray(s) for c in ax.collections for s in c.get_segments()]
    return np.concatenate(ends) if ends else np.zeros((0, 2))


def texts(fig):
    return '\n'.join(t.get_text() for ax in fig.axes for t in ax.texts)


# The fits the tool draws: made again from the log, the values it printed.
for name in ('pv', 'edges', 'pvt', 'touching', 'kbar'):
    with open(logs[name]) as f:
        log = read_log(f.read())
    fit, _ = plot_cli.fit_from_log(velkor, logs[name], None, None)
    for key, (value, esd) in log.final.items():
        scale = {'alpha0': 1e5, 'alpha1': 1e8}.get(key, 1.0)
        if value is not None:
            check(round(fit.params[key] * scale, 5) == value, '%s %s: %r, log %r'
                  % (name, key, fit.params[key] * scale, value))
    fig = velkor.plot.figure(fit, normalized=True)
    ax_pv, ax_res, ax_ff, ax_el = fig.axes[:4]
    # The residuals are the fit's, times the square root of its weights.
    check(np.array_equal(ax_res.get_lines()[0].get_ydata(), fit.residual * np.sqrt(fit.weight)),
          '%s: the normalized residuals are not the fit\'s' % name)
    # Every bar inside its panel.
    for ax in (ax_pv, ax_ff):
        bars = segments(ax)
        (x0, x1), (y0, y1) = ax.get_xlim(), ax.get_ylim()
        check(len(bars) == 0 or (bars[:, 0].min() >= x0 and bars[:, 0].max() <= x1
                                 and bars[:, 1].min() >= y0 and bars[:, 1].max() <= y1),
              '%s: a bar runs off its panel' % name)
    # The ellipses at the quantile of their matrix.
    freedom = fit.ndata - fit.nvarys
    for (level, q, words), p in zip(velkor.plot.ellipse_levels(fit),
                                    (math.erf(1 / math.sqrt(2)), math.erf(math.sqrt(2)))):
        want = 2 * stats.f.ppf(p, 2, freedom) if fit.rescaled else stats.chi2.ppf(p, 2)
        check(abs(q - want) <= 1e-9 * want, '%s: level %g at %r, not %r' % (name, level, q, want))
        check(('2F(2, %d)' % freedom in words) == fit.rescaled, '%s: legend %r' % (name, words))
    legends = [t.get_text() for ax in fig.axes if ax.get_legend() for t in ax.get_legend().get_texts()]
    # The bars have an entry of their own, apart from the data's marker.
    bars_pv = [t for t in legends if t.startswith('bars $\\pm 1\\sigma$: ')]
    check(bars_pv and ('$\\sigma(P)$ horizontal' in bars_pv[0])
          and (('vertical' in bars_pv[0]) == (fit.data.sigma_v is not None)),
          '%s: the legend of the bars %r' % (name, bars_pv))
    if not fit.eos.thermal:
        check(any('$\\sigma(V_0)$ not included' in t for t in legends), '%s: f-F legend %r' % (name, legends))
    # The box of fitted values, with the ESDs of the fit.
    box = texts(fig)
    check(velkor.plot.value_text(fit.params['K0'], fit.esd['K0']) in box, '%s: the box %r' % (name, box))
    check('N = %d' % fit.ndata in box, '%s: the box %r' % (name, box))
    matplotlib.pyplot.close(fig)


# The ESDs of F of the pv fit against the linear propagation of sigma(P) and
# sigma(V) through the textbook F(P, V); points of small strain, where F
# bends too fast for a one-ESD step, are left out.
def bm_normalized_pressure(p, v, v0):
    f = ((v0 / v) ** (2.0 / 3.0) - 1.0) / 2.0
    return p / (3.0 * f * (1.0 + 2.0 * f) ** 2.5)


fit, _ = plot_cli.fit_from_log(velkor, logs['pv'], None, None)
v0 = fit.params['V0']
f, F, sf, sF = velkor.plot.strain_data(fit)
checked = 0
for p, v, sp, sv, fi, Fi, sFi in zip(fit.data.p, fit.data.v, fit.data.sigma_p, fit.data.sigma_v, f, F, sF):
    if fi < 0.005:
        continue
    checked += 1
    h = 1e-6
    dfdp = (bm_normalized_pressure(p + h, v, v0) - bm_normalized_pressure(p - h, v, v0)) / (2 * h)
    dfdv = (bm_normalized_pressure(p, v + h, v0) - bm_normalized_pressure(p, v - h, v0)) / (2 * h)
    expected = math.hypot(dfdp * sp, dfdv * sv)
    check(abs(sFi - expected) <= 0.02 * expected, 'pv: sigma F %.4f at P = %g, linear %.4f' % (sFi, p, expected))
    check(abs(Fi - bm_normalized_pressure(p, v, v0)) <= 1e-9 * abs(Fi), 'pv: F %.6f at P = %g' % (Fi, p))
check(checked >= 10, 'pv: only %d f-F points checked' % checked)

# What the tool cannot use: one line, status 1, no figure.
stopped = session('stopped', 'tests/users/sessions/stopped.txt', ['tests/compare/data/four_points.dat'])
lone = os.path.join(out, 'lone')
os.makedirs(lone)
shutil.copy(logs['pv'], lone)
# The pv data with one pressure moved by 0.05 GPa: not the data that were fitted.
with open(os.path.join(ROOT, 'examples', 'pv', 'pv.dat')) as f:
    lines = f.read().split('\n')
at = [i for i, line in enumerate(lines) if line.startswith('FORMAT')][0] + 5
lines[at] = '%10.4f' % (float(lines[at][:10]) + 0.05) + lines[at][10:]
moved = os.path.join(out, 'moved.dat')
with open(moved, 'w') as f:
    f.write('\n'.join(lines))
CANNOT = [
    ([stopped], 'the last fit in the log stopped: ***** TOO FEW DATA'),
    ([os.path.join(ROOT, 'examples', 'pv', 'pv.dat')], 'no FIT in the log'),
    ([os.path.join(lone, 'pv.log')], 'the data file pv.dat that the log names is not beside the log'),
    # A column file is read as the column reader reads it: this one has no sigma P for the
    # log's weights.
    ([logs['pv'], '--data', os.path.join(ROOT, 'examples', 'quickstart', 'pv.csv')],
     'the fit of the log cannot be made again: weights use sigma P'),
    ([logs['pv'], '--data', os.path.join(ROOT, 'tests', 'compare', 'data', 'large_sigmas.dat')],
     'the fit of the log cannot be made again: weights use sigma V'),
    ([logs['pv'], '--data', moved], "the fit made again does not give the log's result"),
    ([os.path.join(ROOT, 'tests', 'compare', 'data', 'growing.dat'), '--eos', 'BM3'], 'the BM3 fit stopped'),
]
for args, words in CANNOT:
    figure = os.path.join(out, 'cannot')
    done = draw(*(args + ['-o', figure]))
    check(done.returncode == 1 and done.stderr.startswith('velkor-plot: ') and words in done.stderr
          and done.stderr.count('\n') == 1 and not os.path.exists(figure + '.png'),
          '%s: status %d, %r' % (' '.join(args), done.returncode, done.stderr))
done = draw('--help')
check(done.returncode == 0 and 'usage: velkor-plot' in done.stdout, '--help')

for failure in failures:
    print('FAIL:', failure)
sys.exit(1 if failures else 0)
