"""velkor.read_columns, the engine's reader of column files: the table of
column files that velkor-data and the page are held to (tests/web/
column_cases.json), each read here with the data file it gives or its
refusal; the points against velkor.read_data of that data file, bit for bit,
and fits of the examples against fits of their data files, bit for bit; the
500-point limit of the data file; the starting values a fit chooses."""

import json

import numpy as np
import pytest

import velkor
from conftest import SOURCE

CASES = json.loads((SOURCE / "tests" / "web" / "column_cases.json").read_text(encoding="utf-8"))
COLUMNS = ("p", "v", "t", "sigma_p", "sigma_v", "sigma_t", "volume", "sigma_volume")


def read(case):
    options = case.get("options", {})
    return velkor.read_columns(case["file"], decimal_comma=options.get("decimalComma", False),
                               columns=options.get("columns"), title=options.get("title"),
                               text=case["text"])


def same_points(a, b):
    """The two data sets hold the same doubles, bit for bit."""
    assert len(a) == len(b)
    assert (a.edges, a.sigmas) == (b.edges, b.sigmas)
    for name in COLUMNS:
        x, y = getattr(a, name), getattr(b, name)
        assert (x is None) == (y is None), name
        if x is not None:
            assert x.tobytes() == y.tobytes(), name


@pytest.mark.parametrize("case", CASES, ids=lambda c: c["file"])
def test_the_table_of_column_files(case, tmp_path):
    if "data" not in case:
        with pytest.raises(velkor.ColumnFileError) as caught:
            read(case).data_file()
        error = caught.value
        assert str(error) == case["message"]
        assert error.path == case["file"]
        where = case["message"][:-len(error.reason) - 2]
        assert where == {"line": "%s, line %d" % (case["file"], error.line), "columns": "--columns",
                         "file": case["file"]}[error.place]
        return
    data = read(case)
    assert data.data_file() == case["data"]
    written = tmp_path / "converted.dat"
    written.write_text(case["data"], encoding="ascii")
    same_points(data, velkor.read_data(written))
    assert data.name == case["file"]


def example_as_columns(name):
    """An example's data file as a CSV file of the same numbers, and the
    data READ loads from the example."""
    lines = (SOURCE / "examples" / name / (name + ".dat")).read_text().splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith("FORMAT"))
    header = ",".join({"PRESS": "P", "SIGP": "sigP", "TEMP": "T", "SIGT": "sigT", "VOLUME": "V",
                       "SIGV": "sigV", "LINEAR": "a", "SIGL": "siga"}[k] for k in lines[at].split()[1:])
    rows = [",".join(line.split()) for line in lines[at + 1:] if line.strip()]
    return header + "\n" + "\n".join(rows) + "\n", velkor.read_data(SOURCE / "examples" / name / (name + ".dat"))


@pytest.mark.parametrize("name, eos, tref", [("pv", "BM3", None), ("pvt", "BM3", 298.0), ("edges", "V", None)])
def test_a_fit_of_the_points_is_a_fit_of_the_data_file(name, eos, tref, tmp_path):
    text, original = example_as_columns(name)
    data = velkor.read_columns(name + ".csv", text=text)
    same_points(data, original)
    converted = tmp_path / (name + ".dat")
    converted.write_text(data.data_file(), encoding="ascii")
    same_points(data, velkor.read_data(converted))
    a, b = velkor.fit(data, eos, tref=tref), velkor.fit(velkor.read_data(converted), eos, tref=tref)
    assert a.converged
    for name_ in a.params:
        assert a.params[name_] == b.params[name_] and a.esd[name_] == b.esd[name_]
    assert a.covariance.tobytes() == b.covariance.tobytes()
    assert a.console_report() == b.console_report()


def test_the_data_file_holds_500_points_the_data_more():
    text = "P,V\n" + "".join("%d,%s\n" % (i, 80 - 0.01 * i) for i in range(1, 502))
    data = velkor.read_columns("many.csv", text=text)
    assert len(data) == 501
    with pytest.raises(velkor.ColumnFileError) as caught:
        data.data_file()
    assert str(caught.value) == "many.csv, line 502: more than 500 data points; VELKOR reads at most 500"
    assert (caught.value.place, caught.value.line) == ("line", 502)
    assert velkor.fit(data, "BM2").converged  # the points fit all the same


def test_the_starting_values_are_those_a_fit_starts_from():
    data = velkor.read_columns(SOURCE / "examples" / "quickstart" / "pv.csv")
    start = velkor.starting_eos(data, "BM3")
    assert start.params["Kp"] == 4.0
    # A fit without starting values starts where starting_eos does.
    assert velkor.fit(data, "BM3").console_report() == velkor.fit(data, "BM3", start=start).console_report()
    edges = velkor.read_columns("e.csv", text="P,a\n0,8.08\n2,8.05\n4,8.02\n6,7.99\n")
    a0 = velkor.starting_eos(edges, "V").params["V0"]
    assert edges.edges and 8.07 < a0 < 8.09  # the edge a0, not its cube


def test_what_is_read_besides_the_points(tmp_path):
    path = tmp_path / "run3.csv"
    path.write_bytes(b"\xef\xbb\xbf# MgO, run 3\nP (GPa);sigP;V\n1,5;0,01;70,1\n")
    data = velkor.read_columns(path, decimal_comma=True, title="MgO")
    assert data.columns == ("P", "sigP", "V")
    assert data.comments == ("MgO, run 3",)
    assert data.sigmas == ("p",) and not data.edges and data.t is None
    assert data.data_file().startswith("TITLE  MgO\nCOM    MgO, run 3\nCOM    columns P sigP V, written by "
                                       "velkor-data from %s\n" % path.name)
    assert velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat").columns is None
    with pytest.raises(ValueError, match="not read from a column file"):
        velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat").data_file()


@pytest.mark.parametrize("text, weighable, warnings", [
    ("P,sigP,V,sigV\n1,0.01,70,0.02\n2,0.01,69,0.02\n", ("p", "v"), ()),
    ("P,sigP,V,sigV\n1,0.01,70,0.02\n2,0,69,0.02\n", ("v",),
     ("sigma of P has zeros: not used in the weights",)),
    ("P,sigP,V,sigV,T,sigT\n1,0,70,0,300,0\n", (),
     ("sigma of P has zeros: not used in the weights", "sigma of T has zeros: not used in the weights",
      "sigma of V has zeros: not used in the weights")),
    ("P,a,siga\n1,8.08,-0\n", (), ("sigma of a has zeros: not used in the weights",)),
    ("P,V\n1,70\n", (), ()),
])
def test_the_sigmas_that_can_weigh_a_fit(text, weighable, warnings):
    data = velkor.read_columns("m.csv", text=text)
    assert data.weighable_sigmas == weighable
    assert data.sigma_warnings == warnings


@pytest.mark.parametrize("call, error", [
    (lambda: velkor.read_columns("/no/such/file.csv"), FileNotFoundError),
    (lambda: velkor.read_columns("m.csv", text=3), TypeError),
    (lambda: velkor.read_columns("m.csv", text="P,V\n1,70\n", columns=["P", "V"]), TypeError),
    (lambda: velkor.read_columns("m.csv", text=b"P,V\n1,\xb5\n"), velkor.ColumnFileError),
    (lambda: velkor.fit_report_pauses(-1), ValueError),
    (lambda: velkor.real_answer(float("nan")), ValueError),
])
def test_arguments_refused(call, error):
    with pytest.raises(error):
        call()


@pytest.mark.parametrize("count, pauses", [(4, 2), (19, 2), (20, 3), (39, 3), (40, 4)])
def test_the_pauses_of_the_report(count, pauses):
    assert velkor.fit_report_pauses(count) == pauses


def test_the_version_is_the_projects():
    project = (SOURCE / "CMakeLists.txt").read_text()
    assert "project(velkor VERSION %s " % velkor.__version__ in project
    assert np.isfinite(float(velkor.__version__))
