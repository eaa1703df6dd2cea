"""velkor.compare_energy and velkor.EnergyComparison: every E(V) form fitted
to one E-V curve, judged by the rules and in the words of velkor.compare
(the engine's velkor/energy_compare.h)."""

from . import _core
from ._compare import Comparison, Runs, Scatter, _Record
from ._energy import ENERGY_PARAMETERS, _checked
from ._energy_fit import EnergyFit, _weights


class EnergyRow(_Record):
    """One fit of an E-V comparison.

    Attributes
    ----------
    name, family, order
        As a row of `velkor.compare` ("BM3", "Birch-Murnaghan", 3; order None
        for Murnaghan and Vinet).
    start_from : str
        "data", or the name of the row whose result started this fit.
    start_refusal : str
        The engine's sentence where the data gave no start, else "".
    refined : list of str
        The parameters refined (E0, V0, K0, and up to the order Kp, Kpp).
    end : str
        How the fit ended, as in a row of `velkor.compare`; "start not valid"
        where the data gave no start.
    message : str
        The console's words for a stop, else "".
    fit : EnergyFit or None
        The fit (None where no fit was made).
    aicc, delta_aicc : float
    scatter : Scatter
    runs : Runs
        The runs test of the residuals' signs in order of volume.
    range_note : str
        The words of a minimum outside the volumes sampled, else "".
    """

    _fields = ("name", "family", "order", "start_from", "start_refusal", "refined", "end", "message",
               "fit", "aicc", "delta_aicc", "scatter", "runs", "range_note")

    def __repr__(self):
        return "<velkor.compare_energy row %s: %s, from %s>" % (self.name, self.end, self.start_from)


class EnergyComparison(Comparison):
    """The result of `velkor.compare_energy`: the eight E(V) fits of one
    curve side by side, with the attributes and methods of a
    `velkor.Comparison` (rows, tests, choices, best, aicc_verdict, aicc_rule,
    notes, sigmas, sigmas_judged_on, aicc_form, verdicts, table(), cells(),
    comparison[name], test(name)); each
    row's fit is an `EnergyFit`.

    Attributes
    ----------
    data : EnergyData
    weights : tuple of str
        ("e",) with sigma E in the weights, () for unit weights.
    """

    def __init__(self, result, data, sigmas):
        self.data = data
        self.weights = ("e",) if sigmas else ()
        self.tref = None
        self.thermal = False
        self.isotherms = 1
        self._take(result, [_row(r, data) for r in result["rows"]])

    def __repr__(self):
        return "<velkor.EnergyComparison of %d energies: %s>" % (len(self.data), "; ".join(self.verdicts))


def _row(r, data):
    run = r["run"]
    return EnergyRow(name=r["name"], family=r["family"], order=r["order"] or None,
                     start_from=r["start_from"], start_refusal=r["start_refusal"],
                     refined=[ENERGY_PARAMETERS[i] for i in range(5) if r["refine"][i]], end=r["end"],
                     message=r["message"].strip("\n"), fit=None if run is None else EnergyFit(run, data),
                     aicc=r["aicc"], delta_aicc=r["delta_aicc"], scatter=Scatter._of(r["scatter"]),
                     runs=Runs._of(r["runs"]), range_note=r["range_note"])


def compare_energy(data, weights=None):
    """Fit every E(V) form to one curve and compare the fits, as
    `velkor.compare` compares P-V fits.

    The eight fits M, BM2, BM3, BM4, V, NS2, NS3, NS4 refine E0, V0, K0 and,
    up to the order, K' and K''; order 2, Murnaghan and Vinet start from the
    data, each higher order from the result of the order below. The tests,
    the order choice, scatter, runs (in order of volume), AICc and the notes
    follow the rules of `velkor.compare` (doc/comparison.md).

    Parameters
    ----------
    data : EnergyData
        The curve.
    weights : str or iterable of str, optional
        As `fit_energy` takes them ("e", "unit"; default sigma E when the
        data have it).

    Returns
    -------
    EnergyComparison

    Examples
    --------
    >>> c = velkor.compare_energy(velkor.read_energy("examples/ev/ev.csv"))   # doctest: +SKIP
    >>> print(c.table())                                                      # doctest: +SKIP
    """
    _checked(data)
    sigmas = _weights(data, weights)
    return EnergyComparison(_core.compare_energy(data._points, sigmas), data, sigmas)
