#!/usr/bin/python3
"""Speed of the module velkor against what a user would otherwise write, in
one Python process (medians of repeated timeit runs).

1. bm3_500.dat, weights from sigma P: velkor.fit(data, "BM3", weights=("p",))
   against curve_fit(..., sigma=sigP) of scipy_bm3_fit.py (and velkor.fit from
   the script's starting values, without choosing them from the data).
2. bm3_500_sigv.dat, sigma P and sigma V in the weights: velkor.fit(data,
   "BM3") against the re-weighted curve_fit of scipy_bm3_fit_sigv.py.
3. Eos.pressure on 10^6 volumes against the same formula written in numpy
   (p_bm3 of the scipy scripts).
4. BM3 fits of 20, 500, 5000 and 50000 points with sigma P, velkor with
   scale_covar=True (curve_fit's ESDs in every regime), both from the start
   velkor chooses from the data.
5. Eos.volume of 10^6 pressures, polished and the console's, against a
   vectorised Newton iteration in numpy to the last digits.

The scipy side is the scripts themselves, imported from the bench folder
(the folder of bm3_500.dat and the two scripts; default ../shared/bench
beside the source tree). Before timing, each pair is checked to give the same
digits: V0, K0, K' and their ESDs to five decimals.

usage: PYTHONPATH=build/python bench/python_bench.py [BENCH_FOLDER]
(needs Debian's python3-scipy; unset OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE
for the numpy figures, which they slow down on some processors).
"""

import importlib.util
import os
import statistics
import sys
import timeit

import numpy as np

import velkor


def load(folder, name):
    found = importlib.util.spec_from_file_location(name, os.path.join(folder, name + ".py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def median_time(call, repeat=21):
    """The median time of one call, from `repeat` timeit runs of n calls
    each (n chosen so that a run takes some 0.2 s)."""
    timer = timeit.Timer(call)
    n, _ = timer.autorange()
    n = max(1, n)
    return statistics.median(t / n for t in timer.repeat(repeat=repeat, number=n))


def digits(values):
    return ["%.5f" % x for x in values]


def row(what, ours, theirs):
    print("%-52s %12.1f us %12.1f us %8.1fx" % (what, ours * 1e6, theirs * 1e6, theirs / ours))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = argv[1] if len(argv) > 1 else os.path.join(root, "..", "shared", "bench")
    plain = load(folder, "scipy_bm3_fit")
    sigv = load(folder, "scipy_bm3_fit_sigv")
    from scipy.optimize import curve_fit

    print("%-52s %15s %15s %9s" % ("", "velkor", "scipy/numpy", "ratio"))

    # 1. sigma-P weights.
    data = velkor.read_data(os.path.join(folder, "bm3_500.dat"))
    p, sigp, v, sigv_col = np.loadtxt(os.path.join(folder, "bm3_500_columns.dat"), comments="#",
                                      unpack=True)
    ours = velkor.fit(data, "BM3", weights=("p",))
    popt, pcov = curve_fit(plain.p_bm3, v, p, p0=[v.max(), 100.0, 4.0], sigma=sigp)
    res = (p - plain.p_bm3(v, *popt)) / sigp
    chi2w = float(res @ res) / (len(p) - 3)
    esd = np.sqrt(np.diag(pcov)) if chi2w > 1.0 else np.sqrt(np.diag(pcov / chi2w))
    mine = [ours.params[k] for k in ("V0", "K0", "Kp")] + [ours.esd[k] for k in ("V0", "K0", "Kp")]
    assert digits(mine) == digits(list(popt) + list(esd)), (mine, popt, esd)
    t_ours = median_time(lambda: velkor.fit(data, "BM3", weights=("p",)))
    t_theirs = median_time(lambda: curve_fit(plain.p_bm3, v, p, p0=[v.max(), 100.0, 4.0],
                                             sigma=sigp))
    row("BM3 fit, 500 points, sigma-P weights", t_ours, t_theirs)
    p0 = {"V0": float(v.max()), "K0": 100.0, "Kp": 4.0}
    assert digits([velkor.fit(data, "BM3", start=p0, weights=("p",)).params["K0"]]) == digits([popt[1]])
    row("  the same, from the scipy script's starting values",
        median_time(lambda: velkor.fit(data, "BM3", start=p0, weights=("p",))), t_theirs)

    # 2. sigma P and sigma V in the weights.
    data2 = velkor.read_data(os.path.join(folder, "bm3_500_sigv.dat"))
    p2, sp2, v2, sv2 = np.loadtxt(os.path.join(folder, "bm3_500_sigv_columns.dat"), comments="#",
                                  unpack=True)
    ours2 = velkor.fit(data2, "BM3")
    q, pcov2, chi2w2 = sigv.fit(p2, sp2, v2, sv2)
    mine2 = [ours2.params[k] for k in ("V0", "K0", "Kp")] + [ours2.esd[k] for k in ("V0", "K0", "Kp")]
    assert digits(mine2) == digits(list(q) + list(np.sqrt(np.diag(pcov2)))), (mine2, q)
    assert "%.4f" % ours2.chi2w == "%.4f" % chi2w2
    t_ours2 = median_time(lambda: velkor.fit(data2, "BM3"))
    t_theirs2 = median_time(lambda: sigv.fit(p2, sp2, v2, sv2), repeat=11)
    row("BM3 fit, 500 points, sigma P and sigma V", t_ours2, t_theirs2)
    p0 = {"V0": float(v2.max()), "K0": 100.0, "Kp": 4.0}
    assert digits([velkor.fit(data2, "BM3", start=p0).params["K0"]]) == digits([q[1]])
    row("  the same, from the scipy script's starting values",
        median_time(lambda: velkor.fit(data2, "BM3", start=p0)), t_theirs2)

    # 3. pressures of 10^6 volumes.
    eos = ours.eos
    vols = np.linspace(0.7 * eos.params["V0"], eos.params["V0"], 1000000)
    pars = (eos.params["V0"], eos.params["K0"], eos.params["Kp"])
    assert np.allclose(eos.pressure(vols), plain.p_bm3(vols, *pars), rtol=1e-12, atol=1e-12)
    t_ours3 = median_time(lambda: eos.pressure(vols), repeat=11)
    t_theirs3 = median_time(lambda: plain.p_bm3(vols, *pars), repeat=11)
    row("Eos.pressure of 10^6 volumes (BM3)", t_ours3, t_theirs3)
    fit_sizes(plain)
    volumes_of_a_million()
    print("\nsame digits: V0 %s(%s) K0 %s(%s) K' %s(%s); with sigma V: V0 %s K0 %s K' %s"
          % (tuple(digits(mine)[i] for i in (0, 3, 1, 4, 2, 5)) + tuple(digits(mine2)[:3])))

def fit_sizes(plain):
    """BM3 fits of n points (sigma P 0.01) from the data's own start against
    curve_fit from the same start, with velkor's scale_covar=True so that the
    ESDs are curve_fit's (absolute_sigma=False) in every regime."""
    from scipy.optimize import curve_fit
    truth = velkor.Eos("BM3", V0=113.0, K0=37.0, Kp=6.0)
    rng = np.random.default_rng(1)
    for n in (20, 500, 5000, 50000):
        p = np.linspace(0.0, 9.0, n)
        v = truth.volume(p, polish=True)
        p = p + rng.normal(0.0, 0.01, n)
        sig = np.full(n, 0.01)
        data = velkor.Data(p, v, sigma_p=sig)
        ours = velkor.fit(data, "BM3", scale_covar=True)
        start = [ours.start[k] for k in ("V0", "K0", "Kp")]
        popt, pcov = curve_fit(plain.p_bm3, v, p, p0=start, sigma=sig)
        mine = [ours.params[k] for k in ("V0", "K0", "Kp")] + [ours.esd[k] for k in ("V0", "K0", "Kp")]
        assert digits(mine) == digits(list(popt) + list(np.sqrt(np.diag(pcov)))), (n, mine, popt)
        repeat = 21 if n <= 5000 else 7
        row("BM3 fit, %d points, sigma P (scale_covar=True)" % n,
            median_time(lambda: velkor.fit(data, "BM3", scale_covar=True), repeat),
            median_time(lambda: curve_fit(plain.p_bm3, v, p, p0=start, sigma=sig), repeat))


def volumes_of_a_million():
    """Eos.volume(p, polish=True) of 10^6 pressures against a vectorised
    Newton iteration in numpy on the same closed form, both to the last
    digits (checked to 1e-13 of the volume)."""
    eos = velkor.Eos("BM3", V0=113.0, K0=37.0, Kp=6.0)
    v0, k0, kp = 113.0, 37.0, 6.0
    pressures = np.linspace(0.0, 9.0, 1000000)

    def newton(p):
        v = np.full(p.shape, v0)
        for _ in range(60):
            x = v0 / v
            x23, x53, x73 = x ** (2.0 / 3.0), x ** (5.0 / 3.0), x ** (7.0 / 3.0)
            b = 1.0 + 0.75 * (kp - 4.0) * (x23 - 1.0)
            f = 1.5 * k0 * (x73 - x53) * b - p
            # dP/dx, and dx/dV = -x/V
            dfdx = 1.5 * k0 * ((7.0 / 3.0) * x ** (4.0 / 3.0) - (5.0 / 3.0) * x23) * b + \
                1.5 * k0 * (x73 - x53) * 0.75 * (kp - 4.0) * (2.0 / 3.0) * x ** (-1.0 / 3.0)
            step = f / (dfdx * (-x / v))
            v = v - step
            if np.all(np.abs(step) <= 1e-15 * v):
                break
        return v

    assert np.allclose(eos.volume(pressures, polish=True), newton(pressures), rtol=1e-13, atol=0)
    row("Eos.volume(polish=True) of 10^6 pressures (BM3)",
        median_time(lambda: eos.volume(pressures, polish=True), 5),
        median_time(lambda: newton(pressures), 5))
    row("Eos.volume (the console's search) of 10^6 pressures",
        median_time(lambda: eos.volume(pressures), 5), median_time(lambda: newton(pressures), 5))


if __name__ == "__main__":
    main(sys.argv)
