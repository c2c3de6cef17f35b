# SPDX-License-Identifier: MIT
"""Tests of the vornconv package against the library's exports (loaded
through ctypes in the same process) and the command-line converter.

The environment names them: VORNCONV_LIBRARY, the shared library,
VORNCONV_PROGRAM, the converter, and VORNCONV_HEADER, the library's header.
Tests that need one that is not given are skipped.
"""
import ctypes
import json
import math
import os
import re
import struct
import subprocess

import numpy as np
import pytest

import vornconv

LIBRARY = os.environ.get("VORNCONV_LIBRARY")
PROGRAM = os.environ.get("VORNCONV_PROGRAM")
HEADER = os.environ.get("VORNCONV_HEADER")
needs_library = pytest.mark.skipif(not LIBRARY, reason="VORNCONV_LIBRARY names no shared library (a static build?)")
needs_program = pytest.mark.skipif(not PROGRAM, reason="VORNCONV_PROGRAM names no converter")

TYPE_CODES = {"IEC": 0, "1": 1, "US": 2, "3": 3}
SCALE_CODES = {"C": 0, "F": 1, "K": 2}
USER_SETS = [(3.9e-3, -5.8e-7, -4.2e-12), (4.0e-3, 0.0, 0.0), (3.85e-3, -5.85e-7, -1e-6)]

SPECIALS = [0.0, -0.0, math.inf, -math.inf, math.nan, 5e-324, -1e300]
# 0 degC in kelvin: 27315 hundredths, the same double as the usual decimal
# form, which is spelled once, in the library.
ZERO_CELSIUS_K = 27315e-2


def bits(values):
    """The bit patterns of a float or array, NaNs as one pattern each: which
    NaN an invalid operation makes is the processor's choice."""
    flat = np.asarray(values, dtype=np.float64).ravel()
    return [("nan" if math.isnan(x) else struct.pack("<d", x)) for x in flat]


@pytest.fixture(scope="module")
def library():
    lib = ctypes.CDLL(LIBRARY)
    D, I32, P = ctypes.c_double, ctypes.c_int32, ctypes.POINTER
    for name, argtypes in {"vorn_set_r0": [D], "vorn_set_scale": [I32], "vorn_set_type": [I32],
                           "vorn_set_user_parameters": [D, D, D], "vorn_get_parameters": [P(D)] * 3,
                           "vorn_library_version": [P(I32)], "vorn_get_resistance": [D, P(D)],
                           "vorn_get_temperature": [D, P(D)]}.items():
        function = getattr(lib, name)
        function.argtypes, function.restype = argtypes, None
    return lib


def exports(lib, function, values, r0, coefficients, scale):
    """The library's results for each value, one call each, as an array of the input's shape."""
    lib.vorn_set_r0(r0)
    if isinstance(coefficients, str):
        lib.vorn_set_type(TYPE_CODES[coefficients])
    else:
        lib.vorn_set_user_parameters(*coefficients)
        lib.vorn_set_type(4)
    lib.vorn_set_scale(SCALE_CODES[scale])
    out = ctypes.c_double()
    array = np.asarray(values, dtype=np.float64)
    results = []
    for x in array.ravel():
        getattr(lib, function)(float(x), ctypes.byref(out))
        results.append(out.value)
    return np.array(results).reshape(array.shape)


def converter(*args):
    result = subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


@needs_library
@pytest.mark.parametrize("coefficients", [*TYPE_CODES, *USER_SETS])
@pytest.mark.parametrize("scale", SCALE_CODES)
@pytest.mark.parametrize("r0", [100.0, 1000.0, 0.5])
def test_bits_equal_the_exports(library, coefficients, scale, r0):
    temperatures = np.concatenate([np.linspace(-300.0, 1300.0, 97), SPECIALS])
    resistances = np.concatenate([np.linspace(-3.5 * r0, 8.0 * r0, 101), SPECIALS])
    for function, values, module_function in [("vorn_get_resistance", temperatures, vornconv.resistance),
                                              ("vorn_get_temperature", resistances, vornconv.temperature)]:
        got = module_function(values, r0=r0, coefficients=coefficients, scale=scale, range=None)
        assert bits(got) == bits(exports(library, function, values, r0, coefficients, scale))


SHAPES = [(), (0,), (7,), (3, 4), (2, 3, 2)]


@pytest.mark.parametrize("shape", SHAPES)
def test_arrays_keep_their_shape(shape):
    values = np.asarray(np.arange(int(np.prod(shape)), dtype=np.float64).reshape(shape) * 7.0 + 80.0)
    for function in (vornconv.resistance, vornconv.temperature):
        result = function(values)
        assert isinstance(result, np.ndarray)
        assert result.dtype == np.float64
        assert result.shape == shape


@pytest.mark.parametrize("value", [100, 100.0, np.float64(100.0), True])
def test_a_number_gives_a_float(value):
    assert type(vornconv.resistance(value)) is float
    assert type(vornconv.temperature(value)) is float


def test_lists_strided_and_integer_arrays():
    base = np.linspace(-100.0, 400.0, 12)
    expected = vornconv.resistance(base)
    assert bits(vornconv.resistance(list(base))) == bits(expected)
    assert bits(vornconv.resistance(np.repeat(base, 2)[::2])) == bits(expected)  # not contiguous
    assert bits(vornconv.resistance(np.array([0, 100, -200]))) == bits([100.0, 138.50549999999998,
                                                                          18.520080000000007])


# (function, value, settings, expected): NaN where the range rule refuses.
RANGE_CASES = [
    (vornconv.resistance, -200.0, {}, 18.520080000000007),
    (vornconv.resistance, 850.0, {}, 390.48112499999996),
    (vornconv.resistance, -200.00000000000003, {}, math.nan),
    (vornconv.resistance, 850.0000000000001, {}, math.nan),
    (vornconv.resistance, -328.0, {"scale": "F"}, 18.520080000000007),  # -200 degC
    # The ends are compared in the scale: 1123.15 K is the top of the range
    # though it is 850.0000000000001 degC; the next double is out.
    (vornconv.resistance, 1123.15, {"scale": "K"}, 390.481125),
    (vornconv.resistance, 1123.1500000000003, {"scale": "K"}, math.nan),
    (vornconv.resistance, 50.0, {"scale": "F", "range": (-40.0, 50.0)}, 103.902525),  # 10 degC
    (vornconv.resistance, 51.0, {"scale": "F", "range": (-40.0, 50.0)}, math.nan),
    (vornconv.resistance, math.nan, {}, math.nan),
    # The resistance ends are widened by 4 doubles: the exact IEC resistance
    # of -200 degC is in range, though it solves to -200.0000096 degC;
    # 18.52 ohms (-200.000185 degC) is not.
    (vornconv.temperature, 18.520080000000007, {}, -200.0000095530611),
    (vornconv.temperature, 18.52008, {}, -200.00000955306112),
    (vornconv.temperature, 18.52, {}, math.nan),
    (vornconv.temperature, 390.48112499999996, {}, 849.9999999999997),
    (vornconv.temperature, 18.520080000000007, {"scale": "K"}, 73.14999044693889),
    (vornconv.temperature, -9999.0, {}, math.nan),
    (vornconv.temperature, -9999.0, {"range": None}, 17033.887390542848),
    (vornconv.temperature, 762.0, {"range": None}, math.nan),
]


@pytest.mark.parametrize("function,value,settings,expected", RANGE_CASES)
def test_range_rule(function, value, settings, expected):
    assert bits(function(value, **settings)) == bits(expected)


@needs_program
@pytest.mark.parametrize("args", [
    ["temperature", "--scale", "F", "--range", "-40:300"],
    ["temperature", "--set", "US", "--r0", "1000"],
    ["resistance", "--scale", "K", "--user", "3.9e-3,-5.8e-7,-4.2e-12"],
    ["resistance", "--range", "none", "--set", "3"],
])
def test_same_as_the_converter(args):
    values = [-9999.0, -300.0, -40.0, 18.520080000000007, 100.0, ZERO_CELSIUS_K, 390.5, 850.0, 1000.0, 4000.0]
    _, out, _ = converter(*args, "--", *map(repr, values))
    expected = [float(line) if line and line != "nan" else math.nan for line in out.split("\n")[:-1]]
    options = dict(zip(args[1::2], args[2::2]))
    settings = {"scale": options.get("--scale", "C"), "r0": float(options.get("--r0", "100")),
                "coefficients": (tuple(map(float, options["--user"].split(","))) if "--user" in options
                                 else options.get("--set", "IEC"))}
    if "--range" in options:
        settings["range"] = None if options["--range"] == "none" else tuple(map(float, options["--range"].split(":")))
    function = vornconv.temperature if args[0] == "temperature" else vornconv.resistance
    # The converter prints a zero as 0, whatever its sign.
    assert bits(function(values, **settings) + 0.0) == bits(expected)


@needs_library
def test_no_state_and_a_loaded_library_keeps_its_settings(library):
    library.vorn_set_r0(1000.0)
    library.vorn_set_type(2)
    library.vorn_set_scale(1)
    before = exports(library, "vorn_get_resistance", [0.0, 100.0], 1000.0, "US", "F")
    first = vornconv.resistance([-100.0, 0.0, 100.0])
    vornconv.temperature([60.0, 150.0], r0=50.0, coefficients=(4e-3, 0.0, 0.0), scale="K", range=None)
    vornconv.fit([0.0, 100.0, 200.0], [100.0, 138.5, 175.9])
    assert bits(vornconv.resistance([-100.0, 0.0, 100.0])) == bits(first)
    a, b, c = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
    library.vorn_get_parameters(ctypes.byref(a), ctypes.byref(b), ctypes.byref(c))
    assert (a.value, b.value, c.value) == (3.9692e-3, -5.849e-7, -4.2325e-12)
    out = ctypes.c_double()
    library.vorn_get_resistance(32.0, ctypes.byref(out))
    assert out.value == 1000.0
    assert bits(before) == bits(exports(library, "vorn_get_resistance", [0.0, 100.0], 1000.0, "US", "F"))


# (coefficients, R0, scale, fixed R0, Celsius temperatures of the points)
FIT_CASES = [
    ("IEC", 100.0, "C", False, [-200.0, -100.0, -30.0, 0.0, 100.0, 300.0, 600.0, 850.0]),
    ("US", 1000.0, "F", True, [-200.0, -50.0, 0.0, 150.0, 420.0, 850.0]),
    ((3.85e-3, -6.1e-7, -3.9e-12), 500.0, "K", False, [-180.0, -40.0, 20.0, 232.0]),
    ("IEC", 25.0, "C", False, [0.0, 200.0, 500.0, 850.0]),
]


@pytest.mark.parametrize("coefficients,r0,scale,fixed,celsius", FIT_CASES)
def test_fit_gives_back_known_coefficients(coefficients, r0, scale, fixed, celsius):
    scale_of = {"C": lambda t: t, "F": lambda t: t * 9.0 / 5.0 + 32.0, "K": lambda t: t + ZERO_CELSIUS_K}[scale]
    t = np.array([scale_of(x) for x in celsius])
    r = vornconv.resistance(t, r0=r0, coefficients=coefficients, scale=scale, range=None)
    result = vornconv.fit(t, r, r0=r0 if fixed else None, scale=scale)
    a, b, c = vornconv._core.built_in_sets[coefficients] if isinstance(coefficients, str) \
        else coefficients
    if min(celsius) >= 0:
        c = 0.0
    assert result.r0 == pytest.approx(r0, rel=1e-12)
    assert result.a == pytest.approx(a, rel=1e-12)
    assert result.b == pytest.approx(b, rel=1e-11)
    assert result.c == pytest.approx(c, rel=1e-9, abs=0.0)
    assert result.alpha == result.a + 100.0 * result.b
    assert result.residuals_ohms.shape == result.residuals_degrees.shape == t.shape
    assert np.all(np.abs(result.residuals_ohms) < 1e-9 * r0)


@needs_program
def test_fit_is_the_converters():
    t = [-78.5, 0.0, 100.0, 231.93, 419.53, 660.32]
    r = [68.92, 100.03, 138.49, 187.96, 253.93, 329.67]
    _, out, _ = converter("fit", "--format", "json", "--scale", "C", *(f"{x!r},{y!r}" for x, y in zip(t, r)))
    expected = json.loads(out)
    result = vornconv.fit(t, r)
    for key in ("r0", "a", "b", "c", "alpha", "delta", "beta"):
        assert getattr(result, key) == expected[key]
    assert list(result.residuals_ohms) == [p["residual_ohms"] for p in expected["points"]]
    assert list(result.residuals_degrees) == [p["residual_degrees"] for p in expected["points"]]


ERRORS = [
    (lambda: vornconv.resistance(1.0, coefficients="DIN"), r"coefficients: expected one of 'IEC', '1', 'US', '3'"),
    (lambda: vornconv.resistance(1.0, coefficients=(1.0, 2.0)), r"coefficients: expected"),
    (lambda: vornconv.temperature(1.0, scale="R"), r"scale: expected 'C', 'F' or 'K', got 'R'"),
    (lambda: vornconv.temperature(1.0, scale="degC"), r"scale: expected 'C', 'F' or 'K'"),
    (lambda: vornconv.resistance(1.0, coefficients="user"), r"coefficients: expected"),
    (lambda: vornconv.resistance(1.0, set="pt385"), r"set: expected one of 'IEC', '1', 'US', '3', .*'gost-cu426'"),
    (lambda: vornconv.resistance(1.0, r0=0.0), r"r0: expected a positive resistance in ohms, got 0.0"),
    (lambda: vornconv.resistance(1.0, r0=-100), r"r0: expected a positive resistance in ohms, got -100"),
    (lambda: vornconv.temperature(100.0, r0=math.nan), r"r0: expected a positive resistance in ohms, got nan"),
    (lambda: vornconv.temperature(100.0, r0=np.float64(math.inf)), r"r0: expected a positive resistance"),
    (lambda: vornconv.temperature(1.0, range="none"), r"range: expected 'IEC', None, or a pair \(lo, hi\)"),
    (lambda: vornconv.temperature(1.0, range=(1.0,)), r"range: expected"),
    (lambda: vornconv.temperature(1.0, range=(850.0, -200.0)), r"range: expected"),
    (lambda: vornconv.temperature(1.0, range=(0.0, math.inf)), r"range: expected"),
    (lambda: vornconv.fit([0.0, 100.0], [100.0, 138.5]),
     r"^2 points at 2 different temperatures cannot determine R0, A and B: that needs at least 3 points"),
    (lambda: vornconv.fit([50.0] * 4, [119.4] * 4), r"4 points at 1 temperature cannot"),
    (lambda: vornconv.fit([0.0, 100.0, 200.0], [100.0, 138.5]), r"t and r hold 3 and 2 values"),
    (lambda: vornconv.fit([0.0, 100.0, math.nan], [100.0, 138.5, 175.9]), r"point 3 is not two finite numbers"),
    (lambda: vornconv.fit([0.0, 100.0, 200.0], [100.0, 138.5, 175.9], scale="X"), r"scale: expected"),
]


# What is no real number is a TypeError that names the argument, as the
# ufuncs' own would be.
TYPE_ERRORS = [
    (lambda: vornconv.resistance(1.0, coefficients=(1.0, "b", 3.0)), r"coefficients: expected real numbers, got str"),
    (lambda: vornconv.resistance(1.0, r0="100"), r"r0: expected real numbers, got str"),
    (lambda: vornconv.temperature(None), r"r: expected real numbers, got NoneType"),
    (lambda: vornconv.temperature("108.19"), r"r: expected real numbers, got str"),
    (lambda: vornconv.resistance(1 + 2j), r"t: expected real numbers, got complex"),
    (lambda: vornconv.resistance(np.array([1.0, 2.0], dtype=complex)), r"t: expected real numbers, got ndarray of complex128"),
    (lambda: vornconv.temperature([object()]), r"r: expected real numbers, got list"),
    (lambda: vornconv.fit(None, None), r"t: expected real numbers, got NoneType"),
    (lambda: vornconv.resistance(1.0, set="IEC", coefficients="IEC"), r"by set= or by coefficients=, not both"),
    (lambda: vornconv.temperature(100.0, set=(3.9083e-3, -5.775e-7, -4.183e-12)), r"set: expected one of .*, got tuple"),
    (lambda: vornconv.fit([0.0, 100.0, 200.0], "138.5"), r"r: expected real numbers, got str"),
]


# Names in any case, and the type codes as words, as the converter's
# --scale and --set take them.
@pytest.mark.parametrize("scale, coefficients, same_as", [
    ("c", "iec", ("C", "IEC")),
    ("k", "us", ("K", "US")),
    ("f", "2", ("F", "US")),
    ("K", "0", ("K", "IEC")),
])
def test_names_in_any_case(scale, coefficients, same_as):
    t = {"C": 100.0, "F": 212.0, "K": 373.15}[same_as[0]]
    assert vornconv.resistance(t, scale=scale, coefficients=coefficients) == vornconv.resistance(
        t, scale=same_as[0], coefficients=same_as[1])
    assert vornconv.resistance(t, scale=scale, set=coefficients) == vornconv.resistance(
        t, scale=same_as[0], coefficients=same_as[1])
    fitted = vornconv.fit([0.0, 100.0, 200.0], [100.0, 138.5, 175.9], scale="c")
    assert fitted.scale == "C"



@pytest.mark.parametrize("call,message", TYPE_ERRORS)
def test_type_errors(call, message):
    with pytest.raises(TypeError, match=message):
        call()


@pytest.mark.parametrize("call,message", ERRORS)
def test_errors(call, message):
    with pytest.raises(ValueError, match=message):
        call()


@pytest.mark.skipif(not HEADER, reason="VORNCONV_HEADER names no header")
def test_version_is_the_librarys(request):
    with open(HEADER) as f:
        header = f.read()
    parts = [re.search(rf"#define VORNCONV_VERSION_{p} (\d+)", header).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
    assert vornconv.__version__ == ".".join(parts)
    if LIBRARY:
        version = ctypes.c_int32()
        request.getfixturevalue("library").vorn_library_version(ctypes.byref(version))
        assert [int(x) for x in parts[:2]] == [version.value // 100, version.value % 100]


# A certificate's fixed points (degC) and a Pt100 near the IEC curve.
FIXED_POINTS = np.array([-195.798, -38.8344, 0.01, 29.7646, 156.5985, 231.928, 419.527])


def test_reported_uncertainties_match_the_spread_of_simulated_calibrations():
    # 2000 calibrations of one sensor whose points scatter as their stated
    # uncertainties say: the spread of the fitted coefficients is what the
    # fit reports, within 10 %.
    rng = np.random.default_rng(20261212)
    u_t = np.array([0.005, 0.002, 0.001, 0.002, 0.003, 0.003, 0.004])
    u_r = np.array([0.0008, 0.0005, 0.0005, 0.0005, 0.0006, 0.0006, 0.0008])
    r_true = vornconv.resistance(FIXED_POINTS, r0=100.02, range=None)
    fitted, reported = [], []
    for _ in range(2000):
        result = vornconv.fit(FIXED_POINTS + rng.normal(0.0, u_t), r_true + rng.normal(0.0, u_r), u_t=u_t, u_r=u_r)
        fitted.append([result.r0, result.a, result.b, result.c])
        reported.append([result.u_r0, result.u_a, result.u_b, result.u_c])
    fitted, reported = np.array(fitted), np.array(reported)
    spread = fitted.std(axis=0, ddof=1)
    ratio = spread / reported.mean(axis=0)
    assert np.all(np.abs(ratio - 1.0) < 0.10), ratio
    iec = np.array([100.02, *vornconv._core.built_in_sets["IEC"]])
    # Unbiased: the mean lies within four standard errors of the truth.
    assert np.all(np.abs(fitted.mean(axis=0) - iec) < 4.0 * spread / np.sqrt(len(fitted)))


def test_fit_converts_with_its_own_coefficients_inside_its_span():
    points = FIXED_POINTS[2:]  # 0.01 to 419.527 degC: no C
    r = vornconv.resistance(points, r0=100.03, range=None) + np.array([1, -2, 2, -1, 1]) * 1e-4
    result = vornconv.fit(points, r)
    assert not result.c_fitted and result.c == 0.0 and result.span == (0.01, 419.527)
    assert result.dof == 2 and result.birge_ratio is None and result.covariance.shape == (4, 4)
    inside = np.array([20.0, 400.0])
    assert bits(result.resistance(inside)) == bits(vornconv.resistance(
        inside, r0=result.r0, coefficients=(result.a, result.b, result.c)))
    assert np.isnan(result.resistance(-20.0)) and not np.isnan(result.resistance(-20.0, extrapolate=True))
    assert np.isnan(result.temperature(20.25)) and result.temperature(20.25, extrapolate=True) < -190.0
    # The converter's U at a temperature is the fit's.
    u = result.uncertainty(np.array([100.0, 300.0]))
    assert u.shape == (2,) and np.all(u > 0) and result.uncertainty(100.0, 3.0) == pytest.approx(3.0 / result.k * u[0])
    # Two degrees of freedom: k is Student's t for them at 95.45 %.
    assert (result.coverage_dof, result.coverage_probability) == (2, 0.9545) and result.k == pytest.approx(4.5265, 1e-4)


FIT_ERRORS = [
    (lambda: vornconv.fit([0.01, 231.928], [100.0429, 187.6147], r0=100.0), "does not rise over the points' span"),
    (lambda: vornconv.fit([32.018, 449.4704, 85.5763], [100.0429, 187.6147, 111.6266]), "lies outside 0.0037"),
    (lambda: vornconv.fit(FIXED_POINTS[:4], [20.3, 84.8, 100.0, 111.6], u_t=[0.01] * 4), "both u_t and u_r"),
    (lambda: vornconv.fit(FIXED_POINTS[:4], [20.3, 84.8, 100.0, 111.6], u_t=[0.0] * 4, u_r=[0.0] * 4),
     "must be finite, not negative, and not both 0"),
]


@pytest.mark.parametrize("call,message", FIT_ERRORS)
def test_fit_errors(call, message):
    with pytest.raises(ValueError, match=message):
        call()
    assert vornconv.fit([0.01, 231.928], [100.0429, 187.6147], r0=100.0, accept_implausible=True).a > 0.04
