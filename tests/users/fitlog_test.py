#!/usr/bin/env python3
"""The FIT log as the tools read it (tools/velkor_tools/fitlog.py), on logs
that velkor writes for sessions made for it: a BM4 fit whose printed matrix
has touching fields and asterisks, pressures in kbar, two passes, cell edges,
P-V-T data, a fit that stopped, a file that is no log. What each session
typed is the expected start, family and weights; the last table read from
the log must be the final table the console shows for the same fit.

    fitlog_test.py VELKOR WORKDIR
"""

import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
from velkor_tools.fitlog import LogError, read_log  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def console_table(console):
    """name -> (value, ESD) of the console's final table, read from its columns."""
    lines = console.split('\n')
    at = max(i for i, line in enumerate(lines) if 'RESULTS AFTER FINAL REFINEMENT CYCLE' in line)
    labels = {'Vo': 'V0', 'ao': 'V0', 'Ko': 'K0', 'Kp': 'Kp', 'Kpp': 'Kpp', 'Alph0': 'alpha0',
              'Alph1': 'alpha1', 'dK/dT': 'dKdT'}
    table = {}
    for line in lines[at + 2:]:
        label = line[1:6].strip()
        if label not in labels:
            break
        table[labels[label]] = tuple(float(t) if '*' not in t else None
                                     for t in (line[16:26], line[50:60]))
    return table


# session, data files, log, expected: family, parameters listed, cell edges,
# weights, T(ref), starting values as typed (F10.4 in the log), refined.
CASES = [
    ('tests/users/sessions/touching.txt', ['tests/compare/data/touching.dat'], 'touching.log',
     ('Birch-Murnaghan', 4, False, ('p',), None, {'V0': 60.0, 'K0': 100.0, 'Kp': 5.0, 'Kpp': -0.1},
      ['V0', 'K0', 'Kp', 'Kpp'])),
    # K'' of order 3 is listed at the value the truncation implies at K0 1500
    # and K' 4.5: -((3 - 4.5)(4 - 4.5) + 35/9) / 1500 = -0.0030926, F10.4.
    ('tests/users/sessions/kbar.txt', ['tests/compare/data/kbar.dat'], 'kbar.log',
     ('Birch-Murnaghan', 4, False, ('p',), None, {'V0': 74.7, 'K0': 1500.0, 'Kp': 4.5, 'Kpp': -0.0031},
      ['V0', 'K0', 'Kp'])),
    ('tests/users/sessions/passes.txt', ['examples/pv/pv.dat'], 'passes.log',
     ('Vinet', 3, False, (), None, {'V0': 74.6, 'K0': 160.0, 'Kp': 4.0}, ['V0', 'K0'])),
    ('examples/edges/session.txt', ['examples/edges/edges.dat'], 'edges.log',
     ('Vinet', 3, True, ('p', 'v'), None, {'V0': 8.07, 'K0': 180.0, 'Kp': 4.0}, ['V0', 'K0', 'Kp'])),
    # alpha0 2.5 and alpha1 0.5 as the console shows and takes them (x1e5, x1e8).
    ('examples/pvt/session.txt', ['examples/pvt/pvt.dat'], 'pvt.log',
     ('Birch-Murnaghan', 4, False, ('p', 't', 'v'), 298.0,
      {'V0': 289.5, 'K0': 120.0, 'Kp': 4.5, 'Kpp': -0.0387, 'alpha0': 2.5e-5, 'alpha1': 0.5e-8,
       'dKdT': -0.01}, ['V0', 'K0', 'Kp', 'alpha0', 'alpha1', 'dKdT'])),
]


def run(velkor, work, session, data):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in data:
        shutil.copy(os.path.join(ROOT, name), work)
    with open(os.path.join(ROOT, session), 'rb') as answers:
        done = subprocess.run([velkor], stdin=answers, cwd=work, capture_output=True, timeout=120)
    return done.stdout.decode('ascii', 'replace')


def main():
    velkor, work = sys.argv[1:3]
    for session, data, log_name, expected in CASES:
        folder = os.path.join(work, log_name[:-4])
        console = run(velkor, folder, session, data)
        with open(os.path.join(folder, log_name)) as f:
            log = read_log(f.read())
        family, listed, edges, weights, tref, start, refined = expected
        got = (log.family_name, log.listed, log.edges, log.weights, log.tref, log.refined)
        want = (family, listed, edges, weights, tref, refined)
        check(got == want, '%s: read %r, expected %r' % (log_name, got, want))
        check(log.data_name == os.path.basename(data[0]), '%s: data file %r' % (log_name, log.data_name))
        check(set(log.start) == set(start) and all(abs(log.start[k] - v) <= 1e-12 * max(1.0, abs(v))
                                                   for k, v in start.items()),
              '%s: start %r, typed %r' % (log_name, log.start, start))
        check(log.final == console_table(console),
              '%s: last table %r, console %r' % (log_name, log.final, console_table(console)))
        check(log.chi2w is not None and log.converged, '%s: chi2w %r' % (log_name, log.chi2w))
    # The touching fields and the asterisks of the matrix are in the log read.
    with open(os.path.join(work, 'touching', 'touching.log')) as f:
        text = f.read()
    check('**********' in text and any(c.isdigit() and n == '-' for c, n in zip(text, text[1:])),
          'the touching log has no touching fields or asterisks')
    # A fit that stopped, and a file that is no log: one line each.
    folder = os.path.join(work, 'stopped')
    run(velkor, folder, 'tests/users/sessions/stopped.txt', ['tests/compare/data/four_points.dat'])
    for path, words in ((os.path.join(folder, 'stopped.log'),
                         'the last fit in the log stopped: ***** TOO FEW DATA FOR THE NUMBER OF '
                         'REFINED PARAMETERS'),
                        (os.path.join(ROOT, 'examples', 'pv', 'pv.dat'),
                         'no FIT in the log ("P-V DATA FROM FILE" is missing)')):
        try:
            read_log(open(path).read())
            failures.append('%s read as a log' % path)
        except LogError as e:
            check(str(e) == words and '\n' not in str(e), '%s: %r' % (path, str(e)))
    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
