"""Many E-V curves in one call: velkor.fit_energy_many and velkor.EnergyFits,
each fit the one velkor.fit_energy makes of the curve alone."""

from collections.abc import Mapping, Sequence

import numpy as np

from . import _core
from ._energy import EnergyData, _checked, unit_code, ENERGY_PARAMETERS
from ._energy_fit import EnergyFit, _weights
from ._errors import ArgumentTypeError, DataError, FitError
from ._fit import _RULES, too_few_data
from ._names import parse_eos, real_array, short_name


class EnergyFits:
    """The fits of `fit_energy_many`, in the order of the curves: a sequence
    of `EnergyFit`, each made when first asked for.

    Attributes
    ----------
    keys : list
        The key of each curve: its position in the list, or its name in the
        mapping given.
    eos : str
        The short name of the form fitted ("BM3").
    ends : list of str
        How each fit ended ("start not valid" where the data gave no start).

    Methods
    -------
    params(), esd()
        The parameters and ESDs of every fit as arrays by name.
    """

    def __init__(self, runs, keys, data, refusals, scale_covar, eos):
        self.eos = eos
        self._runs = runs
        self.keys = keys
        self._data = data
        self._refusals = refusals
        self._scale_covar = scale_covar
        self._fits = [None] * len(keys)
        self._table = None

    def __len__(self):
        return len(self.keys)

    def data(self, i):
        """The data of curve i (an EnergyData; made when first asked for, for
        curves given as rows of arrays)."""
        d = self._data[i]
        if callable(d):
            d = self._data[i] = d()
        return d

    def __getitem__(self, i):
        if isinstance(i, slice):
            return [self[k] for k in range(*i.indices(len(self)))]
        if not isinstance(i, (int, np.integer)):
            if i in self.keys:
                i = self.keys.index(i)
            else:
                raise KeyError("no curve %r" % (i,))
        if i < 0:
            i += len(self)
        if not 0 <= i < len(self):
            raise IndexError("fit index out of range")
        if self._refusals[i] is not None:
            return self._refusals[i]
        if self._fits[i] is None:
            self._fits[i] = EnergyFit(self._runs[i], self.data(i), self._scale_covar)
        return self._fits[i]

    def _tables(self):
        if self._table is None:
            runs = self._runs if self._scale_covar is None else [
                None if r is None else _core.energy_with_esd_scaling(r, _RULES[self._scale_covar])
                for r in self._runs]
            self._table = _core.energy_table_of_many(runs)
        return self._table

    def params(self):
        """The parameters of every fit by name ("E0", "V0", "K0", "Kp", "Kpp"):
        arrays in the order of the curves, NaN for a fit that did not
        complete."""
        values = self._tables()[0]
        return {name: values[:, k] for k, name in enumerate(ENERGY_PARAMETERS)}

    def esd(self):
        """The ESDs of every fit by name, as `params` (0 for a parameter not
        refined, by the rule of `scale_covar`)."""
        esds = self._tables()[1]
        return {name: esds[:, k] for k, name in enumerate(ENERGY_PARAMETERS)}

    @property
    def ends(self):
        """How each fit ended, in the engine's names ("start not valid" where
        no fit was made)."""
        return list(self._tables()[2])

    def __iter__(self):
        return (self[i] for i in range(len(self)))

    def __reduce__(self):
        # Pickled as its fits (and refusals), each carrying its result, with
        # the data of the curves.
        items = list(self)
        return (_energy_fits_of_list, (list(self.keys), items, [self.data(i) for i in range(len(self))],
                                       self._scale_covar, self.eos))

    def __repr__(self):
        return "<velkor.EnergyFits: %d curves>" % len(self)


Sequence.register(EnergyFits)


def _energy_fits_of_list(keys, items, datas, scale_covar, eos):
    """EnergyFits of fits already made (a pickle's)."""
    refused = [isinstance(f, FitError) for f in items]
    out = EnergyFits([None if r else f._run for r, f in zip(refused, items)], keys, datas,
                     [f if r else None for r, f in zip(refused, items)], scale_covar, eos)
    out._fits = [None if r else f for r, f in zip(refused, items)]
    return out


def fit_energy_many(curves, eos="BM3", weights=None, scale_covar=None, errors="raise", unit="eV"):
    """Fit one E(V) form to many curves in one call: each result is the
    `EnergyFit` that `fit_energy` makes of the curve alone (from its data's
    start, every parameter of the form refined), bit for bit, in the order
    of the curves; the fits run in the engine's batch across the module's
    threads (see "Threads" in help(velkor)) with the interpreter free, and
    Ctrl-C stops them (KeyboardInterrupt; nothing is kept).

    Parameters
    ----------
    curves : sequence of EnergyData, mapping of name to EnergyData, or (v, e)
        The curves: EnergyData, in a list or a mapping as
        `read_energy_curves` gives it (a curve that is None, a calculation
        without data, is refused as a start the data do not give); or, for
        curves of an equal number of points, a pair of arrays (v, e) of
        shape (curves, points), row i the volumes and energies of curve i (no
        Python object is made per curve until one is asked for).
    eos, weights, scale_covar
        As `fit_energy` takes them, for every curve.
    errors : {"raise", "keep"}, optional
        A curve `fit_energy` would refuse: "raise" (default) raises its
        FitError, naming the curve; "keep" puts that error in its place.
    unit : str, optional
        The energy unit of curves given as arrays (default "eV"); EnergyData
        carry their own.

    Returns
    -------
    EnergyFits
        A sequence of EnergyFit in the order of the curves, with `keys`,
        `ends`, `params()` and `esd()`.
    """
    if errors not in ("raise", "keep"):
        raise ArgumentTypeError("errors must be 'raise' or 'keep', not %r" % (errors,))
    if scale_covar not in _RULES:
        raise ArgumentTypeError("scale_covar is None (the console's rule), True or False, not %r"
                                % (scale_covar,))
    family, order = parse_eos(eos)
    count = sum(_core.refinable_energy(family, order))
    if isinstance(curves, tuple) and len(curves) == 2 and not isinstance(curves[0], EnergyData):
        return _many_rows(curves, family, order, count, weights, scale_covar, unit, errors)
    if isinstance(curves, Mapping):
        keys, datas = list(curves), list(curves.values())
    else:
        datas = list(curves)
        keys = list(range(len(datas)))
    refusals = [None] * len(datas)
    present = []
    for i, d in enumerate(datas):
        if d is None:
            refusals[i] = FitError("%r: no data" % (keys[i],))
            continue
        _checked(d)
        if len(d) <= count:
            refusals[i] = FitError("%r: %s" % (keys[i], too_few_data(len(d), count)))
            continue
        present.append(i)
    results = _core.fit_energy_many([datas[i]._points for i in present], family, order,
                                    [_weights(datas[i], weights) for i in present])
    runs = [None] * len(datas)
    for i, (run, refusal) in zip(present, results):
        if refusal:
            refusals[i] = FitError("%r: %s" % (keys[i], refusal))
        runs[i] = run
    if errors == "raise":
        for r in refusals:
            if r is not None:
                raise r
    return EnergyFits(runs, keys, datas, refusals, scale_covar, short_name(family, order))


def _many_rows(curves, family, order, count, weights, scale_covar, unit, errors):
    """fit_energy_many of curves given as rows of two arrays."""
    v, e = (np.array(real_array(name, x), dtype=float) for name, x in zip(("v", "e"), curves))
    if v.ndim != 2 or v.shape != e.shape:
        raise DataError("curves as arrays are v and e of one shape (curves, points), not %s and %s"
                        % (v.shape, e.shape))
    for name, a in (("v", v), ("e", e)):
        bad = np.argwhere(~np.isfinite(a))
        if len(bad):
            i, k = bad[0]
            raise DataError("%s[%d, %d] is %r: every value must be a finite number" % (name, i, k, a[i, k]))
    bad = np.argwhere(~(v > 0.0))
    if len(bad):
        i, k = bad[0]
        raise DataError("v[%d, %d] is %r: every volume must be above 0" % (i, k, v[i, k]))
    if weights not in (None, "unit", ()):
        raise FitError("curves as arrays have no sigma_e: unit weights only")
    if v.shape[1] <= count:
        raise too_few_data(v.shape[1], count)
    v.setflags(write=False)
    e.setflags(write=False)
    code = unit_code(unit)
    points = _core.energy_points_of_rows(v, e, code)
    results = _core.fit_energy_many(points, family, order, [False] * len(points))
    n = len(points)
    refusals = [None] * n
    runs = [None] * n
    for i, (run, refusal) in enumerate(results):
        if refusal:
            refusals[i] = FitError("%r: %s" % (i, refusal))
        runs[i] = run
    if errors == "raise":
        for r in refusals:
            if r is not None:
                raise r
    # The data of a curve are made when asked for, from its rows.
    datas = [(lambda i=i: EnergyData._of_checked(v[i], e[i], code, points[i])) for i in range(n)]
    return EnergyFits(runs, list(range(n)), datas, refusals, scale_covar, short_name(family, order))
