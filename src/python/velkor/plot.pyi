from collections.abc import Sequence

import numpy as np
import numpy.typing as npt
from matplotlib.figure import Figure

from . import Fit

LEVELS: tuple[tuple[float, float], ...]
MIN_STRAIN: float

def ellipse(covariance: Sequence[Sequence[float]] | npt.NDArray[np.float64],
            centre: Sequence[float], delta_chi2: float,
            n: int = 361) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def curve_pressures(fit: Fit, n: int = 201) -> npt.NDArray[np.float64]: ...
def isotherms(t: npt.ArrayLike, gap: float = 5.0) -> list[float]: ...
def strain_data(fit: Fit) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64],
                                   npt.NDArray[np.float64], npt.NDArray[np.float64]]: ...
def figure(fit: Fit, normalized: bool = False, pressure_unit: str = "GPa",
           volume_unit: str = ..., length_unit: str = ..., title: str | None = None) -> Figure: ...
