"""velkor-compare's command line: reads the data (through inputs, which
converts a column file with velkor-data), compares every EoS through the
module velkor and prints the table the engine writes of the comparison
(Comparison.table)."""

import argparse
import os
import sys

from .inputs import InputError, read_input
from .module import ModuleMissing, load
from .version import add_version_option

PROG = 'velkor-compare'


def start_values(text):
    """--start V0=74.5,K0=150 as a dict."""
    values = {}
    for item in filter(None, (t.strip() for t in text.split(','))):
        name, _, value = item.partition('=')
        try:
            values[name.strip()] = float(value)
        except ValueError:
            raise argparse.ArgumentTypeError('%r is not NAME=NUMBER' % item) from None
    return values


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog=PROG,
        description='Fit every equation of state VELKOR knows to one data file and compare the '
                    'fits: one row per family and order, the F test of every higher order of '
                    'Birch-Murnaghan and Natural Strain against every lower one, the order the '
                    'tests choose, the runs test of the residuals, the scatter against the '
                    'sigmas and AICc.',
        epilog='The fits are made by the engine of velkor through its Python module, with the '
               'numbers in full precision; the manual page (section TOOLS) gives each '
               'statistical rule with its reference.')
    parser.add_argument('data', help='VELKOR data file (or a column file when velkor-data '
                                     'is installed beside this tool or on PATH)')
    parser.add_argument('--format', choices=['text', 'csv', 'markdown'], default='text',
                        help='form of the table (default: text)')
    parser.add_argument('--tref', type=float, default=None,
                        help='reference temperature of P-V-T data, K (default 298)')
    parser.add_argument('--unit-weights', action='store_true',
                        help='fit with unit weights instead of every sigma column in the file')
    parser.add_argument('--start', type=start_values, default=None, metavar='NAME=VALUE,...',
                        help='starting values in place of those chosen from the data, such as '
                             'V0=74.5,K0=150 (V0 the edge a0 for cell edges)')
    add_version_option(parser)
    return parser.parse_args(argv)


def main(argv, here):
    """Runs the tool; `here` is the folder of the entry script."""
    args = parse_arguments(argv)
    if not os.path.isfile(args.data):
        print('%s: no such file: %s' % (PROG, args.data), file=sys.stderr)
        return 2
    try:
        velkor = load(here)
    except ModuleMissing as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 2
    try:
        data = read_input(velkor, args.data)
    except InputError as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 1
    try:
        comparison = velkor.compare(data, weights='unit' if args.unit_weights else None,
                                    tref=args.tref, start=args.start)
    except (ValueError, TypeError) as e:
        print('%s: %s' % (PROG, e), file=sys.stderr)
        return 2
    sys.stdout.write(comparison.table(args.format, data_name=os.path.basename(args.data)))
    return 0
