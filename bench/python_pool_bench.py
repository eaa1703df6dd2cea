#!/usr/bin/python3
"""Speed of velkor.fit and of the vectorised Eos calls on the module's worker
threads against one thread, in one Python process (medians of timeit runs).

The data: n pressures evenly spaced from 0 to 9 GPa on a third-order
Birch-Murnaghan EoS (V0 112.98, K0 37.1, K' 5.99, as ../shared/bench/bm3_500.dat),
the volumes those pressures give, and normal noise of sigma 0.010 GPa on P
(seed 20240601); each fit is velkor.fit(data, "BM3", start=(113, 40, 4),
weights=("p",)): V0, K0 and K' refined with sigma-P weights.

usage: PYTHONPATH=build/python bench/python_pool_bench.py [--threads N|auto]
           [--points 20,500,5000,50000] [--calls] [--repeat R]

--threads 1 runs the fits with velkor.set_threads(1) (no worker threads);
auto (the default) leaves the module's own choice, which is all that a module
without set_threads offers. --calls adds Eos.pressure and Eos.volume on
arrays. Each line is: what, the number of threads the module uses, the median
time of one call in microseconds. bench/python_pool_run.py runs this script
alone, under taskset -c 0 and as 8 processes at once.
"""

import argparse
import statistics
import sys
import timeit

import numpy as np

import velkor

TRUE_EOS = dict(V0=112.98, K0=37.1, Kp=5.99)
START = {"V0": 113.0, "K0": 40.0, "Kp": 4.0}


def bm3_data(n, seed=20240601):
    """n points of the BM3 EoS with noise of 0.010 GPa on P, sigma P given."""
    eos = velkor.Eos("BM3", **TRUE_EOS)
    p = np.linspace(0.0, 9.0, n)
    v = np.asarray(eos.volume(p), dtype=float)
    noisy = p + np.random.default_rng(seed).normal(0.0, 0.010, n)
    return velkor.Data(noisy, v, sigma_p=np.full(n, 0.010))


def median_time(call, repeat):
    """The median time of one call, from `repeat` timeit runs of m calls each
    (m chosen so that a run takes some 0.2 s)."""
    timer = timeit.Timer(call)
    m, _ = timer.autorange()
    m = max(1, m)
    return statistics.median(t / m for t in timer.repeat(repeat=repeat, number=m))


def thread_count():
    return velkor.threads() if hasattr(velkor, "threads") else "-"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--threads", default="auto")
    parser.add_argument("--points", default="20,500,5000,50000")
    parser.add_argument("--calls", action="store_true")
    parser.add_argument("--repeat", type=int, default=9)
    args = parser.parse_args(argv[1:])
    if args.threads != "auto":
        if not hasattr(velkor, "set_threads"):
            sys.exit("this module has no set_threads: only --threads auto")
        velkor.set_threads(int(args.threads))
    for n in (int(x) for x in args.points.split(",")):
        data = bm3_data(n)
        fit = velkor.fit(data, "BM3", start=START, weights=("p",))
        assert fit.converged, fit.message
        t = median_time(lambda: velkor.fit(data, "BM3", start=START, weights=("p",)), args.repeat)
        print("fit %d %s %.1f" % (n, thread_count(), t * 1e6), flush=True)
    if args.calls:
        eos = velkor.Eos("BM3", **TRUE_EOS)
        for n in (1000, 10000, 100000, 1000000):
            v = np.linspace(0.7 * TRUE_EOS["V0"], TRUE_EOS["V0"], n)
            t = median_time(lambda: eos.pressure(v), args.repeat)
            print("pressure %d %s %.1f" % (n, thread_count(), t * 1e6), flush=True)
        for n in (10, 100, 1000, 10000):
            p = np.linspace(0.0, 9.0, n)
            t = median_time(lambda: eos.volume(p), args.repeat)
            print("volume %d %s %.1f" % (n, thread_count(), t * 1e6), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
