"""The files E-V curves come in, read by velkor.read_energy (columns) and
velkor.read_energy_curves (the JSON of named curves): a table of files with
what they read as, and a table of faults with the line and words of each."""

import json

import numpy as np
import pytest

import velkor
from conftest import SOURCE

# Text, keyword arguments, and the volumes, energies, sigmas, unit and "per" read.
FILES = [
    ("V,E\n20.0,-5.1\n21.0,-5.2\n", {}, [20.0, 21.0], [-5.1, -5.2], None, "eV", None),
    ("# a comment\nV (A^3),E (eV)\n20.0,-5.1   # trailing\n\n21.0,-5.2\n", {},
     [20.0, 21.0], [-5.1, -5.2], None, "eV", None),
    ("20.0 -5.1\n21.0 -5.2\n", {}, [20.0, 21.0], [-5.1, -5.2], None, "eV", None),
    ("20.0\t-5.1\t0.3\n21.0\t-5.2\t0.4\n", {}, [20.0, 21.0], [-5.1, -5.2], None, "eV", None),
    ("volume;energy [Ry]\n20,0;-5,1\n".replace(",", "."), {}, [20.0], [-5.1], None, "Ry", None),
    ("Volume (Å^3/atom), E/eV/atom, sigma_E\n20.0, -5.1, 1e-5\n21.0, -5.2, 2E-5\n", {},
     [20.0, 21.0], [-5.1, -5.2], [1e-5, 2e-5], "eV", "atom"),
    ("V E(Ha)\n20.0 -0.5D+01\n", {}, [20.0], [-5.0], None, "Ha", None),
    ("a V E\n5.0 125.0 -5.1\n", {}, [125.0], [-5.1], None, "eV", None),
    ("5.0 125.0 -5.1\n", {"columns": "_,V,E"}, [125.0], [-5.1], None, "eV", None),
    ("V,E\n20.0,-500.1\n", {"unit": "kJ/mol", "per": "cell"}, [20.0], [-500.1], None, "kJ/mol", "cell"),
    ("\ufeffV,energy (kJ/mol)\n20.0,-500.1\n", {}, [20.0], [-500.1], None, "kJ/mol", None),
]


@pytest.mark.parametrize("text, kwargs, v, e, sigma, unit, per", FILES)
def test_the_files_people_write(text, kwargs, v, e, sigma, unit, per):
    d = velkor.read_energy("curve.csv", text=text, **kwargs)
    assert list(d.v) == v and list(d.e) == e
    assert (None if d.sigma_e is None else list(d.sigma_e)) == sigma
    assert (d.unit, d.per, d.name) == (unit, per, "curve.csv")


FAULTS = [
    ("", "curve.csv: no data lines"),
    ("V,E\n", "curve.csv: a header and no data lines"),
    ("V,E\n20.0,-5.1\n21.0\n", "curve.csv, line 3: 1 fields, and the header has 2"),
    ("20.0 -5.1\n21.0 -5.2 0.1\n", "curve.csv, line 2: 3 fields, and the first data line has 2"),
    ("V,E\n20.0,abc\n", "curve.csv, line 2: field 2 ('abc') is not a number"),
    ("V,E\n20.0,nan\n", "curve.csv, line 2: field 2 ('nan') is not a number"),
    ("V,E\n20.0,1e999\n", "curve.csv, line 2: field 2 ('1e999') is too large for a number"),
    ("V,E\n0.0,-5.1\n", "curve.csv, line 2: the volume 0.0 is not above 0"),
    ("V,E,sigE\n20.0,-5.1,-0.1\n", "curve.csv, line 2: the sigma -0.1 is negative"),
    ("P,E\n20.0,-5.1\n", "curve.csv, line 1: no column of volumes (V): the header names P, E"),
    ("V,volume,E\n1,2,3\n", "curve.csv, line 1: two columns name V"),
    ("V (bohr^3),E (Ry)\n20.0,-5.1\n",
     "curve.csv, line 1: volumes in 'bohr^3': the volumes must be in cubic angstroms (A^3); convert them first"),
    ("V,E (meV)\n20.0,-5.1\n", "curve.csv, line 1: the energy unit 'meV' is not one of eV, Ry, Ha, kJ/mol"),
]


@pytest.mark.parametrize("text, message", FAULTS)
def test_faults_name_the_line_and_what_is_wrong(text, message):
    with pytest.raises(velkor.EnergyFileError) as caught:
        velkor.read_energy("curve.csv", text=text)
    assert str(caught.value) == message
    assert isinstance(caught.value, velkor.DataError)


def test_a_unit_given_against_the_headers_is_refused_and_files_open_as_python_opens_them(tmp_path):
    with pytest.raises(velkor.EnergyFileError, match="the header gives energies in Ry, and unit='eV'"):
        velkor.read_energy("c.csv", text="V,E (Ry)\n20,-5\n", unit="eV")
    assert velkor.read_energy("c.csv", text="V,E (Ry)\n20,-5\n", unit="ry").unit == "Ry"
    with pytest.raises(FileNotFoundError):
        velkor.read_energy(tmp_path / "none.csv")
    with pytest.raises(IsADirectoryError):
        velkor.read_energy(tmp_path)


def test_the_example_file():
    d = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")
    assert len(d) == 9 and d.unit == "eV" and d.sigma_e is None
    # Its data lines as written, read as Python reads a number.
    rows = [line.split(",") for line in (SOURCE / "examples" / "ev" / "ev.csv").read_text().splitlines()
            if line[:1].isdigit()]
    assert list(d.v) == [float(v) for v, _ in rows] and list(d.e) == [float(e) for _, e in rows]


def test_the_json_of_named_curves(tmp_path):
    curves = {"Si-X/Diamond": [[19.5, -5.41], [20.45, -5.42], [21.5, -5.41]],
              "Ge-X/Diamond": None, "C-X/Diamond": [[5.5, -9.0], [5.7, -9.1]]}
    for document in (curves, {"script_version": "0.0.4", "eos_data": curves}):
        path = tmp_path / "study.json"
        path.write_text(json.dumps(document))
        read = velkor.read_energy_curves(path, per="cell")
        assert list(read) == ["Si-X/Diamond", "Ge-X/Diamond", "C-X/Diamond"]
        assert read["Ge-X/Diamond"] is None
        si = read["Si-X/Diamond"]
        assert list(si.v) == [19.5, 20.45, 21.5] and list(si.e) == [-5.41, -5.42, -5.41]
        assert (si.name, si.unit, si.per) == ("Si-X/Diamond", "eV", "cell")
    assert velkor.read_energy_curves("s.json", unit="Ry", text=json.dumps(curves))["C-X/Diamond"].unit == "Ry"


JSON_FAULTS = [
    ("[1, 2]", "s.json: not a mapping from names to lists of [V, E] pairs"),
    ("{\"a\": [[1, 2, 3]]}", "s.json: curve 'a', pair 0: [1, 2, 3] is not [V, E], two numbers"),
    ("{\"a\": [[1, \"x\"]]}", "s.json: curve 'a', pair 0: [1, 'x'] is not [V, E], two numbers"),
    ("{\"a\": [[1, true]]}", "s.json: curve 'a', pair 0: [1, True] is not [V, E], two numbers"),
    ("{\"a\": [[0, -5]]}", "s.json: curve 'a', pair 0: the volume 0 is not above 0"),
    ("{\"a\": []}", "s.json: curve 'a' is not a list of [V, E] pairs"),
    ("{\"a\": [[1, NaN]]}", "s.json: curve 'a', pair 0: [1, nan] holds a value that is not a finite number"),
    ("{\"a\": \n[[1, 2]", "s.json, line 2: not JSON (Expecting ',' delimiter)"),
]


@pytest.mark.parametrize("text, message", JSON_FAULTS)
def test_json_faults(text, message):
    with pytest.raises(velkor.EnergyFileError) as caught:
        velkor.read_energy_curves("s.json", text=text)
    assert str(caught.value) == message


def test_the_curves_of_a_json_file_fit_in_one_call():
    d = velkor.read_energy(SOURCE / "examples" / "ev" / "ev.csv")
    text = json.dumps({"a": [[float(v), float(e)] for v, e in zip(d.v, d.e)],
                       "b": [[float(v), float(e) + 0.001] for v, e in zip(d.v, d.e)], "c": None})
    fits = velkor.fit_energy_many(velkor.read_energy_curves("s.json", text=text), "BM3", errors="keep")
    single = velkor.fit_energy(d, "BM3")
    assert fits["a"].params == single.params
    assert fits["b"].params["E0"] == pytest.approx(single.params["E0"] + 0.001, abs=1e-12)
    assert np.isnan(fits.params()["K0"][2]) and str(fits["c"]) == "'c': no data"
