"""The figure of a fit, as velkor-plot draws it: (a) the data with their ESD
bars and the fitted curve, (b) the residuals, (c) the f-F plot of the data
with the fitted line, (d) the joint confidence ellipses of K0 and K'.

Every model number drawn comes from the engine through the Fit and its Eos:
the curve from `Eos.volume`, the data's f and F from `Eos.strain` and
`Eos.normalized_pressure`, the f-F line from `Eos.normalized_pressure_model`.
What is computed here is only what a figure needs besides: the ranges of the
axes, the ESD bars of f and F (the changes of f and F when P or V moves by
one ESD) and the ellipses (from the 2 x 2 block of the fit's matrix).

Needs matplotlib (Debian's python3-matplotlib).
"""

import math

import numpy as np

# Confidence levels of a joint ellipse of two parameters and their delta chi^2.
LEVELS = ((68.3, 2.30), (95.4, 6.18))
# Below this distance from zero strain F is nearly 0/0 and not drawn.
MIN_STRAIN = 1e-4
_ORDINAL = {2: "second", 3: "third", 4: "fourth"}


def ellipse(covariance, centre, delta_chi2, n=361):
    """Points of the joint confidence ellipse of two parameters.

    The centre plus sqrt(delta chi^2) times the Choleski factor of their
    2 x 2 variance-covariance block, applied to the unit circle.

    Parameters
    ----------
    covariance : array_like
        The 2 x 2 variance-covariance block of the two parameters.
    centre : (float, float)
        Their fitted values.
    delta_chi2 : float
        The level: 2.30 for 68.3 %, 6.18 for 95.4 % (two parameters).
    n : int, optional
        The number of points (the first and the last coincide).

    Returns
    -------
    x, y : ndarray
        The points.
    """
    a, b, c = covariance[0][0], covariance[0][1], covariance[1][1]
    l11 = math.sqrt(a)
    l21 = b / l11
    l22 = math.sqrt(max(c - l21 * l21, 0.0))
    s = math.sqrt(delta_chi2)
    t = np.linspace(0.0, 2.0 * math.pi, n)
    u, w = np.cos(t), np.sin(t)
    return centre[0] + s * l11 * u, centre[1] + s * (l21 * u + l22 * w)


def curve_pressures(fit, n=201):
    """The pressures of the drawn curve: 0 to 5 % beyond the largest datum."""
    top = max(float(np.max(fit.data.p)), 0.001) * 1.05
    return np.linspace(0.0, top, n)


def isotherms(t, gap=5.0):
    """The temperatures of the data in groups (a new group after a gap of more
    than `gap` K), each as its mean, for the curves of P-V-T data."""
    order = np.sort(t)
    groups, current = [], [order[0]]
    for x in order[1:]:
        if x - current[-1] > gap:
            groups.append(current)
            current = []
        current.append(x)
    groups.append(current)
    return [float(np.mean(g)) for g in groups]


def strain_data(fit):
    """f and F of every datum with their ESD bars: (f, F, sigma f, sigma F)."""
    eos, d = fit.eos, fit.data
    zero = np.zeros(len(d))
    sp = d.sigma_p if d.sigma_p is not None else zero
    sv = d.sigma_v if d.sigma_v is not None else zero
    f = eos.strain(d.v)
    F = eos.normalized_pressure(d.p, d.v)
    fv = eos.strain(d.v + sv)
    Fp = eos.normalized_pressure(d.p + sp, d.v)
    Fv = eos.normalized_pressure(d.p, d.v + sv)
    return f, F, np.abs(fv - f), np.hypot(Fp - F, Fv - F)


def _labels(family, punit):
    if family == 2:
        return "Eulerian strain $f_E$", "normalized pressure $F_E$ (%s)" % punit
    if family == 4:
        return "natural strain $f_N = \\ln(V_0/V)/3$", "normalized pressure $F_N$ (%s)" % punit
    return "$\\eta = (V/V_0)^{1/3}$", "$\\ln H$, $H$ in %s" % punit


def figure(fit, normalized=False, pressure_unit="GPa", volume_unit="\u00c5$^3$",
           length_unit="\u00c5", title=None):
    """The four panels of velkor-plot for a fit, as a matplotlib Figure.

    Parameters
    ----------
    fit : Fit
        A completed fit (`Fit.success`).
    normalized : bool, optional
        Residuals as delta P / sigma (the square root of each weight) in
        place of delta P.
    pressure_unit, volume_unit, length_unit : str, optional
        Units for the axis labels.
    title : str, optional
        The title; default: the EoS, its order and the data's name.

    Returns
    -------
    matplotlib.figure.Figure
        Panels, in this order in `fig.axes`: V (or a) against P, the
        residuals, f-F, the ellipses of K0 and K'.

    Raises
    ------
    ValueError
        A fit that stopped (it has no curve or matrix to draw).
    """
    if not fit.success:
        raise ValueError("a fit that stopped (%s) has no figure: %s" % (fit.end, fit.message))
    import matplotlib.pyplot as plt

    eos, d = fit.eos, fit.data
    punit = pressure_unit
    xname = ("cell edge $a$ (%s)" % length_unit if d.edges else "volume $V$ (%s)" % volume_unit)
    if title is None:
        title = eos.family_name + " EoS"
        if eos.family in (2, 4):
            title += ", %s order" % _ORDINAL[eos.order]
        if d.name:
            title += " \u2014 " + str(d.name).split("/")[-1]
    fig = plt.figure(figsize=(11, 8.5))
    grid = fig.add_gridspec(2, 2, height_ratios=[3, 1.3], hspace=0.08, wspace=0.28,
                            left=0.08, right=0.97, top=0.92, bottom=0.08)
    ax_pv = fig.add_subplot(grid[0, 0])
    ax_res = fig.add_subplot(grid[1, 0], sharex=ax_pv)
    right = grid[:, 1].subgridspec(2, 1, hspace=0.32)
    ax_ff = fig.add_subplot(right[0])
    ax_el = fig.add_subplot(right[1])
    fig.suptitle(title, fontsize=13)

    # (a) the data and the curve (one per isotherm for P-V-T data).
    pc = curve_pressures(fit)
    temps = isotherms(d.t) if eos.thermal else [None]
    for k, t in enumerate(temps):
        label = None
        if k == 0:
            label = "fitted EoS" if t is None else "fitted EoS at %s K" % ", ".join(
                "%.0f" % x for x in temps)
        ax_pv.plot(pc, eos.volume(pc, t), "-", color="#b03020", lw=1.4, label=label, zorder=2)
    xerr = d.sigma_p if d.sigma_p is not None else None
    yerr = d.sigma_v if d.sigma_v is not None else None
    ax_pv.errorbar(d.p, d.v, xerr=xerr, yerr=yerr, fmt="o", ms=4, color="#1f5fa0",
                   ecolor="#1f5fa0", elinewidth=1, capsize=3,
                   label="data, $\\pm 1\\sigma$" if (xerr is not None or yerr is not None)
                   else "data", zorder=3)
    ax_pv.set_ylabel(xname)
    ax_pv.legend(loc="upper right", frameon=False, fontsize=9 if eos.thermal else 10)
    ax_pv.grid(alpha=0.3)
    ax_pv.tick_params(labelbottom=False)

    # (b) the residuals.
    if normalized:
        ax_res.plot(d.p, fit.residual * np.sqrt(fit.weight), "o", ms=4, color="#1f5fa0")
        ax_res.set_ylabel("$\\Delta P/\\sigma$")
    else:
        ax_res.plot(d.p, fit.residual, "o", ms=4, color="#1f5fa0")
        ax_res.set_ylabel("$\\Delta P$ (%s)" % punit)
    ax_res.axhline(0.0, color="#b03020", lw=1)
    ax_res.set_xlabel("pressure $P$ (%s)" % punit)
    ax_res.grid(alpha=0.3)

    # (c) f-F: the data's f and F and the fitted line.
    if eos.family != 1 and not eos.thermal:
        f, F, sf, sF = strain_data(fit)
        zero = 1.0 if eos.family == 3 else 0.0
        keep = np.isfinite(f) & np.isfinite(F) & (np.abs(f - zero) >= MIN_STRAIN)
        lo, hi = (float(np.min(f[keep])), float(np.max(f[keep]))) if keep.any() else (0.0, 1.0)
        span = max(hi - lo, 1e-9)
        fl = np.linspace(lo - 0.05 * span, hi + 0.05 * span, 101)
        ax_ff.plot(fl, eos.normalized_pressure_model(fl), "-", color="#b03020", lw=1.4,
                   label="fitted EoS")
        ax_ff.errorbar(f[keep], F[keep], xerr=sf[keep], yerr=sF[keep], fmt="o", ms=4,
                       color="#1f5fa0", elinewidth=1, capsize=2, label="data")
        dropped = int(np.count_nonzero(~keep))
        if dropped:
            ax_ff.text(0.02, 0.03, "%d point%s within %g of zero strain not shown"
                       % (dropped, "" if dropped == 1 else "s", MIN_STRAIN),
                       transform=ax_ff.transAxes, fontsize=8, color="0.3")
        fx, fy = _labels(eos.family, punit)
        ax_ff.set_xlabel(fx)
        ax_ff.set_ylabel(fy)
        ax_ff.legend(loc="best", frameon=False, fontsize=9)
        ax_ff.grid(alpha=0.3)
    else:
        why = "P-V-T data" if eos.thermal else "the Murnaghan EoS"
        ax_ff.text(0.5, 0.5, "no f-F plot for %s" % why, ha="center", va="center")
        ax_ff.set_axis_off()

    # (d) the joint confidence ellipses of K0 and K'.
    if "K0" in fit.names and "Kp" in fit.names:
        i, j = fit.names.index("K0"), fit.names.index("Kp")
        c = fit.covariance
        block = [[c[i, i], c[i, j]], [c[j, i], c[j, j]]]
        k0, kp = fit.params["K0"], fit.params["Kp"]
        for (level, chi2), style in zip(LEVELS, ["-", "--"]):
            ex, ey = ellipse(block, (k0, kp), chi2)
            ax_el.plot(ex, ey, style, color="#1f5fa0", lw=1.3,
                       label="%.1f %% ($\\Delta\\chi^2$ = %.2f)" % (level, chi2))
        ax_el.plot([k0], [kp], "+", color="#b03020", ms=10, mew=1.5, label="fit")
        ax_el.set_xlabel("$K_0$ (%s)" % punit)
        ax_el.set_ylabel("$K'$")
        ax_el.legend(loc="best", frameon=False, fontsize=9)
        ax_el.grid(alpha=0.3)
    else:
        ax_el.text(0.5, 0.5, "K0 and K' not both refined:\nno joint confidence ellipse",
                   ha="center", va="center")
        ax_el.set_axis_off()
    return fig
