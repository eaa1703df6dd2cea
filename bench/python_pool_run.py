#!/usr/bin/python3
"""The fits of bench/python_pool_bench.py on the module's threads against one
thread, in three settings of the machine:

  alone      one process;
  taskset    one process under taskset -c 0 (one CPU);
  8 at once  eight processes fitting at the same time, all on one thread or
             all on the pool.

For each number of points, the median time of a fit on one thread
(set_threads(1)) and on the pool (the automatic choice) of the module in
BUILD/python, and with --before OTHER_BUILD that of the module of another
build on its pool (a module without set_threads has no other choice). Each
figure is the median over --rounds rounds, the modes in turn within a round;
for 8 at once, the median over the rounds of the mean (and the worst) of the
eight processes' medians. The ratios are the medians of each round's ratio
to that round's one-thread time.

usage: bench/python_pool_run.py [--build BUILD] [--before OTHER_BUILD]
           [--points 20,500,5000,50000] [--rounds 5] [--only alone,taskset,8]
"""

import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "python_pool_bench.py")


def launch(build, threads, points, taskset=False):
    env = dict(os.environ, PYTHONPATH=os.path.join(build, "python"), OPENBLAS_NUM_THREADS="1")
    command = ["/usr/bin/python3", SCRIPT, "--threads", threads, "--points", str(points),
               "--repeat", "7"]
    if taskset:
        command = ["taskset", "-c", "0"] + command
    return subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)


def microseconds(process):
    out, _ = process.communicate()
    if process.returncode != 0:
        sys.exit("a benchmark process failed")
    return float(out.split()[-1])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.dirname(HERE)
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--before")
    parser.add_argument("--points", default="20,500,5000,50000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--only", default="alone,taskset,8")
    args = parser.parse_args(argv[1:])
    modes = [("one thread", args.build, "1"), ("pool", args.build, "auto")]
    if args.before:
        modes.append(("before, pool", args.before, "auto"))
    print("load average at start: %s" % open("/proc/loadavg").read().strip())
    print("%-10s %7s" % ("setting", "points") + "".join("%16s" % m[0] for m in modes)
          + "".join("%14s" % (m[0].replace(", pool", "") + "/one") for m in modes[1:]))
    for scenario in args.only.split(","):
        print("(load average %s)" % " ".join(open("/proc/loadavg").read().split()[:3]))
        for points in (int(x) for x in args.points.split(",")):
            rounds = {m[0]: [] for m in modes}
            worst = {m[0]: [] for m in modes}
            for _ in range(args.rounds):
                for name, build, threads in modes:
                    if scenario == "8":
                        times = [microseconds(p) for p in
                                 [launch(build, threads, points) for _ in range(8)]]
                        rounds[name].append(statistics.mean(times))
                        worst[name].append(max(times))
                    else:
                        rounds[name].append(microseconds(
                            launch(build, threads, points, taskset=scenario == "taskset")))
            cells = ""
            for name, _, _ in modes:
                cell = "%.1f" % statistics.median(rounds[name])
                if scenario == "8":
                    cell += " (%.0f)" % statistics.median(worst[name])
                cells += "%16s" % cell
            # Each round's ratio to the one-thread time of the same round (the
            # modes ran one after another), then their median: a load that
            # drifts from round to round cancels out.
            ratios = "".join("%14.2f" % statistics.median(
                [t / o for t, o in zip(rounds[m[0]], rounds["one thread"])]) for m in modes[1:])
            label = "8 at once" if scenario == "8" else scenario
            print("%-10s %7d%s%s" % (label, points, cells, ratios), flush=True)
    print("load average at end: %s" % open("/proc/loadavg").read().strip())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
