"""velkor-plot's command line: the figure of a fit (velkor.plot.figure) from
a FIT log, or from a data file with --eos.

From a log it takes the data file, the family, the order, the refined
parameters, the weights, T(ref) and the starting values (fitlog), fits again
through the module velkor, checks that the result is the one the log printed,
and draws that result. Nothing is read back from the printed numbers but the
starting values and the check."""

import argparse
import os
import sys

from . import console
from .fitlog import LogError, read_log
from .inputs import InputError, read_input
from .module import ModuleMissing, load
from .version import add_version_option

PROG = 'velkor-plot'


class PlotError(Exception):
    """What stops the tool, in one line."""


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog=PROG,
        description='Draw a VELKOR fit as PNG and PDF: the data with their ESD bars and the '
                    'fitted curve, the residuals, the f-F plot, the joint confidence ellipses '
                    "of K0 and K', and the fitted parameters with their ESDs. The fit is the "
                    'last one of a FIT log, made again through the Python module velkor and '
                    'checked against the log, or, with --eos, a fit of a data file.',
        epilog='A log or data file the tool cannot use gives one line on standard error and '
               'exit status 1; a wrong command line status 2.')
    parser.add_argument('input', help='the log file of a FIT (its last fit is drawn); with '
                                      '--eos a data file (VELKOR data file, or a column file '
                                      'or CSV that velkor-data converts)')
    parser.add_argument('--eos', help='fit this EoS to the data file INPUT and draw it: M, BM2, '
                                      'BM3, BM4, V, NS2, NS3, NS4')
    parser.add_argument('--data', help='with a log: the data file (default: the one the log '
                                       'names, looked for beside the log)')
    parser.add_argument('-o', '--output', help='name of the figure without extension '
                                               '(default: the input without its extension, '
                                               'plus _fit)')
    parser.add_argument('--order', type=int, choices=[2, 3, 4],
                        help='with a log: the order of a Birch-Murnaghan or Natural Strain fit '
                             "(default: 2 when the log lists no K'', 4 when K'' was refined or "
                             "is not the one order 3 implies, else 3)")
    parser.add_argument('--unit-weights', action='store_true',
                        help='with --eos: unit weights instead of every sigma of the data')
    parser.add_argument('--tref', type=float,
                        help='with --eos: reference temperature of P-V-T data, K (default 298)')
    parser.add_argument('--normalized', action='store_true',
                        help='draw the residuals as delP times the square root of the weight '
                             '(delP/sigma)')
    parser.add_argument('--pressure-unit', default='GPa')
    parser.add_argument('--volume-unit', default='Å$^3$')
    parser.add_argument('--length-unit', default='Å')
    parser.add_argument('--temperature', help="text for the title, such as '298 K'")
    add_version_option(parser)
    return parser.parse_args(argv)


def order_of(velkor, log, given):
    """The order of the log's fit: as given; else from the parameters its
    initial values list (the order's and, of a series, the first one it
    implies) and, with K'' listed but not refined, whether K'' is the one
    order 3 implies at the printed K0 and K'."""
    if not log.series:
        return 3
    if given:
        return given
    if log.listed <= 3:
        return 2
    if 'Kpp' in log.refined:
        return 4
    k0, kp, kpp = (log.final.get(n, (None, None))[0] for n in ('K0', 'Kp', 'Kpp'))
    if None in (k0, kp, kpp):
        return 3
    implied = velkor.Eos('%s 3' % log.family_name, V0=1.0, K0=k0, Kp=kp).params['Kpp']
    return 3 if abs(implied - kpp) <= 0.5e-5 + 1e-9 * abs(kpp) else 4


def fit_from_log(velkor, log_path, data_path, given_order):
    with open(log_path, errors='replace') as f:
        try:
            log = read_log(f.read())
        except LogError as e:
            raise PlotError('%s: %s' % (log_path, e)) from None
    if data_path is None:
        data_path = os.path.join(os.path.dirname(os.path.abspath(log_path)), log.data_name)
        if not os.path.isfile(data_path):
            raise PlotError('the data file %s that the log names is not beside the log: give '
                            '--data FILE' % log.data_name)
    data = read_input(velkor, data_path)
    order = order_of(velkor, log, given_order)
    eos = '%s %d' % (log.family_name, order) if log.series else log.family_name
    # The values of the order; those a truncation implies follow from them,
    # and the thermal ones belong to P-V-T fits (which print T(ref)).
    keep = ['V0', 'K0', 'Kp', 'Kpp'][:order if log.series else 3]
    if log.tref is not None:
        keep += ['alpha0', 'alpha1', 'dKdT']
    start = {k: v for k, v in log.start.items() if k in keep}
    try:
        fit = velkor.fit(data, eos, start=start, refine=log.refined, weights=log.weights,
                         tref=log.tref)
    except ValueError as e:
        raise PlotError('the fit of the log cannot be made again: %s' % e) from None
    if not fit.success:
        raise PlotError('the fit of the log, made again, stopped: %s' % ' '.join(fit.message.split()))
    check(log, fit)
    return fit, log


def check(log, fit):
    """The fit made again gives what the log printed: every value and ESD of
    the last cycle's table to its last printed digit (beyond the rounding, a
    thousandth of the ESD, which the convergence test leaves open), and the
    weighted chi-squared."""
    for name, (value, esd) in log.final.items():
        scale = console.DISPLAY_SCALE[name]
        now = fit.params.get(name)
        now_esd = (fit.esd.get(name) or 0.0) * scale  # None: fixed or implied
        if value is None or now is None:
            continue
        slack = 0.5e-5 * (1.0 + 1e-9) + 1e-3 * now_esd
        if abs(now * scale - value) > slack or (esd is not None and abs(now_esd - esd) > slack):
            raise PlotError('the fit made again does not give the log\'s result (%s %.5f, ESD '
                            '%s in the log; %.5f, ESD %.5f now): is the data file the one '
                            'that was fitted?' % (name, value, '%.5f' % esd if esd is not None
                                                  else 'none', now * scale, now_esd))
    if log.chi2w is not None and abs(fit.chi2w - log.chi2w) > 0.5e-4 * (1.0 + 1e-9) + 1e-6 * fit.chi2w:
        raise PlotError('the fit made again has chi2w %.4f, the log %.4f' % (fit.chi2w, log.chi2w))


def main(argv, here):
    args = parse_arguments(argv)
    if not os.path.isfile(args.input):
        print('%s: no such file: %s' % (PROG, args.input), file=sys.stderr)
        return 2
    try:
        velkor = load(here)
        import velkor.plot
    except (ModuleMissing, ImportError) as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 2
    try:
        if args.eos:
            data = read_input(velkor, args.input)
            try:
                fit = velkor.fit(data, args.eos, weights='unit' if args.unit_weights else None,
                                 tref=args.tref)
            except ValueError as e:
                raise PlotError(str(e)) from None
            if not fit.success:
                raise PlotError('the %s fit stopped: %s' % (args.eos, ' '.join(fit.message.split())))
            data_name = args.input
        else:
            fit, log = fit_from_log(velkor, args.input, args.data, args.order)
            data_name = args.data or log.data_name
        output = args.output or os.path.splitext(args.input)[0] + '_fit'
        try:
            import matplotlib
            matplotlib.use('Agg')
            import matplotlib.pyplot as plt
        except ImportError:
            raise PlotError('matplotlib is not installed for %s (on Debian: python3-matplotlib)'
                            % sys.executable) from None
        fig = velkor.plot.figure(fit, normalized=args.normalized, pressure_unit=args.pressure_unit,
                                 volume_unit=args.volume_unit, length_unit=args.length_unit,
                                 title=velkor.plot.figure_title(fit.eos, data_name,
                                                                 args.temperature))
        for ext in ('png', 'pdf'):
            fig.savefig('%s.%s' % (output, ext), dpi=150)
        plt.close(fig)
    except (PlotError, InputError, OSError) as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 1
    print('%s.png and %s.pdf written' % (output, output))
    return 0
