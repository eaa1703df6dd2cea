#!/usr/bin/python3
"""How soon a long call ends after Ctrl-C: a child process makes the call
(velkor.compare of N points with sigmas of P and V, by default 4 000 000;
or velkor.fit, or velkor.fit_many of N/20 sets of 20 points), this process
sends it SIGINT once the call has run for DELAY seconds, and times from the
signal to the child's report that KeyboardInterrupt reached Python. Prints
each round's latency (ms) and their median.

usage: PYTHONPATH=build/python bench/python_interrupt_bench.py [compare|fit|fit_many [N [DELAY [ROUNDS]]]]
"""

import os
import signal
import statistics
import subprocess
import sys
import time

CHILD = r"""
import sys, time
import numpy as np
import velkor
what, n = sys.argv[1], int(sys.argv[2])
v = np.linspace(100.0, 80.0, n)
p = velkor.Eos("BM3", V0=100.0, K0=160.0, Kp=4.5).pressure(v) + 0.01 * np.sin(np.arange(n))
if what == "fit_many":
    sets = [velkor.Data(p=p[k:k + 20], v=v[k:k + 20], sigma_p=np.full(20, 0.01)) for k in range(0, n, 20)]
else:
    data = velkor.Data(p=p, v=v, sigma_p=np.full(n, 0.01), sigma_v=np.full(n, 0.001))
print("start", flush=True)
try:
    if what == "compare":
        velkor.compare(data)
    elif what == "fit":
        for _ in range(100):
            velkor.fit(data, "BM3")
    else:
        for _ in range(100):
            velkor.fit_many(sets, "BM3")
    print("ended", flush=True)
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else "compare"
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 4_000_000
    delay = float(sys.argv[3]) if len(sys.argv) > 3 else 3.0
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    latencies = []
    for _ in range(rounds):
        child = subprocess.Popen([sys.executable, "-c", CHILD, what, str(n)], stdout=subprocess.PIPE, text=True)
        assert child.stdout.readline().strip() == "start"
        time.sleep(delay)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        line = child.stdout.readline().split()
        child.wait()
        if not line or line[0] != "interrupted":
            print("the call ended before the signal: %s" % line)
            continue
        latencies.append((float(line[1]) - sent) * 1e3)
        print("%s of %d: KeyboardInterrupt %.0f ms after SIGINT" % (what, n, latencies[-1]), flush=True)
    if latencies:
        print("median %.0f ms (load %s)" % (statistics.median(latencies),
                                            " ".join("%.2f" % x for x in os.getloadavg())))


if __name__ == "__main__":
    main()
