"""Data sets: velkor.Data from arrays, velkor.read_data from a VELKOR data file."""

import errno
import os

import numpy as np

from . import _core
from ._names import DEFAULT_TREF

_FILE_ERRORS = {1: "cannot open", 2: "header", 3: "bad line", 4: "too many", 5: "empty"}
# Columns of the points as read (the engine's order), and working values.
_P, _T, _V, _SP, _ST, _SV, _VOLUME, _SIGMA_VOLUME = range(8)


class DataFileError(ValueError):
    """A data file that READ refuses.

    Attributes
    ----------
    path : str
        The file.
    reason : str
        One of "cannot open", "header", "bad line", "too many", "empty".
    line : int
        For "bad line": the number of the data line READ names (the points
        read before it, plus one); else 0.
    console_text : str
        READ's message as the console shows it (without the prompt tag).
    """

    def __init__(self, path, reason, line, console_text):
        words = " ".join(w for w in console_text.replace("*", " ").split())
        super().__init__("%s: %s" % (path, words))
        self.path = path
        self.reason = reason
        self.line = line
        self.console_text = console_text

    def __reduce__(self):
        # Pickled with the arguments it was made from, so that it comes back whole.
        return (type(self), (self.path, self.reason, self.line, self.console_text))


def _column(name, values, n=None):
    """A 1-d float array of finite values; a ValueError naming it otherwise.
    The values are not copied when they are a float array already: the points
    the engine holds are the one copy (Data's arrays are views of them)."""
    try:
        a = np.asarray(values, dtype=float)
    except (TypeError, ValueError):
        raise TypeError("%s must be an array of numbers" % name) from None
    if a.ndim == 0:
        a = a.reshape(1)
    if a.ndim != 1:
        raise ValueError("%s must be one-dimensional, not of shape %s" % (name, a.shape))
    if n is not None and len(a) != n:
        raise ValueError("%s has %d values and p has %d: the arrays must be of equal length"
                         % (name, len(a), n))
    bad = np.flatnonzero(~np.isfinite(a))
    if len(bad):
        raise ValueError("%s[%d] is %r: every value must be a finite number"
                         % (name, bad[0], a[bad[0]]))
    return a


class Data:
    """P-V (or P-V-T, or P-a) observations for a fit.

    Parameters
    ----------
    p : array_like
        Observed pressures, in any unit (the fitted K0 comes in the same unit).
    v : array_like
        Observed volumes, or cell edges when `edges` is True.
    sigma_p, sigma_v : array_like, optional
        Standard uncertainties of p and of v (of the edge when `edges`); a
        sigma given can be used in the weights of a fit.
    t : array_like, optional
        Temperatures in kelvin. Data whose temperatures all lie within 1 K of
        the reference temperature of a fit are isothermal; others are P-V-T
        data, fitted with the thermal parameters.
    sigma_t : array_like, optional
        Standard uncertainties of t.
    edges : bool, optional
        `v` holds cell edges a; the fit is then one of a^3 and its V0 is shown
        as the edge a0.

    Attributes
    ----------
    p, v, sigma_p, sigma_v, t, sigma_t : numpy.ndarray or None
        The values as given or read (read-only); None for a column the data
        do not have.
    volume, sigma_volume : numpy.ndarray
        The volumes and their sigmas as the engine fits them (for cell edges
        a^3 and (3 a) a sigma(a)).
    name : str or None
        The file the data were read from.
    columns : tuple of str or None
        For data read by `read_columns`: the columns as the VELKOR data file
        writes them ("P", "sigP", "T", "sigT", "V" or "a", "sigV" or "siga").
    comments : tuple of str
        For data read by `read_columns`: the comment lines kept.

    Raises
    ------
    ValueError
        Arrays of unequal length, a value that is not a finite number, a
        volume or edge not above 0, a negative sigma, no data.

    Notes
    -----
    Any number of points is accepted (the limit of 500 belongs to the data
    file, `read_data`). For cell edges the volume of a point is a^3 and its
    sigma (3 a) a sigma(a), as the console program forms them.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0], v=[74.7, 74.25, 73.8, 73.4, 73.0])
    >>> len(d)
    5
    """

    def __init__(self, p, v, sigma_p=None, sigma_v=None, t=None, sigma_t=None, edges=False):
        p = _column("p", p)
        n = len(p)
        if n == 0:
            raise ValueError("no data: p and v are empty")
        v = _column("v", v, n)
        cols = {}
        for name, values in (("sigma_p", sigma_p), ("sigma_v", sigma_v), ("t", t),
                             ("sigma_t", sigma_t)):
            cols[name] = None if values is None else _column(name, values, n)
        if not isinstance(edges, (bool, np.bool_)):
            raise TypeError("edges must be True or False, not %r" % (edges,))
        points = _core.points_from_columns(p, v, cols["sigma_p"], cols["sigma_v"], cols["t"],
                                           cols["sigma_t"], bool(edges))
        del p, v, cols
        self._set(points, None)
        self._checked = False
        self._check()

    @classmethod
    def _from_points(cls, points, name):
        self = cls.__new__(cls)
        self._set(points, name)
        self._checked = False
        return self

    def _set(self, points, name):
        # The temperatures settled for a fit at the default tref before any
        # array views the points, so that it settles them in place and a fit
        # at that tref takes them as they are (Points::settle).
        _core.settle(points, _core.is_pvt(points, DEFAULT_TREF), DEFAULT_TREF)
        self._points = points
        self.name = name
        # Set by read_columns for the data of a column file.
        self.columns = None
        self.comments = ()
        self._data_file = None
        self._data_file_error = None
        self.edges = bool(points.linear)
        present = points.sigma_present

        def col(i, there=True):
            if not there:
                return None
            a = points.column(i)
            a.setflags(write=False)
            return a

        self.p = col(_P)
        self.v = col(_V)
        self.t = col(_T, points.has_temperatures)
        self.sigma_p = col(_SP, present[0])
        self.sigma_t = col(_ST, present[1])
        self.sigma_v = col(_SV, present[2])
        self.volume = col(_VOLUME)
        self.sigma_volume = col(_SIGMA_VOLUME)

    # The checks of values a fit cannot use; the file reader keeps READ's
    # rules, so fit() makes them for data read from a file. The arrays are
    # read-only: once passed, the checks hold.
    def _check(self):
        if self._checked:
            return
        what = "edge" if self.edges else "volume"
        bad = np.flatnonzero(~(self.v > 0.0))
        if len(bad):
            raise ValueError("v[%d] is %r: every %s must be above 0" % (bad[0], self.v[bad[0]], what))
        for name in ("sigma_p", "sigma_v", "sigma_t"):
            s = getattr(self, name)
            if s is None:
                continue
            bad = np.flatnonzero(~(s >= 0.0))
            if len(bad):
                raise ValueError("%s[%d] is %r: a sigma must not be negative"
                                 % (name, bad[0], s[bad[0]]))
        for name in ("p", "t"):
            a = getattr(self, name)
            if a is not None:
                bad = np.flatnonzero(~np.isfinite(a))
                if len(bad):
                    raise ValueError("%s[%d] is %r: every value must be a finite number"
                                     % (name, bad[0], a[bad[0]]))
        self._checked = True

    def __len__(self):
        return len(self._points)

    # Pickling and deep copies carry the points once (the engine's points,
    # every bit of them) and what was read with them; the arrays are made
    # again as views of the points that come back.
    def __getstate__(self):
        return {"points": self._points, "name": self.name, "columns": self.columns,
                "comments": self.comments, "data_file": self._data_file,
                "data_file_error": self._data_file_error, "checked": self._checked}

    def __setstate__(self, state):
        self._set(state["points"], state["name"])
        self.columns = state["columns"]
        self.comments = state["comments"]
        self._data_file = state["data_file"]
        self._data_file_error = state["data_file_error"]
        self._checked = state["checked"]

    def data_file(self):
        """The VELKOR data file that velkor-data writes of the column file
        these data were read from (`read_columns`): TITLE, COM and FORMAT
        lines, then each value in a field of 10 characters with every digit
        it was given.

        Returns
        -------
        str
            The file's text, ASCII, lines ending with a line feed.

        Raises
        ------
        ColumnFileError
            The data have more than 500 points, which a data file cannot hold
            (the message names the line of the 501st).
        ValueError
            The data were not read from a column file.
        """
        if self._data_file_error is not None:
            raise self._data_file_error
        if self._data_file is None:
            raise ValueError("these data were not read from a column file (velkor.read_columns)")
        return self._data_file

    @property
    def sigmas(self):
        """The sigmas the data have, as letters of "p", "t", "v" (tuple)."""
        return tuple(letter for letter, s in (("p", self.sigma_p), ("t", self.sigma_t),
                                                ("v", self.sigma_v)) if s is not None)

    @property
    def weighable_sigmas(self):
        """The sigmas that can weigh a fit, as letters of "p", "t", "v"
        (tuple): those the data have whose every value is above 0. A sigma of
        0 would give its datum an infinite weight; a column with one is left
        out as a whole (the engine's rule, velkor-data's and the page's)."""
        usable, _ = _core.sigmas_for_weights(self._points)
        return tuple(letter for letter, u in zip("ptv", usable) if u)

    @property
    def sigma_warnings(self):
        """The warning of each sigma the data have that cannot weigh a fit
        (tuple of str): "sigma of P has zeros: not used in the weights"."""
        return tuple(_core.sigmas_for_weights(self._points)[1])

    def __repr__(self):
        kind = "cell edges" if self.edges else "volumes"
        extra = ", temperatures" if self.t is not None else ""
        sig = ", sigmas of " + ", ".join(self.sigmas) if self.sigmas else ""
        src = ", from %r" % self.name if self.name else ""
        return "<velkor.Data: %d points, pressures and %s%s%s%s>" % (len(self), kind, extra, sig, src)


def read_data(path):
    """Read a VELKOR data file, by the rules of the console program's READ.

    Parameters
    ----------
    path : str or os.PathLike
        The data file: comment lines (with TITLE or COM), a column line with
        FORMAT and the keywords PRESS, TEMP, VOLUME or LINEAR, SIGP, SIGT,
        SIGV or SIGL, then data lines of 10-character fields (a number
        without a decimal point has three implied decimals). At most 500
        data lines.

    Returns
    -------
    Data
        The points READ loads (cell edges for a LINEAR file); `Data.name` is
        the path.

    Raises
    ------
    FileNotFoundError
        No such file.
    DataFileError
        A file READ refuses: it cannot be opened (a folder, a device, no
        permission), its header has no usable column line, a data line is not
        numbers, it has more than 500 points, or no data; the message carries
        READ's reason.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.read_data("examples/pv/pv.dat")    # doctest: +SKIP
    >>> len(d), d.sigmas                               # doctest: +SKIP
    (16, ('p', 'v'))
    """
    name = os.fspath(path)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    result = _core.read_file(name)
    if result["error"] != 0:
        reason = _FILE_ERRORS.get(result["error"], "cannot open")
        if reason == "cannot open" and not os.path.lexists(name):
            raise FileNotFoundError(errno.ENOENT, "no such data file", name)
        raise DataFileError(name, reason, result["line"], result["message"])
    return Data._from_points(result["points"], name)
