#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The conformity that `vornconv fit` reports, against a computation at 40
significant digits with mpmath: each point's deviation from the IEC curve
(the equation solved for t with findroot), its expanded uncertainty by
first-order propagation, the tolerance of the class, the classes and the
decisions, for the calibrations in tests/data, in each scale.

Usage: check_conformity.py VORNCONV_PROGRAM DATA_FOLDER
"""
import json
import os
import subprocess
import sys
import unittest

from mpmath import findroot, mp, mpf

mp.dps = 40
PROGRAM = DATA = None

IEC = (mpf("3.9083e-3"), mpf("-5.775e-7"), mpf("-4.183e-12"))
CLASSES = [("AA", "0.10", "0.0017", (-50, 250), (0, 150)), ("A", "0.15", "0.002", (-100, 450), (-30, 300)),
           ("B", "0.30", "0.005", (-196, 600), (-50, 500)), ("C", "0.60", "0.01", (-196, 600), (-50, 600))]


def resistance(t, r0):
    a, b, c = IEC
    r = r0 * (1 + a * t + b * t * t)
    return r + r0 * c * (t - 100) * t ** 3 if t < 0 else r


def slope(t, r0):
    a, b, c = IEC
    s = r0 * (a + 2 * b * t)
    return s + r0 * c * (4 * t ** 3 - 300 * t ** 2) if t < 0 else s


def iec_celsius(r, r0):
    return findroot(lambda t: resistance(t, r0) - r, (r / r0 - 1) / mpf("0.00385"))


def to_celsius(t, scale):
    return (t - 32) * 5 / 9 if scale == "F" else t - mpf("273.15") if scale == "K" else t


def from_celsius(t, scale):
    return t * 9 / 5 + 32 if scale == "F" else t + mpf("273.15") if scale == "K" else t


def per_scale_degree(scale):
    return mpf(9) / 5 if scale == "F" else 1


def points_of(name):
    rows = []
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("t_"):
                continue
            rows.append([mpf(x) for x in line.strip().split(",")])
    return rows


def expected(points, scale, nominal_r0, element, k):
    """Per point (deviation, U, tightest class), the sensor's (class, decision, tolerances), and each class's
    (decision of each point, points within its range, decision)."""
    per_point = []
    for t_c, r, u_t_c, u_r in points:
        celsius = iec_celsius(r, nominal_r0)
        deviation = (celsius - t_c) * per_scale_degree(scale)
        u = ((u_r / slope(celsius, nominal_r0)) ** 2 + u_t_c ** 2) ** 0.5 * per_scale_degree(scale)
        per_point.append((t_c, deviation, k * u))

    def tolerance(cls, t_c):
        name, fixed, per_degree, wire, film = cls
        lo, hi = wire if element == "wire" else film
        if not lo <= t_c <= hi:
            return None
        return (mpf(fixed) + mpf(per_degree) * abs(t_c)) * per_scale_degree(scale)

    tightest = [next((c[0] for c in CLASSES if tolerance(c, t) is not None and abs(d) <= tolerance(c, t)), None)
                for t, d, _ in per_point]

    def decide(d, u, tol):
        if tol is None:
            return "not assessable"
        if abs(d) > tol:
            return "fail"
        if u > tol:
            return "no decision"
        return "pass" if abs(d) + u <= tol else "conditional pass"

    weight = {"pass": 0, "conditional pass": 1, "no decision": 2, "fail": 3}
    per_class = {}
    for c in CLASSES:
        decisions = [decide(d, u, tolerance(c, t)) for t, d, u in per_point]
        inside = [x for x in decisions if x != "not assessable"]
        per_class[c[0]] = (decisions, len(inside),
                           max(inside, key=weight.get) if inside else "not assessable")
    sensor = next((c for c in CLASSES if per_class[c[0]][1] and per_class[c[0]][2] == "pass"), None) or \
        next((c for c in CLASSES if per_class[c[0]][1] and per_class[c[0]][2] == "conditional pass"), None)
    if sensor is None:
        return per_point, tightest, None, None, None, per_class
    tolerances = [tolerance(sensor, t) for t, _, _ in per_point]
    return per_point, tightest, sensor[0], per_class[sensor[0]][2], tolerances, per_class


class Conformity(unittest.TestCase):
    CASES = [
        # (file, scale, element, coverage)
        ("pt100_calibration.csv", "C", "wire", "2"),
        ("pt100_calibration.csv", "F", "wire", "2"),
        ("pt100_calibration.csv", "K", "wire", "3"),
        ("pt1000_film_calibration.csv", "C", "film", "2"),
        ("pt1000_film_calibration.csv", "F", "film", "2"),
    ]

    def test_against_mpmath(self):
        for name, scale, element, coverage in self.CASES:
            with self.subTest(file=name, scale=scale):
                points = points_of(name)
                # The points in the scale, as the converter reads them.
                lines = []
                for t, r, u_t, u_r in points:
                    ts = from_celsius(t, scale)
                    lines.append(f"{float(ts)!r},{float(r)!r},{float(u_t * per_scale_degree(scale))!r},{float(u_r)!r}")
                result = subprocess.run([PROGRAM, "fit", "--format", "json", "--scale", scale, "--element", element,
                                         "--coverage", coverage], input="\n".join(lines) + "\n", capture_output=True,
                                        text=True, timeout=60)
                self.assertEqual(0, result.returncode, result.stderr)
                conformity = json.loads(result.stdout)["conformity"]
                # The points as the converter took them: their doubles.
                taken = [(to_celsius(mpf(float(line.split(",")[0])), scale), mpf(float(line.split(",")[1])),
                          mpf(float(line.split(",")[2])) / per_scale_degree(scale), mpf(float(line.split(",")[3])))
                         for line in lines]
                nominal = mpf(conformity["nominal_r0"])
                per_point, tightest, sensor, decision, tolerances, per_class = expected(
                    taken, scale, nominal, element, mpf(coverage))
                for i, (p, (_, deviation, u)) in enumerate(zip(conformity["points"], per_point)):
                    # fine_celsius solves to 1e-9 ohm: a few 1e-9 degC.
                    self.assertLess(abs(mpf(p["deviation"]) - deviation), 1e-8, i)
                    self.assertLess(abs(mpf(p["U"]) - u), 1e-12 * u, i)
                    if tolerances is not None and tolerances[i] is not None:
                        self.assertLess(abs(mpf(p["tolerance"]) - tolerances[i]), 1e-14 * tolerances[i], i)
                    self.assertEqual({name: decisions[i] for name, (decisions, _, _) in per_class.items()},
                                     p["decisions"], i)
                self.assertEqual(tightest, [p["class"] for p in conformity["points"]])
                self.assertEqual((sensor, decision), (conformity["class"], conformity["decision"]))
                self.assertEqual([(name, count, verdict) for name, (_, count, verdict) in per_class.items()],
                                 [(c["class"], c["points"], c["decision"]) for c in conformity["classes"]])


if __name__ == "__main__":
    PROGRAM, DATA = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
