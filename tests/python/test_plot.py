"""The figure of a fit: what it draws is the engine's numbers (the curve,
the residuals, the f-F points and line), and what it computes itself (the
ellipses, the plot range) holds against the fit's matrix and data."""

import math

import matplotlib

matplotlib.use("Agg")

import numpy as np
import pytest

import velkor
from velkor import plot
from conftest import DATA_SETS, SOURCE


def fit_of(name, eos):
    entry = DATA_SETS[name]
    data = velkor.read_data(SOURCE / entry["file"])
    return velkor.fit(data, eos)


@pytest.mark.parametrize("name, eos", [("pv", "BM3"), ("edges", "V"), ("pv", "NS3"),
                                       ("pvt", "BM3"), ("pv", "M")])
def test_the_figure_draws_the_engines_numbers(name, eos, tmp_path):
    fit = fit_of(name, eos)
    fig = fit.plot()
    ax_pv, ax_res, ax_ff, ax_el = fig.axes[:4]
    # The curve: volumes of the Eos at the curve's pressures, from 0 to 5 %
    # beyond the largest datum.
    line = ax_pv.get_lines()[0]
    p = line.get_xdata()
    assert p[0] == 0.0 and p[-1] == pytest.approx(max(fit.data.p) * 1.05)
    t = plot.isotherms(fit.data.t)[0] if fit.eos.thermal else None
    assert np.array_equal(line.get_ydata(), fit.eos.volume(p, t))
    # The residuals, as the fit gives them.
    points = ax_res.get_lines()[0]
    assert np.array_equal(points.get_xdata(), fit.data.p)
    assert np.array_equal(points.get_ydata(), fit.residual)
    # f-F: the data's strain and normalized pressure and the model's line.
    if eos != "M" and not fit.eos.thermal:
        f, F, _, _ = plot.strain_data(fit)
        assert np.array_equal(f, fit.eos.strain(fit.data.v))
        ff_line = ax_ff.get_lines()[0]
        assert np.array_equal(ff_line.get_ydata(),
                              fit.eos.normalized_pressure_model(ff_line.get_xdata()))
    fig.savefig(tmp_path / "fit.png", dpi=60)
    assert (tmp_path / "fit.png").stat().st_size > 10000


@pytest.mark.parametrize("n", [0, 1])
def test_the_ellipse_is_the_level_of_the_fits_matrix(n):
    fit = fit_of("pv", "BM3")
    chi2 = plot.ellipse_levels(fit)[n][1]
    i, j = fit.names.index("K0"), fit.names.index("Kp")
    c = fit.covariance[np.ix_([i, j], [i, j])]
    x, y = plot.ellipse(c, (fit.params["K0"], fit.params["Kp"]), chi2)
    d = np.vstack([x - fit.params["K0"], y - fit.params["Kp"]])
    # Every point lies on d' C^-1 d = delta chi^2.
    q = np.einsum("in,ij,jn->n", d, np.linalg.inv(c), d)
    assert np.allclose(q, chi2, rtol=1e-9)
    # Its extent along K0 is sqrt(delta chi^2) ESDs of K0.
    assert np.max(x) - fit.params["K0"] == pytest.approx(np.sqrt(chi2) * fit.esd["K0"], rel=1e-4)


# The levels against scipy's quantiles: chi-squared with 2 degrees of freedom
# for a matrix that is not rescaled (the pv example with its sigmas, chi2w
# below 1), twice F(2, N - n) for one rescaled (unit weights; sigma P with
# chi2w above 1).
@pytest.mark.parametrize("path, weights, rescaled", [
    ("examples/pv/pv.dat", None, False),
    ("examples/pv/pv.dat", "unit", True),
    ("tests/compare/data/fourth.dat", None, True),
])
def test_the_levels_are_the_quantiles_of_their_matrix(path, weights, rescaled):
    from scipy import stats
    fit = velkor.fit(velkor.read_data(SOURCE / path), "BM3", weights=weights)
    assert fit.rescaled == rescaled
    freedom = fit.ndata - fit.nvarys
    levels = plot.ellipse_levels(fit)
    assert [level for level, _, _ in levels] == [68.3, 95.4]
    # The probabilities of one and two standard deviations of a normal variable.
    for (level, q, words), p in zip(levels, (math.erf(1 / math.sqrt(2)), math.erf(math.sqrt(2)))):
        want = 2 * stats.f.ppf(p, 2, freedom) if rescaled else stats.chi2.ppf(p, 2)
        assert q == pytest.approx(want, rel=1e-10)
        assert words == ("%.1f %% ($2F(2, %d)$ = %.2f)" % (level, freedom, want) if rescaled
                         else "%.1f %% ($\\Delta\\chi^2$ = %.2f)" % (level, want))


def test_a_stopped_fit_has_no_figure():
    d = velkor.Data(p=[0, 1, 2, 3, 4], v=[74.7, 74.25, 73.8, 73.4, 73.0],
                    sigma_p=[0.01, 0.01, 0.0, 0.01, 0.01])
    with pytest.raises(ValueError, match="stopped"):
        velkor.fit(d, "BM3", weights="p").plot()


# f of no compression (V = V0): the Eulerian strain ((V0/V)^(2/3) - 1)/2 and the
# natural strain ln(V0/V)/3 are 0, Vinet's eta = (V/V0)^(1/3) is 1; Murnaghan
# has no strain.
@pytest.mark.parametrize("family, zero", [(2, 0.0), (3, 1.0), (4, 0.0), (1, math.nan)])
def test_the_strain_of_no_compression_is_the_engines(family, zero):
    from velkor import _core
    got = _core.zero_strain(family)
    assert got == zero or (math.isnan(zero) and math.isnan(got))


# A label carries the power of ten of its display scale; the box's labels of
# alpha0 and alpha1 follow the engine's scales, 1e5 and 1e8.
@pytest.mark.parametrize("symbol, scale, label", [
    ("K_0", 1.0, "K_0"), ("\\alpha_0", 1e5, "\\alpha_0 \\times 10^{5}"),
    ("\\alpha_1", 1e8, "\\alpha_1 \\times 10^{8}"), ("x", 2.5, "x \\times 2.5")])
def test_a_label_names_the_power_of_its_display_scale(symbol, scale, label):
    assert plot.scale_label(symbol, scale) == label


def test_the_box_labels_follow_the_engines_scales():
    labels = {name: label for name, label, _ in plot._BOX}
    assert labels["alpha0"] == "$\\alpha_0 \\times 10^{5}$"
    assert labels["alpha1"] == "$\\alpha_1 \\times 10^{8}$"
    assert labels["K0"] == "$K_0$"


def test_isotherms_group_the_temperatures():
    assert plot.isotherms(np.array([298.0, 299.0, 301.0, 450.0, 451.0, 900.0])) == \
        [pytest.approx(299.3333333), 450.5, 900.0]


@pytest.mark.parametrize("eos, name, temperature, title", [
    ("M", "pv.dat", None, "Murnaghan EoS \u2014 pv.dat"),
    ("BM2", "runs/pv.dat", None, "Birch-Murnaghan EoS, second order \u2014 pv.dat"),
    ("NS4", "a/b/c.dat", "298 K", "Natural Strain EoS, fourth order, T = 298 K \u2014 c.dat"),
    ("V", None, "1000 K", "Vinet EoS, T = 1000 K"),
    ("BM3", "", "", "Birch-Murnaghan EoS, third order"),
])
def test_the_title_names_the_eos_its_order_and_the_data(eos, name, temperature, title):
    e = velkor.Eos(eos, V0=74.7, K0=160.0, Kp=None if eos == "BM2" else 4.0,
                   Kpp=-0.03 if eos == "NS4" else None)
    assert plot.figure_title(e, name, temperature) == title


def test_the_figures_default_title_is_the_eos_and_the_files_name():
    fig = fit_of("pv", "BM3").plot()
    assert fig._suptitle.get_text() == "Birch-Murnaghan EoS, third order \u2014 pv.dat"
