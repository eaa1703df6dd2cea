#!/usr/bin/env python3
"""Tests of tools/velkor-plot on the logs of the example sessions.

What the tool computes itself is checked against VELKOR's own numbers:
- the joint confidence ellipse of K0 and K' for delta chi^2 = 1 reaches
  exactly one ESD of the fit's parameter table along each axis, and at its
  widest K0 it stands at K' + r sigma(K'), r the correlation VELKOR prints;
- the ESDs of F that it forms from FCAL's results equal the linear
  propagation of sigma(P) and sigma(V) through the textbook F(P, V).
Then the whole figure is drawn, as PNG and PDF, for the pv and edges
examples, and a P-V-T log is refused with a message.  Without Debian's
matplotlib the drawing is skipped (status 77 once the checks passed).

    plot_tool_test.py VELKOR_PLOT VELKOR EXAMPLES_OUT OUTDIR
"""

import math
import os
import re
import shutil
import subprocess
import sys
from importlib.machinery import SourceFileLoader

tool, velkor, examples, out = sys.argv[1:5]
plot = SourceFileLoader('velkor_plot', tool).load_module()
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def esds(log):
    """label -> ESD from the last parameter table of a log."""
    lines = log.split('\n')
    start = [i for i, l in enumerate(lines) if 'RESULTS FROM CYCLE' in l][-1]
    table = {}
    for line in lines[start + 2:]:
        words = line.split()
        if len(words) != 6:
            break
        table[words[0]] = float(words[4])
    return table


def correlation(log, a, b):
    lines = log.split('\n')
    start = [i for i, l in enumerate(lines) if 'CORRELATION COEFFICIENTS' in l][-1]
    labels = lines[start + 1].split()[1:]
    for line in lines[start + 2:start + 2 + len(labels)]:
        name, values = line.split(':')
        if name.strip() == a:
            return float(values.split()[labels.index(b)]) / 100.0


# The ellipse of delta chi^2 = 1 against the parameter table and correlations.
for name in ('pv', 'edges'):
    with open(os.path.join(examples, name, name + '.log')) as f:
        log = f.read()
    fit = plot.parse_log(log)
    esd = esds(log)
    k0, kp = fit['params']['Ko']['value'], fit['params']['Kp']['value']
    xs, ys = plot.ellipse(fit['covariance'], k0, kp, 1.0, n=20001)
    # The matrix and the ESDs are printed with five decimals.
    for label, centre, values in (('Ko', k0, xs), ('Kp', kp, ys)):
        reach = max(abs(v - centre) for v in values)
        tolerance = 0.5e-5 + 0.5e-5 / (2 * esd[label]) + 1e-7 * esd[label]
        check(abs(reach - esd[label]) <= tolerance,
              '%s: the ellipse reaches %.6f from %s, its ESD is %.5f'
              % (name, reach, label, esd[label]))
    widest = max(range(len(xs)), key=lambda i: xs[i])
    r = correlation(log, 'Ko', 'Kp')
    check(abs((ys[widest] - kp) - r * esd['Kp']) <= 2e-4 * esd['Kp'] + 1e-4,
          "%s: at its widest K0 the ellipse has K' - Kp = %.5f, r sigma(K') = %.5f"
          % (name, ys[widest] - kp, r * esd['Kp']))


def bm_normalized_pressure(p, v, v0):
    f = ((v0 / v) ** (2.0 / 3.0) - 1.0) / 2.0
    return p / (3.0 * f * (1.0 + 2.0 * f) ** 2.5)


# The ESDs of F of the pv example (Birch-Murnaghan), from VELKOR's FCAL,
# against the linear propagation through F(P, V); the points of small strain,
# where F bends too fast for a one-ESD step, are left out.
with open(os.path.join(examples, 'pv', 'pv.log')) as f:
    fit = plot.parse_log(f.read())
data, curve, ff_line, ff_data = plot.velkor_numbers(velkor, fit,
                                                    os.path.join(examples, 'pv', 'pv.dat'), 3)
v0 = fit['params']['Vo']['value']
check(len(ff_data) == len(data) == 16, 'pv: %d data, %d f-F points' % (len(data), len(ff_data)))
checked = 0
for (p, v, sp, sv), point in zip(data, ff_data):
    if point['f'] < 0.005:
        continue
    checked += 1
    h = 1e-6
    dfdp = (bm_normalized_pressure(p + h, v, v0) - bm_normalized_pressure(p - h, v, v0)) / (2 * h)
    dfdv = (bm_normalized_pressure(p, v + h, v0) - bm_normalized_pressure(p, v - h, v0)) / (2 * h)
    expected = math.hypot(dfdp * sp, dfdv * sv)
    check(abs(point['sF'] - expected) <= 0.02 * expected + 0.002,
          'pv: sigma F %.4f at P = %g, linear propagation gives %.4f' % (point['sF'], p, expected))
    check(abs(point['F'] - bm_normalized_pressure(p, v, v0)) <= 0.01 * point['sF'] + 0.002,
          'pv: F %.3f at P = %g' % (point['F'], p))
check(checked >= 10, 'pv: only %d f-F points checked' % checked)
# The curve runs over the data's pressures, on the fitted EoS at zero pressure.
check(curve[0][0] == 0.0 and abs(curve[0][1] - v0) <= 0.5e-5, 'pv: curve starts at %r' % (curve[0],))
check(curve[-1][0] >= max(d[0] for d in data), 'pv: curve ends at P = %g' % curve[-1][0])


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        return None
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


drawn = subprocess.run(['/usr/bin/python3', '-c', 'import matplotlib'],
                       capture_output=True).returncode == 0
if drawn:
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name in ('pv', 'edges'):
        figure = os.path.join(out, name + '_fit')
        done = subprocess.run([tool, os.path.join(examples, name, name + '.log'), '-o', figure,
                               '--velkor', velkor, '--temperature', '298 K'],
                              capture_output=True, text=True)
        check(done.returncode == 0 and done.stderr == '',
              '%s: velkor-plot status %d: %s' % (name, done.returncode, done.stderr))
        check(png_size(figure + '.png') == (1650, 1275),
              '%s: PNG size %r' % (name, png_size(figure + '.png')))
        with open(figure + '.pdf', 'rb') as f:
            check(f.read(5) == b'%PDF-', '%s: no PDF' % name)
    done = subprocess.run([tool, os.path.join(examples, 'pvt', 'pvt.log'), '-o',
                           os.path.join(out, 'pvt_fit'), '--velkor', velkor],
                          capture_output=True, text=True)
    check(done.returncode == 1 and re.search('P-V-T fit', done.stderr)
          and not os.path.exists(os.path.join(out, 'pvt_fit.png')),
          'pvt: status %d, %r' % (done.returncode, done.stderr))

for failure in failures:
    print('FAIL:', failure)
if failures:
    sys.exit(1)
if not drawn:
    print('Debian matplotlib (python3-matplotlib) is not installed: figures skipped')
    sys.exit(77)
