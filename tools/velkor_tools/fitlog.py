"""A FIT log read by its layouts: what the last fit was (data file, family,
order, cell edges, weights, T(ref), starting values, refined parameters) and
what it printed (the last cycle's table, the weighted chi-squared), so that a
tool can make the fit again through the module and check it against the log.

Every field is taken from the columns its edit list gives it, never by
splitting on blanks: a field that fills its width touches its neighbour
("305.51936-165.25372"), and a field of asterisks is a value that did not fit
(it reads as None). The family names, labels and display scales are the
engine's, from the module velkor (console).
"""

import re

from . import console

HEADING = '     P-V DATA FROM FILE: '
INITIAL = 'INITIAL VALUES OF PARAMETERS:'
CYCLE = '   RESULTS FROM CYCLE '
STATISTICS = '  FITTING STATISTICS FOR '
CHI2W = '    CHI^2 (WEIGHTED)= '
TREF = '  REFERENCE TEMPERATURE ='
NO_CONVERGENCE = '****WARNING****NO CONVERGENCE AFTER'
STOPS = ('***** ERROR IN DATAFILE', '***** TOO FEW DATA', '***** REFINEMENT DIVERGED')


class LogError(Exception):
    """A log a tool cannot use, with the one line that says why."""


def number(text):
    """A printed field as a float; None for blanks or asterisks."""
    try:
        return float(text)
    except ValueError:
        return None


def field(line, start, width):
    return line[start:start + width]


class FitLog:
    """The last fit of a log.

    Attributes
    ----------
    data_name : str
        The data file the log names (HEADING), without its padding.
    family_name : str
        The family as the family line names it ("Birch-Murnaghan").
    listed : int
        The number of EoS parameters of the initial values (the order's, and
        of a series the first one it implies).
    edges : bool
        Fitted to cell edges.
    weights : tuple of str
        The sigmas in the weights, letters of "p", "t", "v".
    tref : float or None
        T(ref) of a P-V-T fit.
    start : dict
        The starting values by the module's names, in its units (V0 the edge
        for cell edges, alpha0 and alpha1 unscaled); a field of asterisks is
        left out.
    refined : list of str
        The parameters the last cycle's table marks refined.
    final : dict
        name -> (value, ESD) of the last cycle's table as printed, in the
        console's units (None for a field of asterisks or TOO LARGE).
    chi2w : float or None
        The weighted chi-squared the statistics print.
    converged : bool
        No warning of 15 cycles without convergence.
    """

    def __init__(self):
        self.data_name = ''
        self.family_name = ''
        self.listed = 0
        self.edges = False
        self.weights = ()
        self.tref = None
        self.start = {}
        self.refined = []
        self.final = {}
        self.chi2w = None
        self.converged = True

    @property
    def series(self):
        """Birch-Murnaghan or Natural Strain, which have orders."""
        return self.family_name in console.SERIES


def _family_line(line):
    """The family named by a family line (TR5,A30 with a 20-character name), or ''."""
    name = line[15:35].rstrip()
    return name if line.startswith(' ' * 15) and name in console.FAMILY_CODES and not line[35:].strip() else ''


def read_log(text):
    """The last fit of a log's text, or LogError with what is missing."""
    lines = text.replace('\r\n', '\n').split('\n')
    headings = [i for i, line in enumerate(lines) if line.startswith(HEADING)]
    if not headings:
        raise LogError('no FIT in the log ("P-V DATA FROM FILE" is missing)')
    log = FitLog()
    log.data_name = lines[headings[-1]][len(HEADING):len(HEADING) + 30].strip()
    passes = [i for i in range(headings[-1], len(lines)) if _family_line(lines[i])]
    if not passes:
        raise LogError('the log names no EoS family after "P-V DATA FROM FILE"')
    body = lines[passes[-1]:]
    log.family_name = _family_line(body[0])
    log.edges = len(body) > 1 and body[1].startswith('     FITTED TO LINEAR DATA')
    for line in body[:4]:
        if line.startswith('    EQUATION FITTED WITH'):
            log.weights = tuple(letter.lower() for letter in re.findall(r'SIGMA\(([PTV])\)', line))
            break
    else:
        raise LogError('the last fit in the log has no weighting line')
    _initial_values(body, log)
    for line in body:
        if line.startswith(TREF):
            log.tref = number(field(line, len(TREF), 7))
        if NO_CONVERGENCE in line:
            log.converged = False
    for line in body:
        for stop in STOPS:
            if line.startswith(' ' + stop):
                raise LogError('the last fit in the log stopped: ' + line.strip())
    cycles = [i for i, line in enumerate(body) if line.startswith(CYCLE)]
    stats = [i for i, line in enumerate(body) if line.startswith(STATISTICS)]
    if not cycles or not stats:
        raise LogError('the last fit in the log has no %s (it stopped before its report)'
                       % ('parameter table' if not cycles else 'statistics'))
    _last_table(body[cycles[-1] + 2:], log)
    for line in body[stats[-1]:]:
        at = line.find(CHI2W)
        if at >= 0:
            log.chi2w = number(field(line, at + len(CHI2W), 8))
            break
    return log


def _initial_values(body, log):
    """The initial values: TR10,A5,F10.4,TR5,A45 per parameter, the thermal
    ones in a block of their own after an empty line."""
    at = [i for i, line in enumerate(body) if line.strip() == INITIAL]
    if not at:
        raise LogError('the last fit in the log has no initial values')
    for line in body[at[0] + 2:]:
        if not line.strip():
            continue
        label = field(line, 10, 5).strip()
        if label not in console.LABELS or line[:10].strip():
            break
        name = console.LABELS[label]
        if name in ('V0', 'K0', 'Kp', 'Kpp'):
            log.listed += 1
        value = number(field(line, 15, 10))
        if value is not None:
            log.start[name] = value / console.DISPLAY_SCALE[name]


def _last_table(rows, log):
    """The rows of the last cycle's table: TR1,A5,TR3,I1,TR1,3(TR5,F10.5,TR2),F15.6,
    or with '      TOO LARGE  ' in place of the ESD."""
    for line in rows:
        label = field(line, 1, 5).strip()
        flag = field(line, 9, 1)
        if label not in console.LABELS or flag not in ('0', '1'):
            break
        name = console.LABELS[label]
        if flag == '1':
            log.refined.append(name)
        log.final[name] = (number(field(line, 16, 10)), number(field(line, 50, 10)))
    if not log.final:
        raise LogError('the last cycle of the log has no parameter rows')
