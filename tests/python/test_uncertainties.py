"""The uncertainties of the module against independent references: the
three rules of the ESDs against scipy's curve_fit (absolute_sigma False and
True) in the three regimes of chi2w; lmfit's statistics by their
definitions; the band's Student-t quantile; ESDs of K, K', K'' at a volume;
an Eos with ESDs or a covariance and the argument's own sigma; the polished
volume; the way out to uncertainties; the short report."""

import math

import numpy as np
import pytest

import velkor

scipy_optimize = pytest.importorskip("scipy.optimize")

V0, K0, KP = 74.7, 160.0, 4.3
TRUE = velkor.Eos("BM3", V0=V0, K0=K0, Kp=KP)
VOLS = np.linspace(74.0, 66.0, 14)
PATTERN = np.array([1.0, -2.0, 1.0, 0.5, -0.5, 1.5, -1.0])


def p_bm3(v, v0, k0, kp):
    x = v0 / v
    return 1.5 * k0 * (x ** (7.0 / 3.0) - x ** (5.0 / 3.0)) * (1.0 + 0.75 * (kp - 4.0) * (x ** (2.0 / 3.0) - 1.0))


# (regime, noise of P, sigma P; 0 for unit weights)
REGIMES = [("chi2w above 1", 0.05, 0.01), ("chi2w below 1", 0.005, 0.05), ("unit weights", 0.02, 0.0)]


def data_of(noise, sigma):
    p = TRUE.pressure(VOLS) + noise * np.resize(PATTERN, len(VOLS))
    return velkor.Data(p, VOLS, sigma_p=np.full(len(VOLS), sigma)) if sigma else velkor.Data(p, VOLS), p


@pytest.mark.parametrize("regime, noise, sigma", REGIMES, ids=[r[0] for r in REGIMES])
def test_each_rule_of_the_esds_is_one_of_curve_fit(regime, noise, sigma):
    d, p = data_of(noise, sigma)
    s = None if sigma == 0.0 else np.full(len(VOLS), sigma)
    popt, scaled = scipy_optimize.curve_fit(p_bm3, VOLS, p, p0=[V0, K0, KP], sigma=s)
    _, absolute = scipy_optimize.curve_fit(p_bm3, VOLS, p, p0=[V0, K0, KP], sigma=s,
                                           absolute_sigma=True)
    for rule, matrix in ((True, scaled), (False, absolute)):
        f = velkor.fit(d, "BM3", scale_covar=rule)
        assert [f.params[n] for n in f.names] == pytest.approx(popt, rel=1e-8)
        assert [f.esd[n] for n in f.names] == pytest.approx(np.sqrt(np.diag(matrix)), rel=1e-6)
        assert f.covariance == pytest.approx(matrix, rel=1e-6, abs=1e-14)
        assert f.rescaled == rule
    console = velkor.fit(d, "BM3")
    same = velkor.fit(d, "BM3", scale_covar=(console.chi2w > 1.0 or sigma == 0.0))
    assert dict(console.esd) == dict(same.esd)
    # The console's report keeps the console's rule, whatever the setting.
    assert velkor.fit(d, "BM3", scale_covar=False).console_report() == console.console_report()


def test_lmfits_statistics_by_their_definitions():
    d, p = data_of(0.05, 0.01)
    f = velkor.fit(d, "BM3")
    w = 1.0 / 0.01 ** 2
    chisqr = float(np.sum(w * (p - p_bm3(VOLS, *[f.params[n] for n in ("V0", "K0", "Kp")])) ** 2))
    assert f.chisqr == pytest.approx(chisqr, rel=1e-9) and f.chisqr == f.wssq
    assert (f.ndata, f.nvarys, f.nfree) == (14, 3, 11)
    assert f.redchi == f.chi2w == pytest.approx(chisqr / 11, rel=1e-9)
    assert f.aic == pytest.approx(14 * math.log(chisqr / 14) + 2 * 3, rel=1e-9)
    assert f.bic == pytest.approx(14 * math.log(chisqr / 14) + math.log(14) * 3, rel=1e-9)


def test_the_band_is_sigma_p_times_the_quantile():
    d, _ = data_of(0.05, 0.01)
    f = velkor.fit(d, "BM3")
    v = np.array([73.0, 68.0])
    _, s = f.eos.pressure(v, esd=True)
    # Student's t with 11 degrees of freedom, as scipy gives it.
    from scipy.stats import norm, t
    assert f.band(v, level=0.95) == pytest.approx(t.ppf(0.975, 11) * s, rel=1e-9)
    one = 2 * norm.cdf(1.0) - 1
    assert f.band(v) == pytest.approx(t.ppf((1 + one) / 2, 11) * s, rel=1e-9)
    assert np.array_equal(f.band(v, student=False), s)
    assert f.band(v, level=0.95, student=False) == pytest.approx(1.959964 * s, rel=1e-6)
    assert np.array_equal(f.eval_uncertainty(v), f.band(v))


def test_fixed_and_implied_parameters_have_no_esd():
    d, _ = data_of(0.05, 0.01)
    f = velkor.fit(d, "BM3", refine=("V0", "K0"), start={"Kp": 4.3})
    assert f.esd["Kp"] is None and f.esd["Kpp"] is None and f.esd["K0"] > 0


# At a volume, K, K' and K'' against differences of the fitted EoS's parameters.
@pytest.mark.parametrize("name", ["bulk_modulus", "kprime", "kprime2"])
def test_esds_at_a_volume(name):
    d, _ = data_of(0.05, 0.01)
    f = velkor.fit(d, "BM3")
    value, sigma = getattr(f.eos, name)(v=70.0, esd=True)
    names, c = f.eos.covariance
    g = []
    for n in names:
        h = 1e-3 * abs(f.params[n])
        up = dict(f.params, **{n: f.params[n] + h})
        down = dict(f.params, **{n: f.params[n] - h})
        up.pop("Kpp"), down.pop("Kpp")
        g.append((getattr(velkor.Eos("BM3", **up), name)(v=70.0)
                  - getattr(velkor.Eos("BM3", **down), name)(v=70.0)) / (2 * h))
    g = np.array(g)
    assert sigma == pytest.approx(math.sqrt(g @ c @ g), rel=1e-3)


def gold():
    # A made-up gold standard (plausible, not published): Vinet V0 67.85 A^3,
    # K0 167 GPa, K' 5.9, with correlated ESDs.
    c = np.array([[0.0004, 0.0, 0.0], [0.0, 9.0, -0.5], [0.0, -0.5, 0.04]])
    return velkor.Eos("V", V0=67.85, K0=167.0, Kp=5.9, covariance=c)


def test_an_eos_given_a_covariance_propagates_it_and_the_volumes_sigma():
    e = gold()
    assert e.has_esd and e.esd == pytest.approx({"V0": 0.02, "K0": 3.0, "Kp": 0.2})
    p, s = e.pressure(60.0, esd=True)
    names, c = e.covariance
    h = 1e-4
    g = []
    for n in names:
        up, down = dict(e.params), dict(e.params)
        up[n] += h * e.params[n]
        down[n] -= h * e.params[n]
        g.append((velkor.Eos("V", **up).pressure(60.0) - velkor.Eos("V", **down).pressure(60.0))
                 / (2 * h * e.params[n]))
    g = np.array(g)
    assert s == pytest.approx(math.sqrt(g @ c @ g), rel=1e-6)
    # The volume's own sigma by dP/dV = -K/V.
    _, both = e.pressure(60.0, sigma_v=0.05)
    k = e.bulk_modulus(v=60.0)
    assert both == pytest.approx(math.sqrt(s ** 2 + (k / 60.0 * 0.05) ** 2), rel=1e-12)
    plain = velkor.Eos("V", V0=67.85, K0=167.0, Kp=5.9)
    assert plain.pressure(60.0, sigma_v=0.05)[1] == pytest.approx(k / 60.0 * 0.05, rel=1e-12)
    with pytest.raises(velkor.EvaluationError):
        plain.pressure(60.0, esd=True)
    assert velkor.Eos("V", V0=67.85, K0=167.0, Kp=5.9, esd={"K0": 3.0}).esd == {"K0": 3.0}


def test_correlated_values_of_uncertainties():
    uncertainties = pytest.importorskip("uncertainties")
    e = gold()
    values = e.correlated_values()
    assert values["K0"].nominal_value == 167.0 and values["K0"].std_dev == pytest.approx(3.0)
    assert uncertainties.covariance_matrix([values["K0"], values["Kp"]])[0][1] == pytest.approx(-0.5)
    d, _ = data_of(0.05, 0.01)
    f = velkor.fit(d, "BM3")
    fv = f.correlated_values()
    assert fv["K0"].std_dev == pytest.approx(f.esd["K0"], rel=1e-12)


def test_the_polished_volume_is_the_root_to_its_last_digits():
    p = np.array([0.5, 5.0, 50.0, 200.0])
    v = TRUE.volume(p, polish=True)
    console = TRUE.volume(p)
    assert np.all(np.abs(v - console) <= 2e-5 * p * v / TRUE.bulk_modulus(v=v))
    for pi, vi in zip(p, v):
        low, high = np.nextafter(np.nextafter(vi, 0), 0), np.nextafter(np.nextafter(vi, 200), 200)
        assert TRUE.pressure(low) >= pi >= TRUE.pressure(high)


def test_the_short_report_says_what_a_reader_needs():
    d, _ = data_of(0.05, 0.01)
    text = velkor.fit(d, "BM3").report()
    for words in ("BM3 to 14 data", "converged in", "redchi", "aic", "K0", "+/-", "(implied)",
                  "C(K0, Kp)"):
        assert words in text
    assert "INPUT <CR>" not in text
