#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Values per second of the Python package over arrays of 10^6 values,
beside a ctypes loop over the shared library, one call per value.

Usage: python_throughput.py LIBRARY

Run it with the Python that has the package installed (.venv/bin/python, see
the README), on one core: taskset -c 1 .venv/bin/python ... Temperatures are
uniform over -200..850 degC (IEC, R0 = 100 ohms, Celsius, the default
range); the inverse converts their resistances. Then the inverse of each
curve beyond the library's equation over its own range, R0 = 1000 ohms. The
best of 30 calls for the package, of three for the ctypes loops.
"""
import ctypes
import sys
import time

import numpy as np

import vornconv

COUNT = 1_000_000
# Each array call allocates its result: the first calls pay the page faults
# of fresh memory, which vary from run to run by more than the conversions
# differ. The best of 30 is the conversion with memory that is reused.
ARRAY_RUNS = 30
CTYPES_COUNT = 100_000  # the ctypes loop is timed on fewer values


def best_of(runs, function, values):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        function(values)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    lib = ctypes.CDLL(sys.argv[1])
    for name in ("vorn_get_resistance", "vorn_get_temperature"):
        getattr(lib, name).argtypes = [ctypes.c_double, ctypes.POINTER(ctypes.c_double)]
        getattr(lib, name).restype = None

    rng = np.random.default_rng(1)
    temperatures = rng.uniform(-200.0, 850.0, COUNT)
    resistances = vornconv.resistance(temperatures)

    def ctypes_loop(function):
        out = ctypes.c_double()
        pointer = ctypes.byref(out)

        def loop(values):
            for x in values:
                function(x, pointer)
        return loop

    # A (time x channel) array of 10^6 values, 8 channels with an R0 each.
    channels = 8
    r0s = np.linspace(99.9, 100.1, channels)
    grid_t = temperatures.reshape(-1, channels)
    grid_r = vornconv.resistance(grid_t, r0=r0s)
    # An R0 for every value.
    each_r0 = np.linspace(99.9, 100.1, COUNT)
    each_r = vornconv.resistance(temperatures, r0=each_r0)

    rows = [
        ("forward, vornconv.resistance", best_of(ARRAY_RUNS, vornconv.resistance, temperatures), COUNT),
        ("inverse, vornconv.temperature", best_of(ARRAY_RUNS, vornconv.temperature, resistances), COUNT),
        ("forward, an R0 per channel", best_of(ARRAY_RUNS, lambda t: vornconv.resistance(t, r0=r0s), grid_t),
         COUNT),
        ("inverse, an R0 per channel", best_of(ARRAY_RUNS, lambda r: vornconv.temperature(r, r0=r0s), grid_r),
         COUNT),
        ("forward, an R0 per value", best_of(ARRAY_RUNS, lambda t: vornconv.resistance(t, r0=each_r0),
                                             temperatures), COUNT),
        ("inverse, an R0 per value", best_of(ARRAY_RUNS, lambda r: vornconv.temperature(r, r0=each_r0), each_r),
         COUNT),
        ("forward, ctypes loop", best_of(3, ctypes_loop(lib.vorn_get_resistance),
                                               temperatures[:CTYPES_COUNT].tolist()), CTYPES_COUNT),
        ("inverse, ctypes loop", best_of(3, ctypes_loop(lib.vorn_get_temperature),
                                               resistances[:CTYPES_COUNT].tolist()), CTYPES_COUNT),
    ]
    # The curves beyond the library's equation, each solved exactly: the
    # inverse of 10^6 resistances uniform over the curve's range, R0 = 1000
    # ohms (temperatures beyond the range give NaN and are left out).
    for name in [name for name in vornconv.CURVES if name not in vornconv._core.built_in_sets]:
        r = vornconv.resistance(rng.uniform(-200.0, 850.0, 6 * COUNT), r0=1000.0, coefficients=name)
        r = r[np.isfinite(r)][:COUNT]
        rows.append((f"inverse, {name}", best_of(ARRAY_RUNS, lambda values, n=name: vornconv.temperature(
            values, r0=1000.0, coefficients=n), r), r.size))
    for what, seconds, count in rows:
        print(f"{what:33s} {count / seconds / 1e6:8.1f} million values a second ({seconds / count * 1e9:.2f} ns each)")


if __name__ == "__main__":
    main()
