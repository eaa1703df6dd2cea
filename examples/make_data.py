#!/usr/bin/env python3
"""Synthetic data sets for the VELKOR examples.

Each example states the equation of state that makes its data and the noise
added to it.  For every nominal pressure the exact volume (or cell edge) is
found by bisection on the pressure function, then normal noise of the stated
standard deviations is added to every observed quantity, and the values are
written in the VELKOR data-file format: fields of 10 characters, always with
a decimal point (a number written without one would get 3 implied decimals).

The noise comes from a fixed-seed splitmix64 generator and the Box-Muller
transform, so the files are the same on every machine and every Python.

    python3 examples/make_data.py            # rewrite examples/*/*.dat
    python3 examples/make_data.py --out DIR  # write DIR/<name>/<name>.dat

The functions below are plain Python versions of the textbook equations; the
example tests use them to check VELKOR's tables independently.
"""

import argparse
import math
import os
from dataclasses import dataclass, field

# ---------------------------------------------------------------------------
# Equations of state.  p is a dict of the parameters: V0, K0, Kp (and for the
# thermal model alpha0, alpha1, dKdT, Tref).  V is always a volume; a cell
# edge a stands for the volume a**3.


def reference_at(p, t):
    """V0 and K0 at temperature t: alpha(T) = alpha0 + alpha1*T integrated
    from Tref, and a linear temperature dependence of K0."""
    if 'alpha0' not in p:
        return p['V0'], p['K0']
    tref = p['Tref']
    v0 = p['V0'] * math.exp(p['alpha0'] * (t - tref)
                            + p['alpha1'] / 2.0 * (t * t - tref * tref))
    return v0, p['K0'] + p['dKdT'] * (t - tref)


def birch_murnaghan3(v, v0, k0, kp):
    """Third-order Birch-Murnaghan pressure, in terms of the Eulerian strain."""
    x = v0 / v
    y = x ** (2.0 / 3.0) - 1.0          # twice the Eulerian strain
    return 1.5 * k0 * (x ** (7.0 / 3.0) - x ** (5.0 / 3.0)) * (1.0 + 0.75 * (kp - 4.0) * y)


def vinet(v, v0, k0, kp):
    """Vinet (universal) pressure."""
    x = (v / v0) ** (1.0 / 3.0)
    return 3.0 * k0 * (1.0 - x) / (x * x) * math.exp(1.5 * (kp - 1.0) * (1.0 - x))


FAMILIES = {'Birch-Murnaghan': birch_murnaghan3, 'Vinet': vinet}


def pressure(p, v, t=None):
    v0, k0 = reference_at(p, t if t is not None else p.get('Tref', 298.0))
    return FAMILIES[p['family']](v, v0, k0, p['Kp'])


def volume(p, target, t=None):
    """The volume at which the EoS gives the pressure target (bisection; the
    pressure falls monotonically with volume over the bracket)."""
    v0, _ = reference_at(p, t if t is not None else p.get('Tref', 298.0))
    lo, hi = 0.5 * v0, 1.2 * v0
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if pressure(p, mid, t) > target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def bulk_modulus(p, v, t=None):
    """K = -V dP/dV, by a central difference (relative step 1e-5)."""
    h = v * 1e-5
    return -v * (pressure(p, v + h, t) - pressure(p, v - h, t)) / (2.0 * h)


def bulk_modulus_prime(p, v, t=None):
    """K' = dK/dP, as a quotient of central differences (relative step 1e-3)."""
    h = v * 1e-3
    dk = bulk_modulus(p, v + h, t) - bulk_modulus(p, v - h, t)
    return dk / (pressure(p, v + h, t) - pressure(p, v - h, t))


def bulk_modulus_second(p, v, t=None):
    """K'' = dK'/dP, one more quotient of central differences."""
    h = v * 1e-3
    dkp = bulk_modulus_prime(p, v + h, t) - bulk_modulus_prime(p, v - h, t)
    return dkp / (pressure(p, v + h, t) - pressure(p, v - h, t))


def strain(family, compression):
    """Finite strain f of the compression V/V0: Eulerian for Birch-Murnaghan,
    (V/V0)^(1/3) for Vinet."""
    if family == 'Birch-Murnaghan':
        return (compression ** (-2.0 / 3.0) - 1.0) / 2.0
    return compression ** (1.0 / 3.0)


def normalized_pressure_model(p, f):
    """F predicted at strain f: a straight line in f for third-order
    Birch-Murnaghan (intercept K0, slope 3/2 K0 (K'-4)); for Vinet the
    logarithm of the Vinet normalized pressure, linear in f."""
    if p['family'] == 'Birch-Murnaghan':
        return p['K0'] * (1.0 + 1.5 * (p['Kp'] - 4.0) * f)
    return math.log(p['K0']) + 1.5 * (p['Kp'] - 1.0) * (1.0 - f)


# ---------------------------------------------------------------------------
# Reproducible normal noise.


class Noise:
    """splitmix64 uniforms turned into standard normals by Box-Muller."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF
        self.spare = None

    def _uniform(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        z ^= z >> 31
        return ((z >> 11) + 0.5) / float(1 << 53)      # in (0, 1)

    def normal(self, sigma):
        if self.spare is None:
            r = math.sqrt(-2.0 * math.log(self._uniform()))
            phi = 2.0 * math.pi * self._uniform()
            self.spare = r * math.sin(phi)
            return sigma * r * math.cos(phi)
        value, self.spare = self.spare, None
        return sigma * value


# ---------------------------------------------------------------------------
# The three examples.


@dataclass
class Example:
    name: str
    title: str
    params: dict                 # parameters that make the data, raw units
    columns: list                # keywords of the column line, in field order
    pressures: list              # nominal pressures
    temperatures: list = field(default_factory=lambda: [None])
    sigma: dict = field(default_factory=dict)   # noise = the sigma columns
    decimals: dict = field(default_factory=dict)
    seed: int = 1
    linear: bool = False

    def describe(self):
        p = self.params
        edge = 'a0 = %.4f A' % p['V0'] ** (1.0 / 3.0) if self.linear else 'V0 = %.2f A^3' % p['V0']
        lines = ['%s, K0 = %.1f GPa, K\' = %.2f' % (edge, p['K0'], p['Kp'])]
        if 'alpha0' in p:
            lines.append('alpha0 = %.2fe-5/K, alpha1 = %.2fe-8/K^2, dK/dT = %.3f GPa/K, Tref = %.0f K'
                         % (p['alpha0'] * 1e5, p['alpha1'] * 1e8, p['dKdT'], p['Tref']))
        units = {'P': ' GPa', 'T': ' K', 'V': ' A^3', 'a': ' A'}
        noise = ', '.join('sigma(%s) = %.*f%s' % (k, self.decimals[k], self.sigma[k], units[k])
                          for k in self.sigma)
        lines.append('noise: normal, %s, seed %d' % (noise, self.seed))
        return lines

    def rows(self):
        noise = Noise(self.seed)
        out = []
        for t in self.temperatures:
            for p_nominal in self.pressures:
                v = volume(self.params, p_nominal, t)
                x = v ** (1.0 / 3.0) if self.linear else v
                observed = {'P': p_nominal + noise.normal(self.sigma['P'])}
                if t is not None:
                    observed['T'] = t + noise.normal(self.sigma['T'])
                key = 'a' if self.linear else 'V'
                observed[key] = x + noise.normal(self.sigma[key])
                out.append(observed)
        return out

    def text(self):
        keys = {'PRESS': 'P', 'TEMP': 'T', 'VOLUME': 'V', 'LINEAR': 'a'}
        lines = ['TITLE  ' + self.title]
        lines += ['COM    ' + line for line in self.describe()]
        lines.append('COM    made by examples/make_data.py; fields of 10 characters')
        lines.append('FORMAT ' + ' '.join(self.columns))
        for row in self.rows():
            fields = []
            for column in self.columns:
                if column.startswith('SIG'):
                    key = {'SIGP': 'P', 'SIGT': 'T', 'SIGV': 'V', 'SIGL': 'a'}[column]
                    value = self.sigma[key]
                else:
                    key = keys[column]
                    value = row[key]
                # Adding 0.0 turns a rounded -0.0 into 0.0.
                value = round(value, self.decimals[key]) + 0.0
                fields.append('%10.*f' % (self.decimals[key], value))
            lines.append(''.join(fields))
        return '\n'.join(lines) + '\n'


EXAMPLES = [
    Example(
        name='pv',
        title='Synthetic P-V data, third-order Birch-Murnaghan EoS',
        params={'family': 'Birch-Murnaghan', 'V0': 74.70, 'K0': 160.0, 'Kp': 4.00},
        columns=['PRESS', 'SIGP', 'VOLUME', 'SIGV'],
        pressures=[0.0001] + [0.6 * i for i in range(1, 16)],
        sigma={'P': 0.010, 'V': 0.010},
        decimals={'P': 4, 'V': 4},
        seed=1),
    Example(
        name='pvt',
        title='Synthetic P-V-T data, thermal third-order Birch-Murnaghan EoS',
        params={'family': 'Birch-Murnaghan', 'V0': 290.00, 'K0': 127.0, 'Kp': 4.80,
                'alpha0': 2.8e-5, 'alpha1': 1.0e-8, 'dKdT': -0.020, 'Tref': 298.0},
        columns=['PRESS', 'SIGP', 'TEMP', 'SIGT', 'VOLUME', 'SIGV'],
        pressures=[0.0001] + [1.3 * i for i in range(1, 7)],
        temperatures=[298.0, 450.0, 600.0, 750.0, 900.0],
        sigma={'P': 0.020, 'T': 1.0, 'V': 0.030},
        decimals={'P': 4, 'T': 2, 'V': 4},
        seed=2),
    Example(
        name='edges',
        title='Synthetic cell edges of a cubic phase, Vinet EoS',
        params={'family': 'Vinet', 'V0': 8.0800 ** 3, 'K0': 190.0, 'Kp': 4.50},
        columns=['PRESS', 'SIGP', 'LINEAR', 'SIGL'],
        pressures=[0.0001] + [0.55 * i for i in range(1, 18)],
        sigma={'P': 0.010, 'a': 0.0003},
        decimals={'P': 4, 'a': 5},
        seed=3,
        linear=True),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=here, help='folder that receives <name>/<name>.dat')
    args = parser.parse_args()
    for example in EXAMPLES:
        folder = os.path.join(args.out, example.name)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, example.name + '.dat'), 'w', newline='\n') as f:
            f.write(example.text())


if __name__ == '__main__':
    main()
