"""The files E-V curves come in: velkor.read_energy (columns of V and E, as
a spreadsheet or a script writes them) and velkor.read_energy_curves (the
JSON of several named curves that verification studies publish)."""

import json
import os
import re

import numpy as np

from ._energy import ENERGY_UNITS, EnergyData, unit_code
from ._errors import ArgumentTypeError, DataError

# A number as written in a column: optional sign, digits with an optional
# decimal point (at least one digit), an optional exponent with E or D (as
# Fortran writes it). "nan", "inf" and Python's underscores are not numbers.
_NUMBER = re.compile(r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][+-]?\d+)?")
# The names of the columns, lower case, letters and digits only.
_COLUMN_NAMES = {
    "v": "V", "vol": "V", "volume": "V",
    "e": "E", "en": "E", "energy": "E", "etot": "E", "totalenergy": "E", "etotal": "E",
    "sige": "sigE", "sigmae": "sigE", "esde": "sigE", "de": "sigE", "σe": "sigE", "errore": "sigE",
}
# Units of energy in a header, spelt as people write them (lower case, no
# blanks), and what the values are per.
_ENERGY_SPELLINGS = {"ev": "eV", "ry": "Ry", "rydberg": "Ry", "ha": "Ha", "hartree": "Ha", "eh": "Ha",
                     "kj/mol": "kJ/mol", "kjmol-1": "kJ/mol", "kjmol^-1": "kJ/mol", "kj": "kJ/mol"}
_PER = {"atom": "atom", "at": "atom", "cell": "cell", "fu": "formula unit", "f.u.": "formula unit",
        "formulaunit": "formula unit"}
_VOLUME_SPELLINGS = {"a^3", "a3", "å^3", "å3", "å³", "a³", "ang^3", "ang3", "angstrom^3", "a**3", "å**3"}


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


def _split_unit(field):
    """(name, unit) of a header field: "E (eV)", "energy [Ry]", "V/A^3"."""
    m = re.fullmatch(r"\s*([^(\[/]*?)\s*(?:[(\[]\s*(.*?)\s*[)\]]|/\s*(.*?))?\s*", field)
    if m is None:
        return field.strip(), ""
    return m.group(1), (m.group(2) if m.group(2) is not None else m.group(3) or "")


def _key(text):
    return re.sub(r"[^0-9a-zσ]", "", text.lower())


def _per_of(words):
    """(rest, per) of a unit's words, a trailing "/atom" or "per cell" taken off."""
    for key, name in _PER.items():
        for form in ("/" + key, "per" + key):
            if words.endswith(form) and len(words) > len(form):
                return words[:-len(form)], name
    return words, None


def _energy_unit(unit_text, path, line):
    """(unit, per) of the unit a header writes for E: "eV", "eV/atom", "Ry"."""
    words, per = _per_of(unit_text.replace(" ", "").lower())
    if words not in _ENERGY_SPELLINGS:
        raise EnergyFileError(path, line, "the energy unit %r is not one of %s"
                              % (unit_text, ", ".join(ENERGY_UNITS)))
    return _ENERGY_SPELLINGS[words], per


def _volume_unit(unit_text, path, line):
    """What the volumes are per, of the unit a header writes for V (A^3 only)."""
    words, per = _per_of(unit_text.replace(" ", "").lower())
    if words not in _VOLUME_SPELLINGS:
        raise EnergyFileError(path, line, "volumes in %r: the volumes must be in cubic angstroms "
                              "(A^3); convert them first" % unit_text)
    return per


def _fields(line, separator):
    if separator is None:
        return line.split()
    return [f.strip() for f in line.split(separator)]


def _number(text):
    if not _NUMBER.fullmatch(text):
        return None
    return float(text.replace("d", "e").replace("D", "e"))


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
    lines = content.splitlines()
    separator = False
    header = None
    names = None
    rows = []
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0]
        if not line.strip():
            continue
        if separator is False:
            separator = "," if "," in line else ";" if ";" in line else None
        fields = _fields(line, separator)
        values = [_number(f) for f in fields]
        if names is None:
            if any(v is None for v in values) and not rows:
                if columns is not None:
                    raise EnergyFileError(name, number, "a header line %r, and columns= names "
                                          "the columns of a file without one" % raw.strip())
                header = (number, fields)
                names = fields
                continue
            names = ([c.strip() for c in columns.split(",")] if columns is not None
                     else ["V", "E"] + ["_"] * max(0, len(fields) - 2))
            header = (0, names)
        if len(fields) != len(names):
            raise EnergyFileError(name, number, "%d fields, and the %s has %d"
                                  % (len(fields), "header" if header[0] else "first data line",
                                     len(names)))
        rows.append((number, fields, values))
    if names is None:
        raise EnergyFileError(name, 0, "no data lines")
    line = header[0]
    roles = {}
    file_unit = file_per = None
    for k, field in enumerate(names):
        label, unit_text = _split_unit(field)
        role = "_" if label.strip() == "_" else _COLUMN_NAMES.get(_key(label))
        if role is None or role == "_":
            continue
        if role in roles:
            raise EnergyFileError(name, line, "two columns name %s" % role)
        roles[role] = k
        if unit_text and role in ("E", "sigE"):
            u, p = _energy_unit(unit_text, name, line)
            file_unit = file_unit or u
            file_per = file_per or p
        elif unit_text and role == "V":
            file_per = _volume_unit(unit_text, name, line) or file_per
    for role in ("V", "E"):
        if role not in roles:
            raise EnergyFileError(name, line, "no column of %s: the %s names %s" % (
                "volumes (V)" if role == "V" else "energies (E)",
                "header" if line else "columns= option", ", ".join(names)))
    if not rows:
        raise EnergyFileError(name, 0, "a header and no data lines")
    if unit is None:
        unit = file_unit or "eV"
    elif file_unit is not None and ENERGY_UNITS[unit_code(unit)] != file_unit:
        raise EnergyFileError(name, line, "the header gives energies in %s, and unit=%r"
                              % (file_unit, unit))
    data = {}
    for role, k in roles.items():
        column = []
        for number, fields, values in rows:
            x = values[k]
            if x is None:
                raise EnergyFileError(name, number, "field %d (%r) is not a number" % (k + 1, fields[k]))
            if not np.isfinite(x):
                raise EnergyFileError(name, number, "field %d (%r) is too large for a number"
                                      % (k + 1, fields[k]))
            if role == "V" and not x > 0.0:
                raise EnergyFileError(name, number, "the volume %s is not above 0" % fields[k])
            if role == "sigE" and x < 0.0:
                raise EnergyFileError(name, number, "the sigma %s is negative" % fields[k])
            column.append(x)
        data[role] = column
    return EnergyData(data["V"], data["E"], data.get("sigE"), unit=unit,
                      per=per if per is not None else file_per, name=name)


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
