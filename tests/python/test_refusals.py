"""What the module used to take without a word, each with the answer it now
gives: t for an EoS without a thermal model, shapes that do not broadcast,
text, complex, masked and boolean values, temperatures not above 0 K, a
parameter neither given nor refined; and the read-only Data, Fit and Eos."""

import numpy as np
import pytest

import velkor

P = [0.0, 1.0, 2.0, 3.0, 4.0]
V = [74.7, 74.25, 73.8, 73.4, 73.0]
BM3 = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.0)
HOT = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.0, alpha0=3e-5, alpha1=0.0, dKdT=-0.02)
D = velkor.Data(P, V)

# (what, call, exception, words of its message)
REFUSALS = [
    ("t without a thermal model", lambda: BM3.volume([5.0, 5.0], t=[298.0, 2000.0]),
     velkor.EvaluationError, "no thermal model"),
    ("t of another length", lambda: HOT.pressure([80.0] * 5, t=[300.0, 400.0]),
     velkor.EvaluationError, "do not broadcast"),
    ("sigma of another length", lambda: BM3.pressure([70.0, 71.0, 72.0], sigma_v=[0.1, 0.1]),
     velkor.EvaluationError, "do not broadcast"),
    ("start as text", lambda: velkor.fit(D, start={"K0": "218"}), TypeError, "K0 must be a number"),
    ("data as text", lambda: velkor.Data(p=["1", "2", "3", "4", "5"], v=V), TypeError, "text"),
    ("pressure of text", lambda: BM3.pressure("66"), TypeError, "text"),
    ("complex volumes", lambda: BM3.pressure(np.array([70.0 + 1j])), TypeError, "complex"),
    ("complex data", lambda: velkor.Data(P, np.array(V) + 0j), TypeError, "complex"),
    ("masked data", lambda: velkor.Data(np.ma.masked_array(P, [0, 1, 0, 0, 0]), V), TypeError,
     "masked"),
    ("masked volumes", lambda: BM3.pressure(np.ma.masked_array([70.0, 71.0], [0, 1])), TypeError,
     "masked"),
    ("boolean data", lambda: velkor.Data([True, False, True, True, False], V), TypeError, "boolean"),
    ("a boolean parameter", lambda: velkor.Eos("BM3", V0=74.7, K0=True, Kp=4.0), TypeError,
     "K0 must be a number"),
    ("negative temperature", lambda: HOT.volume(1.0, t=-5.0), velkor.EvaluationError, "above 0"),
    ("zero temperature", lambda: HOT.pressure(70.0, t=0.0), velkor.EvaluationError, "above 0"),
    ("negative T(ref) of a fit", lambda: velkor.fit(D, "BM2", tref=-10.0), velkor.ParameterError,
     "above 0"),
    ("negative T(ref) of an Eos", lambda: velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.0, tref=-1.0),
     velkor.ParameterError, "above 0"),
    ("negative temperatures of data", lambda: velkor.Data(P, V, t=[300.0, -3.0, 300.0, 300.0, 300.0]),
     velkor.DataError, "t[1] is -3.0"),
    ("neither given nor refined", lambda: velkor.fit(D, "BM3", refine=("K0", "Kp")),
     velkor.ParameterError, "V0 is neither refined nor given"),
    ("scale_covar not a rule", lambda: velkor.fit(D, "BM2", scale_covar="yes"), TypeError,
     "scale_covar"),
]


@pytest.mark.parametrize("what, call, error, words", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_what_was_taken_silently_is_refused(what, call, error, words):
    with pytest.raises(error) as e:
        call()
    assert words in str(e.value)
    assert isinstance(e.value, velkor.VelkorError)


def test_a_parameter_given_and_not_refined_is_held_at_its_value():
    f = velkor.fit(D, "BM3", refine=("K0", "Kp"), start={"V0": 74.7})
    assert f.params["V0"] == 74.7 and f.esd["V0"] is None and f.names == ("K0", "Kp")


def fitted():
    return velkor.fit(velkor.Data(P, V, sigma_p=[0.01] * 5), "BM2")


# (what, action): each must raise, and leave the object as it was.
WRITES = [
    ("Data.p", lambda d, f, e: setattr(d, "p", np.zeros(5))),
    ("Data.p[0]", lambda d, f, e: d.p.__setitem__(0, 9.0)),
    ("Data.edges", lambda d, f, e: setattr(d, "edges", True)),
    ("Data new attribute", lambda d, f, e: setattr(d, "extra", 1)),
    ("Fit.params item", lambda d, f, e: f.params.__setitem__("K0", 1.0)),
    ("Fit.params update", lambda d, f, e: f.params.update(K0=1.0)),
    ("Fit.esd item", lambda d, f, e: f.esd.__setitem__("K0", 1.0)),
    ("Fit.data", lambda d, f, e: setattr(f, "data", d)),
    ("Fit.covariance", lambda d, f, e: f.covariance.__setitem__((0, 0), 1.0)),
    ("Fit.p_calc", lambda d, f, e: f.p_calc.__setitem__(0, 1.0)),
    ("Eos.params item", lambda d, f, e: e.params.__setitem__("K0", 1.0)),
    ("Eos attribute", lambda d, f, e: setattr(e, "family", 3)),
]


@pytest.mark.parametrize("what, write", WRITES, ids=[w[0] for w in WRITES])
def test_data_fit_and_eos_are_read_only(what, write):
    d, f = velkor.Data(P, V), fitted()
    e = f.eos
    before = (d.p.copy(), dict(f.params), f.console_report(), f.eos.pressure(74.0))
    with pytest.raises((AttributeError, TypeError, ValueError)):
        write(d, f, e)
    assert np.array_equal(d.p, before[0]) and dict(f.params) == before[1]
    assert f.console_report() == before[2] and f.eos.pressure(74.0) == before[3]
