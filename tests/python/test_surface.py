"""The surface of the module: names, docstrings and type stubs; the EoS
evaluations against identities of the physics; arrays in and out."""

import ast
import inspect
import math
from pathlib import Path

import numpy as np
import pytest

import velkor
import velkor.plot
from conftest import SOURCE

PACKAGE = Path(velkor.__file__).parent


# ------------------------------------------------------------------ names

EOS_SPELLINGS = [
    ("BM3", "BM3"), ("bm2", "BM2"), (" NS4 ", "NS4"), ("m", "M"), ("v", "V"),
    ("Birch-Murnaghan", "BM3"), ("Birch-Murnaghan 4", "BM4"), ("third-order Birch-Murnaghan", "BM3"),
    ("birch murnaghan 2nd order", "BM2"), ("Murnaghan", "M"), ("Vinet", "V"),
    ("Natural Strain", "NS3"), ("natural-strain 2", "NS2"), ("Natural Strain fourth order", "NS4"),
]


@pytest.mark.parametrize("spelling, short", EOS_SPELLINGS)
def test_eos_names_and_their_long_spellings(spelling, short):
    e = velkor.Eos(spelling, V0=74.7, K0=160.0, Kp=4.0 if short not in ("BM2", "NS2") else None,
                   Kpp=-0.03 if short in ("BM4", "NS4") else None)
    assert e.name == short


# --------------------------------------------------- docstrings and stubs

def public(obj):
    return [n for n in dir(obj) if not n.startswith("_")]


SURFACE = [velkor.read_data, velkor.fit, velkor.Data, velkor.Eos, velkor.Fit, velkor.DataFileError,
           velkor.VelkorError, velkor.ArgumentTypeError, velkor.DataError, velkor.ParameterError,
           velkor.EvaluationError, velkor.FitError,
           velkor.plot.figure, velkor.plot.ellipse, velkor.read_columns, velkor.ColumnFileError,
           velkor.starting_eos, velkor.fit_report_pauses, velkor.real_answer, velkor.set_threads]


@pytest.mark.parametrize("obj", SURFACE, ids=lambda o: o.__name__)
def test_everything_has_a_numpydoc_docstring(obj):
    doc = inspect.getdoc(obj)
    assert doc and len(doc) > 80
    if inspect.isfunction(obj) or inspect.isclass(obj) and not issubclass(obj, Exception):
        assert ("Parameters\n----------" in doc or "Attributes\n----------" in doc), obj
    if inspect.isclass(obj):
        for name in public(obj):
            member = getattr(obj, name)
            if callable(member) or isinstance(member, property):
                assert inspect.getdoc(member), "%s.%s has no docstring" % (obj.__name__, name)


def stub_of(path):
    """{name: ast node} of a stub file, classes with {member: node}."""
    tree = ast.parse(path.read_text())
    out = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            out[node.name] = {n.name if hasattr(n, "name") else n.target.id: n for n in node.body
                              if isinstance(n, (ast.FunctionDef, ast.AnnAssign))}
        elif isinstance(node, ast.FunctionDef):
            out[node.name] = node
        elif isinstance(node, ast.AnnAssign):
            out[node.target.id] = node
    return out


def arguments(node):
    return [a.arg for a in node.args.args]


def test_the_stubs_name_the_surface_with_its_arguments():
    stub = stub_of(PACKAGE / "__init__.pyi")
    for name in velkor.__all__:
        assert name in stub, name
        obj = getattr(velkor, name)
        if inspect.isfunction(obj):
            assert arguments(stub[name]) == list(inspect.signature(obj).parameters), name
        if inspect.isclass(obj):
            members = stub[name]
            # An exception's own members; those of Exception are Python's.
            inherited = set(public(Exception)) if issubclass(obj, Exception) else set()
            for member in (m for m in public(obj) if m not in inherited):
                assert member in members, "%s.%s" % (name, member)
                m = getattr(obj, member)
                if inspect.isfunction(m):
                    assert arguments(members[member])[1:] == list(
                        inspect.signature(m).parameters)[1:], "%s.%s" % (name, member)
            if name in ("Data", "Eos"):
                init = members["__init__"]
                assert arguments(init)[1:] == list(inspect.signature(obj.__init__).parameters)[1:]
    # What a Fit shows is all in its stub (its state is in private slots).
    fit = velkor.fit(velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat"))
    for attr in public(fit):
        assert attr in stub["Fit"], attr
    plot_stub = stub_of(PACKAGE / "plot.pyi")
    for name in ("figure", "ellipse", "isotherms", "strain_data", "curve_pressures"):
        assert arguments(plot_stub[name]) == list(inspect.signature(getattr(velkor.plot, name)).parameters)


def test_the_examples_of_the_docstrings_run():
    # (The BM3 volume at 10 GPa there, 70.6397, is the root of the third-order
    # formula to 4 decimals: 70.639745 by mpmath.)
    import doctest
    import velkor._answers
    import velkor._columns
    import velkor._data
    import velkor._eos
    import velkor._fit
    for module in (velkor, velkor._data, velkor._eos, velkor._fit, velkor._columns, velkor._answers):
        assert doctest.testmod(module).failed == 0, module.__name__


def test_help_of_fit_is_its_manual():
    doc = velkor.fit.__doc__
    for word in ("eos", "start", "refine", "weights", "tref", "Returns", "Raises", "converged"):
        assert word in doc


# ------------------------------------------------------ the EoS, by identities

EOSES = [
    velkor.Eos("M", V0=74.7, K0=160.0, Kp=4.0),
    velkor.Eos("BM2", V0=74.7, K0=160.0),
    velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.3),
    velkor.Eos("BM4", V0=74.7, K0=160.0, Kp=4.3, Kpp=-0.04),
    velkor.Eos("V", V0=74.7, K0=160.0, Kp=4.5),
    velkor.Eos("NS3", V0=74.7, K0=160.0, Kp=4.2),
    velkor.Eos("BM3", V0=290.0, K0=127.0, Kp=4.8, alpha0=2.8e-5, alpha1=1e-8, dKdT=-0.02),
    velkor.Eos("V", V0=8.08, K0=190.0, Kp=4.5, edges=True),
]


@pytest.mark.parametrize("eos", EOSES, ids=repr)
def test_eos_identities(eos):
    v0 = eos.params["V0"]
    # P(V0) = 0 and V(0) = V0; K(V0) = K0, K'(V0) = K'.
    assert eos.pressure(v0) == 0.0
    assert eos.volume(0.0) == pytest.approx(v0, rel=1e-12)
    assert eos.bulk_modulus(v=v0) == pytest.approx(eos.params["K0"], rel=1e-6)
    assert eos.kprime(p=0.0) == pytest.approx(eos.params["Kp"], rel=1e-4)
    # volume is the inverse of pressure, to the search's 1e-5 |P|.
    p = np.array([0.5, 2.0, 8.0, 20.0])
    assert np.allclose(eos.pressure(eos.volume(p)), p, rtol=2e-5)
    # K = -V dP/dV (of volumes; a cell edge a has V = a^3).
    v = eos.volume(5.0)
    h = v * 1e-6
    vol = (lambda a: a ** 3) if eos.edges else (lambda x: x)
    dp = eos.pressure(v + h) - eos.pressure(v - h)
    assert -vol(v) * dp / (vol(v + h) - vol(v - h)) == pytest.approx(eos.bulk_modulus(p=5.0), rel=1e-5)
    # Thermal: V0(T) grows with T, and at tref the isothermal values come back.
    if eos.thermal:
        assert eos.volume(0.0, 600.0) > eos.volume(0.0, 298.0) == v0
        assert eos.pressure(280.0, 298.0) == eos.pressure(280.0)


@pytest.mark.parametrize("eos", EOSES, ids=repr)
def test_arrays_are_the_values_one_by_one(eos):
    p = np.linspace(0.0, 10.0, 7).reshape(7, 1)
    t = np.array([298.0, 600.0]) if eos.thermal else None
    grid = eos.volume(p, t)
    assert grid.shape == ((7, 2) if eos.thermal else (7, 1))
    for i in range(7):
        for j in range(grid.shape[1]):
            assert grid[i, j] == eos.volume(float(p[i, 0]), None if t is None else float(t[j]))
    assert isinstance(eos.pressure(eos.params["V0"]), float)
    assert eos.pressure([]).shape == (0,)


def test_the_integral_of_vdp():
    m = velkor.Eos("M", V0=100.0, K0=100.0, Kp=4.0)
    # The closed form of the Murnaghan integral at P = 10: 956.83934.
    closed = 100 * 100 / 3 * (1.4 ** 0.75 - 1)
    value, count = m.integral_vdp(10.0, refinements=True)
    assert value == pytest.approx(closed, rel=1e-6) and 3 <= count <= 17
    assert m.integral_vdp(2.0, 10.0) == m.integral_vdp(10.0) - m.integral_vdp(2.0)
    assert m.integral_vdp([5.0, 10.0]).shape == (2,)


def test_an_implied_parameter_given_with_its_own_value_is_accepted():
    e = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.0)
    assert velkor.Eos("BM3", **e.params).params == e.params
    assert e.params["Kpp"] == pytest.approx(-35 / 9 / 160.0, rel=1e-15)


# ------------------------------------------------------------ the data, the fit

def test_data_from_arrays_is_the_data_of_the_file():
    d = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    a = velkor.Data(d.p, d.v, sigma_p=d.sigma_p, sigma_v=d.sigma_v)
    f, g = velkor.fit(d), velkor.fit(a)
    assert f.params == g.params and f.esd == g.esd and np.array_equal(f.covariance, g.covariance)
    assert f.console_report() == g.console_report()


def test_cell_edges_are_cubed_and_a0_is_shown_as_an_edge():
    d = velkor.read_data(SOURCE / "examples" / "edges" / "edges.dat")
    assert d.edges and np.allclose(d.volume, d.v ** 3, rtol=1e-15)
    assert np.allclose(d.sigma_volume, 3 * d.v ** 2 * d.sigma_v, rtol=1e-15)
    f = velkor.fit(d, "V")
    assert 8.0 < f.params["V0"] < 8.2 and f.eos.edges
    assert f.eos.params["V0"] == pytest.approx(f.params["V0"], rel=1e-15)
    assert f.eos.volume(0.0) == pytest.approx(f.params["V0"], rel=1e-12)


def test_a_fit_started_from_a_fit_converges_at_once():
    d = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    f = velkor.fit(d, "BM3")
    again = velkor.fit(d, "BM3", start=f)
    assert again.converged and again.cycles <= 2
    assert again.params == pytest.approx(f.params, rel=1e-6)


def test_the_pvt_decision_is_reads():
    # Temperatures within 1 K of T(ref) are isothermal data; a fit at another
    # T(ref) sees P-V-T data and refines the thermal parameters.
    p = [0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 0.0, 1.0, 2.0, 3.0]
    v = [74.7, 74.25, 73.8, 73.4, 73.0, 72.6, 74.9, 74.45, 74.0, 73.6]
    t = [298.5] * 6 + [296.5] * 4
    d = velkor.Data(p, v, t=t)
    f = velkor.fit(d, "BM2", tref=298.0)
    assert f.eos.thermal and "alpha0" in f.params
    d2 = velkor.Data(p, v, t=[298.5] * 10)
    g = velkor.fit(d2, "BM2")
    assert not g.eos.thermal and "alpha0" not in g.params
    with pytest.raises(ValueError):
        velkor.fit(d2, "BM2", refine=["V0", "alpha0"])


@pytest.mark.parametrize("weights, used", [(None, "pv"), (("p",), "p"), ("pv", "pv"), ((), ""),
                                           ("unit", ""), (["sigma_v"], "v")])
def test_weights_name_the_sigmas_used(weights, used):
    d = velkor.read_data(SOURCE / "examples" / "pv" / "pv.dat")
    f = velkor.fit(d, "BM3", weights=weights)
    log = f.log()
    if used:
        assert "WEIGHTS DERIVED FROM" in log
        for s in "pv":
            assert ("SIGMA(%s)" % s.upper() in log) == (s in used)
    else:
        assert "UNIT WEIGHTS" in log
