"""The fits made and the records of what VELKOR reports.  Families by VELKOR's
code; orders 2 to 4 exist for Birch-Murnaghan and Natural Strain, Murnaghan
and Vinet have order 3."""

FAMILY_CODE = {'Murnaghan': 1, 'Birch-Murnaghan': 2, 'Vinet': 3, 'Natural Strain': 4}
SHORT = {'Murnaghan': 'M', 'Birch-Murnaghan': 'BM', 'Vinet': 'V', 'Natural Strain': 'NS'}
# K' implied by the second-order truncation.
IMPLIED_KP = {'Birch-Murnaghan': 4.0, 'Natural Strain': 2.0}
FITS = [('Murnaghan', 3), ('Birch-Murnaghan', 2), ('Birch-Murnaghan', 3),
        ('Birch-Murnaghan', 4), ('Vinet', 3), ('Natural Strain', 2),
        ('Natural Strain', 3), ('Natural Strain', 4)]
EOS_LABELS = ['Vo', 'Ko', 'Kp', 'Kpp']
THERMAL_LABELS = ['Alph0', 'Alph1', 'dK/dT']
# VELKOR shows alpha0 times 1e5 and alpha1 times 1e8, in its parameter entry
# and its tables.
DISPLAY_SCALE = {'Alph0': 1e5, 'Alph1': 1e8}


class DataFacts:
    """What VELKOR reports about the data file, and the points as it lists them."""

    def __init__(self):
        self.count = 0
        self.linear = False
        self.thermal = False
        self.sigmas = []          # 'P', 'T', 'V' in VELKOR's order, those present
        self.points = []          # (P, T or None, V): V is a volume (edge cubed)
        self.temperature_levels = 0
        self.message = ''


class Fit:
    """One row of the table: the answers given and what VELKOR printed."""

    def __init__(self, family, order):
        self.family, self.order = family, order
        self.refined = []         # labels refined
        self.values = {}          # label -> (value text, ESD text or None when fixed)
        self.n = None             # number of refined parameters VELKOR states
        self.data = None          # number of data VELKOR states
        self.chi2w = None         # weighted chi-squared, as printed
        self.wss = None           # SUM(W-DIFFS^2), as printed
        self.max_dp = None        # MAXIMUM DELTA-PRESSURE, as printed
        self.end = 'not run'      # converged / not converged / error stop
        self.message = ''         # VELKOR's own message for an error stop
        self.ok = False           # completed with a report (converged or not)
        self.converged = False

    @property
    def name(self):
        return '%s%d' % (SHORT[self.family], self.order) if self.family in IMPLIED_KP \
            else self.family


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None
