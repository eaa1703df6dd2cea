"""Shared fixtures of the module's tests: the console program and the source
tree (from VELKOR_BINARY and VELKOR_SOURCE_DIR, set by ctest), and the data
sets of the comparisons, each copied into a scratch folder under the name the
console's READ is given."""

import os
import shutil
from pathlib import Path

import numpy as np
import pytest

import velkor

SOURCE = Path(os.environ.get("VELKOR_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BINARY = os.environ.get("VELKOR_BINARY", str(SOURCE / "build" / "velkor"))


@pytest.fixture(scope="session")
def velkor_binary():
    if not os.access(BINARY, os.X_OK):
        pytest.fail("the console program %s is not built" % BINARY)
    return BINARY


@pytest.fixture(scope="session")
def source_dir():
    return SOURCE


def quickstart_columns():
    """P and V of examples/quickstart/pv.csv, as text and as numbers."""
    rows = []
    for line in (SOURCE / "examples" / "quickstart" / "pv.csv").read_text().splitlines():
        if line.startswith("#") or line.startswith("P"):
            continue
        p, v = line.split(",")
        rows.append((p.strip(), v.strip()))
    return rows


def quickstart_file(folder):
    """The quick start's CSV as a data file of the same digits."""
    path = Path(folder) / "quick.dat"
    with open(path, "w") as f:
        f.write("TITLE  examples/quickstart/pv.csv\nFORMAT PRESS VOLUME\n")
        for p, v in quickstart_columns():
            f.write(p.rjust(10) + v.rjust(10) + "\n")
    return path


def quickstart_data():
    rows = quickstart_columns()
    return velkor.Data(p=np.array([float(p) for p, _ in rows]),
                       v=np.array([float(v) for _, v in rows]))


# The data sets: where the file comes from, how the module gets it, the
# sigmas the file has, P-V-T, cell edges, the starting values of each
# parameter (V0 the edge for cell edges).
DATA_SETS = {
    "pv": dict(file="examples/pv/pv.dat", sigmas="pv", pvt=False, edges=False,
               start=dict(V0=74.5, K0=150.0, Kp=4.5, Kpp=-0.02)),
    "pvt": dict(file="examples/pvt/pvt.dat", sigmas="ptv", pvt=True, edges=False,
                start=dict(V0=289.5, K0=120.0, Kp=4.5, Kpp=-0.03, alpha0=2.5e-5, alpha1=5e-9,
                           dKdT=-0.01)),
    "edges": dict(file="examples/edges/edges.dat", sigmas="pv", pvt=False, edges=True,
                  start=dict(V0=8.07, K0=180.0, Kp=4.0, Kpp=-0.02)),
    "quickstart": dict(file=None, sigmas="", pvt=False, edges=False,
                       start=dict(V0=74.5, K0=150.0, Kp=4.5, Kpp=-0.02)),
    "bm3_500": dict(file="bench/bm3_500.dat", sigmas="pv", pvt=False, edges=False,
                    start=dict(V0=113.0, K0=40.0, Kp=4.0, Kpp=-0.1)),
}


@pytest.fixture
def data_set(tmp_path, monkeypatch):
    """data_set(name) -> (file name for READ, Data for the module), with the
    current folder the scratch folder holding the file."""
    monkeypatch.chdir(tmp_path)

    def get(name):
        entry = DATA_SETS[name]
        if entry["file"] is None:
            quickstart_file(tmp_path)
            return "quick.dat", quickstart_data()
        base = os.path.basename(entry["file"])
        shutil.copy(SOURCE / entry["file"], tmp_path / base)
        return base, velkor.read_data(base)

    return get
