#!/usr/bin/python3
"""Fits per second, and per core, of many small P-V fits from Python: 100 000
sets of 20 points (third-order Birch-Murnaghan, sigma P in the weights, the
start chosen from the data), each way a user may take:

1. a Python loop of velkor.fit, one call per set (one core);
2. velkor.fit_many of a list of velkor.Data (the module's threads);
3. velkor.fit_many of one pandas table with a column naming each set;
4. velkor.dask.fit_table of the same table on a distributed LocalCluster of
   this machine (WORKERS processes of one thread each), the summary computed.

Each way is run ROUNDS times; the best round is shown with the median. The
cores of a way are the threads it runs on: one for the loop, the module's
threads for fit_many (velkor.threads() where the module has it, else the
machine's threads less one, at most eight), the worker processes for Dask.
"per core" divides the fits per second by them; "per CPU second" divides the
fits by the CPU time of this process (time.process_time, every thread of it:
the loop and fit_many only). On a machine with other work the figures move
with its load: the load average is printed before each way.

usage: PYTHONPATH=build/python bench/python_batch_bench.py [SETS [WORKERS [ROUNDS]]]
(needs Debian's python3-pandas, python3-dask and python3-distributed).
"""

import os
import statistics
import sys
import time

import numpy as np

import velkor

SETS = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
WORKERS = int(sys.argv[2]) if len(sys.argv) > 2 else 4
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
POINTS = 20


def module_threads():
    if hasattr(velkor, "threads"):
        return velkor.threads()
    return min(8, max(1, (os.cpu_count() or 2)))


def sets():
    e = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.5)
    rng = np.random.default_rng(11)
    v = np.linspace(74.7, 66.0, POINTS)
    p = e.pressure(v)[None, :] + rng.normal(0.0, 0.03, (SETS, POINTS))
    return v, p


def timed(run):
    wall, cpu = [], []
    for _ in range(ROUNDS):
        w, c = time.perf_counter(), time.process_time()
        run()
        wall.append(time.perf_counter() - w)
        cpu.append(time.process_time() - c)
    return wall, cpu


def show(name, count, wall, cpu, cores):
    best = min(wall)
    line = "%-28s %9.0f fits/s (median %9.0f)  %8.0f per core (%d)" % (
        name, count / best, count / statistics.median(wall), count / best / cores, cores)
    if cpu is not None:
        line += "  %8.0f per CPU second" % (count / min(cpu))
    print("  load %s" % " ".join("%.2f" % x for x in os.getloadavg()))
    print(line, flush=True)


def main():
    import pandas as pd
    v, p = sets()
    sigma = np.full(POINTS, 0.03)
    data = [velkor.Data(p=row, v=v, sigma_p=sigma) for row in p]
    table = pd.DataFrame({"set": np.repeat(np.arange(SETS), POINTS), "p": p.ravel(),
                          "v": np.tile(v, SETS), "sigma_p": 0.03})
    print("%d sets of %d points, %d rounds; %d CPUs" % (SETS, POINTS, ROUNDS, os.cpu_count()))

    loop_sets = data[: max(1, SETS // 10)]  # a tenth: the loop is the slow way
    wall, cpu = timed(lambda: [velkor.fit(d, "BM3") for d in loop_sets])
    show("loop of velkor.fit", len(loop_sets), wall, cpu, 1)
    wall, cpu = timed(lambda: velkor.fit_many(data, "BM3"))
    show("fit_many(list of Data)", SETS, wall, cpu, module_threads())
    wall, cpu = timed(lambda: velkor.fit_many(table, "BM3", by="set"))
    show("fit_many(table, by='set')", SETS, wall, cpu, module_threads())
    # Bit for bit: the batch against the loop on the loop's sets.
    for a, b in zip(velkor.fit_many(loop_sets, "BM3"), (velkor.fit(d, "BM3") for d in loop_sets)):
        assert a.params == b.params and a.esd == b.esd

    import dask.dataframe as dd
    from velkor import dask as velkor_dask
    from distributed import Client, LocalCluster
    with LocalCluster(n_workers=WORKERS, threads_per_worker=1, processes=True, dashboard_address=None,
                      host="127.0.0.1") as cluster, Client(cluster) as client:
        frame = client.persist(dd.from_pandas(table, npartitions=WORKERS * 4))
        client.wait_for_workers(WORKERS)
        velkor_dask.fit_table(frame, "set", "BM3").compute()  # the workers import velkor once
        wall, _ = timed(lambda: velkor_dask.fit_table(frame, "set", "BM3").compute())
        show("dask fit_table (%d workers)" % WORKERS, SETS, wall, None, WORKERS)


if __name__ == "__main__":
    main()
