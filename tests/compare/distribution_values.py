#!/usr/bin/python3
"""Reference values of the F and chi-squared distributions, from scipy, and of
the statistics of the comparison of fits on two data sets made for them.

distribution_values.h holds, for the arguments below, the upper tail of the F
distribution (scipy.stats.f.sf), its quantiles (scipy.stats.f.ppf), the two
tails of the chi-squared distribution (scipy.stats.chi2.sf and .cdf) and its
quantiles (scipy.stats.chi2.ppf), each written with 17 significant digits.
The arguments cover the degrees of freedom of the comparison of fits (1 and 2
against a few to a few hundred), probabilities from near 1 to below 1e-12, and
the quantiles of the confidence ellipses (68.3 % and 95.4 %).

It holds as well the lower tail of a number of runs of signs summed over
independent sequences (the isotherms of P-V-T data), counted exactly in
integers (scipy.special.comb) and convolved in fractions; and, for the data
sets scale.dat and percent.dat (written by make_data.py), the weighted
least-squares fit of each of the eight equations of state by
scipy.optimize.least_squares with the textbook equations (below), its sum of
squares S, its AICc in the two weighted forms, the chi-squared tails of the
fit of lowest weighted chi-squared S/(N - n), the P of each F test and the
AICc verdicts (the lowest fit, and those within 2 of it).

Run with Debian's python3 (python3-scipy):
  /usr/bin/python3 tests/compare/distribution_values.py          writes distribution_values.h
  /usr/bin/python3 tests/compare/distribution_values.py --check  exits 1 unless the
                                                                 header is what it writes
"""

import math
import os
import sys
from fractions import Fraction

import numpy as np
from scipy import optimize, special, stats

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_data  # noqa: E402

F_TAILS = [(1, 1, 0.5), (1, 1, 161.45), (1, 13, 0.4853), (1, 13, 25.0), (1, 12, 3.101),
           (2, 12, 1.8324), (2, 12, 15.845), (1, 29, 9.672), (1, 29, 179.0), (2, 14, 0.2338),
           (1, 5, 1e-6), (1, 5, 1e6), (3, 20, 3.1), (4, 12, 0.01), (5, 30, 2.53), (1, 495, 4.0),
           (2, 495, 40.0), (6, 6, 4.28), (10, 10, 0.3), (1, 2, 18.51), (1, 120, 3.92),
           (2.5, 7.5, 1.7), (1, 13, 0.786)]
F_QUANTILES = [(0.95, 1, 13), (0.95, 2, 12), (0.683, 2, 13), (0.954, 2, 13), (0.683, 2, 4),
               (0.954, 2, 495), (0.5, 1, 1), (0.999, 1, 3), (0.05, 4, 12)]
CHI2_ARGUMENTS = [(0.5, 1), (3.9, 13), (12.6, 13), (13.0, 13), (36.6, 14), (25.6, 29),
                  (182.8, 30), (1e-3, 2), (2.2976, 2), (6.18, 2), (100.0, 3), (480.0, 495),
                  (560.0, 495), (0.01, 30), (7.5, 2.5)]
CHI2_QUANTILES = [(0.683, 2), (0.954, 2), (0.025, 13), (0.975, 13), (0.5, 1), (0.999, 495),
                  (0.001, 30)]
# Runs summed over sequences of (plus, minus) signs: the isotherms of the
# third-order Birch-Murnaghan and second-order Natural Strain fits of
# examples/pvt/pvt.dat, and sequences of one sign and empty ones.
RUNS_SUMS = [(22, [(3, 4), (5, 2), (2, 5), (5, 2), (2, 5)]),
             (15, [(3, 4), (3, 4), (3, 4), (3, 4), (2, 5)]),
             (5, [(10, 6)]), (3, [(0, 4), (3, 3)]), (4, [(0, 4), (3, 3), (0, 0)]), (2, [(1, 1), (1, 1)]),
             (12, [(6, 6), (5, 7)]), (30, [(8, 9), (10, 6), (7, 7)])]
# The data sets whose comparison is computed here.
COMPARED = ['scale.dat', 'percent.dat']


def runs_distribution(plus, minus):
    """P(exactly r runs) for r = 0 .. plus + minus, as fractions."""
    n = plus + minus
    p = [Fraction(0)] * (n + 1)
    if plus == 0 or minus == 0:
        p[0 if n == 0 else 1] = Fraction(1)
        return p
    total = special.comb(n, plus, exact=True)
    for r in range(2, n + 1):
        k = r // 2
        if r % 2 == 0:
            ways = 2 * special.comb(plus - 1, k - 1, exact=True) * special.comb(minus - 1, k - 1, exact=True)
        else:
            ways = (special.comb(plus - 1, k, exact=True) * special.comb(minus - 1, k - 1, exact=True)
                    + special.comb(plus - 1, k - 1, exact=True) * special.comb(minus - 1, k, exact=True))
        p[r] = Fraction(ways, total)
    return p


def runs_sum_lower_tail(runs, sequences):
    total = [Fraction(1)]
    for plus, minus in sequences:
        one = runs_distribution(plus, minus)
        out = [Fraction(0)] * (len(total) + len(one) - 1)
        for i, a in enumerate(total):
            for j, b in enumerate(one):
                out[i + j] += a * b
        total = out
    return float(sum(total[:runs + 1]))


# The equations of state, from their textbook forms: V and V0 volumes, K0 in
# GPa, K'' in 1/GPa.
def murnaghan(v, v0, k0, kp):
    return k0 / kp * ((v0 / v) ** kp - 1.0)


def natural_strain(v, v0, k0, kp, kpp):
    """Fourth order in the Hencky strain fN = ln(V0/V)/3 (Poirier and Tarantola)."""
    f = np.log(v0 / v) / 3.0
    c4 = 1.5 * (1.0 + k0 * kpp + (kp - 2.0) + (kp - 2.0) ** 2)
    return 3.0 * k0 * (v0 / v) * f * (1.0 + 1.5 * (kp - 2.0) * f + c4 * f * f)


def natural_strain_kpp(k0, kp):
    return -(1.0 + (kp - 2.0) + (kp - 2.0) ** 2) / k0


# name -> (pressure(v, parameters), number of parameters); the parameters are
# V0, K0 and, up to the order, K' and K''.
EOS = {
    'M': (lambda v, q: murnaghan(v, *q), 3),
    'BM2': (lambda v, q: make_data.birch_murnaghan(v, q[0], q[1], 4.0, make_data.third_order_kpp(q[1], 4.0)), 2),
    'BM3': (lambda v, q: make_data.birch_murnaghan(v, *q, make_data.third_order_kpp(q[1], q[2])), 3),
    'BM4': (lambda v, q: make_data.birch_murnaghan(v, *q), 4),
    'V': (lambda v, q: make_data.vinet(v, *q) if np.isscalar(v) else np.array([make_data.vinet(x, *q) for x in v]), 3),
    'NS2': (lambda v, q: natural_strain(v, q[0], q[1], 2.0, natural_strain_kpp(q[1], 2.0)), 2),
    'NS3': (lambda v, q: natural_strain(v, *q, natural_strain_kpp(q[1], q[2])), 3),
    'NS4': (lambda v, q: natural_strain(v, *q), 4),
}
NAMES = ['M', 'BM2', 'BM3', 'BM4', 'V', 'NS2', 'NS3', 'NS4']
# The F tests of a series family: (lower, higher).
TESTS = [('BM2', 'BM3'), ('BM3', 'BM4'), ('BM2', 'BM4'), ('NS2', 'NS3'), ('NS3', 'NS4'), ('NS2', 'NS4')]


def read_set(name):
    """P, sigma P, V of a data set of make_data.py (fields of 10 characters)."""
    lines = make_data.files()[name].split('\n')
    start = next(i for i, line in enumerate(lines) if line.startswith('FORMAT')) + 1
    rows = [[float(line[k:k + 10]) for k in (0, 10, 20)] for line in lines[start:] if line.strip()]
    return np.array(rows).T


def weighted_sum(name, p, sigma, v):
    """S of the least-squares fit of one EoS, from V0 the volume at the lowest
    pressure, K0 from the first two points, K' 4 and K'' the third order's."""
    pressure, count = EOS[name]
    order = np.argsort(p)
    k0 = -v[order[0]] * (p[order[1]] - p[order[0]]) / (v[order[1]] - v[order[0]])
    start = [v[order[0]], k0, 4.0, make_data.third_order_kpp(k0, 4.0)][:count]
    residual = lambda q: (p - pressure(v, q)) / sigma
    fit = optimize.least_squares(residual, start, method='lm', xtol=1e-15, ftol=1e-15, gtol=1e-15,
                                 max_nfev=100000)
    return float(np.sum(fit.fun ** 2)), count


def aicc_known(s, n, count):
    return s + 2 * n + 2 * n * (n + 1) / (count - n - 1)


def aicc_scale(s, n, count):
    k = n + 1
    return count * math.log(s / count) + 2 * k + 2 * k * (k + 1) / (count - k - 1)


def verdict(aicc):
    """'BEST: A, B' with the fits within 2 of the lowest, in the order of the rows."""
    best = min(NAMES, key=lambda name: aicc[name])
    close = [name for name in NAMES if name != best and aicc[name] - aicc[best] <= 2.0]
    return best + ': ' + ', '.join(close)


def comparison(name):
    p, sigma, v = read_set(name)
    count = len(p)
    fits = {eos: weighted_sum(eos, p, sigma, v) for eos in NAMES}
    reference = min(NAMES, key=lambda eos: (fits[eos][0] / (count - fits[eos][1]), -fits[eos][1]))
    s, n = fits[reference]
    known = {eos: aicc_known(*fits[eos], count) for eos in NAMES}
    scale = {eos: aicc_scale(*fits[eos], count) for eos in NAMES}
    tests = []
    for low, high in TESTS:
        (s_low, n_low), (s_high, n_high) = fits[low], fits[high]
        f = (s_low - s_high) / (n_high - n_low) / (s_high / (count - n_high))
        tests.append(stats.f.sf(f, n_high - n_low, count - n_high))
    return {'fits': fits, 'known': known, 'scale': scale, 'reference': reference,
            'upper': stats.chi2.sf(s, count - n), 'lower': stats.chi2.cdf(s, count - n),
            'known verdict': verdict(known), 'scale verdict': verdict(scale), 'tests': tests}


def number(x):
    return repr(float('%.17g' % x))


def header():
    out = ['// Generated by distribution_values.py from scipy.stats; do not edit: change the',
           '// script and run it again (/usr/bin/python3).',
           '#pragma once',
           '',
           'namespace velkor::test::distributions {',
           '',
           '// P(F(d1, d2) > f), scipy.stats.f.sf.',
           'struct FTail {',
           '  double d1, d2, f, p;',
           '};',
           'inline constexpr FTail kFTails[] = {']
    for d1, d2, f in F_TAILS:
        out.append('    {%s, %s, %s, %s},' % (number(d1), number(d2), number(f), number(stats.f.sf(f, d1, d2))))
    out += ['};', '',
            '// The f with P(F(d1, d2) <= f) = p, scipy.stats.f.ppf.',
            'struct FQuantile {',
            '  double p, d1, d2, f;',
            '};',
            'inline constexpr FQuantile kFQuantiles[] = {']
    for p, d1, d2 in F_QUANTILES:
        out.append('    {%s, %s, %s, %s},' % (number(p), number(d1), number(d2), number(stats.f.ppf(p, d1, d2))))
    out += ['};', '',
            '// P(chi2(nu) > x) and P(chi2(nu) <= x), scipy.stats.chi2.sf and .cdf.',
            'struct ChiSquared {',
            '  double x, nu, upper, lower;',
            '};',
            'inline constexpr ChiSquared kChiSquared[] = {']
    for x, nu in CHI2_ARGUMENTS:
        out.append('    {%s, %s, %s, %s},' % (number(x), number(nu), number(stats.chi2.sf(x, nu)),
                                              number(stats.chi2.cdf(x, nu))))
    out += ['};', '',
            '// The x with P(chi2(nu) <= x) = p, scipy.stats.chi2.ppf.',
            'struct ChiSquaredQuantile {',
            '  double p, nu, x;',
            '};',
            'inline constexpr ChiSquaredQuantile kChiSquaredQuantiles[] = {']
    for p, nu in CHI2_QUANTILES:
        out.append('    {%s, %s, %s},' % (number(p), number(nu), number(stats.chi2.ppf(p, nu))))
    out += ['};', '',
            '// P(at most `runs` runs summed over independent sequences of (plus, minus)',
            '// signs), exact (scipy.special.comb, fractions).',
            'struct RunsSum {',
            '  int runs;',
            '  int count;',
            '  int plus[5], minus[5];',
            '  double p;',
            '};',
            'inline constexpr RunsSum kRunsSums[] = {']
    for runs, sequences in RUNS_SUMS:
        plus = ', '.join(str(a) for a, _ in sequences)
        minus = ', '.join(str(b) for _, b in sequences)
        out.append('    {%d, %d, {%s}, {%s}, %s},' % (runs, len(sequences), plus, minus,
                                                     number(runs_sum_lower_tail(runs, sequences))))
    out += ['};', '',
            '// The fits of a data set by scipy.optimize.least_squares: S, and AICc on the',
            '// sigmas as given (S + 2n + 2n(n+1)/(N-n-1)) and with the scale estimated',
            '// (N ln(S/N) + 2k + 2k(k+1)/(N-k-1), k = n + 1).',
            'struct FitValues {',
            '  const char* name;',
            '  double s, aiccKnown, aiccScale;',
            '};',
            '// A data set: its fits in the order of the rows, the fit of lowest',
            '// chi2w S/(N - n) (of equals, more parameters) and its chi-squared tails',
            '// (scipy.stats.chi2.sf and .cdf), the P of the F tests (scipy.stats.f.sf; BM2',
            '// -> BM3, BM3 -> BM4, BM2 -> BM4, then NS), and the AICc verdicts of the two',
            '// forms as "lowest: those within 2".',
            'struct ComparedSet {',
            '  const char* file;',
            '  FitValues fits[8];',
            '  const char* reference;',
            '  double upper, lower;',
            '  double testP[6];',
            '  const char* knownVerdict;',
            '  const char* scaleVerdict;',
            '};',
            'inline constexpr ComparedSet kComparedSets[] = {']
    for name in COMPARED:
        c = comparison(name)
        out.append('    {"%s",' % name)
        out.append('     {' + ',\n      '.join('{"%s", %s, %s, %s}' % (eos, number(c['fits'][eos][0]),
                                                                      number(c['known'][eos]),
                                                                      number(c['scale'][eos]))
                                                 for eos in NAMES) + '},')
        out.append('     "%s", %s, %s,' % (c['reference'], number(c['upper']), number(c['lower'])))
        out.append('     {%s},' % ', '.join(number(x) for x in c['tests']))
        out.append('     "%s", "%s"},' % (c['known verdict'], c['scale verdict']))
    out += ['};', '', '}  // namespace velkor::test::distributions', '']
    return '\n'.join(out)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'distribution_values.h')
    text = header()
    if sys.argv[1:] == ['--check']:
        with open(path) as f:
            if f.read() != text:
                sys.exit('distribution_values.h is not what distribution_values.py writes')
        return
    if sys.argv[1:]:
        sys.exit('usage: distribution_values.py [--check]')
    with open(path, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    main()
