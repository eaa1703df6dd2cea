"""The console program's vocabulary, for the tools that read what it writes
or write what it reads: the family names and codes of its parameter entry and
its log, the labels and display scales of its tables, and the pauses of its
fit report, which a file of answers must meet line for line.

Only the Python standard library is used.
"""

# INPUT EOS TYPE: 1=MURN 2=BIRCH-MURN, 3=VINET, 4=NATURAL STRAIN; the names as
# the log's family line writes them.
FAMILY_CODES = {'Murnaghan': 1, 'Birch-Murnaghan': 2, 'Vinet': 3, 'Natural Strain': 4}
# The families that have orders (2, 3, 4).
SERIES = ('Birch-Murnaghan', 'Natural Strain')
# The five-character labels of the tables, by the module's parameter names
# ("ao" is V0 of a cell-edge fit, shown as the edge).
LABELS = {'Vo': 'V0', 'ao': 'V0', 'Ko': 'K0', 'Kp': 'Kp', 'Kpp': 'Kpp', 'Alph0': 'alpha0',
          'Alph1': 'alpha1', 'dK/dT': 'dKdT'}
# The console shows and takes alpha0 times 1e5 and alpha1 times 1e8.
DISPLAY_SCALE = {'alpha0': 1e5, 'alpha1': 1e8}

# A pause takes any line; a visible one is not lost when a file of answers is copied.
PAUSE = '-'


def report_pauses(count):
    """The pauses of FIT's report of `count` data: one after its parameter
    table, one after every 20 residual rows, and one more after the last row
    (so two follow each other when the count is a multiple of 20)."""
    return 2 + count // 20
