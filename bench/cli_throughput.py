#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `vornconv temperature` over 10^6 lines of resistances.

Usage: cli_throughput.py VORNCONV_PROGRAM [lines|columns] [LINES]

lines: one resistance a line. columns: a logger file with a header and
three columns, timestamp,ch1_ohms,ch2_ohms, of which both resistance
columns are converted (--column ch1_ohms,ch2_ohms). The resistances are
those of IEC Pt100 temperatures uniform over -200..850 degC, written as the
shortest decimals that read back exactly. Prints the best of five runs.
"""
import os
import random
import subprocess
import sys
import tempfile
import time


def pt100(t):
    a, b, c = 3.9083e-3, -5.775e-7, -4.183e-12
    k = (t * c) * (t - 100.0) if t < 0 else 0.0
    return ((((k + b) * t) + a) * t + 1.0) * 100.0


def resistance(rng):
    return repr(pt100(rng.uniform(-200.0, 850.0)))


def main():
    if len(sys.argv) not in (2, 3, 4) or sys.argv[2:3] not in ([], ["lines"], ["columns"]):
        sys.exit(__doc__)
    program = sys.argv[1]
    mode = sys.argv[2] if len(sys.argv) > 2 else "lines"
    lines = int(sys.argv[3]) if len(sys.argv) == 4 else 1_000_000
    rng = random.Random(1)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        path = f.name
        if mode == "lines":
            f.write("".join(f"{resistance(rng)}\n" for _ in range(lines)))
            args = [program, "temperature"]
        else:
            f.write("timestamp,ch1_ohms,ch2_ohms\n")
            f.write("".join(f"2026-12-12T{i // 3600 % 24:02}:{i // 60 % 60:02}:{i % 60:02},"
                            f"{resistance(rng)},{resistance(rng)}\n" for i in range(lines)))
            args = [program, "temperature", "--column", "ch1_ohms,ch2_ohms"]
    try:
        best = float("inf")
        for _ in range(5):
            with open(path, "rb") as data, open(os.devnull, "wb") as sink:
                start = time.perf_counter()
                subprocess.run(args, stdin=data, stdout=sink, check=True)
                best = min(best, time.perf_counter() - start)
        what = "lines" if mode == "lines" else "rows, two columns converted"
        print(f"{lines} {what} in {best:.3f} s: {lines / best / 1e6:.2f} million a second")
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
