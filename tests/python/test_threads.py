"""The module's threads: the numbers of a fit and of the vectorised calls are
those of one thread, to the last bit, with any setting and from several Python
threads at once (a fit that finds the workers taken by another thread runs on
its own); the setting (velkor.set_threads, VELKOR_THREADS) and its refusals;
the affinity mask bounds the threads; one thread, or a call too small, starts
no worker thread.

The data sets are large enough for the workers: 6000 points of the BM3 EoS of
bench/bm3_500.dat with noise on P (sigma P and sigma V in the weights, so
three pressures per datum and cycle, or sigma P alone)."""

import os
import subprocess
import sys
import threading

import numpy as np
import pytest

import velkor
from conftest import SOURCE

N = 6000


@pytest.fixture(scope="module")
def cases():
    """(data, weights) of the fits: sigma P alone, and sigma P and sigma V."""
    eos = velkor.Eos("BM3", V0=112.98, K0=37.1, Kp=5.99)
    p = np.linspace(0.0, 9.0, N)
    v = np.asarray(eos.volume(p))
    rng = np.random.default_rng(20240601)
    noisy = p + rng.normal(0.0, 0.01, N)
    plain = velkor.Data(noisy, v, sigma_p=np.full(N, 0.01))
    both = velkor.Data(noisy, v + rng.normal(0.0, 0.005, N), sigma_p=np.full(N, 0.01),
                       sigma_v=np.full(N, 0.005))
    return [(plain, ("p",)), (both, ("p", "v"))]


@pytest.fixture
def setting():
    """Sets the threads for a test and restores the setting after it."""
    previous = []

    def set_to(n):
        previous.append(velkor.set_threads(n))

    yield set_to
    if previous:
        velkor.set_threads(previous[0])


def bits(*arrays):
    return np.concatenate([np.ravel(np.asarray(a, dtype=float)) for a in arrays]).view(np.uint64)


def numbers(fit):
    values = [fit.params[n] for n in fit.names] + [fit.esd[n] for n in fit.names] + [fit.chi2w]
    return bits(values, fit.p_calc, fit.weight, fit.residual, fit.covariance)


def fit_of(case):
    data, weights = case
    return velkor.fit(data, "BM3", start={"V0": 113.0, "K0": 40.0, "Kp": 4.0}, weights=weights)


@pytest.fixture(scope="module")
def alone(cases):
    """The numbers of each fit on one thread."""
    previous = velkor.set_threads(1)
    try:
        return [numbers(fit_of(c)) for c in cases]
    finally:
        velkor.set_threads(previous)


@pytest.mark.parametrize("threads", [2, 3, 8, 15, None])
@pytest.mark.parametrize("which", [0, 1], ids=["sigma P", "sigma P and V"])
def test_a_fit_gives_the_numbers_of_one_thread(cases, alone, setting, threads, which):
    setting(threads)
    assert np.array_equal(numbers(fit_of(cases[which])), alone[which])


@pytest.mark.parametrize("threads", [4, None])
def test_fits_in_threads_equal_a_fit_alone(cases, alone, setting, threads):
    setting(threads)
    failures = []

    def client(k):
        for round_ in range(12):
            which = (k + round_) % 2
            if not np.array_equal(numbers(fit_of(cases[which])), alone[which]):
                failures.append((k, round_))

    clients = [threading.Thread(target=client, args=(k,)) for k in range(4)]
    for t in clients:
        t.start()
    for t in clients:
        t.join()
    assert failures == []


# The vectorised calls, on arrays of some grains of each (the pressures of a
# fitted EoS at volumes, its volumes and their ESDs at pressures, ...).
CALLS = [
    ("pressure", lambda e, v, p: e.pressure(v, esd=True)),
    ("volume", lambda e, v, p: e.volume(p, esd=True)),
    ("bulk_modulus", lambda e, v, p: (e.bulk_modulus(p=p, esd=True), e.bulk_modulus(v=v))),
    ("kprime", lambda e, v, p: (e.kprime(p=p, esd=True), e.kprime2(v=v))),
    ("strain", lambda e, v, p: (e.strain(v), e.normalized_pressure_model(e.strain(v)))),
    ("integral", lambda e, v, p: e.integral_vdp(p[:64], refinements=True)),
    ("covariance_at", lambda e, v, p: e.covariance_at(p[:2000])),
]


@pytest.mark.parametrize("name,call", CALLS, ids=[c[0] for c in CALLS])
def test_an_eos_call_gives_the_numbers_of_one_thread(cases, setting, name, call):
    eos = fit_of(cases[1]).eos
    v = np.linspace(0.7 * 112.98, 112.98, 100_000)
    p = np.linspace(0.0, 20.0, 100_000)

    def flat(result):
        if isinstance(result, tuple):
            return bits(*[flat(r) for r in result])
        return bits(result)

    setting(1)
    one = flat(call(eos, v, p))
    for threads in (2, 7, None):
        velkor.set_threads(threads)
        assert np.array_equal(flat(call(eos, v, p)), one), threads


# ------------------------------------------------------------------ the setting

@pytest.mark.parametrize("n,expected", [(1, 1), (2, 2), (6, 6), (1024, 1024), (np.int64(3), 3),
                                        (None, len(os.sched_getaffinity(0)))])
def test_set_threads_sets_the_threads(setting, n, expected):
    setting(n)
    assert velkor.threads() == expected


def test_set_threads_returns_the_setting_it_replaces(setting):
    setting(None)
    assert velkor.set_threads(3) is None
    assert velkor.set_threads(1) == 3
    assert velkor.set_threads(None) == 1


@pytest.mark.parametrize("n,error,words", [
    (0, ValueError, "from 1 to 1024"), (-2, ValueError, "not -2"), (1025, ValueError, "not 1025"),
    (2.0, TypeError, "an integer"), ("4", TypeError, "'4'"), (True, TypeError, "True"),
])
def test_set_threads_refuses_what_is_not_a_number_of_threads(setting, n, error, words):
    setting(2)
    with pytest.raises(error, match=words):
        velkor.set_threads(n)
    assert velkor.threads() == 2


def run_python(code, env=None, taskset=None):
    """The standard output and error of `code` in a fresh interpreter that
    imports this build's module."""
    environment = dict(os.environ)
    environment.pop("VELKOR_THREADS", None)
    environment.update(env or {})
    command = [sys.executable, "-c", code]
    if taskset is not None:
        command = ["taskset", "-c", taskset] + command
    done = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout, done.stderr


CPUS = len(os.sched_getaffinity(0))


@pytest.mark.parametrize("value,expected", [
    ("1", 1), ("3", 3), (" 2 ", 2), ("1024", 1024), ("auto", CPUS), ("AUTO", CPUS), ("", CPUS),
])
def test_velkor_threads_gives_the_setting_at_import(value, expected):
    out, err = run_python("import velkor; print(velkor.threads())", {"VELKOR_THREADS": value})
    assert (int(out), err) == (expected, "")


@pytest.mark.parametrize("value", ["0", "-2", "1025", "x", "2.5", "4 threads"])
def test_a_bad_velkor_threads_is_ignored_with_a_warning(value):
    out, err = run_python("import velkor; print(velkor.threads())", {"VELKOR_THREADS": value})
    assert int(out) == CPUS
    assert "RuntimeWarning: VELKOR_THREADS=%r is not a number of threads" % value in err
    assert "ignored" in err


# The threads of the process before and after a large fit and a large call:
# the workers the module started (the data are made on one thread, the
# setting then restored).
COUNT_WORKERS = """
import os, sys
import numpy as np
import velkor
sys.path.insert(0, %r)
def threads_now():
    return len(os.listdir("/proc/self/task"))
eos = velkor.Eos("BM3", V0=112.98, K0=37.1, Kp=5.99)
p = np.linspace(0.0, 9.0, %d)
setting = velkor.set_threads(1)
data = velkor.Data(p + 0.01 * np.sin(p), eos.volume(p), sigma_p=np.full(len(p), 0.01))
velkor.set_threads(setting)
before = threads_now()
%s
velkor.fit(data, "BM3", weights=("p",))
eos.pressure(np.linspace(80.0, 112.0, 10 ** 6))
print(velkor.threads(), threads_now() - before)
"""


def workers_started(points, env=None, taskset=None, first=""):
    out, _ = run_python(COUNT_WORKERS % (str(SOURCE), points, first), env, taskset)
    threads, started = out.split()
    return int(threads), int(started)


@pytest.mark.parametrize("env,first,expected", [
    ({"VELKOR_THREADS": "1"}, "", (1, 0)),
    ({}, "velkor.set_threads(1)", (1, 0)),
    ({"VELKOR_THREADS": "4"}, "", (4, 3)),
    ({}, "velkor.set_threads(3)", (3, 2)),
])
def test_one_thread_starts_no_worker_and_n_threads_start_n_minus_one(env, first, expected):
    assert workers_started(50_000, env, first=first) == expected


def test_a_process_under_taskset_uses_one_thread():
    assert workers_started(50_000, taskset="0") == (1, 0)


@pytest.mark.skipif(CPUS < 2, reason="needs two CPUs")
def test_the_affinity_mask_set_in_the_process_bounds_the_threads():
    every, two = sorted(os.sched_getaffinity(0)), sorted(os.sched_getaffinity(0))[:2]
    narrow = "os.sched_setaffinity(0, %r)" % (set(two),)
    threads, started = workers_started(50_000, first=narrow)
    assert threads == 2 and started <= 1
    # Moved back to every CPU after a fit on two: the next calls may use them
    # all (as far as other work leaves them idle).
    moved = narrow + "\nvelkor.fit(data, 'BM3')\nos.sched_setaffinity(0, %r)" % (set(every),)
    threads, started = workers_started(50_000, first=moved)
    assert threads == CPUS and started <= CPUS - 1


@pytest.mark.parametrize("points", [150, 500])
def test_a_fit_too_small_for_threads_starts_no_worker(points):
    """A fit whose cycles are far below the work worth a second thread (some
    0.1 ms: 150 points are below it at any cost of an evaluation, 500 BM3
    points take some 0.03 ms a cycle) runs on the calling thread whatever the
    setting; the large call of the script is left out."""
    small = COUNT_WORKERS.replace("eos.pressure(np.linspace(80.0, 112.0, 10 ** 6))", "")
    out, _ = run_python(small % (str(SOURCE), points, ""), {"VELKOR_THREADS": "8"})
    assert out.split() == ["8", "0"]


def test_the_documents_say_when_a_call_uses_threads():
    """The README, the package's and the functions' docstrings give the work
    from which a call is shared out and the data below which a fit never is,
    as the module has them."""
    pay = "about %g ms" % (velkor._core.THREADS_PAY_FROM * 1e3)
    fewest = "fewer than %d" % velkor._core.FEWEST_DATA_FOR_THREADS
    readme = (SOURCE / "README.md").read_text()
    texts = {"README": readme, "velkor": velkor.__doc__, "fit": velkor.fit.__doc__,
             "Eos": velkor.Eos.__doc__}
    for name, text in texts.items():
        words = " ".join(text.split())
        assert pay in words, name
        if name in ("README", "fit"):
            assert fewest in words, name
