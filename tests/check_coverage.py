#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The coverage factors and the consistency that `vornconv fit` reports,
against mpmath at 40 significant digits: k of Student's t for 1 to 30
degrees of freedom at two coverage probabilities, the normal k for stated
uncertainties, the probability that a given k covers, and the probability
of a chi-squared at least as large as the fit's.

Usage: check_coverage.py VORNCONV_PROGRAM DATA_FOLDER
"""
import json
import os
import subprocess
import sys
import unittest

from mpmath import betainc, erf, findroot, gammainc, mp, mpf, sqrt

mp.dps = 40
PROGRAM = DATA = None

IEC = (3.9083e-3, -5.775e-7)


def t_coverage(k, dof):
    """P(|T| <= k) for Student's t: 1 - I_{dof / (dof + k^2)}(dof / 2, 1 / 2)."""
    return 1 - betainc(mpf(dof) / 2, mpf(1) / 2, 0, dof / (dof + k * k), regularized=True)


def fit(points, *args):
    lines = "\n".join(",".join(repr(x) for x in p) for p in points) + "\n"
    result = subprocess.run([PROGRAM, "fit", "--format", "json", "--nominal-r0", "100", *args], input=lines,
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout), result.stderr


def scattered(n, with_u=False, scatter=1.0):
    """n points from 0 to 400 degC on the IEC curve, with a scatter of 0.005 to 0.015 ohm times scatter."""
    points = []
    for i in range(n):
        t = 400.0 * i / (n - 1)
        r = 100.0 * (1 + IEC[0] * t + IEC[1] * t * t) + scatter * 0.01 * ((-1) ** i) * (1 + i % 3) / 2
        points.append((t, r, 0.002, 0.004) if with_u else (t, r))
    return points


class CoverageFactor(unittest.TestCase):
    def test_student_t_for_1_to_30_degrees_of_freedom(self):
        for p in ("0.9545", "0.99"):
            for dof in range(1, 31):
                with self.subTest(p=p, dof=dof):
                    got, _ = fit(scattered(dof + 3), "--coverage-probability", p)
                    self.assertEqual((dof, dof, float(p)), (got["dof"], got["coverage_dof"],
                                                            got["coverage_probability"]))
                    expected = findroot(lambda k: t_coverage(k, dof) - mpf(p), mpf(got["k"]))
                    self.assertLess(abs(mpf(got["k"]) - expected), 1e-13 * expected)
        # The GUM's table: 2.37 for 8 degrees of freedom at 95.45 %.
        self.assertEqual(2.37, round(fit(scattered(11))[0]["k"], 2))

    def test_normal_for_stated_uncertainties(self):
        got, _ = fit(scattered(12, True))
        self.assertEqual((2, None, 0.9545), (got["k"], got["coverage_dof"], got["coverage_probability"]))
        got, _ = fit(scattered(12, True), "--coverage-probability", "0.99")
        expected = findroot(lambda k: erf(k / sqrt(2)) - mpf("0.99"), mpf(got["k"]))
        self.assertLess(abs(mpf(got["k"]) - expected), 1e-13 * expected)

    def test_a_given_k_states_what_it_covers(self):
        got, _ = fit(scattered(11), "--coverage", "3")
        self.assertLess(abs(mpf(got["coverage_probability"]) - t_coverage(mpf(3), 8)), 1e-14)
        got, _ = fit(scattered(11, True), "--coverage", "3")
        self.assertLess(abs(mpf(got["coverage_probability"]) - erf(3 / sqrt(2))), 1e-14)

    def test_unweighted_curve_uncertainty_uses_that_k(self):
        with_k, _ = fit(scattered(6))
        fixed, _ = fit(scattered(6), "--coverage", "2")
        for a, b in zip(with_k["points"], fixed["points"]):
            self.assertAlmostEqual(a["U_curve_degrees"] / b["U_curve_degrees"], with_k["k"] / 2, 12)


class Consistency(unittest.TestCase):
    def test_chi_squared_probability(self):
        consistent_seen = set()
        for n, scatter in ((6, 1.0), (12, 1.0), (12, 0.2), (30, 0.5)):
            with self.subTest(n=n, scatter=scatter):
                points = scattered(n, True, scatter)
                got, err = fit(points)
                c = got["consistency"]
                self.assertEqual(got["dof"], c["dof"])
                chi2 = sum((mpf(p["residual_ohms"]) / mpf(p["u_eff_ohms"])) ** 2 for p in got["points"])
                self.assertLess(abs(mpf(c["chi_squared"]) - chi2), 1e-13 * chi2)
                self.assertLess(abs(mpf(c["birge_ratio"]) - sqrt(chi2 / c["dof"])), 1e-13 * c["birge_ratio"])
                q = gammainc(mpf(c["dof"]) / 2, chi2 / 2, mp.inf, regularized=True)
                self.assertLess(abs(mpf(c["probability"]) - q), 1e-12 * q + 1e-300)
                self.assertEqual(q >= 0.05, got["consistent"])
                consistent_seen.add(got["consistent"])
                self.assertEqual("" if q >= 0.05 else "vornconv: warning: ", err[:19])
        self.assertEqual({True, False}, consistent_seen)

    def test_the_readme_data_are_inconsistent_and_birge_scaling_widens_u(self):
        with open(os.path.join(DATA, "pt100_calibration.csv"), encoding="utf-8") as f:
            text = f.read()
        run = [PROGRAM, "fit", "--format", "json"]
        plain = json.loads(subprocess.run(run, input=text, capture_output=True, text=True, timeout=60).stdout)
        scaled = json.loads(subprocess.run(run + ["--scale-by-birge"], input=text, capture_output=True, text=True,
                                           timeout=60).stdout)
        self.assertFalse(plain["consistent"])
        self.assertEqual(3.30, round(plain["consistency"]["birge_ratio"], 2))
        self.assertEqual(86.9, round(plain["consistency"]["chi_squared"], 1))
        self.assertTrue(scaled["consistency"]["scaled"])
        b = plain["consistency"]["birge_ratio"]
        for a, s in zip(plain["points"], scaled["points"]):
            self.assertAlmostEqual(s["U_curve_degrees"] / a["U_curve_degrees"], b, 12)
            self.assertAlmostEqual(s["u_eff_ohms"] / a["u_eff_ohms"], b, 12)
        for k in ("u_r0", "u_a", "u_b", "u_c"):
            self.assertAlmostEqual(scaled[k] / plain[k], b, 12)
        # The point 9 sigma off at 199.834 degC is flagged; after scaling, less so but still.
        self.assertEqual([199.834], [p["t"] for p in plain["points"] if p["outlier"]])
        # The high-leverage end point: U_residual far below the curve's U there.
        first = plain["points"][0]
        self.assertEqual((-80.106, 0.0017, 0.0223), (first["t"], round(first["U_residual_degrees"], 4),
                                                     round(first["U_curve_degrees"], 4)))


if __name__ == "__main__":
    PROGRAM, DATA = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
