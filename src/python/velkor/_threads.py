"""velkor.set_threads and velkor.threads: how many threads the module's calls
use, and the environment variable VELKOR_THREADS read at import."""

import numbers
import os
import warnings

from . import _core

MOST_THREADS = _core.MOST_THREADS
ENVIRONMENT = "VELKOR_THREADS"


def threads():
    """The number of threads a call of the module may use now, the calling
    thread's own included: the number `set_threads` set or, by default, the
    number of CPUs the calling thread may run on (its affinity mask, as
    ``taskset`` or ``os.sched_setaffinity`` set it; read again at every call
    large enough for threads).

    A call uses fewer when it is small: a fit of a few hundred points, an
    array of a few thousand pressures run on the calling thread alone.

    Returns
    -------
    int
        At least 1.
    """
    return int(_core.threads())


def set_threads(n=None):
    """Set the number of threads the module's calls may use.

    The per-datum evaluations of each cycle of `velkor.fit` and the elements
    of the `Eos` methods on arrays are spread over worker threads when there
    are enough of them to pay for it. The numbers do not depend on the
    threads: every setting gives the same results, to the last bit.

    Parameters
    ----------
    n : int or None, optional
        The threads, the calling thread's own included: 1 runs every call on
        the calling thread and stops the worker threads (none is started
        again until the setting changes); n > 1 uses up to n (even beyond the
        CPUs the process may use), one for each 0.05 ms of a call's work.
        None (the default) returns to the automatic choice: as many as the
        calling thread has CPUs, less those that other work keeps busy. The
        environment variable VELKOR_THREADS gives the setting at import.

    Returns
    -------
    int or None
        The setting before the call (None for the automatic choice), so that
        ``old = velkor.set_threads(1)`` ... ``velkor.set_threads(old)``
        restores it.

    Raises
    ------
    TypeError
        n is not an integer (or None).
    ValueError
        n is below 1 or above 1024.
    """
    previous = _core.thread_setting() or None
    if n is None:
        _core.set_threads(0)
        return previous
    if isinstance(n, bool) or not isinstance(n, numbers.Integral):
        raise TypeError("the number of threads must be an integer (or None for as many as "
                        "the process has CPUs), not %r" % (n,))
    if not 1 <= n <= MOST_THREADS:
        raise ValueError("the number of threads must be from 1 to %d (or None for as many as "
                         "the process has CPUs), not %d" % (MOST_THREADS, n))
    _core.set_threads(int(n))
    return previous


def setting_from_environment(text):
    """The setting VELKOR_THREADS gives: an int from 1 to 1024, or None
    (unset, empty or "auto": the automatic choice); a ValueError for
    anything else."""
    if text is None or text.strip() == "" or text.strip().lower() == "auto":
        return None
    try:
        n = int(text.strip(), 10)
    except ValueError:
        n = 0
    if not 1 <= n <= MOST_THREADS:
        raise ValueError("%s=%r is not a number of threads from 1 to %d or 'auto'"
                         % (ENVIRONMENT, text, MOST_THREADS))
    return n


def apply_environment():
    """At import: the setting of VELKOR_THREADS. A value that is not one is
    ignored with a RuntimeWarning that says so: the choice stays automatic."""
    text = os.environ.get(ENVIRONMENT)
    try:
        n = setting_from_environment(text)
    except ValueError as e:
        warnings.warn("%s; ignored: velkor uses as many threads as the process has CPUs (%d)"
                      % (e, threads()), RuntimeWarning, stacklevel=2)
        return
    if n is not None:
        set_threads(n)
