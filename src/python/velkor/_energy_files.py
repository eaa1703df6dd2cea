"""The files E-V curves come in: velkor.read_energy (columns of V and E, as
a spreadsheet or a script writes them) and velkor.read_energy_curves (the
JSON of several named curves that verification studies publish)."""

import json
import os

import numpy as np

from . import _core
from ._energy import ENERGY_UNITS, EnergyData, unit_code
from ._errors import ArgumentTypeError, DataError


class EnergyFileError(DataError):
    """A file of E-V data that cannot be read as one.

    Attributes
    ----------
    path : str
        The file.
    line : int
        The file line the refusal names (from 1), or 0 for the file as a whole.
    reason : str
        What is wrong, without the place.
    """

    def __init__(self, path, line, reason):
        place = "%s, line %d" % (path, line) if line else path
        super().__init__("%s: %s" % (place, reason))
        self.path = path
        self.line = line
        self.reason = reason


def _text_of(path, text):
    if text is not None:
        if isinstance(text, bytes):
            text = text.decode("utf-8")
        if not isinstance(text, str):
            raise ArgumentTypeError("text must be str or bytes, not %s" % type(text).__name__)
        return text
    with open(path, "rb") as f:
        raw = f.read()
    try:
        return raw.decode("utf-8-sig")
    except UnicodeDecodeError as e:
        raise EnergyFileError(path, 0, "not UTF-8 text (%s)" % e.reason) from None


def _name_of(path):
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    if not isinstance(name, str):
        raise ArgumentTypeError("path must be a file name, not %r" % (path,))
    return name


def read_energy(path, unit=None, per=None, columns=None, text=None):
    """Read a file of E-V data: columns of volumes and energies.

    The file: `#` starts a comment; the first line with content sets the
    separator (a comma, else a semicolon, when it has one, else blanks). A
    first line with a field that is not a number is the header, naming the
    columns: V (or "volume"), E (or "energy"), sigE (or "sigma_E"), in any
    case, with units in brackets or after a slash ("V (A^3)", "E (eV/atom)",
    "energy [Ry]"); columns of other names are left out. Without a header the
    first column is V and the second E (`columns` names them otherwise).
    Numbers may have an exponent with E or D.

    Parameters
    ----------
    path : str or os.PathLike
        The file (its name shows in the messages when `text` is given).
    unit : str, optional
        The energy unit of the energies ("eV", "Ry", "Ha", "kJ/mol"); default
        the header's, else eV. A unit given that is not the header's is
        refused.
    per : str, optional
        What the values are per ("atom", "cell"), for labels; default the
        header's ("E (eV/atom)"), else none. The values are taken as given.
    columns : str, optional
        For a file without a header: the names of its columns,
        comma-separated, "_" for one to leave out ("_,V,E").
    text : str or bytes, optional
        The file's content, in place of reading `path`.

    Returns
    -------
    EnergyData
        Named by the path.

    Raises
    ------
    EnergyFileError
        A line that does not fit (naming it): a data line with another number
        of fields than the first, a field that is not a number, a volume not
        above 0, a negative sigma; a header without V or E, two columns of
        one name, a unit of energy not known, volumes not in A^3; no data.
    FileNotFoundError, IsADirectoryError, PermissionError
        As Python's open() says.
    """
    name = _name_of(path)
    content = _text_of(name, text)
    code = -1 if unit is None else unit_code(unit)
    if columns is not None and not isinstance(columns, str):
        raise ArgumentTypeError("columns must be str, not %s" % type(columns).__name__)
    read = _core.read_energy_columns(content, name, columns or "", code, "unit=%r" % (unit,))
    if "reason" in read:
        raise EnergyFileError(name, read["line"], read["reason"])
    return EnergyData(read["v"], read["e"], read["sigma"], unit=ENERGY_UNITS[read["unit"]],
                      per=per if per is not None else (read["per"] or None), name=name)


def read_energy_curves(path, unit="eV", per=None, text=None):
    """Read the JSON of several named E-V curves, as verification studies
    publish them: a mapping from each name to a list of [V, E] pairs (V in
    A^3, E in `unit`), or such a mapping under the key "eos_data".

    Parameters
    ----------
    path : str or os.PathLike
        The file.
    unit : str, optional
        The energy unit (default "eV").
    per : str, optional
        What the values are per ("atom", "cell"), for labels; taken as given.
    text : str or bytes, optional
        The file's content, in place of reading `path`.

    Returns
    -------
    dict of str to EnergyData or None
        In the order of the file; None for a curve that is null (a
        calculation that gave no data).

    Raises
    ------
    EnergyFileError
        Text that is not JSON, a file that is not such a mapping, a curve that
        is not a list of [V, E] pairs of numbers, a volume not above 0.
    """
    name = _name_of(path)
    content = _text_of(name, text)
    try:
        document = json.loads(content)
    except ValueError as e:
        raise EnergyFileError(name, getattr(e, "lineno", 0), "not JSON (%s)" % getattr(e, "msg", e)) from None
    if isinstance(document, dict) and isinstance(document.get("eos_data"), dict):
        document = document["eos_data"]
    if not isinstance(document, dict):
        raise EnergyFileError(name, 0, "not a mapping from names to lists of [V, E] pairs")
    unit_code(unit)
    out = {}
    for key, pairs in document.items():
        if pairs is None:
            out[key] = None
            continue
        if not isinstance(pairs, list) or not pairs:
            raise EnergyFileError(name, 0, "curve %r is not a list of [V, E] pairs" % key)
        v, e = [], []
        for k, pair in enumerate(pairs):
            if (not isinstance(pair, list) or len(pair) != 2
                    or not all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in pair)):
                raise EnergyFileError(name, 0, "curve %r, pair %d: %r is not [V, E], two numbers"
                                      % (key, k, pair))
            if not (np.isfinite(pair[0]) and np.isfinite(pair[1])):
                raise EnergyFileError(name, 0, "curve %r, pair %d: %r holds a value that is not "
                                      "a finite number" % (key, k, pair))
            if not pair[0] > 0:
                raise EnergyFileError(name, 0, "curve %r, pair %d: the volume %r is not above 0"
                                      % (key, k, pair[0]))
            v.append(float(pair[0]))
            e.append(float(pair[1]))
        out[key] = EnergyData(v, e, unit=unit, per=per, name=key)
    return out
