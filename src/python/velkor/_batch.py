"""velkor.fit_many, velkor.compare_many and velkor.summary: many data sets at
once, fitted by the core's batch (velkor/batch.h) across the module's
threads, each result the fit `velkor.fit` makes of the set alone, bit for bit."""

import math
from collections.abc import Mapping, Sequence

import numpy as np

from . import _core
from ._compare import Comparison, _start_values
from ._data import Data, _column
from ._eos import Eos
from ._fit import Fit, _checked, _given, _settled, _weights
from ._errors import ArgumentTypeError, DataError, FitError, ParameterError
from ._fit import _RULES
from ._names import (DEFAULT_TREF, INDEX, PARAMETERS, THERMAL, limit_text, parse_eos, real_number,
                     short_name, temperature)

_SIGMA_LETTERS = ("p", "t", "v")
# The columns of a table that give a data set, by Data's argument names.
_COLUMNS = ("p", "v", "sigma_p", "sigma_v", "t", "sigma_t")
# The refusals of the core's batch (batch.cpp), in velkor.fit's words.
_FITTED, _START, _NOT_REFINABLE, _SIGMA, _TOO_FEW, _IMPLIED, _NO_SUCH, _HELD = range(8)


class Fits:
    """The fits of `fit_many`, in the order of the sets: a sequence of `Fit`.

    Each `Fit` is made when it is first asked for (fits[i], iteration), from
    the result the batch keeps, so that a batch of a million sets makes no
    Python object per set until one is wanted; `summary` tabulates them all
    at once.

    Attributes
    ----------
    keys : list
        The key of each set: its position in the list given, or the value of
        the `by` column of a table.
    """

    def __init__(self, batch, keys, data, errors, edges, scale_covar=None):
        self._batch = batch
        self._scale_covar = scale_covar
        self._edges = edges        # the starting edge a0 given for each set of cell edges, else None
        self.keys = keys
        self._data = data          # a Data per set, or None where one is made when asked for
        self._errors = errors      # a ValueError per refused set, else None
        self._fits = [None] * len(keys)

    def __len__(self):
        return len(self.keys)

    def __getitem__(self, i):
        if isinstance(i, slice):
            return [self[k] for k in range(*i.indices(len(self)))]
        if i < 0:
            i += len(self)
        if not 0 <= i < len(self):
            raise IndexError("fit index out of range")
        if self._errors[i] is not None:
            return self._errors[i]
        if self._fits[i] is None:
            self._fits[i] = _fit_of(self._batch.run(i), self.data(i), self._edges[i], self._scale_covar)
        return self._fits[i]

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def __reduce__(self):
        # Pickled as its fits (and refusals), each carrying its result.
        return (_fits_of_list, (list(self.keys), list(self)))

    def data(self, i):
        """The data of set i (a `Data`)."""
        if self._data[i] is None:
            self._data[i] = Data._from_points(self._batch.points(i), str(self.keys[i]))
        return self._data[i]

    def summary(self):
        """The table of every set (see `velkor.summary`)."""
        return summary(self)

    def __repr__(self):
        return "<velkor.Fits: %d sets>" % len(self)


Sequence.register(Fits)


def _fits_of_list(keys, items):
    """Fits of fits already made (a pickle's)."""
    out = Fits.__new__(Fits)
    out._batch = None
    out.keys = keys
    out._data = [None if isinstance(f, ValueError) else f.data for f in items]
    out._errors = [f if isinstance(f, ValueError) else None for f in items]
    out._edges = [None] * len(items)
    out._fits = [None if isinstance(f, ValueError) else f for f in items]
    out._scale_covar = None
    return out


def _fit_of(run, data, edge, scale_covar):
    """The Fit of a run of the batch, as velkor.fit makes it (`edge`: the
    starting edge a0 given, which its start shows as given)."""
    return Fit(run, run.summary(), data, Eos._wrap(run.start(), edge=edge).params, scale_covar)


def _per_set(value, n, what):
    """One value for every set, or a list of one per set."""
    if isinstance(value, list) and len(value) == n and what != "refine":
        return value
    return [value] * n


def _flags(names, what, letters=None):
    if letters is not None:
        out = [False] * 3
        for letter in names:
            if letter not in _SIGMA_LETTERS:
                raise FitError("unknown sigma %r in weights: use 'p', 't', 'v'" % letter)
            out[_SIGMA_LETTERS.index(letter)] = True
        return out
    out = [False] * 7
    for name in names:
        if name not in INDEX:
            raise ParameterError("%s: unknown parameter %r; the parameters are %s"
                             % (what, name, ", ".join(PARAMETERS)))
        out[INDEX[name]] = True
    return out


def _weight_letters(weights):
    if isinstance(weights, str):
        if weights.lower() in ("unit", "none"):
            return []
        return list(weights.lower().replace(",", "").replace(" ", ""))
    return [w.lower().replace("sigma_", "") for w in weights]


def _sets_of_table(table, by, columns, edges):
    """(keys, points of each set) of a pandas DataFrame: the rows of each value
    of the column `by`, in the order of first appearance, as one storage the
    sets view."""
    if by is None:
        raise ArgumentTypeError("a table of many data sets needs by=, the column naming each set")
    names = {c: c for c in _COLUMNS if c in table.columns}
    if columns is not None:
        names = dict(columns)
        for c in names:
            if c not in _COLUMNS:
                raise DataError("columns: %r is not one of %s" % (c, ", ".join(_COLUMNS)))
    for c in ("p", "v"):
        if c not in names:
            raise DataError("the table has no column for %s (give columns={'%s': name})" % (c, c))
    codes, keys = _factorize(table[by])
    counts = np.bincount(codes, minlength=len(keys))
    offsets = np.concatenate([[0], np.cumsum(counts)]).astype(np.int64)
    # The rows of each set together, in their order; a table whose sets are
    # blocks of rows already is read as it is.
    grouped = bool(np.all(codes[1:] >= codes[:-1]))
    order = None if grouped else np.argsort(codes, kind="stable")
    arrays = {}
    n = len(codes)
    for c, name in names.items():
        column = table[name].to_numpy(dtype=float)
        arrays[c] = _column(c, column if grouped else column[order], n if arrays else None)
    points = _core.points_from_columns(arrays["p"], arrays["v"], arrays.get("sigma_p"),
                                       arrays.get("sigma_v"), arrays.get("t"), arrays.get("sigma_t"),
                                       bool(edges))
    checked = Data._from_points(points, None)
    checked._check()  # every value of every set, at once
    return list(keys), _core.point_sets(points, offsets.tolist())


def _factorize(column):
    try:
        import pandas as pd
        codes, keys = pd.factorize(column, sort=False)
        return codes, list(keys)
    except ImportError:  # pragma: no cover - a table is a pandas DataFrame
        keys, codes = np.unique(np.asarray(column), return_inverse=True)
        return codes, list(keys)


def _is_table(sets):
    return hasattr(sets, "columns") and hasattr(sets, "groupby")


def fit_many(sets, eos="BM3", start=None, refine=None, weights=None, tref=None, scale_covar=None,
             by=None, columns=None, edges=False, per_set=None, errors="raise"):
    """Fit an equation of state to many data sets at once, across the
    module's threads: each result is the `Fit` that `velkor.fit` makes of the
    set alone, bit for bit. (Many E-V curves: `velkor.fit_energy_many`, by
    the same batch of the engine.)

    Parameters
    ----------
    sets : list of Data, or pandas.DataFrame
        The data sets: a list of `velkor.Data`, or one table with a column
        naming the set of each row (`by`) and columns p, v and any of
        sigma_p, sigma_v, t, sigma_t (or others named by `columns`), as
        pandas users hold many sets.
    eos, start, refine, weights, tref, scale_covar
        As `velkor.fit` takes them, for every set; `eos` may also be a list
        of one name per set.
    by : str, optional
        For a table: the column whose value names the set of each row. The
        sets come in the order of their first row.
    columns : mapping, optional
        For a table: the column of each of p, v, sigma_p, sigma_v, t,
        sigma_t ({"p": "P_GPa", "v": "V"}); by default the columns of those
        names.
    edges : bool, optional
        For a table: v holds cell edges.
    per_set : mapping, optional
        Arguments of `velkor.fit` (eos, start, refine, weights) for single
        sets, keyed by the set's key (its position in the list, or its value
        of `by`), in place of the common ones: {"quartz": {"eos": "BM4"}}.
    errors : {"raise", "keep"}, optional
        A set that `velkor.fit` would refuse (too few data, a parameter the
        EoS cannot refine or held without a value, weights with a sigma the
        set does not have, starting values not valid): "raise" (default)
        raises the error velkor.fit raises (a FitError or ParameterError),
        naming the set; "keep" puts that error in its place among the fits
        and fits the others.

    Returns
    -------
    Fits
        A sequence of `Fit` in the order of the sets (each made when asked
        for), with `keys` and `summary()`.

    Raises
    ------
    VelkorError
        As `velkor.fit` (a ValueError or TypeError), naming the set.
    KeyboardInterrupt
        Ctrl-C: the batch stops within about a second; nothing is returned.

    Examples
    --------
    >>> import numpy as np, velkor
    >>> e = velkor.Eos("BM3", V0=100.0, K0=160.0, Kp=4.5)
    >>> v = np.linspace(100.0, 85.0, 12)
    >>> sets = [velkor.Data(p=e.pressure(v) + s, v=v) for s in (0.0, 0.01, -0.01)]
    >>> fits = velkor.fit_many(sets, "BM3")
    >>> len(fits), fits[0].end
    (3, 'converged')
    """
    if errors not in ("raise", "keep"):
        raise ArgumentTypeError("errors must be 'raise' or 'keep', not %r" % (errors,))
    if scale_covar not in _RULES:
        raise ArgumentTypeError("scale_covar is None (the console's rule), True or False, not %r"
                                % (scale_covar,))
    tref = DEFAULT_TREF if tref is None else temperature("tref", tref)
    if _is_table(sets):
        keys, points = _sets_of_table(sets, by, columns, edges)
        datas = [None] * len(keys)
    else:
        if by is not None or columns is not None:
            raise ArgumentTypeError("by= and columns= are for a table of many sets (a pandas DataFrame)")
        datas = list(sets)
        for d in datas:
            _checked(d)
        keys = list(range(len(datas)))
        points = [d._points for d in datas]
    n = len(keys)
    options = [{} for _ in range(n)]
    if per_set:
        position = {k: i for i, k in enumerate(keys)}
        for key, given in per_set.items():
            if key not in position:
                raise ArgumentTypeError("per_set: no set %r" % (key,))
            if not isinstance(given, Mapping):
                raise ArgumentTypeError("per_set[%r] must be a mapping of velkor.fit's arguments" % (key,))
            unknown = set(given) - {"eos", "start", "refine", "weights"}
            if unknown:
                raise ArgumentTypeError("per_set[%r]: unknown argument %s" % (key, sorted(unknown)[0]))
            options[position[key]] = dict(given)
    eos_names = _per_set(eos, n, "eos")
    family = np.empty(n, dtype=np.intc)
    order = np.empty(n, dtype=np.intc)
    given = np.full((n, 7), math.nan)
    refine_flags = np.zeros((n, 7), dtype=bool)
    refine_given = np.zeros(n, dtype=bool)
    sigma_flags = np.zeros((n, 3), dtype=bool)
    sigma_given = np.zeros(n, dtype=bool)
    parsed = {}
    common = {}

    def fill(i, name, value):
        if name == "start":
            for k, x in _start_mapping(value).items():
                if k not in INDEX:
                    raise ParameterError("start: unknown parameter %r; the parameters are %s"
                                         % (k, ", ".join(PARAMETERS)))
                given[i, INDEX[k]] = real_number(k, x)
        elif name == "refine":
            refine_flags[i] = _flags([value] if isinstance(value, str) else value, "refine")
            refine_given[i] = True
        elif name == "weights":
            sigma_flags[i] = _flags(_weight_letters(value), "weights", letters=True)
            sigma_given[i] = True

    for name, value in (("start", start), ("refine", refine), ("weights", weights)):
        if value is not None:
            fill(slice(None), name, value)
            common[name] = value
    for i in range(n):
        e = options[i].get("eos", eos_names[i])
        if e not in parsed:
            parsed[e] = parse_eos(e)
        family[i], order[i] = parsed[e]
        for name in ("start", "refine", "weights"):
            if name in options[i]:
                if name == "start":
                    given[i] = math.nan
                fill(i, name, options[i][name])
    # The name a log's heading shows: the file's, or a table's key (the name of
    # the set's Data).
    names = [str(k) if datas[i] is None else (datas[i].name or "") for i, k in enumerate(keys)]
    batch = _core.fit_many(points, family, order, tref, given, refine_flags, refine_given,
                           sigma_flags, sigma_given, names)
    columns_ = batch.summary(_RULES[scale_covar])
    refusals = columns_["refusal"]
    failures = [None] * n
    for i in np.flatnonzero(refusals != _FITTED):
        failures[i] = _refusal(keys[i], int(refusals[i]), int(columns_["detail"][i]),
                               int(family[i]), int(order[i]), len(points[i]))
        if errors == "raise":
            raise failures[i]
    linear = [bool(p.linear) for p in points]
    edges_given = [float(given[i, 0]) if linear[i] and not math.isnan(given[i, 0]) else None
                   for i in range(n)]
    return Fits(batch, keys, datas, failures, edges_given, scale_covar)


def _start_mapping(start):
    if isinstance(start, (Fit, Eos)):
        return dict(start.params)
    if isinstance(start, Mapping):
        return dict(start)
    raise ArgumentTypeError("start must be a mapping of starting values, such as "
                    "{'V0': 74.5, 'K0': 150}, not %s" % type(start).__name__)


def _refusal(key, code, detail, family, order, count):
    """The error velkor.fit raises for the set, naming it."""
    label = short_name(family, order)
    error = ParameterError
    if code == _START:
        words = ("start: the parameter values are not valid: V0 and K0 must be at least %s%s"
                 % (limit_text(), ", and a Murnaghan K' not 0" if family == 1 else ""))
    elif code == _NOT_REFINABLE:
        why = (" (thermal parameters are refined for P-V-T data only)"
               if PARAMETERS[detail] in THERMAL else "")
        words = "refine: the %s fit cannot refine %s%s" % (label, PARAMETERS[detail], why)
    elif code == _SIGMA:
        error = FitError
        words = "weights use sigma %s, which the data do not have" % _SIGMA_LETTERS[detail].upper()
    elif code == _TOO_FEW:
        error = FitError
        words = ("too few data: %d data for %d refined parameters (a fit needs more data than "
                 "parameters)" % (count, detail))
    elif code == _HELD:
        words = ("refine: %s is neither refined nor given in start; a parameter held fixed needs "
                 "its value (start={%r: ...})" % (PARAMETERS[detail], PARAMETERS[detail]))
    elif code == _IMPLIED:
        words = ("start: %s is implied by the %s EoS; leave it out, or take a higher order"
                 % (PARAMETERS[detail], label))
    else:
        words = "start: the %s EoS has no parameter %s" % (label, PARAMETERS[detail])
    return error("set %r: %s" % (key, words))


def compare_many(sets, weights=None, tref=None, start=None, by=None, columns=None, edges=False):
    """The comparison of every EoS (`velkor.compare`) for many data sets at
    once, across the module's threads: each result is the `Comparison` that
    `velkor.compare` makes of the set alone, bit for bit.

    Parameters
    ----------
    sets : list of Data, or pandas.DataFrame
        As `fit_many` takes them (`by`, `columns`, `edges` for a table).
    weights, tref, start
        As `velkor.compare` takes them, for every set.

    Returns
    -------
    list of Comparison
        In the order of the sets (for a table, of their first rows); each
        comparison's `key` is the set's key.

    Raises
    ------
    VelkorError
        As `velkor.compare` (a ValueError or TypeError).
    KeyboardInterrupt
        Ctrl-C: the batch stops within about a second; nothing is returned.
    """
    tref_ = DEFAULT_TREF if tref is None else temperature("tref", tref)
    if _is_table(sets):
        keys, points = _sets_of_table(sets, by, columns, edges)
        datas = [Data._from_points(p, str(k)) for k, p in zip(keys, points)]
    else:
        if by is not None or columns is not None:
            raise ArgumentTypeError("by= and columns= are for a table of many sets (a pandas DataFrame)")
        datas = list(sets)
        keys = list(range(len(datas)))
    thermal, sigmas, prepared = [], [], []
    given = values = None
    for d in datas:
        _checked(d)
        _, pvt, points_ = _settled(d, tref_)
        s = _weights(d, weights)
        g, v = _start_values(start, d.edges, pvt)
        if given is None:
            given, values = g, v
        elif (g, v) != (given, values):
            raise ParameterError("start: the sets differ in kind (cell edges, P-V-T data); compare them "
                             "apart")
        thermal.append(pvt)
        sigmas.append(list(s))
        prepared.append(points_)
    if given is None:
        given, values = [False] * 7, [0.0] * 7
    results = _core.compare_many(prepared, thermal, tref_, sigmas, given, values,
                                 [d.name if d.name else "" for d in datas])
    out = []
    for key, d, r, s, pvt in zip(keys, datas, results, sigmas, thermal):
        c = Comparison(r, d, tuple(s), tref_, pvt)
        c.key = key
        out.append(c)
    return out


def summary(results, keys=None):
    """A table of many results: per set (per set and EoS for comparisons) how
    it ended, N, the cycles, chi2w, and each parameter with its ESD.

    Parameters
    ----------
    results : Fits, or a list of Fit or Comparison
        What `fit_many` or `compare_many` returns, or fits made one by one.
    keys : list, optional
        The key of each result (default: the Fits' keys, a Comparison's key,
        else the position).

    Returns
    -------
    pandas.DataFrame, or list of dict
        One row per set (per set and EoS for comparisons) with the columns
        set, eos, end, n, cycles, chi2w and, for every parameter any result
        has, its value and its ESD ("K0", "K0_esd"; V0 the edge a0 for cell
        edges, NaN where a set's EoS has no such parameter, and the ESD NaN
        where the Fit's esd is None, of a fixed or implied parameter, or NaN,
        after a stop); a DataFrame when pandas is installed, else a list of
        one dict per row.
    """
    rows = []
    if isinstance(results, Fits) and results._batch is None:
        # Fits that came back from a pickle: tabulated from each Fit.
        return summary(list(results), results.keys if keys is None else keys)
    if isinstance(results, Fits):
        cols = results._batch.summary(_RULES[results._scale_covar])
        keys = results.keys if keys is None else keys
        for i in range(len(results)):
            refused = results._errors[i]
            row = {"set": keys[i], "eos": short_name(int(cols["family"][i]), int(cols["order"][i]))
                   if not refused else None,
                   "end": "refused" if refused else cols["end"][i], "n": int(cols["n"][i]),
                   "cycles": int(cols["cycles"][i]), "chi2w": float(cols["chi2w"][i])}
            for k, name in enumerate(PARAMETERS):
                row[name] = float(cols["params"][i, k])
                row[name + "_esd"] = float(cols["esd"][i, k])
            rows.append(row)
    else:
        for i, r in enumerate(results):
            key = keys[i] if keys is not None else getattr(r, "key", i)
            if isinstance(r, Comparison):
                for row in r.rows:
                    rows.append(_row_of_fit(key, row.name, row.fit, row.end))
            elif isinstance(r, Fit):
                rows.append(_row_of_fit(key, r.eos.name, r, r.end))
            else:
                rows.append(_row_of_fit(key, None, None, "refused"))
    # Only the parameters some row has.
    present = [name for name in PARAMETERS
               if any(not math.isnan(row.get(name, math.nan)) for row in rows)]
    for row in rows:
        for name in PARAMETERS:
            if name not in present:
                row.pop(name, None)
                row.pop(name + "_esd", None)
    try:
        import pandas as pd
    except ImportError:
        return rows
    return pd.DataFrame(rows, columns=["set", "eos", "end", "n", "cycles", "chi2w"]
                        + [c for name in present for c in (name, name + "_esd")])


def _row_of_fit(key, eos, fit, end):
    row = {"set": key, "eos": eos, "end": end, "n": fit.ndata if fit else 0,
           "cycles": fit.cycles if fit else 0, "chi2w": fit.chi2w if fit else math.nan}
    for name in PARAMETERS:
        row[name] = fit.params.get(name, math.nan) if fit else math.nan
        esd = fit.esd.get(name) if fit else None
        row[name + "_esd"] = math.nan if esd is None else esd  # fixed, implied or absent
    return row
