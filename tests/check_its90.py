#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The converter's ITS-90 conversions against mpmath at 30 significant
digits: for every subrange, random SPRTs and random temperatures across the
subrange; the resistance is found in mpmath (W - dW(W) = Wr(T90), the
reference functions evaluated from their published constants), and the
converter's temperature from it must be T90 within 1e-9 K, its resistance
at T90 the same within 1e-13 of itself.

Usage: check_its90.py VORNCONV_PROGRAM [SPRTS TEMPERATURES]
"""
import json
import random
import subprocess
import sys
import unittest

from mpmath import exp, findroot, log, mp, mpf

mp.dps = 30
PROGRAM = None
SPRTS, TEMPERATURES = 100, 100

A = [mpf(x) for x in "-2.13534729 3.18324720 -1.80143597 0.71727204 0.50344027 -0.61899395 -0.05332322 "
     "0.28021362 0.10715224 -0.29302865 0.04459872 0.11868632 -0.05248134".split()]
C = [mpf(x) for x in "2.78157254 1.64650916 -0.13714390 -0.00649767 -0.00234444 0.00511868 0.00187982 "
     "-0.00204472 -0.00046122 0.00045724".split()]

# (number, range in K, the size of each coefficient)
SUBRANGES = [
    (1, ("13.8033", "273.16"), [1.2e-4, 2.1e-5, 2.4e-8, 3.1e-9, 4.2e-10, 5.3e-11, 6.1e-12]),
    (2, ("24.5561", "273.16"), [1.5e-4, 1.2e-5, 2.3e-6, 4.4e-7, 9.1e-8]),
    (3, ("54.3584", "273.16"), [1.6e-4, 1.1e-5, 2.5e-6]),
    (4, ("83.8058", "273.16"), [1.7e-4, 1.3e-5]),
    (5, ("234.3156", "302.9146"), [2.8e-4, 1.9e-5]),
    (6, ("273.15", "1234.93"), [1.4e-4, 1.1e-5, 3.1e-6, 2.2e-5]),
    (7, ("273.15", "933.473"), [1.4e-4, 1.1e-5, 3.1e-6]),
    (8, ("273.15", "692.677"), [1.3e-4, 1.2e-5]),
    (9, ("273.15", "505.078"), [1.2e-4, 1.4e-5]),
    (10, ("273.15", "429.7485"), [1.1e-4]),
    (11, ("273.15", "302.9146"), [1.0e-4]),
]


def wr(t, low):
    if low:
        x = (log(t / mpf("273.16")) + mpf("1.5")) / mpf("1.5")
        return exp(sum(a * x ** i for i, a in enumerate(A)))
    x = (t - mpf("754.15")) / 481
    return sum(c * x ** i for i, c in enumerate(C))


def deviation(number, c, w):
    w1, l = w - 1, log(w)
    if number == 1:
        return c[0] * w1 + c[1] * w1 ** 2 + sum(c[2 + k] * l ** (k + 3) for k in range(5))
    if number == 2:
        return c[0] * w1 + c[1] * w1 ** 2 + c[2] * l + c[3] * l ** 2 + c[4] * l ** 3
    if number == 3:
        return c[0] * w1 + c[1] * w1 ** 2 + c[2] * l ** 2
    if number == 4:
        return c[0] * w1 + c[1] * w1 * l
    if number in (6, 7):
        d = c[0] * w1 + c[1] * w1 ** 2 + c[2] * w1 ** 3
        if number == 6 and w > c[4]:
            d += c[3] * (w - c[4]) ** 2
        return d
    if number in (10, 11):
        return c[0] * w1
    return c[0] * w1 + c[1] * w1 ** 2


def w_at(number, c, t):
    target = wr(t, number <= 4 or (number == 5 and t <= mpf("273.16")))
    return findroot(lambda w: w - deviation(number, c, w) - target, target)


def converter(*args):
    result = subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=600)
    return result.returncode, result.stdout, result.stderr


class Its90(unittest.TestCase):
    def test_against_mpmath(self):
        rng = random.Random(90)
        for number, (lo, hi), sizes in SUBRANGES:
            worst_t = worst_r = mpf(0)
            for _ in range(SPRTS):
                c = [float(s * rng.uniform(-1.0, 1.0)) for s in sizes]
                if number == 6:
                    # W at aluminium: this SPRT's, by its a, b, c.
                    c.append(float(w_at(7, [mpf(x) for x in c[:3]], mpf("933.473"))))
                r_tpw = rng.choice([0.25, 2.5, 25.5, 100.0])
                exact = [mpf(x) for x in c]
                ts = [mpf(lo) + (mpf(hi) - mpf(lo)) * mpf(rng.random()) for _ in range(TEMPERATURES)]
                ts = [mpf(float(t)) for t in ts]  # the doubles the converter is given
                ws = [w_at(number, exact, t) for t in ts]
                rs = [float(w * r_tpw) for w in ws]
                options = ["--its90", str(number), "--rtpw", repr(r_tpw), "--coefficients",
                           ",".join(map(repr, c)), "--scale", "K", "--"]
                status, out, err = converter("temperature", *options, *map(repr, rs))
                self.assertEqual((0, ""), (status, err), f"subrange {number}")
                for t, r, line in zip(ts, rs, out.split()):
                    # The double r stands for W = r / R_tpw exactly; its
                    # rounding moves T90 by far less than 1e-9 K.
                    worst_t = max(worst_t, abs(mpf(line) - t))
                status, out, err = converter("resistance", *options, *(repr(float(t)) for t in ts))
                self.assertEqual((0, ""), (status, err), f"subrange {number}")
                for w, line in zip(ws, out.split()):
                    worst_r = max(worst_r, abs(mpf(line) / (w * r_tpw) - 1))
            print(f"subrange {number}: temperature within {float(worst_t):.2g} K, resistance within "
                  f"{float(worst_r):.2g} of itself")
            self.assertLess(worst_t, 1e-9, f"subrange {number}")
            self.assertLess(worst_r, 1e-13, f"subrange {number}")


def terms(number, w):
    """The deviation function's terms at W, one per coefficient fitted with
    the points up to aluminium (subrange 6: a, b, c)."""
    w1, l = w - 1, log(w)
    return {1: [w1, w1 ** 2] + [l ** (k + 3) for k in range(5)], 2: [w1, w1 ** 2, l, l ** 2, l ** 3],
            3: [w1, w1 ** 2, l ** 2], 4: [w1, w1 * l], 6: [w1, w1 ** 2, w1 ** 3], 7: [w1, w1 ** 2, w1 ** 3],
            10: [w1], 11: [w1]}.get(number, [w1, w1 ** 2])


def least_squares(rows, y):
    a = mp.matrix(rows)
    return list(mp.lu_solve(a.T * a, a.T * mp.matrix(y)))


def fit(number, points):
    """The coefficients from points (T90, W), as the scale prescribes, in
    mpmath: the triple point of water left out; subrange 6 a, b, c up to
    aluminium, W at aluminium measured there, d from above."""
    low = number <= 4
    below = [(t, w) for t, w in points if w != 1 and (number != 6 or t <= mpf("933.473"))]
    c = least_squares([terms(number, w) for _, w in below],
                      [w - wr(t, low or (number == 5 and t <= mpf("273.16"))) for t, w in below])
    if number != 6:
        return c
    w_al = next(w for t, w in points if t == mpf(933.473))  # the double the converter is given
    above = [(t, w) for t, w in points if t > mpf("933.473")]
    d = least_squares([[(w - w_al) ** 2] for _, w in above],
                      [w - wr(t, False) - sum(k * x for k, x in zip(c, terms(6, w))) for t, w in above])
    return c + d + [w_al]


def t90_at(number, c, w):
    low = number <= 4 or (number == 5 and w - deviation(number, c, w) <= wr(mpf("273.16"), True))
    target = w - deviation(number, c, w)
    guess = mpf(250) if low else mpf(700)
    return findroot(lambda t: wr(t, low) - target, guess)


# The points of each subrange's exact fit, and the temperature added for
# its least-squares fit, in K; the triple point of water besides.
CALIBRATIONS = [
    (4, ["83.8058", "234.3156"], "150"),
    (6, ["505.078", "692.677", "933.473", "1234.93"], "1100"),
    (7, ["505.078", "692.677", "933.473"], "600"),
    (8, ["505.078", "692.677"], "600"),
    (9, ["429.7485", "505.078"], "470"),
    (10, ["429.7485"], "350"),
    (11, ["302.9146"], "290"),
]


class Its90Uncertainty(unittest.TestCase):
    def test_propagated_uncertainty_against_mpmath(self):
        # The points' u_W through the fit: dT90/dW_i at the fitted SPRT's own
        # W for each tabulated temperature, by refitting with W_i moved by
        # 1e-20 each way in mpmath (40 digits), then U = 2 sqrt(sum (dT/dW_i
        # u_i)^2); the converter's U within 1e-6 of it (or 1e-12 K).
        mp.dps = 40
        rng = random.Random(32)
        for number, fixed, extra in CALIBRATIONS:
            sizes = dict((n, s) for n, _, s in SUBRANGES)[number]
            for temperatures in (fixed, fixed + [extra]):
                c = [mpf(float(s * rng.uniform(-1.0, 1.0))) for s in sizes]
                if number == 6:
                    c.append(w_at(7, c[:3], mpf("933.473")))
                ts = [mpf(float(mpf(t))) for t in temperatures]
                # W to 1e-9 off the SPRT's in a least-squares fit: residuals of
                # about 0.3 mK at most.
                ws = [mpf(float(w_at(number, c, t) + (mpf(rng.uniform(-1e-9, 1e-9)) if len(ts) > len(fixed) else 0)))
                      for t in ts]
                us = [mpf(float(rng.uniform(1e-7, 5e-6))) for _ in ts]
                points = [(mpf("273.16"), mpf(1))] + list(zip(ts, ws))
                args = ["273.16,1,0"] + [f"{float(t)!r},{float(w)!r},{float(u)!r}" for t, w, u in zip(ts, ws, us)]
                status, out, err = converter("its90-fit", "--subrange", str(number), "--scale", "K", "--format",
                                             "json", "--", *args)
                self.assertEqual((0, ""), (status, err), f"subrange {number}")
                table = json.loads(out)["uncertainty"]
                fitted = fit(number, points)
                h = mpf("1e-20")
                moved = []
                for i in range(1, len(points)):
                    up = list(points)
                    up[i] = (points[i][0], points[i][1] + h)
                    down = list(points)
                    down[i] = (points[i][0], points[i][1] - h)
                    moved.append((fit(number, up), fit(number, down)))
                # The coefficients' covariance: sum of dc_k/dW_i dc_l/dW_i u_i^2.
                covariance = json.loads(out)["covariance"]
                slopes = [[(up[k] - down[k]) / (2 * h) for (up, down) in moved] for k in range(len(fitted))]
                for k in range(len(fitted)):
                    for m in range(len(fitted)):
                        expected = sum(slopes[k][i] * slopes[m][i] * us[i] ** 2 for i in range(len(us)))
                        scale = mp.sqrt(sum((slopes[k][i] * us[i]) ** 2 for i in range(len(us))) *
                                        sum((slopes[m][i] * us[i]) ** 2 for i in range(len(us))))
                        self.assertLessEqual(abs(mpf(covariance[k][m]) - expected), scale * mpf("1e-6") + mpf("1e-40"),
                                             f"subrange {number}, covariance [{k}][{m}]")
                worst = mpf(0)
                for row in table:
                    t = mpf(row["t"])
                    w = mpf(1) if row["t"] == 273.16 else w_at(number, fitted, t)  # W is 1 there by definition
                    variance = mpf(0)
                    for (up, down), u in zip(moved, us):
                        slope = (t90_at(number, up, w) - t90_at(number, down, w)) / (2 * h)
                        variance += (slope * u) ** 2
                    expected = 2 * mp.sqrt(variance)
                    worst = max(worst, abs(mpf(row["U"]) - expected) / max(expected, mpf("1e-6")))
                    self.assertLessEqual(abs(mpf(row["U"]) - expected), expected * mpf("1e-6") + mpf("1e-12"),
                                         f"subrange {number}, {len(ts)} points, T90 {row['t']}")
                print(f"subrange {number}, {len(ts)} points: U(T) within {float(worst):.2g} of mpmath's")
        mp.dps = 30


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    if len(sys.argv) > 3:
        SPRTS, TEMPERATURES = int(sys.argv[2]), int(sys.argv[3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
