"""Small data sets for the velkor-compare tests, made here from the textbook
equations so that the verdicts can be checked against how each set was made.
Noise comes from Python's seeded Mersenne Twister through Box-Muller, the
same on every machine."""

import math
import random


def birch_murnaghan4(v, v0, k0, kp, kpp):
    """Fourth-order Birch-Murnaghan pressure in the Eulerian strain f."""
    f = ((v0 / v) ** (2.0 / 3.0) - 1.0) / 2.0
    c3 = 1.5 * (kp - 4.0)
    c4 = 1.5 * (k0 * kpp + (kp - 4.0) * (kp - 3.0) + 35.0 / 9.0)
    return 3.0 * k0 * f * (1.0 + 2.0 * f) ** 2.5 * (1.0 + c3 * f + c4 * f * f)


def volume_at(pressure, target, v0):
    """Bisection for the volume at which pressure(v) equals target."""
    lo, hi = 0.4 * v0, 1.1 * v0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if pressure(mid) > target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def noisy_set(pressure, v0, pressures, sigma_p, seed):
    """(P, sigma P, V) rows: exact volumes, pressures with normal noise."""
    rng = random.Random(seed)
    rows = []
    for p in pressures:
        v = volume_at(pressure, p, v0)
        noise = math.sqrt(-2.0 * math.log(1.0 - rng.random())) * math.cos(2.0 * math.pi * rng.random())
        rows.append((p + sigma_p * noise, sigma_p, v))
    return rows


def write_pv(path, title, rows):
    """A VELKOR data file with columns PRESS SIGP VOLUME, fields of 10 characters."""
    with open(path, 'w') as f:
        f.write('TITLE  %s\n' % title)
        f.write('FORMAT PRESS SIGP VOLUME\n')
        for p, s, v in rows:
            f.write('%10.4f%10.4f%10.4f\n' % (p, s, v))


def fourth_order(path):
    """K0 = 100, K' = 5, K'' = -0.2 /GPa to 40 GPa: far from the K'' of -0.059
    that the third-order truncation implies for these K0 and K'."""
    bm4 = lambda v: birch_murnaghan4(v, 60.0, 100.0, 5.0, -0.2)
    write_pv(path, 'fourth-order Birch-Murnaghan, K0 100, Kp 5, Kpp -0.2',
             noisy_set(bm4, 60.0, [2.0 * i for i in range(21)], 0.01, 4))


def too_few(path):
    """Four data: one short of the five a fourth-order fit needs beyond its four parameters."""
    bm3 = lambda v: birch_murnaghan4(v, 60.0, 100.0, 5.0, -(1.0 / 100.0) * (2.0 + 35.0 / 9.0))
    write_pv(path, 'four data', noisy_set(bm3, 60.0, [0.0, 3.0, 6.0, 9.0], 0.01, 5))


def growing(path):
    """Volumes that grow with pressure: no compressible solid; a fit from a
    positive K0 must run away to a negative one."""
    with open(path, 'w') as f:
        f.write('TITLE  volume grows with pressure\nFORMAT PRESS VOLUME\n')
        for i in range(8):
            f.write('%10.4f%10.4f\n' % (1.0 * i, 100.0 + 0.2 * i + 0.01 * (i % 3)))
