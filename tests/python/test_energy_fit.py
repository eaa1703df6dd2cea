"""E-V fits through the module: every form recovers the parameters that made
its data; every number and text of a fit, of many fits in one call, of the
comparison and of the measures of two curves is the core's, bit for bit (a
program on velkor::core alone, energy_values.cpp, prints them); the refusals
and stops are in the core's words (and the module's words of a P-V fit);
results are read-only and errors of the one family; the weights' warning of
P-V and E-V fits is the core's."""

import math
import os
import subprocess

import numpy as np
import pytest

import velkor
from conftest import SOURCE

PROGRAM = os.environ.get("VELKOR_ENERGY_VALUES", str(SOURCE / "build" / "tests" / "python" /
                                                     "velkor_energy_values"))
FORMS = ["M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"]
AT = [19.5, 20.45, 21.5]


def example():
    return velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")


def core_values(tmp_path, v, e, sigma=None, unit="eV", weighted=False):
    """What the core program prints of the data: {(key, form): [values or
    lines]}, numbers from C's %a."""
    path = tmp_path / "points.txt"
    with open(path, "w") as f:
        for k in range(len(v)):
            f.write("%r %r%s\n" % (float(v[k]), float(e[k]), "" if sigma is None else " %r" % float(sigma[k])))
    args = [PROGRAM, str(path), str(velkor.ENERGY_UNITS.index(unit))] + (["sigma"] if weighted else [])
    lines = subprocess.run(args, capture_output=True, text=True, check=True).stdout.split("\n")
    out = {}
    k = 0
    while k < len(lines) and lines[k]:
        key, name, *rest = lines[k].split(" ")
        k += 1
        if key in ("report", "table"):
            count = int(rest[0])
            out[key, name] = lines[k:k + count]
            k += count
        elif key in ("refusal", "warning"):
            out.setdefault((key, name), []).append(" ".join(rest))
        elif key == "fit":
            out[key, name] = (rest[0].replace("_", " "), int(rest[1]), int(rest[2]))
        else:
            out.setdefault((key, name), []).append([float.fromhex(x) for x in rest])
    return out


def same(a, b):
    """Equal to the last bit (NaN equal to NaN)."""
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    return a.shape == b.shape and bool(np.all((a == b) | (np.isnan(a) & np.isnan(b))))


# The data sets held to the core: the example (eV, unit weights); its
# energies as Ry; sigma E in the weights with one sigma a thousand times
# below the others (a datum that carries the weight).
def data_sets():
    d = example()
    sig = np.full(len(d), 2e-5)
    sig[3] = 2e-8
    return {
        "example": dict(v=d.v, e=d.e, unit="eV"),
        "rydberg": dict(v=d.v, e=d.e / 13.6, unit="Ry"),
        "weighted": dict(v=d.v, e=d.e, sigma=sig, unit="eV", weighted=True),
    }


@pytest.mark.parametrize("name", ["example", "rydberg", "weighted"])
def test_every_number_and_text_of_a_fit_is_the_cores(name, tmp_path):
    s = data_sets()[name]
    core = core_values(tmp_path, s["v"], s["e"], s.get("sigma"), s["unit"], s.get("weighted", False))
    data = velkor.EnergyData(s["v"], s["e"], sigma_e=s.get("sigma"), unit=s["unit"])
    fits = {}
    for form in FORMS:
        end, cycles, n = core["fit", form]
        f = fits[form] = velkor.fit_energy(data, form)
        assert (f.end, f.cycles, f.nvarys) == (end, cycles, n), form
        names = velkor.ENERGY_PARAMETERS
        values, = core["values", form]
        esds, = core["esds", form]
        never, = core["never", form]
        shown = [p for p in names if p in f.params]
        assert same([f.params[p] for p in shown], [values[names.index(p)] for p in shown]), form
        assert same([f.esd[p] for p in f.names], [esds[names.index(p)] for p in f.names]), form
        g = velkor.fit_energy(data, form, scale_covar=False)
        assert same([g.esd[p] for p in g.names], [never[names.index(p)] for p in g.names]), form
        stats, = core["statistics", form]
        assert same([f.ru, f.rw, f.chi2, f.chi2w, f.ssq, f.wssq, f.max_delta], stats), form
        criteria, = core["criteria", form]
        assert same([f.aic, f.bic], criteria), form
        covariance, = core["covariance", form]
        assert same(f.covariance.reshape(-1), covariance), form
        eoscov, = core["eoscov", form]
        full = np.zeros((4, 4))
        names_eos, m = f.eos.covariance
        idx = [velkor.PARAMETERS.index(p) for p in names_eos]
        full[np.ix_(idx, idx)] = m
        assert same(full.reshape(-1), eoscov), form
        for (v, e, p, sp, se) in core["at", form]:
            assert same(f.energy(v), e) and same(f.curve.energy(v), e)
            assert same(f.eos.pressure(v, esd=True), (p, sp))
            assert same(f.band(v, student=False), se)
        assert f.console_report() == "\n".join(core["report", form]) + "\n", form
        assert list(f.warnings) == core.get(("warning", form), []), form
    for form in FORMS:
        m, = core["measures", form]
        assert same([velkor.delta(fits[form], fits["BM3"]), velkor.epsilon(fits[form], fits["BM3"]),
                     velkor.nu(fits[form], fits["BM3"])], m), form
    table = velkor.compare_energy(data).table(data_name="data")
    assert table == "\n".join(core["table", "data"]) + "\n"
    # Many curves in one call are the same fits, bit for bit.
    many = velkor.fit_energy_many([data, data], "BM3")
    for f in many:
        assert same(list(f.params.values()), list(fits["BM3"].params.values()))
        assert same(f.covariance, fits["BM3"].covariance)
    assert same(many.params()["K0"], [fits["BM3"].params["K0"]] * 2)
    assert same(many.esd()["Kp"], [fits["BM3"].esd["Kp"]] * 2)
    assert many.ends == ["converged", "converged"]


def test_comparison_of_the_example_end_cells_and_judgement():
    c = velkor.compare_energy(example())
    fits = c.cells()["fits"]
    end = fits.header.index("end")
    ends = {row[0] + row[1]: row[end] for row in fits.rows}
    # BM2 from the polynomial start is done in one cycle, BM3 in three.
    assert (ends["Birch-Murnaghan2"], ends["Birch-Murnaghan3"]) == ("converged (1 cycle)", "converged (3 cycles)")
    assert (c.aicc_form, c.sigmas.verdict, c.sigmas_judged_on) == ("unit weights", "not judged", None)


# ------------------------------------------------ the parameters that made the data

TRUE = dict(E0=-5.4236, V0=20.45, K0=88.0, Kp=4.25, Kpp=-0.06)


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("unit", ["eV", "Ry"])
def test_every_form_recovers_the_parameters_that_made_its_data(form, unit):
    values = {k: TRUE[k] for k in ("V0", "K0", "Kp", "Kpp")}
    if form in ("BM2", "NS2"):
        values.pop("Kp")
    if form not in ("BM4", "NS4"):
        values.pop("Kpp")
    curve = velkor.EnergyCurve(form, e0=TRUE["E0"], unit=unit, **values)
    v = np.linspace(0.94, 1.06, 11) * TRUE["V0"]
    # Sigmas of 0.1 milli-unit, far above the rounding: chi2w is below 1, the
    # ESDs are not rescaled, and the shifts meet the limit once the
    # parameters are found (of exact data with unit weights the ESDs are
    # those of the rounding, which no shift falls below).
    sigma = np.full(len(v), 1e-4)
    f = velkor.fit_energy(velkor.EnergyData(v, curve.energy(v), sigma, unit=unit), form)
    assert f.converged, f.message
    assert not f.rescaled
    for name, x in list(values.items()) + [("E0", TRUE["E0"])]:
        assert f.params[name] == pytest.approx(x, rel=1e-8), name
    assert f.minimum_sampled and f.warnings == ()
    # The fitted EoS is a P-V EoS in GPa: P(V0) = 0, K(V0) = K0 (for the
    # families without a closed form of K a central difference, to some 1e-7).
    assert abs(f.eos.pressure(f.params["V0"])) < 1e-9
    assert f.eos.bulk_modulus(v=f.params["V0"]) == pytest.approx(f.params["K0"], rel=1e-6)


# ------------------------------------------------ refusals and stops

def test_the_refusals_of_data_that_give_no_start_are_the_cores(tmp_path):
    d = example()
    three = dict(v=d.v[3:6], e=d.e[3:6])
    monotonic = dict(v=d.v[:5], e=-np.arange(5.0))
    for s in (three, monotonic):
        core = core_values(tmp_path, s["v"], s["e"])
        data = velkor.EnergyData(s["v"], s["e"])
        for form in FORMS:
            if ("refusal", form) in core:
                with pytest.raises(velkor.FitError) as caught:
                    velkor.fit_energy(data, form)
                assert str(caught.value) == core["refusal", form][0], form
    # Three points give the three parameters of BM2 and no degree of freedom:
    # the words of a P-V fit with too few data.
    with pytest.raises(velkor.FitError, match=r"^too few data: 3 data for 3 refined parameters"):
        velkor.fit_energy(velkor.EnergyData(**three), "BM2")
    # Starting values given stand in for the data's start.
    f = velkor.fit_energy(velkor.EnergyData(**monotonic), "BM2", start=dict(E0=-5.0, V0=20.0, K0=80.0))
    assert f.start == {"E0": -5.0, "V0": 20.0, "K0": 80.0, "Kp": 4.0}


def test_a_sigma_stop_is_in_the_words_of_a_pv_fit_and_its_report_the_cores(tmp_path):
    d = example()
    sigma = np.full(len(d), 2e-5)
    sigma[2] = 0.0
    core = core_values(tmp_path, d.v, d.e, sigma, weighted=True)
    f = velkor.fit_energy(velkor.EnergyData(d.v, d.e, sigma_e=sigma), "BM3")
    assert (f.end, f.success) == ("sigma error", False)
    assert f.message == "sigma error: sigma_e[2] is 0.0, too small for a weight 1/sigma_e^2"
    assert f.console_report() == "\n".join(core["report", "BM3"]) + "\n"
    assert " ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   3 IS TOO SMALL OR ZERO" in f.console_report()
    assert math.isnan(f.chi2w) and math.isnan(f.esd["K0"]) and f.warnings == ()
    with pytest.raises(velkor.FitError):
        f.correlated_values()


BAD_CALLS = [
    (lambda d: velkor.fit_energy(velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0], v=[5.0, 4.9, 4.8, 4.7, 4.6])),
     velkor.ArgumentTypeError, "data must be a velkor.EnergyData"),
    (lambda d: velkor.fit(d), velkor.ArgumentTypeError, "fit them with velkor.fit_energy"),
    (lambda d: velkor.fit_energy(d, "BM5"), velkor.ParameterError, "unknown EoS"),
    (lambda d: velkor.fit_energy(d, refine=["V0", "K0", "Kp"]), velkor.ParameterError,
     "E0 is neither refined nor given in start"),
    (lambda d: velkor.fit_energy(d, "BM2", refine=["Kp"]), velkor.ParameterError,
     "the BM2 fit cannot refine Kp; it refines E0, V0, K0"),
    (lambda d: velkor.fit_energy(d, start={"alpha0": 1e-5}), velkor.ParameterError, "unknown parameter"),
    (lambda d: velkor.fit_energy(d, start={"K0": 0.0}), velkor.ParameterError, "at least 1e-5"),
    (lambda d: velkor.fit_energy(d, "BM2", start={"Kp": 4.5}), velkor.ParameterError, "Kp is implied"),
    (lambda d: velkor.fit_energy(d, weights="e"), velkor.FitError, "which the data do not have"),
    (lambda d: velkor.fit_energy(d, weights="p"), velkor.FitError, "sigma_e only"),
    (lambda d: velkor.fit_energy(d, scale_covar="yes"), velkor.ArgumentTypeError, "scale_covar"),
    (lambda d: velkor.EnergyData(d.v, d.e[:-1]), velkor.DataError, "equal length"),
    (lambda d: velkor.EnergyData(-d.v, d.e), velkor.DataError, "v[0] is -19.223: every volume must be above 0"),
    (lambda d: velkor.EnergyData(d.v, d.e * np.nan), velkor.DataError, "finite number"),
    (lambda d: velkor.EnergyData(d.v, ["a"] * len(d)), velkor.ArgumentTypeError, "real numbers"),
    (lambda d: velkor.EnergyData(d.v, d.e, sigma_e=-d.v), velkor.DataError, "must not be negative"),
    (lambda d: velkor.EnergyData(d.v, d.e, unit="meV"), velkor.ParameterError,
     "unknown energy unit 'meV': the units are eV, Ry, Ha, kJ/mol"),
    (lambda d: velkor.EnergyData([], []), velkor.DataError, "no data"),
    (lambda d: velkor.delta(d, d), velkor.ArgumentTypeError, "velkor.EnergyFit or velkor.EnergyCurve"),
    (lambda d: velkor.fit_energy_many([d], errors="ignore"), velkor.ArgumentTypeError, "errors"),
]


@pytest.mark.parametrize("call, error, words", BAD_CALLS)
def test_refusals_say_what_is_wrong_in_the_modules_family(call, error, words):
    with pytest.raises(error) as caught:
        call(example())
    assert words in str(caught.value)
    assert isinstance(caught.value, velkor.VelkorError)


@pytest.mark.parametrize("what, attribute", [("data", "v"), ("data", "unit"), ("fit", "params"),
                                             ("fit", "eos"), ("curve", "e0")])
def test_the_objects_are_read_only(what, attribute):
    d = example()
    f = velkor.fit_energy(d)
    obj = {"data": d, "fit": f, "curve": f.curve}[what]
    with pytest.raises(AttributeError):
        setattr(obj, attribute, 1.0)
    with pytest.raises(ValueError):
        d.v[0] = 1.0
    with pytest.raises(TypeError):
        f.params["V0"] = 1.0


def test_many_curves_keep_or_raise_what_a_single_fit_refuses():
    d = example()
    short = velkor.EnergyData(d.v[:4], d.e[:4])
    curves = {"good": d, "none": None, "short": short, "flat": velkor.EnergyData(d.v, -d.v)}
    kept = velkor.fit_energy_many(curves, "BM3", errors="keep")
    assert kept.keys == ["good", "none", "short", "flat"]
    assert kept["good"].converged and kept[0] is kept["good"]
    assert str(kept["none"]) == "'none': no data"
    assert str(kept["short"]).startswith("'short': too few data: 4 data for 4 refined parameters")
    with pytest.raises(velkor.FitError) as caught:
        velkor.fit_energy(curves["flat"], "BM3")
    assert str(kept["flat"]) == "'flat': " + str(caught.value)
    assert kept.ends == ["converged", "start not valid", "start not valid", "start not valid"]
    assert math.isnan(kept.params()["V0"][3])
    with pytest.raises(velkor.FitError, match="'none': no data"):
        velkor.fit_energy_many(curves, "BM3")


# ------------------------------------------------ rules, statistics, measures

def test_the_esd_rules_and_lmfits_names():
    d = example()
    f = velkor.fit_energy(d)
    always = velkor.fit_energy(d, scale_covar=True)
    never = velkor.fit_energy(d, scale_covar=False)
    # Unit weights: the console's rule scales by chi2w, as "always" does.
    assert f.rescaled and always.rescaled and not never.rescaled
    assert same(f.covariance, always.covariance)
    for name in f.names:
        assert never.esd[name] * math.sqrt(f.chi2w) == pytest.approx(f.esd[name], rel=1e-14)
    assert f.esd["Kpp"] is None and f.names == ("E0", "V0", "K0", "Kp")
    assert f.chisqr == f.wssq and f.redchi == f.chi2w and f.nfree == len(d) - 4
    assert f.aic == pytest.approx(len(d) * math.log(f.chisqr / len(d)) + 2 * 4)
    assert f.bic == pytest.approx(len(d) * math.log(f.chisqr / len(d)) + math.log(len(d)) * 4)
    # The correlation is the covariance scaled by the ESDs.
    s = np.sqrt(np.diag(f.covariance))
    assert np.allclose(f.correlation, f.covariance / np.outer(s, s), rtol=1e-12, atol=0)
    uv = f.correlated_values()
    assert uv["K0"].std_dev == pytest.approx(f.esd["K0"], rel=1e-12)
    assert f.eval_uncertainty().shape == (len(d),)
    assert f.residual == pytest.approx(d.e - f.e_calc, abs=1e-15)


def test_the_measures_of_two_curves():
    d = example()
    a = velkor.fit_energy(d, "BM3")
    b = velkor.fit_energy(d, "V")
    assert velkor.delta(a, a) == 0.0 and velkor.nu(a, a) == 0.0 and velkor.epsilon(a, a) == 0.0
    assert velkor.delta(a, b) == velkor.delta(b, a) > 0.0
    # A curve made of the fit's EoS and E0 is the fit's curve.
    c = velkor.EnergyCurve(a.eos, e0=a.e0)
    assert velkor.delta(c, b) == velkor.delta(a, b) and velkor.nu(c, b) == velkor.nu(a, b)
    # Delta is of the curves in eV: the same curve in Ry gives the same.
    ry = velkor.fit_energy(velkor.EnergyData(d.v, d.e / velkor._energy._UNITS[1]["ev"], unit="Ry"), "V")
    assert velkor.delta(a, ry) == pytest.approx(velkor.delta(a, b), rel=1e-6)


def test_the_short_report():
    d = velkor.EnergyData(example().v, example().e, per="atom", name="ev.csv")
    f = velkor.fit_energy(d, "BM3")
    lines = f.report().splitlines()
    assert lines[0] == "[[Fit]] BM3 E(V) to 9 energies in eV per atom (unit weights)"
    # The start of BM3 is already the least-squares minimum: one cycle confirms it.
    assert lines[1] == "    ended:   converged in 1 cycle"
    assert "[[Parameters]] (E0 in eV, V0 in A^3, K0 in GPa, Kpp in 1/GPa)" in lines
    assert "    Kpp     %.10g (implied)" % f.params["Kpp"] in lines
    assert "    K0      %.10g +/- %.6g" % (f.params["K0"], f.esd["K0"]) in lines
    assert "[[Warnings]]" not in lines


def test_the_warnings_of_pv_and_ev_fits_are_the_cores():
    # A P-V fit with one sigma of P a thousand times below the others:
    # weights 1/sigma^2 of 1e10 and 1e4.
    pv = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    sp = np.array(pv.sigma_p)
    sp[2] = 1e-5
    f = velkor.fit(velkor.Data(pv.p, pv.v, sp, pv.sigma_v), "BM3", weights="p")
    consequence = (": it outweighs all the other data together, so the fit is held at it and the ESDs of "
                   "what it fixes rest on its sigma alone; check that sigma")
    assert f.warnings == (
        "datum 3 (P = 1.201, V = 74.1373) carries over 99.9 % of the total weight (weight 1e+10, the next "
        "largest 1e+04)" + consequence + " (one in per cent of P is near 0 at P near 0)",)
    assert velkor.fit(pv, "BM3").warnings == ()
    d = example()
    se = np.full(len(d), 1e-4)
    se[0] = 1e-7
    g = velkor.fit_energy(velkor.EnergyData(d.v, d.e, se), "BM3")
    assert g.warnings == ("datum 1 (V = 19.223, E = -5.401065) carries over 99.9 % of the total weight "
                          "(weight 1e+14, the next largest 1e+08)" + consequence,)
    assert g.report().splitlines()[-2:] == ["[[Warnings]]", "    " + g.warnings[0]]


NEW_SURFACE = [velkor.EnergyData, velkor.EnergyFit, velkor.EnergyCurve, velkor.fit_energy,
               velkor.fit_energy_many, velkor.compare_energy, velkor.read_energy,
               velkor.read_energy_curves, velkor.delta, velkor.epsilon, velkor.nu, velkor.EnergyFits,
               velkor.EnergyComparison]


@pytest.mark.parametrize("obj", NEW_SURFACE, ids=lambda o: o.__name__)
def test_the_ev_surface_has_numpydoc_docstrings(obj):
    import inspect
    doc = inspect.getdoc(obj)
    assert doc and len(doc) > 80
    if obj not in (velkor.delta, velkor.epsilon, velkor.nu):
        assert "Parameters\n----------" in doc or "Attributes\n----------" in doc
    if inspect.isclass(obj):
        for name in (n for n in dir(obj) if not n.startswith("_")):
            member = getattr(obj, name)
            if callable(member) or isinstance(member, property):
                assert inspect.getdoc(member), "%s.%s has no docstring" % (obj.__name__, name)


def test_many_curves_as_rows_of_arrays_are_the_single_fits():
    d = example()
    shifts = np.array([0.0, 0.001, -0.002])[:, None]
    v = np.tile(d.v, (3, 1))
    e = d.e + shifts * (d.v - 20.45) ** 2
    fits = velkor.fit_energy_many((v, e), "V")
    assert fits.keys == [0, 1, 2] and fits.eos == "V"
    for i in range(3):
        single = velkor.fit_energy(velkor.EnergyData(v[i], e[i]), "V")
        assert same(list(fits[i].params.values()), list(single.params.values()))
        assert same(list(fits.esd()["K0"])[i], single.esd["K0"])
        assert same(fits[i].data.e, e[i]) and fits[i].data.unit == "eV"
    ry = velkor.fit_energy_many((v, e / 13.6), "V", unit="Ry")
    assert ry[0].data.unit == "Ry"
    assert same(ry[0].params["K0"], velkor.fit_energy(velkor.EnergyData(v[0], e[0] / 13.6, unit="Ry"), "V").params["K0"])
    # A row the data give no start of is refused by its index; faults name the element.
    flat = np.vstack([e[:1], -v[:1]])
    kept = velkor.fit_energy_many((v[:2], flat), "BM3", errors="keep")
    assert kept[0].converged and str(kept[1]).startswith("1: ")
    with pytest.raises(velkor.DataError, match=r"v\[1, 2\] is -1.0: every volume must be above 0"):
        bad = v.copy()
        bad[1, 2] = -1.0
        velkor.fit_energy_many((bad, e), "BM3")
    with pytest.raises(velkor.FitError, match="too few data: 4 data for 4 refined parameters"):
        velkor.fit_energy_many((v[:, :4], e[:, :4]), "BM3")
