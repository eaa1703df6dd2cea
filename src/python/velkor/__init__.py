"""VELKOR from Python: equations of state of solids, fitted and evaluated by
the engine of the console program velkor, with its numbers to the last bit.

The surface
-----------
read_data(path)
    A VELKOR data file, read by the rules of READ: a `Data`.
read_columns(path, decimal_comma=False, columns=None, title=None, text=None)
    A column file (CSV, blank-separated), read by the rules of velkor-data: a
    `Data` whose data_file() is the VELKOR data file velkor-data writes.
Data(p, v, sigma_p=None, sigma_v=None, t=None, sigma_t=None, edges=False)
    Observations from arrays.
fit_many(sets, eos="BM3", ..., by=None), compare_many(sets, ...), summary(results)
    Many data sets at once (a list of Data, or one pandas table with a
    column naming each set), across the module's threads: each result the
    one fit() or compare() makes of the set alone, bit for bit; summary() a
    table of them (a pandas DataFrame).
fit(data, eos="BM3", start=None, refine=None, weights=None, tref=None, scale_covar=None)
    The least-squares fit of FIT: a `Fit` with params, esd, covariance,
    correlation, chi2w (and lmfit's chisqr, redchi, nfree, aic, bic),
    converged, message, the per-datum p_calc, weight and residual, band(),
    report() (a short report), console_report() (the console's text) and eos.
starting_eos(data, eos="BM3", tref=None)
    The EoS a fit starts from when no starting values are given.
EnergyData(v, e, sigma_e=None, unit="eV", per=None, name=None)
    Energies computed at a few volumes (an E-V curve); read_energy(path)
    reads columns of V and E, read_energy_curves(path) the JSON of several
    named curves.
fit_energy(data, eos="BM3", start=None, refine=None, weights=None, scale_covar=None)
    The E-V fit: an `EnergyFit` with the names of a `Fit` (params with E0,
    esd, covariance, chi2w, report(), console_report(), band(), warnings)
    and eos, the fitted EoS in A^3 and GPa with its covariance;
    fit_energy_many(curves, ...) fits many curves in one call,
    compare_energy(data) every E(V) form, delta/epsilon/nu(a, b) compare
    two curves (`EnergyCurve`).
Eos(eos="BM3", V0=..., K0=..., Kp=..., ..., esd=None, covariance=None)
    An equation of state: pressure, volume, bulk_modulus, kprime, kprime2,
    strain, normalized_pressure, integral_vdp, vectorised over numpy arrays,
    with esd=True for the Eos of a fit or one given its parameters' ESDs or
    covariance, and the arguments' own sigmas (sigma_v=, sigma_p=).
VelkorError
    The base of the module's exceptions: ArgumentTypeError (a TypeError),
    DataError (DataFileError, ColumnFileError), ParameterError,
    EvaluationError, FitError (ValueErrors).
EOS_NAMES
    The short EoS names: M, BM2, BM3, BM4, V, NS2, NS3, NS4.
PARAMETERS
    The parameter names: V0, K0, Kp, Kpp, alpha0, alpha1, dKdT.
fit_report_pauses(count), real_answer(x)
    For files of answers to the console program: the pauses of FIT's report,
    a real as the console's prompts read it.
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
woken again for a while. compare and compare_energy run their four chains of
fits at once on the same threads; fit_many, fit_energy_many and compare_many
share their data sets out over them.

Example
-------
>>> import velkor
>>> d = velkor.read_data("examples/pv/pv.dat")                 # doctest: +SKIP
>>> f = velkor.fit(d, "BM3")                                     # doctest: +SKIP
>>> print(f.report())                                            # doctest: +SKIP
>>> f.eos.volume([0.0, 5.0, 10.0], esd=True)                     # doctest: +SKIP
"""

from . import _core
from ._answers import fit_report_pauses, real_answer
from ._batch import Fits, compare_many, fit_many, summary
from ._columns import ColumnFileError, read_columns
from ._compare import Comparison, compare
from ._data import Data, DataFileError, read_data
from ._eos import Eos
from ._errors import (ArgumentTypeError, DataError, EvaluationError, FitError, ParameterError,
                      VelkorError)
from ._fit import Fit, fit, starting_eos
from ._energy import ENERGY_PARAMETERS, ENERGY_UNITS, EnergyCurve, EnergyData, energy_unit
from ._energy_fit import EnergyFit, delta, epsilon, fit_energy, nu
from ._energy_many import EnergyFits, fit_energy_many
from ._energy_compare import EnergyComparison, compare_energy
from ._energy_files import EnergyFileError, read_energy, read_energy_curves
from ._names import EOS_NAMES, PARAMETERS, eos_name
from ._threads import apply_environment as _apply_environment
from ._threads import set_threads, threads

__all__ = ["ArgumentTypeError", "ColumnFileError", "Comparison", "Data", "DataError", "DataFileError",
           "Eos", "EOS_NAMES", "EvaluationError", "Fit", "FitError", "Fits", "PARAMETERS", "ParameterError",
           "VelkorError", "compare", "compare_many", "fit", "fit_many", "fit_report_pauses", "read_columns",
           "read_data", "real_answer", "set_threads", "starting_eos", "summary", "threads",
           "ENERGY_PARAMETERS", "ENERGY_UNITS", "EnergyComparison", "EnergyCurve", "EnergyData",
           "EnergyFileError", "EnergyFit", "EnergyFits", "compare_energy", "delta", "energy_unit",
           "eos_name", "epsilon", "fit_energy", "fit_energy_many", "nu", "read_energy",
           "read_energy_curves"]
# The project's version, from the engine (CMakeLists.txt's project()).
__version__ = _core.version

_apply_environment()
