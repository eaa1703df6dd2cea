"""velkor.dask: fits mapped over a Dask collection, for a cluster the user
already has (a `distributed.LocalCluster` on one machine, or the scheduler of
many machines): each partition is fitted by `velkor.fit_many` on the worker
that holds it, across that worker's threads, and the results come back
pickled whole (a Fit carries its result; nothing is fitted again). Every
result is the one `velkor.fit` makes of the set alone, bit for bit, whichever
worker made it.

The functions build Dask collections and compute nothing themselves; call
.compute() (or client.compute) on what they return.

fit_bag(bag, eos="BM3", ...)
    A dask.bag of velkor.Data -> a dask.bag of velkor.Fit, in the same order.
fit_table(table, by, eos="BM3", ...)
    A dask.dataframe with a column naming each data set -> a dask.dataframe
    of the summary (`velkor.summary`): one row per set.
fits_of_table(table, by, eos="BM3", ...)
    The same table -> a dask.bag of (key, velkor.Fit).

Example
-------
>>> from distributed import Client, LocalCluster            # doctest: +SKIP
>>> import dask.dataframe as dd, velkor.dask                # doctest: +SKIP
>>> client = Client(LocalCluster(n_workers=4))              # doctest: +SKIP
>>> table = dd.read_csv("crystals-*.csv")                   # doctest: +SKIP
>>> velkor.dask.fit_table(table, by="crystal", eos="BM3").compute()   # doctest: +SKIP

On a cluster of many machines the same code runs with the client of its
scheduler, Client("tcp://scheduler:8786"), with velkor installed on every
worker.
"""

import pandas as pd

from ._batch import fit_many, summary
from ._names import PARAMETERS

# The summary's columns, every parameter of every EoS, so that each
# partition's table has the same columns whatever EoS it holds.
_BASE = ["set", "eos", "end", "n", "cycles", "chi2w"]
_COLUMNS = _BASE + [c for name in PARAMETERS for c in (name, name + "_esd")]


def _meta():
    """The empty summary with the dtypes of its columns."""
    dtypes = {"set": object, "eos": object, "end": object, "n": "int64", "cycles": "int64"}
    return pd.DataFrame({c: pd.Series(dtype=dtypes.get(c, "float64")) for c in _COLUMNS})


def _table_of(results):
    table = summary(results)
    return table.reindex(columns=_COLUMNS).astype(_meta().dtypes.to_dict())


def _fit_partition(part, options):
    return list(fit_many(list(part), **options))


def fit_bag(bag, eos="BM3", **options):
    """Fit every velkor.Data of a dask bag.

    Parameters
    ----------
    bag : dask.bag.Bag
        Of velkor.Data.
    eos, **options
        As `velkor.fit_many` takes them (start, refine, weights, tref,
        errors).

    Returns
    -------
    dask.bag.Bag
        Of velkor.Fit (or the ValueError of a refused set, with
        errors="keep"), in the order of the bag.
    """
    options = dict(options, eos=eos)
    return bag.map_partitions(_fit_partition, options)


def _sets_together(table, by):
    """The table with the rows of each set in one partition, in their order."""
    return table.shuffle(by)


def _fit_table_partition(part, by, options):
    if len(part) == 0:
        return _meta()
    return _table_of(fit_many(part, by=by, **options))


def fit_table(table, by, eos="BM3", columns=None, edges=False, **options):
    """The summary of the fits of every data set of a dask dataframe.

    Parameters
    ----------
    table : dask.dataframe.DataFrame
        Rows of many data sets, a column (`by`) naming the set of each, and
        the columns of `velkor.fit_many`'s table (p, v, sigma_p, ... or those
        `columns` names). The rows of a set may lie in any partitions: they
        are brought together first (a shuffle on `by`), in their order.
    by : str
        The column naming each set.
    eos, columns, edges, **options
        As `velkor.fit_many` takes them.

    Returns
    -------
    dask.dataframe.DataFrame
        One row per set, the columns of `velkor.summary` with every
        parameter (NaN where a set's EoS has none): set, eos, end, n, cycles,
        chi2w, V0, V0_esd, ..., dKdT, dKdT_esd. The order of the sets follows
        the partitions.
    """
    options = dict(options, eos=eos, columns=columns, edges=edges)
    return _sets_together(table, by).map_partitions(_fit_table_partition, by, options, meta=_meta())


def _fits_of_partition(part, by, options):
    if len(part) == 0:
        return []
    fits = fit_many(part, by=by, **options)
    return list(zip(fits.keys, fits))


def fits_of_table(table, by, eos="BM3", columns=None, edges=False, **options):
    """The fits of every data set of a dask dataframe, as `fit_table` makes
    them, whole.

    Returns
    -------
    dask.bag.Bag
        Of (key, velkor.Fit) pairs, one per set.
    """
    options = dict(options, eos=eos, columns=columns, edges=edges)
    return _bag_of_fits(_sets_together(table, by), by, options)


def _bag_of_fits(table, by, options):
    import dask
    import dask.bag as db
    parts = [dask.delayed(_fits_of_partition)(p, by, options) for p in table.to_delayed()]
    return db.from_delayed(parts)
