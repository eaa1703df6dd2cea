"""The Python module velkor for the tools that compute through it: imported
where Python finds it (installed for Debian's python3, or on PYTHONPATH),
else from the build tree beside the tools (tools/../build/python) or from the
prefix they are installed in (bin/../lib/python3.X/site-packages)."""

import importlib
import os
import sys


class ModuleMissing(Exception):
    """The module velkor cannot be imported; the message says where it was looked for."""


def _candidates(here):
    prefix = os.path.dirname(os.path.abspath(here))
    version = 'python%d.%d' % sys.version_info[:2]
    return [os.path.join(prefix, 'build', 'python'),
            os.path.join(prefix, 'lib', version, 'site-packages'),
            os.path.join(prefix, 'lib', version, 'dist-packages'),
            os.path.join(prefix, 'lib', 'python3', 'dist-packages')]


def _forget():
    for name in [n for n in sys.modules if n == 'velkor' or n.startswith('velkor.')]:
        del sys.modules[name]


def load(here):
    """The module velkor; `here` is the folder of the tool's entry script."""
    try:
        return importlib.import_module('velkor')
    except ImportError as error:
        first = error
        _forget()
    for folder in _candidates(here):
        if os.path.isfile(os.path.join(folder, 'velkor', '__init__.py')):
            sys.path.insert(0, folder)
            try:
                return importlib.import_module('velkor')
            except ImportError as error:
                first = error
                _forget()
                sys.path.remove(folder)
    raise ModuleMissing('the Python module velkor cannot be imported by %s (%s); build it '
                        '(cmake --build build) or install it (cmake --install build)'
                        % (sys.executable, first))
