"""Column files: velkor.read_columns, the engine's reader of CSV and
blank-separated tables (the rules of velkor-data and the page)."""

import os

from . import _core
from ._data import Data
from ._errors import ArgumentTypeError, DataError


class ColumnFileError(DataError):
    """A column file the reader refuses, with the line it names.

    Attributes
    ----------
    path : str
        The file, as given.
    place : str
        Where the fault is: "line" (a line of the file), "columns" (the names
        given by `columns`) or "file" (the file as a whole).
    line : int
        For "line": the file line, counted from 1; else 0.
    reason : str
        What is wrong, without the place.

    Notes
    -----
    ``str(error)`` is the place and the reason, as velkor-data prints them:
    ``"m.csv, line 3: V = 0 is not above 0 (in "2,0")"``.
    """

    def __init__(self, path, place, line, reason, message):
        super().__init__(message)
        self.path = path
        self.place = place
        self.line = line
        self.reason = reason

    def __reduce__(self):
        # Pickled with the arguments it was made from, so that it comes back whole.
        return (type(self), (self.path, self.place, self.line, self.reason, str(self)))


def _error(path, refusal):
    return ColumnFileError(path, refusal["place"], refusal["line"], refusal["reason"],
                           refusal["message"])


def read_columns(path, decimal_comma=False, columns=None, title=None, text=None):
    """Read a column file (CSV, semicolon-, tab- or blank-separated) by the
    rules of velkor-data.

    Parameters
    ----------
    path : str or os.PathLike
        The file. With `text` given, only its name: messages show it, and the
        data file's TITLE and COM lines its base name.
    decimal_comma : bool, optional
        Numbers are written with decimal commas (``0,001``); columns are then
        separated by semicolons, tabs or blanks.
    columns : str, optional
        Names of the columns of a file without a header line, comma-separated,
        such as ``"P,V"`` or ``"P,sigP,a,siga"``.
    title : str, optional
        The TITLE of the data file (default ``"converted from NAME"``).
    text : str or bytes, optional
        The file's content (bytes as UTF-8), read in place of the file.

    Returns
    -------
    Data
        The points READ loads from the VELKOR data file velkor-data writes of
        the file, bit for bit (cell edges for an ``a`` column), any number of
        them; its `columns` names the columns as that file writes them,
        `comments` holds the comment lines it keeps, and `data_file()` gives
        its text.

    Raises
    ------
    FileNotFoundError, OSError
        The file cannot be read.
    ColumnFileError
        The reader refuses the file; the message names the line and says what
        is wrong with it: no header line, an unknown column name, two columns
        of one quantity, no pressure, both or neither of V and a, a line with
        another number of fields than the header, a field that is not a
        number, a value too large, V or a not above 0, a negative sigma,
        values that add up to 0 (READ would skip the line), a value too wide
        for a field of 10 characters, bytes that are not UTF-8 text.

    Notes
    -----
    A header line names the columns in any order and case: P, sigP, T, sigT,
    V, sigV, a, siga, or spelt out ("pressure", "sigma_V", "esd_P", "σV"),
    with units in brackets ("P (GPa)") or after a slash ("V/A^3"). Lines
    starting with # are comments. A number is an optional sign, digits with
    an optional decimal point and an optional exponent (E or e); "nan",
    "inf" and "1,5" (without `decimal_comma`) are not numbers. A VELKOR data
    file holds at most 500 points: more are read all the same, and only
    `data_file()` refuses them.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.read_columns("m.csv", text="P (GPa),V (A^3)\\n0,74.7\\n1,74.25\\n")
    >>> len(d), d.columns
    (2, ('P', 'V'))
    >>> print(d.data_file(), end="")
    TITLE  converted from m.csv
    COM    columns P V, written by velkor-data from m.csv
    FORMAT PRESS VOLUME
           0.0     74.70
           1.0     74.25
    """
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    if text is None:
        with open(name, "rb") as f:
            content = f.read()
    elif isinstance(text, str):
        content = text.encode("utf-8", "surrogatepass")
    elif isinstance(text, (bytes, bytearray)):
        content = bytes(text)
    else:
        raise ArgumentTypeError("text must be a str or bytes, not %s" % type(text).__name__)
    for what, value in (("columns", columns), ("title", title)):
        if value is not None and not isinstance(value, str):
            raise ArgumentTypeError("%s must be a str, not %s" % (what, type(value).__name__))
    result = _core.read_columns(content, name, bool(decimal_comma), columns or "", title or "")
    if result["refusal"] is not None:
        raise _error(name, result["refusal"])
    refusal = result["data_file_refusal"]
    return Data._from_points(result["points"], name, tuple(result["names"]), result["comments"],
                             result["data_file"], None if refusal is None else _error(name, refusal))
