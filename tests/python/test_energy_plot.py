"""The figure of an E-V fit and the warnings' note: the E-V figure draws the
module's numbers (the data, the fitted E(V), the residuals in thousandths of
the unit with the band of the curve, the fitted P(V) with its sigma); its
keys, like those of the P-V figure, stand clear of the data, the curves and
each other, the note of a datum that carries the weight among them, in the
core's words."""

import textwrap

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt
import numpy as np
import pytest

import velkor
import velkor.plot
from conftest import SOURCE
from test_plot_layout import keys, marks, meets

FORMS = ["M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"]


def example(sigma=None, per=None):
    d = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")
    return velkor.EnergyData(d.v, d.e, sigma, per=per, name=d.name)


def dominated():
    s = np.full(9, 2e-5)
    s[3] = 1e-8
    return example(s, per="atom")


def check_keys(fig):
    fig.canvas.draw()
    renderer = fig.canvas.get_renderer()
    found = keys(fig)
    assert found
    for k, (ax, box) in enumerate(found):
        frame = ax.get_window_extent()
        assert frame.x0 <= box.x0 and box.x1 <= frame.x1 and frame.y0 <= box.y0 and box.y1 <= frame.y1
        markers, strokes = marks(ax, renderer)
        assert not meets(box, markers), "a key covers a marker: %r" % (box,)
        assert not meets(box, strokes), "a key covers a curve: %r" % (box,)
        for _, other in found[k + 1:]:
            assert not box.overlaps(other)


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("data", [example, dominated], ids=["unit", "dominated"])
def test_the_ev_figure_draws_the_modules_numbers_with_its_keys_clear(form, data):
    d = data()
    f = velkor.fit_energy(d, form)
    fig = f.plot()
    ax_ev, ax_res, ax_pv = fig.axes
    lines = ax_ev.get_lines()
    curve = lines[0].get_xydata()
    assert np.array_equal(curve[:, 1], f.energy(curve[:, 0]))
    assert np.array_equal(lines[1].get_xydata(), np.column_stack([d.v, d.e]))
    # Residuals in thousandths of the unit, the band of the curve around 0.
    res = ax_res.get_lines()
    assert np.array_equal(res[0].get_ydata(), 1000.0 * f.residual)
    assert np.array_equal(res[1].get_ydata(), 1000.0 * f.band(res[1].get_xdata(), student=False))
    assert ax_res.get_ylabel() == "$\\Delta E$ (meV%s)" % ("/atom" if d.per else "")
    p, sp = f.eos.pressure(ax_pv.get_lines()[0].get_xdata(), esd=True)
    assert np.array_equal(ax_pv.get_lines()[0].get_ydata(), p)
    assert np.array_equal(ax_pv.get_lines()[1].get_ydata(), p + sp)
    check_keys(fig)
    notes = [t.get_text() for t in ax_ev.texts]
    assert notes == ["\n".join(textwrap.fill(w, velkor.plot.NOTE_WIDTH) for w in f.warnings)][:len(f.warnings)]
    plt.close(fig)


def test_the_pv_figure_says_when_a_datum_carries_the_weight():
    pv = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    sp = np.array(pv.sigma_p)
    sp[2] = 1e-5
    f = velkor.fit(velkor.Data(pv.p, pv.v, sp, pv.sigma_v), "BM3", weights="p")
    assert len(f.warnings) == 1
    fig = f.plot()
    texts = [t.get_text() for t in fig.axes[0].texts]
    assert textwrap.fill(f.warnings[0], velkor.plot.NOTE_WIDTH) in texts
    check_keys(fig)
    plt.close(fig)
    # Without a warning, no note.
    fig = velkor.fit(pv, "BM3").plot()
    assert len(fig.axes[0].texts) == 1  # the box of fitted values
    plt.close(fig)


def test_a_stopped_ev_fit_has_no_figure_and_the_figure_saves(tmp_path):
    d = example()
    s = np.full(9, 2e-5)
    s[0] = 0.0
    f = velkor.fit_energy(velkor.EnergyData(d.v, d.e, s), "BM3")
    with pytest.raises(ValueError, match="sigma error"):
        f.plot()
    fig = velkor.plot.figure(velkor.fit_energy(d, "BM3"))
    for ext in ("png", "pdf"):
        fig.savefig(tmp_path / ("ev." + ext))
        assert (tmp_path / ("ev." + ext)).stat().st_size > 10000
    assert fig._suptitle.get_text() == "Birch-Murnaghan EoS, third order \u2014 ev.csv (E-V)"
    plt.close(fig)
