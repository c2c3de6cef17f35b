# SPDX-License-Identifier: MIT
"""How a certificate rounds, written out for the tests: an expanded
uncertainty to two significant digits, a value beside it to the decimal
place of its second digit (the GUM's rule), each from the shortest decimal
of the double, half away from zero."""
from decimal import ROUND_HALF_UP, Decimal


def two_digits(u):
    """U to two significant digits, and the decimals of its second digit (None for 0: a point that alone sets
    the curve, whose residual prints whole)."""
    if u == 0:
        return "0", None
    _, exponent = f"{u:.1e}".split("e")
    decimals = 1 - int(exponent)
    text = f"{u:.1e}" if int(exponent) < -4 else to_decimals(u, decimals)
    return text, decimals


def to_decimals(x, decimals):
    """x's shortest decimal rounded half away from zero; None decimals: the shortest itself."""
    if decimals is None:
        return repr(x)[:-2] if repr(x).endswith(".0") else repr(x)
    rounded = Decimal(repr(x)).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    return str(abs(rounded) if rounded == 0 else rounded)  # never -0


def beside(x, u):
    """x to the decimal place of u's second significant digit."""
    return to_decimals(x, two_digits(u)[1])
