"""velkor-ev's command line: E-V curves read, fitted and compared through the
module velkor (read_energy, read_energy_curves, fit_energy, fit_energy_many,
compare_energy, delta, epsilon, nu, velkor.plot.figure), and what they give
printed in the tool's lines:

  a curve    its heading, a line per parameter with its ESD, how the fit
             ended with its statistics, the core's warnings;
  a JSON     a table of one line per curve;
  two        each curve, then the Delta, epsilon and nu between them.

Every number printed is the module's (the engine's); the tool chooses only
its decimals: E0 to 8, the other parameters to 5 (those of the table of
velkor-compare), chi2w to 4 significant digits, max|dE| to 3 in thousandths
of the energy unit."""

import argparse
import csv
import io
import os
import re
import sys

from .module import ModuleMissing, load
from .version import add_version_option

PROG = 'velkor-ev'


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog=PROG,
        description='Fit an equation of state to total energies computed at a few volumes (an '
                    'E-V curve): E0, V0, K0, K\' (and K\'\') with their ESDs. FILE is a column file '
                    'of V and E (CSV or blank-separated, a header line or none) or the JSON of '
                    'several named curves (a mapping from each name to a list of [V, E] pairs, '
                    'as verification studies publish them). With two files, or two --curve names '
                    'of one JSON file, also the Delta, epsilon and nu between the two curves.',
        epilog='The fits are made by the engine of velkor through its Python module; volumes in '
               'cubic angstroms, per cell or per atom as the file gives them; K0 in GPa. The '
               'manual page (section TOOLS) says more.')
    parser.add_argument('files', nargs='+', metavar='FILE',
                        help='a column file of V and E, or a .json file of named curves (two '
                             'files: the Delta, epsilon and nu between them)')
    parser.add_argument('--eos', default='BM3',
                        help='the form fitted: M, BM2, BM3, BM4, V, NS2, NS3, NS4 (default BM3)')
    parser.add_argument('--unit', default=None,
                        help='the energy unit: eV, Ry, Ha or kJ/mol (default: the header\'s, '
                             'else eV)')
    parser.add_argument('--per', default=None, metavar='WHAT',
                        help='what the values are per (atom, cell), for the labels; the values '
                             'are taken as given')
    parser.add_argument('--columns', default=None, metavar='NAMES',
                        help='the columns of a file without a header, such as _,V,E (_ leaves '
                             'one out)')
    parser.add_argument('--curve', action='append', default=None, metavar='NAME',
                        help='a curve of a JSON file (give two for the measures between them)')
    parser.add_argument('--unit-weights', action='store_true',
                        help='fit with unit weights even where the file has a sigma of E')
    parser.add_argument('--compare', action='store_true',
                        help='fit every form to the curve and print the table of velkor-compare')
    parser.add_argument('--format', choices=['text', 'csv', 'markdown'], default='text',
                        help='form of a table (default text; markdown for --compare only)')
    parser.add_argument('--plot', action='store_true',
                        help='draw the figure of each fit: NAME_fit.png and NAME_fit.pdf')
    parser.add_argument('--out', default=None, metavar='PREFIX',
                        help='the folder and name of the figures in place of the input\'s name')
    add_version_option(parser)
    args = parser.parse_args(argv)
    if len(args.files) > 2:
        parser.error('at most two files')
    return args


class Refused(Exception):
    """What the tool cannot do, in one line; `status` its exit status."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


def is_json(path):
    return path.lower().endswith('.json')


def read_curves(velkor, args, path):
    """[(name, EnergyData or None)] of a file: one curve of a column file,
    the curves of a JSON file (those of --curve where given)."""
    if not os.path.isfile(path):
        raise Refused('no such file: %s' % path, 2)
    try:
        if not is_json(path):
            data = velkor.read_energy(path, unit=args.unit, per=args.per, columns=args.columns)
            return [(os.path.basename(path), data)]
        curves = velkor.read_energy_curves(path, unit=args.unit or 'eV', per=args.per)
    except (ValueError, TypeError, OSError) as e:
        raise Refused(str(e)) from None
    if args.curve:
        missing = [c for c in args.curve if c not in curves]
        if missing:
            raise Refused('%s: no curve %r (it has %d curves)' % (path, missing[0], len(curves)))
        return [(c, curves[c]) for c in args.curve]
    return list(curves.items())


def per_text(data):
    """'/atom' after a unit, or ''."""
    return '/%s' % data.per if data is not None and data.per else ''


def heading(name, data, fit):
    """The first line of a curve: its name, the form, the data and the weights."""
    per = per_text(data)
    return '%s: %s E(V) of %d energies (%s%s, V in A^3%s), %s' % (
        name, fit.eos.name, len(data), data.unit, per, per,
        'weights from sigma(E)' if fit.weights else 'unit weights')


# The labels of the parameters.
LABELS = {'E0': 'E0', 'V0': 'V0', 'K0': 'K0', 'Kp': "K'", 'Kpp': "K''"}


def decimals(name):
    """The decimals of a parameter as the comparison's table shows them
    (the engine's: E0 to 1e-8 of its unit, the others as the console's final
    table)."""
    core = sys.modules['velkor']._core  # loaded by main() before any fit
    return core.ENERGY_DECIMALS if name == 'E0' else core.PARAMETER_DECIMALS


def parameter_lines(fit):
    """A line per parameter: E0, V0, K0, K' (implied at order 2) and K''
    where refined."""
    data = fit.data
    per = per_text(data)
    units = {'E0': data.unit + per, 'V0': 'A^3' + per, 'K0': 'GPa', 'Kp': '', 'Kpp': '1/GPa'}
    lines = []
    for name, value in fit.params.items():
        esd = fit.esd[name]
        if name == 'Kpp' and esd is None:
            continue
        d = decimals(name)
        text = '%.*f' % (d, value) + (' (implied)' if esd is None else ' +/- %.*f' % (d, esd))
        lines.append(('  %-3s = %s %s' % (LABELS[name], text, units[name])).rstrip())
    return lines


def statistics_line(fit):
    """How the fit ended, with its statistics (or the words of a stop)."""
    if not fit.success:
        return '  ' + fit.message
    # Not converged: the statistics of the last cycle, then the words of it.
    how = fit.end_words if fit.converged else fit.end
    after = '' if fit.converged else '\n  ' + fit.message
    return '  %s: chi2w = %#.4g, max|dE| = %#.3g %s, Ru = %.4f %%, Rw = %.4f %%' % (
        how, fit.chi2w, 1000.0 * abs(fit.max_delta), fit.data.milli_unit + per_text(fit.data),
        fit.ru, fit.rw) + after


def weights_of(args):
    return 'unit' if args.unit_weights else None


def fit_one(velkor, args, name, data):
    if data is None:
        raise Refused('%s: no data' % name)
    try:
        return velkor.fit_energy(data, args.eos, weights=weights_of(args))
    except (ValueError, TypeError) as e:
        raise Refused('%s: %s' % (name, e)) from None


def curve_block(name, data, fit):
    """The lines of one curve."""
    lines = [heading(name, data, fit)]
    if fit.success:
        lines += parameter_lines(fit)
    lines.append(statistics_line(fit))
    lines += ['  warning: ' + w for w in fit.warnings]
    return lines


# --------------------------------------------------------------- the table

COLUMNS = ['curve', 'N', 'end', 'E0', 'E0 esd', 'V0', 'V0 esd', 'K0', 'K0 esd', "K'", "K' esd"]
WORDS = {'curve', 'end', 'message'}


def table_rows(velkor, args, curves):
    """The fits of the curves of a JSON file (in one call), the header and one
    row per curve: the parameters and statistics of a completed fit, and how
    each ended with the words of a stop or a refusal."""
    fits = velkor.fit_energy_many(dict(curves), args.eos, weights=weights_of(args), errors='keep')
    order4 = fits.eos in ('BM4', 'NS4')
    names = ['E0', 'V0', 'K0', 'Kp'] + (['Kpp'] if order4 else [])
    header = COLUMNS + (["K''", "K'' esd"] if order4 else []) + ['chi2w', 'max|dE|', 'message']
    rows = []
    for (name, data), fit, end in zip(curves, fits, fits.ends):
        row = [name, '' if data is None else str(len(data)), end]
        if isinstance(fit, velkor.EnergyFit) and fit.success:
            for p in names:
                esd = fit.esd[p]
                row += ['%.*f' % (decimals(p), fit.params[p]), 'fixed' if esd is None else '%.*f' % (decimals(p), esd)]
            row += ['%#.4g' % fit.chi2w, '%#.3g' % (1000.0 * abs(fit.max_delta)), '']
        else:
            # A curve without data or one the fit refuses: the words after its
            # name; a fit that stopped: its message.
            words = fit.message if isinstance(fit, velkor.EnergyFit) else str(fit).split(': ', 1)[1]
            row += [''] * (len(header) - 4) + [words]
        rows.append(row)
    return fits, header, rows


def render(header, rows, style):
    if style == 'csv':
        out = io.StringIO()
        writer = csv.writer(out, lineterminator='\n')
        writer.writerow(header)
        writer.writerows(rows)
        return out.getvalue()
    widths = [max(len(c) for c in column) for column in zip(header, *rows)]
    lines = []
    for row in [header] + rows:
        cells = [(c.ljust(w) if h in WORDS else c.rjust(w)) for c, w, h in zip(row, widths, header)]
        lines.append('  '.join(cells).rstrip())
    return '\n'.join(lines) + '\n'


# --------------------------------------------------------------- figures

def figure_name(args, path, name, of_json):
    """The name of a figure's files without the extension: --out, or the
    input's base name without its extension; a curve of a JSON file adds its
    name (characters other than letters, digits and ._+- as _); then _fit."""
    stem = args.out if args.out is not None else os.path.splitext(os.path.basename(path))[0]
    if of_json:
        stem += '_' + (re.sub(r'[^A-Za-z0-9_.+-]+', '_', name).strip('_') or 'curve')
    return stem + '_fit'


def draw(fit, base):
    """The figure of the fit (velkor.plot.figure), as PNG and PDF."""
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    fig = fit.plot()
    for ext in ('png', 'pdf'):
        fig.savefig('%s.%s' % (base, ext), dpi=150 if ext == 'png' else None)
    plt.close(fig)
    return '%s.png' % base, '%s.pdf' % base


# --------------------------------------------------------------- main

def main(argv, here):
    """Runs the tool; `here` is the folder of the entry script."""
    args = parse_arguments(argv)
    try:
        velkor = load(here)
    except ModuleMissing as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 2
    try:
        return run(velkor, args)
    except Refused as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return e.status


def run(velkor, args):
    if args.format == 'markdown' and not args.compare:
        raise Refused('--format markdown is for --compare', 2)
    try:
        velkor.eos_name(args.eos)
        if args.unit is not None:
            velkor.energy_unit(args.unit)
    except (ValueError, TypeError) as e:
        raise Refused(str(e), 2) from None
    sources = [(path, read_curves(velkor, args, path)) for path in args.files]
    curves = [(path, name, data) for path, found in sources for name, data in found]
    if args.compare:
        return compare(velkor, args, curves)
    if len(curves) == 2 and (len(args.files) == 2 or args.curve):
        return measures(velkor, args, curves)
    if len(args.files) == 2:
        raise Refused('two files are compared curve with curve: give one curve of each (--curve)', 2)
    path = args.files[0]
    if not is_json(path) or args.curve:
        return one_curve(velkor, args, *curves[0])
    return many_curves(velkor, args, path, [(name, data) for _, name, data in curves])


def one_curve(velkor, args, path, name, data):
    fit = fit_one(velkor, args, name, data)
    sys.stdout.write('\n'.join(curve_block(name, data, fit)) + '\n')
    if args.plot and fit.success:
        print('wrote %s and %s' % draw(fit, figure_name(args, path, name, is_json(path))))
    return 0 if fit.success else 1


def many_curves(velkor, args, path, curves):
    """The table of the curves of a JSON file, and a figure per curve."""
    fits, header, rows = table_rows(velkor, args, curves)
    data = next((d for _, d in curves if d is not None), None)
    if args.format == 'text':
        per = per_text(data)
        unit = data.unit if data is not None else velkor.energy_unit(args.unit or 'eV')
        milli = data.milli_unit if data is not None else ''
        print('%s: %d curves, %s E(V); E0 in %s%s, V0 in A^3%s, K0 in GPa, max|dE| in %s%s'
              % (os.path.basename(path), len(curves), fits.eos, unit, per, per, milli, per))
    sys.stdout.write(render(header, rows, args.format))
    if args.plot:
        for (name, _), fit in zip(curves, fits):
            if isinstance(fit, velkor.EnergyFit) and fit.success:
                print('wrote %s and %s' % draw(fit, figure_name(args, path, name, True)))
    return 0


def compare(velkor, args, curves):
    """The table of every form fitted to one curve (velkor-compare's)."""
    if len(curves) != 1:
        raise Refused('--compare is for one curve (a column file, or --curve NAME of a JSON file)', 2)
    path, name, data = curves[0]
    if data is None:
        raise Refused('%s: no data' % name)
    try:
        c = velkor.compare_energy(data, weights=weights_of(args))
    except (ValueError, TypeError) as e:
        raise Refused('%s: %s' % (name, e)) from None
    sys.stdout.write(c.table(args.format, data_name=name))
    return 0


def measures(velkor, args, curves):
    """Each curve's lines, then the Delta, epsilon and nu between the two."""
    fits = [fit_one(velkor, args, name, data) for _, name, data in curves]
    lines = []
    for (_, name, data), fit in zip(curves, fits):
        lines += curve_block(name, data, fit)
    sys.stdout.write('\n'.join(lines) + '\n')
    for (_, name, _), fit in zip(curves, fits):
        if not fit.success:
            raise Refused('%s: a fit that stopped gives no curve to compare' % name)
    a, b = fits
    per = per_text(a.data) if a.data.per == b.data.per else ''
    print('%s - %s: Delta = %.4f meV%s, epsilon = %.4g, nu = %.4g'
          % (curves[0][1], curves[1][1], velkor.delta(a, b), per, velkor.epsilon(a, b), velkor.nu(a, b)))
    if args.plot:
        for (path, name, _), fit in zip(curves, fits):
            print('wrote %s and %s' % draw(fit, figure_name(args, path, name, is_json(path))))
    return 0
