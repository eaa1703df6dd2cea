"""Ctrl-C stops a long call within about a second with KeyboardInterrupt: a
fit, a comparison, a batch and a vectorised Eos call, each run in a child
process that is sent SIGINT while the call runs (the work runs with the
interpreter lock released; the waiting thread looks at the signals every
100 ms and asks the engine to stop)."""

import os
import signal
import subprocess
import sys
import time

import pytest

# The data: thermal Birch-Murnaghan data with sigma P, T and V in the weights
# (three pressures per datum and cycle), N points.
PRELUDE = """
import sys, time
import numpy as np
import velkor
n = int(sys.argv[1])
truth = velkor.Eos("BM4", V0=100.0, K0=160.0, Kp=4.5, Kpp=-0.03, alpha0=3e-5, alpha1=1e-8, dKdT=-0.02)
v = np.linspace(100.0, 80.0, n)
t = np.where(np.arange(n) % 3 == 0, 300.0, np.where(np.arange(n) % 3 == 1, 500.0, 700.0))
p = truth.pressure(v, t) + 0.02 * np.sin(np.arange(n))
data = velkor.Data(p=p, v=v, t=t, sigma_p=np.full(n, 0.02), sigma_t=np.full(n, 2.0), sigma_v=np.full(n, 0.01))
"""

# (name, points, the call)
CALLS = [
    ("fit", 3_000_000, "velkor.fit(data, 'BM4', start={'K0': 120.0, 'Kp': 6.0})"),
    ("compare", 1_500_000, "velkor.compare(data)"),
    ("batch", 1_000_000, "velkor.fit_many([data, data, data, data], 'BM4', start={'K0': 120.0})"),
    ("eos", 1_000, "truth.integral_vdp(np.linspace(0.0, 50.0, 2_000_000), t=300.0)"),
]


@pytest.mark.parametrize("name, points, call", CALLS, ids=[c[0] for c in CALLS])
def test_ctrl_c_stops_the_call_within_a_second(name, points, call):
    script = PRELUDE + """
print("ready", flush=True)
try:
    %s
except KeyboardInterrupt:
    print("interrupted", flush=True)
    raise
print("finished", flush=True)
""" % call
    child = subprocess.Popen([sys.executable, "-c", script, str(points)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    assert child.stdout.readline().strip() == "ready"
    time.sleep(0.3)
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    took = time.monotonic() - sent
    assert "finished" not in out, "the call ended before Ctrl-C: make it longer"
    assert "interrupted" in out and "KeyboardInterrupt" in err, err
    assert child.returncode != 0
    assert took < 1.5, "the call took %.2f s to stop" % took
