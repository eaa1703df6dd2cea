"""velkor.compare: its rows are fits like any other, its statistics hold
against independent computations (scipy's F and chi-squared distributions,
an exact count of runs, the formulas of AICc), its verdicts are the engine's,
its table is the same cells in each style, and it refuses what it cannot use."""

import csv
import inspect
import io
import math

import numpy as np
import pytest
from scipy import stats

import velkor
from conftest import SOURCE

DATA = {
    "pv": SOURCE / "examples" / "pv" / "pv.dat",
    "pvt": SOURCE / "examples" / "pvt" / "pvt.dat",
    "edges": SOURCE / "examples" / "edges" / "edges.dat",
    "fourth": SOURCE / "tests" / "compare" / "data" / "fourth.dat",
    "misfit": SOURCE / "tests" / "compare" / "data" / "misfit.dat",
    "large_sigmas": SOURCE / "tests" / "compare" / "data" / "large_sigmas.dat",
    "four_points": SOURCE / "tests" / "compare" / "data" / "four_points.dat",
    "scale": SOURCE / "tests" / "compare" / "data" / "scale.dat",
}
NAMES = ["M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"]


def compared(name, **options):
    return velkor.compare(velkor.read_data(DATA[name]), **options)


@pytest.mark.parametrize("name", ["pv", "pvt", "edges"])
def test_each_row_is_the_fit_of_its_start(name):
    c = compared(name)
    assert [r.name for r in c.rows] == NAMES
    assert [r.order for r in c.rows] == [None, 2, 3, 4, None, 2, 3, 4]
    for row in c.rows:
        again = velkor.fit(c.data, row.name, start=row.start, refine=row.refined)
        if c.data.edges:
            # The start's V0 is shown as the edge, whose cube need not give
            # back the last bit of the volume the comparison started from.
            assert again.params == pytest.approx(row.fit.params, rel=1e-11), row.name
        else:
            assert again.params == row.fit.params, row.name
            assert again.wssq == row.fit.wssq
        assert row.end == "converged" and row.fit.converged
    # Each higher order of a series starts from the one below.
    assert [c[n].start_from for n in ("BM2", "BM3", "BM4", "NS3")] == ["data", "BM2", "BM3", "NS2"]
    assert c["BM3"].start["K0"] == c["BM2"].fit.params["K0"]


@pytest.mark.parametrize("name, weights", [("pv", None), ("pv", "unit"), ("fourth", None),
                                           ("edges", None)])
def test_f_tests_from_the_rows_sums_and_scipys_distribution(name, weights):
    c = compared(name, weights=weights)
    n = len(c.data)
    for t in c.tests:
        low, high = c[t.lower].fit, c[t.higher].fit
        df1, df2 = high.nvarys - low.nvarys, n - high.nvarys
        f = (low.wssq - high.wssq) / df1 / (high.wssq / df2)
        assert t.df == (df1, df2)
        assert t.f == pytest.approx(f, rel=1e-14)
        assert t.p == pytest.approx(stats.f.sf(f, df1, df2), rel=1e-10)
        assert t.significant == (t.p < 0.05)


def test_unit_weight_tests_are_those_of_the_unrounded_sums():
    c = compared("pv", weights="unit")
    assert round(c.test("BM2 -> BM3").f, 3) == 0.786
    assert round(c.test("BM2 -> BM3").p, 3) == 0.391
    assert round(c.test("NS3 -> NS4").f, 3) == 3.109


def test_fourth_order_data_give_order_four():
    c = compared("fourth")
    bm = c.choices[0]
    assert (bm.family, bm.order, bm.row) == ("Birch-Murnaghan", 4, "BM4")
    # The closed test reaches orders 2 and 3 and rejects both: every test made
    # from them decided.
    assert bm.decided_by == ["BM2 -> BM3", "BM2 -> BM4", "BM3 -> BM4"]
    assert not c.test("BM2 -> BM3").significant
    assert c.test("BM2 -> BM4").p < 0.05 / 2 and c.test("BM3 -> BM4").p < 0.05
    assert bm.verdict.startswith("Birch-Murnaghan: order 4 (BM2 rejected: BM2 -> BM3 P = ")


def test_pvt_order_four_is_not_nested():
    c = compared("pvt")
    for name in ("BM3 -> BM4", "BM2 -> BM4", "NS3 -> NS4", "NS2 -> NS4"):
        t = c.test(name)
        assert t.status == "not nested" and math.isnan(t.f) and t.closeness is None
        assert "not nested" in t.verdict and "AICc" in t.verdict
    assert c.test("BM2 -> BM3").status == "made"
    assert c.thermal and c.isotherms == 5


def test_closeness_on_the_scale_of_the_f_test():
    c = compared("large_sigmas")
    t = c.test("BM2 -> BM3")
    bm3 = c["BM3"].fit
    # VELKOR's ESD is not rescaled (chi2w far below 1): on it K' is within one
    # ESD of 4; on s^2 = S/(N - n) it is not.
    assert not bm3.rescaled and abs(bm3.params["Kp"] - 4.0) < bm3.esd["Kp"]
    assert t.closeness.esd == pytest.approx(bm3.esd["Kp"] * math.sqrt(bm3.chi2w), rel=1e-12)
    assert abs(t.closeness.distance) > 1.0 and not t.closeness.within_one_esd
    assert c["BM3"].scatter.verdict == "far below"


def test_scatter_tails_are_scipys():
    c = compared("pv")
    for row in c.rows:
        nu = len(c.data) - row.fit.nvarys
        assert row.scatter.lower_tail == pytest.approx(stats.chi2.cdf(row.fit.wssq, nu), rel=1e-10)
        assert row.scatter.upper_tail == pytest.approx(stats.chi2.sf(row.fit.wssq, nu), rel=1e-10)


def runs_probability(runs, n1, n2):
    """P(at most `runs` runs) by the count of arrangements, with exact integers."""
    total = math.comb(n1 + n2, n1)
    count = 0
    for r in range(2, runs + 1):
        k = r // 2
        if r % 2 == 0:
            count += 2 * math.comb(n1 - 1, k - 1) * math.comb(n2 - 1, k - 1)
        else:
            count += (math.comb(n1 - 1, k) * math.comb(n2 - 1, k - 1)
                      + math.comb(n1 - 1, k - 1) * math.comb(n2 - 1, k))
    return count / total


def test_runs_of_the_residual_signs_in_order_of_pressure():
    c = compared("misfit")
    order = np.argsort(c.data.p, kind="stable")
    for row in c.rows:
        signs = np.sign(row.fit.residual[order])
        signs = signs[signs != 0]
        runs = 1 + int(np.count_nonzero(signs[1:] != signs[:-1]))
        n1, n2 = int(np.sum(signs > 0)), int(np.sum(signs < 0))
        assert (row.runs.runs, row.runs.positive, row.runs.negative) == (runs, n1, n2)
        assert row.runs.p == pytest.approx(runs_probability(runs, n1, n2), rel=1e-12)
    assert c["BM2"].runs.significant and "systematic misfit" in c["BM2"].runs.note
    assert not c["V"].runs.significant


def test_aicc_of_each_converged_fit():
    c = compared("misfit")
    n = len(c.data)
    for row in c.rows:
        k = row.fit.nvarys
        assert row.aicc == pytest.approx(row.fit.wssq + 2 * k + 2 * k * (k + 1) / (n - k - 1),
                                         rel=1e-14)
    assert c.best.name == "V" and c.best.delta_aicc == 0.0
    assert c.aicc_verdict.startswith("lowest AICc: V")
    unit = compared("pv", weights="unit")
    row = unit["BM2"]
    k = row.fit.nvarys + 1
    assert row.aicc == pytest.approx(16 * math.log(row.fit.wssq / 16) + 2 * k
                                     + 2 * k * (k + 1) / (16 - k - 1), rel=1e-12)


@pytest.mark.parametrize("name, weights, form, verdict", [
    ("pv", None, "known sigmas", "as expected"),
    ("scale", None, "scale estimated", "far above"),
    ("pv", "unit", "unit weights", "not judged"),
])
def test_the_data_sets_sigmas_judged_once_and_the_form_of_aicc(name, weights, form, verdict):
    c = compared(name, weights=weights)
    assert (c.aicc_form, c.sigmas.verdict) == (form, verdict)
    if weights == "unit":
        assert c.sigmas_judged_on is None
        return
    # Judged on the converged fit of lowest weighted chi-squared per degree
    # of freedom, with that fit's own tails.
    lowest = min((r for r in c.rows if r.end == "converged"),
                 key=lambda r: r.fit.wssq / (len(c.data) - r.fit.nvarys))
    assert c.sigmas_judged_on is lowest
    nu = len(c.data) - lowest.fit.nvarys
    assert c.sigmas.upper_tail == pytest.approx(stats.chi2.sf(lowest.fit.wssq, nu), rel=1e-10)
    if form == "scale estimated":
        n = len(c.data)
        for row in c.rows:
            k = row.fit.nvarys + 1
            assert row.aicc == pytest.approx(n * math.log(row.fit.wssq / n) + 2 * k
                                             + 2 * k * (k + 1) / (n - k - 1), rel=1e-12)


def test_too_few_data_for_the_fourth_orders():
    c = compared("four_points")
    for name in ("BM4", "NS4"):
        assert c[name].end == "too few data"
        assert "TOO FEW DATA" in c[name].message  # the comparison's row keeps the engine's words
        assert not c[name].fit.success
    assert c.test("BM3 -> BM4").verdict == "not tested: BM4 too few data"
    assert c.choices[0].order == 2


def test_given_starting_values():
    data = velkor.read_data(DATA["edges"])
    c = velkor.compare(data, start={"V0": 8.07, "K0": 180.0})
    for name in ("M", "BM2", "V", "NS2"):
        assert c[name].start["V0"] == pytest.approx(8.07, rel=1e-15)
        assert c[name].start["K0"] == 180.0
    assert c.choices[0].order == 2


@pytest.mark.parametrize("kwargs, error, words", [
    (dict(start={"V1": 3.0}), ValueError, "unknown parameter"),
    (dict(start={"alpha0": 3e-5}), ValueError, "thermal parameter"),
    (dict(start={"K0": 0.0}), ValueError, "at least 1e-5"),
    (dict(start={"K0": float("nan")}), ValueError, "finite"),
    (dict(start=[1, 2]), TypeError, "mapping"),
    (dict(weights="t"), ValueError, "sigma T"),
    (dict(tref="warm"), TypeError, "tref"),
])
def test_refusals(kwargs, error, words):
    with pytest.raises(error, match=words):
        compared("pv", **kwargs)
    with pytest.raises(TypeError, match="velkor.Data"):
        velkor.compare(str(DATA["pv"]))


def test_a_start_of_the_other_kind_is_refused():
    # As fit refuses it: the V0 of a cell-edge EoS is an edge, not a volume.
    edges = velkor.read_data(DATA["edges"])
    with pytest.raises(ValueError, match="starting Eos is a cell-edge EoS and the data are volumes"):
        compared("pv", start=velkor.fit(edges, eos="BM2").eos)
    with pytest.raises(ValueError, match="starting Eos is a volume EoS and the data are cell edges"):
        velkor.compare(edges, start=velkor.Eos("BM2", V0=74.7, K0=160.0))


def test_docstrings_and_repr():
    for obj in (velkor.compare, velkor.Comparison):
        doc = inspect.getdoc(obj)
        assert ("Parameters\n----------" in doc) or ("Attributes\n----------" in doc)
    assert "Raises" in velkor.compare.__doc__ and "Returns" in velkor.compare.__doc__
    c = compared("pv")
    assert repr(c).startswith("<velkor.Comparison of 16 data: Birch-Murnaghan: order 2")
    assert c.verdicts == [ch.verdict for ch in c.choices] + [c.aicc_verdict]
    with pytest.raises(KeyError, match="the rows are M, BM2"):
        c["BM5"]


def test_the_table_in_its_three_styles_holds_the_same_cells():
    c = compared("pvt")
    cells = c.cells()
    assert list(cells) == ["heading", "fits", "tests", "verdicts", "notes"]
    assert cells["heading"].rows == [["pvt.dat", "35", "P-V-T data, T(ref) = 298, 5 isotherms",
                                      "weights from sigma(P), sigma(T), sigma(V)"]]
    fits = cells["fits"]
    assert [r[0] for r in fits.rows] == [r.family for r in c.rows]
    assert all(len(r) == len(fits.header) == len(fits.words) for r in fits.rows)
    assert "alpha0*1e5" in fits.header and "dK/dT esd" in fits.header
    # The CSV form read back by Python's csv module: the cells, block by block.
    blocks = c.table("csv").split("\n\n")
    assert [list(csv.reader(io.StringIO(b))) for b in blocks] == [
        [s.header] + s.rows for s in cells.values()]
    text = c.table()
    assert text == c.table("text") and text.endswith("\n")
    assert text.splitlines()[0] == cells["heading"].lines[0]
    assert "  " + cells["notes"].lines[0] in text.splitlines()
    markdown = c.table("markdown").splitlines()
    assert markdown[0] == cells["heading"].lines[0]
    assert sum(line.startswith("|") for line in markdown) == 2 + 8 + 2 + 6


@pytest.mark.parametrize("data_name, shown", [
    (None, "pv.dat"), ("my data.dat", "my data.dat"), ("bad\udcffname.dat", "bad\udcffname.dat"),
])
def test_the_name_the_heading_shows(data_name, shown):
    c = compared("pv")
    assert c.table(data_name=data_name).startswith(shown + ": 16 data, P-V data; ")
    assert c.cells(data_name)["heading"].rows[0][0] == shown
    p, v = c.data.p, c.data.v
    assert velkor.compare(velkor.Data(p, v)).table().startswith("data: 16 data, P-V data; unit weights\n")


@pytest.mark.parametrize("kwargs, error, words", [
    (dict(style="html"), ValueError, "'text', 'csv' or 'markdown'"),
    (dict(data_name=b"pv.dat"), TypeError, "data_name"),
])
def test_table_refusals(kwargs, error, words):
    with pytest.raises(error, match=words):
        compared("pv").table(**kwargs)
