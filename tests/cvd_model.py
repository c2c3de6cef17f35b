# SPDX-License-Identifier: MIT
"""An independent model of the library's arithmetic, written from its
documented steps. Python's floats are IEEE 754 doubles and each operation
below rounds once, so the model gives the library's bits, NaNs aside: which
NaN an invalid operation makes is the processor's choice, and Python raises
where IEEE 754 gives an infinity or a NaN, so those places are spelt out.
"""
import math

NAN = float("nan")
KELVIN_OFFSET = 273.15
TOLERANCE = 0.001
PASS_LIMIT = 1000


def div(x, y):
    """x / y with IEEE 754 results where Python would raise."""
    if y == 0.0:
        if x == 0.0 or math.isnan(x):
            return NAN
        negative = (math.copysign(1.0, x) < 0) != (math.copysign(1.0, y) < 0)
        return -math.inf if negative else math.inf
    return x / y


def sqrt(x):
    return NAN if x < 0.0 else math.sqrt(x)


def to_celsius(x, scale):
    if scale == 1:
        return div((x - 32.0) * 5.0, 9.0)
    if scale == 2:
        return x - KELVIN_OFFSET
    return x


def from_celsius(t, scale):
    if scale == 1:
        return div(t * 9.0, 5.0) + 32.0
    if scale == 2:
        return KELVIN_OFFSET + t
    return t


def cvd_resistance(t, a, b, c, r0):
    k = (t * c) * (t - 100.0) if t < 0.0 else 0.0
    p = k + b
    p = p * t
    p = p + a
    p = p * t
    p = p + 1.0
    return p * r0


def starting_estimate(r, a, b, r0):
    q = div(r, r0)
    u = 1.0 - q
    v = u * (b * 4.0)
    d = a * a - v
    s = sqrt(d)
    return div((s - a) * 0.5, b)


def solve_celsius(r, a, b, c, r0):
    """(temperature in degC, passes); NaN once the passes reach the limit
    without a residual within the tolerance."""
    t = starting_estimate(r, a, b, r0)
    passes = 0
    if t < 0.0:
        b2 = b * 2.0
        while True:
            rt = cvd_resistance(t, a, b, c, r0)
            g = (b2 * t + a) * r0
            f = r - rt
            t = t + div(f, g)
            passes += 1
            if not abs(f) > TOLERANCE:
                break
            if passes == PASS_LIMIT:
                return NAN, passes
    return t, passes


def resistance(x, a, b, c, r0, scale):
    return cvd_resistance(to_celsius(x, scale), a, b, c, r0)


def temperature(r, a, b, c, r0, scale):
    return from_celsius(solve_celsius(r, a, b, c, r0)[0], scale)
