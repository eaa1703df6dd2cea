"""Whatever it is given, the module answers with a result or an exception
that says what is wrong: random arrays, EoS names, starting values, refined
names and weights (hypothesis, derandomized so that every run is the same)."""

import math

import numpy as np
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import velkor

NAMES = list(velkor.EOS_NAMES) + ["Birch-Murnaghan 4", "vinet", "natural strain 2", "BM5", "",
                                  "Murnaghan 2", "bm3"]
PARAMS = list(velkor.PARAMETERS) + ["K1"]
numbers = st.one_of(
    st.floats(allow_nan=True, allow_infinity=True, width=64),
    st.floats(min_value=1e-3, max_value=1e3),
    st.sampled_from([0.0, -1.0, 1e-5, 4.0, 74.7, 160.0, 1e300, -1e-300]),
)
positive = st.floats(min_value=1e-3, max_value=1e4)
SETTINGS = settings(max_examples=400, deadline=None, database=None, derandomize=True,
                    suppress_health_check=list(HealthCheck))


@st.composite
def data_sets(draw):
    n = draw(st.integers(min_value=0, max_value=25))
    odd = draw(st.booleans())
    values = numbers if odd else positive
    p = draw(st.lists(values, min_size=n, max_size=n))
    v = draw(st.lists(values if odd else st.floats(min_value=10.0, max_value=100.0),
                      min_size=n + draw(st.sampled_from([0, 0, 0, 1])), max_size=n + 1))
    kw = {}
    for name in ("sigma_p", "sigma_v", "t", "sigma_t"):
        if draw(st.booleans()):
            kw[name] = draw(st.lists(values if odd else st.floats(min_value=0.0, max_value=400.0),
                                     min_size=n, max_size=n))
    return p, v, kw, draw(st.booleans())


@st.composite
def choices(draw):
    eos = draw(st.sampled_from(NAMES))
    start = draw(st.none() | st.dictionaries(st.sampled_from(PARAMS), numbers, max_size=4))
    refine = draw(st.none() | st.lists(st.sampled_from(PARAMS), max_size=4, unique=True))
    weights = draw(st.none() | st.lists(st.sampled_from("ptvx"), max_size=3, unique=True))
    tref = draw(st.none() | numbers)
    return eos, start, refine, weights, tref


@SETTINGS
@given(data_sets(), choices())
def test_a_fit_or_an_exception(arrays, options):
    p, v, kw, edges = arrays
    eos, start, refine, weights, tref = options
    try:
        data = velkor.Data(p=p, v=v, edges=edges, **kw)
    except (ValueError, TypeError) as e:
        assert str(e)
        return
    try:
        fit = velkor.fit(data, eos, start=start, refine=refine, weights=weights, tref=tref)
    except (ValueError, TypeError) as e:
        assert str(e)
        return
    assert isinstance(fit, velkor.Fit)
    assert fit.end in ("converged", "not converged", "sigma error", "CHOLESKI error", "diverged")
    assert len(fit.p_calc) == len(data) and fit.covariance.shape == (fit.nvarys, fit.nvarys)
    assert fit.success or fit.message
    text = fit.report()
    assert text.strip()
    if fit.success:
        assert not math.isnan(fit.chi2w) or fit.ndata > 0
        fit.eos.volume([0.0, 1.0], esd=True)
        fit.eos.pressure(data.v[:3], esd=True)


@st.composite
def eos_values(draw):
    eos = draw(st.sampled_from(velkor.EOS_NAMES))
    kw = dict(V0=draw(numbers), K0=draw(numbers), Kp=draw(numbers))
    if eos in ("BM4", "NS4"):
        kw["Kpp"] = draw(numbers)
    if eos in ("BM2", "NS2"):
        del kw["Kp"]
    if draw(st.booleans()):
        kw.update(alpha0=draw(numbers), alpha1=draw(numbers), dKdT=draw(numbers))
    return eos, kw, draw(st.booleans())


@SETTINGS
@given(eos_values(), st.lists(numbers, max_size=6), st.lists(numbers, max_size=6))
def test_an_eos_answers_every_argument(args, xs, ts):
    name, kw, edges = args
    try:
        eos = velkor.Eos(name, edges=edges, **kw)
    except (ValueError, TypeError) as e:
        assert str(e)
        return
    x = np.array(xs)
    for result in (eos.pressure(x), eos.volume(x), eos.bulk_modulus(v=x), eos.kprime(p=x),
                   eos.kprime2(v=x), eos.strain(x), eos.normalized_pressure(x, x),
                   eos.normalized_pressure_model(x)):
        assert result.shape == x.shape
    if ts and eos.thermal:
        t = np.array(ts)[:1]
        if t[0] > 0.0:
            assert eos.pressure(x, t).shape == x.shape
        else:
            with pytest.raises(velkor.EvaluationError, match="above 0"):
                eos.pressure(x, t)
    elif ts:
        with pytest.raises(velkor.EvaluationError, match="no thermal model"):
            eos.pressure(x, np.array(ts)[:1])
