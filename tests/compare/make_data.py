#!/usr/bin/python3
"""The data sets of the comparison tests, one for each statistical rule.

Each set is made here from the textbook equations of state (written out below,
not taken from VELKOR) with normal noise on the pressures from Python's seeded
Mersenne Twister through Box-Muller, the same on every machine; each file says
in its comment lines what made it. The C++ tests of velkor/compare.h
(compare_test.cpp) and the tests of the tools read them.

  fourth.dat        fourth-order Birch-Murnaghan, K' 2.8, K'' +0.08 /GPa, 16 points
                    to 27 GPa: K' varies from 2.8 to about 5 over the range, so
                    BM2 (K' 4) fits about as well as BM3, while BM4 is far better
                    than both; stepping up from order 2 would stop at 2.
  late_step.dat     the same EoS with more noise: BM3 -> BM4 is significant but
                    BM4 is not significantly better than BM2, so order 2 stays and
                    the significant step is named.
  large_sigmas.dat  third-order Birch-Murnaghan, K' 4.15, sigmas twice the noise:
                    chi2w far below 1, and K' more than one ESD from 4 on the scale
                    of the F test though within one of VELKOR's unscaled ESDs.
  small_sigmas.dat  third-order Birch-Murnaghan, sigmas a quarter of the noise:
                    chi2w far above 1.
  scale.dat         third-order Birch-Murnaghan, K' 4.6, 20 points to 12 GPa, sigmas
                    half the noise: chi2w near 4 for every fit, so AICc takes its
                    scale from the scatter; on the sigmas as given every difference
                    would be about four times larger.
  percent.dat       third-order Birch-Murnaghan, K0 306, 12 points to 11 GPa with
                    sigma P 3 % of P (noise alike): the point at 0.0001 GPa has sigma
                    3e-6 and nearly all the weight.
  misfit.dat        Vinet, K' 6, 20 points to 30 GPa: BM2 and NS2 misfit
                    systematically (few runs of residual signs), BM3 and V do not;
                    Vinet has the lowest AICc.
  two_isotherms.dat thermal third-order Birch-Murnaghan at 298 and 700 K: alpha0
                    and dK/dT refined, alpha1 not; order 4 not nested.
  four_points.dat   four points: the fourth orders have too few data.
  growing.dat       volumes that grow with pressure, no compressible solid: a fit
                    from a positive K0 runs away and stops with its divergence.
  touching.dat      fourth-order Birch-Murnaghan, 12 points to 5 GPa: the printed
                    variance-covariance matrix of a BM4 fit has fields that touch
                    (a negative value fills its F10.5 field) and fields of asterisks.
  kbar.dat          third-order Birch-Murnaghan in kbar, 120 points to 500 kbar
                    with sigmas of 12 kbar: weights print as 0.01, K0 has a variance
                    in the thousands, PVCAL's sigma of K and F are asterisks.

  /usr/bin/python3 tests/compare/make_data.py          writes the files into data/
  /usr/bin/python3 tests/compare/make_data.py --check  exits 1 unless they are what it writes
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, 'data')
TREF = 298.0
TOUCHING_SEED = 7
KBAR_SEED = 3


def birch_murnaghan(v, v0, k0, kp, kpp):
    """Fourth-order Birch-Murnaghan in the Eulerian strain f; the third order
    is the fourth with the K'' the truncation implies."""
    f = ((v0 / v) ** (2.0 / 3.0) - 1.0) / 2.0
    c3 = 1.5 * (kp - 4.0)
    c4 = 1.5 * (k0 * kpp + (kp - 4.0) * (kp - 3.0) + 35.0 / 9.0)
    return 3.0 * k0 * f * (1.0 + 2.0 * f) ** 2.5 * (1.0 + c3 * f + c4 * f * f)


def third_order_kpp(k0, kp):
    return -((3.0 - kp) * (4.0 - kp) + 35.0 / 9.0) / k0


def vinet(v, v0, k0, kp):
    x = (v / v0) ** (1.0 / 3.0)
    return 3.0 * k0 * (1.0 - x) / (x * x) * math.exp(1.5 * (kp - 1.0) * (1.0 - x))


def volume_at(pressure, target, v0):
    """Bisection for the volume at which pressure(v) equals target."""
    lo, hi = 0.3 * v0, 1.2 * v0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if pressure(mid) > target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def normal(rng):
    return math.sqrt(-2.0 * math.log(1.0 - rng.random())) * math.cos(2.0 * math.pi * rng.random())


def isothermal(pressure, v0, pressures, noise, sigma, seed):
    """(P, sigma P, V) rows: exact volumes, pressures with normal noise."""
    rng = random.Random(seed)
    return [(p + noise * normal(rng), sigma, volume_at(pressure, p, v0)) for p in pressures]


def in_percent(pressure, v0, pressures, percent, seed):
    """(P, sigma P, V) rows with sigma P and the noise `percent` % of P."""
    rng = random.Random(seed)
    rows = []
    for p in pressures:
        sigma = percent / 100.0 * p
        rows.append((p + sigma * normal(rng), sigma, volume_at(pressure, p, v0)))
    return rows


def spread(count, top):
    return [top * i / (count - 1) for i in range(count)]


def text(title, comments, columns, rows, form):
    lines = ['TITLE  ' + title] + ['COM    ' + c for c in comments] + ['FORMAT ' + columns]
    return '\n'.join(lines + [form % row for row in rows]) + '\n'


def pv_file(title, comments, rows):
    return text(title, comments, 'PRESS SIGP VOLUME', rows, '%10.4f%10.4f%10.4f')


def fourth_order(noise, seed):
    bm4 = lambda v: birch_murnaghan(v, 100.0, 160.0, 2.8, 0.08)
    return isothermal(bm4, 100.0, spread(16, 27.0), noise, noise, seed)


def two_isotherms():
    """V0(T) = V0 exp(alpha0 (T - Tref) + alpha1 (T^2 - Tref^2) / 2), K0(T) = K0 + dK/dT (T - Tref)."""
    v0, k0, kp, alpha0, alpha1, dkdt = 150.0, 120.0, 4.6, 3.0e-5, 1.0e-8, -0.02
    rng = random.Random(11)
    rows = []
    for t in (298.0, 700.0):
        v0t = v0 * math.exp(alpha0 * (t - TREF) + alpha1 * (t * t - TREF * TREF) / 2.0)
        k0t = k0 + dkdt * (t - TREF)
        bm3 = lambda v: birch_murnaghan(v, v0t, k0t, kp, third_order_kpp(k0t, kp))
        for p in spread(10, 12.0):
            rows.append((p + 0.01 * normal(rng), 0.01, t, volume_at(bm3, p, v0t)))
    return text('thermal BM3 at two temperatures',
                ['V0 150, K0 120, Kp 4.6, alpha0 3e-5, alpha1 1e-8, dK/dT -0.02, Tref 298',
                 'noise 0.01 GPa on P, seed 11'],
                'PRESS SIGP TEMP VOLUME', rows, '%10.4f%10.4f%10.1f%10.4f')


def files():
    bm3 = lambda kp: (lambda v: birch_murnaghan(v, 100.0, 160.0, kp, third_order_kpp(160.0, kp)))
    return {
        'fourth.dat': pv_file('fourth-order Birch-Murnaghan', [
            'V0 100, K0 160, Kp 2.8, Kpp +0.08 /GPa; 16 points to 27 GPa',
            'noise 0.02 GPa on P, sigma P 0.02, seed 3'], fourth_order(0.02, 3)),
        'late_step.dat': pv_file('fourth-order Birch-Murnaghan, more noise', [
            'V0 100, K0 160, Kp 2.8, Kpp +0.08 /GPa; 16 points to 27 GPa',
            'noise 0.03 GPa on P, sigma P 0.03, seed 7'], fourth_order(0.03, 7)),
        'large_sigmas.dat': pv_file('third-order Birch-Murnaghan, sigmas twice the noise', [
            'V0 100, K0 160, Kp 4.15; 14 points to 10 GPa',
            'noise 0.01 GPa on P, sigma P 0.02, seed 4'],
            isothermal(bm3(4.15), 100.0, spread(14, 10.0), 0.01, 0.02, 4)),
        'small_sigmas.dat': pv_file('third-order Birch-Murnaghan, sigmas a quarter of the noise', [
            'V0 100, K0 160, Kp 4.5; 14 points to 10 GPa',
            'noise 0.02 GPa on P, sigma P 0.005, seed 5'],
            isothermal(bm3(4.5), 100.0, spread(14, 10.0), 0.02, 0.005, 5)),
        'misfit.dat': pv_file('Vinet, K\' 6', [
            'V0 100, K0 160, Kp 6; 20 points to 30 GPa',
            'noise 0.02 GPa on P, sigma P 0.02, seed 3'],
            isothermal(lambda v: vinet(v, 100.0, 160.0, 6.0), 100.0, spread(20, 30.0), 0.02, 0.02, 3)),
        'two_isotherms.dat': two_isotherms(),
        'touching.dat': pv_file('fourth-order Birch-Murnaghan, 12 points to 5 GPa', [
            'V0 60, K0 100, Kp 5, Kpp -0.1 /GPa; noise 0.1 GPa on P, sigma P 0.1, seed %d' % TOUCHING_SEED],
            isothermal(lambda v: birch_murnaghan(v, 60.0, 100.0, 5.0, -0.1), 60.0, spread(12, 5.0),
                       0.1, 0.1, TOUCHING_SEED)),
        'kbar.dat': pv_file('third-order Birch-Murnaghan, pressures in kbar', [
            'V0 74.7, K0 1600 kbar, Kp 4; 120 points to 500 kbar',
            'noise 12 kbar on P, sigma P 12, seed %d' % KBAR_SEED],
            isothermal(lambda v: birch_murnaghan(v, 74.7, 1600.0, 4.0, third_order_kpp(1600.0, 4.0)), 74.7,
                       spread(120, 500.0), 12.0, 12.0, KBAR_SEED)),
        'scale.dat': pv_file('third-order Birch-Murnaghan, sigmas half the noise', [
            'V0 100, K0 160, Kp 4.6; 20 points to 12 GPa',
            'noise 0.02 GPa on P, sigma P 0.01, seed 2'],
            isothermal(bm3(4.6), 100.0, spread(20, 12.0), 0.02, 0.01, 2)),
        'percent.dat': text('third-order Birch-Murnaghan, sigma P 3 % of P', [
            'V0 46.5, K0 306, Kp 4.6; 12 points to 11 GPa, the first at 0.0001 GPa',
            'noise and sigma P 3 % of P, seed 2'], 'PRESS SIGP VOLUME',
            in_percent(lambda v: birch_murnaghan(v, 46.5, 306.0, 4.6, third_order_kpp(306.0, 4.6)), 46.5,
                       [0.0001] + [1.0 * i for i in range(1, 12)], 3.0, 2),
            '%10.4f%10.7f%10.4f'),
        'growing.dat': text('volume grows with pressure', [], 'PRESS VOLUME',
                            [(1.0 * i, 100.0 + 0.2 * i + 0.01 * (i % 3)) for i in range(8)],
                            '%10.4f%10.4f'),
        'four_points.dat': pv_file('four points', [
            'V0 100, K0 160, Kp 4.5, third-order Birch-Murnaghan; noise 0.01, seed 7'],
            isothermal(bm3(4.5), 100.0, spread(4, 9.0), 0.01, 0.01, 7)),
    }


def main():
    made = files()
    if sys.argv[1:] == ['--check']:
        for name, content in made.items():
            with open(os.path.join(DATA, name)) as f:
                if f.read() != content:
                    sys.exit('%s is not what make_data.py writes' % name)
        return
    if sys.argv[1:]:
        sys.exit('usage: make_data.py [--check]')
    os.makedirs(DATA, exist_ok=True)
    for name, content in made.items():
        with open(os.path.join(DATA, name), 'w') as f:
            f.write(content)


if __name__ == '__main__':
    main()
