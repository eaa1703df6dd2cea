#!/usr/bin/env python3
"""The data files of examples/ are exactly what examples/make_data.py makes
from the parameters and noise it states, and every data line has its values
in 10-character fields with a decimal point."""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'examples'))
import make_data  # noqa: E402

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
for message in failures:
    print('FAILED: ' + message)
sys.exit(1 if failures else 0)
