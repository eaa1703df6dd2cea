#!/usr/bin/env python3
"""velkor-data against the table of column files that the page's engine is held
to as well (column_cases.json, read by column_cases_test.mjs): each case is a
file's text with the tool's options and either the VELKOR data file the tool
writes or its refusal, word for word.

    column_cases_test.py VELKOR_DATA WORKDIR   (the module velkor on PYTHONPATH)
"""

import json
import os
import shutil
import subprocess
import sys

tool, work = os.path.abspath(sys.argv[1]), sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'column_cases.json'), encoding='utf-8') as f:
    cases = json.load(f)

OPTIONS = {'decimalComma': lambda v: ['--decimal-comma'] if v else [],
           'columns': lambda v: ['--columns', v],
           'title': lambda v: ['--title', v]}

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []
for case in cases:
    name = case['file']
    with open(os.path.join(work, name), 'w', encoding='utf-8', newline='') as f:
        f.write(case['text'])
    args = [a for key, value in case.get('options', {}).items() for a in OPTIONS[key](value)]
    out = name + '.vdat'
    done = subprocess.run([sys.executable, tool] + args + [name, out], cwd=work,
                          capture_output=True, text=True)
    if 'data' in case:
        written = None
        if os.path.exists(os.path.join(work, out)):
            with open(os.path.join(work, out), encoding='ascii', newline='') as f:
                written = f.read()
        if done.returncode != 0 or written != case['data']:
            failures.append('%s: status %d, %r\nwrote %r\nexpected %r'
                            % (name, done.returncode, done.stderr, written, case['data']))
    else:
        expected = 'velkor-data: %s\n' % case['message']
        if done.returncode != 1 or done.stderr != expected or os.path.exists(os.path.join(work, out)):
            failures.append('%s: status %d\nsaid      %r\nexpected  %r'
                            % (name, done.returncode, done.stderr, expected))

for failure in failures:
    print('FAIL:', failure)
print('%d cases, %d failed' % (len(cases), len(failures)))
sys.exit(1 if failures else 0)
