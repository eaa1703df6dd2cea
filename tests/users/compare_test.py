#!/usr/bin/env python3
"""Tests of tools/velkor-compare and its package, tools/velkor_compare.

    compare_test.py TOOL VELKOR WORKDIR CASE

CASE is one of
  fdist     the F distribution of the tool against published 95 % critical
            values and closed forms (needs no VELKOR);
  parse     the reading of VELKOR's error stops from console texts laid out
            as the program writes them (needs no VELKOR);
  examples  the three examples: the verdict that follows from how each set was
            made, and every number of the row of the example session's fit
            equal to what velkor prints when the session is run as a user runs
            it;
  fourth    a fourth-order Birch-Murnaghan set, K'' far from its implied value;
  toofew    four data: the fourth orders stop with VELKOR's too-few-data
            message, the table is complete;
  diverge   volumes growing with pressure: the fits from a positive K0 run
            away and stop with VELKOR's divergence message (skipped, status
            77, while the velkor under test does not have that stop);
  formats   CSV and Markdown tables, --help, and a file that is no VELKOR data
            file.
"""

import csv
import importlib
import io
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True       # the tool's package and compare_data are imported from the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import compare_data  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def load_tool(path):
    """The velkor_compare package the entry script at path runs, from beside it."""
    sys.path.insert(0, os.path.dirname(path))
    package = importlib.import_module('velkor_compare')
    for unit in ('fdist', 'model', 'parse'):
        importlib.import_module('velkor_compare.' + unit)
    return package


def run_tool(tool, velkor, *args):
    done = subprocess.run([sys.executable, tool, '--velkor', velkor] + list(args),
                          capture_output=True, text=True, timeout=600)
    check(done.returncode == 0, 'velkor-compare %s: status %d, %s'
          % (' '.join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def csv_table(tool, velkor, data):
    """The three blocks of the CSV form: the fits by (family, order), the tests
    by name, and the lowest supported order by family."""
    text = run_tool(tool, velkor, '--format', 'csv', data)
    blocks = [list(csv.reader(io.StringIO(block))) for block in text.split('\n\n')]
    check(len(blocks) == 3, 'CSV: %d blocks' % len(blocks))
    blocks += [[[]]] * 3
    tables = [[dict(zip(block[0], row)) for row in block[1:]] for block in blocks[:3]]
    fits = {(r['family'], int(r['order'])): r for r in tables[0]}
    tests = {r['test']: r for r in tables[1]}
    lowest = {r['family']: r['lowest order supported'] for r in tables[2]}
    return fits, tests, lowest


# ---------------------------------------------------------------------------


# Upper 5 % points of F(d1, d2), as printed in the standard statistical tables.
CRITICAL_95 = [((1, 1), 161.45), ((1, 2), 18.51), ((1, 5), 6.61), ((1, 10), 4.96),
               ((1, 13), 4.67), ((1, 30), 4.17), ((1, 120), 3.92), ((2, 5), 5.79),
               ((2, 10), 4.10), ((3, 20), 3.10), ((4, 12), 3.26), ((5, 30), 2.53),
               ((6, 6), 4.28), ((10, 10), 2.98)]


def case_fdist(tool, velkor, work):
    m = load_tool(tool)
    for (d1, d2), table in CRITICAL_95:
        value = m.fdist.f_critical(0.95, d1, d2)
        check(abs(value - table) <= 0.005, 'F(0.95; %d, %d) = %.4f, table %.2f' % (d1, d2, value, table))
    # Closed forms: I_x(1, 1) = x; I_x(a, 1) = x^a; the upper tail of F(2, d2)
    # is (1 + 2F/d2)^(-d2/2).
    for x in (0.0, 1e-6, 0.3, 0.5, 0.9, 1.0):
        check(abs(m.fdist.regularized_beta(1.0, 1.0, x) - x) < 1e-14, 'I_%g(1,1)' % x)
        check(abs(m.fdist.regularized_beta(3.5, 1.0, x) - x ** 3.5) < 1e-14, 'I_%g(3.5,1)' % x)
    for d2 in (1, 4, 17, 200):
        for f in (0.1, 1.0, 3.0, 40.0):
            exact = (1.0 + 2.0 * f / d2) ** (-d2 / 2.0)
            got = m.fdist.f_upper_tail(f, 2, d2)
            check(abs(got - exact) <= 1e-12 * max(1.0, exact) + 1e-15,
                  'P(F(2,%d) > %g) = %r, exact %r' % (d2, f, got, exact))
    check(m.fdist.f_upper_tail(-1.0, 1, 10) == 1.0, 'a negative F has probability 1')


# Console texts as VELKOR lays them out (the FIT dialogue around them cut short).
STOPS = [
    ('diverged',
     '\n ***** REFINEMENT DIVERGED IN CYCLE  3: V0 OR K0 NOT POSITIVE OR NOT A NUMBER\n'
     ' ***** TRY OTHER STARTING VALUES\n\n\n  FITTING>  UPDATE EOS PARAMETERS (Y/N)? ',
     '***** REFINEMENT DIVERGED IN CYCLE  3: V0 OR K0 NOT POSITIVE OR NOT A NUMBER '
     '***** TRY OTHER STARTING VALUES'),
    ('CHOLESKI error',
     '     SIGMAS FOR P PRESENT, USE IN WEIGHTS <Y/N>?\n NEGATIVE SQUARE ROOT\n'
     ' ****ERROR FROM SUBROUTINE CHOLESKI \n\n\n  FITTING>  UPDATE EOS PARAMETERS (Y/N)? ',
     'NEGATIVE SQUARE ROOT ****ERROR FROM SUBROUTINE CHOLESKI'),
    ('error stop',
     '\n ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   2 IS TOO SMALL OR ZERO\n'
     ' ***** LEAST-SQUARES CANNOT BE EXECUTED\n',
     '***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   2 IS TOO SMALL OR ZERO '
     '***** LEAST-SQUARES CANNOT BE EXECUTED'),
]


def case_parse(tool, velkor, work):
    m = load_tool(tool)
    for end, console, message in STOPS:
        fit = m.parse.parse_fit(m.model.Fit('Birch-Murnaghan', 3), console, '', '')
        check(fit.end == end and fit.message == message and not fit.ok,
              '%s: read as %r, %r' % (end, fit.end, fit.message))
    # A fit that ran its 15 cycles: a report, but no F test on it.
    console = ('\n ****WARNING****NO CONVERGENCE AFTER 15 REFINEMENT CYCLES\n\n'
               '                    RESULTS AFTER FINAL REFINEMENT CYCLE\n'
               ' PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR\n'
               ' Vo      1        74.69108          0.00100          0.00552         0.181159\n'
               ' Ko      1       160.63805          0.00000          0.42258         0.000000\n'
               ' Kp      0         4.00000          0.00000          0.00000         0.000000\n')
    fit = m.parse.parse_fit(m.model.Fit('Birch-Murnaghan', 2), console, '', '')
    check(fit.end == 'not converged' and fit.ok and not fit.converged
          and fit.message == '****WARNING****NO CONVERGENCE AFTER 15 REFINEMENT CYCLES',
          'no convergence read as %r, %r' % (fit.end, fit.message))
    check(fit.values == {'Vo': ('74.69108', '0.00552'), 'Ko': ('160.63805', '0.42258'),
                         'Kp': ('4.00000', None)}, 'final table read as %r' % fit.values)


def final_report(console):
    """label -> (value, ESD) of the final table, and the weighted chi-squared and
    maximum delta-pressure, read with the same layout arithmetic as a reader of
    the console would use."""
    lines = console.split('\n')
    start = max(i for i, line in enumerate(lines) if 'RESULTS AFTER FINAL REFINEMENT CYCLE' in line)
    table = {}
    for line in lines[start + 2:]:
        words = line.split()
        if len(words) != 6:
            break
        table[words[0]] = (words[2], words[4] if words[1] == '1' else None)
    chi2w = re.search(r'CHI\^2 \(WEIGHTED\)=\s*(\S+)', console).group(1)
    max_dp = re.search(r'MAXIMUM DELTA-PRESSURE=\s*(\S+)', console).group(1)
    return table, chi2w, max_dp


# Example, the fit its session makes (family, order), the columns of that fit's
# parameters, and the order of Birch-Murnaghan the data support: the P-V set was
# made with K' = 4.00; the P-V-T set with K' = 4.80, which its data resolve; the
# cell edges with a Vinet K' of 4.50, whose departure from 4 the third-order fit
# does not resolve (K' = 4.20 with an ESD near 0.38).
EXAMPLES = {
    'pv': (('Birch-Murnaghan', 3), ['V0', 'K0', "K'"], 2),
    'pvt': (('Birch-Murnaghan', 3), ['V0', 'K0', "K'", 'alpha0', 'alpha1', 'dK/dT'], 3),
    'edges': (('Vinet', 3), ['a0', 'K0', "K'"], 2),
}
LABELS = {'V0': 'Vo', 'a0': 'ao', 'K0': 'Ko', "K'": 'Kp', 'alpha0': 'Alph0',
          'alpha1': 'Alph1', 'dK/dT': 'dK/dT'}


def case_examples(tool, velkor, work):
    for name, (key, columns, bm_order) in EXAMPLES.items():
        folder = os.path.join(work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(ROOT, 'examples', name), folder)
        with open(os.path.join(folder, 'session.txt'), 'rb') as answers:
            session = subprocess.run([velkor], stdin=answers, cwd=folder, capture_output=True,
                                     timeout=120).stdout.decode('ascii', 'replace')
        table, chi2w, max_dp = final_report(session)
        fits, tests, lowest = csv_table(tool, velkor, os.path.join(folder, name + '.dat'))
        check(len(fits) == 8, '%s: %d fit rows' % (name, len(fits)))
        check(all(f['end'].startswith('converged') for f in fits.values()),
              '%s: a fit did not converge: %r' % (name, [f['end'] for f in fits.values()]))
        row = fits.get(key, {})
        for column in columns:
            value, esd = table[LABELS[column]]
            got = (row.get(column), row.get(column + ' esd'))
            check(got == (value, esd), '%s %s: %r, session %r' % (name, column, got, (value, esd)))
        check(row.get('chi2w') == chi2w and row.get('max|dP|') == max_dp.lstrip('-'),
              '%s statistics: %r %r, session %r %r' % (name, row.get('chi2w'), row.get('max|dP|'),
                                                        chi2w, max_dp))
        check(lowest.get('Birch-Murnaghan') == str(bm_order),
              '%s: Birch-Murnaghan order %r' % (name, lowest.get('Birch-Murnaghan')))
        bm23 = tests.get('BM2 -> BM3', {})
        supported = bm_order >= 3
        check(bm23.get('verdict', '').startswith(
            'the data support' if supported else 'the data do not support'),
            '%s BM2 -> BM3: %r' % (name, bm23.get('verdict')))
        check(("K' is within one ESD of the value BM2 implies" in bm23.get('verdict', ''))
              == (not supported), '%s: the K\' = 4 flag' % name)
        check(tests.get('BM3 -> BM4', {}).get('verdict', '').startswith('the data do not support'),
              '%s: K\'\' would be supported' % name)


def case_fourth(tool, velkor, work):
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, 'bm4.dat')
    compare_data.fourth_order(data)
    fits, tests, lowest = csv_table(tool, velkor, data)
    check(lowest == {'Birch-Murnaghan': '4', 'Natural Strain': '4'}, 'lowest orders %r' % lowest)
    check(tests['BM3 -> BM4']['verdict'] == "the data support refining K'' at 95 %",
          'BM3 -> BM4: %r' % tests['BM3 -> BM4'])
    bm4 = fits[('Birch-Murnaghan', 4)]
    check(bm4['n'] == '4', 'BM4 refines %r parameters' % bm4['n'])
    kpp, esd = float(bm4["K''"]), float(bm4["K'' esd"])
    check(abs(kpp + 0.2) <= 3.0 * esd, 'K\'\' = %g (%g), made with -0.2' % (kpp, esd))


def case_toofew(tool, velkor, work):
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, 'few.dat')
    compare_data.too_few(data)
    fits, tests, lowest = csv_table(tool, velkor, data)
    message = ('***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS '
               '***** LEAST-SQUARES CANNOT BE EXECUTED')
    for family in ('Birch-Murnaghan', 'Natural Strain'):
        row = fits[(family, 4)]
        check(row['end'] == 'error stop' and row['message'] == message,
              '%s 4: %r %r' % (family, row['end'], row['message']))
        check(all(fits[(family, order)]['end'].startswith('converged') for order in (2, 3)),
              '%s 2 and 3 did not both converge' % family)
    check(tests['BM3 -> BM4']['verdict'] == 'not tested: BM4 error stop',
          'BM3 -> BM4: %r' % tests['BM3 -> BM4'])
    check(len(fits) == 8, 'the table lost rows: %d' % len(fits))


def case_diverge(tool, velkor, work):
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, 'grow.dat')
    compare_data.growing(data)
    fits, tests, lowest = csv_table(tool, velkor, data)
    pattern = re.compile(r'\*\*\*\*\* REFINEMENT DIVERGED IN CYCLE [ \d]\d: V0 OR K0 NOT POSITIVE '
                         r'OR NOT A NUMBER \*\*\*\*\* TRY OTHER STARTING VALUES$')
    for key in (('Murnaghan', 3), ('Birch-Murnaghan', 2), ('Natural Strain', 2)):
        check(fits[key]['end'] == 'diverged' and pattern.match(fits[key]['message']),
              '%s: %r %r' % (key, fits[key]['end'], fits[key]['message']))
    check(len(fits) == 8, 'the table lost rows: %d' % len(fits))
    return 0


def case_formats(tool, velkor, work):
    data = os.path.join(ROOT, 'examples', 'pv', 'pv.dat')
    markdown = run_tool(tool, velkor, '--format', 'markdown', data).split('\n')
    table = [line for line in markdown if line.startswith('|')]
    check(len(table) == 2 + 8 + 2 + 4, 'Markdown: %d table lines' % len(table))
    check(len({re.sub(r'\\\|', '', line).count('|') for line in table[:10]}) == 1,
          'Markdown rows of unequal width')
    printed = run_tool(tool, velkor, data)
    text = printed.split('\n')
    # The README shows this run; its block must be what the tool prints.
    with open(os.path.join(ROOT, 'README.md')) as f:
        readme = f.read().split('\n')
    command = '    tools/velkor-compare --velkor build/velkor examples/pv/pv.dat'
    shown = []
    if command in readme:
        for line in readme[readme.index(command) + 2:]:
            if line and not line.startswith('    '):
                break
            shown.append(line[4:])
    check('\n'.join(shown).strip('\n') == printed.strip('\n'),
          'the README example differs from the output:\n' + printed)
    check(text[0] == 'pv.dat: 16 data, P-V data; weights from sigma(P), sigma(V)',
          'text heading: %r' % text[0])
    check(text[-2].startswith('Lowest order the tests support at 95 %: '), 'text verdict line')
    helped = subprocess.run([sys.executable, tool, '--help'], capture_output=True, text=True)
    check(helped.returncode == 0 and 'usage: velkor-compare' in helped.stdout, '--help')
    os.makedirs(work, exist_ok=True)
    columns = os.path.join(work, 'columns.txt')
    with open(columns, 'w') as f:
        f.write('0.0 74.69\n1.0 74.2\n')
    env = dict(os.environ, PATH='/usr/bin:/bin')
    # The tool and its package alone in a folder, with velkor-data neither beside
    # it nor on PATH.
    lone = os.path.join(work, 'lone')
    shutil.rmtree(lone, ignore_errors=True)
    os.makedirs(lone)
    shutil.copy(tool, os.path.join(lone, 'velkor-compare'))
    shutil.copytree(os.path.join(os.path.dirname(tool), 'velkor_compare'),
                    os.path.join(lone, 'velkor_compare'),
                    ignore=shutil.ignore_patterns('__pycache__'))
    done = subprocess.run([sys.executable, os.path.join(lone, 'velkor-compare'), '--velkor',
                           velkor, columns], capture_output=True, text=True, env=env)
    check(done.returncode == 2 and 'give a VELKOR data file' in done.stderr and not done.stdout,
          'column file without velkor-data: %d %r' % (done.returncode, done.stderr))
    # A run leaves no byte code beside the package (in the source tree that
    # would be files no one committed).
    check(not os.path.exists(os.path.join(lone, 'velkor_compare', '__pycache__')),
          'the tool wrote byte code beside its package')
    # Without its package the entry script says so instead of a traceback.
    shutil.rmtree(os.path.join(lone, 'velkor_compare'))
    done = subprocess.run([sys.executable, os.path.join(lone, 'velkor-compare'), '--help'],
                          capture_output=True, text=True, env=env)
    check(done.returncode == 2 and 'the velkor_compare package is neither beside' in done.stderr
          and not done.stdout, 'tool without its package: %d %r' % (done.returncode, done.stderr))


CASES = {'fdist': case_fdist, 'parse': case_parse, 'examples': case_examples,
         'fourth': case_fourth, 'toofew': case_toofew, 'diverge': case_diverge,
         'formats': case_formats}


def main():
    tool, velkor, work, case = sys.argv[1:5]
    status = CASES[case](os.path.abspath(tool), os.path.abspath(velkor), os.path.abspath(work))
    if status == 77:
        return 77
    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
