"""VELKOR from Python: equations of state of solids, fitted and evaluated by
the engine of the console program velkor, with its numbers to the last bit.

The surface
-----------
read_data(path)
    A VELKOR data file, read by the rules of READ: a `Data`.
Data(p, v, sigma_p=None, sigma_v=None, t=None, sigma_t=None, edges=False)
    Observations from arrays.
fit(data, eos="BM3", start=None, refine=None, weights=None, tref=None)
    The least-squares fit of FIT: a `Fit` with params, esd, covariance,
    correlation, chi2w, converged, message, the per-datum p_calc, weight and
    residual, report() (the console's text) and eos.
Eos(eos="BM3", V0=..., K0=..., Kp=..., ...)
    An equation of state: pressure, volume, bulk_modulus, kprime, kprime2,
    strain, normalized_pressure, integral_vdp, vectorised over numpy arrays,
    with esd=True for the Eos of a fit.
EOS_NAMES
    The short EoS names: M, BM2, BM3, BM4, V, NS2, NS3, NS4.
PARAMETERS
    The parameter names: V0, K0, Kp, Kpp, alpha0, alpha1, dKdT.
set_threads(n=None), threads()
    How many threads the module's calls may use (see Threads below).

Threads
-------
A fit spreads the evaluations of each cycle over worker threads, and the Eos
methods the elements of a large array; the numbers are the same with any
number of threads, to the last bit. By default a call may use as many threads
as the CPUs the calling thread may run on (its affinity mask: one under
``taskset -c 0``), read again at every call large enough for threads.
``set_threads(n)`` sets the number (1: no worker thread at all; None: the
default again), and so does the environment variable VELKOR_THREADS, read at
import (a whole number from 1 to 1024, or "auto"; any other value is ignored
with a RuntimeWarning). A call whose work is below about 0.15 ms (a BM3 fit
of fewer than some 3 000 points, fewer than some 5 000 pressures) runs on the
calling thread whatever the setting. On a busy machine the default wakes no
more threads than there are idle CPUs, and threads that stop paying are not
woken again for a while.

Example
-------
>>> import velkor
>>> d = velkor.read_data("examples/pv/pv.dat")                 # doctest: +SKIP
>>> f = velkor.fit(d, "BM3")                                     # doctest: +SKIP
>>> print(f.report())                                            # doctest: +SKIP
>>> f.eos.volume([0.0, 5.0, 10.0], esd=True)                     # doctest: +SKIP
"""

from ._compare import Comparison, compare
from ._data import Data, DataFileError, read_data
from ._eos import Eos
from ._fit import Fit, fit
from ._names import EOS_NAMES, PARAMETERS
from ._threads import apply_environment as _apply_environment
from ._threads import set_threads, threads

_apply_environment()

__all__ = ["Comparison", "Data", "DataFileError", "Eos", "EOS_NAMES", "Fit", "PARAMETERS", "compare", "fit",
           "read_data", "set_threads", "threads"]
__version__ = "1.0"
