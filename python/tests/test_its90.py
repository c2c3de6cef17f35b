# SPDX-License-Identifier: MIT
"""vornconv.its90 against the scale's Table 1 and the converter's --its90
and its90-fit, bit for bit."""
import json
import math
import os
import subprocess

import numpy as np
import pytest

from vornconv import its90

PROGRAM = os.environ.get("VORNCONV_PROGRAM")
needs_program = pytest.mark.skipif(not PROGRAM, reason="VORNCONV_PROGRAM names no converter")

SPRT7 = (25.5, 7, (-1.4e-4, -1.1e-5, 3.1e-6))


@pytest.mark.parametrize("t90,expected", [(13.8033, 0.00119007), (83.8058, 0.21585975), (302.9146, 1.11813889),
                                          (1234.93, 4.28642053)])
def test_wr_gives_table_1(t90, expected):
    assert round(its90.wr(t90), 8) == expected


def test_arrays_scales_and_the_exact_inverse():
    t = np.array([[20.0, 100.0], [300.0, 1000.0]])
    back = its90.t90(its90.wr(t))
    assert back.shape == (2, 2)
    np.testing.assert_allclose(back, t, rtol=0, atol=1e-9)
    assert its90.wr(0.01, scale="C") == pytest.approx(its90.wr(273.16), abs=1e-15)
    assert math.isnan(its90.wr(10.0)) and math.isnan(its90.t90(5.0))


@needs_program
def test_conversions_are_the_converters():
    rtpw, number, c = SPRT7
    t = [0.0, 100.0, 419.527, 660.323]
    r = its90.resistance(t, rtpw, number, c, scale="C")
    options = ["--its90", str(number), "--rtpw", repr(rtpw), "--coefficients", ",".join(map(repr, c)), "--scale", "C"]
    out = subprocess.run([PROGRAM, "resistance", *options, "--", *map(repr, t)], capture_output=True, text=True,
                         check=True).stdout
    assert r.tolist() == [float(x) for x in out.split()]
    out = subprocess.run([PROGRAM, "temperature", *options, "--", *map(repr, r)], capture_output=True, text=True,
                         check=True).stdout
    assert its90.temperature(r, rtpw, "0-660.323C", c, scale="C").tolist() == [float(x) for x in out.split()]


# Table 1's Wr at the defining fixed points, and the subranges that end there.
TABLE_1 = [(13.8033, 0.00119007, [1]), (24.5561, 0.00844974, [2]), (54.3584, 0.09171804, [3]),
           (83.8058, 0.21585975, [4]), (234.3156, 0.84414211, [5]), (273.16, 1.0, [1, 2, 3, 4]),
           (302.9146, 1.11813889, [5, 11]), (429.7485, 1.60980185, [10]), (505.078, 1.89279768, [9]),
           (692.677, 2.56891730, [8]), (933.473, 3.37600860, [7]), (1234.93, 4.28642053, [6])]


# Zero deviation, so that W is Wr; subrange 6's W at aluminium where it is.
ZERO_DEVIATION = {1: (0.0,) * 7, 2: (0.0,) * 5, 3: (0.0,) * 3, 4: (0.0,) * 2, 5: (0.0,) * 2,
                  6: (0.0, 0.0, 0.0, 0.0, 3.376), 7: (0.0,) * 3, 8: (0.0,) * 2, 9: (0.0,) * 2, 10: (0.0,), 11: (0.0,)}


@needs_program
@pytest.mark.parametrize("t90,wr,numbers", TABLE_1)
def test_table_1_and_the_triple_point_read_as_their_temperatures(t90, wr, numbers):
    # The printed Wr, and one unit in the last place beyond it (outward of
    # the subranges that end there), in the reference inverse, through an
    # SPRT whose W is Wr, and through the converter; W = 1 in every
    # subrange that holds 273.16 K, and R_tpw at 273.16 K.
    beyond = np.nextafter(wr, math.inf if t90 >= 273.16 else 0.0)
    assert its90.t90(wr) == t90 and its90.t90(beyond) == t90
    for number in range(1, 12) if t90 == 273.16 else numbers:
        c = ZERO_DEVIATION[number]
        values = [wr * 25.5, beyond * 25.5]
        ours = its90.temperature(values, 25.5, number, c)
        assert ours.tolist() == [t90, t90], number
        options = ["--its90", str(number), "--rtpw", "25.5", "--coefficients", ",".join(map(repr, c)), "--scale", "K"]
        out = subprocess.run([PROGRAM, "temperature", *options, "--", *map(repr, values)], capture_output=True,
                             text=True, check=True).stdout
        assert [float(x) for x in out.split()] == [t90, t90], number
        if t90 == 273.16:
            assert its90.resistance(273.16, 25.5, number, c) == 25.5


@needs_program
def test_fit_is_the_converters():
    rtpw, number, c = SPRT7
    t = [505.078, 692.677, 933.473]
    w = its90.resistance(t, rtpw, number, c) / rtpw
    fitted = its90.fit([273.16, *t], [1.0, *w], number)
    args = [f"{x!r},{y!r}" for x, y in zip(t, w)]
    out = subprocess.run([PROGRAM, "its90-fit", "--subrange", "7", "--scale", "K", "--format", "json", "--", *args],
                         capture_output=True, text=True, check=True).stdout
    assert list(fitted) == json.loads(out)["coefficients"]
    np.testing.assert_allclose(fitted, c, rtol=1e-9)


@needs_program
def test_uncertainty_is_the_converters():
    # Subrange 8 from the triple point of water, Sn and Zn with their u_W:
    # U(T) at the converter's round temperatures, bit for bit.
    rtpw, number, c = 25.5, 8, (-1.5e-4, -1.2e-5)
    t = [0.01, 231.928, 419.527]
    w = list(its90.resistance(t, rtpw, number, c, scale="C") / rtpw)
    w[0] = 1.0
    u = [0.0, 2e-6, 3e-6]
    fitted = its90.fit(t, w, number, scale="C", u_w=u)
    assert fitted.dof == 0 and fitted.warnings == () and list(fitted) == pytest.approx(c, rel=1e-9)
    args = [f"{a!r},{b!r},{e!r}" for a, b, e in zip(t, w, u)]
    out = subprocess.run([PROGRAM, "its90-fit", "--subrange", "8", "--format", "json", "--", *args],
                         capture_output=True, text=True, check=True).stdout
    result = json.loads(out)
    table = result["uncertainty"]
    assert fitted.uncertainty([row["t"] for row in table]).tolist() == [row["U"] for row in table]
    assert fitted.covariance.tolist() == result["covariance"] and fitted.chi_squared is None
    assert fitted.uncertainty(0.01) < 1e-10  # W is 1 at the triple point of water by definition
    assert math.isnan(fitted.uncertainty(500.0)) and math.isnan(its90.fit(t, w, number, scale="C").uncertainty(100))


def test_what_is_no_sprt_calibration_is_refused_unless_accepted():
    # --rtpw's mistake the other way round: resistances given as W.
    t, r = [231.928, 419.527], [48.266859, 65.506513]
    with pytest.raises(ValueError, match=r"point 1: W = 48.2669 is no resistance ratio.*accept_implausible=True"):
        its90.fit(t, r, 8, scale="C")
    with pytest.warns(RuntimeWarning, match="is no resistance ratio"):
        assert len(its90.fit(t, r, 8, scale="C", accept_implausible=True)) == 2
    with pytest.raises(ValueError, match=r"the 2 points stand for 1"):
        its90.fit([505.078, 505.0785], [1.8926562, 1.8926563], 8)


@pytest.mark.parametrize("call,error,message", [
    (lambda: its90.temperature(25.0, 25.5, 12, (1.0,)), ValueError, "subrange: expected 1 to 11"),
    (lambda: its90.temperature(25.0, 25.5, 7, (1.0, 2.0)), ValueError, r"coefficients: subrange 7 takes 3"),
    (lambda: its90.fit([100.0], [0.2861], 4), ValueError, "need 2 points"),
    (lambda: its90.wr("300"), TypeError, "t90: expected real numbers"),
    (lambda: its90.wr(300.0, scale="R"), ValueError, "scale"),
    (lambda: its90.temperature(25.0, 25.5, 7.0, (1.0, 2.0, 3.0)), TypeError, "subrange: expected 1 to 11"),
])
def test_errors_name_the_argument(call, error, message):
    with pytest.raises(error, match=message):
        call()
