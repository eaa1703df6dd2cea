"""velkor.fit and velkor.Fit: the console program's least-squares refinement."""

import math
from collections.abc import Mapping

import numpy as np

from . import _core
from ._data import Data
from ._eos import Eos, make_value
from ._names import DEFAULT_TREF, INDEX, PARAMETERS, THERMAL, finite_number, parse_eos, short_name

_SIGMA_LETTERS = ("p", "t", "v")


def _names(indices):
    return [PARAMETERS[i] for i in indices]


class Fit:
    """The result of `velkor.fit`: what the console program's FIT reports.

    Attributes
    ----------
    params : dict
        The parameters of the final table, keyed "V0", "K0", "Kp", "Kpp",
        "alpha0", "alpha1", "dKdT" (those the EoS has): in the units of the
        data, alpha0 in 1/K and alpha1 in 1/K^2, V0 the edge a0 for cell
        edges. After a stop, the parameters of the last completed cycle.
    esd : dict
        Their standard deviations as the final table shows them (0 for a
        parameter held fixed); NaN after a stop.
    names : list of str
        The refined parameters, in order: the rows and columns of
        `covariance` and `correlation`.
    covariance : ndarray
        The variance-covariance matrix of the refined parameters in the units
        of `params` (the V0 row and column of the edge a0 for cell edges),
        scaled as the console prints it; NaN after a stop.
    correlation : ndarray
        The correlation matrix (fractions; the console prints per cent).
    chi2w : float
        Weighted chi-squared, sum w d^2 / (N - n); NaN after a stop.
    chi2 : float
        Non-weighted chi-squared, sum d^2 / (N - n).
    ru, rw : float
        The R factors of the report, per cent.
    max_delta : float
        The largest residual (with its sign).
    converged : bool
        Whether the refinement converged.
    end : str
        How it ended, in the engine's one name for each end (the same as
        `velkor.compare`'s rows and the page): "converged", "not converged"
        (15 cycles; reported like a converged fit), "sigma error", "CHOLESKI
        error", "diverged", and for a fit of `velkor.compare` "too few data".
    message : str
        The console's words for a stop or for no convergence; "" otherwise.
    cycles : int
        The refinement cycles run.
    p_calc, weight, residual : ndarray
        Per datum: model pressure, weight, P_obs - p_calc, of the last cycle.
    ndata, nvarys : int
        Number of data and of refined parameters.
    eos : Eos
        The fitted EoS; after a completed fit it carries the
        variance-covariance matrix, so that its methods take esd=True.
    data : Data
        The data fitted.
    """

    def __init__(self, run, summary, data, start):
        self._run = run
        s = summary
        self.data = data
        self.end = s["end"]
        self.converged = s["end"] == "converged"
        self.cycles = s["cycles"]
        self.message = s["message"].strip("\n") if s["message"] else ""
        if self.end == "not converged":
            # The console's warning, as the report shows it.
            self.message = "\n".join(l.strip() for l in self.report().splitlines()
                                     if "NO CONVERGENCE" in l)
        completed = s["completed"]
        self.ndata = len(data)
        self.nvarys = s["n"]
        self.names = _names(s["packed"])
        self.refined = [PARAMETERS[i] for i in range(7) if s["refined"][i]]
        shown = [PARAMETERS[i] for i in range(7) if s["shown"][i]]
        value = s["eos"]
        self.params, self.esd = {}, {}
        if completed:
            for name in shown:
                row = s["rows"][INDEX[name]]
                self.params[name] = row[0]
                self.esd[name] = row[1]
        else:
            for name in shown:
                x = value.params[INDEX[name]]
                if name == "V0" and value.linear:
                    x = _core.volume_to_edge(x)
                self.params[name] = x
                self.esd[name] = math.nan
        n = self.ndata
        for key in ("p_calc", "weight", "residual"):
            a = s[key]
            if len(a) != n:
                a = np.full(n, math.nan)
            a.setflags(write=False)
            setattr(self, key, a)
        m = self.nvarys
        self.start = start
        if completed:
            st = s["statistics"]
            self.chi2w, self.chi2 = st["chi2w"], st["chi2"]
            self.ru, self.rw, self.max_delta = st["ru"], st["rw"], st["max_delta"]
            self.ssq, self.wssq = st["ssq"], st["wssq"]
            self.rescaled = s["rescaled"]
            self.covariance = s["covariance"]
            self.correlation = s["correlation"] / 100.0
            self.eos = Eos._wrap(value, s["covariance7"], edge=self.params["V0"])
        else:
            for key in ("chi2w", "chi2", "ru", "rw", "max_delta", "ssq", "wssq"):
                setattr(self, key, math.nan)
            self.rescaled = False
            self.covariance = np.full((m, m), math.nan)
            self.correlation = np.full((m, m), math.nan)
            self.eos = Eos._wrap(value, edge=self.params["V0"])
        for a in (self.covariance, self.correlation):
            a.setflags(write=False)

    # Pickling and deep copies carry the engine's problem and result (bytes
    # that keep every bit) with the data; loading makes the Fit again from
    # them, as velkor.fit made it, without fitting again.
    def __getstate__(self):
        return {"run": self._run.state(), "data": self.data, "start": self.start}

    def __setstate__(self, state):
        data = state["data"]
        run = _core.restore_run(state["run"], data._points)
        self.__init__(run, run.summary(), data, state["start"])

    @property
    def success(self):
        """Whether the fit is complete: converged, or 15 cycles without
        convergence (which the console reports like a converged fit)."""
        return self.end in ("converged", "not converged")

    def report(self):
        """The text the console program shows for this fit, exactly: the
        final table, the residuals with the pauses' prompts, the statistics
        and the matrices, or the message of a stop."""
        return self._run.texts()[0].decode("latin-1")

    def log(self):
        """The text a log file opened for this fit holds: the heading, the
        family, weighting and starting values, every cycle's table and the
        report's log lines."""
        return self._run.texts()[1].decode("latin-1")

    def fit_report(self):
        """The same as `report` (the name lmfit users know)."""
        return self.report()

    def plot(self, normalized=False, pressure_unit="GPa", volume_unit="\u00c5$^3$",
             length_unit="\u00c5", title=None):
        """The figure of velkor-plot drawn from this fit: data and curve,
        residuals, f-F, the ellipses of K0 and K' (see `velkor.plot.figure`,
        which takes the same parameters). Needs matplotlib.

        Returns
        -------
        matplotlib.figure.Figure
        """
        from .plot import figure
        return figure(self, normalized=normalized, pressure_unit=pressure_unit,
                      volume_unit=volume_unit, length_unit=length_unit, title=title)

    def __repr__(self):
        text = ", ".join("%s=%.6g" % kv for kv in self.params.items())
        return "<velkor.Fit %s, %s: %s, chi2w=%.4g, %d data>" % (
            self.eos.name, self.end, text, self.chi2w, self.ndata)


def _weights(data, weights):
    if weights is None:
        return tuple(letter in data.sigmas for letter in _SIGMA_LETTERS)
    if isinstance(weights, str):
        letters = list(weights.lower().replace(",", "").replace(" ", ""))
        if weights.lower() in ("unit", "none"):
            letters = []
    else:
        letters = []
        for w in weights:
            if not isinstance(w, str):
                raise TypeError("weights are letters of sigmas, such as ('p', 'v'), not %r" % (w,))
            letters.append(w.lower().replace("sigma_", ""))
    for letter in letters:
        if letter not in _SIGMA_LETTERS:
            raise ValueError("unknown sigma %r in weights: use 'p', 't', 'v'" % letter)
        if letter not in data.sigmas:
            raise ValueError("weights use sigma %s, which the data do not have (they have %s)"
                             % (letter.upper(), ", ".join(data.sigmas) or "none"))
    return tuple(letter in letters for letter in _SIGMA_LETTERS)


def _checked(data):
    """The data argument of `fit` and `compare`: a Data, with values a fit can use."""
    if not isinstance(data, Data):
        raise TypeError("data must be a velkor.Data (velkor.Data(p, v, ...) or "
                        "velkor.read_data(path)), not %s" % type(data).__name__)
    data._check()


def _settled(data, tref):
    """(tref, pvt, points): the reference temperature (default 298 K), whether the
    data are P-V-T data at it, and their points with the temperatures settled
    (the Data's own points: settled anew, on a copy, only for another tref)."""
    tref = DEFAULT_TREF if tref is None else finite_number("tref", tref)
    pvt = _core.is_pvt(data._points, tref)
    _core.settle(data._points, pvt, tref)
    return tref, pvt, data._points


def _given(start, pvt, edges):
    """The starting values by name a start argument gives: none, a mapping's, or
    the params of a Fit or Eos (the thermal ones only for P-V-T data), which
    must be of the data's kind (its V0 is an edge for cell edges)."""
    if start is None:
        return {}
    if isinstance(start, Eos) and start.edges != edges:
        raise ValueError("the starting Eos is %s EoS and the data are %s"
                         % ("a cell-edge" if start.edges else "a volume",
                            "cell edges" if edges else "volumes"))
    if isinstance(start, (Fit, Eos)):
        return {k: v for k, v in start.params.items() if pvt or k not in THERMAL}
    if isinstance(start, Mapping):
        return dict(start)
    raise TypeError("start must be a mapping of starting values, such as "
                    "{'V0': 74.5, 'K0': 150}, not %s" % type(start).__name__)


def fit(data, eos="BM3", start=None, refine=None, weights=None, tref=None):
    """Fit an equation of state to P-V(-T) data by the console program's FIT.

    Weighted non-linear least squares of the pressures: Gauss-Newton cycles
    (at most 15) on the analytic derivatives, until the sum of
    |shift / ESD| is below 1e-5. The numbers are those the console program
    prints for the same fit, bit for bit.

    Parameters
    ----------
    data : Data
        The observations (`velkor.Data` or `velkor.read_data`).
    eos : str, optional
        "M", "BM2", "BM3" (default), "BM4", "V", "NS2", "NS3", "NS4", or a
        long spelling ("Birch-Murnaghan 4", "Vinet", "natural strain 2").
    start : mapping, optional
        Starting values by name ("V0", "K0", "Kp", "Kpp", "alpha0", "alpha1",
        "dKdT"; V0 as the edge a0 for cell edges); a `Fit` or `Eos` gives its
        `params`. Values not given are chosen from the data as velkor-compare
        chooses them. A value given for a parameter the truncation implies
        must equal the implied one.
    refine : iterable of str, optional
        The parameters refined (default: all the EoS has: V0, K0, and K', K''
        up to the order, and for P-V-T data alpha0, alpha1, dKdT).
    weights : iterable of str, optional
        The sigmas used in the weights, letters of "p", "t", "v" (default:
        every sigma the data have; () or "unit" for unit weights). Weights
        from sigma P alone are 1/sigma_P^2; with sigma T or V the effective
        variance of every datum follows the parameters.
    tref : float, optional
        The reference temperature, K (default 298). Data with a temperature
        more than 1 K from it are P-V-T data, fitted with the thermal
        parameters; all other data are isothermal at tref.

    Returns
    -------
    Fit
        The result. A fit that stops (a sigma too small, a normal matrix that
        is not positive definite, a divergence) is a Fit with `converged`
        False and the console's `message`, not an exception.

    Raises
    ------
    ValueError
        An unknown EoS or parameter name, a parameter the EoS cannot refine,
        starting values the console would refuse (V0 or K0 below 1e-5, not
        finite), weights with a sigma the data do not have, data a fit cannot
        use (volumes not above 0, negative sigmas, values not finite), too few
        data for the parameters refined.
    TypeError
        data that is not a Data, arguments of the wrong kind.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.read_data("examples/pv/pv.dat")          # doctest: +SKIP
    >>> f = velkor.fit(d, "BM3", start={"V0": 74.5, "K0": 150, "Kp": 4.5})  # doctest: +SKIP
    >>> round(f.params["K0"], 5), round(f.esd["K0"], 5)     # doctest: +SKIP
    (161.6838, 1.51825)
    """
    _checked(data)
    family, order = parse_eos(eos)
    tref, pvt, points = _settled(data, tref)
    shape = _core.EosValue()
    shape.family, shape.order = family, order
    shape.tref, shape.thermal, shape.linear = tref, pvt, data.edges
    given = _given(start, pvt, data.edges)
    # Starting values from the data for what is not given.
    values, _, _ = _core.parameters_of_order(family, order)
    needed = PARAMETERS[:values] + (THERMAL if pvt else ())
    chosen = shape if all(n in given for n in needed) else _core.starting_eos(points, shape)
    value = make_value(chosen, given, "start", require=False)
    refinable = _core.refinable(value)
    if refine is None:
        flags = list(refinable)
    else:
        if isinstance(refine, str):
            refine = [refine]
        flags = [False] * 7
        for name in refine:
            if name not in INDEX:
                raise ValueError("refine: unknown parameter %r; the parameters are %s"
                                 % (name, ", ".join(PARAMETERS)))
            i = INDEX[name]
            if not refinable[i]:
                can = ", ".join(PARAMETERS[j] for j in range(7) if refinable[j])
                why = (" (thermal parameters are refined for P-V-T data only)"
                       if name in THERMAL else "")
                raise ValueError("refine: the %s fit cannot refine %s%s; it refines %s"
                                 % (short_name(family, order), name, why, can))
            flags[i] = True
    n = sum(flags)
    if len(data) <= n:
        raise ValueError("too few data: %d data for %d refined parameters (a fit needs more "
                         "data than parameters)" % (len(data), n))
    sigmas = _weights(data, weights)
    name = data.name if data.name else ""
    run = _core.fit(points, value, flags, list(sigmas), name)
    summary = run.summary()
    if summary["end"] == "invalid problem":
        raise ValueError("the engine refuses the fit: %s" % summary["fault"])
    edge = finite_number("V0", given["V0"]) if data.edges and "V0" in given else None
    return Fit(run, summary, data, Eos._wrap(value, edge=edge).params)


def starting_eos(data, eos="BM3", tref=None):
    """The EoS a fit starts from when no starting values are given: the
    engine's choice from the data, the one the page and velkor-compare start
    from.

    Parameters
    ----------
    data : Data
        The observations.
    eos : str, optional
        The EoS, as `fit` takes it (default "BM3").
    tref : float, optional
        The reference temperature, K (default 298); data more than 1 K from
        it are P-V-T data, and the thermal parameters are chosen as well.

    Returns
    -------
    Eos
        V0 and K0 from a polynomial V(P) of the isotherm nearest `tref`
        (V0 the edge a0 for cell edges), K' = 4 (for order 2 the value it
        implies), K'' as a third-order truncation implies it, and for P-V-T
        data alpha0 and dK/dT from the trend over the isotherms.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0], v=[74.7, 74.25, 73.8, 73.4, 73.0])
    >>> e = velkor.starting_eos(d, "BM3")
    >>> e.name, e.params["Kp"]
    ('BM3', 4.0)
    """
    _checked(data)
    family, order = parse_eos(eos)
    tref, pvt, points = _settled(data, tref)
    shape = _core.EosValue()
    shape.family, shape.order = family, order
    shape.tref, shape.thermal, shape.linear = tref, pvt, data.edges
    return Eos._wrap(_core.apply_implied_kpp(_core.starting_eos(points, shape)))
