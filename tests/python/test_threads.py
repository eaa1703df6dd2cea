"""Fits from several Python threads at once: the module spreads each fit's
evaluations over its worker threads, and a fit that finds the workers taken by
another thread runs on its own; every fit gives the numbers of a fit made alone,
to the last bit (500 points, so the workers are used; sigma P and sigma V in
the weights, so three pressures per datum and cycle)."""

import threading

import numpy as np

import velkor
from conftest import SOURCE

BENCH = SOURCE / "bench" / "bm3_500.dat"


def numbers(fit):
    values = [fit.params[n] for n in fit.names] + [fit.esd[n] for n in fit.names] + [fit.chi2w]
    return np.concatenate([np.array(values), fit.p_calc, fit.weight, fit.covariance.ravel()])


def test_fits_in_threads_equal_a_fit_alone():
    data = velkor.read_data(BENCH)
    n = len(data.p)
    sigma_v = np.full(n, 0.005)
    both = velkor.Data(data.p, data.v, sigma_p=data.sigma_p, sigma_v=sigma_v)
    cases = [(data, ("p",)), (both, ("p", "v"))]
    alone = [numbers(velkor.fit(d, "BM3", weights=w)) for d, w in cases]
    failures = []

    def client(k):
        for round_ in range(30):
            d, w = cases[(k + round_) % 2]
            got = numbers(velkor.fit(d, "BM3", weights=w))
            if not np.array_equal(got.view(np.uint64), alone[(k + round_) % 2].view(np.uint64)):
                failures.append((k, round_))

    threads = [threading.Thread(target=client, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []
