#!/usr/bin/python3
"""Reference values of the E(V) mathematics, computed in exact arithmetic.

Every value in energy_reference_values.h is computed here with mpmath at 50
digits and rounded to 17 significant digits, independently of the program's
closed forms:

- E(V) - E0 of every family and order as mpmath's quadrature of the
  pressure, -(integral from V0 to V of P dV'), P being the pressure of
  reference_values.py (the equations of state as the program truncates them),
  at volumes within 10 % of V0 and a few beyond;
- the derivatives of E with respect to V0, K0, K' and K'' by mpmath's
  numerical differentiation of that quadrature;
- for an E-V data set with noise, the exact least-squares cubic and quadratic
  in x = V^(-2/3) (normal equations solved at 50 digits) and the V0, K0, K',
  E0 of their minima, which are the least-squares third- and second-order
  Birch-Murnaghan curves;
- Delta, epsilon and nu of pairs of third-order Birch-Murnaghan curves, the
  integrals by mpmath's quadrature of the textbook energy
  E = E0 + (9/16) V0 K0 [(X^(2/3) - 1)^3 K' + (X^(2/3) - 1)^2 (6 - 4 X^(2/3))],
  which the self-checks hold to the quadrature of the pressure.

The inputs are decimals that read to the same double in Python and in C++;
each is taken at the exact value of that double.

Run with Debian's python3 (python3-mpmath):
  /usr/bin/python3 tests/eos/energy_reference_values.py          writes energy_reference_values.h
  /usr/bin/python3 tests/eos/energy_reference_values.py --check  exits 1 unless the
                                                                 header is what it writes
"""

import os
import sys

import mpmath
from mpmath import mp, mpf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_values as ref  # noqa: E402  (the pressure of each family, the literals)

mp.dps = 50

MURNAGHAN, BIRCH_MURNAGHAN, VINET, NATURAL_STRAIN = ref.MURNAGHAN, ref.BIRCH_MURNAGHAN, ref.VINET, ref.NATURAL_STRAIN
FAMILY_ORDERS = ref.FAMILY_ORDERS
exact, literal, row, check, close = ref.exact, ref.literal, ref.row, ref.check, ref.close

# A set of an E-V curve per atom: V0 in A^3, K0 in eV/A^3 (0.9713 eV/A^3 is
# 155.6 GPa), K'' in A^3/eV (-4.9 A^3/eV is -0.0306 /GPa), K' away from 4 and
# 2 and K'' away from the implied values, so every term of every order counts.
PARAMETER_TEXT = ['20.37', '0.9713', '4.37', '-4.9']
V0, K0, KP, KPP = range(4)
# V/V0 from 0.40 to 1.90: within 10 % at 0.90, 0.94, 0.97, 0.995, 1.004, 1.03,
# 1.06 and 1.10 (one volume each side very near V0), and beyond at 0.40, 0.62,
# 0.80, 1.25 and 1.90, where the moments of the exponential in the Vinet and
# Murnaghan energies leave their series for their closed forms (|z| > 1).
VOLUME_TEXT = ['8.15', '12.63', '16.3', '18.33', '19.15', '19.76', '20.27', '20.45', '20.98', '21.59', '22.41',
               '25.46', '38.7']

# An E-V data set of nine volumes within 6 % of V0 (a cell of 16.48 A^3): the
# energies of a third-order Birch-Murnaghan curve (E0 -8.9373 eV, K0
# 0.4825 eV/A^3, K' 4.97) with the noise below added (up to 0.3 meV), rounded
# to 1e-7 eV.
NOISY_VOLUME_TEXT = ['15.49', '15.74', '15.99', '16.24', '16.48', '16.72', '16.98', '17.23', '17.47']
NOISY_CURVE_TEXT = ('-8.9373', '16.48', '0.4825', '4.97')
NOISE_MEV_TEXT = ['0.21', '-0.13', '0.30', '-0.27', '0.04', '0.17', '-0.22', '0.08', '-0.29']


def noisy_energy_text():
    e0, v0, k0, kp = (mpf(t) for t in NOISY_CURVE_TEXT)
    return [mpmath.nstr(e0 + textbook_bm3(v0, k0, kp, exact(v)) + mpf(n) / 1000, 8)
            for v, n in zip(NOISY_VOLUME_TEXT, NOISE_MEV_TEXT)]

# Pairs of third-order Birch-Murnaghan curves (V0 A^3, K0 eV/A^3, K'): as two
# codes give them, nearly the same, and far apart.
PAIR_TEXT = [
    (('20.37', '0.9713', '4.37'), ('20.41', '0.9588', '4.52')),
    (('16.48', '0.4825', '4.97'), ('16.4812', '0.48261', '4.969')),
    (('40.27', '0.1183', '3.61'), ('41.9', '0.0977', '5.4')),
]


def pressure_eos(family, order, p):
    """The reference_values.py EoS of a family and order with V0, K0, K', K''."""
    return ref.Eos(family, order, False, list(p) + [mpf(0)] * 3)


def energy(family, order, p, v):
    """E(V) - E0 = -(integral from V0 to V of P dV') by mpmath's quadrature."""
    eos = pressure_eos(family, order, p)
    return -mpmath.quad(lambda u: ref.pressure(eos, u, ref.TREF), [p[V0], v])


def energy_derivatives(family, order, p, v):
    """dE/dV0, dE/dK0, dE/dK', dE/dK'' by numerical differentiation of the quadrature."""
    g = []
    for j in range(4):
        def of(value, j=j):
            q = list(p)
            q[j] = value
            return energy(family, order, q, v)
        g.append(mpmath.diff(of, p[j]))
    return g


def textbook_bm3(v0, k0, kp, v):
    """The third-order Birch-Murnaghan energy as the literature writes it, E0 = 0."""
    x23 = (v0 / v) ** (mpf(2) / 3)
    return mpf(9) / 16 * v0 * k0 * ((x23 - 1) ** 3 * kp + (x23 - 1) ** 2 * (6 - 4 * x23))


# --- Least-squares polynomials in x = V^(-2/3). -----------------------------------

def least_squares(xs, ys, degree):
    """The coefficients, lowest power first, of the least-squares polynomial."""
    m = degree + 1
    a = mpmath.matrix(m, m)
    b = mpmath.matrix(m, 1)
    for x, y in zip(xs, ys):
        for i in range(m):
            b[i] += y * x ** i
            for j in range(m):
                a[i, j] += x ** (i + j)
    c = mpmath.lu_solve(a, b)
    return [c[i] for i in range(m)] + [mpf(0)] * (3 - degree)


def polynomial_minimum(c):
    """V0, K0, K', E0 from the minimum of c0 + c1 x + c2 x^2 + c3 x^3."""
    p = lambda x: c[0] + c[1] * x + c[2] * x ** 2 + c[3] * x ** 3
    p1 = lambda x: c[1] + 2 * c[2] * x + 3 * c[3] * x ** 2
    p2 = lambda x: 2 * c[2] + 6 * c[3] * x
    if c[3] == 0:
        x0 = -c[1] / (2 * c[2])
    else:
        r = mpmath.sqrt(c[2] ** 2 - 3 * c[1] * c[3])
        x0 = min(((-c[2] + s * r) / (3 * c[3]) for s in (1, -1)), key=lambda x: -p2(x))
    check(abs(p1(x0)) < mpf(10) ** -40 * max(abs(c[1]), 1) and p2(x0) > 0, 'the minimum of the polynomial')
    v0 = x0 ** (-mpf(3) / 2)
    k0 = mpf(4) / 9 * x0 ** 2 * p2(x0) / v0
    kp = 4 + mpf(2) / 3 * x0 * (6 * c[3]) / p2(x0)
    return v0, k0, kp, p(x0)


# --- The comparison measures. --------------------------------------------------------

def measures(a, b):
    """Delta (meV), epsilon and nu of two curves (V0, K0, K') by quadrature."""
    mean = (a[0] + b[0]) / 2
    v1, v2 = mean * mpf(float('0.94')), mean * mpf(float('1.06'))
    ea = lambda v: textbook_bm3(a[0], a[1], a[2], v)
    eb = lambda v: textbook_bm3(b[0], b[1], b[2], v)
    width = v2 - v1
    difference = mpmath.quad(lambda v: (ea(v) - eb(v)) ** 2, [v1, v2])
    mean_a = mpmath.quad(ea, [v1, v2]) / width
    mean_b = mpmath.quad(eb, [v1, v2]) / width
    spread_a = mpmath.quad(lambda v: (ea(v) - mean_a) ** 2, [v1, v2])
    spread_b = mpmath.quad(lambda v: (eb(v) - mean_b) ** 2, [v1, v2])
    delta = 1000 * mpmath.sqrt(difference / width)
    epsilon = mpmath.sqrt(difference / mpmath.sqrt(spread_a * spread_b))
    weights = (mpf(1), mpf(1) / 20, mpf(1) / 400)
    nu = 100 * mpmath.sqrt(sum((w * (ya - yb) / ((ya + yb) / 2)) ** 2 for w, ya, yb in zip(weights, a, b)))
    return delta, epsilon, nu


# --- The self-checks. --------------------------------------------------------------

def self_checks(params):
    for family, order in FAMILY_ORDERS:
        what = 'family %d order %d' % (family, order)
        check(energy(family, order, params, params[V0]) == 0, what + ': E(V0) = E0')
        v = exact('18.33')
        # -dE/dV is the pressure.
        slope = mpmath.diff(lambda u: energy(family, order, params, u), v)
        check(close(-slope, ref.pressure(pressure_eos(family, order, params), v, ref.TREF), 30),
              what + ': P = -dE/dV')
    # The textbook energy is the quadrature of the pressure.
    for text in VOLUME_TEXT:
        v = exact(text)
        check(close(textbook_bm3(params[V0], params[K0], params[KP], v), energy(BIRCH_MURNAGHAN, 3, params, v), 40),
              'the textbook third-order Birch-Murnaghan energy')


# --- The table. ----------------------------------------------------------------------

def table():
    params = [exact(t) for t in PARAMETER_TEXT]
    self_checks(params)
    out = []
    w = out.append
    w('// Generated by energy_reference_values.py from the pressures of the equations')
    w('// of state, in exact arithmetic (mpmath, 50 digits), each value rounded to 17')
    w('// significant digits. Do not edit: change the script and run it again')
    w('// (/usr/bin/python3). Families: 1 Murnaghan, 2 Birch-Murnaghan, 3 Vinet,')
    w('// 4 Natural Strain.')
    w('#pragma once')
    w('')
    w('namespace velkor::test::energy_reference {')
    w('')
    w('// V0 (A^3), K0 (eV/A^3), K\', K\'\' (A^3/eV) of every case, as entered.')
    w('inline constexpr double kParams[4] = {' + ', '.join(repr(float(t)) for t in PARAMETER_TEXT) + '};')
    w('')
    w('// E(V) - E0, the quadrature of -P from V0 to V, and its derivatives with')
    w('// respect to V0, K0, K\', K\'\' by differentiation of the quadrature.')
    w('struct EnergyRow {')
    w('  int family, order;')
    w('  double v, e;')
    w('  double g[4];')
    w('};')
    w('inline constexpr EnergyRow kEnergy[] = {')
    for family, order in FAMILY_ORDERS:
        for text in VOLUME_TEXT:
            v = exact(text)
            e = energy(family, order, params, v)
            g = energy_derivatives(family, order, params, v)
            w(row('%d, %d' % (family, order), repr(float(text)), literal(e),
                  '{' + ', '.join(literal(x) for x in g) + '}'))
    w('};')
    w('')

    w('// An E-V data set with noise (A^3, eV), and the minima of its exact least-squares')
    w('// cubic and quadratic in V^(-2/3): V0, K0, K\', E0.')
    w('struct EnergyData {')
    w('  double v, e;')
    w('};')
    w('inline constexpr EnergyData kNoisy[] = {')
    energy_text = noisy_energy_text()
    for vt, et in zip(NOISY_VOLUME_TEXT, energy_text):
        w(row(repr(float(vt)), repr(float(et))))
    w('};')
    w('struct PolynomialMinimum {')
    w('  int degree;')
    w('  double v0, k0, kp, e0;')
    w('};')
    w('inline constexpr PolynomialMinimum kNoisyMinimum[] = {')
    xs = [exact(t) ** (-mpf(2) / 3) for t in NOISY_VOLUME_TEXT]
    ys = [exact(t) for t in energy_text]
    for degree in (3, 2):
        v0, k0, kp, e0 = polynomial_minimum(least_squares(xs, ys, degree))
        w(row(str(degree), literal(v0), literal(k0), literal(kp), literal(e0)))
    w('};')
    w('')

    w('// Pairs of third-order Birch-Murnaghan curves (V0 A^3, K0 eV/A^3, K\') and their')
    w('// Delta (meV), epsilon and nu.')
    w('struct Curve {')
    w('  double v0, k0, kp;')
    w('};')
    w('struct PairRow {')
    w('  Curve a, b;')
    w('  double delta, epsilon, nu;')
    w('};')
    w('inline constexpr PairRow kPairs[] = {')
    for a_text, b_text in PAIR_TEXT:
        a = [exact(t) for t in a_text]
        b = [exact(t) for t in b_text]
        delta, epsilon, nu = measures(a, b)
        w(row('{%s}' % ', '.join(repr(float(t)) for t in a_text), '{%s}' % ', '.join(repr(float(t)) for t in b_text),
              literal(delta), literal(epsilon), literal(nu)))
    w('};')
    w('')
    w('}  // namespace velkor::test::energy_reference')
    return '\n'.join(out) + '\n'


def main():
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'energy_reference_values.h')
    text = table()
    if sys.argv[1:] == ['--check']:
        with open(header, encoding='ascii') as f:
            if f.read() != text:
                sys.exit('energy_reference_values.h is not what energy_reference_values.py writes: run the script')
        return
    if sys.argv[1:]:
        sys.exit('usage: energy_reference_values.py [--check]')
    with open(header, 'w', encoding='ascii') as f:
        f.write(text)


if __name__ == '__main__':
    main()
