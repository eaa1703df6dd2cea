#!/usr/bin/python3
"""Tests of tools/velkor-ev, which fits E-V curves through the module velkor.

    ev_tool_test.py TOOL CORE WORKDIR CASE

CORE is the program on velkor::core that prints the core's E-V fits
(tests/python/energy_values.cpp). CASE is one of
  layout    the lines of one curve, worked out from the tool's layout with the
            module's numbers: E0 to 8 decimals, V0, K0, K' to 5, K'' where
            refined, K' of order 2 implied, how it ended with its statistics,
            the core's warning, per atom and in Ry;
  table     a JSON file of named curves: one row per curve in aligned columns
            (words to the left, numbers to the right, two blanks between),
            the curve without data and the one refused with their words; the
            CSV form; figures per curve;
  measures  two files, and two curves of one JSON file: each curve, then the
            Delta, epsilon and nu of the module;
  faults    what the tool refuses, with its status and one line;
  readme    the README's E-V example as written: V0, K0, K' as the core's fit
            gives them, the lines the README shows, the figure as PNG and PDF.
"""

import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
EXAMPLE = os.path.join(ROOT, 'examples', 'ev', 'ev.csv')
sys.path.insert(0, os.path.join(ROOT, 'tests', 'python'))

import velkor  # noqa: E402  (the module of this build, from PYTHONPATH)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_tool(tool, *args, status=0, cwd=None):
    done = subprocess.run([tool] + list(args), capture_output=True, text=True, timeout=300, cwd=cwd)
    check(done.returncode == status, 'velkor-ev %s: status %d (not %d), %s'
          % (' '.join(args), done.returncode, status, done.stderr.strip()))
    return done.stdout, done.stderr


def compare_lines(what, got, expected):
    got_lines, want = got.split('\n'), expected.split('\n')
    check(got_lines == want, '%s:\n%s' % (what, '\n'.join(
        '  got  %r\n  want %r' % (g, w) for g, w in zip(got_lines + [''] * 9, want + [''] * 9) if g != w)))


def curve_lines(name, fit, per=''):
    """The tool's lines of one curve, from its layout."""
    d = fit.data
    units = {'E0': d.unit + per, 'V0': 'A^3' + per, 'K0': 'GPa', 'Kp': '', 'Kpp': '1/GPa'}
    labels = {'E0': 'E0', 'V0': 'V0', 'K0': 'K0', 'Kp': "K'", 'Kpp': "K''"}
    lines = ['%s: %s E(V) of %d energies (%s%s, V in A^3%s), %s'
             % (name, fit.eos.name, fit.ndata, d.unit, per, per,
                'weights from sigma(E)' if fit.weights else 'unit weights')]
    for p, value in fit.params.items():
        esd = fit.esd[p]
        if p == 'Kpp' and esd is None:
            continue
        d_ = 8 if p == 'E0' else 5
        text = '%.*f' % (d_, value) + (' (implied)' if esd is None else ' +/- %.*f' % (d_, esd))
        lines.append(('  %-3s = %s %s' % (labels[p], text, units[p])).rstrip())
    cycles = '1 cycle' if fit.cycles == 1 else '%d cycles' % fit.cycles
    lines.append('  converged in %s: chi2w = %#.4g, max|dE| = %#.3g %s%s, Ru = %.4f %%, Rw = %.4f %%'
                 % (cycles, fit.chi2w, 1000.0 * abs(fit.max_delta), d.milli_unit, per, fit.ru, fit.rw))
    lines += ['  warning: ' + w for w in fit.warnings]
    return lines


def example():
    return velkor.read_energy(EXAMPLE)


def case_layout(tool, core, work):
    d = example()
    for eos in ('BM3', 'BM2', 'BM4', 'V'):
        out, _ = run_tool(tool, '--eos', eos, EXAMPLE)
        compare_lines('layout %s' % eos, out, '\n'.join(curve_lines('ev.csv', velkor.fit_energy(d, eos))) + '\n')
    # By hand: BM2 shows its K' as implied, BM4 its K'' with an ESD.
    out, _ = run_tool(tool, '--eos', 'BM2', EXAMPLE)
    check(out.split('\n')[4] == "  K'  = 4.00000 (implied)", 'BM2: %r' % out.split('\n')[4])
    out, _ = run_tool(tool, '--eos', 'BM4', EXAMPLE)
    check(re.fullmatch(r"  K'' = -?\d+\.\d{5} \+/- \d+\.\d{5} 1/GPa", out.split('\n')[5]) is not None,
          'BM4: %r' % out.split('\n')[5])
    # Per atom, in Ry, with sigma E in the weights and a datum that carries them.
    path = os.path.join(work, 'ry.csv')
    sigma = ['2e-5'] * 9
    sigma[3] = '2e-8'
    with open(path, 'w') as f:
        f.write('V (A^3/atom), E (Ry), sigma_E\n')
        for v, e, s in zip(d.v, d.e, sigma):
            f.write('%r, %r, %s\n' % (float(v), float(e) / 13.6, s))
    out, _ = run_tool(tool, path)
    fit = velkor.fit_energy(velkor.read_energy(path))
    check(fit.data.per == 'atom' and fit.data.unit == 'Ry' and fit.warnings, 'ry.csv: %r' % fit.data)
    compare_lines('layout ry', out, '\n'.join(curve_lines('ry.csv', fit, '/atom')) + '\n')
    check(out.split('\n')[0] == 'ry.csv: BM3 E(V) of 9 energies (Ry/atom, V in A^3/atom), weights from sigma(E)',
          'ry heading: %r' % out.split('\n')[0])
    out, _ = run_tool(tool, '--unit-weights', path)
    check(out.split('\n')[0].endswith(', unit weights') and 'warning' not in out, 'unit weights: %r' % out)
    # --compare prints the module's table of every form.
    out, _ = run_tool(tool, '--compare', '--format', 'csv', EXAMPLE)
    check(out == velkor.compare_energy(d).table('csv', data_name='ev.csv'), '--compare differs')


def study(work):
    d = example()
    pts = [[float(v), float(e)] for v, e in zip(d.v, d.e)]
    curves = {'Si-X/Diamond': pts, 'Ge-X/Diamond': None,
              'Si2': [[v, e + 0.001 * (v - 20.45) ** 2] for v, e in pts], 'few': pts[:3]}
    path = os.path.join(work, 'study.json')
    with open(path, 'w') as f:
        json.dump({'eos_data': curves}, f)
    return path


def case_table(tool, core, work):
    path = study(work)
    out, _ = run_tool(tool, path, cwd=work)
    curves = velkor.read_energy_curves(path)
    si, si2 = velkor.fit_energy(curves['Si-X/Diamond']), velkor.fit_energy(curves['Si2'])

    def row(name, fit):
        return [name, '9', 'converged', '%.8f' % fit.params['E0'], '%.8f' % fit.esd['E0'],
                '%.5f' % fit.params['V0'], '%.5f' % fit.esd['V0'], '%.5f' % fit.params['K0'],
                '%.5f' % fit.esd['K0'], '%.5f' % fit.params['Kp'], '%.5f' % fit.esd['Kp'],
                '%#.4g' % fit.chi2w, '%#.3g' % (1000 * abs(fit.max_delta)), '']
    header = ['curve', 'N', 'end', 'E0', 'E0 esd', 'V0', 'V0 esd', 'K0', 'K0 esd', "K'", "K' esd",
              'chi2w', 'max|dE|', 'message']
    rows = [header, row('Si-X/Diamond', si), ['Ge-X/Diamond', '', 'start not valid'] + [''] * 10 + ['no data'],
            row('Si2', si2), ['few', '3', 'start not valid'] + [''] * 10
            + ['too few data: 3 data for 4 refined parameters (a fit needs more data than parameters)']]
    widths = [max(len(r[k]) for r in rows) for k in range(len(header))]
    words = {0, 2, 13}
    lines = ['study.json: 4 curves, BM3 E(V); E0 in eV, V0 in A^3, K0 in GPa, max|dE| in meV']
    for r in rows:
        lines.append('  '.join(c.ljust(w) if k in words else c.rjust(w)
                               for k, (c, w) in enumerate(zip(r, widths))).rstrip())
    compare_lines('table', out, '\n'.join(lines) + '\n')
    # The CSV form: the same cells.
    out, _ = run_tool(tool, '--format', 'csv', path)
    check(list(csv.reader(io.StringIO(out))) == rows, 'CSV form: %r' % out)
    # A figure per curve that was fitted.
    out, _ = run_tool(tool, '--plot', path, cwd=work)
    for name in ('study_Si-X_Diamond_fit', 'study_Si2_fit'):
        check('wrote %s.png and %s.pdf' % (name, name) in out, 'figure lines: %r' % out)
        for ext in ('png', 'pdf'):
            check(os.path.getsize(os.path.join(work, name + '.' + ext)) > 10000, 'no figure %s.%s' % (name, ext))
    # One curve of the file is a curve's lines.
    out, _ = run_tool(tool, '--curve', 'Si2', path)
    compare_lines('one curve of a JSON file', out, '\n'.join(curve_lines('Si2', si2)) + '\n')


def case_measures(tool, core, work):
    path = study(work)
    curves = velkor.read_energy_curves(path)
    a = velkor.fit_energy(curves['Si-X/Diamond'])
    b = velkor.fit_energy(curves['Si2'])
    out, _ = run_tool(tool, '--curve', 'Si-X/Diamond', '--curve', 'Si2', '--per', 'atom', path)
    a = velkor.fit_energy(velkor.read_energy_curves(path, per='atom')['Si-X/Diamond'])
    b = velkor.fit_energy(velkor.read_energy_curves(path, per='atom')['Si2'])
    lines = curve_lines('Si-X/Diamond', a, '/atom') + curve_lines('Si2', b, '/atom')
    lines.append('Si-X/Diamond - Si2: Delta = %.4f meV/atom, epsilon = %.4g, nu = %.4g'
                 % (velkor.delta(a, b), velkor.epsilon(a, b), velkor.nu(a, b)))
    compare_lines('two curves', out, '\n'.join(lines) + '\n')
    # Two files, of which one in Ry: each curve in its unit, Delta of the curves in eV.
    ry = os.path.join(work, 'ry.txt')
    d = example()
    with open(ry, 'w') as f:
        for v, e in zip(d.v, d.e):
            f.write('%r %r\n' % (float(v), float(e) / 13.6))
    out, _ = run_tool(tool, EXAMPLE, ry)
    a, b = velkor.fit_energy(d), velkor.fit_energy(velkor.read_energy(ry))
    lines = curve_lines('ev.csv', a) + curve_lines('ry.txt', b)
    lines.append('ev.csv - ry.txt: Delta = %.4f meV, epsilon = %.4g, nu = %.4g'
                 % (velkor.delta(a, b), velkor.epsilon(a, b), velkor.nu(a, b)))
    compare_lines('two files', out, '\n'.join(lines) + '\n')


def case_faults(tool, core, work):
    bad = os.path.join(work, 'bad.csv')
    with open(bad, 'w') as f:
        f.write('V,E\n20.0,-5.1\n21.0,x\n')
    zero = os.path.join(work, 'zero.csv')
    d = example()
    with open(zero, 'w') as f:
        f.write('V,E,sigE\n' + ''.join('%r,%r,%s\n' % (float(v), float(e), '0' if k == 2 else '2e-5')
                                       for k, (v, e) in enumerate(zip(d.v, d.e))))
    path = study(work)
    cases = [
        ([os.path.join(work, 'none.csv')], 2, 'velkor-ev: no such file: %s' % os.path.join(work, 'none.csv')),
        (['--eos', 'BM5', EXAMPLE], 2, "velkor-ev: unknown EoS 'BM5'"),
        (['--unit', 'meV', EXAMPLE], 2, "velkor-ev: unknown energy unit 'meV'"),
        ([bad], 1, "velkor-ev: %s, line 3: field 2 ('x') is not a number" % bad),
        (['--curve', 'Pb', path], 1, "velkor-ev: %s: no curve 'Pb' (it has 4 curves)" % path),
        (['--curve', 'Ge-X/Diamond', path], 1, 'velkor-ev: Ge-X/Diamond: no data'),
        (['--compare', path], 2, 'velkor-ev: --compare is for one curve'),
        (['--format', 'markdown', EXAMPLE], 2, 'velkor-ev: --format markdown is for --compare'),
        ([EXAMPLE, EXAMPLE, EXAMPLE], 2, 'velkor-ev: error: at most two files'),
    ]
    for args, status, first in cases:
        out, err = run_tool(tool, *args, status=status)
        check(err.startswith(first) or ('usage:' in err and first.split(': ', 1)[1] in err),
              '%s: %r' % (args, err))
    # A fit that stops: its heading and the words of the stop, status 1.
    out, _ = run_tool(tool, zero, status=1)
    check(out == 'zero.csv: BM3 E(V) of 9 energies (eV, V in A^3), weights from sigma(E)\n'
                 '  sigma error: sigma_e[2] is 0.0, too small for a weight 1/sigma_e^2\n', 'a stop: %r' % out)
    out, _ = run_tool(tool, '--help')
    check('--version' in out and '--eos' in out and '--plot' in out, '--help: %r' % out)


def case_readme(tool, core, work):
    readme = open(os.path.join(ROOT, 'README.md')).read()
    section = readme.split('## Energy-volume curves: velkor-ev', 1)[1].split('\n## ', 1)[0]
    blocks = re.findall(r'((?:^    .*\n)+)', section, re.M)
    commands = [line[4:] for line in blocks[0].splitlines()]
    shown = [line[4:] for line in blocks[1].splitlines()]
    check(len(commands) == 2, 'the README example has not 2 lines: %r' % commands)
    # The stand-in source tree: the tools and examples of this one.
    src = os.path.join(work, 'src')
    os.makedirs(src, exist_ok=True)
    for name in ('tools', 'examples'):
        if not os.path.exists(os.path.join(src, name)):
            os.symlink(os.path.join(ROOT, name), os.path.join(src, name))
    script = '\n'.join(commands).replace('/tmp/ev', os.path.join(work, 'ev'))
    done = subprocess.run(['bash', '-e', '-c', script], cwd=src, capture_output=True, text=True, timeout=300)
    check(done.returncode == 0, 'the README example failed: %s' % done.stderr)
    check(done.stdout.split('\n')[:-1] == shown, 'the README shows other lines:\n%s\n%s'
          % (done.stdout, '\n'.join(shown)))
    for ext in ('png', 'pdf'):
        check(os.path.getsize(os.path.join(work, 'ev', 'ev_fit.' + ext)) > 10000, 'no ev_fit.' + ext)
    # V0, K0 and K' as printed are the core's fit, to the decimals printed.
    pts = os.path.join(work, 'points.txt')
    d = example()
    with open(pts, 'w') as f:
        for v, e in zip(d.v, d.e):
            f.write('%r %r\n' % (float(v), float(e)))
    lines = subprocess.run([core, pts, '0'], capture_output=True, text=True, check=True).stdout.split('\n')
    values = next([float.fromhex(x) for x in l.split()[2:]] for l in lines if l.startswith('values BM3 '))
    esds = next([float.fromhex(x) for x in l.split()[2:]] for l in lines if l.startswith('esds BM3 '))
    printed = dict(re.findall(r"^  (V0 |K0 |K' ) = (\S+ \+/- \S+)", done.stdout, re.M))
    for label, k in (('V0 ', 1), ('K0 ', 2), ("K' ", 3)):
        check(printed.get(label) == '%.5f +/- %.5f' % (values[k], esds[k]),
              '%s: printed %r, the core %.5f +/- %.5f' % (label, printed.get(label), values[k], esds[k]))


CASES = {'layout': case_layout, 'table': case_table, 'measures': case_measures, 'faults': case_faults,
         'readme': case_readme}


def main():
    tool, core, work, case = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    CASES[case](tool, core, work)
    for f in failures:
        print('FAIL:', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
