#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The converter's curves beyond the library's sets against exact rational
arithmetic, each equation written here from its published constants:

- forward at random temperatures across each curve's range, within 4e-16
  of the exact resistance, relative;
- inverse at random resistances across the range, within 1e-9 degC of the
  exact root (the error reckoned from the exact residual at the result);
- at each join and each range end, and the values next to them, on the
  right side;
- the check points that the nickel tables print, rounded half up.

Usage: check_curves.py VORNCONV_PROGRAM [VALUES_PER_CURVE]
Prints the largest errors found.
"""
import math
import random
import subprocess
import sys
import unittest
from fractions import Fraction as F

PROGRAM = None
VALUES = 100000


def cvd(a, b, c):
    a, b, c = F(a), F(b), F(c)
    return [(None, lambda t: 1 + a * t + b * t * t + c * (t - 100) * t ** 3),
            (F(0), lambda t: 1 + a * t + b * t * t)]


# name: (range in degC, pieces as (from where, W(t)), the R0 values to try)
CURVES = {
    "gost-pt": ((-200, 850), cvd("3.9690e-3", "-5.841e-7", "-4.330e-12"), (50, 100)),
    "jpt100": ((-200, 500), cvd("3.9739e-3", "-5.870e-7", "-4.4e-12"), (100,)),
    "pt392": ((-200, 850), cvd("3.97869e-3", "-5.86863e-7", "-4.16696e-12"), (100,)),
    "din-ni": ((-60, 250), [(None, lambda t: 1 + F("5.485e-3") * t + F("6.65e-6") * t ** 2
                             + F("2.805e-11") * t ** 4 + F("-2.0e-17") * t ** 6)], (100, 1000)),
    "gost-ni": ((-60, 180), [(None, lambda t: 1 + F("5.4963e-3") * t + F("6.7556e-6") * t ** 2),
                             (F(100), lambda t: 1 + F("5.4963e-3") * t + F("6.7556e-6") * t ** 2
                              + F("9.2004e-9") * (t - 100) * t ** 2)], (100, 500, 1000)),
    "ni-tk5000": ((-60, 250), [(None, lambda t: 1 + F("4.427e-3") * t + F("5.172e-6") * t ** 2
                                + F("5.585e-9") * t ** 3)], (1000,)),
    "gost-cu428": ((-180, 200), [(None, lambda t: 1 + F("4.28e-3") * t + F("-6.2032e-7") * t * (t + F("6.7"))
                                  + F("8.5154e-10") * t ** 3),
                                 (F(0), lambda t: 1 + F("4.28e-3") * t)], (50, 100)),
    "gost-cu426": ((-50, 200), [(None, lambda t: 1 + F("4.26e-3") * t)], (50, 100)),
}


def w_exact(pieces, t):
    """W at t (a Fraction) by the piece that holds there."""
    w = pieces[0][1]
    for start, piece in pieces[1:]:
        if t >= start:
            w = piece
    return w(t)


def slope(pieces, t):
    h = F(1, 10 ** 6)
    return (w_exact(pieces, t + h) - w_exact(pieces, t - h)) / (2 * h)


def convert(command, name, r0, values, expect_ok=True):
    text = "".join(repr(float(v)) + "\n" for v in values)
    done = subprocess.run([PROGRAM, command, "--set", name, "--r0", repr(float(r0))], input=text,
                          capture_output=True, text=True)
    if expect_ok and done.returncode != 0:
        raise AssertionError(f"{command} --set {name}: exit {done.returncode}: {done.stderr[:400]}")
    return done


def numbers(done):
    return [float(line) if line else None for line in done.stdout.split("\n")[:-1]]


def inverse_error(pieces, r0, r, t):
    """How far t (degC) lies from the exact root of R(t) = r."""
    tf = F(t)
    return abs(float((w_exact(pieces, tf) * r0 - F(r)) / (slope(pieces, tf) * r0)))


WORST = {}


def note(what, value):
    WORST[what] = max(WORST.get(what, 0.0), value)


class Curves(unittest.TestCase):
    def test_forward_at_random_temperatures(self):
        rng = random.Random(1)
        for name, ((lo, hi), pieces, r0s) in CURVES.items():
            with self.subTest(curve=name):
                for r0 in r0s:
                    ts = [rng.uniform(lo, hi) for _ in range(VALUES // len(r0s))]
                    rs = numbers(convert("resistance", name, r0, ts))
                    worst = max(abs(F(r) - w_exact(pieces, F(t)) * r0) / (w_exact(pieces, F(t)) * r0)
                                for t, r in zip(ts, rs))
                    note("forward, relative", float(worst))
                    self.assertLessEqual(worst, F("4e-16"), f"R0 {r0}")

    def test_inverse_at_random_resistances(self):
        rng = random.Random(2)
        for name, ((lo, hi), pieces, r0s) in CURVES.items():
            with self.subTest(curve=name):
                for r0 in r0s:
                    r_lo = float(w_exact(pieces, F(lo)) * r0)
                    r_hi = float(w_exact(pieces, F(hi)) * r0)
                    rs = [rng.uniform(r_lo, r_hi) for _ in range(VALUES // len(r0s))]
                    ts = numbers(convert("temperature", name, r0, rs))
                    worst = max(inverse_error(pieces, r0, r, t) for r, t in zip(rs, ts))
                    note("inverse, degC", worst)
                    self.assertLessEqual(worst, 1e-9, f"R0 {r0}")

    def test_joins_and_ends_on_their_side(self):
        for name, ((lo, hi), pieces, r0s) in CURVES.items():
            r0 = r0s[-1]
            points = [F(start) for start, _ in pieces[1:]] + [F(lo), F(hi)]
            for tj in points:
                with self.subTest(curve=name, at=float(tj)):
                    near = [math.nextafter(float(tj), -math.inf), float(tj), math.nextafter(float(tj), math.inf)]
                    inside = [t for t in near if lo <= t <= hi]
                    rs = numbers(convert("resistance", name, r0, inside))
                    for t, r in zip(inside, rs):
                        exact = w_exact(pieces, F(t)) * r0
                        self.assertLessEqual(abs(F(r) - exact) / exact, F("4e-16"), t)
                    # The resistances at the point and next to it: each on
                    # the side of the point that its exact root lies on.
                    r_exact = w_exact(pieces, tj) * r0
                    rj = float(r_exact)
                    rs = [math.nextafter(rj, -math.inf), rj, math.nextafter(rj, math.inf)]
                    if tj == lo:
                        rs = [r for r in rs if r >= r_exact]
                    if tj == hi:
                        rs = [r for r in rs if r <= r_exact]
                    ts = numbers(convert("temperature", name, r0, rs))
                    for r, t in zip(rs, ts):
                        side = (F(r) > r_exact) - (F(r) < r_exact)
                        self.assertIn((F(t) > tj) - (F(t) < tj), (side, 0), (r, t))
                        self.assertLessEqual(inverse_error(pieces, r0, r, t), 1e-9, (r, t))

    def test_beyond_the_range_is_out_of_range(self):
        for name, ((lo, hi), pieces, r0s) in CURVES.items():
            r0 = r0s[0]
            with self.subTest(curve=name):
                for t in (lo - 1e-6, hi + 1e-6):
                    done = convert("resistance", name, r0, [t], expect_ok=False)
                    self.assertEqual((1, ""), (done.returncode, done.stdout.strip()), t)
                    self.assertIn("out of range", done.stderr)
                for t, outward in ((lo, -1), (hi, 1)):
                    r = float(w_exact(pieces, F(t) + outward * F(1, 10 ** 6)) * r0)
                    done = convert("temperature", name, r0, [r], expect_ok=False)
                    self.assertEqual(1, done.returncode, r)
                    self.assertIn("out of range", done.stderr)

    def test_nickel_tables_round_half_up(self):
        # DIN 43760 Ni1000 at -50 and 50 degC is exactly 742.55 and 1291.05
        # ohms: tables print 742.6 and 1291.1.
        done = subprocess.run([PROGRAM, "table", "--set", "din-ni", "--r0", "1000", "--from", "-50", "--to", "50",
                               "--step", "100", "--digits", "1", "--format", "csv"], capture_output=True, text=True)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(["-50.0,742.6", "50.0,1291.1"], done.stdout.split("\n")[1:3])


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    if len(sys.argv) > 2:
        VALUES = int(sys.argv[2])
    sys.argv[1:] = []
    result = unittest.main(verbosity=2, exit=False).result
    for what, value in sorted(WORST.items()):
        print(f"largest error, {what}: {value:.3g}")
    sys.exit(0 if result.wasSuccessful() else 1)
