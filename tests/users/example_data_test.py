#!/usr/bin/env python3
"""The data files of examples/ are exactly what examples/make_data.py makes
from the parameters and noise it states, and every data line has its values
in 10-character fields with a decimal point; the E-V example examples/ev/ev.csv
is what examples/make_energy_data.py makes, its comment header says what it
is, and its Vinet energy is the one whose -dE/dV is make_data's Vinet
pressure."""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'examples'))
import make_data  # noqa: E402
import make_energy_data  # noqa: E402

failures = []
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(ROOT, 'examples', 'make_data.py'), '--out', out],
                   check=True)
    for example in make_data.EXAMPLES:
        name = example.name + '.dat'
        with open(os.path.join(out, example.name, name), 'rb') as f:
            made = f.read()
        with open(os.path.join(ROOT, 'examples', example.name, name), 'rb') as f:
            committed = f.read()
        if made != committed:
            failures.append('%s differs from what make_data.py makes' % name)
        lines = committed.decode('ascii').split('\n')[:-1]
        data = lines[lines.index('FORMAT ' + ' '.join(example.columns)) + 1:]
        expected = len(example.pressures) * len(example.temperatures)
        if len(data) != expected:
            failures.append('%s has %d data lines, not %d' % (name, len(data), expected))
        field = r' *-?[0-9]+\.[0-9]+'
        for line in data:
            fields = [line[i:i + 10] for i in range(0, len(line), 10)]
            if len(fields) != len(example.columns) or not all(
                    re.fullmatch(field, x) and len(x) == 10 for x in fields):
                failures.append('%s: bad data line %r' % (name, line))
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(ROOT, 'examples', 'make_energy_data.py'), '--out', out],
                   check=True)
    with open(os.path.join(out, 'ev', 'ev.csv'), 'rb') as f:
        made = f.read()
    with open(os.path.join(ROOT, 'examples', 'ev', 'ev.csv'), 'rb') as f:
        committed = f.read()
    if made != committed:
        failures.append('ev.csv differs from what make_energy_data.py makes')
    lines = committed.decode('ascii').split('\n')[:-1]
    comments = [line for line in lines if line.startswith('#')]
    if not comments or not comments[0].startswith('# Synthetic E-V data of a cubic crystal'):
        failures.append('ev.csv: the first comment line does not say what the file is')
    header = lines.index('V (A^3),E (eV)')
    data = lines[header + 1:]
    if header != len(comments) or len(data) != make_energy_data.COUNT:
        failures.append('ev.csv: %d comment lines and %d data lines under the header' % (header, len(data)))
    for line in data:
        if not re.fullmatch(r'[0-9]+\.[0-9]{4},-[0-9]+\.[0-9]{6}', line):
            failures.append('ev.csv: bad data line %r' % line)
    # The closed form: -dE/dV by a central difference is the Vinet pressure.
    e = make_energy_data
    k0 = e.K0_GPA / e.GPA_PER_EV_PER_A3
    for v in e.volumes() + [0.8 * e.V0, 1.2 * e.V0]:
        h = 1e-4 * v
        slope = (e.vinet_energy(v + h, e.E0, e.V0, k0, e.KP) - e.vinet_energy(v - h, e.E0, e.V0, k0, e.KP)) / (2 * h)
        p = make_data.vinet(v, e.V0, e.K0_GPA, e.KP)
        if abs(-slope * e.GPA_PER_EV_PER_A3 - p) > 1e-6 * max(1.0, abs(p)):
            failures.append('ev.csv: -dE/dV %.9g GPa is not the Vinet pressure %.9g GPa at V = %g'
                            % (-slope * e.GPA_PER_EV_PER_A3, p, v))
for message in failures:
    print('FAILED: ' + message)
sys.exit(1 if failures else 0)
