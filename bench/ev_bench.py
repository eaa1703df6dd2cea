#!/usr/bin/python3
"""Speed of the module's E-V fits against ASE's EquationOfState, in one
Python process (medians of repeated timeit runs).

1. One 7-point curve (the seven middle volumes of examples/ev/ev.csv),
   third-order Birch-Murnaghan: velkor.fit_energy with the ESDs of V0, K0 and
   K' read (the EnergyData made in the call) against
   EquationOfState(volumes, energies, eos="birchmurnaghan").fit().
2. 1000 such curves, each the curve plus its own noise of 0.02 meV (a fixed
   seed): velkor.fit_energy_many of the curves as rows of two arrays, with
   the parameters and ESDs of every fit read (EnergyFits.params, .esd), and
   of a list of 1000 EnergyData made in the call; against 1000 ASE fits in a
   loop.

Before timing, each pair is checked to give the same V0, K0 and K' to the
digits both give: ASE's curve_fit stops at a relative change of the sum of
squares of 1.5e-8, which leaves its parameters short of the least-squares
minimum by up to some 3e-4 of their ESDs: V0 and K0 to six significant
digits (a relative difference below 5e-7), K' to four (below 5e-5), on one
curve in 50 of the batch; the largest differences are printed. The machine's load (os.getloadavg) is printed before
and after, and every figure is the median of `repeat` runs.

usage: PYTHONPATH=build/python bench/ev_bench.py [REPEAT]
(needs Debian's python3-ase: its public EquationOfState, run as a peer).
"""

import os
import statistics
import sys
import timeit
from pathlib import Path

import numpy as np
from ase.eos import EquationOfState
from ase.units import GPa

import velkor

SOURCE = Path(__file__).resolve().parents[1]
CURVES = 1000
NOISE = 2e-5  # eV


def median_time(call, repeat):
    """The median time of one call, from `repeat` timeit runs of n calls
    each (n chosen so that a run takes some 0.2 s)."""
    timer = timeit.Timer(call)
    n, _ = timer.autorange()
    return statistics.median(t / n for t in timer.repeat(repeat=repeat, number=max(1, n)))


# The relative differences allowed (the digits ASE gives) and the largest seen.
ALLOWED = {"V0": 5e-7, "K0": 5e-7, "K'": 5e-5}
LARGEST = dict.fromkeys(ALLOWED, 0.0)


def agree(ours, theirs, what):
    for name, a, b in zip(ALLOWED, ours, theirs):
        LARGEST[name] = max(LARGEST[name], abs(a - b) / abs(b))
        if not abs(a - b) <= ALLOWED[name] * abs(b):
            sys.exit("%s: %s differs: velkor %.10g, ASE %.10g" % (what, name, a, b))


def ase_parameters(eos):
    v0, e0, b = eos.fit()
    return v0, b / GPa, eos.eos_parameters[2]


def main():
    repeat = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    d = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")
    v, e = np.array(d.v[1:8]), np.array(d.e[1:8])

    def ours():
        f = velkor.fit_energy(velkor.EnergyData(v, e), "BM3")
        return f.params["V0"], f.params["K0"], f.params["Kp"], f.esd["V0"], f.esd["K0"], f.esd["Kp"]

    def ase():
        return EquationOfState(v, e, eos="birchmurnaghan").fit()

    agree(ours()[:3], ase_parameters(EquationOfState(v, e, eos="birchmurnaghan")), "one curve")
    t_ours, t_ase = median_time(ours, repeat), median_time(ase, repeat)
    print("one 7-point BM3 curve:    velkor %9.1f us   ASE %9.1f us   ratio 1/%.1f\n"
          % (t_ours * 1e6, t_ase * 1e6, t_ase / t_ours))

    rng = np.random.default_rng(7)
    es = e + rng.normal(0.0, NOISE, (CURVES, len(v)))
    vs = np.tile(v, (CURVES, 1))
    fits = velkor.fit_energy_many((vs, es), "BM3")
    params = fits.params()
    for k in range(0, CURVES, 50):
        agree((params["V0"][k], params["K0"][k], params["Kp"][k]),
              ase_parameters(EquationOfState(v, es[k], eos="birchmurnaghan")), "curve %d" % k)

    def many_rows():
        f = velkor.fit_energy_many((vs, es), "BM3")
        return f.params(), f.esd()

    def many_data():
        f = velkor.fit_energy_many([velkor.EnergyData(v, row) for row in es], "BM3")
        return f.params(), f.esd()

    def many_ase():
        return [EquationOfState(v, row, eos="birchmurnaghan").fit() for row in es]

    print("largest relative differences of velkor and ASE: " +
          ", ".join("%s %.1e" % kv for kv in LARGEST.items()))
    t_rows = median_time(many_rows, repeat)
    t_data = median_time(many_data, repeat)
    t_many_ase = median_time(many_ase, max(3, repeat // 3))
    print("1000 curves, as arrays:   velkor %9.2f ms   ASE %9.2f ms   ratio 1/%.1f"
          % (t_rows * 1e3, t_many_ase * 1e3, t_many_ase / t_rows))
    print("1000 curves, EnergyData:  velkor %9.2f ms   ASE %9.2f ms   ratio 1/%.1f"
          % (t_data * 1e3, t_many_ase * 1e3, t_many_ase / t_data))
    print("load average after:  %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
