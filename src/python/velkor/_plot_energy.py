"""The figure of an E-V fit (velkor.plot.figure of an EnergyFit): (a) the
energies with the fitted E(V), (b) their residuals in thousandths of the
energy unit with the +-1 sigma band of the fitted curve, (c) the P(V) of the
fitted EoS with its +-1 sigma band, the fitted values in a box.

Every model number drawn comes from the engine: the curve from
`EnergyFit.energy`, its band from `EnergyFit.band`, the pressures and their
sigmas from `Eos.pressure(esd=True)`. What is computed here is only what a
figure needs besides: the volumes of the curves (the volumes sampled and 3 %
of their span beyond), the factor 1000 of the residuals' unit (the one the
reports write, `milli_unit`), and where the keys stand (velkor.plot's
_place_keys: clear of the data, the curves and each other).
"""

import textwrap

import numpy as np

from . import _core

# The curves run over the volumes sampled and this share of their span beyond.
CURVE_MARGIN = 0.03


def curve_volumes(fit, n=201):
    """The volumes of the drawn curves: the volumes sampled and 3 % of their
    span beyond each end."""
    v = fit.data.v
    lo, hi = float(np.min(v)), float(np.max(v))
    span = hi - lo if hi > lo else max(abs(hi), 1.0) * 0.01
    return np.linspace(lo - CURVE_MARGIN * span, hi + CURVE_MARGIN * span, n)


def parameter_lines(fit):
    """The lines of the box of fitted values: E0, V0, K0, K' (and K'') with
    their ESDs ("implied" for a value the truncation fixes, "fixed" for one
    held), then N and the weights."""
    from .plot import value_text
    d = fit.data
    per = "/%s" % d.per if d.per else ""
    units = {"E0": d.unit + per, "V0": "\u00c5$^3$" + per, "K0": "GPa", "Kpp": "GPa$^{-1}$"}
    labels = {"E0": "$E_0$", "V0": "$V_0$", "K0": "$K_0$", "Kp": "$K'$", "Kpp": "$K''$"}
    values, implied, _ = _core.parameters_of_order(fit.eos.family, fit.eos.order)
    implied_names = ("V0", "K0", "Kp", "Kpp")[values:implied]
    lines = []
    for name, value in fit.params.items():
        esd = fit.esd[name]
        if esd is None:
            text = "%.5g (%s)" % (value, "implied" if name in implied_names else "fixed")
        elif name == "E0":
            text = "%.6f $\\pm$ %.6f" % (value, esd)
        else:
            text = value_text(value, esd)
        unit = units.get(name, "")
        lines.append("%s = %s%s" % (labels[name], text, " " + unit if unit else ""))
    lines.append("N = %d, %s" % (fit.ndata, "weights from $\\sigma(E)$" if fit.weights else "unit weights"))
    return lines


def energy_figure(fit, title=None, normalized=False):
    """The three panels of an E-V fit, as a matplotlib Figure.

    Parameters
    ----------
    fit : EnergyFit
        A completed fit.
    title : str, optional
        The title; default: the form and the data's name.
    normalized : bool, optional
        Residuals as delta E times the square root of each weight (of weights
        from sigma E) in place of delta E.

    Returns
    -------
    matplotlib.figure.Figure
        Panels, in this order in `fig.axes`: E against V, the residuals, P
        against V.

    Raises
    ------
    ValueError
        A fit that stopped.
    """
    if not fit.success:
        raise ValueError("a fit that stopped (%s) has no figure: %s" % (fit.end, fit.message))
    import matplotlib.pyplot as plt

    from .plot import (_LEGEND_FRAME, NOTE_COLOUR, NOTE_WIDTH, _LegendKey, _TextKey, _hold,
                       _place_keys, _places, _renderer, figure_title)

    d = fit.data
    per = "/%s" % d.per if d.per else ""
    milli = d.milli_unit
    if title is None:
        title = figure_title(fit.eos, d.name) + " (E-V)"
    fig = plt.figure(figsize=(11, 8.5))
    grid = fig.add_gridspec(2, 2, height_ratios=[3, 1.3], hspace=0.08, wspace=0.28,
                            left=0.09, right=0.97, top=0.92, bottom=0.08)
    ax_ev = fig.add_subplot(grid[0, 0])
    ax_res = fig.add_subplot(grid[1, 0], sharex=ax_ev)
    ax_pv = fig.add_subplot(grid[:, 1])
    fig.suptitle(title, fontsize=13)
    vc = curve_volumes(fit)

    # (a) the energies and the fitted curve.
    curve = ax_ev.plot(vc, fit.energy(vc), "-", color="#b03020", lw=1.4, zorder=2)[0]
    points = ax_ev.plot(d.v, d.e, "o", ms=5, color="#1f5fa0", zorder=3)[0]
    _hold(ax_ev, d.e, None, "y")
    ax_ev.set_ylabel("energy $E$ (%s%s)" % (d.unit, per))
    ax_ev.grid(alpha=0.3)
    ax_ev.tick_params(labelbottom=False)
    ax_ev.ticklabel_format(axis="y", useOffset=False)
    keys_ev = [_LegendKey(ax_ev, [curve, points], ["fitted E(V)", "data"], fontsize=10, **_LEGEND_FRAME)]
    if fit.warnings:
        note = ax_ev.text(0.02, 0.03, "\n".join(textwrap.fill(w, NOTE_WIDTH) for w in fit.warnings),
                          transform=ax_ev.transAxes, fontsize=7.5, color=NOTE_COLOUR,
                          multialignment="left")
        keys_ev.append(_TextKey(note, _places("upper center", "lower center", "upper left",
                                              "upper right", "lower left", "lower right")))

    # (b) the residuals, with the band of the fitted curve.
    band = 1000.0 * fit.band(vc, student=False)
    keys_res = []
    if normalized:
        ax_res.plot(d.v, fit.residual * np.sqrt(fit.weight), "o", ms=4, color="#1f5fa0")
        ax_res.set_ylabel("$\\Delta E\\,\\sqrt{w}$")
    else:
        ax_res.plot(d.v, 1000.0 * fit.residual, "o", ms=4, color="#1f5fa0")
        upper = ax_res.plot(vc, band, "--", color="#b03020", lw=0.9)[0]
        ax_res.plot(vc, -band, "--", color="#b03020", lw=0.9)
        ax_res.set_ylabel("$\\Delta E$ (%s%s)" % (milli, per))
        keys_res = [_LegendKey(ax_res, [upper], ["$\\pm 1\\sigma$ of the fitted E(V)"], fontsize=8,
                               **_LEGEND_FRAME)]
    ax_res.axhline(0.0, color="#b03020", lw=1)
    ax_res.set_xlabel("volume $V$ (\u00c5$^3$%s)" % per)
    ax_res.grid(alpha=0.3)

    # (c) P(V) of the fitted EoS with its band.
    p, sp = fit.eos.pressure(vc, esd=True)
    line = ax_pv.plot(vc, p, "-", color="#b03020", lw=1.4)[0]
    edge = ax_pv.plot(vc, p + sp, "--", color="#b03020", lw=0.9)[0]
    ax_pv.plot(vc, p - sp, "--", color="#b03020", lw=0.9)
    ax_pv.axhline(0.0, color="0.5", lw=0.8)
    v0 = fit.params["V0"]
    mark = ax_pv.plot([v0], [0.0], "+", color="#1f5fa0", ms=12, mew=1.6)[0]
    _hold(ax_pv, p, sp, "y")
    ax_pv.set_xlabel("volume $V$ (\u00c5$^3$%s)" % per)
    ax_pv.set_ylabel("pressure $P = -dE/dV$ (GPa)")
    ax_pv.grid(alpha=0.3)
    keys_pv = [_LegendKey(ax_pv, [line, edge, mark],
                          ["P(V) of the fitted EoS", "$\\pm 1\\sigma$ (propagated)", "$V_0$"],
                          fontsize=10, **_LEGEND_FRAME)]
    box = dict(boxstyle="round,pad=0.4", facecolor="white", edgecolor="0.7", alpha=0.9)
    values = ax_pv.text(0.97, 0.97, "\n".join(parameter_lines(fit)), transform=ax_pv.transAxes,
                        fontsize=9, va="top", ha="right", bbox=box)
    keys_pv.append(_TextKey(values, _places("upper right", "lower left", "lower right", "upper left",
                                            "upper center", "lower center")))

    renderer = _renderer(fig)
    for ax, keys in ((ax_ev, keys_ev), (ax_res, keys_res), (ax_pv, keys_pv)):
        _place_keys(ax, keys, renderer)
    return fig
