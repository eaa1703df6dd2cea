"""velkor.fit and velkor.Fit: the console program's least-squares refinement."""

import math
from collections.abc import Mapping

import numpy as np

from . import _core
from ._data import Data
from ._eos import Eos, _correlated, _frozen, make_value
from ._errors import ArgumentTypeError, FitError, ParameterError
from ._names import (DEFAULT_TREF, INDEX, PARAMETERS, THERMAL, real_number, parse_eos, short_name,
                     temperature)

_SIGMA_LETTERS = ("p", "t", "v")
# scale_covar -> the engine's rule (withEsdScaling): None the console's, True
# always by chi2w, False never.
_RULES = {None: 0, True: 1, False: 2}
# The correlations report() lists: those of magnitude above this.
REPORT_CORRELATION = 0.1


def _names(indices):
    return tuple(PARAMETERS[i] for i in indices)


def _readonly(a):
    # Not copied where it is a float array already (the per-datum arrays of a
    # summary are views of the engine's result): marked read-only as it is.
    a = np.asarray(a, dtype=float)
    a.setflags(write=False)
    return a


class Fit:
    """The result of `velkor.fit`: what the console program's FIT reports,
    with the names lmfit's ModelResult gives the same numbers.

    Attributes
    ----------
    params : mapping
        The parameters of the final table (read-only), keyed "V0", "K0",
        "Kp", "Kpp", "alpha0", "alpha1", "dKdT" (those the EoS has): in the
        units of the data, alpha0 in 1/K and alpha1 in 1/K^2, V0 the edge a0
        for cell edges. After a stop, the parameters of the last completed
        cycle.
    esd : mapping
        The standard deviations of the refined parameters (read-only), by the
        rule of `scale_covar`; None for a parameter held fixed or implied by
        the truncation (it has no ESD: the console prints 0.0 for it); NaN
        after a stop.
    names : tuple of str
        The refined parameters, in order: the rows and columns of
        `covariance` and `correlation`.
    refined : tuple of str
        The same names (the parameters the fit refined).
    start : mapping
        The starting values by name (read-only).
    covariance : ndarray
        The variance-covariance matrix of the refined parameters in the units
        of `params` (the V0 row and column of the edge a0 for cell edges), by
        the rule of `scale_covar`; NaN after a stop. Read-only.
    correlation : ndarray
        The correlation matrix (fractions; the console prints per cent).
    scale_covar : bool or None
        The rule of the ESDs and `covariance`, from the inverse normal matrix
        A^-1 of the last cycle: None (the default, the console's rule) scales
        A^-1 by chi2w when chi2w exceeds 1 or the weights are unit weights,
        else leaves it; True always scales it by chi2w (lmfit's
        scale_covar=True, curve_fit's absolute_sigma=False: the sigmas give
        the ratios of the weights, the scatter their size); False never
        (lmfit's scale_covar=False, curve_fit's absolute_sigma=True: the
        sigmas taken at face value).
    rescaled : bool
        Whether the ESDs are those of A^-1 scaled by chi2w.
    chi2w : float
        Weighted chi-squared, wssq / (N - n); NaN after a stop.
    chi2 : float
        Non-weighted chi-squared, ssq / (N - n).
    wssq, ssq : float
        The weighted and the plain sum of squared residuals, sum w d^2 and
        sum d^2 (d = P_obs - P_calc).
    ru, rw : float
        The R factors of the report, per cent.
    max_delta : float
        The largest residual (with its sign).
    chisqr, redchi, nfree, ndata, nvarys, aic, bic
        lmfit's names: chisqr = wssq, redchi = chi2w = chisqr / nfree, nfree =
        N - n, ndata = N, nvarys = n, aic = N ln(chisqr / N) + 2 n and
        bic = N ln(chisqr / N) + ln(N) n, as lmfit defines them.
    converged : bool
        Whether the refinement converged.
    success : bool
        Whether the fit completed (converged, or 15 cycles without it).
    end : str
        How it ended, in the engine's one name for each end (the same as
        `velkor.compare`'s rows and the page): "converged", "not converged"
        (15 cycles; reported like a converged fit), "sigma error", "CHOLESKI
        error", "diverged", and for a fit of `velkor.compare` "too few data".
    message : str
        How a fit that did not converge ended, in words ("" for a converged
        fit); a sigma stop names the datum by array and index.
    cycles : int
        The refinement cycles run.
    p_calc, weight, residual : ndarray
        Per datum: model pressure, weight, P_obs - p_calc, of the last cycle.
    warnings : tuple of str
        The core's warnings of a completed fit in its words: a datum that
        carries more than half of the total weight.
    eos : Eos
        The fitted EoS; after a completed fit it carries the
        variance-covariance matrix (by the rule of `scale_covar`), so that
        its methods take esd=True.
    data : Data
        The data fitted.

    Notes
    -----
    Weights: 1/sigma_P^2 from sigma P alone; with sigma V or sigma T in the
    weights the effective variance of every datum,
    sigma_P^2 + (P(V + sigma_V) - P(V))^2 + (P(V, T + sigma_T) - P(V, T))^2,
    with the EoS of each cycle (one-sided steps of the sigmas themselves),
    so the weights follow the parameters; unit weights without sigmas. A Fit
    is read-only.
    """

    # The state: the engine's run, the run whose ESDs follow scale_covar (the
    # same run for the console's rule), its summary, the data, the start and
    # the rule; what is made of them is kept in _made when first asked for.
    __slots__ = ("_run", "_scaled", "_summary", "_data", "_start", "_scale_covar", "_made")

    def __init__(self, run, summary, data, start, scale_covar=None):
        set_ = object.__setattr__
        set_(self, "_run", run)
        scaled = run if scale_covar is None else _core.with_esd_scaling(run, _RULES[scale_covar])
        set_(self, "_scaled", scaled)
        set_(self, "_summary", summary if scale_covar is None else scaled.summary())
        set_(self, "_data", data)
        set_(self, "_start", _frozen(start))
        set_(self, "_scale_covar", scale_covar)
        set_(self, "_made", {})

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.Fit is read-only: fit again to change %s" % name)

    __delattr__ = __setattr__

    def _run_weights(self):
        """The sigmas in the weights, by the names of the Data's arrays."""
        used = _core.weights_of(self._run)
        return [name for name, u in zip(("sigma_p", "sigma_t", "sigma_v"), used) if u]

    def _weights_words(self):
        used = self._run_weights()
        return "weights from " + ", ".join(used) if used else "unit weights"

    def _once(self, key, make):
        made = self._made
        if key not in made:
            made[key] = make()
        return made[key]

    # ---------------------------------------------------------- the summary

    @property
    def data(self):
        """The data fitted."""
        return self._data

    @property
    def start(self):
        """The starting values by name (read-only mapping)."""
        return self._start

    @property
    def scale_covar(self):
        """The rule of the ESDs: None (the console's), True (always by
        chi2w), False (never)."""
        return self._scale_covar

    @property
    def end(self):
        """How the fit ended, in the engine's name of the end."""
        return self._summary["end"]

    @property
    def converged(self):
        """Whether the refinement converged."""
        return self._summary["end"] == "converged"

    # Pickling and deep copies carry the engine's problem and result (bytes
    # that keep every bit) with the data; loading makes the Fit again from
    # them, as velkor.fit made it, without fitting again.
    def __getstate__(self):
        return (self._run.state(), self._data, dict(self._start), self._scale_covar)

    def __setstate__(self, state):
        run_state, data, start, scale_covar = state
        run = _core.restore_run(run_state, data._points)
        Fit.__init__(self, run, run.summary(), data, start, scale_covar)

    @property
    def success(self):
        """Whether the fit is complete: converged, or 15 cycles without
        convergence (which the console reports like a converged fit)."""
        return self._summary["completed"]

    @property
    def cycles(self):
        """The refinement cycles run."""
        return self._summary["cycles"]

    @property
    def end_words(self):
        """How the fit ended in one line, the engine's words: "converged in
        5 cycles", or those of the stop (as `message`, whose sigma stop
        names the datum's arrays)."""
        return self._summary["end_words"]

    @property
    def ndata(self):
        """The number of data N."""
        return len(self._data)

    @property
    def nvarys(self):
        """The number of refined parameters n."""
        return self._summary["n"]

    @property
    def nfree(self):
        """The degrees of freedom N - n (lmfit's nfree)."""
        return self.ndata - self.nvarys

    @property
    def names(self):
        """The refined parameters in order (the rows of `covariance`)."""
        return self._once("names", lambda: _names(self._summary["packed"]))

    @property
    def refined(self):
        """The parameters the fit refined, in order (tuple)."""
        return self.names

    def _shown(self):
        return [PARAMETERS[i] for i in range(7) if self._summary["shown"][i]]

    @property
    def params(self):
        """The parameters of the final table (a read-only mapping)."""
        def make():
            s = self._summary
            out = {}
            for name in self._shown():
                if s["completed"]:
                    out[name] = s["rows"][INDEX[name]][0]
                else:
                    x = s["eos"].params[INDEX[name]]
                    out[name] = _core.volume_to_edge(x) if name == "V0" and s["eos"].linear else x
            return _frozen(out)
        return self._once("params", make)

    @property
    def esd(self):
        """The ESDs of the refined parameters (a read-only mapping); None for
        a fixed or implied one, NaN after a stop."""
        return self._once("esd", lambda: esd_mapping(self._summary, self._shown(), self.names, INDEX.get))

    def _statistic(self, key):
        st = self._summary.get("statistics")
        return math.nan if st is None else st[key]

    chi2w = property(lambda self: self._statistic("chi2w"),
                     doc="Weighted chi-squared, wssq / (N - n); NaN after a stop.")
    chi2 = property(lambda self: self._statistic("chi2"),
                    doc="Non-weighted chi-squared, ssq / (N - n); NaN after a stop.")
    ru = property(lambda self: self._statistic("ru"), doc="Ru, per cent: 100 sum|d| / sum|P_obs|.")
    rw = property(lambda self: self._statistic("rw"),
                  doc="Rw, per cent: 100 sqrt(sum w d^2 / sum w P_obs^2).")
    max_delta = property(lambda self: self._statistic("max_delta"),
                         doc="The residual of largest magnitude, with its sign.")
    ssq = property(lambda self: self._statistic("ssq"), doc="The sum of squared residuals, sum d^2.")
    wssq = property(lambda self: self._statistic("wssq"),
                    doc="The weighted sum of squared residuals, sum w d^2.")
    chisqr = property(lambda self: self._statistic("wssq"),
                      doc="lmfit's chisqr: the weighted sum of squares, sum w d^2 (= wssq).")
    redchi = property(lambda self: self._statistic("chi2w"),
                      doc="lmfit's redchi: chisqr / nfree (= chi2w).")

    @property
    def aic(self):
        """Akaike's information criterion as lmfit gives it,
        N ln(chisqr / N) + 2 n (the engine's); NaN after a stop."""
        return self._run.information_criteria()[0]

    @property
    def bic(self):
        """The Bayesian information criterion as lmfit gives it,
        N ln(chisqr / N) + ln(N) n (the engine's); NaN after a stop."""
        return self._run.information_criteria()[1]

    @property
    def rescaled(self):
        """Whether the ESDs are those of the inverse normal matrix scaled by chi2w."""
        return bool(self._summary.get("rescaled", False))

    @property
    def covariance(self):
        """The variance-covariance matrix of the refined parameters (read-only)."""
        def make():
            m = self.nvarys
            return _readonly(self._summary["covariance"] if self.success else np.full((m, m), math.nan))
        return self._once("covariance", make)

    @property
    def correlation(self):
        """The correlation matrix of the refined parameters, as fractions (read-only)."""
        def make():
            m = self.nvarys
            return _readonly(self._summary["correlation"] if self.success
                             else np.full((m, m), math.nan))
        return self._once("correlation", make)

    def _per_datum(self, key):
        def make():
            a = self._summary[key]
            return _readonly(a if len(a) == self.ndata else np.full(self.ndata, math.nan))
        return self._once(key, make)

    p_calc = property(lambda self: self._per_datum("p_calc"),
                      doc="The model pressure of each datum, of the last cycle (read-only).")
    weight = property(lambda self: self._per_datum("weight"),
                      doc="The weight of each datum in the sums, of the last cycle (read-only).")
    residual = property(lambda self: self._per_datum("residual"),
                        doc="P_obs - p_calc of each datum (read-only).")

    @property
    def eos(self):
        """The fitted EoS, with the covariance of its parameters after a completed fit."""
        def make():
            s = self._summary
            covariance = s["covariance7"] if self.success else None
            return Eos._wrap(s["eos"], covariance, edge=self.params["V0"])
        return self._once("eos", make)

    @property
    def message(self):
        """How the fit ended when it did not converge, in words; ""
        otherwise."""
        return self._once("message", lambda: _stop_words(self))

    @property
    def warnings(self):
        """The core's warnings of a completed fit, in its words (tuple of
        str, empty when there is none): a datum that carries more than half
        of the total weight, which holds the fit at it and leaves the ESDs of
        what it fixes to its sigma alone (the note velkor-compare gives)."""
        return self._once("warnings", lambda: tuple(_core.fit_warnings(self._run))
                          if self.success else ())

    # ------------------------------------------------------------- the texts

    def report(self, min_correl=REPORT_CORRELATION):
        """A short plain-text report of the fit: the EoS and the weights, how
        it ended, the statistics with lmfit's names, the parameters with
        their ESDs (fixed and implied ones so marked), and the correlations
        of magnitude above `min_correl`.

        Parameters
        ----------
        min_correl : float, optional
            The correlations listed are those whose magnitude exceeds this
            (default 0.1, as lmfit's fit_report).

        Returns
        -------
        str
            Lines ending with a line feed. The console's own text is
            `console_report()`.
        """
        return short_report(self, real_number("min_correl", min_correl))

    def fit_report(self, min_correl=REPORT_CORRELATION):
        """The same as `report` (the name lmfit users know)."""
        return self.report(min_correl)

    def console_report(self):
        """The text the console program shows for this fit, exactly: the
        final table, the residuals with the pauses' prompts, the statistics
        and the matrices, or the message of a stop. (Always the console's
        rule of the ESDs, whatever `scale_covar`.)"""
        return self._run.texts()[0].decode("latin-1")

    def log(self):
        """The text a log file opened for this fit holds: the heading, the
        family, weighting and starting values, every cycle's table and the
        report's log lines."""
        return self._run.texts()[1].decode("latin-1")

    # ---------------------------------------------------- the fitted curve

    def band(self, v, t=None, sigma=1.0, level=None, student=True):
        """The half-width of the confidence band of the fitted curve P(V) at
        volumes v: the propagated sigma(P) of the fitted EoS (PCAL's, over
        every refined parameter, by the rule of `scale_covar`) times a
        quantile.

        Parameters
        ----------
        v : array_like
            Volumes (cell edges for cell-edge data).
        t : array_like, optional
            Temperatures, K (P-V-T fits only).
        sigma : float, optional
            The band of this many standard deviations (default 1), that is
            of the level a normal variable lies within `sigma` of its mean
            (0.6827 for 1).
        level : float, optional
            The confidence level instead of `sigma`, 0 <= level < 1.
        student : bool, optional
            The quantile of Student's t with `nfree` degrees of freedom at
            the level (default; what lmfit's eval_uncertainty(sigma=...)
            gives); False: the normal quantile (`sigma` itself), the plain
            propagated sigma(P) times `sigma`.

        Returns
        -------
        float or ndarray
            The half-width, in pressure units: the band is p_calc +/- it.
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
        _, s = self.eos.pressure(v, t, esd=True)
        return s * factor

    def eval_uncertainty(self, v=None, t=None, sigma=1.0):
        """lmfit's name of the band: `band(v, t, sigma)` with the Student-t
        quantile, at the data's volumes (and temperatures) when v is not
        given."""
        if v is None:
            v = self._data.v
            if t is None and self.eos.thermal:
                t = self._data.t
        return self.band(v, t, sigma=sigma)

    def correlated_values(self):
        """The refined parameters as correlated values of the package
        `uncertainties` (uncertainties.correlated_values of `params` and
        `covariance`), by name.

        Raises
        ------
        ImportError
            The package uncertainties is not installed.
        FitError
            The fit did not complete (it has no covariance).
        """
        if not self.success:
            raise FitError("a fit that stopped (%s) has no covariance" % self.end)
        return _correlated(self.names, [self.params[n] for n in self.names], self.covariance)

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


def esd_mapping(summary, shown, refined, row_of):
    """The ESDs of a fit of either kind by name (a read-only mapping) from its
    summary: the final table's for a refined parameter (`row_of` gives its
    row), None for a fixed or implied one, NaN after a stop."""
    out = {}
    for name in shown:
        if name not in refined:
            out[name] = None
        elif summary["completed"]:
            out[name] = summary["rows"][row_of(name)][1]
        else:
            out[name] = math.nan
    return _frozen(out)


def sigma_words(name, k, value):
    """The words of a sigma stop whose weight was 1/sigma^2 of the
    observation alone: the array `name` and the index k of the datum."""
    return "sigma error: %s[%d] is %r, too small for a weight 1/%s^2" % (name, k, value, name)


def too_few_data(count, n):
    """The FitError of a fit of `count` data refining n parameters."""
    return FitError("too few data: %d data for %d refined parameters (a fit needs more "
                    "data than parameters)" % (count, n))


def _stop_words(fit):
    """The module's words for how a fit that did not converge ended."""
    def sigma_stop():
        datum, pressure_only = _core.stop_details(fit._run)
        k = datum - 1
        weights = fit._run_weights()
        if pressure_only:
            return sigma_words("sigma_p", k, float(fit.data.sigma_p[k]))
        used = ", ".join("%s[%d] is %r" % (name, k, float(getattr(fit.data, name)[k]))
                         for name in weights)
        return ("sigma error: the effective variance of datum %d is too small or zero for a "
                "weight (%s)" % (k, used))
    return stop_words(fit._summary, sigma_stop)


def stop_words(summary, sigma_stop):
    """The words of how a fit (of either kind) that did not converge ended,
    the engine's (endWords); sigma_stop() gives those of a sigma stop, which
    name the datum's own arrays."""
    if summary["end"] == "converged":
        return ""
    if summary["end"] == "sigma error":
        return sigma_stop()
    return summary["end_words"]


def short_report(fit, min_correl=REPORT_CORRELATION):
    """The module's short report of a fit, line by line from the Fit's values
    (the one place its words are put together)."""
    lines = ["[[Fit]] %s to %d data (%s), %s" % (fit.eos.name, fit.ndata, fit._weights_words(),
                                                 "P-V-T" if fit.eos.thermal else "isothermal")]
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
    lines.append("[[Parameters]]")
    values, implied, _ = _core.parameters_of_order(fit.eos.family, fit.eos.order)
    implied_names = PARAMETERS[values:implied]
    for name, value in fit.params.items():
        esd = fit.esd[name]
        label = ("a0" if name == "V0" and fit.data.edges else name).ljust(7)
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
    return "\n".join(lines) + "\n"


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
                raise ArgumentTypeError("weights are letters of sigmas, such as ('p', 'v'), not %r" % (w,))
            letters.append(w.lower().replace("sigma_", ""))
    for letter in letters:
        if letter not in _SIGMA_LETTERS:
            raise FitError("unknown sigma %r in weights: use 'p', 't', 'v'" % letter)
        if letter not in data.sigmas:
            raise FitError("weights use sigma %s, which the data do not have (they have %s)"
                             % (letter.upper(), ", ".join(data.sigmas) or "none"))
    return tuple(letter in letters for letter in _SIGMA_LETTERS)


def _checked(data):
    """The data argument of `fit` and `compare`: a Data, with values a fit can use."""
    if not isinstance(data, Data):
        if type(data).__name__ == "EnergyData":
            raise ArgumentTypeError("data are E-V data (a velkor.EnergyData): fit them with "
                                    "velkor.fit_energy, compare them with velkor.compare_energy")
        raise ArgumentTypeError("data must be a velkor.Data (velkor.Data(p, v, ...) or "
                        "velkor.read_data(path)), not %s" % type(data).__name__)
    data._check()


def _settled(data, tref):
    """(tref, pvt, points): the reference temperature (default 298 K), whether the
    data are P-V-T data at it, and their points with the temperatures settled
    (the Data's own points: settled anew, on a copy, only for another tref)."""
    tref = DEFAULT_TREF if tref is None else temperature("tref", tref)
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
        raise ParameterError("the starting Eos is %s EoS and the data are %s"
                         % ("a cell-edge" if start.edges else "a volume",
                            "cell edges" if edges else "volumes"))
    if isinstance(start, (Fit, Eos)):
        return {k: v for k, v in start.params.items() if pvt or k not in THERMAL}
    if isinstance(start, Mapping):
        return dict(start)
    raise ArgumentTypeError("start must be a mapping of starting values, such as "
                    "{'V0': 74.5, 'K0': 150}, not %s" % type(start).__name__)


def fit(data, eos="BM3", start=None, refine=None, weights=None, tref=None, scale_covar=None):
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
    scale_covar : bool or None, optional
        The rule of the ESDs and the covariance, from the inverse normal
        matrix A^-1 of the last cycle and the weighted chi-squared chi2w:
        None (default) the console's, A^-1 scaled by chi2w when chi2w > 1 or
        with unit weights and left as it is otherwise (the numbers the
        console prints); True always scaled by chi2w (lmfit's default
        scale_covar=True, curve_fit's absolute_sigma=False); False never
        (lmfit's scale_covar=False, curve_fit's absolute_sigma=True). The
        parameters and every statistic are the same under each rule.

    Returns
    -------
    Fit
        The result. A fit that stops (a sigma too small, a normal matrix that
        is not positive definite, a divergence) is a Fit with `converged`
        False and its `message`, not an exception.

    Raises
    ------
    ParameterError
        An unknown EoS or parameter name, a parameter the EoS cannot refine,
        a parameter of the EoS that is neither refined nor given in `start`
        (a fixed parameter needs its value), starting values the console
        would refuse (V0 or K0 below 1e-5, not finite), a tref not above 0 K.
    FitError
        Weights with a sigma the data do not have, too few data for the
        parameters refined.
    DataError
        Data a fit cannot use (volumes not above 0, negative sigmas, values
        not finite).
    ArgumentTypeError
        data that is not a Data, arguments of the wrong kind (a start value
        that is text, say).

    Notes
    -----
    Each of these is a VelkorError, and a ValueError or a TypeError.

    Notes
    -----
    The evaluations of each cycle (the model pressure and its derivatives at
    every datum) run on the module's worker threads where they pay for it:
    the module times the first of them and shares the rest out when their
    work exceeds about 0.15 ms (some 3 000 data of a BM3 fit with sigma-P
    weights; a fit of fewer than 300 data never uses threads). Smaller fits
    run on the calling thread, and so do all fits while threads do not pay
    (other processes keeping the CPUs busy). `velkor.set_threads` (or VELKOR_THREADS) sets
    how many threads; the results do not depend on it, to the last bit.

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
                raise ParameterError("refine: unknown parameter %r; the parameters are %s"
                                 % (name, ", ".join(PARAMETERS)))
            i = INDEX[name]
            if not refinable[i]:
                can = ", ".join(PARAMETERS[j] for j in range(7) if refinable[j])
                why = (" (thermal parameters are refined for P-V-T data only)"
                       if name in THERMAL else "")
                raise ParameterError("refine: the %s fit cannot refine %s%s; it refines %s"
                                 % (short_name(family, order), name, why, can))
            flags[i] = True
        # What is not refined is held at its starting value: that value must be given.
        free = [name for name in needed if not flags[INDEX[name]] and name not in given]
        if free:
            raise ParameterError("refine: %s %s neither refined nor given in start; a parameter "
                                 "held fixed needs its value (start={%r: ...})"
                                 % (" and ".join(free), "is" if len(free) == 1 else "are", free[0]))
    if scale_covar not in _RULES:
        raise ArgumentTypeError("scale_covar is None (the console's rule), True or False, not %r"
                                % (scale_covar,))
    n = sum(flags)
    if len(data) <= n:
        raise too_few_data(len(data), n)
    sigmas = _weights(data, weights)
    name = data.name if data.name else ""
    run = _core.fit(points, value, flags, list(sigmas), name)
    summary = run.summary()
    if summary["end"] == "invalid problem":
        raise FitError("the engine refuses the fit: %s" % summary["fault"])
    edge = real_number("V0", given["V0"]) if data.edges and "V0" in given else None
    return Fit(run, summary, data, Eos._wrap(value, edge=edge).params, scale_covar)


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
