#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The proven error of a firmware table against that of the usual
alternative: a table of resistances at every whole degree, searched at run
time and interpolated linearly. For a Pt100 (IEC) on a 15-bit front end with
Rref = 430 ohm, -200 to 850 degC, over every code of the span.

Usage: firmware_comparison.py VORNCONV_PROGRAM

Run it with Debian's python3 (python3-numpy). The true temperature of a
code is Newton's method on the full equation in doubles, as in
tests/check_firmware.py; the alternatives are evaluated in doubles, which
favours them.
"""
import subprocess
import sys

import numpy as np

A, B, C = 3.9083e-3, -5.775e-7, -4.183e-12
R0, RREF, BITS = 100.0, 430.0, 15


def resistance(t):
    return R0 * (1.0 + A * t + B * t * t + np.where(t < 0.0, C * (t - 100.0) * t ** 3, 0.0))


def celsius(r):
    t = (np.sqrt(A * A - 4.0 * B * (1.0 - r / R0)) - A) / (2.0 * B)
    for _ in range(50):
        slope = R0 * (A + 2.0 * B * t + np.where(t < 0.0, C * (4.0 * t ** 3 - 300.0 * t * t), 0.0))
        t = t - (resistance(t) - r) / slope
    return t


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    header = subprocess.run([sys.argv[1], "firmware", "--rref", "430", "--adc-bits", "15", "--type", "int32"],
                            capture_output=True, text=True, check=True).stdout
    table_line = next(line for line in header.splitlines() if " * table:" in line)
    error_line = next(line for line in header.splitlines() if " * maximum error:" in line)
    print("vornconv firmware, 0.01 degC int32:", table_line[3:], "|", error_line[3:])

    full_scale = float(2 ** BITS)
    degrees = np.arange(-200.0, 851.0)
    first = int(np.rint(resistance(np.array(-200.0)) / RREF * full_scale))
    last = int(np.rint(resistance(np.array(850.0)) / RREF * full_scale))
    codes = np.arange(first, last + 1, dtype=np.float64)
    truth = celsius(codes / full_scale * RREF)

    # Resistances at every degree as whole codes (uint16), or as doubles.
    for label, entries, size in [
            ("codes at every 1 degC (uint16)", np.rint(resistance(degrees) / RREF * full_scale), 2),
            ("resistances at every 1 degC (double)", resistance(degrees) / RREF * full_scale, 8)]:
        k = np.clip(np.searchsorted(entries, codes, side="right") - 1, 0, len(entries) - 2)
        result = degrees[k] + (codes - entries[k]) / (entries[k + 1] - entries[k])
        errors = np.abs(result - truth)
        worst = int(np.argmax(errors))
        print(f"{label}, binary search, linear interpolation: {len(entries)} entries, "
              f"{len(entries) * size} bytes, maximum error {errors[worst]:.4g} degC at code {int(codes[worst])}")


if __name__ == "__main__":
    main()
