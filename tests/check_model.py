#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Differential test: the library's exports against the independent model
in cvd_model.py, on seeded random settings and values with special and
extreme ones mixed in (B near the largest double, subnormal A and B, huge
and tiny R0, infinities, NaNs, every scale code).

Usage: check_model.py LIBRARY [CASES]

Results are compared as bits. Where both are NaN, only that is compared,
since which NaN an invalid operation makes is the processor's choice; the
NaN that the library stores at the pass limit is its own, and is compared
as bits too.
"""
import ctypes
import math
import random
import struct
import sys

import cvd_model

IEC = (3.9083e-3, -5.775e-7, -4.183e-12)
BUILT_IN = [IEC, (3.908e-3, -5.8019e-7, -4.2735e-12), (3.9692e-3, -5.849e-7, -4.2325e-12),
            (3.9848e-3, -5.87e-7, -4e-12)]
LARGEST = sys.float_info.max
SMALLEST = 5e-324

R0S = [100.0, 1000.0, 1.0, 2.0 ** -9, 1e12, 1e300, 1e-300, SMALLEST, -100.0, 0.0, -0.0, math.inf, math.nan]
AS = [IEC[0], -IEC[0], 0.0, SMALLEST, -SMALLEST, 1e-310, LARGEST, 1e154, 1.0]
BS = [IEC[1], 0.0, -0.0, SMALLEST, -SMALLEST, -1e-310, -LARGEST, LARGEST, -1e154, -1e-160]
CS = [IEC[2], 0.0, -1e-6, -SMALLEST, 1e300, -LARGEST, math.nan]
SCALES = [0, 1, 2, 3, -1, 5, 6, -2]
SPECIALS = [0.0, -0.0, math.inf, -math.inf, math.nan, SMALLEST, -SMALLEST, LARGEST, -LARGEST, 1e300, -1e100,
            -250.0, -241.04542000033183, 18.520080000000007, 761.0, 762.0]


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def pick(rng, pool, low, high):
    """A value of the pool, or one drawn from [low, high]."""
    return rng.choice(pool) if rng.random() < 0.6 else rng.uniform(low, high)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    cases = int(sys.argv[2]) if len(sys.argv) == 3 else 4000
    lib = ctypes.CDLL(sys.argv[1])
    D, I32, P = ctypes.c_double, ctypes.c_int32, ctypes.POINTER
    for name, argtypes in {"vorn_set_r0": [D], "vorn_set_scale": [I32], "vorn_set_type": [I32],
                           "vorn_set_user_parameters": [D, D, D], "vorn_get_resistance": [D, P(D)],
                           "vorn_get_temperature": [D, P(D)]}.items():
        function = getattr(lib, name)
        function.argtypes, function.restype = argtypes, None
    out = D()

    rng = random.Random(20261212)
    failures = 0
    compared = 0
    for _ in range(cases):
        r0 = pick(rng, R0S, 0.5, 20000.0)
        if rng.random() < 0.5:
            type_code = rng.choice([0, 1, 2, 3, 7, -1])
            a, b, c = BUILT_IN[type_code] if 0 <= type_code <= 3 else IEC
        else:
            type_code = 4
            a, b, c = pick(rng, AS, 3e-3, 5e-3), pick(rng, BS, -1e-6, 0.0), pick(rng, CS, -1e-11, 1e-11)
        scale = rng.choice(SCALES)
        lib.vorn_set_user_parameters(a, b, c)
        lib.vorn_set_r0(r0)
        lib.vorn_set_type(type_code)
        lib.vorn_set_scale(scale)
        span = abs(r0) if math.isfinite(r0) and r0 != 0.0 else 100.0

        t = pick(rng, SPECIALS, -300.0, 900.0)
        lib.vorn_get_resistance(t, ctypes.byref(out))
        expected = cvd_model.resistance(t, a, b, c, r0, scale)
        checks = [("resistance", t, expected, out.value, False)]

        r = pick(rng, SPECIALS, -3.2 * span, 8.0 * span)
        lib.vorn_get_temperature(r, ctypes.byref(out))
        celsius, passes = cvd_model.solve_celsius(r, a, b, c, r0)
        expected = cvd_model.from_celsius(celsius, scale)
        checks.append(("temperature", r, expected, out.value, passes == cvd_model.PASS_LIMIT))

        for what, x, want, got, own_nan in checks:
            compared += 1
            same = bits(want) == bits(got) or (math.isnan(want) and math.isnan(got) and not own_nan)
            if not same:
                failures += 1
                if failures <= 10:
                    print(f"{what}({x!r}) with R0 {r0!r}, type {type_code}, A,B,C {a!r},{b!r},{c!r}, scale {scale}: "
                          f"library {got!r} ({bits(got):016x}), model {want!r} ({bits(want):016x})")
    print(f"{compared} results compared with the model, {failures} differ")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
