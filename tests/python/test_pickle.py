"""Data, Fit, Eos, Comparison and its rows, fit_many's Fits and the summary
pickle and deep-copy, and come back equal: every attribute to the last bit,
the report and log texts, the table; a fit of the unpickled Data is the fit
of the original bit for bit; loading fits nothing again (the result itself is
carried, as Dask ships results back from its workers)."""

import copy
import math
import pickle

import numpy as np
import pytest

import velkor
from alike import alike, alike_fits
from conftest import SOURCE


def equal(a, b):
    alike(a, b)


def fits():
    pv = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    pvt = velkor.read_data(SOURCE / "examples" / "pvt" / "pvt.dat")
    edges = velkor.read_data(SOURCE / "examples" / "edges" / "edges.dat")
    stopped = velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0], v=[74.7, 74.25, 73.8, 73.4, 73.0],
                          sigma_p=[0.1, 0.1, 0.0, 0.1, 0.1])
    return {
        "converged": velkor.fit(pv, "BM3"),
        "pvt": velkor.fit(pvt, "BM3"),
        "edges": velkor.fit(edges, "V", start={"V0": 4.2}),
        "tref": velkor.fit(pv, "NS2", tref=300.0),
        "sigma error": velkor.fit(stopped, "BM2", weights="p"),
        "scale_covar": velkor.fit(pv, "BM3", scale_covar=True),
    }


FITS = fits()


@pytest.mark.parametrize("copier", [lambda x: pickle.loads(pickle.dumps(x)), copy.deepcopy],
                         ids=["pickle", "deepcopy"])
@pytest.mark.parametrize("name", list(FITS))
def test_a_fit_comes_back_whole(name, copier):
    f = FITS[name]
    g = copier(f)
    alike_fits(f, g)
    assert g.eos == f.eos
    alike(copier(f.eos), f.eos)  # an Eos with its covariance, alone
    # The data come back too: their fit is the fit, bit for bit.
    args = {"edges": {"eos": "V", "start": {"V0": 4.2}}, "tref": {"eos": "NS2", "tref": 300.0},
            "sigma error": {"eos": "BM2", "weights": "p"}, "scale_covar": {"scale_covar": True}}.get(name, {})
    again = velkor.fit(g.data, **args)
    alike_fits(again, f)


@pytest.mark.parametrize("data", [FITS["converged"].data, FITS["pvt"].data, FITS["edges"].data,
                                  velkor.read_columns(SOURCE / "examples" / "quickstart" / "pv.csv")],
                         ids=["pv", "pvt", "edges", "columns"])
def test_data_come_back_whole(data):
    for copier in (lambda x: pickle.loads(pickle.dumps(x)), copy.deepcopy):
        d = copier(data)
        equal(data, d)
        assert repr(d) == repr(data)
        if data.columns is not None:
            assert d.data_file() == data.data_file()
        for column in ("p", "v", "volume"):
            assert not getattr(d, column).flags.writeable


def test_a_comparison_and_its_rows_come_back_whole():
    c = velkor.compare(FITS["converged"].data)
    for copier in (lambda x: pickle.loads(pickle.dumps(x)), copy.deepcopy):
        d = copier(c)
        equal(c, d)
        for style in ("text", "csv", "markdown"):
            assert d.table(style) == c.table(style)
        equal(d.cells(), c.cells())
        for r, s in zip(c.rows, d.rows):
            if r.fit is not None:
                alike_fits(r.fit, s.fit)
        row = copier(c["BM3"])
        equal(c["BM3"], row)


def test_many_fits_and_their_summary_come_back_whole():
    sets = [FITS["converged"].data, FITS["pvt"].data]
    many = velkor.fit_many(sets, "BM3")
    back = pickle.loads(pickle.dumps(many))
    assert back.keys == many.keys and len(back) == len(many)
    for f, g in zip(many, back):
        alike_fits(f, g)
    table = many.summary()
    assert velkor.summary(back).equals(table)
    assert pickle.loads(pickle.dumps(table)).equals(table)
    e = velkor.Eos("BM4", V0=74.7, K0=160.0, Kp=4.5, Kpp=-0.03)
    equal(pickle.loads(pickle.dumps(e)), e)


@pytest.mark.parametrize("name", list(FITS))
def test_equal_results_pickle_to_equal_bytes(name):
    # A cache may key on the bytes: a result that came back pickles as it did.
    once = pickle.dumps(FITS[name])
    assert pickle.dumps(pickle.loads(once)) == once


def test_loading_fits_nothing_again(monkeypatch):
    dumped = pickle.dumps([FITS["converged"], velkor.compare(FITS["converged"].data)])

    def refused(*args, **kwargs):
        raise AssertionError("a fit was made while loading")

    for name in ("fit", "compare", "fit_many", "compare_many"):
        monkeypatch.setattr(velkor._core, name, refused)
    f, c = pickle.loads(dumped)
    assert f.console_report() == FITS["converged"].console_report()
    assert math.isfinite(c["BM3"].fit.chi2w)


# ------------------------------------------------------------- E-V results

def energy_objects():
    data = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")
    v = np.linspace(19.0, 22.0, 9)
    weighted = velkor.EnergyData(v, -5.4 + 0.014 * (v - 20.4) ** 2 - 0.004 * (v - 20.4) ** 3,
                                 sigma_e=np.full(9, 1e-3), unit="Ry", per="atom", name="w")
    return {
        "data": data,
        "weighted data": weighted,
        "fit": velkor.fit_energy(data, "BM3"),
        "weighted fit": velkor.fit_energy(weighted, "V", weights="e"),
        "scale_covar": velkor.fit_energy(data, "NS3", scale_covar=True),
        "curve": velkor.EnergyCurve("BM4", e0=-5.42, V0=20.45, K0=88.0, Kp=4.25, Kpp=-0.06, unit="Ha"),
        "comparison": velkor.compare_energy(data),
        "many": velkor.fit_energy_many({"a": data, "b": weighted, "none": None}, "BM2", errors="keep"),
    }


ENERGY = energy_objects()


@pytest.mark.parametrize("copier", [lambda x: pickle.loads(pickle.dumps(x)), copy.deepcopy],
                         ids=["pickle", "deepcopy"])
@pytest.mark.parametrize("name", list(ENERGY))
def test_energy_data_fits_curves_and_comparisons_come_back_whole(name, copier):
    a = ENERGY[name]
    b = copier(a)
    equal(a, b)
    assert repr(b) == repr(a)
    if isinstance(a, velkor.EnergyFit):
        assert b.console_report() == a.console_report() and b.report() == a.report()
        # The data come back too: their fit is the fit, bit for bit.
        again = velkor.fit_energy(b.data, a.eos.name, weights=a.weights, scale_covar=a.scale_covar)
        assert again.console_report() == a.console_report()
        equal(again, a)
    if isinstance(a, velkor.EnergyComparison):
        assert b.table() == a.table() and b.table("csv") == a.table("csv")
        equal(b.cells(), a.cells())
    if isinstance(a, velkor.EnergyFits):
        assert b.keys == a.keys and b.ends == a.ends
        assert all(np.array_equal(b.params()[k], a.params()[k], equal_nan=True) for k in a.params())
        assert str(b["none"]) == str(a["none"])


@pytest.mark.parametrize("name", ["fit", "weighted fit", "comparison"])
def test_equal_energy_results_pickle_to_equal_bytes(name):
    once = pickle.dumps(ENERGY[name])
    assert pickle.dumps(pickle.loads(once)) == once


def test_loading_energy_results_fits_nothing_again(monkeypatch):
    dumped = pickle.dumps([ENERGY["fit"], ENERGY["comparison"], ENERGY["many"]])

    def refused(*args, **kwargs):
        raise AssertionError("a fit was made while loading")

    for name in ("fit_energy", "fit_energy_many", "compare_energy"):
        monkeypatch.setattr(velkor._core, name, refused)
    f, c, many = pickle.loads(dumped)
    assert f.console_report() == ENERGY["fit"].console_report()
    assert math.isfinite(c["BM3"].fit.chi2w) and many["a"].chi2w == ENERGY["many"]["a"].chi2w
