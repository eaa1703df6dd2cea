"""Bad input is an exception that says what is wrong, never a crash or a
wrong answer: the table of refusals of Data, read_data, fit and Eos."""

import math
import os

import numpy as np
import pytest

import velkor

P = [0.0, 1.0, 2.0, 3.0, 4.0, 5.0]
V = [74.7, 74.25, 73.8, 73.4, 73.0, 72.6]
S = [0.01] * 6


def data(**kw):
    args = dict(p=P, v=V)
    args.update(kw)
    return velkor.Data(**args)


def fitted():
    return velkor.fit(data(), "BM3", start=dict(V0=74.5, K0=150.0, Kp=4.5))


def edge_fit():
    return velkor.fit(data(v=[x ** (1 / 3) for x in V], edges=True), "V",
                      start=dict(V0=4.2, K0=150.0, Kp=4.5))


BM3 = dict(V0=74.7, K0=160.0, Kp=4.0)

# (what is done, the exception, words of its message)
REFUSALS = [
    # Data from arrays
    ("unequal lengths", lambda: velkor.Data(p=[1, 2, 3], v=[70, 71]), ValueError, "equal length"),
    ("sigma of another length", lambda: data(sigma_p=[0.1]), ValueError, "equal length"),
    ("NaN pressure", lambda: data(p=[0, math.nan, 2, 3, 4, 5]), ValueError, "p[1] is nan"),
    ("infinite volume", lambda: data(v=[74, 73, math.inf, 72, 71, 70]), ValueError, "finite"),
    ("NaN temperature", lambda: data(t=[300] * 5 + [math.nan]), ValueError, "t[5]"),
    ("volume 0", lambda: data(v=[74, 73, 0.0, 72, 71, 70]), ValueError, "above 0"),
    ("negative volume", lambda: data(v=[-74, 73, 72, 71, 70, 69]), ValueError, "above 0"),
    ("edge 0", lambda: data(v=[0.0] * 6, edges=True), ValueError, "edge must be above 0"),
    ("negative sigma P", lambda: data(sigma_p=[0.1, -0.1, 0.1, 0.1, 0.1, 0.1]), ValueError,
     "sigma_p[1]"),
    ("negative sigma V", lambda: data(sigma_v=[-1e-9] * 6), ValueError, "must not be negative"),
    ("negative sigma T", lambda: data(t=[300] * 6, sigma_t=[-1] * 6), ValueError, "sigma_t"),
    ("no data", lambda: velkor.Data(p=[], v=[]), ValueError, "no data"),
    ("two-dimensional", lambda: velkor.Data(p=[[1, 2]], v=[[1, 2]]), ValueError, "one-dimensional"),
    ("text values", lambda: velkor.Data(p=["a", "b"], v=[1, 2]), TypeError, "real numbers"),
    ("edges not a flag", lambda: data(edges="yes"), TypeError, "edges"),
    # fit
    ("data not Data", lambda: velkor.fit({"p": P, "v": V}), TypeError, "velkor.Data"),
    ("unknown EoS", lambda: velkor.fit(data(), "BM5"), ValueError, "unknown EoS 'BM5'"),
    ("EoS not a name", lambda: velkor.fit(data(), 3), TypeError, "string"),
    ("Vinet with an order", lambda: velkor.fit(data(), "Vinet 4"), ValueError, "has no order"),
    ("unknown parameter", lambda: velkor.fit(data(), start={"K1": 3}), ValueError,
     "unknown parameter 'K1'"),
    ("V0 below 1e-5", lambda: velkor.fit(data(), start={"V0": 1e-6}), ValueError, "not valid"),
    ("K0 negative", lambda: velkor.fit(data(), start={"K0": -10}), ValueError, "not valid"),
    ("Murnaghan K' of 0", lambda: velkor.fit(data(), "M", start={"Kp": 0.0}), ValueError,
     "and K' of a Murnaghan EoS not 0"),
    ("start NaN", lambda: velkor.fit(data(), start={"K0": math.nan}), ValueError, "finite"),
    ("start not a number", lambda: velkor.fit(data(), start={"K0": "big"}), TypeError,
     "must be a number"),
    ("start not a mapping", lambda: velkor.fit(data(), start=[74.5, 150]), TypeError, "mapping"),
    ("implied K'' given", lambda: velkor.fit(data(), "BM3", start={"Kpp": -1.0}), ValueError,
     "implied"),
    ("implied K' given", lambda: velkor.fit(data(), "BM2", start={"Kp": 4.5}), ValueError,
     "implied"),
    ("K'' of Vinet", lambda: velkor.fit(data(), "V", start={"Kpp": -0.1}), ValueError,
     "has no parameter Kpp"),
    ("thermal start, isothermal data", lambda: velkor.fit(data(), start={"alpha0": 3e-5}),
     ValueError, "thermal parameter"),
    ("refine unknown", lambda: velkor.fit(data(), refine=["V0", "KO"]), ValueError,
     "unknown parameter 'KO'"),
    ("refine implied", lambda: velkor.fit(data(), "BM3", refine=["Kpp"]), ValueError,
     "cannot refine Kpp"),
    ("refine thermal, isothermal data", lambda: velkor.fit(data(), refine=["alpha0"]), ValueError,
     "P-V-T data only"),
    ("weights without the sigma", lambda: velkor.fit(data(sigma_p=S), weights=("v",)), ValueError,
     "do not have"),
    ("weights unknown", lambda: velkor.fit(data(sigma_p=S), weights=("x",)), ValueError,
     "unknown sigma"),
    ("too few data", lambda: velkor.fit(velkor.Data(p=[0, 1, 2], v=[74, 73, 72]), "BM3"), ValueError,
     "too few data: 3 data for 3"),
    ("too few for BM4", lambda: velkor.fit(velkor.Data(p=P[:4], v=V[:4]), "BM4"), ValueError,
     "too few data"),
    ("T(ref) NaN", lambda: velkor.fit(data(), tref=math.nan), ValueError, "tref"),
    ("starting Eos of edges", lambda: velkor.fit(data(), start=edge_fit().eos), ValueError,
     "cell-edge"),
    # Eos
    ("Eos without K0", lambda: velkor.Eos("BM3", V0=74.7, Kp=4.0), ValueError, "needs K0"),
    ("Eos without K'", lambda: velkor.Eos("V", V0=74.7, K0=160.0), ValueError, "needs Kp"),
    ("Eos unknown", lambda: velkor.Eos("Vinet-Birch", V0=1, K0=1), ValueError, "unknown EoS"),
    ("Eos implied K'", lambda: velkor.Eos("BM2", V0=74.7, K0=160.0, Kp=4.5), ValueError,
     "implied"),
    ("Eos V0 0", lambda: velkor.Eos("BM3", V0=0.0, K0=160.0, Kp=4.0), ValueError, "not valid"),
    ("Eos Murnaghan K' 0", lambda: velkor.Eos("M", V0=74.7, K0=160.0, Kp=0.0), ValueError,
     "the parameter values are not valid: V0 and K0 must be numbers of at least 1e-5, and K' of a "
     "Murnaghan EoS not 0"),
    ("Eos infinite K0", lambda: velkor.Eos("BM3", V0=74.7, K0=math.inf, Kp=4.0), ValueError,
     "finite"),
    ("ESD without a fit", lambda: velkor.Eos("BM3", **BM3).pressure(74.0, esd=True), ValueError,
     "Fit.eos"),
    ("ESD after a stop", lambda: velkor.fit(data(sigma_p=[0.0] * 6), weights="p").eos.volume(
        1.0, esd=True), ValueError, "completed fit"),
    ("K at neither", lambda: velkor.Eos("BM3", **BM3).bulk_modulus(), ValueError, "neither"),
    ("K at both", lambda: velkor.Eos("BM3", **BM3).kprime(p=1.0, v=70.0), ValueError, "both"),
    ("integral of edges", lambda: edge_fit().eos.integral_vdp(1.0), ValueError, "cell-edge"),
    ("covariance of edges", lambda: edge_fit().eos.covariance_at(1.0), ValueError, "volume EoS"),
]


@pytest.mark.parametrize("what, call, error, words", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_bad_input_says_what_is_wrong(what, call, error, words):
    with pytest.raises(error) as e:
        call()
    assert words in str(e.value)


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return str(path)


# Files READ refuses: (what, contents or None for a folder, reason, words, line)
FILES = [
    ("no column line", "TITLE only a title\nCOM and a comment\n", "header",
     "no column line", 0),
    ("not FORMAT", "TITLE x\n    1.0    2.0\n", "header", "no column line", 0),
    ("a letter in a field", "FORMAT PRESS VOLUME\n       0.0      74.7\n       1.0      7x.2\n",
     "bad line", "data line 2 is not numbers", 2),
    ("no data", "FORMAT PRESS VOLUME\n", "empty", "no data lines", 0),
    ("501 points", "FORMAT PRESS VOLUME\n" + "       1.0      74.0\n" * 501, "too many",
     "more data lines than a data file holds (500)", 0),
]


@pytest.mark.parametrize("what, text, reason, words, line", FILES, ids=[f[0] for f in FILES])
def test_read_data_refuses_what_read_refuses(what, text, reason, words, line, tmp_path):
    path = tmp_path / "bad.dat"
    if text is None:
        os.mkdir(path)
    else:
        write(path, text)
    with pytest.raises(velkor.DataFileError) as e:
        velkor.read_data(path)
    assert e.value.reason == reason
    assert e.value.line == line
    assert words in str(e.value)
    assert isinstance(e.value, ValueError) and isinstance(e.value, velkor.VelkorError)
    # No console words in an exception: no prompt, no capitals of READ.
    assert "TRY AGAIN" not in str(e.value) and "EXIT" not in str(e.value)


# What cannot be opened is Python's own error, as open() raises it.
OPENINGS = [
    ("a missing file", lambda d: d / "none.dat", FileNotFoundError),
    ("a link to nothing", lambda d: (os.symlink(d / "gone.dat", d / "link.dat"), d / "link.dat")[1],
     FileNotFoundError),
    ("a folder", lambda d: (os.mkdir(d / "folder.dat"), d / "folder.dat")[1], IsADirectoryError),
]


@pytest.mark.parametrize("what, make, error", OPENINGS, ids=[o[0] for o in OPENINGS])
def test_read_data_of_what_cannot_be_opened_is_an_os_error(what, make, error, tmp_path):
    with pytest.raises(error):
        velkor.read_data(make(tmp_path))


def test_a_file_of_500_points_is_read_and_an_array_of_more_is_taken(tmp_path):
    rows = "".join("%10.3f%10.4f\n" % (0.01 * i, 74.7 - 0.003 * i) for i in range(500))
    assert len(velkor.read_data(write(tmp_path / "d.dat", "FORMAT PRESS VOLUME\n" + rows))) == 500
    d = velkor.Data(p=np.linspace(0, 10, 2000), v=np.linspace(74.7, 68.0, 2000))
    assert len(d) == 2000
    assert velkor.fit(d, "BM2").success


def test_values_read_but_not_fitted_are_refused_by_fit(tmp_path):
    # READ loads a negative volume (its rules skip only lines that add up to
    # nothing); a fit of it is refused with the reason.
    text = "FORMAT PRESS VOLUME\n" + "".join("%10.3f%10.4f\n" % (p, v) for p, v in
                                           zip(P, [74.7, 74.2, -73.8, 73.4, 73.0, 72.6]))
    d = velkor.read_data(write(tmp_path / "neg.dat", text))
    assert len(d) == 6
    with pytest.raises(ValueError, match="above 0"):
        velkor.fit(d, "BM3")


def test_a_stop_is_a_fit_not_an_exception():
    f = velkor.fit(data(sigma_p=[0.01, 0.01, 0.0, 0.01, 0.01, 0.01]), "BM3", weights="p")
    assert (f.converged, f.success, f.end) == (False, False, "sigma error")
    # The datum by array and index, in the module's words; the console's words
    # stay in the console's report.
    assert "sigma_p[2] is 0.0" in f.message and "DATA" not in f.message
    assert "SIGMA FOR DATA POINT   3 IS TOO SMALL OR ZERO" in f.console_report()
    assert math.isnan(f.chi2w) and all(math.isnan(f.esd[n]) for n in f.names)
    assert f.message in f.report()
