#!/usr/bin/python3
"""Tests of tools/velkor-compare, which compares through the module velkor.

    compare_test.py TOOL VELKOR WORKDIR CASE

CASE is one of
  examples  the three examples: the order of Birch-Murnaghan and Natural
            Strain that follows from how each set was made, and every cell of
            the row of the example session's fit equal to what the console
            prints when the session is run as a user runs it;
  unit      unit weights on the pv example: the F tests of the unrounded sums
            (F 0.786 and P 0.391 for BM2 -> BM3, F 3.109 for NS3 -> NS4, an
            independent computation; the printed sums gave 0.707 and 2.959);
  rules     the data sets made for each statistical rule (tests/compare/data),
            each with its rule's words in the output (and without the words
            a rule replaced);
  diverge   volumes growing with pressure: every fit runs away and its row
            carries the console's message of divergence;
  formats   the text, CSV and Markdown forms of one table, each with the file,
            N and the weights, Murnaghan and Vinet without an order; the
            README's example; --help; a column file read without velkor-data, and one
            without a header refused in the column reader's words.
"""

import csv
import io
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DATA = os.path.join(ROOT, 'tests', 'compare', 'data')

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_tool(tool, *args, status=0):
    done = subprocess.run([tool] + list(args), capture_output=True, text=True, timeout=600)
    check(done.returncode == status, 'velkor-compare %s: status %d, %s'
          % (' '.join(args), done.returncode, done.stderr.strip()))
    return done.stdout


def csv_blocks(text):
    """The blocks of the CSV form as lists of dicts by their header."""
    blocks = [list(csv.reader(io.StringIO(block))) for block in text.strip('\n').split('\n\n')]
    check(len(blocks) == 5, 'CSV: %d blocks' % len(blocks))
    blocks += [[[]]] * 5
    return [[dict(zip(block[0], row)) for row in block[1:]] for block in blocks[:5]]


def csv_table(tool, data, *options):
    """(heading, fits by (family, order), tests by name, verdicts by family,
    notes) of the CSV form."""
    heading, fits, tests, verdicts, notes = csv_blocks(run_tool(tool, '--format', 'csv', data,
                                                                *options))
    return (heading[0] if heading else {}, {(r['family'], r['order']): r for r in fits},
            {r['test']: r for r in tests}, {r['family']: r['verdict'] for r in verdicts}, notes)


def final_report(console):
    """label -> (value, ESD) of the console's final table, by its columns, and
    the printed weighted chi-squared and maximum delta-pressure."""
    lines = console.split('\n')
    start = max(i for i, line in enumerate(lines) if 'RESULTS AFTER FINAL REFINEMENT CYCLE' in line)
    table = {}
    for line in lines[start + 2:]:
        label = line[1:6].strip()
        if not label or line[9:10] not in ('0', '1'):
            break
        table[label] = (line[16:26].strip(), line[50:60].strip() if line[9] == '1' else None)
    chi2w = re.search(r'CHI\^2 \(WEIGHTED\)=\s*(\S+)', console).group(1)
    max_dp = re.search(r'MAXIMUM DELTA-PRESSURE=\s*(\S+)', console).group(1)
    return table, chi2w, max_dp


# Example, the fit its session makes, the columns of that fit's parameters,
# and the orders the tests choose: the P-V set was made with K' = 4.00; the
# P-V-T set with K' = 4.80, which its data resolve; the cell edges with a Vinet
# K' of 4.50, whose departure from 4 the third order does not resolve (4.20
# with an ESD near 0.38). Natural Strain, whose order 2 has K' = 2, needs 3.
EXAMPLES = {
    'pv': (('Birch-Murnaghan', '3'), ['V0', 'K0', "K'"], 2),
    'pvt': (('Birch-Murnaghan', '3'), ['V0', 'K0', "K'", 'alpha0*1e5', 'alpha1*1e8', 'dK/dT'], 3),
    'edges': (('Vinet', ''), ['a0', 'K0', "K'"], 2),
}
LABELS = {'V0': 'Vo', 'a0': 'ao', 'K0': 'Ko', "K'": 'Kp', 'alpha0*1e5': 'Alph0',
          'alpha1*1e8': 'Alph1', 'dK/dT': 'dK/dT'}


def case_examples(tool, velkor, work):
    for name, (key, columns, bm_order) in EXAMPLES.items():
        folder = os.path.join(work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(ROOT, 'examples', name), folder)
        with open(os.path.join(folder, 'session.txt'), 'rb') as answers:
            session = subprocess.run([velkor], stdin=answers, cwd=folder, capture_output=True,
                                     timeout=120).stdout.decode('ascii', 'replace')
        table, chi2w, max_dp = final_report(session)
        heading, fits, tests, verdicts, _ = csv_table(tool, os.path.join(folder, name + '.dat'))
        check(len(fits) == 8, '%s: %d fit rows' % (name, len(fits)))
        check(all(f['end'].startswith('converged (') for f in fits.values()),
              '%s: a fit did not converge: %r' % (name, [f['end'] for f in fits.values()]))
        row = fits.get(key, {})
        for column in columns:
            value, esd = table[LABELS[column]]
            got = (row.get(column), row.get(column + ' esd'))
            check(got == (value, esd), '%s %s: %r, session %r' % (name, column, got, (value, esd)))
        check(row.get('chi2w') == chi2w and row.get('max|dP|') == max_dp.lstrip('-'),
              '%s statistics: %r %r, session %r %r' % (name, row.get('chi2w'), row.get('max|dP|'),
                                                        chi2w, max_dp))
        check(verdicts.get('Birch-Murnaghan', '').startswith('Birch-Murnaghan: order %d (' % bm_order),
              '%s: %r' % (name, verdicts.get('Birch-Murnaghan')))
        check(verdicts.get('Natural Strain', '').startswith('Natural Strain: order 3 ('),
              '%s: %r' % (name, verdicts.get('Natural Strain')))
        # The verdict of a test is that of the lower order's constraint, K' = 4.
        bm23 = tests.get('BM2 -> BM3', {}).get('verdict', '')
        check(bm23.startswith("K' = 4 rejected at 5 % (P = " if bm_order == 3
                              else "K' = 4 not rejected at 5 % (P = "),
              '%s BM2 -> BM3: %r' % (name, bm23))


def case_unit(tool, velkor, work):
    _, _, tests, _, _ = csv_table(tool, os.path.join(ROOT, 'examples', 'pv', 'pv.dat'),
                                  '--unit-weights')
    bm23, ns34 = tests['BM2 -> BM3'], tests['NS3 -> NS4']
    check((bm23['F'], bm23['df'], round(float(bm23['P(>F)']), 3)) == ('0.786', '1,13', 0.391),
          'BM2 -> BM3: %r' % bm23)
    check(ns34['F'] == '3.109', 'NS3 -> NS4: %r' % ns34)


# Data set, options, and words each part of the output must hold:
# (part, key, words); part is 'verdict' (by family), 'test' (by name, its
# verdict), 'note' (by fit; '' for the notes on the data set), 'fit' (by
# (family, order), its end and message), 'heading' (its kind).
RULES = [
    # BM2 is rejected by BM2 -> BM4 below 0.05/2 though BM2 -> BM3 is not,
    # then BM3 by BM3 -> BM4 below 0.05.
    ('fourth.dat', [('verdict', 'Birch-Murnaghan',
                     'Birch-Murnaghan: order 4 (BM2 rejected: BM2 -> BM3 P = '),
                    ('verdict', 'Birch-Murnaghan', ', the least below 0.05/2; BM3 rejected: BM3 -> BM4 P = '),
                    ('test', 'BM2 -> BM3', "K' = 4 not rejected at 5 % (P = ")]),
    ('late_step.dat', [('verdict', 'Birch-Murnaghan', 'Birch-Murnaghan: order 2 (BM2 not rejected: '),
                       ('verdict', 'Birch-Murnaghan', '; also BM3 -> BM4 P = '),
                       ('verdict', 'Birch-Murnaghan', ', below 0.05, not reached while BM2 stands)')]),
    # The sigmas are judged once for the data set, not fit by fit.
    ('large_sigmas.dat', [('note', '', 'The sigmas: chi2w '),
                          ('note', '', 'is far below 1 (P(chi2 <= S) = '),
                          ('note-not', 'BM3', 'is far below 1'),
                          ('test', 'BM2 -> BM3', "K' = 4 not rejected at 5 % (P = "),
                          ('test-not', 'BM2 -> BM3', 'within one ESD')]),
    ('small_sigmas.dat', [('note', '', 'is far above 1 (P(chi2 >= S) = '),
                          ('note-not', 'BM3', 'is far above 1'),
                          ('verdict', 'AICc', '(AICc with the scale estimated from the scatter)')]),
    ('scale.dat', [('note', '', 'The sigmas: chi2w '),
                   ('verdict', 'AICc', 'lowest AICc: NS3; within 2 of it: M, BM3, V (AICc with the scale '
                                       'estimated from the scatter)'),
                   ('verdict', 'Birch-Murnaghan', 'BM3 not rejected: BM3 -> BM4 P = 0.27, not below 0.05')]),
    ('percent.dat', [('note', '', 'datum 1 (P = 0.0001, V = 46.5) carries more than half of the total '
                                  'weight in every fit')]),
    ('misfit.dat', [('note', 'BM2', 'residuals ordered by pressure'),
                    ('note', 'BM2', 'a sign of systematic misfit'),
                    ('verdict', 'AICc', 'lowest AICc: V; ')]),
    ('two_isotherms.dat', [('test', 'BM3 -> BM4', 'not tested: on P-V-T data order 3 implies K'),
                           ('test', 'NS2 -> NS4', 'so the fits are not nested; compare them by AICc'),
                           ('verdict', 'Birch-Murnaghan', 'BM3 -> BM4 not made: not nested'),
                           ('note', 'BM2', 'residuals ordered by pressure within each of 2 isotherms'),
                           ('heading', 'kind', 'P-V-T data, T(ref) = 298, 2 isotherms')]),
    ('four_points.dat', [('fit', ('Birch-Murnaghan', '4'), 'too few data'),
                         ('fit', ('Birch-Murnaghan', '4'),
                          '***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS '
                          '***** LEAST-SQUARES CANNOT BE EXECUTED'),
                         ('test', 'BM3 -> BM4', 'not tested: BM4 too few data')]),
]


def case_rules(tool, velkor, work):
    for name, expected in RULES:
        heading, fits, tests, verdicts, notes = csv_table(tool, os.path.join(DATA, name))
        check(len(fits) == 8 and len(tests) == 6, '%s: %d fits, %d tests' % (name, len(fits), len(tests)))
        for part, key, words in expected:
            if part == 'verdict':
                text = verdicts.get(key, '')
            elif part in ('test', 'test-not'):
                text = tests.get(key, {}).get('verdict', '')
            elif part in ('note', 'note-not'):
                text = ' | '.join(n['note'] for n in notes if n['fit'] == key)
            elif part == 'fit':
                text = fits.get(key, {}).get('end', '') + ' | ' + fits.get(key, {}).get('message', '')
            else:
                text = heading.get(key, '')
            present = words in text
            check(present != part.endswith('-not'), '%s: %s %r: %r in %r' % (name, part, key, words, text))


def case_diverge(tool, velkor, work):
    _, fits, _, verdicts, _ = csv_table(tool, os.path.join(DATA, 'growing.dat'))
    # The message as one line: its blanks between words taken as one.
    pattern = re.compile(r'\*\*\*\*\* REFINEMENT DIVERGED IN CYCLE \d+: V0 OR K0 NOT POSITIVE '
                         r'OR NOT A NUMBER \*\*\*\*\* TRY OTHER STARTING VALUES$')
    check(len(fits) == 8, 'the table lost rows: %d' % len(fits))
    for key, row in fits.items():
        check(row['end'] == 'diverged' and pattern.match(row['message']),
              '%s: %r %r' % (key, row['end'], row['message']))
    check(verdicts.get('Birch-Murnaghan') == 'Birch-Murnaghan: no order (no fit of the family converged)',
          'verdict %r' % verdicts.get('Birch-Murnaghan'))


def case_formats(tool, velkor, work):
    data = os.path.join(ROOT, 'examples', 'pv', 'pv.dat')
    heading_line = 'pv.dat: 16 data, P-V data; weights from sigma(P), sigma(V)'
    text = run_tool(tool, data)
    lines = text.split('\n')
    check(lines[0] == heading_line, 'text heading: %r' % lines[0])
    # The README shows this run; its block must be what the tool prints.
    with open(os.path.join(ROOT, 'README.md')) as f:
        readme = f.read().split('\n')
    command = '    tools/velkor-compare examples/pv/pv.dat'
    shown = []
    if command in readme:
        for line in readme[readme.index(command) + 2:]:
            if line and not line.startswith('    '):
                break
            shown.append(line[4:])
    check('\n'.join(shown).strip('\n') == text.strip('\n'),
          'the README example differs from the output:\n' + text)
    # Murnaghan and Vinet have no order, in every form.
    for line in lines:
        if line.startswith(('Murnaghan ', 'Vinet ')):
            check(re.match(r'(Murnaghan|Vinet) +3 ', line) is not None, 'text row with an order: %r' % line)
    heading, fits, tests, verdicts, notes = csv_table(tool, data)
    check(heading == {'file': 'pv.dat', 'data': '16', 'kind': 'P-V data',
                      'weights': 'weights from sigma(P), sigma(V)'}, 'CSV heading %r' % heading)
    check(('Murnaghan', '') in fits and ('Vinet', '') in fits, 'CSV orders %r' % list(fits))
    markdown = run_tool(tool, '--format', 'markdown', data).split('\n')
    check(markdown[0] == heading_line, 'Markdown heading: %r' % markdown[0])
    table = [line for line in markdown if line.startswith('|')]
    check(len(table) == 2 + 8 + 2 + 6, 'Markdown: %d table lines' % len(table))
    check(len({re.sub(r'\\\|', '', line).count('|') for line in table[:10]}) == 1,
          'Markdown rows of unequal width')
    check(any(line.startswith('| Murnaghan |  | 3 |') for line in table), 'Markdown Murnaghan row')
    # The same cells in the three forms.
    for key, row in fits.items():
        cells = [c for c in row.values()]
        for form in (text, '\n'.join(markdown)):
            check(all(c in form for c in cells[:12] if c), '%s: a cell of %r is not in a form' % (key, row))
    helped = subprocess.run([tool, '--help'], capture_output=True, text=True)
    check(helped.returncode == 0 and 'usage: velkor-compare' in helped.stdout, '--help')
    os.makedirs(work, exist_ok=True)
    columns = os.path.join(work, 'columns.txt')
    with open(columns, 'w') as f:
        f.write('0.0 74.69\n1.0 74.2\n')
    # The tool and its package alone in a folder, with velkor-data neither beside
    # it nor on PATH.
    lone = os.path.join(work, 'lone')
    shutil.rmtree(lone, ignore_errors=True)
    os.makedirs(lone)
    shutil.copy(tool, os.path.join(lone, 'velkor-compare'))
    shutil.copytree(os.path.join(os.path.dirname(tool), 'velkor_tools'), os.path.join(lone, 'velkor_tools'),
                    ignore=shutil.ignore_patterns('__pycache__'))
    env = dict(os.environ, PATH='/usr/bin:/bin')
    done = subprocess.run([os.path.join(lone, 'velkor-compare'), columns], capture_output=True,
                          text=True, env=env)
    check(done.returncode == 1 and 'no header line names the columns' in done.stderr
          and not done.stdout and done.stderr.count('\n') == 1,
          'column file without a header: %d %r' % (done.returncode, done.stderr))
    quick = os.path.join(ROOT, 'examples', 'quickstart', 'pv.csv')
    done = subprocess.run([os.path.join(lone, 'velkor-compare'), quick], capture_output=True,
                          text=True, env=env)
    check(done.returncode == 0 and done.stdout.startswith('pv.csv: 16 data, P-V data; unit weights'),
          'column file without velkor-data: %d %r' % (done.returncode, done.stderr))
    check(not os.path.exists(os.path.join(lone, 'velkor_tools', '__pycache__')),
          'the tool wrote byte code beside its package')
    # A file READ refuses: READ's words, status 1.
    bad = os.path.join(work, 'bad.dat')
    with open(bad, 'w') as f:
        f.write('TITLE x\nFORMAT PRESS VOLUME\n    1.0000      abcd\n')
    done = subprocess.run([tool, bad], capture_output=True, text=True)
    check(done.returncode == 1 and done.stderr.startswith('velkor-compare: ') and not done.stdout
          and done.stderr.count('\n') == 1, 'refused file: %d %r' % (done.returncode, done.stderr))
    # Without its package the entry script says so instead of a traceback.
    shutil.rmtree(os.path.join(lone, 'velkor_tools'))
    done = subprocess.run([os.path.join(lone, 'velkor-compare'), '--help'], capture_output=True,
                          text=True, env=env)
    check(done.returncode == 1 and 'the velkor_tools package is neither beside' in done.stderr
          and not done.stdout, 'tool without its package: %d %r' % (done.returncode, done.stderr))


CASES = {'examples': case_examples, 'unit': case_unit, 'rules': case_rules,
         'diverge': case_diverge, 'formats': case_formats}


def main():
    tool, velkor, work, case = sys.argv[1:5]
    CASES[case](os.path.abspath(tool), os.path.abspath(velkor), os.path.abspath(work))
    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
