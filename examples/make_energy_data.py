#!/usr/bin/env python3
"""The E-V example data set of VELKOR: examples/ev/ev.csv.

Total energies of a cubic crystal per atom, as a density-functional code
writes them at a few volumes around the minimum: the energies of a Vinet curve
of stated parameters at 9 volumes from 0.94 to 1.06 V0, with normal noise of
a stated standard deviation added (the scatter of energies converged to some
0.01 meV), volumes to 4 decimals and energies to 1e-6 eV.  The noise comes
from the fixed-seed generator of examples/make_data.py, so the file is the
same on every machine and every Python.

    python3 examples/make_energy_data.py            # rewrite examples/ev/ev.csv
    python3 examples/make_energy_data.py --out DIR  # write DIR/ev/ev.csv

The Vinet energy is the textbook closed form; the example test holds it to
-dE/dV = P of make_data.vinet.
"""

import argparse
import math
import os

from make_data import Noise

# 1 eV/A^3 in GPa (CODATA 2014), as VELKOR converts.
GPA_PER_EV_PER_A3 = 160.21766208

# Diamond-structure silicon, per atom.
CRYSTAL = 'diamond-structure silicon'
E0, V0, K0_GPA, KP = -5.4236, 20.45, 88.0, 4.25
SIGMA_E = 2.0e-5  # eV: 0.020 meV
SEED = 4
COUNT = 9
SPAN = 0.06  # the volumes run from (1 - SPAN) V0 to (1 + SPAN) V0


def vinet_energy(v, e0, v0, k0, kp):
    """E(V) of the Vinet EoS, k0 in eV/A^3: with x = (V/V0)^(1/3) and
    eta = 3 (K' - 1) / 2, E = E0 + 2 K0 V0 / (K' - 1)^2
    (2 - (5 + 3 K' (x - 1) - 3 x) exp(-eta (x - 1)))."""
    x = (v / v0) ** (1.0 / 3.0)
    eta = 1.5 * (kp - 1.0)
    return e0 + 2.0 * k0 * v0 / (kp - 1.0) ** 2 * (2.0 - (5.0 + 3.0 * kp * (x - 1.0) - 3.0 * x)
                                                    * math.exp(-eta * (x - 1.0)))


def volumes():
    return [round(V0 * (1.0 - SPAN + 2.0 * SPAN * k / (COUNT - 1)), 4) for k in range(COUNT)]


def rows():
    noise = Noise(SEED)
    k0 = K0_GPA / GPA_PER_EV_PER_A3
    return [(v, vinet_energy(v, E0, V0, k0, KP) + noise.normal(SIGMA_E)) for v in volumes()]


def text():
    lines = [
        '# Synthetic E-V data of a cubic crystal (%s), per atom, as a density-functional code' % CRYSTAL,
        '# gives its total energies: the Vinet E(V) with E0 = %.4f eV, V0 = %.2f A^3, K0 = %.1f GPa,'
        % (E0, V0, K0_GPA),
        "# K' = %.2f at %d volumes from %.2f to %.2f V0, with normal noise sigma(E) = %.3f meV (seed %d);"
        % (KP, COUNT, 1.0 - SPAN, 1.0 + SPAN, SIGMA_E * 1000.0, SEED),
        '# made by examples/make_energy_data.py.',
        'V (A^3),E (eV)',
    ]
    for v, e in rows():
        lines.append('%.4f,%.6f' % (v, e))
    return '\n'.join(lines) + '\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=here, help='folder that receives ev/ev.csv')
    args = parser.parse_args()
    folder = os.path.join(args.out, 'ev')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'ev.csv'), 'w', newline='\n') as f:
        f.write(text())


if __name__ == '__main__':
    main()
