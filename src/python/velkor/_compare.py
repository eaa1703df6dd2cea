"""velkor.compare and velkor.Comparison: every EoS fitted to one data set, with
the tests that choose the order of a family and the numbers that set the
families side by side (the engine's velkor/compare.h)."""

import math
import os

from . import _core
from ._eos import Eos
from ._fit import Fit, _checked, _given, _settled, _weights
from ._names import INDEX, PARAMETERS, THERMAL, VALIDITY_LIMIT, finite_number, limit_text


class _Record:
    """A plain record: its fields as attributes, shown by repr."""

    _fields = ()

    def __init__(self, **fields):
        for name in self._fields:
            setattr(self, name, fields[name])

    @classmethod
    def _of(cls, fields, **given):
        """The record of a dictionary's fields, those in `given` in their place."""
        return cls(**{k: given[k] if k in given else fields[k] for k in cls._fields})

    def __repr__(self):
        return "%s(%s)" % (type(self).__name__,
                           ", ".join("%s=%r" % (n, getattr(self, n)) for n in self._fields))


class Scatter(_Record):
    """The scatter of a fit against its sigmas.

    Attributes
    ----------
    verdict : str
        "as expected", "far below", "far above", or "not judged" (unit
        weights, or a fit that did not complete).
    lower_tail, upper_tail : float
        P(chi2 <= S) and P(chi2 >= S), chi-squared with N - n degrees of
        freedom, S the weighted sum of squares.
    note : str
        The note of a fit whose scatter is far above its sigmas while that
        of the fit the data set's sigmas are judged on is not (a misfit),
        else "". The sigmas of the data set themselves are judged once, in
        the comparison's notes.
    """

    _fields = ("verdict", "lower_tail", "upper_tail", "note")


class Runs(_Record):
    """The runs test on the signs of a fit's residuals in order of pressure.

    Attributes
    ----------
    made : bool
        A completed fit with residuals of both signs.
    runs, positive, negative : int
        The runs of one sign, and the residuals above and below 0 (zero ones
        left out).
    expected : float
        1 + 2 n+ n- / (n+ + n-).
    p : float
        The exact probability of at most `runs` runs in a random order of the
        same signs.
    significant : bool
        p < 0.05: a sign of systematic misfit.
    note : str
        The words when significant or not made, else "".
    """

    _fields = ("made", "runs", "positive", "negative", "expected", "p", "significant", "note")


class Closeness(_Record):
    """The parameter a test adds against the value the lower order implies.

    Attributes
    ----------
    parameter : str
        "Kp" (order 2 -> 3) or "Kpp" (3 -> 4).
    value : float
        Its value in the higher fit.
    implied : float
        4 (Birch-Murnaghan) or 2 (Natural Strain) for K'; for K'' the value
        the third order implies at the higher fit's K0 and K'.
    esd : float
        The ESD of value - implied from the higher fit's matrix scaled by
        s^2 = S/(N - n), the scale of the F test, with the uncertainty of an
        implied K''.
    distance : float
        (value - implied) / esd.
    within_one_esd : bool
        abs(distance) <= 1.
    """

    _fields = ("parameter", "value", "implied", "esd", "distance", "within_one_esd")


class OrderTest(_Record):
    """The extra-sum-of-squares F test of a higher order against a lower one.

    Attributes
    ----------
    name : str
        "BM2 -> BM3".
    family : str
        "Birch-Murnaghan" or "Natural Strain".
    lower, higher : str
        The names of the two rows.
    added : str
        "K'", "K''" or "K' and K''".
    status : str
        "made"; "not nested" (order 4 of P-V-T data); "not made" (a fit did
        not converge).
    f : float
        ((S_low - S_high) / df1) / (S_high / df2); NaN when not made.
    df : tuple of int
        (n_high - n_low, N - n_high); (0, 0) when not made.
    p : float
        P(F(df1, df2) > f); NaN when not made.
    significant : bool
        p < 0.05.
    closeness : Closeness or None
        For 2 -> 3, and 3 -> 4 of isothermal data.
    verdict : str
        The words of the test.
    """

    _fields = ("name", "family", "lower", "higher", "added", "status", "f", "df", "p",
               "significant", "closeness", "verdict")


class OrderChoice(_Record):
    """The order the tests choose for a family.

    Attributes
    ----------
    family : str
        "Birch-Murnaghan" or "Natural Strain".
    order : int or None
        The lowest converged order that no converged higher order improves
        significantly; None when no fit of the family converged.
    row : str or None
        The name of its row ("BM3").
    decided_by : list of str
        The names of the tests that decided.
    verdict : str
        The words of the choice, naming those tests.
    """

    _fields = ("family", "order", "row", "decided_by", "verdict")


class Row(_Record):
    """One fit of the comparison.

    Attributes
    ----------
    name : str
        "M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4".
    family : str
        "Murnaghan", "Birch-Murnaghan", "Vinet", "Natural Strain".
    order : int or None
        2, 3 or 4; None for Murnaghan and Vinet, which have no order.
    start : dict
        The starting values (as `Fit.params`: V0 the edge a0 for cell edges).
    start_from : str
        "data", or the name of the row whose result started this fit.
    refined : list of str
        The parameters refined.
    end : str
        "converged", "not converged", "sigma error", "CHOLESKI error", "too
        few data", "diverged", "start not valid".
    message : str
        The console's words for a stop, else "".
    fit : Fit or None
        The fit (None when its start was not valid).
    aicc : float
        AICc of a converged fit (NaN otherwise, or without degrees of
        freedom for its correction).
    delta_aicc : float
        aicc minus the lowest of the comparison.
    scatter : Scatter
    runs : Runs
    """

    _fields = ("name", "family", "order", "start", "start_from", "refined", "end", "message",
               "fit", "aicc", "delta_aicc", "scatter", "runs")

    def __repr__(self):
        return "<velkor.compare row %s: %s, from %s>" % (self.name, self.end, self.start_from)


class TableSection(_Record):
    """One section of the table of a comparison (`Comparison.cells`).

    Attributes
    ----------
    name : str
        "heading", "fits", "tests", "verdicts" or "notes".
    header : list of str
        The heading of each column.
    words : list of bool
        Per column: it holds words (aligned left in the text form), else
        numbers (aligned right).
    rows : list of list of str
        The cells of each row, one per column, as velkor-compare prints them.
    title : str
        The line the text and Markdown forms write above the section's lines
        ("Order the tests choose (closed testing, 5 % family-wise):", "Notes:"); "" for the others.
    lines : list of str
        The section as those forms write it in lines: the heading's one line;
        each verdict, the AICc verdict last; each note, "BM3: " before the
        note of a fit. [] for the fits and the tests.
    """

    _fields = ("name", "header", "words", "rows", "title", "lines")


_STYLES = ("text", "csv", "markdown")


class Comparison:
    """The result of `velkor.compare`: eight fits side by side.

    Attributes
    ----------
    rows : list of Row
        M, BM2, BM3, BM4, V, NS2, NS3, NS4, each with its `Fit`.
    tests : list of OrderTest
        BM2 -> BM3, BM3 -> BM4, BM2 -> BM4, NS2 -> NS3, NS3 -> NS4, NS2 -> NS4.
    choices : list of OrderChoice
        The order of Birch-Murnaghan and of Natural Strain.
    sigmas : Scatter
        The sigmas of the data set against the scatter, judged once, on the
        converged fit of lowest weighted chi-squared (verdict "not judged"
        with unit weights or when no fit converged).
    sigmas_judged_on : Row or None
        The row of that fit.
    aicc_form : str
        The form of AICc: "known sigmas" (S + 2n + 2n(n+1)/(N-n-1), the
        sigmas taken as the errors' standard deviations), "scale estimated"
        (N ln(S/N) + 2k + 2k(k+1)/(N-k-1), k = n + 1, on the weighted S,
        when the scatter is far above the sigmas) or "unit weights" (the
        same on the unweighted S).
    best : Row or None
        The row of the lowest AICc (None when no fit converged).
    aicc_verdict : str
        "lowest AICc: BM2; within 2 of it: ...".
    aicc_rule : str
        The formula of AICc used and what it assumes.
    notes : list of str
        Notes on the whole comparison: the rule of the order choice, weights
        that follow the parameters, P-V-T data.
    data : Data
        The data compared.
    weights : tuple of str
        The sigmas in the weights ("p", "t", "v"); () for unit weights.
    tref : float
        The reference temperature, K.
    thermal : bool
        P-V-T data (the thermal parameters are fitted).
    isotherms : int
        The number of isotherms (1 for isothermal data).
    key : object
        The key of the set in `compare_many` (its position, or its value of
        the table's `by` column); None for `compare`.

    Methods
    -------
    table(style="text", data_name=None)
        The table as velkor-compare prints it: aligned text, CSV or Markdown.
    cells(data_name=None)
        The cells of that table, section by section.
    """

    def __init__(self, result, data, sigmas, tref, thermal):
        self.key = None  # the set's key in compare_many
        self.data = data
        self.weights = tuple(letter for letter, used in zip(("p", "t", "v"), sigmas) if used)
        self.tref = tref
        self.thermal = thermal
        self.isotherms = result["isotherms"]
        self._take(result, [_row(r, data) for r in result["rows"]])

    def _take(self, result, rows):
        """The rows, tests, choices, judgements and notes of the engine's
        comparison, its rows made into `rows` by the caller."""
        self.rows = rows
        names = [r.name for r in self.rows]
        self.tests = [_test(t, names) for t in result["tests"]]
        self.choices = [OrderChoice(family=c["family"], order=c["order"] or None,
                                    row=names[c["row"]] if c["row"] >= 0 else None,
                                    decided_by=[self.tests[i].name for i in c["decided_by"]],
                                    verdict=c["verdict"])
                        for c in result["choices"]]
        self.sigmas = Scatter._of(result["sigmas"])
        judged = result["sigma_row"]
        self.sigmas_judged_on = self.rows[judged] if judged >= 0 else None
        self.aicc_form = result["aicc_form"]
        best = result["best_by_aicc"]
        self.best = self.rows[best] if best >= 0 else None
        self.aicc_verdict = result["aicc_verdict"]
        self.aicc_rule = result["aicc_rule"]
        self.notes = list(result["notes"])
        self._value = result["value"]

    def __getitem__(self, name):
        """The row of a name ("BM3")."""
        for row in self.rows:
            if row.name == name:
                return row
        raise KeyError("no row %r; the rows are %s" % (name, ", ".join(r.name for r in self.rows)))

    def test(self, name):
        """The test of a name ("BM2 -> BM4")."""
        for t in self.tests:
            if t.name == name:
                return t
        raise KeyError("no test %r; the tests are %s" % (name, ", ".join(t.name for t in self.tests)))

    def _name(self, data_name):
        if data_name is None:
            data_name = os.path.basename(self.data.name) if self.data.name else "data"
        if not isinstance(data_name, str):
            raise TypeError("data_name must be a str, not %s" % type(data_name).__name__)
        return data_name.encode("utf-8", "surrogateescape")

    def table(self, style="text", data_name=None):
        """The table of the comparison as velkor-compare prints it.

        Five sections: the heading (the data's name, N, the kind of data, the
        weights), the fits (family, order, n, each parameter's value and ESD
        as the console's final table shows them, chi2w, max|dP|, runs P,
        AICc-min, how the fit ended, the message of a stop), the tests (F, df,
        P, the added parameter's distance from its implied value in ESDs, the
        verdict), the verdicts of the order choices and of AICc, and the
        notes. Every cell is the engine's (velkor/compare.h).

        Parameters
        ----------
        style : str, optional
            "text" (aligned columns, the default), "csv" (one block per
            section, as Python's csv module writes it) or "markdown" (pipe
            tables and lists).
        data_name : str, optional
            The name the heading shows (default: the base name of the file
            the data were read from, "data" for data made from arrays).

        Returns
        -------
        str
            The table, every line ending in a line end.

        Raises
        ------
        ValueError
            A style that is not one of the three.
        TypeError
            A data_name that is not a str.

        Examples
        --------
        >>> c = velkor.compare(velkor.read_data("examples/pv/pv.dat"))   # doctest: +SKIP
        >>> print(c.table().splitlines()[0])                              # doctest: +SKIP
        pv.dat: 16 data, P-V data; weights from sigma(P), sigma(V)
        """
        if style not in _STYLES:
            raise ValueError("style must be 'text', 'csv' or 'markdown', not %r" % (style,))
        return self._value.table(style, self._name(data_name)).decode("utf-8", "surrogateescape")

    def cells(self, data_name=None):
        """The cells of the table (`table`), section by section.

        Parameters
        ----------
        data_name : str, optional
            The name the heading shows, as in `table`.

        Returns
        -------
        dict of str to TableSection
            The sections "heading", "fits", "tests", "verdicts", "notes", in
            that order, each with its header, rows of cells and lines.
        """
        return {d["name"]: TableSection(**d) for d in self._value.cells(self._name(data_name))}

    @property
    def verdicts(self):
        """The verdicts of the order choices and of AICc, one string each (list)."""
        return [c.verdict for c in self.choices] + [self.aicc_verdict]

    def __repr__(self):
        return "<velkor.Comparison of %d data: %s>" % (len(self.data), "; ".join(self.verdicts))


def _row(r, data):
    value = r["start"]
    run = r["run"]
    fit = None if run is None else Fit(run, run.summary(), data, Eos._wrap(value).params)
    return Row(name=r["name"], family=r["family"], order=r["order"] or None,
               start=Eos._wrap(value).params, start_from=r["start_from"],
               refined=[PARAMETERS[i] for i in range(7) if r["refine"][i]], end=r["end"],
               message=r["message"].strip("\n"), fit=fit, aicc=r["aicc"],
               delta_aicc=r["delta_aicc"],
               scatter=Scatter._of(r["scatter"]), runs=Runs._of(r["runs"]))


def _test(t, names):
    made = t["status"] == "made"
    c = t["closeness"]
    closeness = None
    if c is not None:
        closeness = Closeness._of(c, parameter=PARAMETERS[c["parameter"]])
    return OrderTest(name=t["name"], family=t["family"], lower=names[t["lower"]],
                     higher=names[t["higher"]], added=t["added"], status=t["status"],
                     f=t["f"] if made else math.nan, df=(t["df1"], t["df2"]),
                     p=t["p"] if made else math.nan, significant=t["significant"],
                     closeness=closeness, verdict=t["verdict"])


def _start_values(start, edges, pvt):
    """(given flags, raw values) of starting values by name."""
    given, values = [False] * 7, [0.0] * 7
    for name, x in _given(start, pvt, edges).items():
        if name not in INDEX:
            raise ValueError("start: unknown parameter %r; the parameters are %s"
                             % (name, ", ".join(PARAMETERS)))
        if name in THERMAL and not pvt:
            raise ValueError("start: %s is a thermal parameter, for P-V-T data only" % name)
        x = finite_number(name, x)
        if name == "V0" and edges:
            x = _core.edge_to_volume(x)
        if name in ("V0", "K0") and not x >= VALIDITY_LIMIT:
            raise ValueError("start: %s must be at least %s, not %r" % (name, limit_text(), x))
        given[INDEX[name]] = True
        values[INDEX[name]] = x
    return given, values


def compare(data, weights=None, tref=None, start=None):
    """Fit every EoS to the data and compare the fits, as velkor-compare does.

    The eight fits M, BM2, BM3, BM4, V, NS2, NS3, NS4 refine V0, K0 and, up
    to the order, K' and K'' (Murnaghan and Vinet: V0, K0, K'); for P-V-T
    data also alpha0 and dK/dT from two isotherms on, and alpha1 from three.
    Order 2, Murnaghan and Vinet start from the data (as `fit` chooses
    starting values), each higher order from the result of the order below.

    Statistics, each at 5 % (doc/comparison.md gives every rule):

    - every higher order of Birch-Murnaghan and Natural Strain against every
      lower one by the extra-sum-of-squares F test on the full-precision
      weighted sums of squares; the order of a family by closed testing at
      5 % family-wise (an order is rejected when the least P of its tests
      against the higher orders is below 0.05 over their number, and tested
      only once every lower order is rejected; the lowest not rejected is
      chosen). On P-V-T data order 4 is not nested with the lower orders (its
      K'' is one constant, theirs follows K0(T)): those tests are not made,
      and AICc compares them;
    - the added K' (or K'') against the value the lower order implies, in
      ESDs on the scale of the F test (s^2 = S/(N - n)), with the uncertainty
      of an implied K'', and in the ESDs the table shows;
    - the sigmas of the data set against the scatter, judged once on the fit
      of lowest chi2w (chi-squared with N - n degrees of freedom), the runs
      test of the residual signs in order of pressure (within each isotherm
      on P-V-T data), a datum that carries more than half of the weight, and
      AICc of each converged fit (with the scale estimated when the scatter
      is far above the sigmas).

    Parameters
    ----------
    data : Data
        The observations.
    weights : iterable of str, optional
        The sigmas used in the weights, letters of "p", "t", "v" (default:
        every sigma the data have; () or "unit" for unit weights).
    tref : float, optional
        The reference temperature, K (default 298); data with a temperature
        more than 1 K from it are P-V-T data.
    start : mapping, optional
        Starting values by name in place of those chosen from the data, for
        the fits that start from the data (V0 as the edge a0 for cell edges);
        a `Fit` or `Eos` gives its `params`.

    Returns
    -------
    Comparison
        The rows (each with its `Fit`), the tests, the order choices, AICc and
        the notes, with the words every door shows.

    Raises
    ------
    ValueError
        Weights with a sigma the data do not have, an unknown parameter or a
        thermal one for isothermal data in `start`, V0 or K0 below 1e-5, data
        a fit cannot use (volumes not above 0, negative sigmas, values not
        finite).
    TypeError
        data that is not a Data, a start that is not a mapping.

    Examples
    --------
    >>> import velkor
    >>> c = velkor.compare(velkor.read_data("examples/pv/pv.dat"))    # doctest: +SKIP
    >>> c.choices[0].verdict                                           # doctest: +SKIP
    'Birch-Murnaghan: order 2 (BM2 -> BM3 not significant, P = 0.50; ...)'
    >>> c["BM3"].fit.params["K0"]                                      # doctest: +SKIP
    161.6837966306924
    """
    _checked(data)
    tref, pvt, points = _settled(data, tref)
    sigmas = _weights(data, weights)
    given, values = _start_values(start, data.edges, pvt)
    result = _core.compare(points, pvt, tref, list(sigmas), given, values,
                           data.name if data.name else "")
    return Comparison(result, data, sigmas, tref, pvt)
