#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end tests of `vornconv fit` and of --calibration.

Usage: check_fit.py VORNCONV_PROGRAM README

Points are generated with the converter's own forward conversion from known
coefficients. Least-squares results are checked against the exact solution,
computed here in rational arithmetic (where the normal equations are exact).
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

from certificate_rounding import to_decimals, two_digits
from readme_snippets import snippets

PROGRAM = README = None

# Relative accuracy against the exact least-squares solution.
TOLERANCE = {"r0": 1e-12, "a": 1e-12, "b": 1e-11, "c": 1e-9}

IEC = (3.9083e-3, -5.775e-7, -4.183e-12)
US = (3.9692e-3, -5.849e-7, -4.2325e-12)


def run(args, stdin=""):
    result = subprocess.run([PROGRAM, *args], input=stdin, capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def resistances(temperatures, r0, coefficients, scale):
    status, out, err = run(["resistance", "--range", "none", "--r0", repr(r0), "--scale", scale,
                            "--user", ",".join(map(repr, coefficients)), "--", *map(repr, temperatures)])
    assert status == 0, err
    return [float(x) for x in out.split()]


def to_celsius(t, scale):
    # The library's steps, one rounding each.
    return (t - 32.0) * 5.0 / 9.0 if scale == "F" else t - 273.15 if scale == "K" else t


def from_celsius(t, scale):
    return t * 9.0 / 5.0 + 32.0 if scale == "F" else t + 273.15 if scale == "K" else t


def fit(points, scale="C", r0=None):
    # The conformity is not what these fits check: any R0 is compared with a
    # Pt100's curve.
    args = ["fit", "--format", "json", "--scale", scale, "--nominal-r0", "100",
            *(["--r0", repr(r0)] if r0 is not None else []), "--",
            *(f"{t!r},{r!r}" for t, r in points)]
    status, out, err = run(args)
    assert status == 0, err
    return json.loads(out)


def exact_fit(points, scale="C", r0=None):
    """R0, A, B, C of the exact least-squares solution, in rationals."""
    ts = [Fraction(to_celsius(t, scale)) for t, _ in points]
    with_c = any(t < 0 for t in ts)
    rows, ys = [], []
    for t, (_, r) in zip(ts, points):
        rows.append(([Fraction(1)] if r0 is None else []) + [t, t * t] +
                    ([(t - 100) * t ** 3 if t < 0 else Fraction(0)] if with_c else []))
        ys.append(Fraction(r) - (0 if r0 is None else Fraction(r0)))
    n = len(rows[0])
    m = [[sum(row[i] * row[j] for row in rows) for j in range(n)] + [sum(row[i] * y for row, y in zip(rows, ys))]
         for i in range(n)]
    for k in range(n):
        pivot = next(i for i in range(k, n) if m[i][k] != 0)
        m[k], m[pivot] = m[pivot], m[k]
        for i in range(n):
            if i != k:
                f = m[i][k] / m[k][k]
                m[i] = [a - f * b for a, b in zip(m[i], m[k])]
    x = [m[i][n] / m[i][i] for i in range(n)]
    fitted_r0 = x[0] if r0 is None else Fraction(r0)
    per_r0 = x[1:] if r0 is None else x
    return {"r0": fitted_r0, "a": per_r0[0] / fitted_r0, "b": per_r0[1] / fitted_r0,
            "c": per_r0[2] / fitted_r0 if with_c else Fraction(0)}


def exact_uncertainty(points, scale, r0, u_eff):
    """The unknowns x and their covariance V in rationals: with u_eff (one a
    point) V = (J^T W J)^-1, W = diag(1 / u_eff^2); without, s^2 (J^T J)^-1
    with s^2 the sum of the squared residuals over the degrees of freedom.
    Then V of R0, A, B, C by first-order propagation, 4 x 4, the function
    t -> u of the curve's resistance at t of the scale, and each point's
    residual."""
    ts = [Fraction(to_celsius(t, scale)) for t, _ in points]
    with_c = any(t < 0 for t in ts)

    def row(t):
        return (([Fraction(1)] if r0 is None else []) + [t, t * t] +
                ([(t - 100) * t ** 3 if t < 0 else Fraction(0)] if with_c else []))
    rows = [row(t) for t in ts]
    ys = [Fraction(r) - (0 if r0 is None else Fraction(r0)) for _, r in points]
    w = [Fraction(1)] * len(points) if u_eff is None else [1 / Fraction(u) ** 2 for u in u_eff]
    p = len(rows[0])
    m = [[sum(wi * rw[i] * rw[j] for wi, rw in zip(w, rows)) for j in range(p)] for i in range(p)]
    inverse = invert(m)
    rhs = [sum(wi * rw[i] * y for wi, rw, y in zip(w, rows, ys)) for i in range(p)]
    x = [sum(inverse[i][j] * rhs[j] for j in range(p)) for i in range(p)]
    residuals = [y - sum(a * b for a, b in zip(rw, x)) for rw, y in zip(rows, ys)]
    if u_eff is None:
        s2 = sum(e * e for e in residuals) / (len(points) - p)
        inverse = [[s2 * v for v in line] for line in inverse]
    # The unknowns by name: x0 = R0, x1 = R0 A, x2 = R0 B, x3 = R0 C.
    names = ([0] if r0 is None else []) + [1, 2] + ([3] if with_c else [])
    full = [[Fraction(0)] * 4 for _ in range(4)]
    for a, i in enumerate(names):
        for b, j in enumerate(names):
            full[i][j] = inverse[a][b]
    unknowns = [Fraction(0)] * 4
    for a, i in enumerate(names):
        unknowns[i] = x[a]
    fitted_r0 = unknowns[0] if r0 is None else Fraction(r0)
    g = [[Fraction(0)] * 4 for _ in range(4)]
    g[0][0] = Fraction(1) if r0 is None else Fraction(0)
    for k in range(1, 4):
        g[k][k] = 1 / fitted_r0
        g[k][0] = -unknowns[k] / fitted_r0 ** 2 if r0 is None else Fraction(0)
    covariance = [[sum(g[a][i] * full[i][j] * g[b][j] for i in range(4) for j in range(4)) for b in range(4)]
                  for a in range(4)]

    def u_resistance(t):
        tc = Fraction(to_celsius(t, scale))
        gt = [Fraction(1) if r0 is None else Fraction(0), tc, tc * tc,
              (tc - 100) * tc ** 3 if with_c and tc < 0 else Fraction(0)]
        return sum(gt[i] * full[i][j] * gt[j] for i in range(4) for j in range(4)) ** 0.5
    return covariance, u_resistance, residuals


def invert(m):
    n = len(m)
    a = [line[:] + [Fraction(int(i == j)) for j in range(n)] for i, line in enumerate(m)]
    for k in range(n):
        pivot = next(i for i in range(k, n) if a[i][k] != 0)
        a[k], a[pivot] = a[pivot], a[k]
        a[k] = [v / a[k][k] for v in a[k]]
        for i in range(n):
            if i != k:
                a[i] = [v - a[i][k] * pk for v, pk in zip(a[i], a[k])]
    return [line[n:] for line in a]


class Uncertainty(unittest.TestCase):
    """Covariances and U(T) against rational arithmetic, weighted and not,
    R0 fitted and fixed, with and without C, in each scale."""

    # (scale, R0 fixed, with uncertainties, Celsius temperatures)
    CASES = [
        ("C", None, False, [-200.0, -120.0, -45.0, 0.0, 60.0, 150.0, 320.0, 500.0, 850.0]),
        ("F", 100.0, False, [0.0, 60.0, 150.0, 320.0, 500.0, 850.0]),
        ("K", None, True, [-196.0, -120.0, -38.8, 0.01, 29.8, 156.6, 231.9, 419.5]),
        ("C", 100.0, True, [-196.0, -38.8, 0.01, 29.8, 231.9, 419.5]),
        ("F", None, True, [0.01, 29.8, 156.6, 231.9, 419.5, 660.3]),
    ]

    def test_against_rational_arithmetic(self):
        for scale, fixed, weighted, celsius in self.CASES:
            with self.subTest(scale=scale, fixed=fixed, weighted=weighted):
                temperatures = [from_celsius(t, scale) for t in celsius]
                wobble = [1.0 + 4e-5 * ((-1) ** i) * (1 + i % 3) for i in range(len(celsius))]
                r = [x * w for x, w in zip(resistances(temperatures, 100.0, IEC, scale), wobble)]
                u = [(0.002 + 0.001 * (i % 3), 0.0005 + 0.0002 * (i % 2)) for i in range(len(celsius))]
                lines = [f"{t!r},{x!r}" + (f",{ut!r},{ur!r}" if weighted else "") for t, x, (ut, ur) in
                         zip(temperatures, r, u)]
                args = ["--scale", scale, *(["--r0", repr(fixed)] if fixed is not None else [])]
                status, out, err = run(["fit", "--format", "json", *args], "\n".join(lines) + "\n")
                self.assertEqual(0, status, err)
                got = json.loads(out)
                # Points this far off their uncertainties contradict them, and the converter says so.
                self.assertEqual("" if got["consistent"] in (None, True) else "vornconv: warning: ", err[:19])
                u_eff = [p["u_eff_ohms"] for p in got["points"]] if weighted else None
                covariance, u_resistance, residuals = exact_uncertainty(list(zip(temperatures, r)), scale, fixed,
                                                                        u_eff)
                # Each residual's own uncertainty: sigma^2 less the fitted curve's at the point.
                n_unknowns = len(temperatures) - got["dof"]
                sigma2 = [Fraction(u) ** 2 for u in u_eff] if weighted else \
                    [sum(e * e for e in residuals) / (len(r) - n_unknowns)] * len(r)
                k = got["k"]
                for i, (t, p) in enumerate(zip(temperatures, got["points"])):
                    u_res = float(sigma2[i] - Fraction(u_resistance(t)) ** 2) ** 0.5
                    # sigma^2 - u_curve^2 cancels where the point sets the curve: an error of a few ulps of sigma.
                    sigma = float(sigma2[i]) ** 0.5
                    self.assertLessEqual(abs(p["U_residual_ohms"] - k * u_res), 1e-7 * k * u_res + 1e-9 * k * sigma, i)
                    if u_res > 1e-6 * sigma:
                        self.assertLessEqual(abs(p["z"] - float(residuals[i]) / u_res), 1e-6 * abs(p["z"]) + 1e-9, i)
                for i in range(4):
                    for j in range(4):
                        scale_ij = (covariance[i][i] * covariance[j][j]) ** Fraction(1, 2) \
                            if covariance[i][i] * covariance[j][j] > 0 else Fraction(0)
                        if scale_ij == 0:
                            self.assertEqual(0.0, got["covariance"][i][j], (i, j))
                            continue
                        error = abs(Fraction(got["covariance"][i][j]) - covariance[i][j]) / Fraction(scale_ij)
                        self.assertLessEqual(float(error), 1e-9, (i, j))
                if weighted:
                    # The weights are those of the fitted curve's slope.
                    for (t, _), (ut, ur), ue in zip(zip(temperatures, r), u, u_eff):
                        tc = Fraction(to_celsius(t, scale))
                        a, b, c = (Fraction(got[k]) for k in "abc")
                        slope = Fraction(got["r0"]) * (a + 2 * b * tc + (c * (4 * tc ** 3 - 300 * tc ** 2)
                                                                         if tc < 0 else 0))
                        ut_c = Fraction(ut) * 5 / 9 if scale == "F" else Fraction(ut)
                        expected = float((Fraction(ur) ** 2 + (slope * ut_c) ** 2) ** 0.5)
                        self.assertLessEqual(abs(ue - expected) / expected, 1e-9)
                # U(T) of converted values, with the fit's k, against sqrt(g^T V g).
                with tempfile.TemporaryDirectory() as tmp:
                    path = os.path.join(tmp, "points.csv")
                    with open(path, "w") as f:
                        f.write("\n".join(lines) + "\n")
                    probe = [from_celsius(t, scale) for t in (celsius[0], 20.0, celsius[-1])]
                    status, out, err = run(["resistance", "--calibration", path, "--uncertainty", "--extrapolate",
                                            "--range", "none", *args, "--", *map(repr, probe)])
                    self.assertEqual((0, ""), (status, err))
                    for t, line in zip(probe, out.splitlines()):
                        expected = got["k"] * u_resistance(t)
                        got_u = float(line.split("\t")[1])
                        # With R0 fixed the curve at 0 degC has no uncertainty.
                        self.assertLessEqual(abs(got_u - expected), 1e-9 * expected, t)


class Recovery(unittest.TestCase):
    """Points generated from known coefficients give them back."""

    # (coefficients, R0, scale, fix R0, Celsius temperatures of the points)
    SPREAD = [-200.0, -120.0, -45.0, 0.0, 60.0, 150.0, 320.0, 500.0, 700.0, 850.0]
    ABOVE_ZERO = [0.0, 60.0, 150.0, 320.0, 500.0, 700.0, 850.0]
    CASES = [
        (IEC, 100.0, "C", False, SPREAD),
        (IEC, 1.0, "F", False, SPREAD),
        (US, 1000.0, "K", True, SPREAD),
        ((3.9848e-3, -5.87e-7, -4e-12), 10000.0, "C", True, SPREAD),
        ((3.85e-3, -6.1e-7, -3.9e-12), 500.0, "F", False, SPREAD[:4] + [100.0]),  # exactly four points
        (IEC, 100.0, "C", False, ABOVE_ZERO),
        (US, 25.0, "K", True, ABOVE_ZERO),
        ((4.0e-3, -5.5e-7, 0.0), 1000.0, "F", False, [10.0, 420.0, 850.0]),  # exactly three points
    ]

    def test_coefficients_come_back(self):
        for coefficients, r0, scale, fixed, celsius in self.CASES:
            with self.subTest(coefficients=coefficients, r0=r0, scale=scale, fixed=fixed, points=len(celsius)):
                temperatures = [from_celsius(t, scale) for t in celsius]
                points = list(zip(temperatures, resistances(temperatures, r0, coefficients, scale)))
                got = fit(points, scale, r0 if fixed else None)
                expected = {"r0": r0, "a": coefficients[0], "b": coefficients[1],
                            "c": coefficients[2] if min(celsius) < 0 else 0.0}
                for key, value in expected.items():
                    if value == 0.0:
                        self.assertEqual(0.0, got[key], key)
                    else:
                        self.assertLessEqual(abs(got[key] - value) / abs(value), TOLERANCE[key], key)


class LeastSquares(unittest.TestCase):
    """More points than unknowns, not on any curve: the exact least-squares solution."""

    def test_against_the_exact_solution(self):
        # Points of several curves over -200..850 degC with a wobble of a
        # few milliohms per ohm, so that no curve passes through them.
        cases = [(IEC, 100.0, "C", None), (US, 1000.0, "F", None), (IEC, 1.0, "K", 1.0),
                 ((3.85e-3, -6.1e-7, -3.9e-12), 10000.0, "C", 10000.0)]
        for coefficients, r0, scale, fixed in cases:
            with self.subTest(r0=r0, scale=scale, fixed=fixed):
                celsius = [-200.0 + 1050.0 * i / 16 for i in range(17)]
                temperatures = [from_celsius(t, scale) for t in celsius]
                wobble = [1.0 + 3e-3 * ((-1) ** i) * (i % 5) / 5 for i in range(17)]
                points = [(t, r * w) for t, r, w in
                          zip(temperatures, resistances(temperatures, r0, coefficients, scale), wobble)]
                got = fit(points, scale, fixed)
                for key, value in exact_fit(points, scale, fixed).items():
                    error = abs(Fraction(got[key]) - value) / abs(value)
                    self.assertLessEqual(float(error), TOLERANCE[key], key)


class Output(unittest.TestCase):
    POINTS = "t_degC;R_ohm\r\n# calibration of probe 7\r\n-40;84.27\r\n\r\n0;100.01\r\n100;138.52\r\n232;187.97\r\n"

    def test_point_formats_header_and_comments(self):
        expected = run(["fit", "--format", "json", "-40,84.27", "0,100.01", "100,138.52", "232,187.97"])
        for stdin in [self.POINTS, self.POINTS.replace(";", ","), self.POINTS.replace(";", " "),
                      self.POINTS.replace(";", " \t ")]:
            with self.subTest(stdin=stdin[:20]):
                self.assertEqual(expected, run(["fit", "--format", "json"], stdin))

    def test_json_object(self):
        status, out, err = run(["fit", "--format", "json"], self.POINTS)
        self.assertEqual((0, ""), (status, err))
        result = json.loads(out)
        self.assertEqual(["version", "scale", "r0", "a", "b", "c", "c_fitted", "alpha", "delta", "beta", "u_r0", "u_a",
                          "u_b", "u_c", "covariance", "dof", "rms_residual_ohms", "rms_residual_degrees",
                          "birge_ratio", "coverage", "k", "coverage_probability", "coverage_dof", "consistent",
                          "consistency", "span", "max_residual_ohms", "points", "conformity"],
                         list(result))
        self.assertEqual(result["a"] + 100 * result["b"], result["alpha"])
        self.assertEqual(-1e4 * result["b"] / result["alpha"], result["delta"])
        self.assertEqual(-1e8 * result["c"] / result["alpha"], result["beta"])
        self.assertEqual([(-40, 84.27), (0, 100.01), (100, 138.52), (232, 187.97)],
                         [(p["t"], p["r"]) for p in result["points"]])
        residuals = [p["residual_ohms"] for p in result["points"]]
        self.assertEqual(max(residuals, key=abs), result["max_residual_ohms"])
        # Four points, four unknowns: the curve passes through them.
        self.assertLess(max(map(abs, residuals)), 1e-12)

    def test_text_form_and_its_last_line(self):
        points = "-200,18.53\n-100,60.26\n0,100.02\n100,138.5\n300,212.06\n600,313.72\n850,390.45\n"
        status, out, err = run(["fit"], points)
        self.assertEqual((0, ""), (status, err))
        lines = out.splitlines()
        self.assertEqual(["R0", "A", "B", "C", "alpha", "delta", "beta"], [line.split(" = ")[0] for line in lines[:7]])
        header = lines.index("t_degC\tR_ohm\tresidual_ohm\tresidual_degC\tU_curve_degC\tU_residual_degC\tz")
        self.assertEqual(7, len([line for line in lines[header + 1:header + 9] if line.count("\t") == 6]))
        self.assertTrue(lines[header + 9].startswith("largest residual: "), lines[header + 9])
        self.assertEqual("", lines[-2])
        # The last line gives exactly the fitted doubles to the other commands.
        last = lines[-1].split()
        self.assertEqual(["--r0", "--user"], last[::2])
        result = fit([tuple(map(float, p.split(","))) for p in points.split()])
        self.assertEqual([result["r0"], result["a"], result["b"], result["c"]],
                         [float(last[1]), *map(float, last[3].split(","))])
        self.assertEqual(run(["temperature", *last, "18.53", "138.5", "313.72"]),
                         run(["temperature", "--r0", repr(result["r0"]), "--user",
                              f"{result['a']!r},{result['b']!r},{result['c']!r}", "18.53", "138.5", "313.72"]))

    def test_residuals_in_degrees_of_the_scale(self):
        celsius = fit([(-100.0, 60.2), (0.0, 100.0), (100.0, 138.6), (200.0, 175.8), (400.0, 247.1)])
        fahrenheit = fit([(-148.0, 60.2), (32.0, 100.0), (212.0, 138.6), (392.0, 175.8), (752.0, 247.1)], "F")
        for c, f in zip(celsius["points"], fahrenheit["points"]):
            self.assertAlmostEqual(c["residual_ohms"], f["residual_ohms"], delta=1e-12)
            self.assertAlmostEqual(c["residual_degrees"] * 9 / 5, f["residual_degrees"], delta=1e-9)


class Errors(unittest.TestCase):
    # (arguments, standard input, status, what the message must contain)
    CASES = [
        (["0,100", "100,138.5"], "", 1,
         "2 points at 2 different temperatures cannot determine R0, A and B: "
         "that needs at least 3 points at 3 different temperatures"),
        (["-50,80.3", "0,100", "100,138.5"], "", 1, "cannot determine R0, A, B and C: that needs at least 4 points"),
        (["50,119.4", "50,119.4", "50,119.5", "50,119.3"], "", 1, "4 points at 1 temperature cannot"),
        (["--r0", "100", "0,100", "0,100.1", "100,138.5"], "", 1, "at least 2 points at 2 different temperatures "
                                                                   "other than 0 degC"),
        ([], "", 1, "0 points at 0 different temperatures"),
        ([], "t,R\n0,100\n100;x\n", 1, "line 3: expected a point T,R"),
        ([], "0,100\n100,138.5,1\n", 1, "line 2: expected a point T,R"),
        ([], "0,100\n\x1b[2J,1\n", 1, "line 2: expected a point T,R or T,R,u_T,u_R (a temperature, a "
                                      "resistance, and their standard uncertainties; finite numbers), got "
                                      "'\\x1b[2J,1'"),
        (["0,100", "nan,1", "100,138.5"], "", 1, "argument 2: expected a point"),
        (["0,100", "50,119.4", "100,inf"], "", 1, "argument 3: expected a point"),
        (["0,1e300", "1,-1e300", "2,1e300"], "", 1, "no finite coefficients"),
        (["--set", "US", "0,100"], "", 2, "--set: not for fit"),
        (["--user", "1,2,3", "0,100"], "", 2, "--user: not for fit"),
        (["--alpha", "0.00385", "0,100"], "", 2, "--alpha: not for fit"),
        (["--rref", "400", "0,100"], "", 2, "--rref: not for fit"),
        (["--lead", "1", "0,100"], "", 2, "--lead: not for fit"),
        (["--format", "csv", "0,100"], "", 2, "--format: fit prints text or json"),
    ]

    def test_cases(self):
        for args, stdin, expected_status, message in self.CASES:
            with self.subTest(args=args, stdin=stdin):
                status, out, err = run(["fit", *args], stdin)
                self.assertEqual((expected_status, ""), (status, out))
                self.assertIn(message, err)
                self.assertEqual(1, err.count("\n"), err)


class Calibration(unittest.TestCase):
    POINTS = "T,R\n-78.5,68.92\n0,100.03\n100,138.49\n231.93,187.96\n419.53,253.93\n"

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.tmp.name, "points.csv")
        with open(self.path, "w") as f:
            f.write(self.POINTS)

    def tearDown(self):
        self.tmp.cleanup()

    def test_same_as_fit_then_user_set(self):
        for r0 in ([], ["--r0", "100"]):
            _, out, _ = run(["fit", *r0], self.POINTS)
            fitted = out.splitlines()[-1].split()
            for command, extra in [("temperature", ["68.92", "120.5", "-9999"]),
                                   ("resistance", ["--", "-78.5", "25", "419.53"]),
                                   ("table", ["--from", "-100", "--to", "400", "--step", "50", "--format", "c"])]:
                with self.subTest(r0=r0, command=command):
                    self.assertEqual(run([command, *fitted, *extra]),
                                     run([command, "--calibration", self.path, "--extrapolate", *r0, *extra]))

    def test_usage_errors(self):
        missing = os.path.join(self.tmp.name, "missing.csv")
        unfit = os.path.join(self.tmp.name, "unfit.csv")
        with open(unfit, "w") as f:
            f.write("0,100\n100,138.5\n")
        cases = [
            (["--calibration", self.path, "--set", "US"], "not with --set, --user or --alpha"),
            (["--calibration", self.path, "--user", "1,2,3"], "not with --set, --user or --alpha"),
            (["--calibration", self.path, "--alpha", "0.00385"], "not with --set, --user or --alpha"),
            (["--calibration", missing], "--calibration: cannot read"),
            (["--calibration", unfit], "fit: 2 points at 2 different temperatures cannot determine"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = run(["temperature", *args, "100"])
                self.assertEqual((2, ""), (status, out))
                self.assertIn(message, err)


class Plausibility(unittest.TestCase):
    # (arguments, points, what the message names)
    CASES = [
        # Two points with R0 fixed: a parabola that peaks at 127 degC.
        (["--r0", "100"], "0.01,100.0429\n231.928,187.6147\n", "does not rise over the points' span"),
        # Points in degF read as degC.
        ([], "-37.9019,84.7628\n32.018,100.0429\n85.5763,111.6266\n449.4704,187.6147\n",
         "lies outside 0.0037 to 0.004"),
    ]

    def test_refused_unless_accepted(self):
        for args, points, message in self.CASES:
            with self.subTest(message=message):
                status, out, err = run(["fit", *args], points)
                self.assertEqual((1, ""), (status, out))
                self.assertIn(message, err)
                self.assertIn("--accept-implausible", err)
                status, out, err = run(["fit", "--accept-implausible", "--nominal-r0", "100", *args], points)
                self.assertEqual((0, ""), (status, err))

    def test_calibrated_span(self):
        # Points from 0.01 to 419.527 degC fit no C; below the span a
        # resistance is a bad value unless --extrapolate.
        points = "0.01,100.0252\n29.7646,111.6055\n156.5985,159.8212\n231.928,187.578\n419.527,253.8536\n"
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "above0.csv")
            with open(path, "w") as f:
                f.write(points)
            status, out, err = run(["fit"], points)
            self.assertIn("C = 0 (not fitted: no point below 0 degC)\n", out)
            self.assertIn("calibrated span: 0.01 to 419.527 degC\n", out)
            status, out, err = run(["temperature", "--calibration", path, "20.25", "120"])
            self.assertEqual(1, status)
            self.assertEqual("", out.splitlines()[0])
            self.assertIn("outside the calibrated span 0.01 to 419.527 degC; --extrapolate converts anyway", err)
            status, out, err = run(["temperature", "--calibration", path, "--extrapolate", "20.25"])
            self.assertEqual((0, ""), (status, err))
            self.assertLess(float(out), -190.0)
            # resistance and table check the temperature.
            status, _, err = run(["resistance", "--calibration", path, "--", "-5", "500"])
            self.assertEqual(2, err.count("outside the calibrated span"))


class Rounding(unittest.TestCase):
    """The text rounds as a certificate does: every U to two significant
    digits, each residual to the decimal place of its U, the coefficients
    to digits that keep the curve within a twentieth of its least U."""

    def fits(self, stdin, *args):
        status, text, _ = run(["fit", *args], stdin)
        self.assertEqual(0, status)
        status, js, _ = run(["fit", "--format", "json", *args], stdin)
        return text.splitlines(), json.loads(js)

    def data(self, name):
        with open(os.path.join(os.path.dirname(README), "tests", "data", name), encoding="utf-8") as f:
            return f.read()

    def test_residuals_and_their_uncertainties(self):
        for name, args in (("pt100_calibration.csv", []), ("pt100_calibration.csv", ["--scale-by-birge"]),
                           ("pt1000_film_calibration.csv", ["--element", "film"])):
            with self.subTest(name=name, args=args):
                lines, result = self.fits(self.data(name), *args)
                header = next(i for i, line in enumerate(lines) if line.startswith("t_degC\tR_ohm\tresidual_ohm"))
                for line, p in zip(lines[header + 1:], result["points"]):
                    cells = line.split("\t")
                    u_ohms, d_ohms = two_digits(p["U_residual_ohms"])
                    u_deg, d_deg = two_digits(p["U_residual_degrees"])
                    self.assertEqual([to_decimals(p["residual_ohms"], d_ohms), to_decimals(p["residual_degrees"], d_deg),
                                      two_digits(p["U_curve_degrees"])[0], u_deg], cells[2:4] + cells[5:7], line)

    def test_coefficients_reproduce_the_curve_within_a_twentieth_of_u(self):
        for stdin in (self.data("pt100_calibration.csv"), self.data("pt1000_film_calibration.csv"),
                      snippets(README)["calibration.csv"]):
            lines, result = self.fits(stdin)
            printed = {line.split(" = ")[0]: Fraction(line.split(" = ")[1].split()[0].rstrip(","))
                       for line in lines[:4]}
            exact = {key: Fraction(result[key.lower()]) for key in ("R0", "A", "B", "C")}
            v = [[Fraction(x) for x in row] for row in result["covariance"]]
            lo, hi = (Fraction(x) for x in result["span"])

            def curve(c, t):
                return c["R0"] * (1 + c["A"] * t + c["B"] * t * t + (c["C"] * (t - 100) * t ** 3 if t < 0 else 0))

            worst, least_u = Fraction(0), None
            for i in range(201):
                t = lo + (hi - lo) * i / 200
                g = [curve(exact, t) / exact["R0"], exact["R0"] * t, exact["R0"] * t * t,
                     exact["R0"] * (t - 100) * t ** 3 if t < 0 else 0]
                slope = exact["R0"] * (exact["A"] + 2 * exact["B"] * t +
                                       (exact["C"] * (4 * t ** 3 - 300 * t * t) if t < 0 else 0))
                u = float(sum(g[a] * v[a][b] * g[b] for a in range(4) for b in range(4))) ** 0.5 / float(slope)
                least_u = result["k"] * u if least_u is None else min(least_u, result["k"] * u)
                worst = max(worst, abs(curve(printed, t) - curve(exact, t)) / slope)
            self.assertLessEqual(float(worst), least_u / 20)
            self.assertLess(len(lines[1].split(" = ")[1].split()[0]), 17)

    def test_digits_are_significant(self):
        lines, _ = self.fits(self.data("pt100_calibration.csv"), "--digits", "4")
        self.assertTrue(lines[2].startswith("B = -5.799e-07 /degC^2, U(B) = 1.451e-09"), lines[2])


class ReadmeExample(unittest.TestCase):
    def test_fit_with_uncertainties(self):
        snippet = snippets(README)
        self.assertEqual((0, snippet["calibration.csv fitted"], ""), run(["fit"], snippet["calibration.csv"]))

    def test_fit_then_calibration(self):
        snippet = snippets(README)
        self.assertEqual((0, snippet["points.csv fitted"], ""), run(["fit"], snippet["points.csv"]))
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "points.csv"), "w") as f:
                f.write(snippet["points.csv"])
            status, out, err = run(["temperature", "--calibration", os.path.join(tmp, "points.csv"),
                                    "--column", "probe7_ohms"], snippet["probe7.csv"])
        self.assertEqual((0, snippet["probe7.csv converted"], ""), (status, out, err))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    PROGRAM, README = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
