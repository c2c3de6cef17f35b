"""Temperature <-> resistance for platinum resistance thermometers (Pt100,
Pt1000 and the like) by the Callendar-Van Dusen equation, over whole NumPy
arrays, with exactly the bits of the vornconv library.

The module holds no state: R0, the coefficients, the scale and the range
are arguments of every call. It runs the library's own conversion code,
compiled into it, and never changes the settings of a loaded libvornconv.

    >>> import vornconv
    >>> vornconv.resistance(-100.0)
    60.255840000000006
    >>> vornconv.temperature([60.255840000000006, 138.5055], r0=100.0)
    array([-100.00001099,  100.        ])
"""
from __future__ import annotations

import dataclasses
import math
import numbers
from typing import Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _core

__version__: str = _core.version
"""The version of the vornconv library whose code this package runs."""

__all__ = ["Fit", "fit", "resistance", "temperature", "__version__"]

Coefficients = Union[str, Tuple[float, float, float]]
Range = Union[str, Tuple[float, float], None]

# The built-in sets by the converter's names, with their (A, B, C); the
# scales by name, with their codes; the range over which IEC 60751 defines
# the equation, in Celsius. All from the compiled core's tables.
_SETS = _core.built_in_sets
_SCALES = _core.scales
_IEC_RANGE = _core.default_range


def _listed(names, last=None):
    """'a', 'b', 'c'; or 'a', 'b' <last> 'c'."""
    quoted = [repr(name) for name in names]
    if last is None:
        return ", ".join(quoted)
    return ", ".join(quoted[:-1]) + f" {last} " + quoted[-1]


def _number(name: str, value: object) -> float:
    if isinstance(value, (str, bytes)) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name}: expected a number, got {value!r}")
    return float(value)


def _coefficients(value: Coefficients) -> Tuple[float, float, float]:
    expected = f"one of {_listed(_SETS)}, or a tuple (A, B, C) of numbers"
    if isinstance(value, str):
        if value not in _SETS:
            raise ValueError(f"coefficients: expected {expected}, got {value!r}")
        return _SETS[value]
    try:
        a, b, c = value
        return _number("coefficients", a), _number("coefficients", b), _number("coefficients", c)
    except (TypeError, ValueError):
        raise ValueError(f"coefficients: expected {expected}, got {value!r}") from None


def _scale(value: str) -> int:
    if not isinstance(value, str) or value not in _SCALES:
        raise ValueError(f"scale: expected {_listed(_SCALES, 'or')}, got {value!r}")
    return _SCALES[value]


def _range(value: Range, scale: int) -> Tuple[bool, float, float, int]:
    """(checked, lo, hi, the scale code of lo and hi)."""
    if value is None:
        return False, 0.0, 0.0, 0
    expected = "'IEC', None, or a pair (lo, hi) of finite numbers in the active scale, lo not above hi"
    if isinstance(value, str):
        if value != "IEC":
            raise ValueError(f"range: expected {expected}, got {value!r}")
        return (True, *_IEC_RANGE, _core.celsius)
    try:
        lo, hi = (_number("range", x) for x in value)
    except (TypeError, ValueError):
        raise ValueError(f"range: expected {expected}, got {value!r}") from None
    if not (math.isfinite(lo) and math.isfinite(hi) and lo <= hi):
        raise ValueError(f"range: expected {expected}, got {value!r}")
    return True, lo, hi, scale


def _convert(function, values, r0, coefficients, scale, range):
    r0 = _number("r0", r0)
    a, b, c = _coefficients(coefficients)
    scale_code = _scale(scale)
    rule = _range(range, scale_code)
    scalar = isinstance(values, numbers.Real) and not isinstance(values, np.ndarray)
    result = function(np.asarray(values, dtype=np.float64), r0, a, b, c, scale_code, *rule)
    return float(result) if scalar else result


@overload
def resistance(t: float, *, r0: float = ..., coefficients: Coefficients = ..., scale: str = ...,
               range: Range = ...) -> float: ...
@overload
def resistance(t: npt.ArrayLike, *, r0: float = ..., coefficients: Coefficients = ..., scale: str = ...,
               range: Range = ...) -> np.ndarray: ...


def resistance(t, *, r0=100.0, coefficients="IEC", scale="C", range="IEC"):
    """Resistance in ohms at temperature t in the scale ("C", "F" or "K").

    R0 is the resistance at 0 degC in ohms. coefficients is a built-in set
    ("IEC", "1", "US", "3") or a tuple (A, B, C). range is "IEC" (-200 to
    850 degC, whatever the scale), a tuple (lo, hi) in the scale, or None for
    no check; a temperature outside it, checked in Celsius, gives NaN.

    A number gives a float, anything array-like a float64 ndarray of the same
    shape. Every value has the bits that libvornconv's vorn_get_resistance
    gives with the same settings.
    """
    return _convert(_core.resistance, t, r0, coefficients, scale, range)


@overload
def temperature(r: float, *, r0: float = ..., coefficients: Coefficients = ..., scale: str = ...,
                range: Range = ...) -> float: ...
@overload
def temperature(r: npt.ArrayLike, *, r0: float = ..., coefficients: Coefficients = ..., scale: str = ...,
                range: Range = ...) -> np.ndarray: ...


def temperature(r, *, r0=100.0, coefficients="IEC", scale="C", range="IEC"):
    """Temperature in the scale ("C", "F" or "K") at resistance r in ohms.

    Settings as for resistance. A resistance that does not lie between the
    resistances of the range's two ends, or that has no solution, gives NaN.
    Without a range (range=None) the library's unchecked answer comes back,
    the far root of the equation for resistances below about -2.9 R0
    included.

    A number gives a float, anything array-like a float64 ndarray of the same
    shape. Every value has the bits that libvornconv's vorn_get_temperature
    gives with the same settings.
    """
    return _convert(_core.temperature, r, r0, coefficients, scale, range)


@dataclasses.dataclass(frozen=True)
class Fit:
    """Coefficients fitted to calibration points, with their uncertainties,
    each point's residual, and the span of the points.

    Its methods convert with exactly these coefficients and R0, never with
    another R0 by mistake, and inside the span of the points unless told to
    extrapolate."""

    r0: float
    """Resistance at 0 degC, in ohms."""
    a: float
    b: float
    c: float
    """0 unless a point lies below 0 degC (see c_fitted)."""
    alpha: float
    """A + 100 B: the mean slope from 0 to 100 degC, per degC."""
    delta: float
    """-1e4 B / alpha."""
    beta: float
    """-1e8 C / alpha."""
    residuals_ohms: np.ndarray
    """Measured minus fitted resistance, point by point."""
    residuals_degrees: np.ndarray
    """The same in degrees of the scale: divided by the fitted slope there."""
    scale: str = "C"
    """The scale of the points' temperatures."""
    r0_fitted: bool = True
    c_fitted: bool = False
    """Whether C was fitted: only where a point lies below 0 degC."""
    u_eff_ohms: Optional[np.ndarray] = None
    """sqrt(u_R^2 + (S u_T)^2) of each point, with point uncertainties."""
    span: Tuple[float, float] = (0.0, 0.0)
    """The lowest and highest point temperatures, in the scale."""
    dof: int = 0
    """Points less unknowns."""
    rms_residual_ohms: float = 0.0
    rms_residual_degrees: float = 0.0
    birge_ratio: Optional[float] = None
    """sqrt(chi^2 / dof), with point uncertainties and a degree of freedom."""
    covariance: Optional[np.ndarray] = None
    """4 x 4 of R0, A, B, C; None where no uncertainty was estimated (an exact
    fit without point uncertainties)."""
    unknowns_covariance: Optional[np.ndarray] = None
    """4 x 4 of R0, R0 A, R0 B, R0 C, the unknowns of the linear problem."""

    @property
    def u_r0(self) -> Optional[float]:
        return None if self.covariance is None else float(np.sqrt(self.covariance[0, 0]))

    @property
    def u_a(self) -> Optional[float]:
        return None if self.covariance is None else float(np.sqrt(self.covariance[1, 1]))

    @property
    def u_b(self) -> Optional[float]:
        return None if self.covariance is None else float(np.sqrt(self.covariance[2, 2]))

    @property
    def u_c(self) -> Optional[float]:
        return None if self.covariance is None else float(np.sqrt(self.covariance[3, 3]))

    def _range(self, extrapolate: bool) -> Range:
        return "IEC" if extrapolate else self.span

    def resistance(self, t, *, extrapolate: bool = False):
        """Resistance in ohms at temperatures t of the fit's scale, with its
        R0 and coefficients. Outside the span of the points NaN, unless
        extrapolate (then the range of -200 to 850 degC applies)."""
        return resistance(t, r0=self.r0, coefficients=(self.a, self.b, self.c), scale=self.scale,
                          range=self._range(extrapolate))

    def temperature(self, r, *, extrapolate: bool = False):
        """Temperature in the fit's scale at resistances r in ohms; NaN for a
        resistance outside those of the span's ends, unless extrapolate."""
        return temperature(r, r0=self.r0, coefficients=(self.a, self.b, self.c), scale=self.scale,
                           range=self._range(extrapolate))

    def uncertainty(self, t, coverage: float = 2.0, *, ohms: bool = False):
        """The expanded uncertainty U = k u of the fitted curve at temperatures
        t of the scale: in degrees of the scale, or with ohms=True in ohms.
        NaN where the fit estimated no uncertainty."""
        k = _number("coverage", coverage)
        scalar = isinstance(t, numbers.Real) and not isinstance(t, np.ndarray)
        result = _core.fit_uncertainty(np.asarray(t, dtype=np.float64), self.r0, self.a, self.b, self.c,
                                       self.r0_fitted, self.c_fitted, self.unknowns_covariance, _scale(self.scale),
                                       k, ohms)
        return float(result) if scalar else result


def fit(t: npt.ArrayLike, r: npt.ArrayLike, *, u_t: Optional[npt.ArrayLike] = None,
        u_r: Optional[npt.ArrayLike] = None, r0: Optional[float] = None, scale: str = "C",
        accept_implausible: bool = False) -> Fit:
    """Fits R0 (unless r0 gives it), A, B, and C if a point lies below 0 degC,
    to calibration points: temperatures t in the scale, resistances r in
    ohms, and where given their standard uncertainties u_t (degrees of the
    scale) and u_r (ohms), both or neither. With as many points as unknowns
    the solution is exact; with more, the least-squares one, weighted by the
    uncertainties where given. This is the converter's own fit (vornconv
    fit), with the same uncertainties.

    Raises ValueError with the converter's message if the points are too
    few, cannot determine the unknowns, or give a curve that no platinum
    sensor has (unless accept_implausible).
    """
    scale_code = _scale(scale)
    fixed = None if r0 is None else _number("r0", r0)
    if (u_t is None) != (u_r is None):
        raise ValueError("fit: give both u_t and u_r, or neither")

    def values(x):
        return None if x is None else np.asarray(x, dtype=np.float64).ravel()
    result = _core.fit(values(t), values(r), values(u_t), values(u_r), scale_code, fixed, bool(accept_implausible))
    span = result.pop("span")
    return Fit(scale=scale, span=tuple(span), **result)
