# SPDX-License-Identifier: MIT
"""The International Temperature Scale of 1990 for standard platinum
resistance thermometers (SPRTs), over NumPy arrays: the reference function
Wr(T90) and its exact inverse, an SPRT's temperature from its resistance and
back by the deviation function of its subrange, and the coefficients of a
subrange from calibration points. The converter's own code (vornconv
--its90, vornconv its90-fit), compiled into the package.

Temperatures are T90 in kelvin unless scale says "C" or "F". Subranges are
numbered 1 to 11 as is usual (1 to 4 below the triple point of water, 5 from
mercury to gallium, 6 to 11 from 0 degC up), or named by their range
("0-660.323C"). Coefficients come in the order a, b, then c or c1 to c5,
then d; subrange 6 takes W(660.323 degC) after d.

    >>> from vornconv import its90
    >>> its90.wr(273.16)
    0.99999999
"""
from __future__ import annotations

import numbers
import warnings
from typing import Optional, Sequence, Tuple, Union

import numpy as np

from . import _core
from . import _real, _scale

Subrange = Union[int, str]


def _subrange(value: Subrange) -> int:
    expected = "1 to 11, or a subrange's range such as '0-660.323C'"
    if not isinstance(value, (int, str)) or isinstance(value, bool):
        raise TypeError(f"subrange: expected {expected}, got {type(value).__name__}")
    number = _core.its90_subrange(str(value))
    if number is None:
        raise ValueError(f"subrange: expected 1 to 11, or a subrange's range such as '0-660.323C', got {value!r}")
    return number


def _coefficients(value: Sequence[float]) -> list:
    try:
        c = [float(x) for x in value]
    except (TypeError, ValueError):
        raise TypeError(f"coefficients: expected a sequence of numbers, got {value!r}") from None
    return c


def _result(values, result):
    scalar = isinstance(values, numbers.Real) and not isinstance(values, np.ndarray)
    return float(result) if scalar else result


def wr(t90, *, scale: str = "K"):
    """Wr(T90) by the reference function: (9a) from 13.8033 K to 273.16 K,
    (10a) above to 1234.93 K; NaN outside."""
    return _result(t90, _core.its90_wr(np.asarray(_real("t90", t90), dtype=np.float64), _scale(scale)))


def t90(wr_values, *, scale: str = "K"):
    """T90 at which the reference function gives Wr (the exact inverse, to
    1e-12 K): (9a) for Wr up to its value at 273.16 K, (10a) above; NaN
    where no temperature of the range gives it."""
    return _result(wr_values, _core.its90_t90(np.asarray(_real("wr", wr_values), dtype=np.float64), _scale(scale)))


def temperature(r, rtpw: float, subrange: Subrange, coefficients: Sequence[float], *, scale: str = "K"):
    """T90 of an SPRT at resistances r (ohms): W = r / rtpw, Wr = W - dW(W)
    by the subrange's deviation function, T90 the exact inverse of Wr; NaN
    where T90 lies outside the subrange."""
    return _result(r, _core.its90_temperature(np.asarray(_real("r", r), dtype=np.float64), float(rtpw),
                                              _subrange(subrange), _coefficients(coefficients), _scale(scale)))


def resistance(t, rtpw: float, subrange: Subrange, coefficients: Sequence[float], *, scale: str = "K"):
    """The SPRT's resistance in ohms at temperatures t: the W with
    W - dW(W) = Wr(T90), times rtpw; NaN outside the subrange."""
    return _result(t, _core.its90_resistance(np.asarray(_real("t", t), dtype=np.float64), float(rtpw),
                                             _subrange(subrange), _coefficients(coefficients), _scale(scale)))


class SprtFit(tuple):
    """The coefficients of an SPRT's subrange, in its order, as a tuple, with
    what the fit says of them: rms_mk and dof (the RMS of the residuals in
    mK and the degrees of freedom, the triple point of water left out),
    warnings (what accept_implausible let through), and where the points'
    u_W were given, uncertainty(t)."""

    subrange: int
    scale: str
    rms_mk: float
    dof: int
    warnings: Tuple[str, ...]
    chi_squared: Optional[float]
    """With u_W and a degree of freedom: chi^2 of the residuals over their u_W."""
    chi_squared_probability: Optional[float]
    """The probability of a chi^2 at least as large; below 0.05 the fit is refused (or warned of)."""
    covariance: Optional[np.ndarray]
    """With u_W: the coefficients' covariance, in their order."""

    def uncertainty(self, t, coverage: float = _core.its90_coverage_factor):
        """U = k u of T90 interpolated at temperatures t of the scale, in
        degrees of the scale: propagated from the points' u_W through the
        fit, the reading's own W taken as exact; k = 2 by default (about
        95.45 %, the u_W being stated). NaN outside the subrange, and
        everywhere where no u_W were given."""
        k = float(coverage)
        at = np.asarray(_real("t", t), dtype=np.float64)
        if self._points is None:
            result = np.full(at.shape, np.nan)
        else:
            tp, wp, up = self._points
            result = k * _core.its90_uncertainty(tp, wp, up, self.subrange, _scale(self.scale), at.ravel()).reshape(
                at.shape)
        return float(result) if np.ndim(t) == 0 else result


def fit(t, w, subrange: Subrange, *, scale: str = "K", accept_implausible: bool = False, u_w=None) -> SprtFit:
    """The coefficients of a subrange's deviation function from calibration
    points (temperatures t, ratios W = R / R(273.16 K)): exact with as many
    points as coefficients (the triple point of water adds none), least
    squares with more; subrange 6 as the scale prescribes. ValueError with
    the reason where the points cannot give them, or make no SPRT
    calibration: values that are no SPRT's W (resistances, or W more than
    0.001 from Wr), points that stand for fewer temperatures than there are
    coefficients (within 1 mK: one), an SPRT that the scale does not
    accept, a least-squares fit whose residuals exceed the points' u_W (a chi^2
    probability below 0.05) or, without u_W, 1 mK. accept_implausible=True
    fits those anyway, each said by a RuntimeWarning. u_w, each point's
    standard uncertainty of W, gives the result's uncertainty(t)."""
    tp = np.asarray(_real("t", t), dtype=np.float64).ravel()
    wp = np.asarray(_real("w", w), dtype=np.float64).ravel()
    up = None if u_w is None else np.asarray(_real("u_w", u_w), dtype=np.float64).ravel()
    number = _subrange(subrange)
    coefficients, said, rms_mk, dof, chi_squared, probability, covariance = _core.its90_fit(
        tp, wp, up, number, _scale(scale), bool(accept_implausible))
    for message in said:
        warnings.warn(message, RuntimeWarning, stacklevel=2)
    result = SprtFit(coefficients)
    result.subrange, result.scale, result.rms_mk, result.dof = number, scale, rms_mk, dof
    result.warnings = tuple(said)
    result.chi_squared, result.chi_squared_probability, result.covariance = chi_squared, probability, covariance
    result._points = None if up is None else (tp, wp, up)
    return result
