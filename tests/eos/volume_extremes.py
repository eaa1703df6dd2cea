"""Reference volumes for the volume search at extreme pressures.

Solves P(V) = p with mpmath at 50 digits, by bisection on log V (every EoS here
has P falling with V), for V0 = 100, K0 = 160, K' = 4 (K'' of order 3 is not
used by these orders). The results are the expected values of
volume_test.cpp (VolumeAt.ExtremePressuresGiveTheRoot); run with
/usr/bin/python3 tests/eos/volume_extremes.py.
"""
import mpmath as mp

mp.mp.dps = 50
V0, K0, KP = mp.mpf(100), mp.mpf(160), mp.mpf(4)


def birch_murnaghan3(v):
    x = V0 / v
    y = x ** (mp.mpf(2) / 3) - 1
    return mp.mpf(3) / 2 * K0 * (x ** (mp.mpf(7) / 3) - x ** (mp.mpf(5) / 3)) * (1 + mp.mpf(3) / 4 * (KP - 4) * y)


def natural_strain3(v):
    x = V0 / v
    l = mp.log(x)
    return x * K0 * (l + (KP - 2) / 2 * l ** 2)


def vinet(v):
    x = (v / V0) ** (mp.mpf(1) / 3)
    return 3 * K0 * (1 - x) / x ** 2 * mp.exp(mp.mpf(3) / 2 * (KP - 1) * (1 - x))


def root(pressure, p):
    lo, hi = mp.mpf("1e-300"), 2 * V0
    for _ in range(3000):
        mid = mp.sqrt(lo * hi)
        if pressure(mid) > p:
            lo = mid
        else:
            hi = mid
    return lo


CASES = [
    ("Birch-Murnaghan 3", birch_murnaghan3, "1e6"),
    ("Birch-Murnaghan 3", birch_murnaghan3, "1e7"),
    ("Birch-Murnaghan 3", birch_murnaghan3, "1e8"),
    ("Natural Strain 3", natural_strain3, "1e6"),
    ("Natural Strain 3", natural_strain3, "1e7"),
    ("Vinet", vinet, "1e6"),
    ("Vinet", vinet, "1e7"),
    ("Birch-Murnaghan 3", birch_murnaghan3, "1e-9"),
    ("Natural Strain 3", natural_strain3, "1e-9"),
    ("Vinet", vinet, "1e-9"),
    ("Birch-Murnaghan 3", birch_murnaghan3, "1e-14"),
]

for name, pressure, p in CASES:
    print(f"{name:20s} P = {p:6s} V = {mp.nstr(root(pressure, mp.mpf(p)), 17)}")
