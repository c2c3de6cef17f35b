# SPDX-License-Identifier: MIT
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
import types
from typing import NamedTuple, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _core

__version__: str = _core.version
"""The version of the vornconv library whose code this package runs."""

__all__ = ["CURVES", "Conformity", "Fit", "Points", "fit", "its90", "read_points", "resistance", "temperature", "tolerance",
           "ufuncs", "__version__"]

Coefficients = Union[str, Tuple[float, float, float]]
Range = Union[str, Tuple[float, float], None]

# The built-in sets by the converter's names, with their (A, B, C), and the
# catalogue's other curves with their rows; the scales by name, with their
# codes. All from the compiled core's tables.
_SETS = _core.built_in_sets
_CURVES = _core.built_in_curves

CURVES: Tuple[str, ...] = tuple(_SETS) + tuple(_CURVES)
"""The names that coefficients= takes, as the converter's --set does."""
_SCALES = _core.scales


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


def _word(name: str, value: object, expected: str) -> str:
    """value where it is a str; TypeError otherwise, naming the argument and
    what it takes."""
    if not isinstance(value, str):
        raise TypeError(f"{name}: expected {expected}, got {type(value).__name__}")
    return value


def _real(name: str, value: object) -> object:
    """value itself where it holds real numbers (a number, an array, a pandas,
    xarray or Dask object, which keep their type for the ufunc's dispatch);
    TypeError otherwise, naming the argument."""
    dtype = getattr(value, "dtype", None)
    if dtype is None:
        if isinstance(value, (str, bytes)) or value is None:
            dtype = np.dtype(object)
        else:
            try:
                dtype = np.asarray(value).dtype
            except (TypeError, ValueError):
                dtype = np.dtype(object)
    if np.dtype(dtype).kind not in "biuf":
        raise TypeError(f"{name}: expected real numbers, got {type(value).__name__}"
                        f"{'' if dtype == np.dtype(object) else ' of ' + str(dtype)}")
    return value


def _coefficients(value: Coefficients) -> Tuple[object, ...]:
    """(A, B, C) of the library's equation, or (row,) of another curve of the
    catalogue. Names in any case, as the converter's --set takes them."""
    expected = f"one of {_listed(list(_SETS) + list(_CURVES))}, or a tuple (A, B, C) of numbers or arrays"
    if isinstance(value, str):
        name = _core.curve_named(value)
        if name in _CURVES:
            return (_CURVES[name],)
        if name not in _SETS:
            raise ValueError(f"coefficients: expected {expected}, got {value!r}")
        return _SETS[name]
    if not isinstance(value, (tuple, list)):
        raise TypeError(f"coefficients: expected {expected}, got {type(value).__name__}")
    try:
        a, b, c = value
    except ValueError:
        raise ValueError(f"coefficients: expected {expected}, got {value!r}") from None
    return _real("coefficients", a), _real("coefficients", b), _real("coefficients", c)


def _curve(coefficients: Optional[Coefficients], set: Optional[str]) -> Tuple[object, ...]:
    """The curve of coefficients= or set= (a name alone, as the converter's
    --set takes it); the IEC curve where neither is given."""
    if set is None:
        return _coefficients("IEC" if coefficients is None else coefficients)
    if coefficients is not None:
        raise TypeError("give the curve by set= or by coefficients=, not both")
    if not isinstance(set, str):
        raise TypeError(f"set: expected one of {_listed(list(_SETS) + list(_CURVES))}, got {type(set).__name__}")
    try:
        return _coefficients(set)
    except ValueError as error:
        raise ValueError(str(error).replace("coefficients:", "set:", 1)) from None


def _scale_name(value: str) -> str:
    """The scale's own name ("C", "F", "K") of a name in any case."""
    name = _core.scale_named(_word("scale", value, _listed(_SCALES, "or")))
    if name is None:
        raise ValueError(f"scale: expected {_listed(_SCALES, 'or')}, got {value!r}")
    return name


def _scale(value: str) -> int:
    return _SCALES[_scale_name(value)]


def _checked_r0(value: object) -> object:
    """r0 itself; a single number must be a positive resistance, as the
    converter's --r0 must (values of an array that are not give NaN)."""
    value = _real("r0", value)
    if isinstance(value, numbers.Real) or (isinstance(value, np.ndarray) and value.ndim == 0):
        problem = _core.setting_problem("positive_ohms", float(value))
        if problem is not None:
            raise ValueError(f"r0: {problem}, got {value!r}")
    return value


def _is_pandas(x: object) -> bool:
    return type(x).__module__.partition(".")[0] == "pandas" and hasattr(x, "index")


def _aligned(values: object, settings: list) -> list:
    """Settings that are pandas objects beside pandas values, aligned with
    them and handed over as arrays: pandas 1.5 applies no ufunc to two of
    its objects beside a number. A Series beside a Series aligns on the
    values' index, each value taking the setting of its label (NaN where
    the setting has none); a Series beside a DataFrame on its columns (an
    R0 per channel)."""
    if not _is_pandas(values):
        return settings
    aligned = []
    for x in settings:
        if not _is_pandas(x) or x.ndim != 1:
            aligned.append(x)
        elif values.ndim == 1:
            aligned.append(x.reindex(values.index).to_numpy(dtype=np.float64))
        else:
            aligned.append(x.reindex(values.columns).to_numpy(dtype=np.float64))
    return aligned


def _named_for(result: object, unit: str) -> object:
    """A pandas or xarray result named for what it holds: no longer the
    input's name, its units attribute the result's unit."""
    if _is_pandas(result) and result.ndim == 1:
        result.name = None
    attrs = getattr(result, "attrs", None)
    if isinstance(attrs, dict) and "units" in attrs and type(result).__module__.startswith("xarray"):
        result.attrs = {**attrs, "units": unit}  # a dict of its own: the input's stays as it was
    return result


def _range(value: Range, scale: int) -> Tuple[float, float]:
    """The range's ends in the scale, or NaN ends for no range. Ends given
    are compared as given, as the converter compares them."""
    if value is None:
        return math.nan, math.nan
    expected = "'IEC', None, or a pair (lo, hi) of finite numbers in the active scale, lo not above hi"
    if isinstance(value, str):
        if value != "IEC":
            raise ValueError(f"range: expected {expected}, got {value!r}")
        return -math.inf, math.inf  # the default range, as the converter makes it
    try:
        lo, hi = (_number("range", x) for x in value)
    except (TypeError, ValueError):
        raise ValueError(f"range: expected {expected}, got {value!r}") from None
    if not (math.isfinite(lo) and math.isfinite(hi) and lo <= hi):
        raise ValueError(f"range: expected {expected}, got {value!r}")
    return lo, hi


ufuncs = types.SimpleNamespace(resistance=dict(_core.resistance_ufuncs), temperature=dict(_core.temperature_ufuncs),
                               resistance_of_row=dict(_core.resistance_of_row_ufuncs),
                               temperature_of_row=dict(_core.temperature_of_row_ufuncs))
"""The conversions as NumPy ufuncs, one a scale: ufuncs.resistance["C"] and
ufuncs.temperature["K"], say. Each takes (value, r0, a, b, c, lo, hi), the
range's ends in the ufunc's scale (NaN ends for no range, -inf and inf for
the default range of -200 to 850 degC), all broadcast, and out=,
where=, dtype= as any ufunc does. resistance() and temperature() call them.
ufuncs.resistance_of_row and temperature_of_row take (value, r0, row, lo,
hi) for the catalogue's other curves, row as in _core.built_in_curves."""


def _convert(direction, name, values, r0, curve, scale, range, out, where, dtype):
    scale = _scale_name(scale)
    scale_code = _SCALES[scale]
    values = _real(name, values)
    r0, *curve = _aligned(values, [_checked_r0(r0), *curve])
    ufunc = getattr(ufuncs, direction if len(curve) == 3 else direction + "_of_row")[scale]
    lo, hi = _range(range, scale_code)
    unit = _core.unit_ohm if direction == "resistance" else _core.unit_of_scale(scale_code)
    keywords = {} if dtype is None else {"dtype": dtype}
    if out is not None:
        keywords["out"] = out
    if where is not True:
        keywords["where"] = where
    if isinstance(values, np.ma.MaskedArray):
        # Masked values are not converted: NaN stands in for them, under the mask.
        mask = np.ma.getmaskarray(values)
        data = np.where(mask, np.nan, np.ma.getdata(values).astype(np.float64))
        result = ufunc(data, r0, *curve, lo, hi, **keywords)
        return np.ma.masked_array(result, mask=np.broadcast_to(mask, np.shape(result)))
    result = ufunc(values, r0, *curve, lo, hi, **keywords)
    if isinstance(result, np.generic):
        # A number gives a float; a 0-d array, a 0-d array as it did.
        return np.asarray(result) if isinstance(values, np.ndarray) else float(result)
    return _named_for(result, unit)


@overload
def resistance(t: float, *, r0: float = ..., coefficients: Optional[Coefficients] = ..., scale: str = ...,
               range: Range = ..., out: None = ..., where: object = ..., dtype: object = ...,
               set: Optional[str] = ...) -> float: ...
@overload
def resistance(t: npt.ArrayLike, *, r0: npt.ArrayLike = ..., coefficients: Optional[Coefficients] = ..., scale: str = ...,
               range: Range = ..., out: Optional[np.ndarray] = ..., where: object = ...,
               dtype: object = ..., set: Optional[str] = ...) -> np.ndarray: ...


def resistance(t, *, r0=100.0, coefficients=None, scale="C", range="IEC", out=None, where=True, dtype=None,
               set=None):
    """Resistance in ohms at temperature t in the scale ("C", "F" or "K").

    R0 is the resistance at 0 degC in ohms. coefficients is a name of the
    catalogue, in any case (CURVES: "IEC", the library's other sets, and the
    platinum, nickel and copper curves of other standards), or a tuple (A,
    B, C); set is a name alone, as the converter's --set takes it (give one
    of the two; neither: "IEC"). range is "IEC", the curve's own range (-200 to 850 degC for the
    library's sets, whatever the scale), a tuple (lo, hi) in the scale, or
    None for no check; a temperature outside it, checked in Celsius, gives
    NaN. The curves of other standards are defined over their own ranges
    alone: NaN beyond them whatever the range.

    t, r0 and each of A, B, C may be arrays, which broadcast: a (time x
    channel) array with a vector of R0 per channel, say. This calls the
    ufunc ufuncs.resistance[scale] (resistance_of_row[scale] for a curve
    other than the library's sets), so that pandas, xarray and Dask objects
    keep their type (index, dims, laziness); out=, where= and dtype= are the
    ufunc's. A masked array keeps its mask, its masked values unconverted.
    A number gives a float, anything else an array of the broadcast shape.
    Every float64 value has the bits that libvornconv's vorn_get_resistance
    gives with the same settings, or for another curve the converter's.
    """
    return _convert("resistance", "t", t, r0, _curve(coefficients, set), scale, range, out, where, dtype)


@overload
def temperature(r: float, *, r0: float = ..., coefficients: Optional[Coefficients] = ..., scale: str = ...,
                range: Range = ..., out: None = ..., where: object = ..., dtype: object = ...,
                set: Optional[str] = ...) -> float: ...
@overload
def temperature(r: npt.ArrayLike, *, r0: npt.ArrayLike = ..., coefficients: Optional[Coefficients] = ..., scale: str = ...,
                range: Range = ..., out: Optional[np.ndarray] = ..., where: object = ...,
                dtype: object = ..., set: Optional[str] = ...) -> np.ndarray: ...


def temperature(r, *, r0=100.0, coefficients=None, scale="C", range="IEC", out=None, where=True, dtype=None,
                set=None):
    """Temperature in the scale ("C", "F" or "K") at resistance r in ohms.

    Settings as for resistance, arrays broadcast alike. A resistance that
    does not lie between the resistances of the range's two ends, or that
    has no solution, gives NaN. Without a range (range=None) the library's
    unchecked answer comes back, the far root of the equation for
    resistances below about -2.9 R0 included.

    This calls the ufunc ufuncs.temperature[scale] (temperature_of_row for
    another curve, whose equation is solved to within 1e-12 degC). Every
    float64 value has the bits that libvornconv's vorn_get_temperature gives
    with the same settings, or for another curve the converter's.
    """
    return _convert("temperature", "r", r, r0, _curve(coefficients, set), scale, range, out, where, dtype)


DEFAULT_COVERAGE = _core.default_coverage
"""The coverage factor k of expanded uncertainties of a conversion where none is given."""
DEFAULT_COVERAGE_PROBABILITY = _core.default_coverage_probability
"""The coverage probability that a fit's k is chosen for where none is given."""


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
    u: Optional[np.ndarray] = None
    """Standard uncertainties of R0, A, B, C (0 where fixed or not fitted);
    None where no uncertainty was estimated."""
    t: Optional[np.ndarray] = None
    """The points' temperatures, in the scale, as fitted."""
    r: Optional[np.ndarray] = None
    """The points' resistances, in ohms."""
    u_t: Optional[np.ndarray] = None
    """The points' standard uncertainties of t, where given."""
    u_r: Optional[np.ndarray] = None
    """The points' standard uncertainties of r, where given."""
    k: Optional[float] = None
    """The coverage factor of every U of the fit: Student's t for dof where
    the uncertainty comes from the scatter, the normal distribution's with
    stated uncertainties (2 for 95.45 %), or the one given; None where no
    uncertainty was estimated."""
    coverage_probability: Optional[float] = None
    """The probability that k covers."""
    coverage_dof: Optional[int] = None
    """The degrees of freedom k is Student's t for; None: normal."""
    consistent: Optional[bool] = None
    """Whether the residuals bear out the stated uncertainties (the
    probability of a chi^2 at least as large is 0.05 or more); None without
    stated uncertainties or degrees of freedom."""
    consistency: Optional[dict] = None
    """chi_squared, dof, birge_ratio, probability, scaled (the uncertainties
    multiplied by the Birge ratio) and text, where consistent is not None."""
    coverage_text: str = ""
    """k, what it is Student's t or normal for, and its coverage probability, in words."""
    U_curve_degrees: Optional[np.ndarray] = None
    """k u of the fitted curve at each point, in degrees of the scale."""
    U_residual_degrees: Optional[np.ndarray] = None
    """k u of each point's residual, the residual's own (see the README's
    definitions, which the converter's report prints as well)."""
    U_residual_ohms: Optional[np.ndarray] = None
    """The same in ohms."""
    z: Optional[np.ndarray] = None
    """Each residual over its standard uncertainty (NaN where that is 0)."""
    outlier: Optional[np.ndarray] = None
    """|z| > 3: a possible outlier."""

    def _standard_uncertainty(self, k: int) -> Optional[float]:
        return None if self.u is None else float(self.u[k])

    u_r0 = property(lambda self: self._standard_uncertainty(0), doc="Standard uncertainty of R0, in ohms.")
    u_a = property(lambda self: self._standard_uncertainty(1), doc="Standard uncertainty of A.")
    u_b = property(lambda self: self._standard_uncertainty(2), doc="Standard uncertainty of B.")
    u_c = property(lambda self: self._standard_uncertainty(3), doc="Standard uncertainty of C (0 if not fitted).")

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

    def uncertainty(self, t, coverage: Optional[float] = None, *, ohms: bool = False):
        """The expanded uncertainty U = k u of the fitted curve at temperatures
        t of the scale: in degrees of the scale, or with ohms=True in ohms;
        k the fit's own unless coverage gives it. NaN where the fit
        estimated no uncertainty."""
        if coverage is None and self.k is None:
            k = float("nan")
        else:
            k = _number("coverage", self.k if coverage is None else coverage)
        scalar = isinstance(t, numbers.Real) and not isinstance(t, np.ndarray)
        result = _core.fit_uncertainty(np.asarray(t, dtype=np.float64), self.r0, self.a, self.b, self.c,
                                       self.r0_fitted, self.c_fitted, self.unknowns_covariance, _scale(self.scale),
                                       k, ohms)
        return float(result) if scalar else result

    def conformity(self, nominal_r0: Optional[float] = None, element: str = "wire",
                   coverage: Optional[float] = None) -> "Conformity":
        """The conformity of the points to the tolerance classes of IEC 60751:
        each point's deviation from the IEC curve with R0 = nominal_r0, its
        tightest class, and the sensor's class with its decision (ILAC-G8,
        with the points' uncertainties where given, expanded by coverage).
        nominal_r0 defaults to 50, 100, 200, 500 or 1000 ohms where the
        fitted R0 lies within 1 % of one; ValueError otherwise. coverage
        defaults to the fit's k; uncertainties the fit scaled by its Birge
        ratio are scaled here too."""
        if self.t is None or self.r is None:
            raise ValueError("Fit.conformity: this fit holds no points (made by vornconv.fit, it does)")
        nominal = _nominal_r0(nominal_r0, self.r0)
        k = _number("coverage", coverage if coverage is not None else self.k if self.k is not None
                    else DEFAULT_COVERAGE)
        scaled = self.consistency is not None and self.consistency["scaled"]
        result = _core.conformity(self.t, self.r, self.u_t, self.u_r, nominal, _element(element), _scale(self.scale),
                                  k, self.consistency["birge_ratio"] if scaled else 1.0,
                                  self.consistent is False and not scaled)
        return Conformity(nominal_r0=nominal, element=element.lower(), **result)

    def plot(self, ax=None, *, nominal_r0: Optional[float] = None, element: str = "wire",
             coverage: Optional[float] = None):
        """Draws the deviation of the fitted curve from the IEC curve from
        -200 to 850 degC (dashed outside the span of the points), the points
        with their expanded uncertainties, and the band of each tolerance
        class over its validity range for the element, on a matplotlib Axes
        (a new figure's by default). Returns the Axes. ImportError where
        matplotlib is not installed."""
        try:
            import matplotlib.pyplot as plt
        except ImportError as error:
            raise ImportError("Fit.plot needs matplotlib: apt-get install python3-matplotlib "
                              "(or pip install matplotlib)") from error
        conformity = self.conformity(nominal_r0, element, coverage)
        scale_code = _scale(self.scale)
        unit = _core.scale_symbols[self.scale.upper()]
        if ax is None:
            _, ax = plt.subplots(figsize=(8, 4.5))
        to_scale = np.vectorize(lambda celsius: _core.from_celsius(celsius, scale_code), otypes=[np.float64])
        colours = {"AA": "tab:green", "A": "tab:blue", "B": "tab:orange", "C": "tab:red"}
        for name, wire, film in reversed(_core.tolerance_classes):
            lo, hi = wire if conformity.element == "wire" else film
            t = np.union1d(to_scale(np.linspace(lo, hi, 200)), to_scale(np.array([0.0])) if lo < 0 < hi else [])
            band = tolerance(t, name, element=conformity.element, scale=self.scale)
            ax.fill_between(t, -band, band, color=colours[name], alpha=0.15, lw=0.8,
                            label=f"class {name} ({lo:g} to {hi:g} \u00b0C)")
        t = to_scale(np.linspace(-200.0, 850.0, 421))
        deviation = _core.curve_deviation(t, self.r0, self.a, self.b, self.c, scale_code, conformity.nominal_r0)
        inside = (t >= self.span[0]) & (t <= self.span[1])
        ax.plot(np.where(inside, t, np.nan), np.where(inside, deviation, np.nan), color="tab:blue", lw=2,
                label="fitted curve")
        ax.plot(np.where(t <= self.span[0], t, np.nan), deviation, color="tab:blue", lw=1.2, ls="--",
                label="extrapolated")
        ax.plot(np.where(t >= self.span[1], t, np.nan), deviation, color="tab:blue", lw=1.2, ls="--")
        ax.errorbar(self.t, conformity.deviations, yerr=conformity.expanded_uncertainties, fmt="o", color="tab:red",
                    ms=4, capsize=3, label="points")
        ax.axhline(0.0, color="0.3", lw=0.8)
        reach = np.nanmax(np.abs(conformity.deviations)) * 3.0 + 0.05
        ax.set_ylim(-reach, reach)
        ax.set_xlabel(f"t ({unit})")
        ax.set_ylabel(f"deviation from IEC 60751 ({unit})")
        ax.set_title(f"Deviation from the IEC curve, R0 = {conformity.nominal_r0:g} \u03a9: " + conformity.summary)
        ax.legend(fontsize="small", loc="best")
        return ax


@dataclasses.dataclass(frozen=True)
class Conformity:
    """The conformity of calibration points to the tolerance classes of
    IEC 60751, as Fit.conformity gives it."""

    nominal_r0: float
    """The R0 of the IEC curve the points are compared with, in ohms."""
    element: str
    """"wire" or "film": the kind of element, which sets each class's range."""
    deviations: np.ndarray
    """Each point's deviation: the IEC curve's temperature for its resistance,
    minus its temperature, in degrees of the scale."""
    expanded_uncertainties: Optional[np.ndarray]
    """k u of each deviation, from the points' u_t and u_r; None without them."""
    classes: list
    """Each point's tightest class ("AA", "A", "B", "C"), or None."""
    sensor_class: Optional[str]
    """The tightest class that passes over the points within its range;
    else the tightest with a conditional pass; None where none does."""
    decision: str
    """Its decision: "pass", "conditional pass"; where there is no class
    "fail", "no decision" (U exceeds a tolerance) or "not assessable" (no
    point lies in any class's range)."""
    tolerances: np.ndarray
    """Each point's tolerance in the sensor's class; NaN without one or outside its range."""
    decisions: list
    """Each point's decision in the sensor's class ("not assessable" outside its range)."""
    class_decisions: list = dataclasses.field(default_factory=list)
    """For each class from AA to C: a dict of its name ("class"), the points
    within its range ("points"), their span and its decision over them."""
    conditional_class: Optional[str] = None
    """Where sensor_class passes: the tightest tighter class with a conditional pass."""
    not_assessable: int = 0
    """The points outside every class's range."""
    simple_acceptance: bool = False
    """Decided by the deviations alone: no uncertainty given."""
    headline: str = ""
    """The decision in words, with the spans the classes cover, as the converter prints it."""

    @property
    def summary(self) -> str:
        """"class A, pass", "no class, fail", "not assessable"."""
        if self.sensor_class:
            return f"class {self.sensor_class}, {self.decision}"
        return self.decision if self.decision == "not assessable" else f"no class, {self.decision}"


_ELEMENTS = list(_core.element_kind.__members__)


def _element(value: str) -> object:
    expected = _listed(_ELEMENTS, "or")
    if _word("element", value, expected).lower() not in _ELEMENTS:
        raise ValueError(f"element: expected {expected}, got {value!r}")
    return getattr(_core.element_kind, value.lower())


def _nominal_r0(value: Optional[float], fitted_r0: float) -> float:
    if value is not None:
        nominal = _number("nominal_r0", value)
        problem = _core.setting_problem("positive_ohms", nominal)
        if problem is not None:
            raise ValueError(f"nominal_r0: {problem}, got {value!r}")
        return nominal
    nominal = _core.nominal_r0_of(fitted_r0)
    if nominal is None:
        raise ValueError(f"nominal_r0: {_core.no_nominal_r0_message(fitted_r0)}; give nominal_r0")
    return nominal


_CLASS_NAMES = [name for name, _, _ in _core.tolerance_classes]


def tolerance(t, cls: str, element: str = "wire", scale: str = "C"):
    """The tolerance of IEC 60751's class cls ("AA", "A", "B" or "C") at
    temperatures t of the scale, in degrees of the scale: for wire-wound or
    film elements, NaN where t lies outside the class's validity range. A
    number gives a float, an array an array of its shape.

        >>> vornconv.tolerance(100.0, "A")
        0.35
    """
    if _word("cls", cls, _listed(_CLASS_NAMES, "or")).upper() not in _CLASS_NAMES:
        raise ValueError(f"cls: expected {_listed(_CLASS_NAMES, 'or')}, got {cls!r}")
    scalar = isinstance(t, numbers.Real) and not isinstance(t, np.ndarray)
    result = _core.tolerance(_real("t", t), _CLASS_NAMES.index(cls.upper()), _element(element), _scale(scale))
    return float(result) if scalar else result


class Points(NamedTuple):
    """Calibration points: temperatures, resistances, and their standard
    uncertainties where the points gave them (else None)."""
    t: np.ndarray
    r: np.ndarray
    u_t: Optional[np.ndarray]
    u_r: Optional[np.ndarray]


def read_points(text: str) -> Points:
    """Calibration points in text, read as `vornconv fit` reads a file: one
    a line, T,R or T,R,u_T,u_R (fields separated by ;, else a comma, else
    blanks), blank and # lines skipped, and a first line with no number (a
    header). ValueError names the line that is no point.
    fit(p.t, p.r, u_t=p.u_t, u_r=p.u_r) fits them."""
    if not isinstance(text, str):
        raise TypeError(f"read_points: expected text (str), got {type(text).__name__}")
    points, with_u = _core.read_points(text)
    return Points(points[:, 0].copy(), points[:, 1].copy(), points[:, 2].copy() if with_u else None,
                  points[:, 3].copy() if with_u else None)


def fit(t: npt.ArrayLike, r: npt.ArrayLike, *, u_t: Optional[npt.ArrayLike] = None,
        u_r: Optional[npt.ArrayLike] = None, r0: Optional[float] = None, scale: str = "C",
        accept_implausible: bool = False, coverage: Optional[float] = None,
        coverage_probability: float = DEFAULT_COVERAGE_PROBABILITY, scale_by_birge: bool = False) -> Fit:
    """Fits R0 (unless r0 gives it), A, B, and C if a point lies below 0 degC,
    to calibration points: temperatures t in the scale, resistances r in
    ohms, and where given their standard uncertainties u_t (degrees of the
    scale) and u_r (ohms), both or neither. With as many points as unknowns
    the solution is exact; with more, the least-squares one, weighted by the
    uncertainties where given. This is the converter's own fit (vornconv
    fit), with the same uncertainties: k covers coverage_probability
    (Student's t for the degrees of freedom without point uncertainties, the
    normal distribution's with them) unless coverage gives k; with
    scale_by_birge, stated uncertainties are multiplied by the Birge ratio
    where it exceeds 1.

    Raises ValueError with the converter's message if the points are too
    few, cannot determine the unknowns, or give a curve that no platinum
    sensor has (unless accept_implausible).
    """
    scale = _scale_name(scale)
    scale_code = _SCALES[scale]
    fixed = None if r0 is None else _number("r0", r0)
    t = _real("t", t)
    r = _real("r", r)
    if (u_t is None) != (u_r is None):
        raise ValueError("fit: give both u_t and u_r, or neither")

    def values(x):
        return None if x is None else np.asarray(x, dtype=np.float64).ravel()
    k = None if coverage is None else _number("coverage", coverage)
    if k is not None and _core.setting_problem("positive_factor", k) is not None:
        raise ValueError(f"coverage: {_core.setting_problem('positive_factor', k)}, got {coverage!r}")
    p = _number("coverage_probability", coverage_probability)
    if _core.setting_problem("probability", p) is not None:
        raise ValueError(f"coverage_probability: {_core.setting_problem('probability', p)}, got {coverage_probability!r}")
    result = _core.fit(values(t), values(r), values(u_t), values(u_r), scale_code, fixed, bool(accept_implausible),
                       k, p, bool(scale_by_birge))
    span = result.pop("span")
    with_u = u_t is not None
    return Fit(scale=scale, span=tuple(span), t=values(t), r=values(r), u_t=values(u_t) if with_u else None,
               u_r=values(u_r) if with_u else None, **result)


from . import its90  # noqa: E402  (it uses the helpers above)
