"""The figure of a fit, as velkor-plot draws it: (a) the data with their ESD
bars and the fitted curve, (b) the residuals, (c) the f-F plot of the data
with the fitted line, (d) the joint confidence ellipses of K0 and K'.

Every model number drawn comes from the engine through the Fit and its Eos:
the curve from `Eos.volume`, the data's f and F from `Eos.strain` and
`Eos.normalized_pressure`, the f-F line from `Eos.normalized_pressure_model`.
What is computed here is only what a figure needs besides: the ranges of the
axes (each holds its bars whole), the ESD bars of f and F (the changes of f
and F when P or V moves by one ESD; the uncertainty of V0 is not in them, and
the legend says so), the ellipses (from the 2 x 2 block of the fit's
matrix, at the quantile that suits it: chi-squared with 2 degrees of freedom
for a matrix that is not rescaled, twice F(2, N - n) for one rescaled by the
weighted chi-squared; the quantiles from the engine) and where the legends,
the box of fitted values and the notes stand (clear of the data, their bars,
the curves and each other; _place_keys).

Needs matplotlib (Debian's python3-matplotlib).
"""

import math
import textwrap

import numpy as np

from . import _core
from ._names import BIRCH_MURNAGHAN, DISPLAY_SCALE, HAS_ORDER, HAS_STRAIN, NATURAL_STRAIN
# The E-V figure, which figure() draws of an EnergyFit, and the volumes of
# its curves (velkor.plot.curve_volumes).
from ._plot_energy import curve_volumes, energy_figure  # noqa: F401

# Below this distance from zero strain F is nearly 0/0 and not drawn; points
# whose bar of F is more than WIDE_BARS times the median bar are not drawn
# either (the engine's rule, strain_left_out).
MIN_STRAIN = _core.MIN_STRAIN
WIDE_BARS = _core.WIDE_BARS
_ORDINAL = {2: "second", 3: "third", 4: "fourth"}
# The core's warnings of a fit stand in a note of lines of this many
# characters, in this colour.
NOTE_WIDTH = 64
NOTE_COLOUR = "#8a1c10"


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
        The level: the bound of the region (`ellipse_levels` gives those of
        a fit).
    n : int, optional
        The number of points (the first and the last coincide).

    Returns
    -------
    x, y : ndarray
        The points.
    """
    return _core.ellipse_points(float(covariance[0][0]), float(covariance[0][1]), float(covariance[1][1]),
                                float(centre[0]), float(centre[1]), float(delta_chi2), int(n))


def curve_pressures(fit, n=201):
    """The pressures of the drawn curve: 0 to 5 % beyond the largest datum."""
    top = max(float(np.max(fit.data.p)), 0.001) * 1.05
    return np.linspace(0.0, top, n)


def isotherms(t):
    """The temperatures of the data's isotherms (the engine's grouping: a new
    isotherm after a gap of more than 5 K), each the mean of its own, for the
    curves of P-V-T data."""
    return list(_core.isotherm_temperatures([float(x) for x in t]))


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


def ellipse_levels(fit):
    """The levels of the joint confidence ellipses of two parameters of a fit.

    A matrix that is not rescaled (sigmas in the weights, chi2w not above 1)
    takes the sigmas as known: the region of probability p is delta chi^2 <=
    the p quantile of chi-squared with 2 degrees of freedom. A matrix rescaled
    by s^2 = chi2w (chi2w above 1, or unit weights) has its scale estimated
    from N - n degrees of freedom: the region is delta chi^2 <= 2 F(2, N - n)
    at p. The levels, their quantiles and kinds are the engine's
    (ellipseLevels, velkor/confidence.h), the same the page draws.

    Parameters
    ----------
    fit : Fit
        A completed fit.

    Returns
    -------
    list of (float, float, str)
        Per level (68.3 % and 95.4 %, the probabilities of one and two
        standard deviations of a normal variable): the level in per cent to
        the decimal the legend shows, the quantile, and the words of the
        legend.
    """
    out = []
    for level in fit._run.ellipse_levels():
        percent = round(100.0 * level["probability"], 1)
        q = level["delta_chi2"]
        if level["kind"] == "2F":
            words = "%.1f %% ($2F(2, %d)$ = %.2f)" % (percent, level["freedom"], q)
        else:
            words = "%.1f %% ($\\Delta\\chi^2$ = %.2f)" % (percent, q)
        out.append((percent, q, words))
    return out


def scale_label(symbol, scale):
    """A parameter's symbol (TeX, without dollars) with the power of ten of
    its display scale, the engine's: "\\alpha_0 \\times 10^{5}" for 1e5, the
    symbol alone for 1."""
    power = round(math.log10(scale))
    if scale == 1.0 or 10.0 ** power != scale:
        return symbol if scale == 1.0 else "%s \\times %g" % (symbol, scale)
    return "%s \\times 10^{%d}" % (symbol, power)


# How each parameter is named and scaled in the box of fitted values: the
# console's display scales (alpha0 x1e5, alpha1 x1e8), the engine's.
_BOX = tuple((name, "$%s$" % scale_label(symbol, DISPLAY_SCALE[name]), DISPLAY_SCALE[name])
             for name, symbol in (("V0", "V_0"), ("K0", "K_0"), ("Kp", "K'"), ("Kpp", "K''"),
                                  ("alpha0", "\\alpha_0"), ("alpha1", "\\alpha_1"), ("dKdT", "dK/dT")))


def value_text(value, esd):
    """A value with its ESD, both to the decimal of the ESD's second
    significant digit ("161.7 +- 1.5"); a value alone when it has none."""
    if not (esd > 0.0) or not math.isfinite(esd):
        return "%.5g" % value
    decimals = max(0, 1 - int(math.floor(math.log10(esd))))
    return "%.*f $\\pm$ %.*f" % (decimals, value, decimals, esd)


def parameter_lines(fit, units):
    """The lines of the box of fitted values: each parameter of the fit with
    its ESD ("implied" for a value the truncation fixes, "fixed" for one held
    at its start), then chi2w and N."""
    values, implied, _ = _core.parameters_of_order(fit.eos.family, fit.eos.order)
    implied_names = ("V0", "K0", "Kp", "Kpp")[values:implied]
    lines = []
    for name, label, scale in _BOX:
        if name not in fit.params:
            continue
        if name == "V0" and fit.data.edges:
            label = "$a_0$"
        unit = units.get(name, "")
        value = fit.params[name] * scale
        if name in fit.names:
            text = value_text(value, fit.esd[name] * scale)
        else:
            how = "fixed"
            if name in implied_names:
                # Of P-V-T data the implied K'' follows K0(T): its value at T(ref).
                how = "implied at T(ref)" if fit.eos.thermal and name == "Kpp" else "implied"
            text = "%.5g (%s)" % (value, how)
        lines.append("%s = %s%s" % (label, text, " " + unit if unit else ""))
    lines.append("$\\chi^2_w$ = %.4g, N = %d, %s" % (fit.chi2w, fit.ndata,
                                                      "ESDs rescaled" if fit.rescaled
                                                      else "ESDs not rescaled"))
    return lines


def bar_words(data, what):
    """The words of the legend for the bars drawn of P and of V (or a)."""
    has_p = data.sigma_p is not None and np.any(data.sigma_p > 0)
    has_v = data.sigma_v is not None and np.any(data.sigma_v > 0)
    v = "a" if data.edges else "V"
    parts = []
    if has_p:
        parts.append("$\\sigma(P)$ horizontal" if what == "pv" else "$\\sigma(P)$")
    if has_v:
        parts.append("$\\sigma(%s)$ vertical" % v if what == "pv" else "$\\sigma(%s)$" % v)
    return parts


def _hold(ax, values, errors, axis):
    """Limits of an axis that hold every value with its bar, 5 % beyond."""
    values = np.asarray(values, dtype=float)
    if values.size == 0:
        return
    errors = np.zeros_like(values) if errors is None else np.asarray(errors, dtype=float)
    lo = np.nanmin(values - errors)
    hi = np.nanmax(values + errors)
    if not (np.isfinite(lo) and np.isfinite(hi)):
        return
    span = hi - lo if hi > lo else max(abs(hi), 1.0)
    current = ax.get_xlim() if axis == "x" else ax.get_ylim()
    lo = min(lo - 0.05 * span, current[0])
    hi = max(hi + 0.05 * span, current[1])
    (ax.set_xlim if axis == "x" else ax.set_ylim)(lo, hi)


def _strain_axes(family, punit):
    """The words of the f-F panel of a family: the axis labels, the symbols
    of its two quantities (which the legend and the notes use) and where its
    strain is zero."""
    if family == BIRCH_MURNAGHAN:
        return dict(xlabel="Eulerian strain $f_E$", ylabel="normalized pressure $F_E$ (%s)" % punit,
                    x="$f_E$", y="$F_E$", zero="$f_E$ = 0")
    if family == NATURAL_STRAIN:
        return dict(xlabel="natural strain $f_N = \\ln(V_0/V)/3$",
                    ylabel="normalized pressure $F_N$ (%s)" % punit, x="$f_N$", y="$F_N$",
                    zero="$f_N$ = 0")
    return dict(xlabel="$\\eta = (V/V_0)^{1/3}$", ylabel="$\\ln H$, $H$ in %s" % punit,
                x="$\\eta$", y="$\\ln H$", zero="$\\eta$ = 1")


# The keys of a panel (its legend, the box of fitted values, a note) stand
# where they cover neither the data, their bars and caps, the curves, nor each
# other. A place is a side (left, center, right), which edge of the key is
# held (upper, lower) and the height of that edge in axes fraction. A key
# tries the corners and the middles of the top and the bottom in its own
# order, then places down from the top in steps of _STEP, so that keys stack.
_CORNERS = {"upper right": ("right", "upper", 1.0), "upper left": ("left", "upper", 1.0),
            "lower left": ("left", "lower", 0.0), "lower right": ("right", "lower", 0.0),
            "upper center": ("center", "upper", 1.0), "lower center": ("center", "lower", 0.0)}
_STEP = 0.05


def _places(*corners):
    """The places a key tries: the corners named, in that order, then the
    rest down the panel."""
    down = [(side, "upper", 1.0 - k * _STEP) for k in range(1, int(round(1.0 / _STEP)))
            for side in ("right", "left", "center")]
    return [_CORNERS[c] for c in corners] + down


_PLACES = _places("upper right", "upper left", "lower left", "lower right", "upper center",
                  "lower center")
# The room a key keeps from what it must not cover, in pixels.
_CLEARANCE = 3.0
# When no place is free, the panel's value axis grows by this fraction of its
# range at the top, which makes an empty band there, at most _ROOM_STEPS times.
_ROOM = 0.25
_ROOM_STEPS = 12
# A legend is framed like the box of fitted values, so its samples read as a key.
_LEGEND_FRAME = dict(frameon=True, fancybox=True, facecolor="white", edgecolor="0.7",
                     framealpha=0.9)


def _renderer(fig):
    """The renderer the figure's canvas draws with (Agg, and the notebook's
    inline backend); another canvas lends the figure's own."""
    get = getattr(fig.canvas, "get_renderer", None)
    return get() if get is not None else fig._get_renderer()


def _obstacles(ax, renderer):
    """What the keys of a panel must not cover, in display coordinates: the
    markers of every line (data, caps, the fit's cross) as centres with the
    half size of the marker, and every stroke (the curves between their
    vertices, the bars) as segments with half their line width."""
    points, segments = [np.zeros((0, 3))], [np.zeros((0, 5))]
    px = renderer.points_to_pixels
    for line in ax.get_lines():
        if not line.get_visible():
            continue
        xy = line.get_transform().transform(line.get_xydata())
        if line.get_marker() not in (None, "None", "none", "", " "):
            r = px(line.get_markersize()) / 2.0 + px(line.get_markeredgewidth())
            ok = np.isfinite(xy).all(axis=1)
            points.append(np.column_stack([xy[ok], np.full(int(ok.sum()), r)]))
        if line.get_linestyle() not in ("None", "none", "", " ") and len(xy) > 1:
            ends = np.hstack([xy[:-1], xy[1:]])
            ends = ends[np.isfinite(ends).all(axis=1)]
            half = px(line.get_linewidth()) / 2.0
            segments.append(np.column_stack([ends, np.full(len(ends), half)]))
    for collection in ax.collections:
        widths = collection.get_linewidths()
        half = px(float(np.max(widths)) if len(widths) else 1.0) / 2.0
        transform = collection.get_transform()
        for seg in collection.get_segments():
            xy = transform.transform(np.asarray(seg, dtype=float))
            ends = np.hstack([xy[:-1], xy[1:]])
            ends = ends[np.isfinite(ends).all(axis=1)]
            segments.append(np.column_stack([ends, np.full(len(ends), half)]))
    return np.vstack(points), np.vstack(segments)


def _covers(box, obstacles):
    """Whether the display box (x0, y0, x1, y1) meets a marker or a stroke."""
    x0, y0, x1, y1 = box
    points, segments = obstacles
    if len(points):
        x, y, r = points.T
        if np.any((x + r >= x0) & (x - r <= x1) & (y + r >= y0) & (y - r <= y1)):
            return True
    if not len(segments):
        return False
    # Each segment against the box grown by its half width: the part of the
    # segment's parameter t in [0, 1] that lies inside every slab (Liang-Barsky).
    ax_, ay, bx, by, h = segments.T
    dx, dy = bx - ax_, by - ay
    lo, hi = np.zeros(len(ax_)), np.ones(len(ax_))
    inside = np.ones(len(ax_), dtype=bool)
    slabs = ((-dx, ax_ - (x0 - h)), (dx, (x1 + h) - ax_), (-dy, ay - (y0 - h)),
             (dy, (y1 + h) - ay))
    for p, q in slabs:
        flat = p == 0.0
        inside &= ~(flat & (q < 0.0))
        with np.errstate(divide="ignore", invalid="ignore"):
            t = np.where(flat, 0.0, q / np.where(flat, 1.0, p))
        lo = np.where(~flat & (p < 0.0), np.maximum(lo, t), lo)
        hi = np.where(~flat & (p > 0.0), np.minimum(hi, t), hi)
    return bool(np.any(inside & (lo <= hi)))


class _LegendKey:
    """A panel's legend, made anew at each place tried."""

    def __init__(self, ax, handles, labels, places=_PLACES, **style):
        self.ax, self.handles, self.labels = ax, handles, labels
        self.places, self.style = places, style

    def put(self, place):
        side, edge, height = place
        self.artist = self.ax.legend(
            self.handles, self.labels, loc="%s %s" % (edge, side),
            bbox_to_anchor=({"left": 0.0, "center": 0.5, "right": 1.0}[side], height),
            bbox_transform=self.ax.transAxes, **self.style)

    def extent(self, renderer):
        return self.artist.get_window_extent(renderer)


class _TextKey:
    """A text in axes coordinates (the box of fitted values, a note)."""

    MARGIN = (0.02, 0.03)  # from the panel's sides and from its top and bottom

    def __init__(self, artist, places=_PLACES):
        self.artist, self.places = artist, places

    def put(self, place):
        side, edge, height = place
        mx, my = self.MARGIN
        self.artist.set_position(({"left": mx, "center": 0.5, "right": 1.0 - mx}[side],
                                  height - my if edge == "upper" else height + my))
        self.artist.set_horizontalalignment(side)
        self.artist.set_verticalalignment("top" if edge == "upper" else "bottom")

    def extent(self, renderer):
        patch = self.artist.get_bbox_patch()
        if patch is None:
            return self.artist.get_window_extent(renderer)
        self.artist.update_bbox_position_size(renderer)
        return patch.get_window_extent(renderer)


def _place_keys(ax, keys, renderer, room=True):
    """Puts each key of a panel at the first of its places where it stays
    inside the panel and covers neither what _obstacles names nor a key placed
    before it. Where a key finds no such place, the value axis grows at the
    top (`room`) and every key is placed again; returns whether all found one."""
    for _ in range(_ROOM_STEPS + 1):
        obstacles = _obstacles(ax, renderer)
        frame = ax.get_window_extent(renderer)
        taken = []
        for key in keys:
            for place in key.places:
                key.put(place)
                e = key.extent(renderer)
                box = (e.x0 - _CLEARANCE, e.y0 - _CLEARANCE, e.x1 + _CLEARANCE, e.y1 + _CLEARANCE)
                if (e.x0 >= frame.x0 and e.x1 <= frame.x1 and e.y0 >= frame.y0 and e.y1 <= frame.y1
                        and not _covers(box, obstacles)
                        and not any(box[0] <= t[2] and t[0] <= box[2] and box[1] <= t[3]
                                    and t[1] <= box[3] for t in taken)):
                    taken.append(box)
                    break
            else:
                break
        else:
            return True
        if not room:
            return False
        lo, hi = ax.get_ylim()
        ax.set_ylim(lo, hi + _ROOM * (hi - lo))
    return False


def _data_key(curve, curve_label, points, bars_label):
    """The handles and labels of a panel of data with bars: the curve, the
    data as their marker alone, and (where bars are drawn) a sample of the
    bars alone, without the marker, so that no sample looks like a datum."""
    from matplotlib.container import ErrorbarContainer

    marker, caps, bars = points.lines
    handles, labels = [curve, marker], [curve_label, "data"]
    if bars:
        handles.append(ErrorbarContainer((None, caps, bars), has_xerr=points.has_xerr,
                                         has_yerr=points.has_yerr))
        labels.append(bars_label)
    return handles, labels


def figure_title(eos, name, temperature=None):
    """The title of a figure: the EoS family, the order of a Birch-Murnaghan
    or Natural Strain EoS, the temperature when one is given, and the base
    name of the data file ("Birch-Murnaghan EoS, third order \u2014 pv.dat").

    Parameters
    ----------
    eos : Eos
        The fitted EoS.
    name : str or None
        The data file's name (its folders are left out); None or empty for none.
    temperature : str, optional
        Text of the temperature, such as "298 K".

    Returns
    -------
    str
        The title.
    """
    text = eos.family_name + " EoS"
    if HAS_ORDER[eos.family]:
        text += ", %s order" % _ORDINAL[eos.order]
    if temperature:
        text += ", T = %s" % temperature
    if name:
        text += " \u2014 " + str(name).split("/")[-1]
    return text


def figure(fit, normalized=False, pressure_unit="GPa", volume_unit="\u00c5$^3$",
           length_unit="\u00c5", title=None):
    """The four panels of velkor-plot for a fit, as a matplotlib Figure; for
    an E-V fit (`EnergyFit`) its three panels (`energy_figure`).

    Parameters
    ----------
    fit : Fit or EnergyFit
        A completed fit (`Fit.success`).
    normalized : bool, optional
        Residuals as delta P / sigma (the square root of each weight) in
        place of delta P.
    pressure_unit, volume_unit, length_unit : str, optional
        Units for the axis labels.
    title : str, optional
        The title; default: the EoS, its order and the data's name
        (`figure_title`).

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
    from ._energy_fit import EnergyFit
    if isinstance(fit, EnergyFit):
        return energy_figure(fit, title=title, normalized=normalized)
    if not fit.success:
        raise ValueError("a fit that stopped (%s) has no figure: %s" % (fit.end, fit.message))
    import matplotlib.pyplot as plt

    eos, d = fit.eos, fit.data
    punit = pressure_unit
    xname = ("cell edge $a$ (%s)" % length_unit if d.edges else "volume $V$ (%s)" % volume_unit)
    if title is None:
        title = figure_title(eos, d.name)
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
    curves = [ax_pv.plot(pc, eos.volume(pc, t), "-", color="#b03020", lw=1.4, zorder=2)[0]
              for t in temps]
    curve_label = "fitted EoS" if temps[0] is None else "fitted EoS at %s K" % ", ".join(
        "%.0f" % x for x in temps)
    xerr = d.sigma_p
    yerr = d.sigma_v
    points = ax_pv.errorbar(d.p, d.v, xerr=xerr, yerr=yerr, fmt="o", ms=4, color="#1f5fa0",
                            ecolor="#1f5fa0", elinewidth=1, capsize=3, zorder=3)
    _hold(ax_pv, d.p, xerr, "x")
    _hold(ax_pv, d.v, yerr, "y")
    ax_pv.set_ylabel(xname)
    ax_pv.grid(alpha=0.3)
    handles, labels = _data_key(curves[0], curve_label, points,
                                "bars $\\pm 1\\sigma$: " + ", ".join(bar_words(d, "pv")))
    keys_pv = [_LegendKey(ax_pv, handles, labels, fontsize=9 if eos.thermal else 10,
                          **_LEGEND_FRAME)]
    ax_pv.tick_params(labelbottom=False)
    # The core's warnings (a datum that carries the weight), in its words.
    if fit.warnings:
        note = ax_pv.text(0.02, 0.03, "\n".join(textwrap.fill(w, NOTE_WIDTH) for w in fit.warnings),
                          transform=ax_pv.transAxes, fontsize=7.5, color=NOTE_COLOUR,
                          multialignment="left")
        keys_pv.append(_TextKey(note, _places("upper center", "lower center", "upper left",
                                              "upper right", "lower left", "lower right")))
    # The fitted parameters with their ESDs, where V falls away from the curve.
    vunit = length_unit if d.edges else volume_unit
    units = {"V0": vunit, "K0": punit, "Kpp": "%s$^{-1}$" % punit, "alpha0": "K$^{-1}$",
             "alpha1": "K$^{-2}$", "dKdT": "%s/K" % punit}
    box = dict(boxstyle="round,pad=0.4", facecolor="white", edgecolor="0.7", alpha=0.9)
    values_text = "\n".join(parameter_lines(fit, units))

    # (b) the residuals.
    if normalized:
        # sigma of delta P: 1/sqrt(weight), sigma P alone or the effective
        # variance with sigma V and sigma T carried into pressure.
        ax_res.plot(d.p, fit.residual * np.sqrt(fit.weight), "o", ms=4, color="#1f5fa0")
        ax_res.set_ylabel("$\\Delta P\\,\\sqrt{w}$")
    else:
        ax_res.plot(d.p, fit.residual, "o", ms=4, color="#1f5fa0")
        ax_res.set_ylabel("$\\Delta P$ (%s)" % punit)
    ax_res.axhline(0.0, color="#b03020", lw=1)
    ax_res.set_xlabel("pressure $P$ (%s)" % punit)
    ax_res.grid(alpha=0.3)

    # (c) f-F: the data's f and F and the fitted line.
    if HAS_STRAIN[eos.family] and not eos.thermal:
        words = _strain_axes(eos.family, punit)
        f, F, sf, sF = strain_data(fit)
        zero = _core.zero_strain(eos.family)
        # The engine's rule of the points not drawn: near zero strain whatever
        # F is (0/0 there, or for Vinet's ln H the logarithm of a small
        # quantity of either sign), F undefined, or a bar of F many times the
        # median (near zero strain F is a small difference over a small strain).
        why = _core.strain_left_out(f, F, sF, zero)
        near, undefined, wide = why == 1, why == 2, why == 3
        keep = why == 0
        lo, hi = (float(np.min(f[keep])), float(np.max(f[keep]))) if keep.any() else (0.0, 1.0)
        span = max(hi - lo, 1e-9)
        fl = np.linspace(lo - 0.05 * span, hi + 0.05 * span, 101)
        line = ax_ff.plot(fl, eos.normalized_pressure_model(fl), "-", color="#b03020", lw=1.4)[0]
        carried = bar_words(d, "ff")
        # Without sigmas there are no bars, and the legend draws none.
        points = ax_ff.errorbar(f[keep], F[keep], xerr=sf[keep] if carried else None,
                                yerr=sF[keep] if carried else None, fmt="o", ms=4,
                                color="#1f5fa0", elinewidth=1, capsize=2)
        _hold(ax_ff, f[keep], sf[keep], "x")
        _hold(ax_ff, F[keep], sF[keep], "y")
        handles, labels = _data_key(
            line, "fitted EoS", points,
            "bars $\\pm 1\\sigma$: %s carried into %s and %s\n($\\sigma(V_0)$ not included)"
            % (" and ".join(carried), words["x"], words["y"]))
        keys_ff = [_LegendKey(ax_ff, handles, labels, fontsize=9, **_LEGEND_FRAME)]
        notes = []
        left_out = ((near, "within %g of %s" % (MIN_STRAIN, words["zero"])),
                    (undefined, "where %s is not defined" % words["y"]),
                    (wide, "with a bar of %s over %g times the median" % (words["y"], WIDE_BARS)))
        for which, what in left_out:
            count = int(np.count_nonzero(which))
            if count:
                notes.append("%d point%s %s not shown" % (count, "" if count == 1 else "s", what))
        if notes:
            note = ax_ff.text(0.02, 0.03, "\n".join(notes), transform=ax_ff.transAxes,
                              fontsize=8, color="0.3")
            keys_ff.append(_TextKey(note, _places("lower left", "lower right", "upper left",
                                                  "upper right", "lower center", "upper center")))
        ax_ff.set_xlabel(words["xlabel"])
        ax_ff.set_ylabel(words["ylabel"])
        ax_ff.grid(alpha=0.3)
        # Where V falls away from the curve: the lower left of the P-V panel first.
        values = ax_pv.text(0.03, 0.04, values_text, transform=ax_pv.transAxes, fontsize=9,
                            va="bottom", ha="left", bbox=box)
        keys_pv.append(_TextKey(values, _places("lower left", "upper right", "lower right",
                                                "upper left", "upper center", "lower center")))
    else:
        why = "P-V-T data" if eos.thermal else "the Murnaghan EoS"
        notice = ax_ff.text(0.5, 0.92, "no f-F plot for %s" % why, transform=ax_ff.transAxes,
                            ha="center", va="top")
        values = ax_ff.text(0.5, 0.45, values_text, transform=ax_ff.transAxes, fontsize=10,
                            va="center", ha="center", bbox=box)
        # The notice at the top, the box below it.
        keys_ff = [_TextKey(notice, [("center", "upper", 0.95)]),
                   _TextKey(values, [("center", "upper", h) for h in (0.8, 0.7, 0.6, 0.5)])]
        ax_ff.set_axis_off()

    # (d) the joint confidence ellipses of K0 and K'.
    if "K0" in fit.names and "Kp" in fit.names:
        i, j = fit.names.index("K0"), fit.names.index("Kp")
        c = fit.covariance
        block = [[c[i, i], c[i, j]], [c[j, i], c[j, j]]]
        k0, kp = fit.params["K0"], fit.params["Kp"]
        for (level, q, words), style in zip(ellipse_levels(fit), ["-", "--"]):
            ex, ey = ellipse(block, (k0, kp), q)
            ax_el.plot(ex, ey, style, color="#1f5fa0", lw=1.3, label=words)
        ax_el.plot([k0], [kp], "+", color="#b03020", ms=10, mew=1.5, label="fit")
        ax_el.set_xlabel("$K_0$ (%s)" % punit)
        ax_el.set_ylabel("$K'$")
        ax_el.grid(alpha=0.3)
        handles, labels = ax_el.get_legend_handles_labels()
        keys_el = [_LegendKey(ax_el, handles, labels, fontsize=9, **_LEGEND_FRAME)]
    else:
        ax_el.text(0.5, 0.5, "K0 and K' not both refined:\nno joint confidence ellipse",
                   ha="center", va="center")
        ax_el.set_axis_off()
        keys_el = []

    # The keys last, on the panels as they are drawn: the limits are final.
    renderer = _renderer(fig)
    for ax, keys in ((ax_pv, keys_pv), (ax_ff, keys_ff), (ax_el, keys_el)):
        _place_keys(ax, keys, renderer, room=ax.axison)
    return fig
