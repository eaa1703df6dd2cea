"""E-V fits: velkor.fit_energy and velkor.EnergyFit, and the Delta, epsilon
and nu of two curves (the engine's velkor/energy_fit.h and velkor/energy.h)."""

import math
from collections.abc import Mapping

import numpy as np

from . import _core
from ._energy import ENERGY_PARAMETERS, EnergyCurve, _checked
from ._eos import Eos, _correlated, _frozen, make_value
from ._errors import ArgumentTypeError, FitError, ParameterError
from ._fit import _RULES, REPORT_CORRELATION, esd_mapping, sigma_words, stop_words, too_few_data
from ._names import INDEX, PARAMETERS, parse_eos, real_array, real_number, short_name


def _curve_of(x, what):
    """The EnergyCurve of an EnergyFit or an EnergyCurve."""
    if isinstance(x, EnergyFit):
        if not x.success:
            raise FitError("%s: a fit that stopped (%s) has no curve" % (what, x.end))
        return x.curve
    if isinstance(x, EnergyCurve):
        return x
    raise ArgumentTypeError("%s must be a velkor.EnergyFit or velkor.EnergyCurve, not %s"
                            % (what, type(x).__name__))


def _measure(fn, a, b):
    a, b = _curve_of(a, "a"), _curve_of(b, "b")
    return fn(a._eos._value, a._e0, a._unit, b._eos._value, b._e0, b._unit)


def delta(a, b):
    """The Delta gauge of two E(V) curves of one crystal, in meV (per atom
    when the curves are per atom): sqrt of the mean of (Ea - Eb)^2 over
    [0.94, 1.06] x (V0a + V0b)/2, each curve shifted to its own minimum
    (Lejaeghere et al., Science 351, aad3000, 2016).

    Parameters
    ----------
    a, b : EnergyFit or EnergyCurve
        The two curves (in any energy unit; each is taken in eV).

    Returns
    -------
    float
    """
    return _measure(_core.delta_gauge, a, b)


def epsilon(a, b):
    """The epsilon measure of two E(V) curves: their difference relative to
    their variation over the same interval as `delta` (Bosoni et al., Nature
    Reviews Physics 6, 45, 2024); dimensionless."""
    return _measure(_core.epsilon_measure, a, b)


def nu(a, b):
    """The nu measure of two E(V) curves: 100 times the root of the sum of
    the squared weighted relative differences of V0, K0 and K' (weights 1,
    1/20, 1/400; Bosoni et al. 2024); dimensionless."""
    return _measure(_core.nu_measure, a, b)



class EnergyFit:
    """The result of `velkor.fit_energy`: the fitted E(V) with what a fit
    of P-V data reports (`velkor.Fit`), under the same names.

    Attributes
    ----------
    params : mapping
        The parameters of the final table (read-only): "E0" in the data's
        energy unit, "V0" in A^3, "K0" in GPa, "Kp", and "Kpp" in 1/GPa where
        the order has it or implies it. After a stop, those of the last
        completed cycle.
    esd : mapping
        The standard deviations of the refined parameters by the rule of
        `scale_covar`; None for a parameter held fixed or implied by the
        truncation; NaN after a stop.
    names, refined : tuple of str
        The refined parameters in order: the rows of `covariance`.
    start : mapping
        The starting values by name (K0 in GPa).
    covariance, correlation : ndarray
        Over the refined parameters (read-only); NaN after a stop.
    scale_covar : bool or None
        The rule of the ESDs, as `velkor.Fit`'s: None the console's (with the
        unit weights of computed energies: always by chi2w), True always,
        False never.
    rescaled : bool
    chi2w, chi2, wssq, ssq, ru, rw, max_delta : float
        The statistics of the energies (residuals E - E_calc in the data's
        unit; Ru and Rw against the rise of the curve above its lowest
        energy).
    chisqr, redchi, nfree, ndata, nvarys, aic, bic
        lmfit's names, as for `velkor.Fit`.
    converged, success : bool
    end : str
        How it ended, in the engine's name of each end (those of a P-V fit).
    message : str
        How a fit that did not converge ended, in the words of a P-V fit's.
    cycles : int
    e_calc, weight, residual : ndarray
        Per datum: model energy, weight, E - e_calc.
    eos : Eos
        The fitted EoS in A^3 and GPa: pressures, volumes, K, K', K'' with
        their propagated ESDs (esd=True) from the covariance of V0, K0, K'
        (and K'') it carries after a completed fit.
    e0 : float
        E0, in the data's unit.
    curve : EnergyCurve
        The fitted curve (its `energy`).
    warnings : tuple of str
        The core's warnings of a completed fit: a datum that carries more
        than half of the total weight; a minimum outside the volumes sampled.
    minimum_sampled : bool
        Whether V0 lies within the volumes sampled.
    data : EnergyData

    Notes
    -----
    The refinement is the one of a P-V fit (Gauss-Newton on the analytic
    derivatives, at most 15 cycles), with the energy at V as the observation
    and the energies counted from the lowest one. An EnergyFit is read-only.
    """

    __slots__ = ("_run", "_scaled", "_data", "_scale_covar", "_made")

    def __init__(self, run, data, scale_covar=None):
        set_ = object.__setattr__
        set_(self, "_run", run)
        set_(self, "_scaled", run if scale_covar is None
             else _core.energy_with_esd_scaling(run, _RULES[scale_covar]))
        set_(self, "_data", data)
        set_(self, "_scale_covar", scale_covar)
        set_(self, "_made", {})

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.EnergyFit is read-only: fit again to change %s" % name)

    __delattr__ = __setattr__

    # Pickling and deep copies carry the engine's problem and result (bytes
    # that keep every bit) with the data; loading makes the fit again from
    # them, as fit_energy made it, without fitting again.
    def __getstate__(self):
        return (self._run.state(), self._data, self._scale_covar)

    def __setstate__(self, state):
        run_state, data, scale_covar = state
        EnergyFit.__init__(self, _core.restore_energy_run(run_state, data._points), data, scale_covar)

    def _once(self, key, make):
        made = self._made
        if key not in made:
            made[key] = make()
        return made[key]

    @property
    def _summary(self):
        return self._once("summary", self._scaled.summary)

    def _weights_words(self):
        return "weights from sigma_e" if self._run.weights() else "unit weights"

    @property
    def weights(self):
        """The sigmas in the weights: ("e",) for weights 1/sigma_e^2, () for
        unit weights."""
        return ("e",) if self._run.weights() else ()

    data = property(lambda self: self._data, doc="The data fitted.")
    scale_covar = property(lambda self: self._scale_covar, doc="The rule of the ESDs.")
    end = property(lambda self: self._summary["end"], doc="How the fit ended.")
    converged = property(lambda self: self._summary["end"] == "converged",
                         doc="Whether the refinement converged.")
    success = property(lambda self: self._summary["completed"],
                       doc="Whether the fit completed (converged, or 15 cycles without it).")
    cycles = property(lambda self: self._summary["cycles"], doc="The refinement cycles run.")
    end_words = property(lambda self: self._summary["end_words"],
                         doc='How the fit ended in one line, the engine\'s words ("converged in 5 cycles").')
    ndata = property(lambda self: len(self._data), doc="The number of data N.")
    nvarys = property(lambda self: self._summary["n"], doc="The number of refined parameters n.")
    nfree = property(lambda self: self.ndata - self.nvarys, doc="N - n (lmfit's nfree).")
    e0 = property(lambda self: self._summary["e0"], doc="E0, in the data's energy unit.")
    minimum_sampled = property(lambda self: self._summary["minimum_sampled"],
                               doc="Whether V0 lies within the volumes sampled.")

    @property
    def names(self):
        """The refined parameters in order (the rows of `covariance`)."""
        return self._once("names", lambda: tuple(ENERGY_PARAMETERS[i] for i in self._summary["packed"]))

    refined = names

    def _shown(self):
        return [ENERGY_PARAMETERS[i] for i in range(5) if self._summary["shown"][i]]

    @property
    def params(self):
        """The parameters of the final table (a read-only mapping)."""
        def make():
            s = self._summary
            if s["completed"]:
                return _frozen({name: s["rows"][ENERGY_PARAMETERS.index(name)][0] for name in self._shown()})
            eos = s["eos"]
            return _frozen({name: s["e0"] if name == "E0" else eos.params[INDEX[name]]
                            for name in self._shown()})
        return self._once("params", make)

    @property
    def esd(self):
        """The ESDs of the refined parameters (a read-only mapping); None for
        a fixed or implied one, NaN after a stop."""
        return self._once("esd", lambda: esd_mapping(self._summary, self._shown(), self.names,
                                                     ENERGY_PARAMETERS.index))

    @property
    def start(self):
        """The starting values by name (a read-only mapping; K0 in GPa)."""
        def make():
            s = self._summary
            eos = s["start"]
            return _frozen({name: s["start_e0"] if name == "E0" else eos.params[INDEX[name]]
                            for name in self._shown()})
        return self._once("start", make)

    def _statistic(self, key):
        st = self._summary.get("statistics")
        return math.nan if st is None else st[key]

    chi2w = property(lambda self: self._statistic("chi2w"), doc="Weighted chi-squared, wssq / (N - n).")
    chi2 = property(lambda self: self._statistic("chi2"), doc="Chi-squared, ssq / (N - n).")
    ru = property(lambda self: self._statistic("ru"), doc="Ru, per cent, against the rise of the curve.")
    rw = property(lambda self: self._statistic("rw"), doc="Rw, per cent, against the rise of the curve.")
    max_delta = property(lambda self: self._statistic("max_delta"),
                         doc="The residual of largest magnitude, with its sign.")
    ssq = property(lambda self: self._statistic("ssq"), doc="sum d^2.")
    wssq = property(lambda self: self._statistic("wssq"), doc="sum w d^2.")
    chisqr = property(lambda self: self._statistic("wssq"), doc="lmfit's chisqr (= wssq).")
    redchi = property(lambda self: self._statistic("chi2w"), doc="lmfit's redchi (= chi2w).")

    @property
    def aic(self):
        """Akaike's information criterion as lmfit gives it, the engine's
        N ln(chisqr / N) + 2 n; NaN after a stop."""
        return self._run.information_criteria()[0]

    @property
    def bic(self):
        """The Bayesian information criterion as lmfit gives it, the
        engine's N ln(chisqr / N) + ln(N) n; NaN after a stop."""
        return self._run.information_criteria()[1]

    @property
    def rescaled(self):
        """Whether the ESDs are those of the inverse normal matrix scaled by chi2w."""
        return bool(self._summary.get("rescaled", False))

    def _matrix(self, key):
        def make():
            m = self.nvarys
            a = np.array(self._summary[key] if self.success else np.full((m, m), math.nan))
            a.setflags(write=False)
            return a
        return self._once(key, make)

    covariance = property(lambda self: self._matrix("covariance"),
                          doc="The variance-covariance matrix of the refined parameters (read-only).")
    correlation = property(lambda self: self._matrix("correlation"),
                           doc="The correlation matrix of the refined parameters, fractions (read-only).")

    def _per_datum(self, key):
        def make():
            a = np.array(self._summary[key])
            if len(a) != self.ndata:
                a = np.full(self.ndata, math.nan)
            a.setflags(write=False)
            return a
        return self._once(key, make)

    e_calc = property(lambda self: self._per_datum("e_calc"), doc="The model energy of each datum.")
    weight = property(lambda self: self._per_datum("weight"), doc="The weight of each datum.")
    residual = property(lambda self: self._per_datum("residual"), doc="E - e_calc of each datum.")

    @property
    def eos(self):
        """The fitted EoS (A^3, GPa), with the covariance of its parameters
        after a completed fit."""
        def make():
            s = self._summary
            return Eos._wrap(s["eos"], s["covariance7"] if self.success else None)
        return self._once("eos", make)

    @property
    def curve(self):
        """The fitted curve (an EnergyCurve)."""
        return self._once("curve", lambda: EnergyCurve._wrap(self.eos, self.e0, self._data._unit))

    @property
    def message(self):
        """How the fit ended when it did not converge, in words; "" otherwise."""
        def sigma_stop():
            k = self._run.stop_details() - 1
            return sigma_words("sigma_e", k, float(self._data.sigma_e[k]))
        return self._once("message", lambda: stop_words(self._summary, sigma_stop))

    @property
    def warnings(self):
        """The core's warnings of a completed fit, in its words (tuple of str)."""
        return self._once("warnings", lambda: tuple(self._run.warnings()) if self.success else ())

    def energy(self, v):
        """The fitted E at volumes v, in the data's unit (`curve.energy`)."""
        return self.curve.energy(v)

    # ------------------------------------------------------------- the texts

    def report(self, min_correl=REPORT_CORRELATION):
        """A short plain-text report of the fit, as `velkor.Fit.report`: the
        form, the data and the weights, how it ended, the statistics with
        lmfit's names, the parameters with their ESDs, the correlations of
        magnitude above `min_correl`, and the core's warnings.

        Returns
        -------
        str
        """
        return short_report(self, real_number("min_correl", min_correl))

    def fit_report(self, min_correl=REPORT_CORRELATION):
        """The same as `report` (the name lmfit users know)."""
        return self.report(min_correl)

    def console_report(self):
        """The report in the console's layouts (velkor/energy_report.h): the
        form and units, the final table, the residuals, the statistics and
        the matrices, or the message of a stop; residuals and sums of
        squares in thousandths of the energy unit. (The console's rule of the
        ESDs, whatever `scale_covar`.)"""
        return self._run.report().decode("latin-1")

    # ---------------------------------------------------- the fitted curve

    def band(self, v, sigma=1.0, level=None, student=True):
        """The half-width of the confidence band of the fitted E(V) at
        volumes v: the propagated sigma(E) over every refined parameter (by
        the rule of `scale_covar`) times a quantile, as `velkor.Fit.band`.

        Parameters
        ----------
        v : array_like
            Volumes, A^3.
        sigma, level, student
            As `velkor.Fit.band`.

        Returns
        -------
        float or ndarray
            In the data's energy unit.
        """
        if level is None:
            sigma = real_number("sigma", sigma)
            if not sigma > 0.0:
                raise ParameterError("sigma must be above 0, not %r" % sigma)
            level = _core.normal_level(sigma)
            factor = _core.student_t_quantile(level, self.nfree) if student else sigma
        else:
            level = real_number("level", level)
            if not 0.0 <= level < 1.0:
                raise ParameterError("level must be at least 0 and below 1, not %r" % level)
            factor = (_core.student_t_quantile(level, self.nfree) if student
                      else _core.normal_quantile(level))
        a = real_array("v", v)
        s = self._scaled.energy_sigma(np.ascontiguousarray(a.reshape(-1), dtype=float)) * factor
        return float(s[0]) if a.shape == () else s.reshape(a.shape)

    def eval_uncertainty(self, v=None, sigma=1.0):
        """lmfit's name of the band: `band(v, sigma)` with the Student-t
        quantile, at the data's volumes when v is not given."""
        return self.band(self._data.v if v is None else v, sigma=sigma)

    def correlated_values(self):
        """The refined parameters as correlated values of the package
        `uncertainties`, by name (see `velkor.Fit.correlated_values`)."""
        if not self.success:
            raise FitError("a fit that stopped (%s) has no covariance" % self.end)
        return _correlated(self.names, [self.params[n] for n in self.names], self.covariance)

    def plot(self, title=None, normalized=False):
        """The figure of the fit (`velkor.plot.figure`): E-V data and curve,
        residuals, and the P-V curve of the fitted EoS. Needs matplotlib.

        Returns
        -------
        matplotlib.figure.Figure
        """
        from .plot import figure
        return figure(self, title=title, normalized=normalized)

    def __repr__(self):
        text = ", ".join("%s=%.6g" % kv for kv in self.params.items())
        return "<velkor.EnergyFit %s, %s: %s, %d data>" % (self.eos.name, self.end, text, self.ndata)


def short_report(fit, min_correl=REPORT_CORRELATION):
    """The module's short report of an E-V fit, line by line from its values."""
    d = fit.data
    per = " per %s" % d.per if d.per else ""
    lines = ["[[Fit]] %s E(V) to %d energies in %s%s (%s)" % (fit.eos.name, fit.ndata, d.unit, per,
                                                                fit._weights_words())]
    ended = fit._summary["end_words"] if fit.converged else fit.end
    lines.append("    ended:   %s" % ended)
    if fit.message and not fit.converged:
        lines.append("    message: %s" % fit.message)
    if fit.success:
        lines.append("    chi2w (redchi) = %.6g   chisqr = %.6g   nfree = %d" %
                     (fit.chi2w, fit.chisqr, fit.nfree))
        lines.append("    aic = %.6g   bic = %.6g   Ru = %.4f %%   Rw = %.4f %%" %
                     (fit.aic, fit.bic, fit.ru, fit.rw))
        rule = {None: "the console's rule", True: "always", False: "never"}[fit.scale_covar]
        lines.append("    ESDs %s by chi2w (%s)" % ("scaled" if fit.rescaled else "not scaled", rule))
    lines.append("[[Parameters]] (E0 in %s, V0 in A^3, K0 in GPa, Kpp in 1/GPa)" % d.unit)
    values, implied, _ = _core.parameters_of_order(fit.eos.family, fit.eos.order)
    implied_names = PARAMETERS[values:implied]
    for name, value in fit.params.items():
        esd = fit.esd[name]
        label = name.ljust(7)
        if esd is None:
            how = "implied" if name in implied_names else "fixed"
            lines.append("    %s %.10g (%s)" % (label, value, how))
        else:
            lines.append("    %s %.10g +/- %.6g" % (label, value, esd))
    if fit.success and fit.nvarys > 1:
        pairs = [(abs(fit.correlation[i, j]), fit.names[i], fit.names[j], fit.correlation[i, j])
                 for i in range(fit.nvarys) for j in range(i + 1, fit.nvarys)]
        shown = sorted((p for p in pairs if p[0] > min_correl), reverse=True)
        if shown:
            lines.append("[[Correlations]] (above %g in magnitude)" % min_correl)
            for _, a, b, r in shown:
                lines.append("    C(%s, %s) = %+.4f" % (a, b, r))
    if fit.warnings:
        lines.append("[[Warnings]]")
        lines.extend("    " + w for w in fit.warnings)
    return "\n".join(lines) + "\n"


def _weights(data, weights):
    """Whether sigma E weighs the fit: by default when the data have sigmas."""
    if weights is None:
        return data.sigma_e is not None
    if isinstance(weights, str):
        w = weights.strip().lower()
        letters = [] if w in ("unit", "none", "") else [w]
    else:
        letters = []
        for x in weights:
            if not isinstance(x, str):
                raise ArgumentTypeError("weights are letters of sigmas, such as ('e',), not %r" % (x,))
            letters.append(x.strip().lower())
    for letter in letters:
        if letter.replace("sigma_", "") != "e":
            raise FitError("unknown sigma %r in weights: E-V data have sigma_e only ('e')" % letter)
        if data.sigma_e is None:
            raise FitError("weights use sigma E, which the data do not have")
    return bool(letters)


def _given_start(start):
    """The starting values by name a start argument gives."""
    if start is None:
        return {}
    if isinstance(start, (EnergyFit, EnergyCurve)):
        return dict(start.params)
    if isinstance(start, Mapping):
        return dict(start)
    raise ArgumentTypeError("start must be a mapping of starting values, such as "
                            "{'V0': 20.4, 'K0': 90}, not %s" % type(start).__name__)


def _refine_flags(family, order, refine, given):
    """The engine's refine flags of the names asked for (all the form has by
    default); a parameter held fixed needs its value in `given`."""
    refinable = _core.refinable_energy(family, order)
    if refine is None:
        return list(refinable)
    if isinstance(refine, str):
        refine = [refine]
    flags = [False] * 5
    for name in refine:
        if name not in ENERGY_PARAMETERS:
            raise ParameterError("refine: unknown parameter %r; the parameters of an E(V) are %s"
                                 % (name, ", ".join(ENERGY_PARAMETERS)))
        i = ENERGY_PARAMETERS.index(name)
        if not refinable[i]:
            can = ", ".join(ENERGY_PARAMETERS[j] for j in range(5) if refinable[j])
            raise ParameterError("refine: the %s fit cannot refine %s; it refines %s"
                                 % (short_name(family, order), name, can))
        flags[i] = True
    free = [ENERGY_PARAMETERS[j] for j in range(5)
            if refinable[j] and not flags[j] and ENERGY_PARAMETERS[j] not in given]
    if free:
        raise ParameterError("refine: %s %s neither refined nor given in start; a parameter "
                             "held fixed needs its value (start={%r: ...})"
                             % (" and ".join(free), "is" if len(free) == 1 else "are", free[0]))
    return flags


def _start_value(data, family, order, given):
    """(EoS value in GPa, E0) of the start: the data's, with the values given
    in their place; None for the data's own start."""
    if not given:
        return None, 0.0
    for name in given:
        if name not in ENERGY_PARAMETERS:
            raise ParameterError("start: unknown parameter %r; the parameters of an E(V) are %s"
                                 % (name, ", ".join(ENERGY_PARAMETERS)))
    shape, e0, refusal = _core.energy_start(data._points, family, order)
    values, _, _ = _core.parameters_of_order(family, order)
    needed = ("E0",) + PARAMETERS[:values]
    if refusal and not all(n in given for n in needed):
        missing = [n for n in needed if n not in given]
        raise FitError("%s; give %s in start" % (refusal, ", ".join(missing)))
    if refusal:
        shape = _core.EosValue()
        shape.family, shape.order = family, order
    value = make_value(shape, {k: x for k, x in given.items() if k != "E0"}, "start",
                       require=bool(refusal))
    if "E0" in given:
        e0 = real_number("E0", given["E0"])
        if not math.isfinite(e0):
            raise ParameterError("start: E0 must be a finite number, not %r" % e0)
    return value, e0


def fit_energy(data, eos="BM3", start=None, refine=None, weights=None, scale_covar=None):
    """Fit an E(V) to E-V data: V0, K0, K' (and K'') of an equation of state
    from total energies computed at a few volumes.

    Weighted least squares of the energies by the refinement of `velkor.fit`
    (Gauss-Newton on the analytic derivatives of each family's E(V), the
    integral of its pressure, at most 15 cycles). The start is the engine's
    from the data (the minimum of a polynomial in V^(-2/3)).

    Parameters
    ----------
    data : EnergyData
        The curve (`velkor.EnergyData`, `velkor.read_energy`).
    eos : str, optional
        "M", "BM2", "BM3" (default), "BM4", "V", "NS2", "NS3", "NS4", or a long
        spelling, as `velkor.fit` takes it.
    start : mapping, optional
        Starting values by name ("E0" in the data's unit, "V0", "K0" in GPa,
        "Kp", "Kpp" in 1/GPa) in place of the data's; an `EnergyFit` or
        `EnergyCurve` gives its `params`.
    refine : iterable of str, optional
        The parameters refined (default: every one the form has); one held
        fixed needs its value in `start`.
    weights : str or iterable of str, optional
        "e" for weights 1/sigma_e^2, "unit" or () for unit weights (default:
        sigma_e when the data have it).
    scale_covar : bool or None, optional
        The rule of the ESDs, as `velkor.fit` takes it.

    Returns
    -------
    EnergyFit
        A fit that stops is an EnergyFit with `converged` False and its
        `message`, not an exception.

    Raises
    ------
    FitError
        Data that give no start (too few points or volumes for the form,
        energies with no minimum, a minimum outside the volumes sampled: the
        engine's sentence), too few data for the parameters refined, weights
        with a sigma the data do not have, a problem the engine refuses.
    ParameterError
        An unknown EoS or parameter, one the form cannot refine, one held
        fixed without a value, starting values that are not valid.
    ArgumentTypeError
        data that is not an EnergyData, arguments of the wrong kind.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.read_energy("examples/ev/ev.csv")        # doctest: +SKIP
    >>> f = velkor.fit_energy(d, "BM3")                      # doctest: +SKIP
    >>> f.params["K0"], f.esd["K0"]                         # doctest: +SKIP
    """
    _checked(data)
    family, order = parse_eos(eos)
    given = _given_start(start)
    flags = _refine_flags(family, order, refine, given)
    if scale_covar not in _RULES:
        raise ArgumentTypeError("scale_covar is None (the console's rule), True or False, not %r"
                                % (scale_covar,))
    sigmas = _weights(data, weights)
    value, e0 = _start_value(data, family, order, given)
    n = sum(flags)
    if len(data) <= n and value is not None:
        raise too_few_data(len(data), n)
    run, refusal = _core.fit_energy(data._points, family, order, flags, sigmas, value, e0)
    if refusal:
        raise FitError(refusal)
    if len(data) <= n:
        raise too_few_data(len(data), n)
    fit = EnergyFit(run, data, scale_covar)
    if fit.end == "invalid problem":
        raise FitError("the engine refuses the fit: %s" % fit._summary["fault"])
    return fit
