"""The project's version for the tools' --version: the VERSION of project()
in the top CMakeLists.txt, the one place it is set.

Installed, the package finds it in the file VERSION beside this unit, which
the install writes from that project() (share/velkor/python/velkor_tools/
VERSION); in the source tree it reads the CMakeLists.txt two folders up
(tools/velkor_tools/../../CMakeLists.txt) itself. Either way a new version
is what the tools print, with nothing else to change. Standard library only.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLED = os.path.join(HERE, 'VERSION')
SOURCE = os.path.join(HERE, os.pardir, os.pardir, 'CMakeLists.txt')
# project(velkor VERSION 1.0 LANGUAGES CXX), as CMake reads it: any case, any
# blanks and line ends between the words.
PROJECT = re.compile(r'^\s*project\s*\(\s*velkor\s[^)]*?\bVERSION\s+([0-9]+(?:\.[0-9]+)*)\b',
                     re.IGNORECASE | re.MULTILINE)


class VersionMissing(Exception):
    """Neither the installed VERSION file nor the source tree's CMakeLists.txt
    gives the version; the message says where it was looked for."""


def version():
    """The project's version, such as '1.0'."""
    if os.path.isfile(INSTALLED):
        with open(INSTALLED) as f:
            text = f.read().strip()
        if re.fullmatch(r'[0-9]+(\.[0-9]+)*', text):
            return text
        raise VersionMissing('%s holds no version' % INSTALLED)
    if os.path.isfile(SOURCE):
        with open(SOURCE) as f:
            found = PROJECT.search(f.read())
        if found:
            return found.group(1)
        raise VersionMissing('%s sets no VERSION in project()' % os.path.normpath(SOURCE))
    raise VersionMissing('neither %s (installed) nor %s (source tree) is there'
                         % (INSTALLED, os.path.normpath(SOURCE)))


class _VersionAction(argparse.Action):
    def __init__(self, option_strings, dest=argparse.SUPPRESS, default=argparse.SUPPRESS,
                 help=None):
        super().__init__(option_strings, dest=dest, default=default, nargs=0, help=help)

    def __call__(self, parser, namespace, values, option_string=None):
        try:
            text = version()
        except (VersionMissing, OSError) as e:
            parser.exit(2, '%s: no version: %s\n' % (parser.prog, e))
        sys.stdout.write('%s %s\n' % (parser.prog, text))
        parser.exit(0)


def add_version_option(parser):
    """--version on the parser: prints the tool's name and the project's
    version ("velkor-plot 1.0") and exits with status 0."""
    parser.add_argument('--version', action=_VersionAction,
                        help="print the tool's name and VELKOR's version, and exit")
