"""The data file a tool reads: a VELKOR data file as given, or the one
velkor-data makes of a column file, read by the module velkor. velkor-compare
and velkor-plot read their input through it; each says in its own words and
exit status what stops it."""

import os
import shutil
import subprocess


class InputError(Exception):
    """A data file the module velkor refuses, in one line."""


def find_program(name, beside):
    """The program `name` in the folder `beside`, else on PATH; None if neither."""
    path = os.path.join(beside, name)
    if os.path.isfile(path) and os.access(path, os.X_OK):
        return path
    return shutil.which(name)


def is_data_file(path):
    """A VELKOR data file: a FORMAT line after the TITLE and COM lines."""
    with open(path, errors='replace') as f:
        for line in f:
            head = line[:60].upper()
            if 'TITLE' in head or 'COM' in head:
                continue
            return 'FORMAT' in head
    return False


def data_file(path, here, workdir):
    """The VELKOR data file to read: the file itself, or the one velkor-data
    makes of a column file. (path, None) or (None, the problem)."""
    if is_data_file(path):
        return path, None
    converter = find_program('velkor-data', here)
    if converter is None:
        return None, ('%s is not a VELKOR data file (no FORMAT line after the comment lines) '
                      'and velkor-data, which converts column files, was not found: '
                      'give a VELKOR data file' % path)
    converted = os.path.join(workdir, 'converted.dat')
    done = subprocess.run([converter, path, converted], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(converted):
        return None, 'velkor-data could not convert %s: %s' % (path, done.stderr.strip())
    return converted, None


def read_data(velkor, path):
    """velkor.read_data of the file; what stops it (the module's refusal or
    the system's) raised as InputError, its message on one line."""
    try:
        return velkor.read_data(path)
    except (velkor.DataFileError, OSError) as e:
        raise InputError(' '.join(str(e).split())) from None
