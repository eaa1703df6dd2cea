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
from ._names import EOS_NAMES, PARAMETERS

__all__ = ["ArgumentTypeError", "ColumnFileError", "Comparison", "Data", "DataError", "DataFileError",
           "Eos", "EOS_NAMES", "EvaluationError", "Fit", "FitError", "Fits", "PARAMETERS", "ParameterError",
           "VelkorError", "compare", "compare_many", "fit", "fit_many", "fit_report_pauses", "read_columns",
           "read_data", "real_answer", "starting_eos", "summary"]
# The project's version, from the engine (CMakeLists.txt's project()).
__version__ = _core.version
