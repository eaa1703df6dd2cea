#!/usr/bin/python3
"""Reference values of the E-V fit, computed in exact arithmetic.

Two E-V data sets as a density-functional code writes them, each the energies
of a Vinet curve (mpmath's quadrature of the Vinet pressure, as
tests/eos/energy_reference_values.py computes E(V)) at volumes within 6 % of
V0, with a stated noise added and rounded to the digits such a code prints:

- per atom in eV, 11 volumes, E about -3.7 eV;
- per cell in Ry, 9 volumes, E about -7868 Ry (an all-electron total energy,
  where a residual of the total energies would keep few digits of the rise of
  the curve).

For each, with mpmath at 50 digits:

- the exact least-squares third-order Birch-Murnaghan curve: the
  least-squares cubic in x = V^(-2/3) (normal equations solved at 50 digits)
  and the E0, V0, K0, K' of its minimum, the cubic being that curve exactly;
  for the first set also the curve of weights 1/sigma_E^2 for two sets of
  sigmas, one below the scatter (chi2w above 1) and one above it (chi2w below
  1);
- the ESDs of E0, V0, K0, K' at that minimum from the Jacobian J of the
  textbook energy (mpmath's differentiation): the square roots of the
  diagonal of s (J' W J)^-1, s the weighted chi-squared S/(N - 4) when it
  exceeds 1 or with unit weights, else 1;
- K0 and its ESD in GPa through the CODATA 2014 factors as decimals
  (1 eV/A^3 = 160.21766208 GPa, 1 Ry = 13.605693009 eV).

The self-checks hold the minimum to a zero gradient of the weighted sum of
squares of the textbook energy, and the noisy energies to the Vinet curve.

The inputs are decimals that read to the same double in Python and in C++;
each is taken at the exact value of that double.

Run with Debian's python3 (python3-mpmath):
  /usr/bin/python3 tests/engine/energy_fit_reference_values.py          writes energy_fit_reference_values.h
  /usr/bin/python3 tests/engine/energy_fit_reference_values.py --check  exits 1 unless the
                                                                        header is what it writes
"""

import os
import sys
from decimal import Decimal

import mpmath
from mpmath import mp, mpf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'eos'))
import energy_reference_values as eref  # noqa: E402  (E(V) by quadrature of the pressure)
import reference_values as ref  # noqa: E402  (the literals and checks)

mp.dps = 50

exact, literal, row, check, close = ref.exact, ref.literal, ref.row, ref.check, ref.close

GPA_PER_EV_PER_A3 = mpf('160.21766208')
EV_PER_UNIT = {'eV': mpf(1), 'Ry': mpf('13.605693009')}


class DataSet:
    """A Vinet curve (E0, V0, K0 in unit/A^3, K'), the volumes and the noise."""

    def __init__(self, name, unit, curve, volumes, noise, decimals, sigma_sets=()):
        self.name, self.unit, self.curve = name, unit, curve
        self.volumes, self.noise, self.decimals = volumes, noise, decimals
        self.sigma_sets = sigma_sets

    def curve_at(self, v):
        e0, v0, k0, kp = (mpf(t) for t in self.curve)
        return e0 + eref.energy(eref.VINET, 3, [v0, k0, kp, mpf(0)], v)

    def energy_text(self):
        """The curve with the noise, rounded to `decimals` places."""
        step = Decimal(10) ** -self.decimals
        return [str(Decimal(mpmath.nstr(self.curve_at(exact(v)) + mpf(n), 40)).quantize(step))
                for v, n in zip(self.volumes, self.noise)]


# Aluminium-like, per atom: V0 16.52 A^3, K0 0.4770 eV/A^3 (76.4 GPa), K' 4.45,
# volumes 0.94 to 1.06 V0 by 0.012, noise up to 0.05 meV, energies to 1e-6 eV.
# Sigmas 0.01 meV (below the noise) and 0.1 meV (above it).
PER_ATOM = DataSet(
    'kPerAtom', 'eV', ('-3.7457', '16.52', '0.4770', '4.45'),
    ['15.5288', '15.727', '15.9253', '16.1235', '16.3218', '16.52', '16.7182', '16.9165', '17.1147', '17.313',
     '17.5112'],
    ['0.000031', '-0.000017', '0.000044', '-0.000050', '0.000008', '0.000023', '-0.000036', '0.000012',
     '-0.000041', '0.000027', '-0.000005'],
    6,
    sigma_sets=[
        ('kSmallSigmas', ['1.0e-5'] * 5 + ['1.5e-5'] * 6),
        ('kLargeSigmas', ['1.0e-4', '1.2e-4', '0.8e-4', '1.0e-4', '1.1e-4', '0.9e-4', '1.0e-4', '1.3e-4',
                          '1.0e-4', '0.7e-4', '1.0e-4']),
    ])

# A two-atom cell in Ry, all-electron: V0 23.61 A^3, K0 0.06423 Ry/A^3 (140.0
# GPa), K' 4.88, volumes 0.94 to 1.06 V0 by 0.015, noise up to 3e-7 Ry,
# energies to 1e-8 Ry.
PER_CELL = DataSet(
    'kPerCell', 'Ry', ('-7868.39147', '23.61', '0.06423', '4.88'),
    ['22.1934', '22.5476', '22.9017', '23.2559', '23.61', '23.9642', '24.3183', '24.6725', '25.0266'],
    ['0.00000021', '-0.00000013', '0.00000030', '-0.00000027', '0.00000004', '0.00000017', '-0.00000022',
     '0.00000008', '-0.00000029'],
    8)


def textbook_bm3(p, v):
    """E0 + the third-order Birch-Murnaghan energy as the literature writes it."""
    e0, v0, k0, kp = p
    x23 = (v0 / v) ** (mpf(2) / 3)
    return e0 + mpf(9) / 16 * v0 * k0 * ((x23 - 1) ** 3 * kp + (x23 - 1) ** 2 * (6 - 4 * x23))


def weighted_cubic(xs, ys, ws):
    """The coefficients, lowest power first, of the weighted least-squares cubic."""
    a = mpmath.matrix(4, 4)
    b = mpmath.matrix(4, 1)
    for x, y, w in zip(xs, ys, ws):
        for i in range(4):
            b[i] += w * y * x ** i
            for j in range(4):
                a[i, j] += w * x ** (i + j)
    c = mpmath.lu_solve(a, b)
    return [c[i] for i in range(4)]


def jacobian(p, volumes):
    rows = []
    for v in volumes:
        g = []
        for j in range(4):
            def of(value, j=j):
                q = list(p)
                q[j] = value
                return textbook_bm3(q, v)
            g.append(mpmath.diff(of, p[j]))
        rows.append(g)
    return rows


def fit(volumes, energies, weights, unit_weights):
    """E0, V0, K0, K' of the weighted least-squares BM3 curve and their ESDs."""
    xs = [v ** (-mpf(2) / 3) for v in volumes]
    v0, k0, kp, e0 = eref.polynomial_minimum(weighted_cubic(xs, energies, weights))
    p = [e0, v0, k0, kp]
    j = jacobian(p, volumes)
    residuals = [e - textbook_bm3(p, v) for v, e in zip(volumes, energies)]
    # The minimum: the gradient of the weighted sum of squares vanishes.
    for c in range(4):
        gradient = sum(w * r * row_[c] for w, r, row_ in zip(weights, residuals, j))
        scale = sum(abs(w * row_[c]) for w, row_ in zip(weights, j))
        check(abs(gradient) < mpf(10) ** -35 * scale, 'zero gradient at the least-squares minimum')
    a = mpmath.matrix(4, 4)
    for w, row_ in zip(weights, j):
        for r in range(4):
            for c in range(4):
                a[r, c] += w * row_[r] * row_[c]
    inverse = a ** -1
    chi2w = sum(w * r * r for w, r in zip(weights, residuals)) / (len(volumes) - 4)
    s = chi2w if (chi2w > 1 or unit_weights) else mpf(1)
    esds = [mpmath.sqrt(s * inverse[i, i]) for i in range(4)]
    return p, esds, chi2w


def self_checks(data, energy_text):
    v0 = mpf(data.curve[1])
    # Half a unit of the last place, and the double's own rounding of the text.
    bound = mpf(10) ** -data.decimals / 2 + abs(mpf(data.curve[0])) * mpf(2) ** -52
    for v, n, et in zip(data.volumes, data.noise, energy_text):
        check(abs(exact(et) - data.curve_at(exact(v)) - mpf(n)) <= bound,
              data.name + ': the energies are the curve with the noise')
    check(min(exact(v) for v in data.volumes) < v0 * mpf('0.9401') and max(exact(v) for v in data.volumes) > v0 *
          mpf('1.0599'), data.name + ': the volumes span 6 % either side of V0')


def fit_row(name, data, volumes, energies, weights, unit_weights, w):
    p, esds, chi2w = fit(volumes, energies, weights, unit_weights)
    gpa = GPA_PER_EV_PER_A3 * EV_PER_UNIT[data.unit]
    values = [p[0], p[1], p[2] * gpa, p[3]]
    errors = [esds[0], esds[1], esds[2] * gpa, esds[3]]
    w('// ' + name + (': chi2w %s' % mpmath.nstr(chi2w, 4)))
    w('inline constexpr Minimum ' + name + '{' + ', '.join(literal(x) for x in values) + ', ' +
      ', '.join(literal(x) for x in errors) + '};')


def table():
    out = []
    w = out.append
    w('// Generated by energy_fit_reference_values.py: the exact least-squares')
    w('// third-order Birch-Murnaghan curves of two E-V data sets (mpmath, 50')
    w('// digits), each value rounded to 17 significant digits. Do not edit: change')
    w('// the script and run it again (/usr/bin/python3).')
    w('#pragma once')
    w('')
    w('namespace velkor::test::energy_fit_reference {')
    w('')
    w('struct EnergyDatum {')
    w('  double v, e;')
    w('};')
    w('// E0 (the data\'s unit), V0 (A^3), K0 (GPa), K\' and their ESDs.')
    w('struct Minimum {')
    w('  double e0, v0, k0, kp;')
    w('  double sE0, sV0, sK0, sKp;')
    w('};')
    for data in (PER_ATOM, PER_CELL):
        energy_text = data.energy_text()
        self_checks(data, energy_text)
        w('')
        w('// %s: a Vinet curve in %s (E0 %s, V0 %s A^3, K0 %s %s/A^3, K\' %s) with noise.' %
          ((data.name, data.unit) + data.curve[:3] + (data.unit, data.curve[3])))
        w('inline constexpr EnergyDatum %s[] = {' % data.name)
        for vt, et in zip(data.volumes, energy_text):
            w(row(repr(float(vt)), repr(float(et))))
        w('};')
        volumes = [exact(t) for t in data.volumes]
        energies = [exact(t) for t in energy_text]
        fit_row(data.name + 'Unweighted', data, volumes, energies, [mpf(1)] * len(volumes), True, w)
        for sigma_name, sigmas in data.sigma_sets:
            w('inline constexpr double %s[] = {%s};' % (sigma_name, ', '.join(repr(float(s)) for s in sigmas)))
            weights = [1 / exact(s) ** 2 for s in sigmas]
            fit_row(sigma_name + 'Weighted', data, volumes, energies, weights, False, w)
    w('')
    w('}  // namespace velkor::test::energy_fit_reference')
    return '\n'.join(out) + '\n'


def main():
    header = os.path.join(HERE, 'energy_fit_reference_values.h')
    text = table()
    if sys.argv[1:] == ['--check']:
        with open(header, encoding='ascii') as f:
            if f.read() != text:
                sys.exit('energy_fit_reference_values.h is not what energy_fit_reference_values.py writes: '
                         'run the script')
        return
    if sys.argv[1:]:
        sys.exit('usage: energy_fit_reference_values.py [--check]')
    with open(header, 'w', encoding='ascii') as f:
        f.write(text)


if __name__ == '__main__':
    main()
