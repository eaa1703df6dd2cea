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
