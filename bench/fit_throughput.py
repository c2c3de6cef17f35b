#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `vornconv fit` over 10^5 points with their uncertainties.

Usage: fit_throughput.py VORNCONV_PROGRAM [POINTS]

The points lie on the IEC curve of a Pt100 from -200 to 850 degC, each moved
by Gaussian noise of its stated uncertainties (u_T = 0.002 K,
u_R = 0.0005 ohm). Prints the best of five runs of `fit --format json`,
reading and writing included, and the fit's Birge ratio, which should be
near 1.
"""
import json
import random
import subprocess
import sys
import tempfile
import time

A, B, C = 3.9083e-3, -5.775e-7, -4.183e-12


def resistance(t):
    k = (t * C) * (t - 100.0) if t < 0 else 0.0
    return ((((k + B) * t) + A) * t + 1.0) * 100.0


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) == 3 else 100_000
    rng = random.Random(1)
    with tempfile.TemporaryFile("w+b") as points:
        for i in range(count):
            t = -200.0 + 1050.0 * i / (count - 1)
            points.write(f"{t + rng.gauss(0, 0.002)!r},{resistance(t) + rng.gauss(0, 0.0005)!r},0.002,0.0005\n"
                         .encode())
        best, out = float("inf"), b""
        for _ in range(5):
            points.seek(0)
            start = time.perf_counter()
            out = subprocess.run([sys.argv[1], "fit", "--format", "json"], stdin=points, capture_output=True,
                                 check=True).stdout
            best = min(best, time.perf_counter() - start)
    result = json.loads(out)
    print(f"{count} points with uncertainties fitted in {best:.3f} s; Birge ratio {result['birge_ratio']:.4f}")


if __name__ == "__main__":
    main()
