"""velkor.dask on a distributed LocalCluster of two worker processes: the
fits of a bag of Data, the summary and the fits of a dask dataframe grouped by
data set, each equal bit for bit to the serial fits (the results come back
from the workers pickled whole)."""

import numpy as np
import pytest

import velkor
from alike import alike_fits

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")
pd = pytest.importorskip("pandas")
import dask.bag as db  # noqa: E402
import dask.dataframe as dd  # noqa: E402
import velkor.dask  # noqa: E402


def _bits(x):
    return np.asarray(x, dtype=float).tobytes()


def same(a, b):
    alike_fits(a, b)


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                       dashboard_address=None, host="127.0.0.1")
    c = distributed.Client(cluster)
    yield c
    c.close()
    cluster.close()


def sets(count=12, n=16):
    e = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.5)
    rng = np.random.default_rng(3)
    v = np.linspace(74.7, 66.0, n)
    return [velkor.Data(p=e.pressure(v) + rng.normal(0.0, 0.03, n), v=v, sigma_p=np.full(n, 0.03))
            for _ in range(count)]


def test_a_bag_of_data_gives_the_serial_fits(client):
    data = sets()
    fits = velkor.dask.fit_bag(db.from_sequence(data, npartitions=4), "BM4").compute()
    assert len(fits) == len(data)
    for f, d in zip(fits, data):
        same(f, velkor.fit(d, "BM4"))


def test_a_dataframe_grouped_by_set_gives_the_serial_fits(client):
    data = sets()
    table = pd.DataFrame({"crystal": np.repeat(["x%02d" % k for k in range(len(data))], 16),
                          "p": np.concatenate([d.p for d in data]),
                          "v": np.concatenate([d.v for d in data]),
                          "sigma_p": np.concatenate([d.sigma_p for d in data])})
    frame = dd.from_pandas(table, npartitions=3)
    serial = velkor.fit_many(table, "V", by="crystal")
    summary = velkor.dask.fit_table(frame, "crystal", "V").compute().set_index("set").sort_index()
    expected = velkor.summary(serial).set_index("set").sort_index()
    for name in expected.columns:
        if expected[name].dtype == float:
            assert _bits(summary[name]) == _bits(expected[name]), name
        else:
            assert list(summary[name]) == list(expected[name]), name
    pairs = dict(velkor.dask.fits_of_table(frame, "crystal", "V").compute())
    assert sorted(pairs) == serial.keys
    for key, f in zip(serial.keys, serial):
        same(pairs[key], f)
