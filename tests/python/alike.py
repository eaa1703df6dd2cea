"""One test of sameness for the module's objects: two results alike in every
public attribute, numbers as bits (arrays with their shape, type and
writability), recursively through Fit, Data, Eos, a comparison's records and
mappings; an attribute that raises must raise alike on both. For the tests of
the batches, pickling and Dask, which hold their results to the ones made
alone."""

import numpy as np


def _public(obj):
    """The names of the public attributes of a velkor object: its properties
    and the fields of a record, not its methods."""
    names = []
    for name in dir(type(obj)):
        if not name.startswith("_") and isinstance(getattr(type(obj), name, None), property):
            names.append(name)
    for name in getattr(obj, "__dict__", {}):
        if not name.startswith("_"):
            names.append(name)
    return sorted(set(names))


def _value(obj, name):
    try:
        return False, getattr(obj, name)
    except Exception as e:  # the attribute is refused: it must be refused alike
        return True, (type(e), str(e))


def alike(a, b, path="", seen=None):
    seen = set() if seen is None else seen
    if id(a) in seen:
        return
    seen.add(id(a))
    assert type(a) is type(b), "%s: %s against %s" % (path, type(a), type(b))
    if isinstance(a, np.ndarray):
        assert a.shape == b.shape and a.dtype == b.dtype, path
        assert a.tobytes() == b.tobytes(), path
        assert a.flags.writeable == b.flags.writeable, path
    elif isinstance(a, (float, np.floating)):
        assert np.float64(a).tobytes() == np.float64(b).tobytes(), "%s: %r against %r" % (path, a, b)
    elif isinstance(a, dict) or (hasattr(a, "keys") and hasattr(a, "items") and not hasattr(a, "columns")):
        assert list(a.keys()) == list(b.keys()), path
        for k in a.keys():
            alike(a[k], b[k], "%s[%r]" % (path, k), seen)
    elif isinstance(a, (list, tuple)):
        assert len(a) == len(b), path
        for i, (x, y) in enumerate(zip(a, b)):
            alike(x, y, "%s[%d]" % (path, i), seen)
    elif isinstance(a, BaseException):
        assert a.args == b.args, path
    elif type(a).__module__.startswith("velkor"):
        names = _public(a)
        assert names == _public(b), path
        for name in names:
            raised_a, x = _value(a, name)
            raised_b, y = _value(b, name)
            assert raised_a == raised_b, path + "." + name
            if raised_a:
                assert x == y, path + "." + name
            else:
                alike(x, y, path + "." + name, seen)
    else:
        assert a == b, "%s: %r against %r" % (path, a, b)


def alike_fits(a, b):
    """Two fits alike, with the texts they write."""
    alike(a, b, "fit")
    assert a.report() == b.report()
    assert a.console_report() == b.console_report()
    assert a.log() == b.log()
