from collections.abc import Iterable, Iterator, Mapping, Sequence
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

class DataFileError(ValueError):
    path: str
    reason: Literal["cannot open", "header", "bad line", "too many", "empty"]
    line: int
    console_text: str
    def __init__(self, path: str, reason: str, line: int, console_text: str) -> None: ...

class ColumnFileError(ValueError):
    path: str
    place: Literal["line", "columns", "file"]
    line: int
    reason: str
    def __init__(self, path: str, place: str, line: int, reason: str, message: str) -> None: ...

class Data:
    p: FloatArray
    v: FloatArray
    sigma_p: FloatArray | None
    sigma_v: FloatArray | None
    t: FloatArray | None
    sigma_t: FloatArray | None
    volume: FloatArray
    sigma_volume: FloatArray
    edges: bool
    name: str | None
    columns: tuple[str, ...] | None
    comments: tuple[str, ...]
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

class Eos:
    family: int
    order: int
    def __init__(self, eos: str = "BM3", V0: float | None = None, K0: float | None = None,
                 Kp: float | None = None, Kpp: float | None = None, alpha0: float | None = None,
                 alpha1: float | None = None, dKdT: float | None = None, tref: float = 298.0,
                 thermal: bool | None = None, edges: bool = False) -> None: ...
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
    def params(self) -> dict[str, float]: ...
    @property
    def has_esd(self) -> bool: ...
    @overload
    def pressure(self, v: float, t: float | None = None, esd: Literal[False] = False) -> float: ...
    @overload
    def pressure(self, v: ArrayLike, t: ArrayLike | None = None,
                 esd: Literal[False] = False) -> FloatArray: ...
    @overload
    def pressure(self, v: ArrayLike, t: ArrayLike | None = None,
                 esd: Literal[True] = ...) -> tuple[FloatArray, FloatArray]: ...
    @overload
    def volume(self, p: float, t: float | None = None, esd: Literal[False] = False) -> float: ...
    @overload
    def volume(self, p: ArrayLike, t: ArrayLike | None = None,
               esd: Literal[False] = False) -> FloatArray: ...
    @overload
    def volume(self, p: ArrayLike, t: ArrayLike | None = None,
               esd: Literal[True] = ...) -> tuple[FloatArray, FloatArray]: ...
    def bulk_modulus(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
                     t: ArrayLike | None = None, esd: bool = False
                     ) -> float | FloatArray | tuple[FloatArray, FloatArray]: ...
    def kprime(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
               t: ArrayLike | None = None, esd: bool = False
               ) -> float | FloatArray | tuple[FloatArray, FloatArray]: ...
    def kprime2(self, p: ArrayLike | None = None, v: ArrayLike | None = None,
                t: ArrayLike | None = None) -> float | FloatArray: ...
    def strain(self, v: ArrayLike) -> float | FloatArray: ...
    def normalized_pressure(self, p: ArrayLike, v: ArrayLike) -> float | FloatArray: ...
    def normalized_pressure_model(self, f: ArrayLike) -> float | FloatArray: ...
    def integral_vdp(self, p1: ArrayLike, p2: ArrayLike | None = None, t: ArrayLike | None = None,
                     refinements: bool = False
                     ) -> float | FloatArray | tuple[float | FloatArray, int | npt.NDArray[np.int_]]: ...
    def covariance_at(self, p: ArrayLike, t: ArrayLike | None = None) -> FloatArray: ...

class Fit:
    params: dict[str, float]
    esd: dict[str, float]
    names: list[str]
    refined: list[str]
    covariance: FloatArray
    correlation: FloatArray
    chi2w: float
    chi2: float
    ru: float
    rw: float
    ssq: float
    wssq: float
    max_delta: float
    rescaled: bool
    converged: bool
    end: Literal["converged", "not converged", "sigma error", "CHOLESKI error", "too few data",
                 "diverged"]
    message: str
    cycles: int
    p_calc: FloatArray
    weight: FloatArray
    residual: FloatArray
    ndata: int
    nvarys: int
    eos: Eos
    data: Data
    start: dict[str, float]
    @property
    def success(self) -> bool: ...
    def report(self) -> str: ...
    def log(self) -> str: ...
    def fit_report(self) -> str: ...
    def plot(self, normalized: bool = False, pressure_unit: str = "GPa", volume_unit: str = ...,
             length_unit: str = ..., title: str | None = None) -> Figure: ...

def fit(data: Data, eos: str = "BM3", start: Mapping[str, float] | Fit | Eos | None = None,
        refine: Iterable[str] | None = None, weights: Iterable[str] | str | None = None,
        tref: float | None = None) -> Fit: ...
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
    key: object
    def __getitem__(self, name: str) -> Row: ...
    def test(self, name: str) -> OrderTest: ...
    def table(self, style: Literal["text", "csv", "markdown"] = "text",
              data_name: str | None = None) -> str: ...
    def cells(self, data_name: str | None = None) -> dict[str, TableSection]: ...
    @property
    def verdicts(self) -> list[str]: ...

def compare(data: Data, weights: Iterable[str] | str | None = None, tref: float | None = None,
            start: Mapping[str, float] | Fit | Eos | None = None) -> Comparison: ...

class Fits(Sequence[Fit]):
    keys: list[object]
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Fit]: ...
    @overload
    def __getitem__(self, i: int) -> Fit: ...
    @overload
    def __getitem__(self, i: slice) -> list[Fit]: ...
    def data(self, i: int) -> Data: ...
    def summary(self) -> object: ...

def fit_many(sets: Iterable[Data] | object, eos: str | list[str] = "BM3",
             start: Mapping[str, float] | Fit | Eos | None = None,
             refine: Iterable[ParameterName] | ParameterName | None = None,
             weights: Iterable[str] | str | None = None, tref: float | None = None,
             by: str | None = None, columns: Mapping[str, str] | None = None, edges: bool = False,
             per_set: Mapping[object, Mapping[str, object]] | None = None,
             errors: Literal["raise", "keep"] = "raise") -> Fits: ...
def compare_many(sets: Iterable[Data] | object, weights: Iterable[str] | str | None = None,
                 tref: float | None = None, start: Mapping[str, float] | Fit | Eos | None = None,
                 by: str | None = None, columns: Mapping[str, str] | None = None,
                 edges: bool = False) -> list[Comparison]: ...
def summary(results: Fits | Iterable[Fit | Comparison | ValueError],
            keys: list[object] | None = None) -> object: ...
