"""The console program's vocabulary, for the tools that read what it writes
or write what it reads: the family names and codes of its parameter entry and
its log, the labels and display scales of its tables, and the pauses of its
fit report, which a file of answers must meet line for line.

All of it is the engine's (velkor/families.h, velkor/report.h), as the module
velkor hands it over: FAMILY_CODES, SERIES, LABELS and DISPLAY_SCALE are read
from the module when a tool first looks into one (so that importing them
costs nothing), and report_pauses asks it. The module is the one the tool
loaded (module.py), else the one found where the tools find it; where none
can be imported, a tool that looks into them is told so (ModuleMissing).
"""

import functools
import os
import sys
from collections.abc import Mapping

from . import module

# A pause takes any line; a visible one is not lost when a file of answers is copied.
PAUSE = '-'

def _tool_folders():
    """Where the tools' entry scripts stand: tools/ in the source tree (the
    parent of this package), or bin/ of the prefix the package is installed
    under (share/velkor/python/velkor_tools)."""
    package_parent = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    installed_prefix = os.path.normpath(os.path.join(package_parent, os.pardir, os.pardir, os.pardir))
    return [package_parent, os.path.join(installed_prefix, 'bin')]


@functools.lru_cache(maxsize=None)
def _binding():
    """The binding of the engine (velkor._core) with its tables, or None where
    the module cannot be imported (or is one without them)."""
    found = sys.modules.get('velkor')
    if found is None:
        for here in _tool_folders():
            try:
                found = module.load(here)
                break
            except module.ModuleMissing:
                continue
    core = getattr(found, '_core', None)
    return core if core is not None and hasattr(core, 'families') else None


def _core_or_missing(name):
    core = _binding()
    if core is None:
        raise module.ModuleMissing('%s is the engine\'s and needs the Python module velkor, which '
                                   'cannot be imported by %s; build it (cmake --build build) or '
                                   'install it (cmake --install build)' % (name, sys.executable))
    return core


@functools.lru_cache(maxsize=None)
def _vocabulary():
    core = _binding()
    if core is None:
        return None
    families = core.families()
    parameters = core.parameters()
    labels = {p['label'].strip(): p['name'] for p in parameters}
    # "ao" is V0 of a cell-edge fit, shown as the edge.
    labels[core.EDGE_LABEL.strip()] = 'V0'
    return {
        # The names as the log's family line writes them, and their codes.
        'FAMILY_CODES': {f['name']: f['code'] for f in families},
        # The families that have orders (2, 3, 4).
        'SERIES': tuple(f['name'] for f in families if f['has_order']),
        # The five-character labels of the tables, by the module's parameter names.
        'LABELS': labels,
        # The console shows and takes alpha0 times 1e5 and alpha1 times 1e8.
        'DISPLAY_SCALE': {p['name']: p['display_scale'] for p in parameters},
    }


def _table(name):
    vocabulary = _vocabulary()
    if vocabulary is not None:
        return vocabulary[name]
    return _core_or_missing(name)


class _EngineTable(Mapping):
    """One of the engine's tables, read from the module at its first use."""

    def __init__(self, name):
        self._name = name

    def __getitem__(self, key):
        return _table(self._name)[key]

    def __iter__(self):
        return iter(_table(self._name))

    def __len__(self):
        return len(_table(self._name))

    def __repr__(self):
        return repr(dict(self))


# The names as the log's family line writes them, and the codes of the
# parameter entry; the five-character labels of the tables by the module's
# parameter names; the display scales (alpha0 x1e5, alpha1 x1e8).
FAMILY_CODES = _EngineTable('FAMILY_CODES')
LABELS = _EngineTable('LABELS')
DISPLAY_SCALE = _EngineTable('DISPLAY_SCALE')


def __getattr__(name):
    # SERIES, the families that have orders, as a tuple of their names.
    if name == 'SERIES':
        return _table(name)
    raise AttributeError('module %r has no attribute %r' % (__name__, name))


def report_pauses(count):
    """The pauses of FIT's report of `count` data: one after its parameter
    table, one after every 20 residual rows, and one more after the last row
    (so two follow each other when the count is a multiple of 20)."""
    return _core_or_missing('report_pauses').report_pauses(count)
