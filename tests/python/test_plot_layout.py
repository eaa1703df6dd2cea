"""The keys of the figure (legends, the box of fitted values, the notes) stand
clear of the data, their bars and the curves, and of each other, on every
example and on a quick start of stishovite (a point at 0.0001 GPa, within
0.0001 of zero strain), for every family: after a draw with the Agg backend,
the display box of each key against the display coordinates of every marker
(with its size), every bar and every curve. The words of the f-F legend are
those of its axes, and its bar sample is no datum."""

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt
import numpy as np
from matplotlib.collections import LineCollection
from matplotlib.lines import Line2D
import pytest

import velkor
from conftest import DATA_SETS, SOURCE, quickstart_data

FAMILIES = ["M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"]
STISHOVITE = SOURCE / "tests" / "python" / "data" / "stishovite.csv"


def stishovite():
    """The quick-start CSV of stishovite: P, sigP, V, sigV."""
    p, sp, v, sv = np.loadtxt(STISHOVITE, delimiter=",", comments="#", skiprows=5, unpack=True)
    return velkor.Data(p=p, v=v, sigma_p=sp, sigma_v=sv)


def data_of(name):
    if name == "quickstart":
        return quickstart_data()
    if name == "stishovite":
        return stishovite()
    return velkor.read_data(SOURCE / DATA_SETS[name]["file"])


def keys(fig):
    """(axes, display box) of every legend and text a panel holds; a boxed
    text by its box."""
    found = []
    for ax in fig.axes:
        legend = ax.get_legend()
        if legend is not None:
            found.append((ax, legend.get_window_extent()))
        for text in ax.texts:
            if not text.get_visible() or not text.get_text():
                continue
            patch = text.get_bbox_patch()
            found.append((ax, (patch if patch is not None else text).get_window_extent()))
    return found


def marks(ax, renderer):
    """What no key may cover, in display coordinates: the markers (centre and
    half size) and the strokes (bars and curves, as points 0.5 pixels apart
    along each segment, with half the line width)."""
    px = renderer.points_to_pixels
    markers, strokes = [], []
    for line in ax.get_lines():
        xy = ax.transData.transform(line.get_xydata())
        xy = xy[np.isfinite(xy).all(axis=1)]
        if line.get_marker() not in ("None", "none", "", " ", None):
            half = px(line.get_markersize()) / 2.0
            markers += [(x, y, half) for x, y in xy]
        if line.get_linestyle() not in ("None", "none", "", " "):
            strokes.append((xy, px(line.get_linewidth()) / 2.0))
    for collection in ax.collections:
        half = px(max(collection.get_linewidths())) / 2.0
        for segment in collection.get_segments():
            strokes.append((ax.transData.transform(np.asarray(segment)), half))
    dots = []
    for xy, half in strokes:
        for a, b in zip(xy[:-1], xy[1:]):
            n = max(2, int(np.ceil(np.hypot(*(b - a)) / 0.5)) + 1)
            t = np.linspace(0.0, 1.0, n)[:, None]
            dots.append(np.column_stack([a + t * (b - a), np.full(n, half)]))
    return np.array(markers).reshape(-1, 3), (np.vstack(dots) if dots else np.zeros((0, 3)))


def meets(box, spots):
    x, y, r = spots.T
    return bool(np.any((x + r > box.x0) & (x - r < box.x1) & (y + r > box.y0) & (y - r < box.y1)))


CASES = [(name, eos) for name in ("pv", "pvt", "edges", "quickstart", "stishovite")
         for eos in FAMILIES]


@pytest.mark.parametrize("name, eos", CASES)
@pytest.mark.parametrize("dpi", [100, 150])
def test_no_key_covers_the_data_or_another_key(name, eos, dpi):
    fit = velkor.fit(data_of(name), eos)
    assert fit.success, fit.message
    fig = fit.plot()
    fig.set_dpi(dpi)
    fig.canvas.draw()
    renderer = fig.canvas.get_renderer()
    found = keys(fig)
    assert found, "no key drawn"
    for k, (ax, box) in enumerate(found):
        frame = ax.get_window_extent()
        assert (box.x0 >= frame.x0 and box.x1 <= frame.x1 and box.y0 >= frame.y0
                and box.y1 <= frame.y1), "a key leaves its panel: %r" % (box,)
        markers, strokes = marks(ax, renderer)
        assert not meets(box, markers), "a key covers a marker: %r" % (box,)
        assert not meets(box, strokes), "a key covers a bar or a curve: %r" % (box,)
        for _, other in found[k + 1:]:
            assert not box.overlaps(other), "two keys meet: %r, %r" % (box, other)
    plt.close(fig)


@pytest.mark.parametrize("eos, words", [
    ("BM3", "carried into $f_E$ and $F_E$"),
    ("NS3", "carried into $f_N$ and $F_N$"),
    ("V", "carried into $\\eta$ and $\\ln H$"),
])
def test_the_f_F_legend_speaks_of_its_axes_and_its_bar_sample_has_no_marker(eos, words):
    fit = velkor.fit(stishovite(), eos)
    fig = fit.plot()
    ax_pv, _, ax_ff, _ = fig.axes[:4]
    texts = [t.get_text() for t in ax_ff.get_legend().get_texts()]
    assert texts[0] == "fitted EoS" and texts[1] == "data"
    assert words in texts[2] and "$\\sigma(V_0)$ not included" in texts[2]
    # The point at 0.0001 GPa lies within 0.0001 of zero strain: a note says so.
    notes = [t.get_text() for t in ax_ff.texts]
    zero = {"BM3": "$f_E$ = 0", "NS3": "$f_N$ = 0", "V": "$\\eta$ = 1"}[eos]
    assert notes == ["1 point within 0.0001 of %s not shown" % zero]
    # In both legends of data the bar sample draws bars and caps and no
    # marker: the one marker of a datum is the sample of "data".
    for ax in (ax_pv, ax_ff):
        legend = ax.get_legend()
        dots = [line for line in legend.findobj(Line2D) if line.get_visible()
                and line.get_marker() == "o"]
        bars = [c for c in legend.findobj(LineCollection) if c.get_visible() and c.get_segments()]
        assert len(dots) == 1 and len(bars) == 2
    plt.close(fig)
