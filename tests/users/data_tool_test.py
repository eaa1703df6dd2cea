#!/usr/bin/env python3
"""Tests of tools/velkor-data, the converter of column files.

- A table of input files, one per format and one per fault: each format
  gives the VELKOR file written out here by hand, field by field; each fault
  ends with status 1 and a message that names the file line and its text.
- What it says it wrote, one line per file; --version.
- The input is never written over: an output or a session file that is the
  input by another name, through a link or a hard link, or the file standard
  input is read from, and a session file that is the data file, are refused
  and leave every file as it was.
- The session starts where the page and the engine start (velkor.starting_eos
  of the converted file), to the digits the console's field takes.
- Without the module velkor: one line that says so and what to install.
- A round trip: converted files are read by velkor (READ, then LIST) and the
  listing shows the values of the input file.

    data_tool_test.py VELKOR_DATA VELKOR WORKDIR   (the module velkor on PYTHONPATH)
"""

import math
import os
import re
import shutil
import subprocess
import sys

import velkor as velkor_module

tool, velkor, work = sys.argv[1:4]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def field(text):
    return text.rjust(10)


def data_file(name, columns, keywords, rows, comments=()):
    head = ['TITLE  converted from ' + name] + ['COM    ' + c for c in comments]
    head.append('COM    columns %s, written by velkor-data from %s' % (columns, name))
    head.append('FORMAT ' + keywords)
    return '\n'.join(head + [''.join(field(v) for v in r) for r in rows]) + '\n'


# name, input text, options, expected file
FORMATS = [
    ('csv_header.csv',
     '# MgO periclase, 298 K\n# P in GPa, V in A^3\nP (GPa),sigP,V (A^3),sigV\n'
     '0.0001,0.001,74.689,0.006\n1.423,0.010,73.12345,0.007\n', [],
     data_file('csv_header.csv', 'P sigP V sigV', 'PRESS SIGP VOLUME SIGV',
               [('0.0001', '0.001', '74.68900', '0.006'), ('1.4230', '0.010', '73.12345', '0.007')],
               ['MgO periclase, 298 K', 'P in GPa, V in A^3'])),
    # Whitespace table: "0 74.689" must not read as P = 74.689, V = 0.
    ('blanks.txt', 'pressure volume\n0 74.689\n  2.5   73.7 \n', [],
     data_file('blanks.txt', 'P V', 'PRESS VOLUME', [('0.0', '74.689'), ('2.5', '73.700')])),
    # Tabs and decimal commas, columns in another order and case.
    ('commas.tsv', 'V\tSIGV\tP\n30,07\t0,01\t0,001\n29,9\t0,01\t1,25\n', ['--decimal-comma'],
     data_file('commas.tsv', 'P V sigV', 'PRESS VOLUME SIGV',
               [('0.001', '30.07', '0.01'), ('1.250', '29.90', '0.01')])),
    ('semicolons.csv', 'p;v\n1,5;70,1\n', ['--decimal-comma'],
     data_file('semicolons.csv', 'P V', 'PRESS VOLUME', [('1.5', '70.1')])),
    # Cell edges, temperatures, exponents (1.0e-1 has two digits: 0.10); a
    # header-less file named by --columns; an integer gets its decimal point.
    ('edges.dat', '1.0e-1 8.0794 3.0E-4 298 1\n2 8.07 0.0003 298.5 1\n',
     ['--columns', 'P,a,siga,T,sigT'],
     data_file('edges.dat', 'P T sigT a siga', 'PRESS TEMP SIGT LINEAR SIGL',
               [('0.10', '298.0', '1.0', '8.0794', '0.00030'),
                ('2.00', '298.5', '1.0', '8.0700', '0.00030')])),
    # A value whose column's decimals would not fit keeps its own.
    ('wide.csv', 'P,V\n0.000001,1234567.5\n1,74.123\n', [],
     data_file('wide.csv', 'P V', 'PRESS VOLUME', [('0.000001', '1234567.5'), ('1.000000', '74.123')])),
]

# name, input text, options, the message expected on standard error
FAULTS = [
    ('no_header.csv', '0,74.689\n', [], r'line 1: no header line names the columns before "0,74\.689"'),
    ('unknown.csv', 'P,Vol2\n1,2\n', [], r'line 1: unknown column name "Vol2"'),
    ('twice.csv', 'P,V,volume\n1,2,3\n', [], r'line 1: two columns mean V'),
    ('no_p.csv', 'V,sigV\n1,2\n', [], r'line 1: no pressure column'),
    ('v_and_a.csv', 'P,V,a\n1,2,3\n', [], r'line 1: name either a volume column'),
    ('sigv_a.csv', 'P,a,sigV\n1,2,3\n', [], r'line 1: sigV belongs to volumes'),
    ('ragged.csv', 'P,V\n1,70\n2,69,5\n', [], r'line 3: 3 columns, but the header has 2: "2,69,5"'),
    ('volume.csv', 'P,V\n1,70\n2,0\n', [], r'line 3: V = 0 is not above 0 \(in "2,0"\)'),
    ('edge.csv', 'P,a\n1,-8\n', [], r'line 2: a = -8 is not above 0'),
    ('sigma.csv', 'P,sigP,V\n1,-0.01,70\n', [], r'line 2: sigP = -0.01 is negative'),
    ('text.csv', '# c\nP,V\n1,abc\n', [], r'line 3: "abc" is not a number \(in "1,abc"\)'),
    ('nan.csv', 'P,V\nnan,70\n', [], r'line 2: "nan" is not a number'),
    ('huge.csv', 'P,V\n1e400,70\n', [], r'line 2: "1e400" is too large'),
    ('comma.tsv', 'P\tV\n0,001\t30,07\n', [], r'line 2: "0,001" is not a number .*--decimal-comma'),
    ('zero_sum.csv', 'P,V\n-70,70\n', [], r'line 2: the values add up to 0'),
    ('too_wide.csv', 'P,V\n1,12345678.91\n', [], r'line 2: V = 12345678.91 does not fit'),
    ('empty.csv', 'P,V\n# nothing\n', [], r'no data lines'),
    ('many.csv', 'P,V\n' + ''.join('%d,70\n' % (i + 1) for i in range(501)), [],
     r'line 502: more than 500 data points'),
]


def run(args, cwd, **kwargs):
    return subprocess.run([sys.executable, tool] + args, cwd=cwd, capture_output=True, text=True,
                          **kwargs)


shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
for name, text, options, expected in FORMATS:
    with open(os.path.join(work, name), 'w') as f:
        f.write(text)
    out = name.rsplit('.', 1)[0] + '.vdat'
    done = run(options + [name, out], work)
    check(done.returncode == 0, '%s: status %d, %s' % (name, done.returncode, done.stderr))
    if done.returncode == 0:
        with open(os.path.join(work, out)) as f:
            got = f.read()
        check(got == expected, '%s: wrote\n%s\nexpected\n%s' % (name, got, expected))
for name, text, options, pattern in FAULTS:
    with open(os.path.join(work, name), 'w') as f:
        f.write(text)
    done = run(options + [name, '-'], work)
    check(done.returncode == 1 and done.stdout == '',
          '%s: status %d, output %r' % (name, done.returncode, done.stdout[:80]))
    check(re.search('^velkor-data: ' + re.escape(name) + '.*' + pattern, done.stderr),
          '%s: message %r, expected %r' % (name, done.stderr, pattern))

# An existing output file is kept unless --force is given.
done = run(['blanks.txt', 'blanks.vdat'], work)
check(done.returncode == 1 and 'exists' in done.stderr, 'existing output replaced: %r' % done.stderr)
check(run(['--force', 'blanks.txt', 'blanks.vdat'], work).returncode == 0, '--force refused')
check(run(['--help'], work).returncode == 0, '--help failed')

# What it wrote, one line per file on standard output; nothing for standard output.
done = run(['--force', 'csv_header.csv', 'csv_header.vdat'], work)
check(done.stdout == 'wrote csv_header.vdat: 2 points (P, sigP, V, sigV)\n' and done.stderr == '',
      'the line of the file written: %r %r' % (done.stdout, done.stderr))
with open(os.path.join(work, 'one.csv'), 'w') as f:
    f.write('a,P\n8.08,1\n')
done = run(['one.csv', 'one.vdat'], work)
check(done.stdout == 'wrote one.vdat: 1 point (P, a)\n', 'one point: %r' % done.stdout)
with open(os.path.join(work, 'pv4.csv'), 'w') as f:
    f.write('P,sigP,V\n0,0.01,74.7\n1,0.01,74.25\n2,0,73.8\n3,0.01,73.4\n')
done = run(['--session', 'pv4.txt', 'pv4.csv', 'pv4.vdat'], work)
check(done.returncode == 0 and done.stdout ==
      'wrote pv4.vdat: 4 points (P, sigP, V)\nwrote pv4.txt: the answers of a session that fits a '
      'third-order Birch-Murnaghan EoS to pv4.vdat (velkor < pv4.txt)\n'
      and done.stderr == 'velkor-data: sigma of P has zeros: not used in the weights\n',
      'the lines of a session: %r %r' % (done.stdout, done.stderr))

# --version: VELKOR's version, as the console program prints it.
console_version = subprocess.run([velkor, '--version'], capture_output=True, text=True).stdout.split()[1]
done = run(['--version'], work)
check(done.returncode == 0 and done.stdout == 'velkor-data %s\n' % console_version,
      '--version: %d %r (the console: %s)' % (done.returncode, done.stdout, console_version))

# The input is never written over, by any name; the files stay as they were.
safe = os.path.join(work, 'safe')
os.makedirs(safe)
original = 'P,V\n1,70\n2,69.5\n3,69\n4,68.6\n'
with open(os.path.join(safe, 'm.csv'), 'w') as f:
    f.write(original)
os.symlink('m.csv', os.path.join(safe, 'link.csv'))
os.link(os.path.join(safe, 'm.csv'), os.path.join(safe, 'hard.csv'))
os.makedirs(os.path.join(safe, 'sub'))
SAME_FILES = [
    (['--force', 'm.csv', 'm.csv'], None, 'will not write m.csv: it is the input file m.csv'),
    (['--force', 'm.csv', './sub/../m.csv'], None, 'will not write ./sub/../m.csv: it is the input file m.csv'),
    (['--force', 'm.csv', 'link.csv'], None, 'will not write link.csv: it is the input file m.csv'),
    (['--force', 'link.csv', 'hard.csv'], None, 'will not write hard.csv: it is the input file link.csv'),
    (['--force', '--session', 'hard.csv', 'm.csv', 'out.dat'], None,
     'will not write the session to hard.csv: it is the input file m.csv'),
    (['--force', '--session', 'out.dat', 'm.csv', 'out.dat'], None,
     'will not write the session to out.dat: it is the output file out.dat'),
    (['--force', '-', 'm.csv'], 'm.csv', 'will not write m.csv: it is the file standard input is read from'),
]
for args, stdin, words in SAME_FILES:
    if stdin:
        with open(os.path.join(safe, stdin)) as f:
            done = run(args, safe, stdin=f)
    else:
        done = run(args, safe)
    check(done.returncode == 1 and done.stderr == 'velkor-data: %s; name another file\n' % words
          and done.stdout == '', '%s: status %d, %r' % (' '.join(args), done.returncode, done.stderr))
    with open(os.path.join(safe, 'm.csv')) as f:
        check(f.read() == original, '%s: the input was written over' % ' '.join(args))
    check(not os.path.exists(os.path.join(safe, 'out.dat')), '%s: out.dat written' % ' '.join(args))
check(os.path.islink(os.path.join(safe, 'link.csv')), 'the link was replaced')
# A pipe on standard input is no file to keep.
with open(os.path.join(safe, 'm.csv')) as f:
    done = run(['-', 'piped.dat'], safe, input=f.read())
check(done.returncode == 0, 'a piped input refused: %r' % done.stderr)

# The session's starting values are the engine's (those the page starts from)
# for the file written, to the digits the console reads; K' starts at 4.
def significant_digits(text):
    return len(text.lstrip('-').replace('.', '').lstrip('0'))

for name, text in (('pv', None), ('edges', 'P,siga,a\n' + ''.join(
        '%.2f,0.0003,%.5f\n' % (p, 8.08 * (1 + p / 190.0) ** (-1 / 13.5)) for p in range(0, 10)))):
    folder = os.path.join(work, 'session_' + name)
    os.makedirs(folder)
    source = os.path.join(folder, name + '.csv')
    if text is None:
        shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(tool)), os.pardir, 'examples',
                                     'quickstart', 'pv.csv'), source)
    else:
        with open(source, 'w') as f:
            f.write(text)
    done = run(['--session', 'bm3.txt', name + '.csv', name + '.dat'], folder)
    check(done.returncode == 0, '%s session: %s' % (name, done.stderr))
    with open(os.path.join(folder, 'bm3.txt')) as f:
        answers = f.read().split('\n')
    data = velkor_module.read_data(os.path.join(folder, name + '.dat'))
    engine = velkor_module.starting_eos(data, 'BM3').params
    check(answers[4:7] == ['1' if data.edges else '0', '2', '3'], '%s: %r' % (name, answers[4:7]))
    for typed, key in zip(answers[7:10], ('V0', 'K0', 'Kp')):
        digits = significant_digits(typed)
        value = engine[key]
        unit = 10.0 ** (math.floor(math.log10(abs(value))) - digits + 1)
        check(len(typed) <= 10 and abs(float(typed) - value) <= 0.5 * unit * (1 + 1e-12),
              '%s: %s typed %s, the engine starts at %r' % (name, key, typed, value))
        check(key == 'Kp' or digits >= 7, '%s: %s typed to %d digits only' % (name, key, digits))
    check(answers[9] == '4', '%s: K\' typed %r' % (name, answers[9]))

# Without the module: one line that says so and names the packages; status 2.
alone = os.path.join(work, 'alone')
os.makedirs(alone)
shutil.copy(tool, os.path.join(alone, 'velkor-data'))
shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(tool)), 'velkor_tools'),
                os.path.join(alone, 'velkor_tools'))
bare = {k: v for k, v in os.environ.items() if k != 'PYTHONPATH'}
done = subprocess.run([sys.executable, '-S', os.path.join(alone, 'velkor-data'), 'm.csv', 'm.dat'],
                      cwd=safe, capture_output=True, text=True, env=bare)
check(done.returncode == 2 and done.stderr.count('\n') == 1
      and done.stderr.startswith('velkor-data: the Python module velkor cannot be imported')
      and 'apt-get install python3-dev python3-numpy pybind11-dev' in done.stderr
      and not os.path.exists(os.path.join(safe, 'm.dat')),
      'without the module: status %d, %r' % (done.returncode, done.stderr))


def listing(name):
    """(P, X, sigP, sigX) rows of velkor's LIST of a data file."""
    done = subprocess.run([velkor], input='READ\n%s\nLIST\n\nEXIT\n' % name, cwd=work,
                          capture_output=True, text=True)
    check(done.returncode == 0, '%s: velkor status %d' % (name, done.returncode))
    check('DATA READ FROM FILE' in done.stdout, '%s: velkor did not read it' % name)
    rows = []
    for line in done.stdout.split('\n'):
        if re.fullmatch(r'(\s+-?\d+\.\d+){4}', line):
            rows.append(tuple(float(x) for x in line.split()))
    return rows


# Round trip: what velkor lists is what the input file held (LIST shows P and
# the sigmas with three decimals, V or a with five).
ROUND_TRIP = [
    ('csv_header.vdat', [(0.0001, 74.689, 0.001, 0.006), (1.423, 73.12345, 0.010, 0.007)]),
    ('blanks.vdat', [(0.0, 74.689, 0.0, 0.0), (2.5, 73.7, 0.0, 0.0)]),
    ('commas.vdat', [(0.001, 30.07, 0.0, 0.01), (1.25, 29.9, 0.0, 0.01)]),
    ('edges.vdat', [(0.1, 8.0794, 0.0, 0.0003), (2.0, 8.07, 0.0, 0.0003)]),
]
for name, rows in ROUND_TRIP:
    got = listing(name)
    check(len(got) == len(rows), '%s: velkor lists %d rows, not %d' % (name, len(got), len(rows)))
    for g, want in zip(got, rows):
        for value, expected, places in zip(g, want, (3, 5, 3, 5)):
            check(abs(value - expected) <= 0.5 * 10.0 ** -places,
                  '%s: velkor lists %r, the input has %r' % (name, g, want))

for failure in failures:
    print('FAIL:', failure)
sys.exit(1 if failures else 0)
