"""The command line: finds velkor (and velkor-data for column files) beside the
entry script or on PATH, runs the probe and the fits in a scratch folder, and
prints the table."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from .nested import nested_tests
from .runs import probe, run_fits
from .table import render


def find_program(name, beside):
    path = os.path.join(beside, name)
    if os.path.isfile(path) and os.access(path, os.X_OK):
        return path
    return shutil.which(name)


def velkor_data_file(path, here, workdir):
    """A VELKOR data file as given, or one made from a column file by velkor-data."""
    with open(path, errors='replace') as f:
        for line in f:
            head = line[:60].upper()
            if 'TITLE' in head or 'COM' in head:
                continue
            if 'FORMAT' in head:
                return path, ''
            break
    converter = find_program('velkor-data', here)
    if converter is None:
        return None, ('%s is not a VELKOR data file (no FORMAT line after the comment lines) '
                      'and velkor-data, which converts column files, was not found: '
                      'give a VELKOR data file' % path)
    converted = os.path.join(workdir, 'converted.dat')
    done = subprocess.run([converter, path, converted], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(converted):
        return None, 'velkor-data could not convert %s: %s' % (path, done.stderr.strip())
    return converted, ''


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog='velkor-compare',
        description='Fit every equation of state VELKOR knows to one data file, with '
                    'velkor itself, and compare the fits: one row per family and order, '
                    'the F test of each added parameter of Birch-Murnaghan and Natural '
                    'Strain, and the lowest order the data support at 95 %.',
        epilog='Every fitted number is the text velkor printed for that fit.  '
               'A fit that fails is a row that says how, with velkor\'s own message.')
    parser.add_argument('data', help='VELKOR data file (or a column file when velkor-data '
                                     'is installed beside this tool or on PATH)')
    parser.add_argument('--format', choices=['text', 'csv', 'markdown'], default='text',
                        help='form of the table (default: text)')
    parser.add_argument('--tref', type=float, default=298.0,
                        help='reference temperature for P-V-T data (default 298)')
    parser.add_argument('--unit-weights', action='store_true',
                        help='fit with unit weights instead of every sigma column in the file')
    parser.add_argument('--velkor', help='the velkor program (default: beside this tool, '
                                         'else on PATH)')
    parser.add_argument('--keep', metavar='DIR',
                        help='keep the answer files, consoles and logs of every fit in DIR')
    return parser.parse_args(argv)


def main(argv, here):
    """Runs the tool; `here` is the folder of the entry script, where velkor
    and velkor-data are looked for first."""
    args = parse_arguments(argv)
    velkor = os.path.abspath(args.velkor) if args.velkor else find_program('velkor', here)
    if velkor is None or not os.path.isfile(velkor):
        print('velkor-compare: velkor not found (use --velkor)', file=sys.stderr)
        return 2
    if not os.path.isfile(args.data):
        print('velkor-compare: no such file: %s' % args.data, file=sys.stderr)
        return 2
    workdir = args.keep or tempfile.mkdtemp(prefix='velkor-compare-')
    os.makedirs(workdir, exist_ok=True)
    try:
        data_path, problem = velkor_data_file(args.data, here, workdir)
        if problem:
            print('velkor-compare: ' + problem, file=sys.stderr)
            return 2
        os.makedirs(os.path.join(workdir, 'read'), exist_ok=True)
        facts = probe(velkor, data_path, args.tref, os.path.join(workdir, 'read'))
        if not facts.count:
            print('velkor-compare: velkor could not read %s: %s' % (args.data, facts.message),
                  file=sys.stderr)
            return 1
        weights = [] if args.unit_weights else facts.sigmas
        fits = run_fits(velkor, data_path, facts, args.tref, weights, workdir)
        tests = nested_tests(fits)
        sys.stdout.write(render(args.format, facts, fits, tests, os.path.basename(args.data),
                                args.tref, weights))
    finally:
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)
    return 0
