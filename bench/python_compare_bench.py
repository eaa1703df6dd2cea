#!/usr/bin/python3
"""velkor.compare (every EoS fitted to one data set, checked and judged)
against what scipy does in the same time: eight curve_fit calls of the
third-order Birch-Murnaghan pressure of scipy_bm3_fit.py (p_bm3), from the
start velkor chooses, on the same N points with sigma P. velkor.compare is
timed on the module's threads (its four chains of fits at once) and on one
thread (set_threads(1)), and with four threads set (set_threads(4): a
number set is not reduced for the CPUs that other work keeps busy, so the
chains run at once on a busy machine too). Medians of timeit runs (ms), with the load average.

usage: PYTHONPATH=build/python bench/python_compare_bench.py [BENCH_FOLDER [N,N,...]]
(BENCH_FOLDER: the folder of scipy_bm3_fit.py, default ../shared/bench
beside the source tree; needs Debian's python3-scipy).
"""

import os
import statistics
import sys
import timeit

import numpy as np

import velkor
from python_bench import load, median_time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    from scipy.optimize import curve_fit
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "shared", "bench")
    sizes = [int(x) for x in (sys.argv[2] if len(sys.argv) > 2 else "500,5000,50000").split(",")]
    plain = load(folder, "scipy_bm3_fit")
    truth = velkor.Eos("BM3", V0=113.0, K0=37.0, Kp=6.0)
    rng = np.random.default_rng(1)
    print("load %s; %d threads" % (" ".join("%.2f" % x for x in os.getloadavg()), velkor.threads()))
    print("%8s %16s %16s %16s %22s" % ("points", "compare (pool)", "compare (1)", "compare (4 set)",
                                         "8 x curve_fit (BM3)"))
    for n in sizes:
        p = np.linspace(0.0, 9.0, n)
        v = truth.volume(p, polish=True)
        p = p + rng.normal(0.0, 0.01, n)
        sig = np.full(n, 0.01)
        data = velkor.Data(p, v, sigma_p=sig)
        start = [velkor.starting_eos(data, "BM3").params[k] for k in ("V0", "K0", "Kp")]
        repeat = 11 if n <= 5000 else 5
        pool = median_time(lambda: velkor.compare(data), repeat)
        velkor.set_threads(1)
        one = median_time(lambda: velkor.compare(data), repeat)
        velkor.set_threads(4)
        four = median_time(lambda: velkor.compare(data), repeat)
        velkor.set_threads(None)

        def eight():
            for _ in range(8):
                curve_fit(plain.p_bm3, v, p, p0=start, sigma=sig)
        theirs = median_time(eight, repeat)
        print("%8d %13.2f ms %13.2f ms %13.2f ms %19.2f ms"
              % (n, pool * 1e3, one * 1e3, four * 1e3, theirs * 1e3), flush=True)


if __name__ == "__main__":
    main()
