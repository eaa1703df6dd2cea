"""The notebook examples/notebook/velkor.ipynb runs from the first cell to the
last (Debian's nbclient and ipykernel, the kernel the module's Python), draws
its figures, and shows the fit the module makes of the quick start's data and
of the E-V example.
The executed notebook and its figure are kept beside the test's build folder
(python/notebook/) for a person to look at."""

import base64
import os
from pathlib import Path

import nbclient
import nbformat

import velkor
from conftest import SOURCE, quickstart_data

NOTEBOOK = SOURCE / "examples" / "notebook" / "velkor.ipynb"


def test_the_notebook_runs_and_shows_the_fit():
    nb = nbformat.read(NOTEBOOK, as_version=4)
    client = nbclient.NotebookClient(nb, timeout=120, kernel_name="python3",
                                     resources={"metadata": {"path": str(NOTEBOOK.parent)}})
    client.execute()
    out = Path(os.environ.get("VELKOR_NOTEBOOK_OUT", Path.cwd() / "notebook"))
    out.mkdir(parents=True, exist_ok=True)
    nbformat.write(nb, out / "velkor.ipynb")
    texts, images = [], []
    for cell in nb.cells:
        for o in cell.get("outputs", []):
            data = o.get("data", {})
            texts.append(o.get("text", "") + data.get("text/plain", "") + data.get("text/markdown", ""))
            if "image/png" in data:
                images.append(base64.b64decode(data["image/png"]))
    text = "\n".join(texts)
    # The figure of the P-V fit, and that of the E-V fit.
    assert len(images) == 2 and all(len(image) > 30000 for image in images)
    (out / "figure.png").write_bytes(images[0])
    (out / "figure_ev.png").write_bytes(images[1])
    fit = velkor.fit(quickstart_data(), "BM3")
    assert fit.report() in text
    assert "| K0 | %.5f | %.5f |" % (fit.params["K0"], fit.esd["K0"]) in text
    for name in velkor.EOS_NAMES:
        assert "| %s |" % name in text
    # The gold standard's pressures with their sigmas, and the sample's fit.
    assert "| V(Au) | P | sigma from the EoS | sigma with sigma V |" in text
    assert "[[Fit]] BM3 to 8 data (weights from sigma_p, sigma_v)" in text
    # The E-V curve: its fit, its pressures with their sigmas, every form compared.
    ev = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv", per="atom")
    ev_fit = velkor.fit_energy(ev, "BM3")
    assert ev_fit.report() in text
    assert "| K0 | %.8f | %.8f |" % (ev_fit.params["K0"], ev_fit.esd["K0"]) in text
    p, sigma_p = ev_fit.eos.pressure(21.5, esd=True)
    assert "| 21.50 | %.4f | %.4f |" % (p, sigma_p) in text
    comparison = velkor.compare_energy(ev)
    for verdict in comparison.verdicts:
        assert verdict in text
    assert "Delta(BM3, V) = %.4f meV/atom" % velkor.delta(ev_fit, comparison["V"].fit) in text
