#!/usr/bin/env python3
"""Tests of tools/velkor-check-answers, the checker of files of answers.

- The session of examples/pv, written for 16 points, on a data set of 24: one
  pause line too few, so its y falls into the third pause and every later
  answer meets another question; the whole report, worked out by hand.
- A table of small sessions, each with one way of drifting, and the lines the
  checker names; among them questions for two numbers answered with one
  ("60 2" in one field, a second field left empty) and the table files they
  leave empty.  Sessions whose pairs are written right pass.
- The command line: the data files are optional, in the usage and in the
  message that names what is missing.
- The sessions that must pass: the three examples, and those velkor-data
  writes for data sets around the page lengths of the fit report.
- Every transcript of the test suite (its answers and the console output
  written out by hand) is followed, one question for each answer read, and
  every question of the checker's table is met in them (ESD's, which no
  transcript asks, in a run of velkor).

    check_answers_test.py CHECKER VELKOR VELKOR_DATA SOURCE_DIR WORKDIR
"""

import glob
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys

checker, velkor, velkor_data, source, work = sys.argv[1:6]
examples = os.path.join(source, 'examples')
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def bm3_points(n, step=0.004):
    """n points (P, V) of a third-order Birch-Murnaghan EoS, V0 74.7, K0 160,
    K' 4.5, from the closed form P = 3 K0 f (1 + 2f)^(5/2) (1 + 3/2 (K'-4) f)."""
    v0, k0, kp = 74.7, 160.0, 4.5
    points = []
    for i in range(n):
        v = v0 * (1.0 - step * i)
        f = ((v0 / v) ** (2.0 / 3.0) - 1.0) / 2.0
        points.append((3.0 * k0 * f * (1.0 + 2.0 * f) ** 2.5 * (1.0 + 1.5 * (kp - 4.0) * f), v))
    return points


def data_file(path, n):
    lines = ['TITLE  %d points of a BM3 EoS' % n, 'FORMAT PRESS SIGP VOLUME SIGV']
    lines += ['%10.4f%10.4f%10.4f%10.4f' % (p, 0.01, v, 0.01) for p, v in bm3_points(n)]
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def run(args, cwd):
    return subprocess.run([checker, '--velkor', velkor] + args, cwd=cwd,
                          capture_output=True, text=True)


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

# The pv session on 24 points.  Its lines: 1 READ, 2 pv.dat, 3 FIT, 4 pv.log,
# 5-7 the kind, family and order, 8-10 the starting values, 11 n, 12-14
# refine, 15-16 the sigmas, 17-18 "-" for two pauses, 19 y, 20 n, 21 PVCAL,
# 22 n, 23 pv_pvk.csv, 24 10,0.5, 25 FFCAL, 26 n, 27 pv_ff.csv, 28 f,
# 29 0.02,0.001, 30 EXIT.  24 residual rows make three pauses: after the
# parameter table, after row 20 and after the last row, so line 19 is the
# third pause and line 20 the update question (no: the starting values come
# back), line 21 the further-calculations question (taken as no), lines 22 to
# 24 stand at the command prompt, and FFCAL on line 25 meets its own answers
# again and writes the f-F table of the starting values.
folder = os.path.join(work, 'shifted')
os.makedirs(folder)
data_file(os.path.join(folder, 'pv.dat'), 24)
shutil.copy(os.path.join(examples, 'pv', 'session.txt'), folder)
done = run(['session.txt', 'pv.dat'], folder)
expected = '''\
session.txt:19: "y" at "INPUT <CR> TO CONTINUE": a pause, which takes any line and drops it (a pause line is "-" or empty)
session.txt:21: "PVCAL" at "FURTHER CALCULATIONS (Y/N)?": a yes/no question: taken as no
session.txt:22: "n" at the command prompt: no command: "***Unrecognised command"
session.txt:23: "pv_pvk.csv" at the command prompt: no command: "***Unrecognised command"
session.txt:24: "10,0.5" at the command prompt: no command: "***Unrecognised command"
session.txt: 5 answer lines to look at, the first on line 19
'''
check(done.returncode == 1, 'shifted session: status %d, %s' % (done.returncode, done.stderr))
check(done.stdout == expected, 'shifted session: report\n%s\nexpected\n%s' % (done.stdout, expected))
# The README shows the first line of this report.
readme = [line[4:] for line in open(os.path.join(source, 'README.md')).read().splitlines()
          if line.startswith('    session.txt:')]
check(readme == expected.splitlines()[:1], 'the README shows %r' % readme)
# The checker ran in a folder of its own: nothing was written here.
check(sorted(os.listdir(folder)) == ['pv.dat', 'session.txt'],
      'shifted session: files written beside it: %s' % os.listdir(folder))
# --list shows each line with its question; line 19 with the pause.
done = run(['--list', 'session.txt', 'pv.dat'], folder)
rows = done.stdout.splitlines()
check(len(rows) > 30 and rows[18].split() == ['19', 'y', 'INPUT', '<CR>', 'TO', 'CONTINUE'],
      'shifted session --list: line 19 is %r' % (rows[18:19],))

# Small sessions, each drifting in one way: (name, answers, data points or 0,
# [(line, text the report line holds)]).
PV = open(os.path.join(examples, 'pv', 'session.txt')).read().split('\n')
ENTRY = ['INPUT', '0', '2', '3', '74.5', '150', '4', 'n']
# TEMP on (T(ref) kept), then VCAL with its parameter entry: a thermal
# third-order Birch-Murnaghan EoS; lines 1 to 14.
THERMAL = ['TEMP', 'y', '', 'VCAL', '0', '2', '3', '74.5', '150', '4', '3', '1', '-0.02', 'n']
PAIR = 'a question for two numbers answered with one: '
EMPTY_TABLE = 'the table file is left empty (created, but no row written)'
CASES = [
    # One pause line too many on 16 points: the dash on line 19 answers the
    # update question (no), y on 20 starts a second pass, n on 21 keeps the
    # EoS, and the refine questions take only y or n, so every later line is
    # asked again until the answers end at the refine question of K'.
    ('pause_too_many', PV[:18] + ['-'] + PV[18:], 16,
     [(19, '"-" at "FITTING> UPDATE EOS PARAMETERS (Y/N)?": a yes/no question: taken as no'),
      (22, '"PVCAL" at "REFINE Vo (y/n)?": not taken'),
      (32, 'the answers end, and velkor with them (status 1), at "REFINE Kp (y/n)?"')]),
    # The answers end at the question for the log file.
    ('no_log_name', ['READ', 'pv.dat', 'FIT'], 16,
     [(4, 'the answers end, and velkor with them (status 1), at '
          '"LOG-FILE> INPUT FILENAME FOR LOG FILE:"')]),
    # Lines after EXIT.
    ('after_exit', ['HELP', 'EXIT', 'HELP', 'EXIT'], 0,
     [(3, 'EXIT on line 2 ends the run: this line and the 1 after it are never read')]),
    # A number at the command prompt.
    ('number_at_prompt', ['74.5', 'EXIT'], 0,
     [(1, '"74.5" at the command prompt: no command: "***Unrecognised command"')]),
    # A data file that is not there: READ asks again, EXIT leaves it, and the
    # file has no EXIT for the command prompt.
    ('missing_data', ['READ', 'missing.dat', 'EXIT'], 16,
     [(2, '"missing.dat" at "READDATA> INPUT FILENAME FOR DATA FILE:": READ cannot open it'),
      (4, 'at "VELKOR1.0>"')]),
    # A command word taken as the name of the log.
    ('command_as_file', ['LOG', 'FIT', 'EXIT'], 0,
     [(2, '"FIT" at "LOG-FILE> INPUT FILENAME FOR LOG FILE:": a command word, taken as a file name')]),
    # A command word at KCAL's question of letters: VCAL is taken as V; the
    # empty line leaves KCAL.
    ('command_as_letter', ENTRY + ['KCAL', 'n', 'VCAL', '', 'EXIT'], 0,
     [(11, '"VCAL" at "KCAL> CALCULATION FROM P OR V (X TO eXit)?": a question of the '
           'letters V/P/X: taken as V')]),
    # A family code where the kind (0 or 1) is asked: taken as P-V, and the
    # order answers the family question.
    ('kind_missing', ['INPUT', '2', '3', '74.5', '150', '4', 'n', 'EXIT'], 0,
     [(2, '"2" at "INPUT-EOS> INPUT 0 FOR P-V, 1 FOR P-a EOS:": takes 0, 1')]),
    # Limit and step apart by a blank: "60 2" is one field of 10 characters,
    # which reads as 602, and the step field is empty (0), so PVCAL (line 12)
    # and FFCAL (line 17) refuse the range and leave the files named on lines
    # 11 and 15 with no row.
    ('pair_in_one_field', ENTRY + ['PVCAL', 'n', 'pv_pvk.csv', '60 2',
                                   'FFCAL', 'n', 'pv_ff.csv', 'p', '60 2', 'EXIT'], 0,
     [(11, '"pv_pvk.csv" at "PVCALC> INPUT FILENAME FOR DATA OUTPUT:": ' + EMPTY_TABLE),
      (12, '"60 2" at "PVCALC> INPUT PRESSURE LIMIT AND STEP:": ' + PAIR
           + 'the field "60 2" reads as 602 (blanks in a field are ignored; a comma ends a '
             'field: 60,2), and the step is left empty and reads as 0: no table is written'),
      (15, '"pv_ff.csv" at "fFCALC> INPUT FILENAME FOR DATA OUTPUT:": ' + EMPTY_TABLE),
      (17, '"60 2" at "fFCALC> INPUT PRESSURE LIMIT AND STEP SIZE:": ' + PAIR
           + 'the field "60 2" reads as 602')]),
    # A strain limit without its step (line 13, after the f of line 12): the
    # f-F file of line 11 stays empty.
    ('step_missing', ENTRY + ['FFCAL', 'n', 'pv_ff.csv', 'f', '0.02', 'EXIT'], 0,
     [(11, '"pv_ff.csv" at "fFCALC> INPUT FILENAME FOR DATA OUTPUT:": ' + EMPTY_TABLE),
      (13, '"0.02" at "fFCALC> INPUT MAXIMUM f AND STEP SIZE:": ' + PAIR
           + 'the step is left empty and reads as 0: no table is written')]),
    # A pressure without its temperature (line 15) is taken at 0 K; the
    # pair on line 16 is whole, and -1 alone on line 17 leaves.
    ('temperature_missing', THERMAL + ['5', '5,800', '-1', 'EXIT'], 0,
     [(15, '"5" at "VOLCAL> INPUT PRESSURE & TEMP (-1 TO EXIT):": ' + PAIR
           + 'the temperature is left empty and reads as 0 K')]),
    # FCAL's P and V: a P alone (line 14) has the volume 0, which leaves FCAL.
    ('volume_missing', ENTRY + ['FCAL', 'PV', '2', '74.5', '1,74', '5', 'EXIT'], 0,
     [(14, '"5" at "FFCAL> INPUT P AND V (0,0 TO EXIT):": ' + PAIR
           + 'the volume is left empty and reads as 0, which leaves FCAL')]),
]
for name, answers, points, lines in CASES:
    folder = os.path.join(work, name)
    os.makedirs(folder)
    data = []
    if points:
        data_file(os.path.join(folder, 'pv.dat'), points)
        data = ['pv.dat']
    with open(os.path.join(folder, 'answers.txt'), 'w') as f:
        f.write('\n'.join(answers).rstrip('\n') + '\n')
    done = run(['answers.txt'] + data, folder)
    check(done.returncode == 1, '%s: status %d, %s' % (name, done.returncode, done.stderr))
    report = done.stdout.splitlines()
    for number, text in lines:
        prefix = 'answers.txt:%d: ' % number
        check(any(r.startswith(prefix) and text in r for r in report),
              '%s: no report line %s...%s in\n%s' % (name, prefix, text, done.stdout))
    check(report[0].startswith('answers.txt:%d: ' % lines[0][0]),
          '%s: the first report line is not line %d:\n%s' % (name, lines[0][0], done.stdout))
    check(report[-1].endswith('the first on line %d' % lines[0][0]),
          '%s: last line %r' % (name, report[-1]))

# Questions for two numbers answered with two (a comma, or two full fields
# of 10 characters) or with their way out (an empty line at PCAL, 0 at VDP,
# -1 at VCAL, 0 at FCAL's P and V): the session passes.
pairs = THERMAL + ['5,800', '-1', 'PCAL', 'n', '70,800', '', 'VDP', 'n', '1,800', '0',
                   'PVCAL', 'n', 'a.csv', '60,2', '800',
                   'FFCAL', 'n', 'b.csv', 'p', '%10s%10s' % ('60', '2'),
                   'FCAL', 'PV', '2', '74.5', '1,74', '0', 'EXIT']
folder = os.path.join(work, 'pairs')
os.makedirs(folder)
with open(os.path.join(folder, 'answers.txt'), 'w') as f:
    f.write('\n'.join(pairs) + '\n')
done = run(['answers.txt'], folder)
check(done.returncode == 0 and done.stdout == 'answers.txt: every answer meets the question it '
      'was written for (%d lines, EXIT on the last)\n' % len(pairs),
      'pairs: status %d\n%s%s' % (done.returncode, done.stdout, done.stderr))

# The data files are optional: without any argument the message names only the answers.
done = run([], work)
check(done.returncode == 2 and 'answers [data ...]' in done.stderr
      and done.stderr.rstrip().endswith('the following arguments are required: answers'),
      'no arguments: status %d, %s' % (done.returncode, done.stderr))

# The sessions that pass: the examples, run from their folders' data.
for example in ('pv', 'pvt', 'edges'):
    folder = os.path.join(examples, example)
    done = run([os.path.join(folder, 'session.txt'), os.path.join(folder, example + '.dat')], work)
    check(done.returncode == 0 and done.stdout.endswith(
          ': every answer meets the question it was written for (%d lines, EXIT on the last)\n'
          % len(open(os.path.join(folder, 'session.txt')).read().splitlines())),
          'example %s: status %d\n%s%s' % (example, done.returncode, done.stdout, done.stderr))

# velkor-data's sessions, around the pages of 20 residual rows; a file under
# a folder of its own, as the session names it.  Three points are too few for
# three refined parameters (the fit would stop before its report): refused.
for n in (4, 19, 20, 21, 24, 39, 40, 41):
    folder = os.path.join(work, 'data_%d' % n)
    os.makedirs(os.path.join(folder, 'out'))
    with open(os.path.join(folder, 'pv.csv'), 'w') as f:
        f.write('P,sigP,V,sigV\n')
        f.writelines('%.4f,0.01,%.4f,0.01\n' % (p, v) for p, v in bm3_points(n, 0.002))
    made = subprocess.run([velkor_data, '--session', 'bm3.txt', 'pv.csv', 'out/pv.dat'],
                          cwd=folder, capture_output=True, text=True)
    check(made.returncode == 0, 'velkor-data, %d points: %s' % (n, made.stderr))
    done = run(['bm3.txt', 'out/pv.dat'], folder)
    check(done.returncode == 0, 'velkor-data session, %d points: status %d\n%s%s'
          % (n, done.returncode, done.stdout, done.stderr))
folder = os.path.join(work, 'data_3')
os.makedirs(folder)
with open(os.path.join(folder, 'pv.csv'), 'w') as f:
    f.write('P,V\n' + ''.join('%.4f,%.4f\n' % pv for pv in bm3_points(3)))
made = subprocess.run([velkor_data, '--session', 'bm3.txt', 'pv.csv', 'pv.dat'],
                      cwd=folder, capture_output=True, text=True)
check(made.returncode == 1 and 'needs at least 4 points' in made.stderr
      and not os.path.exists(os.path.join(folder, 'bm3.txt')),
      'velkor-data, 3 points: status %d, %s' % (made.returncode, made.stderr))

# The transcripts: one question for every answer read, and every question of
# the table among them.
loader = importlib.machinery.SourceFileLoader('velkor_check_answers', checker)
found = importlib.util.spec_from_loader(loader.name, loader)
tool = importlib.util.module_from_spec(found)
loader.exec_module(tool)
met = set()
transcripts = sorted(glob.glob(os.path.join(source, 'tests', 'transcripts', '*.in')))
check(len(transcripts) > 40, 'only %d transcripts found' % len(transcripts))
for path in transcripts:
    base = path[:-3]
    status = 0
    if os.path.exists(base + '.status'):
        status = int(open(base + '.status').read())
    with open(path, 'rb') as f:
        lines = tool.answer_lines(f.read())
    with open(base + '.out', encoding='utf-8', errors='replace') as f:
        trace = tool.follow(f.read(), lines, status)
    check(trace.consistent, '%s: not one question for each answer read' % os.path.basename(path))
    met.update(id(a.question) for a in trace.answers if a.question is not None)
# ESD's pressure question, which no transcript asks, in a run of velkor
# after the example fit; the session passes the checker as well.
folder = os.path.join(work, 'esd')
os.makedirs(folder)
answers = ('\n'.join(PV[:20] + ['ESD', '1', '5', 'x', 'EXIT']) + '\n').encode()
with open(os.path.join(folder, 'esd.txt'), 'wb') as f:
    f.write(answers)
pv_data = os.path.join(examples, 'pv', 'pv.dat')
done = run(['esd.txt', pv_data], folder)
check(done.returncode == 0, 'ESD session: status %d\n%s%s' % (done.returncode, done.stdout, done.stderr))
os.makedirs(os.path.join(folder, 'run'))
console, _, status = tool.run_session(velkor, answers, [pv_data], os.path.join(folder, 'run'))
trace = tool.follow(console, tool.answer_lines(answers), status)
check(trace.consistent, 'ESD session: not one question for each answer read')
met.update(id(a.question) for a in trace.answers if a.question is not None)
for question in tool.QUESTIONS:
    check(id(question) in met, 'no transcript meets the question %r' % question.prompt)

for failure in failures:
    print('FAIL:', failure)
sys.exit(1 if failures else 0)
