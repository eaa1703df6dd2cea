"""The engine's tables as the module hands them over: the families (codes,
names, orders, short names, strain), the parameters (names, console labels,
display scales), the validity limit, the pauses of the fit report and the one
name of each way a fit ends; and the refusal, at the binding, of every family
code and order outside the table."""

import pytest

import velkor
from velkor import _core, _names
from conftest import SOURCE

# The families as the console numbers them and the log names them.
FAMILIES = [
    (1, "Murnaghan", False, [3], ["M"], False),
    (2, "Birch-Murnaghan", True, [2, 3, 4], ["BM2", "BM3", "BM4"], True),
    (3, "Vinet", False, [3], ["V"], True),
    (4, "Natural Strain", True, [2, 3, 4], ["NS2", "NS3", "NS4"], True),
]


def test_the_family_table():
    got = [(f["code"], f["name"], f["has_order"], f["orders"], f["short_names"], f["has_strain"])
           for f in _core.families()]
    assert got == FAMILIES


def test_the_names_of_the_surface_are_the_tables():
    assert velkor.EOS_NAMES == ("M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4")
    assert _names.FAMILY_NAMES == {code: name for code, name, *_ in FAMILIES}
    for code, _, _, orders, shorts, _ in FAMILIES:
        for order, short in zip(orders, shorts):
            assert _names.parse_eos(short) == (code, order)
            assert _names.short_name(code, order) == short
            given = {"Kp": 4.0} if order > 2 else {}
            if order == 4:
                given["Kpp"] = -0.03
            assert velkor.Eos(short, V0=74.7, K0=160.0, **given).name == short


# name, console label, display scale
PARAMETERS = [("V0", "Vo   ", 1.0), ("K0", "Ko   ", 1.0), ("Kp", "Kp   ", 1.0), ("Kpp", "Kpp  ", 1.0),
              ("alpha0", "Alph0", 1e5), ("alpha1", "Alph1", 1e8), ("dKdT", "dK/dT", 1.0)]


def test_the_parameter_table():
    got = [(p["name"], p["label"], p["display_scale"]) for p in _core.parameters()]
    assert got == PARAMETERS
    assert velkor.PARAMETERS == tuple(name for name, _, _ in PARAMETERS)
    assert _core.EDGE_LABEL == "ao   "
    assert all(len(p["description"]) == 45 for p in _core.parameters())


def test_the_validity_limit():
    assert _core.VALIDITY_LIMIT == 1e-5
    assert _names.limit_text() == "1e-5"
    velkor.Eos("BM3", V0=1e-5, K0=1e-5, Kp=4.0)
    with pytest.raises(ValueError, match="at least 1e-5"):
        velkor.Eos("BM3", V0=0.99e-5, K0=160.0, Kp=4.0)


@pytest.mark.parametrize("code", [0, 5, 99, -1])
def test_a_family_code_outside_the_table_is_refused(code):
    value = _core.EosValue()
    with pytest.raises(ValueError, match="no EoS family has the code %d" % code):
        value.family = code
    with pytest.raises(ValueError, match="no EoS family has the code"):
        _core.parameters_of_order(code, 3)


@pytest.mark.parametrize("code, order", [(2, 1), (2, 5), (2, 9), (4, 0), (1, 2), (1, 4), (3, 9)])
def test_an_order_the_family_lacks_has_no_parameters(code, order):
    assert _core.parameters_of_order(code, order) is None
    value = _core.EosValue()
    value.family, value.order = code, order
    value.params = [100.0, 160.0, 4.0, -0.025, 0.0, 0.0, 0.0]
    assert not _core.parameters_valid(value)
    assert not any(_core.refinable(value))


# One pause after the final table, one after every 20 residual rows, one after the last.
@pytest.mark.parametrize("count, pauses", [(0, 2), (1, 2), (16, 2), (19, 2), (20, 3), (21, 3),
                                           (39, 3), (40, 4), (41, 4), (500, 27)])
def test_the_pauses_of_the_report(count, pauses):
    assert _core.report_pauses(count) == pauses


# The fits of a comparison, converged and stopped, carry the name of their end
# both in the row and in the row's Fit (the module's Fit.end once said "sigma"
# where the row said "sigma error").
def _zero_sigma():
    return velkor.Data(p=[0.0, 1.0, 2.0, 3.0, 4.0, 5.0], v=[74.7, 74.25, 73.8, 73.4, 73.0, 72.6],
                       sigma_p=[0.01, 0.01, 0.0, 0.01, 0.01, 0.01])


@pytest.mark.parametrize("data, ends", [
    (lambda: velkor.read_data(SOURCE / "examples/pv/pv.dat"), {"converged"}),
    (lambda: velkor.read_data(SOURCE / "tests/compare/data/four_points.dat"), {"converged", "too few data"}),
    (lambda: velkor.read_data(SOURCE / "tests/compare/data/growing.dat"), {"diverged"}),
    (_zero_sigma, {"sigma error"}),
], ids=["pv", "four_points", "growing", "zero_sigma"])
def test_a_row_and_its_fit_name_the_end_alike(data, ends):
    c = velkor.compare(data())
    seen = set()
    for row in c.rows:
        if row.fit is not None:
            assert row.end == row.fit.end, row.name
            seen.add(row.end)
    assert ends <= seen


def _tools_console():
    import sys
    tools = str(SOURCE / "tools")
    if tools not in sys.path:
        sys.path.insert(0, tools)
    from velkor_tools import console
    return console


def test_the_tools_vocabulary_is_the_modules():
    console = _tools_console()
    assert console.FAMILY_CODES == {name: code for code, name, *_ in FAMILIES}
    assert console.SERIES == ("Birch-Murnaghan", "Natural Strain")
    assert console.LABELS == {"Vo": "V0", "ao": "V0", "Ko": "K0", "Kp": "Kp", "Kpp": "Kpp",
                              "Alph0": "alpha0", "Alph1": "alpha1", "dK/dT": "dKdT"}
    assert console.DISPLAY_SCALE == {name: scale for name, _, scale in PARAMETERS}
    for count in (0, 1, 19, 20, 21, 40, 500):
        assert console.report_pauses(count) == _core.report_pauses(count)


# Where the module cannot be imported, a tool that looks into the vocabulary is
# told so, in words that say what to do.
def test_without_the_module_the_vocabulary_says_so(monkeypatch):
    console = _tools_console()
    monkeypatch.setattr(console, "_binding", lambda: None)
    console._vocabulary.cache_clear()
    try:
        for name in ("FAMILY_CODES", "SERIES", "LABELS", "DISPLAY_SCALE"):
            with pytest.raises(console.module.ModuleMissing, match="needs the Python module velkor"):
                list(getattr(console, name))
        with pytest.raises(console.module.ModuleMissing, match="needs the Python module velkor"):
            console.report_pauses(20)
    finally:
        monkeypatch.undo()
        console._vocabulary.cache_clear()
