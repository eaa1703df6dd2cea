"""velkor.fit_many, compare_many and summary: each result the one velkor.fit
or velkor.compare makes of the set alone, every attribute to the last bit, in
the order of the sets, from a list of Data and from one table grouped by a
column; refusals named by set; the summary table against the fits."""

import math
import sys

import numpy as np
import pytest

import velkor
from alike import alike_fits
from conftest import SOURCE

pd = pytest.importorskip("pandas")


def _bits(x):
    return np.asarray(x, dtype=float).tobytes()


def same_fit(a, b):
    """Every attribute of two fits, numbers as bits, and their texts."""
    assert type(a) is velkor.Fit and type(b) is velkor.Fit
    alike_fits(a, b)


def bm3_sets(count, n=14, edges=False):
    e = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.5)
    rng = np.random.default_rng(7)
    v = np.linspace(74.7, 66.0, n)
    out = []
    for k in range(count):
        p = e.pressure(v) + rng.normal(0.0, 0.03, n)
        if edges:
            out.append(velkor.Data(p=p, v=np.cbrt(v), sigma_p=np.full(n, 0.03), edges=True))
        else:
            out.append(velkor.Data(p=p, v=v, sigma_p=np.full(n, 0.03), sigma_v=np.full(n, 0.01)))
    return out


@pytest.fixture(scope="module")
def sets():
    return (bm3_sets(5) + [velkor.read_data(SOURCE / "examples" / "pvt" / "pvt.dat"),
                           velkor.read_data(SOURCE / "examples" / "edges" / "edges.dat")] + bm3_sets(2, edges=True))


# (arguments of fit_many, the velkor.fit arguments of each set by position)
CASES = [
    ({}, {}),
    ({"eos": "V", "weights": "unit"}, {}),
    ({"eos": "NS2", "start": {"K0": 150.0}}, {}),
    ({"per_set": {1: {"eos": "BM4"}, 3: {"start": {"V0": 74.0, "K0": 150.0, "Kp": 4.0}},
                  4: {"refine": ["V0", "K0"], "start": {"Kp": 4.5}, "weights": ["p"]}}},
     {1: {"eos": "BM4"}, 3: {"start": {"V0": 74.0, "K0": 150.0, "Kp": 4.0}},
      4: {"refine": ["V0", "K0"], "start": {"Kp": 4.5}, "weights": ["p"]}}),
    ({"scale_covar": True}, {}),
    ({"scale_covar": False, "eos": "BM2"}, {}),
]


@pytest.mark.parametrize("args, per_set", CASES)
def test_each_fit_is_the_fit_made_alone_in_order(sets, args, per_set):
    fits = velkor.fit_many(sets, **args)
    assert len(fits) == len(sets) and fits.keys == list(range(len(sets)))
    common = {k: v for k, v in args.items() if k != "per_set"}
    alone = [velkor.fit(d, **{**common, **per_set.get(i, {})}) for i, d in enumerate(sets)]
    for i, d in enumerate(sets):
        same_fit(fits[i], alone[i])
        assert fits[i].data is d
    # The summary the batch makes in one pass is the table of the fits made alone.
    assert velkor.fit_many(sets, **args).summary().equals(velkor.summary(alone))


def table_of(sets):
    return pd.DataFrame({
        "crystal": np.repeat(["c%d" % k for k in range(len(sets))], [len(d) for d in sets]),
        "p": np.concatenate([d.p for d in sets]), "v": np.concatenate([d.v for d in sets]),
        "sp": np.concatenate([d.sigma_p for d in sets])})


def test_a_table_grouped_by_a_column_gives_the_fits_of_its_sets(sets):
    pv = sets[:5]
    table = table_of(pv)
    # Rows of the sets interleaved: each set is still its rows in their order.
    shuffled = table.iloc[np.argsort(np.tile(np.arange(14), 5), kind="stable")]
    fits = velkor.fit_many(shuffled, "BM3", by="crystal", columns={"p": "p", "v": "v", "sigma_p": "sp"})
    assert fits.keys == ["c%d" % k for k in range(5)]
    for i, d in enumerate(pv):
        alone = velkor.fit(velkor.Data(p=d.p, v=d.v, sigma_p=d.sigma_p), "BM3")
        assert fits.data(i).name == "c%d" % i
        same_fit(fits[i], velkor.fit(fits.data(i), "BM3"))
        assert _bits(list(fits[i].params.values())) == _bits(list(alone.params.values()))


def test_refused_sets_are_named_or_kept(sets):
    few = velkor.Data(p=[0.0, 1.0, 2.0], v=[74.7, 74.2, 73.8])
    with pytest.raises(velkor.FitError, match=r"set 1: too few data: 3 data for 3 refined parameters"):
        velkor.fit_many([sets[0], few])
    with pytest.raises(velkor.FitError, match=r"set 0: weights use sigma T"):
        velkor.fit_many([sets[0]], weights="pt")
    with pytest.raises(velkor.ParameterError, match=r"set 0: refine: Kp is neither refined nor given"):
        velkor.fit_many([sets[0]], refine=["V0", "K0"])
    with pytest.raises(velkor.FitError):
        velkor.fit(sets[0], weights="pt")  # the same refusals as a fit alone
    fits = velkor.fit_many([sets[0], few, sets[1]], errors="keep")
    assert isinstance(fits[1], velkor.FitError) and "too few data" in str(fits[1])
    same_fit(fits[2], velkor.fit(sets[1]))
    table = velkor.summary(fits)
    assert list(table["end"]) == ["converged", "refused", "converged"]


def test_comparisons_are_the_comparisons_made_alone(sets):
    chosen = [sets[0], sets[5], sets[6], sets[2]]
    many = velkor.compare_many(chosen)
    for c, d in zip(many, chosen):
        alone = velkor.compare(d)
        for style in ("text", "csv", "markdown"):
            assert c.table(style) == alone.table(style)
        for r, s in zip(c.rows, alone.rows):
            assert r.end == s.end and r.start_from == s.start_from
            if r.fit is not None:
                same_fit(r.fit, s.fit)
    table = velkor.summary(many)
    assert len(table) == 8 * len(chosen)
    assert list(table["eos"][:8]) == list(velkor.EOS_NAMES)


def test_the_summary_holds_each_fit(sets):
    fits = velkor.fit_many(sets, "BM3")
    table = fits.summary()
    assert list(table.columns[:6]) == ["set", "eos", "end", "n", "cycles", "chi2w"]
    for i, f in enumerate(fits):
        row = table.iloc[i]
        assert row["end"] == f.end and row["n"] == f.ndata and row["cycles"] == f.cycles
        assert _bits(row["chi2w"]) == _bits(f.chi2w)
        for name, value in f.params.items():
            esd = math.nan if f.esd[name] is None else f.esd[name]
            assert _bits(row[name]) == _bits(value) and _bits(row[name + "_esd"]) == _bits(esd)
    # The same table from fits made one by one, and a list of dicts without pandas.
    alone = velkor.summary([velkor.fit(d, "BM3") for d in sets])
    assert alone.equals(table)


def test_the_summary_without_pandas_is_a_list_of_dicts(sets, monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    rows = velkor.summary(velkor.fit_many(sets[:2]))
    assert isinstance(rows, list) and rows[0]["end"] == "converged" and "K0_esd" in rows[0]


def _energy_curves(count, n=9):
    """E-V curves about a minimum, each its own (E0, V0, K0 and a cubic term
    that the orders see), with a sigma of E on every other one."""
    rng = np.random.default_rng(11)
    out = []
    for k in range(count):
        v0 = 20.0 + 0.1 * k
        v = np.linspace(0.92 * v0, 1.08 * v0, n)
        x = v - v0
        e = -5.4 + 0.5 * 0.55 * x * x / v0 - 0.004 * x ** 3 + rng.normal(0.0, 1e-5, n)
        sigma = np.full(n, 1e-5) if k % 2 else None
        out.append(velkor.EnergyData(v, e, sigma_e=sigma))
    return out


def same_energy_fit(a, b):
    for name in ("params", "esd", "start"):
        assert _bits(list(getattr(a, name).values())) == _bits(list(getattr(b, name).values())), name
    for name in ("covariance", "e_calc", "weight", "residual", "chi2w", "aic", "bic"):
        assert _bits(getattr(a, name)) == _bits(getattr(b, name)), name
    assert (a.end, a.cycles, a.refined, a.warnings) == (b.end, b.cycles, b.refined, b.warnings)
    assert a.console_report() == b.console_report()


@pytest.mark.parametrize("form", ["BM2", "BM3", "BM4", "V", "NS3", "M"])
def test_each_energy_fit_of_many_is_the_fit_made_alone(form):
    # The curves through the core's E-V batch (more than one task, so that
    # the threads share them) against fit_energy of each curve, bit for bit,
    # in order; a curve of two points is refused in its place.
    curves = _energy_curves(40)
    curves.insert(3, velkor.EnergyData(curves[0].v[:2], curves[0].e[:2]))
    many = velkor.fit_energy_many(curves, form, errors="keep")
    assert len(many) == len(curves)
    assert isinstance(many[3], velkor.FitError)
    for k, d in enumerate(curves):
        if k != 3:
            same_energy_fit(many[k], velkor.fit_energy(d, form))
    # Rows of two arrays are the same fits.
    v = np.array([d.v for k, d in enumerate(curves) if k != 3])
    e = np.array([d.e for k, d in enumerate(curves) if k != 3])
    rows = velkor.fit_energy_many((v, e), form)
    for k in range(len(rows)):
        same_energy_fit(rows[k], velkor.fit_energy(velkor.EnergyData(v[k], e[k]), form))


def test_energy_curves_of_many_give_back_their_minimum():
    # A curve E0 + K0 (V - V0)^2 / (2 V0) is its own second-order expansion:
    # the Birch-Murnaghan form of order 2 fitted to it among others gives back
    # V0 and E0 near the values that made it.
    v = np.linspace(19.5, 21.5, 9)
    e = -5.42 + 0.02 * (v - 20.45) ** 2 / 20.45
    many = velkor.fit_energy_many([velkor.EnergyData(v, e), velkor.EnergyData(v + 1.0, e)], "BM2")
    assert many.ends == ["converged", "converged"]
    assert abs(many.params()["V0"][0] - 20.45) < 0.05 and abs(many.params()["E0"][0] + 5.42) < 1e-4
    assert abs(many.params()["V0"][1] - 21.45) < 0.05
