"""Reading VELKOR's console output: the LIST of the data read, and the report
of a fit (its final parameter table, its statistics, or its error stop)."""

import re

from .model import DataFacts, number

MAX_CYCLES_TEXT = 'NO CONVERGENCE AFTER'
ERROR_MARKS = ['REFINEMENT DIVERGED', 'TOO FEW DATA', 'SIGMA FOR DATA POINT',
               'ERROR FROM SUBROUTINE CHOLESKI', 'The EOS parameter values are not valid!']


def parse_listing(console, status):
    """The count, the kind of data and the points of a READ followed by LIST
    (the number of temperature levels is left to the caller)."""
    facts = DataFacts()
    match = re.search(r'(\d+) DATA READ FROM FILE', console)
    if not match:
        errors = [line.strip() for line in console.split('\n') if 'ERROR' in line]
        facts.message = ' '.join(errors) or status or 'VELKOR read no data'
        return facts
    facts.count = int(match.group(1))
    facts.linear = 'LINEAR DATA READ IN' in console
    facts.thermal = 'P-V-T DATA: INPUT T(REF)' in console
    fmt = re.search(r'INPUT DATA FORMAT IS:(.*)', console).group(1).upper()
    facts.sigmas = [letter for letter, words in (('P', ['SIGP']), ('T', ['SIGT']),
                                                 ('V', ['SIGV', 'SIGL']))
                    if any(w in fmt for w in words)]
    columns = None
    for line in console.split('\n'):
        words = line.split()
        if words[:1] == ['PRESSURE']:
            columns = words
            continue
        if columns is None:
            continue
        values = [number(w) for w in words]
        if len(values) < 2 or None in values:
            continue
        pressure = values[0]
        t = values[columns.index('TEMP')] if 'TEMP' in columns and facts.thermal else None
        column = 'CELL-EDGE' if facts.linear else 'VOLUME'
        v = values[columns.index(column)] if column in columns else values[1]
        facts.points.append((pressure, t, v ** 3 if facts.linear else v))
    return facts


def parse_fit(fit, console, log, status):
    """Fills a Fit from VELKOR's console output (and the log's cycle count)."""
    lines = console.split('\n')
    for mark in ERROR_MARKS:
        at = [i for i, line in enumerate(lines) if mark in line]
        if not at:
            continue
        i = at[0]
        if mark == 'ERROR FROM SUBROUTINE CHOLESKI':
            message = [lines[i - 1].strip(), lines[i].strip()]
            fit.end = 'CHOLESKI error'
        else:
            message = [lines[i].strip(), lines[i + 1].strip() if i + 1 < len(lines) else '']
            fit.end = {'REFINEMENT DIVERGED': 'diverged',
                       'The EOS parameter values are not valid!': 'start refused'}.get(
                mark, 'error stop')
        fit.message = ' '.join(m for m in message if m)
        return fit
    starts = [i for i, line in enumerate(lines) if 'RESULTS AFTER FINAL REFINEMENT CYCLE' in line]
    if not starts:
        fit.end = 'no report'
        fit.message = status or 'VELKOR printed no final table'
        return fit
    for line in lines[starts[-1] + 2:]:
        label = line[1:6].strip()
        if not label or line[9:10] not in ('0', '1'):
            break
        key = 'Vo' if label == 'ao' else label
        refined = line[9] == '1'
        fit.values[key] = (line[16:26].strip(), line[50:60].strip() if refined else None)
    stats = re.search(r'FITTING STATISTICS FOR\s*(\d+) PARAMETERS FITTED TO\s*(\d+) DATA', console)
    if stats:
        fit.n, fit.data = int(stats.group(1)), int(stats.group(2))
    for attribute, pattern in (('chi2w', r'CHI\^2 \(WEIGHTED\)=\s*(\S+)'),
                               ('wss', r'SUM\(W-DIFFS\^2\)=\s*(\S+)'),
                               ('max_dp', r'MAXIMUM DELTA-PRESSURE=\s*(\S+)')):
        match = re.search(pattern, console)
        setattr(fit, attribute, match.group(1) if match else None)
    cycles = log.count('RESULTS FROM CYCLE')
    fit.ok = True
    if MAX_CYCLES_TEXT in console:
        fit.end = 'not converged'
        fit.message = re.search(r'\*+WARNING\*+(.*)', console).group(0).strip()
    else:
        fit.converged = True
        fit.end = 'converged' + (' (%d cycles)' % cycles if cycles else '')
    if status:
        fit.message = (fit.message + ' ' + status).strip()
    return fit
