"""Data sets: velkor.Data from arrays, velkor.read_data from a VELKOR data file."""

import errno
import os

import numpy as np

from . import _core
from ._errors import ArgumentTypeError, DataError
from ._names import DEFAULT_TREF, data_column

# Columns of the points as read (the engine's order), and working values.
_P, _T, _V, _SP, _ST, _SV, _VOLUME, _SIGMA_VOLUME = range(8)


class DataFileError(DataError):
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

    Notes
    -----
    A file that does not exist (or a link to nothing) is a FileNotFoundError,
    a folder an IsADirectoryError, one that may not be read a
    PermissionError, as Python's own open() says; this error is for files
    that open but are not data files.
    """

    def __init__(self, path, reason, line, words):
        super().__init__("%s: %s" % (path, words))
        self.path = path
        self.reason = reason
        self.line = line

    def __reduce__(self):
        # Pickled with the arguments it was made from, so that it comes back whole.
        return (type(self), (self.path, self.reason, self.line))


def _column(name, values, n=None):
    """A 1-d float array of finite values; a DataError naming it otherwise.
    The values are not copied when they are a float array already: the points
    the engine holds are the one copy (Data's arrays are views of them)."""
    a = data_column(name, values, n)
    bad = np.flatnonzero(~np.isfinite(a))
    if len(bad):
        raise DataError("%s[%d] is %r: every value must be a finite number"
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
        Temperatures in kelvin, above 0. Data whose temperatures all lie
        within 1 K of the reference temperature of a fit are isothermal;
        others are P-V-T data, fitted with the thermal parameters.
    sigma_t : array_like, optional
        Standard uncertainties of t.
    edges : bool, optional
        `v` holds cell edges a; the fit is then one of a^3 and its V0 is shown
        as the edge a0.

    Attributes
    ----------
    p, v, sigma_p, sigma_v, t, sigma_t : numpy.ndarray or None
        The values as given or read (read-only arrays); None for a column the
        data do not have.
    volume, sigma_volume : numpy.ndarray
        The volumes and their sigmas as the engine fits them (for cell edges
        a^3 and (3 a) a sigma(a)).
    edges : bool
        Whether `v` holds cell edges.
    name : str or None
        The file the data were read from.
    columns : tuple of str or None
        For data read by `read_columns`: the columns as the VELKOR data file
        writes them ("P", "sigP", "T", "sigT", "V" or "a", "sigV" or "siga").
    comments : tuple of str
        For data read by `read_columns`: the comment lines kept.
    sigmas : tuple of str
        The sigmas the data have, as letters of "p", "t", "v".

    Raises
    ------
    DataError
        Arrays of unequal length or not one-dimensional, a value that is not
        a finite number, a volume or edge not above 0, a negative sigma, a
        temperature not above 0 K, no data. (A ValueError.)
    ArgumentTypeError
        Values that are not real numbers: text, complex, masked or boolean
        arrays. (A TypeError.)

    Notes
    -----
    A Data is read-only: its arrays cannot be written and its attributes not
    set, so a fit always reports the data it fitted. Any number of points is
    accepted (the limit of 500 belongs to the data file, `read_data`). For
    cell edges the volume of a point is a^3 and its sigma (3 a) a sigma(a),
    as the console program forms them.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0], v=[74.7, 74.25, 73.8, 73.4, 73.0])
    >>> len(d)
    5
    """

    # The state: the engine's points, where they came from, what read_columns
    # adds; the arrays are made from the points when first asked for.
    __slots__ = ("_points", "_name", "_columns", "_comments", "_data_file", "_data_file_error",
                 "_arrays")

    def __init__(self, p, v, sigma_p=None, sigma_v=None, t=None, sigma_t=None, edges=False):
        p = _column("p", p)
        n = len(p)
        if n == 0:
            raise DataError("no data: p and v are empty")
        v = _column("v", v, n)
        cols = {}
        for name, values in (("sigma_p", sigma_p), ("sigma_v", sigma_v), ("t", t),
                             ("sigma_t", sigma_t)):
            cols[name] = None if values is None else _column(name, values, n)
        if not isinstance(edges, (bool, np.bool_)):
            raise ArgumentTypeError("edges must be True or False, not %r" % (edges,))
        points = _core.points_from_columns(p, v, cols["sigma_p"], cols["sigma_v"], cols["t"],
                                           cols["sigma_t"], bool(edges))
        del p, v, cols
        self._set(points, None)
        self._check()

    @classmethod
    def _from_points(cls, points, name, columns=None, comments=(), data_file=None,
                     data_file_error=None):
        self = cls.__new__(cls)
        self._set(points, name, columns, comments, data_file, data_file_error)
        return self

    def _set(self, points, name, columns=None, comments=(), data_file=None, data_file_error=None):
        # The temperatures settled for a fit at the default tref before any
        # array views the points, so that it settles them in place and a fit
        # at that tref takes them as they are (Points::settle).
        _core.settle(points, _core.is_pvt(points, DEFAULT_TREF), DEFAULT_TREF)
        set_ = object.__setattr__
        set_(self, "_points", points)
        set_(self, "_name", name)
        set_(self, "_columns", columns)
        set_(self, "_comments", tuple(comments))
        set_(self, "_data_file", data_file)
        set_(self, "_data_file_error", data_file_error)
        set_(self, "_arrays", {})

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.Data is read-only: make a new one (velkor.Data(...)) "
                             "instead of setting %s" % name)

    __delattr__ = __setattr__

    def _array(self, which, there=True):
        if not there:
            return None
        a = self._arrays.get(which)
        if a is None:
            a = self._points.column(which)
            a.setflags(write=False)
            self._arrays[which] = a
        return a

    @property
    def p(self):
        """The pressures (read-only array)."""
        return self._array(_P)

    @property
    def v(self):
        """The volumes, or the cell edges of cell-edge data (read-only array)."""
        return self._array(_V)

    @property
    def t(self):
        """The temperatures in kelvin, or None (read-only array)."""
        return self._array(_T, self._points.has_temperatures)

    @property
    def sigma_p(self):
        """The sigmas of the pressures, or None (read-only array)."""
        return self._array(_SP, self._points.sigma_present[0])

    @property
    def sigma_t(self):
        """The sigmas of the temperatures, or None (read-only array)."""
        return self._array(_ST, self._points.sigma_present[1])

    @property
    def sigma_v(self):
        """The sigmas of the volumes (of the edges for cell edges), or None
        (read-only array)."""
        return self._array(_SV, self._points.sigma_present[2])

    @property
    def volume(self):
        """The volumes as the engine fits them (a^3 for cell edges)."""
        return self._array(_VOLUME)

    @property
    def sigma_volume(self):
        """The sigmas of `volume` ((3 a) a sigma(a) for cell edges)."""
        return self._array(_SIGMA_VOLUME)

    @property
    def edges(self):
        """Whether `v` holds cell edges."""
        return bool(self._points.linear)

    @property
    def name(self):
        """The file the data were read from, or None."""
        return self._name

    @property
    def columns(self):
        """For data of `read_columns`: the columns of the data file it writes."""
        return self._columns

    @property
    def comments(self):
        """For data of `read_columns`: the comment lines kept (tuple)."""
        return self._comments

    # The checks of values a fit cannot use; the file reader keeps READ's
    # rules, so fit() makes them for data read from a file. The arrays are
    # read-only: once passed, the checks hold.
    def _check(self):
        if self._arrays.get("checked"):
            return
        what = "edge" if self.edges else "volume"
        bad = np.flatnonzero(~(self.v > 0.0))
        if len(bad):
            raise DataError("v[%d] is %r: every %s must be above 0" % (bad[0], self.v[bad[0]], what))
        for name in ("sigma_p", "sigma_v", "sigma_t"):
            s = getattr(self, name)
            if s is None:
                continue
            bad = np.flatnonzero(~(s >= 0.0))
            if len(bad):
                raise DataError("%s[%d] is %r: a sigma must not be negative"
                                % (name, bad[0], s[bad[0]]))
        for name in ("p", "t"):
            a = getattr(self, name)
            if a is not None:
                bad = np.flatnonzero(~np.isfinite(a))
                if len(bad):
                    raise DataError("%s[%d] is %r: every value must be a finite number"
                                    % (name, bad[0], a[bad[0]]))
        if self.t is not None:
            bad = np.flatnonzero(~(self.t > 0.0))
            if len(bad):
                raise DataError("t[%d] is %r: a temperature in kelvin must be above 0"
                                % (bad[0], self.t[bad[0]]))
        self._arrays["checked"] = True

    def __len__(self):
        return len(self._points)

    # Pickling and deep copies carry the points once (the engine's points,
    # every bit of them) and what was read with them; the arrays are made
    # again as views of the points that come back.
    def __getstate__(self):
        return (self._points, self._name, self._columns, self._comments, self._data_file,
                self._data_file_error, bool(self._arrays.get("checked")))

    def __setstate__(self, state):
        points, name, columns, comments, data_file, data_file_error, checked = state
        self._set(points, name, columns, comments, data_file, data_file_error)
        if checked:
            self._arrays["checked"] = True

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
            raise DataError("these data were not read from a column file (velkor.read_columns)")
        return self._data_file

    @property
    def sigmas(self):
        """The sigmas the data have, as letters of "p", "t", "v" (tuple)."""
        present = self._points.sigma_present
        return tuple(letter for letter, there in (("p", present[0]), ("t", present[1]),
                                                  ("v", present[2])) if there)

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
        extra = ", temperatures" if self._points.has_temperatures else ""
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
        No such file, or a symbolic link to nothing.
    IsADirectoryError
        A folder.
    PermissionError, OSError
        A file that cannot be opened for reading.
    DataFileError
        A file READ refuses: its header has no usable column line, a data
        line is not numbers, it has more than 500 points, or no data (a
        DataError, a ValueError).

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
    if not isinstance(name, str):
        raise ArgumentTypeError("path must be a file name, not %r" % (path,))
    result = _core.read_file(name)
    if result["error"] != 0:
        reason = result["reason"]
        if reason == "cannot open":
            # What Python's open() says of the name, where it says anything.
            if os.path.isdir(name):
                raise IsADirectoryError(errno.EISDIR, "a folder, not a data file", name)
            if not os.path.exists(name):
                raise FileNotFoundError(errno.ENOENT, "no such data file", name)
            with open(name, "rb"):
                pass
        raise DataFileError(name, reason, result["line"], result["words"])
    return Data._from_points(result["points"], name)
