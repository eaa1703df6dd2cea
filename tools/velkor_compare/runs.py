"""Driving VELKOR: each run is velkor in a folder of its own, fed a file of
answers; the console, the log and the exit status come back for parsing."""

import os
import shutil
import subprocess

from .model import (DISPLAY_SCALE, EOS_LABELS, FAMILY_CODE, FITS, IMPLIED_KP,
                    THERMAL_LABELS, Fit)
from .parse import parse_fit, parse_listing
from .starts import data_start, start_for, temperature_groups


def field(value):
    """A starting value as a 10-character F10.0 answer, always with a point
    (a number without one would still read, but this keeps every answer in
    one form)."""
    for decimals in range(7, -1, -1):
        text = '%.*f' % (decimals, value)
        if len(text) <= 10 and '.' in text:
            return text
        if decimals == 0 and len(text) + 1 <= 10:
            return text + '.'
    return '%.3e' % value


def run_velkor(velkor, data_path, answers, workdir):
    """Runs velkor in workdir on a file of answers; returns (console, log, status)."""
    shutil.copyfile(data_path, os.path.join(workdir, 'data.dat'))
    answers_path = os.path.join(workdir, 'answers.txt')
    with open(answers_path, 'w') as f:
        f.write('\n'.join(answers) + '\n')
    with open(answers_path, 'rb') as f:
        try:
            done = subprocess.run([velkor], stdin=f, cwd=workdir, capture_output=True,
                                  timeout=600)
        except subprocess.TimeoutExpired:
            return '', '', 'velkor did not finish within 600 s'
    console = done.stdout.decode('ascii', 'replace')
    with open(os.path.join(workdir, 'console.txt'), 'w') as f:
        f.write(console)
    log = ''
    log_path = os.path.join(workdir, 'fit.log')
    if os.path.exists(log_path):
        with open(log_path, encoding='ascii', errors='replace') as f:
            log = f.read()
    status = '' if done.returncode == 0 else \
        (done.stderr.decode('ascii', 'replace').strip() or 'exit status %d' % done.returncode)
    return console, log, status


def read_answers(tref):
    # The T(REF) answer is given always: for data that are not P-V-T data
    # VELKOR does not ask for it and takes the line as an unknown command.
    return ['READ', 'data.dat', field(tref)]


def probe(velkor, data_path, tref, workdir):
    """READ and LIST: the count, the kind of data and the points as VELKOR read them."""
    answers = read_answers(tref) + ['LIST'] + [''] * 30 + ['EXIT']
    console, _, status = run_velkor(velkor, data_path, answers, workdir)
    facts = parse_listing(console, status)
    if facts.count:
        facts.temperature_levels = len(temperature_groups(facts.points)) if facts.thermal else 1
    return facts


def refined_labels(family, order, facts):
    """What each fit refines: V0 and K0, K' from order 3, K'' at order 4; of the
    thermal parameters alpha0 and dK/dT when the data hold two temperatures or
    more, alpha1 as well from three."""
    labels = EOS_LABELS[:order]
    if facts.thermal:
        if facts.temperature_levels >= 2:
            labels = labels + ['Alph0', 'dK/dT']
        if facts.temperature_levels >= 3:
            labels = labels[:-1] + ['Alph1', 'dK/dT']
    return labels


def fit_answers(fit, facts, start, tref, weights):
    """The answers of one fit: READ, FIT with its log, the parameter entry, the
    refine and weighting questions, then empty lines for the pauses, the update
    and the further-calculations questions, then EXIT."""
    answers = read_answers(tref) + ['FIT', 'fit.log', '1' if facts.linear else '0',
                                    str(FAMILY_CODE[fit.family])]
    if fit.family in IMPLIED_KP:
        answers.append(str(fit.order))
    for label in EOS_LABELS[:fit.order]:
        value = start.get(label, 0.0)
        if label == 'Vo' and facts.linear:
            value = value ** (1.0 / 3.0)
        answers.append(field(value))
    if facts.thermal:
        for label in THERMAL_LABELS:
            answers.append(field(start.get(label, 0.0) * DISPLAY_SCALE.get(label, 1.0)))
    answers.append('n')
    shown = EOS_LABELS[:fit.order] + (THERMAL_LABELS if facts.thermal else [])
    answers += ['y' if label in fit.refined else 'n' for label in shown]
    answers += ['y' if letter in weights else 'n' for letter in facts.sigmas]
    answers += [''] * (facts.count // 20 + 6)
    answers.append('EXIT')
    return answers


def run_fits(velkor, data_path, facts, tref, weights, workdir):
    """Every fit in FITS, in that order (a higher order starts from the lower's result)."""
    data_values = data_start(facts, tref)
    done = {}
    for family, order in FITS:
        fit = Fit(family, order)
        fit.refined = refined_labels(family, order, facts)
        start = start_for(fit, facts, done, data_values)
        folder = os.path.join(workdir, fit.name.replace(' ', '_'))
        os.makedirs(folder, exist_ok=True)
        answers = fit_answers(fit, facts, start, tref, weights)
        console, log, status = run_velkor(velkor, data_path, answers, folder)
        done[(family, order)] = parse_fit(fit, console, log, status)
    return [done[key] for key in FITS]
