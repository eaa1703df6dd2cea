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
    print("\nsame digits: V0 %s(%s) K0 %s(%s) K' %s(%s); with sigma V: V0 %s K0 %s K' %s"
          % (tuple(digits(mine)[i] for i in (0, 3, 1, 4, 2, 5)) + tuple(digits(mine2)[:3])))


if __name__ == "__main__":
    main(sys.argv)
