#!/usr/bin/env python3
"""Runs one example session of examples/ and checks what can be checked
without trusting VELKOR's own arithmetic:

- the run ends at EXIT with status 0 and nothing on standard error;
- every refined parameter of the final table lies within a few ESDs of the
  parameter that made the data, and is determined to better than 25 %;
- the fit statistics count the data and parameters, and the weighted
  chi-squared is near 1 (the weights match the noise that was added);
- each row of the P-V-K table and of the f-F file lies on the fitted EoS,
  recomputed here from the textbook formulas, and the zero-pressure ESDs of
  the table equal the ESDs of the fit.

    examples_test.py VELKOR EXAMPLE WORKDIR
"""

import math
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'examples'))
import make_data as ref  # noqa: E402

# What each session does after the fit: the table files, the PVCAL step and
# temperature, and the FFCAL branch with its step.
CASES = {
    'pv': dict(refined=['Vo', 'Ko', 'Kp'], pvk='pv_pvk.csv', step=0.5, rows=21,
               temperature=None, ff='pv_ff.csv', ff_branch='f', ff_step=0.001, ff_rows=21),
    'pvt': dict(refined=['Vo', 'Ko', 'Kp', 'Alph0', 'Alph1', 'dK/dT'], pvk='pvt_pvk.csv',
                step=0.5, rows=21, temperature=600.0,
                ff='pvt_ff.csv', ff_branch='p', ff_step=0.5, ff_rows=21),
    'edges': dict(refined=['ao', 'Ko', 'Kp'], pvk='edges_pvk.csv', step=0.5, rows=21,
                  temperature=None, ff='edges_ff.csv', ff_branch='p', ff_step=0.5, ff_rows=21),
}

# Display units of the parameters: alpha0 x 1e5, alpha1 x 1e8; a cell edge
# is shown for V0 in linear mode.
SCALE = {'Ko': ('K0', 1.0), 'Kp': ('Kp', 1.0), 'Alph0': ('alpha0', 1e5),
         'Alph1': ('alpha1', 1e8), 'dK/dT': ('dKdT', 1.0)}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def close(actual, expected, tolerance, what):
    check(abs(actual - expected) <= tolerance,
          '%s: %r, expected %r within %g' % (what, actual, expected, tolerance))


def run_session(velkor, name, work):
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, 'examples', name), work)
    with open(os.path.join(work, 'session.txt'), 'rb') as answers:
        done = subprocess.run([velkor], stdin=answers, cwd=work, capture_output=True,
                              timeout=120)
    with open(os.path.join(work, 'session.out'), 'wb') as f:
        f.write(done.stdout)
    check(done.returncode == 0, 'exit status %d' % done.returncode)
    check(done.stderr == b'', 'standard error: %r' % done.stderr[:200])
    return done.stdout.decode('ascii', 'replace')


def final_table(console):
    """label -> (refine flag, value, ESD) from the last final parameter table."""
    lines = console.split('\n')
    starts = [i for i, line in enumerate(lines) if 'RESULTS AFTER FINAL REFINEMENT CYCLE' in line]
    check(starts, 'no final parameter table on the console')
    table = {}
    if not starts:
        return table
    for line in lines[starts[-1] + 2:]:
        words = line.split()
        if len(words) != 6 or words[1] not in ('0', '1'):
            break
        table[words[0]] = (int(words[1]), float(words[2]), float(words[4]))
    return table


def fitted_params(example, table):
    """The fitted parameters in raw units, in the form make_data uses."""
    p = dict(example.params)
    for label, (_, value, _) in table.items():
        if label in ('Vo', 'ao'):
            p['V0'] = value ** 3 if example.linear else value
        elif label in SCALE:
            key, scale = SCALE[label]
            p[key] = value / scale
    return p


def check_fit(example, case, table, console):
    truth = example.params
    for label in case['refined']:
        check(label in table, 'parameter %s missing from the final table' % label)
        if label not in table:
            continue
        flag, value, esd = table[label]
        if label in ('Vo', 'ao'):
            true = truth['V0'] ** (1.0 / 3.0) if example.linear else truth['V0']
        else:
            key, scale = SCALE[label]
            true = truth[key] * scale
        check(flag == 1, '%s not refined' % label)
        check(0.0 < esd < 0.25 * abs(true), '%s: ESD %g out of range' % (label, esd))
        check(abs(value - true) <= 4.0 * esd,
              '%s = %g is %.1f ESDs from %g' % (label, value, abs(value - true) / esd, true))
    stats = re.findall(r'FITTING STATISTICS FOR (\d) PARAMETERS FITTED TO +(\d+) DATA', console)
    check(stats and stats[-1] == (str(len(case['refined'])),
                                  str(len(example.pressures) * len(example.temperatures))),
          'statistics line: %r' % stats)
    chi2 = re.findall(r'CHI\^2 \(WEIGHTED\)= +([0-9.]+)', console)
    check(chi2 and 0.25 < float(chi2[-1]) < 3.0, 'weighted chi-squared %r' % chi2)


def printed_matrix(console, title):
    """label -> list of the values of its row, from the last matrix under title."""
    lines = console.split('\n')
    starts = [i for i, line in enumerate(lines) if title in line]
    check(starts, 'no %s on the console' % title)
    rows = {}
    if not starts:
        return rows
    for line in lines[starts[-1] + 2:]:
        label, colon, values = line.partition(':')
        if not colon:
            break
        rows[label.strip()] = [float(x) for x in values.split()]
    return rows


def check_matrices(table, console):
    """The printed variance-covariance matrix is that of the final table's
    parameters in display units (cell edge for "ao"): its diagonal is the
    squared ESDs, its other elements correlation x ESD x ESD, each to the
    digits printed (ESD F10.5, covariance F10.5, correlation F10.2 per cent)."""
    covariance = printed_matrix(console, 'VARIANCE-COVARIANCE MATRIX')
    correlation = printed_matrix(console, 'CORRELATION COEFFICIENTS')
    labels = list(covariance)
    check(labels and labels == list(correlation), 'matrix labels %r, %r' % (labels, list(correlation)))
    for i, a in enumerate(labels):
        for j, b in enumerate(labels):
            if a not in table or b not in table or j >= len(covariance[a]):
                check(False, 'matrix element %s, %s missing' % (a, b))
                continue
            ea, eb = table[a][2], table[b][2]
            rounding = 0.5e-5 * (ea + eb) + 0.3e-10
            if i == j:
                expected, tolerance = ea * ea, 0.5e-5 + rounding
            else:
                r = correlation[a][j] / 100.0
                expected = r * ea * eb
                tolerance = 0.5e-5 + abs(r) * rounding + 0.5e-4 * ea * eb
            close(covariance[a][j], expected, tolerance, 'variance-covariance %s, %s' % (a, b))


def slope(fit, f):
    """|dF/df| of the model at f."""
    h = 1e-6
    return abs(ref.normalized_pressure_model(fit, f + h)
               - ref.normalized_pressure_model(fit, f - h)) / (2.0 * h)


def check_pvk(example, case, fit, table, work):
    path = os.path.join(work, case['pvk'])
    with open(path) as f:
        lines = f.read().split('\n')
    check(lines[-1] == '', 'the P-V-K table does not end with a line end')
    lines = lines[:-1]
    check(len(lines) == case['rows'] + 2, 'P-V-K table has %d lines' % len(lines))
    check(lines[0] == ' ' * 10 + '%-20s' % fit['family'], 'family line %r' % lines[0])
    column = 'Length' if example.linear else 'Volume'
    heading = ('  Press   ' + column + '    sig' + column[0]
               + '       K       sigK     Kprime  sigKp   Kpp        f        F')
    check(lines[1] == heading, 'heading line %r' % lines[1])
    t = case['temperature']
    v0_t, _ = ref.reference_at(fit, t if t is not None else 298.0)
    widths = [7, 9, 8, 9, 7, 9, 7, 7, 9, 9]
    for i, line in enumerate(lines[2:]):
        fields = line.split(',')
        check([len(x) for x in fields] == widths, 'row %d field widths: %r' % (i, line))
        if len(fields) != 10:
            continue
        p, x, sx, k, sk, kp, skp, kpp, f, big_f = (float(x) for x in fields)
        where = 'row %d (P = %g)' % (i, p)
        close(p, i * case['step'], 5e-4, where + ' pressure')
        v = x ** 3 if example.linear else x
        v_expected = ref.volume(fit, p, t)
        x_expected = v_expected ** (1.0 / 3.0) if example.linear else v_expected
        # The volume search stops at a pressure residual of 1e-5 P.
        close(x, x_expected, 2e-5 + x * 1e-5 * p / k, where + ' volume')
        close(k, ref.bulk_modulus(fit, v_expected, t), 1e-3 + 1e-5 * k, where + ' K')
        close(kp, ref.bulk_modulus_prime(fit, v_expected, t), 1e-3, where + " K'")
        close(kpp, ref.bulk_modulus_second(fit, v_expected, t), 2e-3, where + " K''")
        close(f, ref.strain(fit['family'], v / fit['V0']), 2e-5, where + ' f')
        # f is printed with 5 decimals; its rounding moves F along the slope.
        close(big_f, ref.normalized_pressure_model(fit, f), 1e-4 + 5e-6 * slope(fit, f),
              where + ' F')
        check(sx > 0.0 and sk > 0.0 and skp > 0.0, where + ': an ESD is not positive')
        if i == 0:
            # At P = 0 the volume is V0(T) whatever K0 and K', so the ESDs of
            # V, K and K' are those of V0 (scaled to V0(T)), K0 and K'.
            label = 'ao' if example.linear else 'Vo'
            ratio = v0_t / fit['V0']
            if example.linear:
                ratio = ratio ** (1.0 / 3.0)
            close(sx, table[label][2] * ratio, 2e-5, where + ' ESD of the volume')
            close(sk, table['Ko'][2], 1e-4, where + ' ESD of K')
            close(skp, table['Kp'][2], 1e-4, where + " ESD of K'")


def check_ff(example, case, fit, work):
    with open(os.path.join(work, case['ff'])) as f:
        lines = f.read().split('\n')
    check(lines[-1] == '', 'the f-F file does not end with a line end')
    lines = lines[:-1]
    check(len(lines) == case['ff_rows'], 'f-F file has %d lines' % len(lines))
    for i, line in enumerate(lines):
        check(re.fullmatch(r'[ 0-9.-]{9},[ 0-9.-]{9}', line) is not None, 'f-F line %r' % line)
        f, big_f = (float(x) for x in line.split(','))
        if case['ff_branch'] == 'f':
            close(f, i * case['ff_step'], 1e-7, 'f-F line %d: f' % i)
        else:
            v = ref.volume(fit, i * case['ff_step'])
            close(f, ref.strain(fit['family'], v / fit['V0']), 2e-6, 'f-F line %d: f' % i)
        close(big_f, ref.normalized_pressure_model(fit, f), 6e-4 + 5e-8 * slope(fit, f),
              'f-F line %d: F' % i)


def main():
    velkor, name, work = sys.argv[1:4]
    example = next(e for e in ref.EXAMPLES if e.name == name)
    case = CASES[name]
    console = run_session(velkor, name, work)
    table = final_table(console)
    if table:
        check_fit(example, case, table, console)
        check_matrices(table, console)
        fit = fitted_params(example, table)
        check_pvk(example, case, fit, table, work)
        check_ff(example, case, fit, work)
    check(os.path.getsize(os.path.join(work, name + '.log')) > 0, 'empty log file')
    for message in failures:
        print('FAILED: ' + message)
    if not failures:
        print('example %s: fit, P-V-K table and f-F file check out' % name)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
