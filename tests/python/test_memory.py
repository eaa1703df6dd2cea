"""A fit called 10 000 times keeps the memory of the process flat: the
resident set (/proc/self/statm) after 10 000 fits, with their reports and
propagated ESDs, is within a few MiB of what it was after the first 500."""

import os

import numpy as np

import velkor
from conftest import SOURCE

PAGE = os.sysconf("SC_PAGE_SIZE")


def resident():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * PAGE


def one(data):
    f = velkor.fit(data, "BM3", start={"V0": 74.5, "K0": 150.0, "Kp": 4.5})
    f.report()
    f.console_report()
    f.eos.volume(np.array([0.0, 5.0]), esd=True)
    return f


def test_ten_thousand_fits_keep_memory_flat():
    data = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    for _ in range(500):
        one(data)
    before = resident()
    for _ in range(10000):
        f = one(data)
    after = resident()
    assert f.converged
    # Each fit holds some 20 KiB while it lives; a leak of one per fit would
    # grow the process by some 200 MiB.
    assert after - before < 4 * 1024 * 1024, (before, after)


# A fit of a million points and the Fit it leaves, in a child process: the
# peak resident set above what the process held with its input arrays made.
# The points are held once (velkor.Data's arrays are views of them, the fit and
# the Fit share them), a cycle's evaluations need room for one chunk, and the
# Fit's per-datum arrays are views of the result: some 96 bytes a point for
# the Data and 24 for the Fit. The bound leaves room for the allocator.
PEAK = """
import resource, sys
import numpy as np
import velkor
n = int(sys.argv[1])
v = np.linspace(100.0, 80.0, n)
p = velkor.Eos("BM3", V0=100.0, K0=160.0, Kp=4.5).pressure(v) + 0.01 * np.sin(np.arange(n))
sp, sv = np.full(n, 0.01), np.full(n, 0.001)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
f = velkor.fit(velkor.Data(p=p, v=v, sigma_p=sp, sigma_v=sv), "BM3")
assert f.converged
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print((after - before) * 1024 / n)
"""


def test_a_fit_of_a_million_points_holds_its_points_once():
    import subprocess
    import sys
    out = subprocess.run([sys.executable, "-c", PEAK, "1000000"], capture_output=True, text=True, check=True)
    per_point = float(out.stdout)
    assert per_point < 150.0, "%.1f bytes a point" % per_point
