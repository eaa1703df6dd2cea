from collections.abc import Iterable, Mapping
from os import PathLike
from typing import Literal, overload

import numpy as np
import numpy.typing as npt
from matplotlib.figure import Figure

ArrayLike = npt.ArrayLike
FloatArray = npt.NDArray[np.float64]
ParameterName = Literal["V0", "K0", "Kp", "Kpp", "alpha0", "alpha1", "dKdT"]
SigmaLetter = Literal["p", "t", "v"]

EOS_NAMES: tuple[str, ...]
PARAMETERS: tuple[str, ...]
__version__: str

class VelkorError(Exception): ...
class ArgumentTypeError(VelkorError, TypeError): ...
class DataError(VelkorError, ValueError): ...
class ParameterError(VelkorError, ValueError): ...
class EvaluationError(VelkorError, ValueError): ...
class FitError(VelkorError, ValueError): ...

class DataFileError(DataError):
    path: str
    reason: Literal["cannot open", "header", "bad line", "too many", "empty"]
    line: int
    def __init__(self, path: str, reason: str, line: int) -> None: ...

class ColumnFileError(DataError):
    path: str
    place: Literal["line", "columns", "file"]
    line: int
    reason: str
    def __init__(self, path: str, place: str, line: int, reason: str, message: str) -> None: ...

class Data:
    @property
    def p(self) -> FloatArray: ...
    @property
    def v(self) -> FloatArray: ...
    @property
    def sigma_p(self) -> FloatArray | None: ...
    @property
    def sigma_v(self) -> FloatArray | None: ...
    @property
    def t(self) -> FloatArray | None: ...
    @property
    def sigma_t(self) -> FloatArray | None: ...
    @property
    def volume(self) -> FloatArray: ...
    @property
    def sigma_volume(self) -> FloatArray: ...
    @property
    def edges(self) -> bool: ...
    @property
    def name(self) -> str | None: ...
    @property
    def columns(self) -> tuple[str, ...] | None: ...
    @property
    def comments(self) -> tuple[str, ...]: ...
    def __init__(self, p: ArrayLike, v: ArrayLike, sigma_p: ArrayLike | None = None,
                 sigma_v: ArrayLike | None = None, t: ArrayLike | None = None,
                 sigma_t: ArrayLike | None = None, edges: bool = False) -> None: ...
    def __len__(self) -> int: ...
    def data_file(self) -> str: ...
    @property
    def sigmas(self) -> tuple[SigmaLetter, ...]: ...
    @property
    def weighable_sigmas(self) -> tuple[SigmaLetter, ...]: ...
    @property
    def sigma_warnings(self) -> tuple[str, ...]: ...

def read_data(path: str | PathLike[str]) -> Data: ...
def read_columns(path: str | PathLike[str], decimal_comma: bool = False, columns: str | None = None,
                 title: str | None = None, text: str | bytes | None = None) -> Data: ...
def fit_report_pauses(count: int) -> int: ...
def real_answer(x: float) -> str: ...

Values = float | FloatArray
WithSigma = tuple[float, float] | tuple[FloatArray, FloatArray]

class Eos:
    def __init__(self, eos: str = "BM3", V0: float | None = None, K0: float | None = None,
                 Kp: float | None = None, Kpp: float | None = None, alpha0: float | None = None,
                 alpha1: float | None = None, dKdT: float | None = None, tref: float = 298.0,
                 thermal: bool | None = None, edges: bool = False,
                 esd: Mapping[str, float] | None = None, covariance: ArrayLike | None = None,
                 covariance_names: Iterable[str] | None = None) -> None: ...
    @property
    def family(self) -> int: ...
    @property
    def order(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def family_name(self) -> str: ...
    @property
    def thermal(self) -> bool: ...
    @property
    def edges(self) -> bool: ...
    @property
    def tref(self) -> float: ...
    @property
    def params(self) -> Mapping[str, float]: ...
    @property
    def has_esd(self) -> bool: ...
    @property
    def covariance(self) -> tuple[tuple[str, ...], FloatArray]: ...
    @property
    def esd(self) -> Mapping[str, float]: ...
    def correlated_values(self) -> dict[str, object]: ...
    def pressure(self, v: ArrayLike, t: ArrayLike | None = None, esd: bool = False,
                 sigma_v: ArrayLike | None = None) -> Values | WithSigma: ...
    def volume(self, p: ArrayLike, t: ArrayLike | None = None, esd: bool = False,
               sigma_p: ArrayLike | None = None, polish: bool = False) -> Values | WithSigma: ...
    def bulk_modulus(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
                     t: ArrayLike | None = None, esd: bool = False, sigma_p: ArrayLike | None = None,
                     sigma_v: ArrayLike | None = None) -> Values | WithSigma: ...
    def kprime(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
               t: ArrayLike | None = None, esd: bool = False, sigma_p: ArrayLike | None = None,
               sigma_v: ArrayLike | None = None) -> Values | WithSigma: ...
    def kprime2(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
                t: ArrayLike | None = None, esd: bool = False, sigma_p: ArrayLike | None = None,
                sigma_v: ArrayLike | None = None) -> Values | WithSigma: ...
    def quantity_covariance(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
                            t: ArrayLike | None = None, sigma_p: ArrayLike | None = None,
                            sigma_v: ArrayLike | None = None) -> FloatArray: ...
    def strain(self, v: ArrayLike) -> Values: ...
    def normalized_pressure(self, p: ArrayLike, v: ArrayLike) -> Values: ...
    def normalized_pressure_model(self, f: ArrayLike) -> Values: ...
    def integral_vdp(self, p1: ArrayLike, p2: ArrayLike | None = None, t: ArrayLike | None = None,
                     refinements: bool = False
                     ) -> Values | tuple[Values, int | npt.NDArray[np.int_]]: ...
    def covariance_at(self, p: ArrayLike, t: ArrayLike | None = None) -> FloatArray: ...

class Fit:
    @property
    def params(self) -> Mapping[str, float]: ...
    @property
    def esd(self) -> Mapping[str, float | None]: ...
    @property
    def names(self) -> tuple[str, ...]: ...
    @property
    def refined(self) -> tuple[str, ...]: ...
    @property
    def start(self) -> Mapping[str, float]: ...
    @property
    def covariance(self) -> FloatArray: ...
    @property
    def correlation(self) -> FloatArray: ...
    @property
    def scale_covar(self) -> bool | None: ...
    @property
    def rescaled(self) -> bool: ...
    chi2w: float
    chi2: float
    ru: float
    rw: float
    ssq: float
    wssq: float
    max_delta: float
    chisqr: float
    redchi: float
    @property
    def nfree(self) -> int: ...
    @property
    def ndata(self) -> int: ...
    @property
    def nvarys(self) -> int: ...
    @property
    def aic(self) -> float: ...
    @property
    def bic(self) -> float: ...
    @property
    def converged(self) -> bool: ...
    @property
    def end(self) -> Literal["converged", "not converged", "sigma error", "CHOLESKI error",
                             "too few data", "diverged"]: ...
    @property
    def message(self) -> str: ...
    @property
    def cycles(self) -> int: ...
    p_calc: FloatArray
    weight: FloatArray
    residual: FloatArray
    @property
    def eos(self) -> Eos: ...
    @property
    def data(self) -> Data: ...
    @property
    def success(self) -> bool: ...
    def report(self, min_correl: float = 0.1) -> str: ...
    def fit_report(self, min_correl: float = 0.1) -> str: ...
    def console_report(self) -> str: ...
    def log(self) -> str: ...
    def band(self, v: ArrayLike, t: ArrayLike | None = None, sigma: float = 1.0,
             level: float | None = None, student: bool = True) -> Values: ...
    def eval_uncertainty(self, v: ArrayLike | None = None, t: ArrayLike | None = None,
                         sigma: float = 1.0) -> Values: ...
    def correlated_values(self) -> dict[str, object]: ...
    def plot(self, normalized: bool = False, pressure_unit: str = "GPa", volume_unit: str = ...,
             length_unit: str = ..., title: str | None = None) -> Figure: ...

def fit(data: Data, eos: str = "BM3", start: Mapping[str, float] | Fit | Eos | None = None,
        refine: Iterable[str] | None = None, weights: Iterable[str] | str | None = None,
        tref: float | None = None, scale_covar: bool | None = None) -> Fit: ...
def starting_eos(data: Data, eos: str = "BM3", tref: float | None = None) -> Eos: ...

# velkor.compare (the engine's velkor/compare.h).

class Scatter:
    verdict: Literal["as expected", "far below", "far above", "not judged"]
    lower_tail: float
    upper_tail: float
    note: str

class Runs:
    made: bool
    runs: int
    positive: int
    negative: int
    expected: float
    p: float
    significant: bool
    note: str

class Closeness:
    parameter: Literal["Kp", "Kpp"]
    value: float
    implied: float
    esd: float
    distance: float
    within_one_esd: bool

class OrderTest:
    name: str
    family: str
    lower: str
    higher: str
    added: str
    status: Literal["made", "not nested", "not made"]
    f: float
    df: tuple[int, int]
    p: float
    significant: bool
    closeness: Closeness | None
    verdict: str

class OrderChoice:
    family: str
    order: int | None
    row: str | None
    decided_by: list[str]
    verdict: str

class Row:
    name: str
    family: str
    order: int | None
    start: dict[str, float]
    start_from: str
    refined: list[str]
    end: Literal["converged", "not converged", "sigma error", "CHOLESKI error", "too few data",
                 "diverged", "start not valid"]
    message: str
    fit: Fit | None
    aicc: float
    delta_aicc: float
    scatter: Scatter
    runs: Runs

class TableSection:
    name: Literal["heading", "fits", "tests", "verdicts", "notes"]
    header: list[str]
    words: list[bool]
    rows: list[list[str]]
    title: str
    lines: list[str]

class Comparison:
    rows: list[Row]
    tests: list[OrderTest]
    choices: list[OrderChoice]
    best: Row | None
    aicc_verdict: str
    aicc_rule: str
    notes: list[str]
    data: Data
    weights: tuple[SigmaLetter, ...]
    tref: float
    thermal: bool
    isotherms: int
    def __getitem__(self, name: str) -> Row: ...
    def test(self, name: str) -> OrderTest: ...
    def table(self, style: Literal["text", "csv", "markdown"] = "text",
              data_name: str | None = None) -> str: ...
    def cells(self, data_name: str | None = None) -> dict[str, TableSection]: ...
    @property
    def verdicts(self) -> list[str]: ...

def compare(data: Data, weights: Iterable[str] | str | None = None, tref: float | None = None,
            start: Mapping[str, float] | Fit | Eos | None = None) -> Comparison: ...
