#!/usr/bin/python3
"""The memory of one large call, for /usr/bin/time -v (its "Maximum resident
set size" is the peak): N points of P-V data with sigmas of P and V made as
numpy arrays, then one of

  inputs    nothing more (the process with its input arrays alone);
  fit       velkor.fit of a Data of them (BM3), the Fit kept;
  compare   velkor.compare of them (every EoS), the Comparison kept.

The peak of `fit` or `compare` less that of `inputs`, over N, is what a call
and its kept result hold per point beside the input arrays. The script also
prints its own figure from getrusage: the growth of the peak after the arrays
were made, in bytes a point.

usage: PYTHONPATH=build/python /usr/bin/time -v bench/python_memory_bench.py MODE [N]
"""

import resource
import sys

import numpy as np

import velkor

MODE = sys.argv[1]
N = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000

v = np.linspace(100.0, 80.0, N)
p = velkor.Eos("BM3", V0=100.0, K0=160.0, Kp=4.5).pressure(v) + 0.01 * np.sin(np.arange(N))
sp, sv = np.full(N, 0.01), np.full(N, 0.001)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
if MODE == "fit":
    kept = velkor.fit(velkor.Data(p=p, v=v, sigma_p=sp, sigma_v=sv), "BM3")
    assert kept.converged
elif MODE == "compare":
    kept = velkor.compare(velkor.Data(p=p, v=v, sigma_p=sp, sigma_v=sv))
    assert kept["BM3"].fit.converged
elif MODE != "inputs":
    sys.exit("MODE is inputs, fit or compare")
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print("%s of %d points: the peak grew by %.1f bytes a point after the inputs were made"
      % (MODE, N, (after - before) * 1024.0 / N))
