# SPDX-License-Identifier: MIT
"""The tolerance classes of IEC 60751 and the conformity of a fit, against
hand-worked tolerances and the converter's `fit --format json`."""
import json
import math
import os
import subprocess

import numpy as np
import pytest

import vornconv

PROGRAM = os.environ.get("VORNCONV_PROGRAM")
needs_program = pytest.mark.skipif(not PROGRAM, reason="VORNCONV_PROGRAM names no converter")

# A Pt100's calibration: t (degC), R (ohm), u_t, u_r; an outlier at 199.834.
POINTS = [(-80.106, 68.3002), (-40.257, 84.1891), (0.032, 100.0333), (25.004, 109.7585), (49.722, 119.3129),
          (99.754, 138.4377), (149.955, 157.3362), (199.834, 175.8697), (250.076, 194.1593),
          (299.938, 212.0643), (350.286, 229.8558), (419.874, 253.9606)]


@pytest.mark.parametrize("t,cls,settings,expected", [
    (100.0, "A", {}, 0.35),
    (0.0, "AA", {"element": "film"}, 0.10),
    (-196.0, "c", {}, 2.56),
    (212.0, "A", {"scale": "F"}, 0.63),
    (373.15, "A", {"scale": "K"}, 0.35),
    (260.0, "AA", {}, math.nan),          # beyond AA's wire range
    (-40.0, "A", {"element": "film"}, math.nan),
])
def test_tolerance(t, cls, settings, expected):
    result = vornconv.tolerance(t, cls, **settings)
    assert isinstance(result, float)
    assert (math.isnan(result) and math.isnan(expected)) or result == pytest.approx(expected, abs=1e-12)


def test_tolerance_of_an_array_keeps_its_shape():
    t = np.array([[-50.0, 0.0], [250.0, 251.0]])
    result = vornconv.tolerance(t, "AA")
    assert result.shape == (2, 2)
    np.testing.assert_allclose(result[:, :1].ravel(), [0.185, 0.525])
    assert result[0, 1] == 0.10 and math.isnan(result[1, 1])


@pytest.mark.parametrize("call,error,message", [
    (lambda: vornconv.tolerance(0.0, "D"), ValueError, "cls: expected 'AA', 'A', 'B' or 'C'"),
    (lambda: vornconv.tolerance(0.0, "A", element="thin"), ValueError, "element: expected 'wire' or 'film'"),
    (lambda: vornconv.tolerance("0", "A"), TypeError, "t: expected real numbers"),
    (lambda: vornconv.tolerance(0.0, "A", scale="R"), ValueError, "scale"),
    # A wrong type is a TypeError, a wrong value a ValueError, in every function.
    (lambda: vornconv.tolerance(0.0, 1), TypeError, "cls: expected 'AA', 'A', 'B' or 'C', got int"),
    (lambda: vornconv.tolerance(0.0, "A", element=None), TypeError, "element: expected 'wire' or 'film', got NoneType"),
    (lambda: vornconv.tolerance(0.0, "A", scale=0), TypeError, "scale: expected 'C', 'F' or 'K', got int"),
    (lambda: vornconv.resistance(0.0, coefficients=3.9e-3), TypeError, "coefficients: expected one of"),
])
def test_tolerance_errors_name_the_argument(call, error, message):
    with pytest.raises(error, match=message):
        call()


def fitted(with_uncertainties=True):
    t, r = zip(*POINTS)
    if with_uncertainties:
        return vornconv.fit(t, r, u_t=[0.01] * len(t), u_r=[0.002] * len(t))
    return vornconv.fit(t, r)


@needs_program
@pytest.mark.parametrize("with_uncertainties", [True, False])
@pytest.mark.parametrize("element", ["wire", "film"])
def test_conformity_is_the_converters(with_uncertainties, element):
    conformity = fitted(with_uncertainties).conformity(element=element)
    args = [f"{t!r},{r!r}" + (",0.01,0.002" if with_uncertainties else "") for t, r in POINTS]
    result = subprocess.run([PROGRAM, "fit", "--format", "json", "--element", element, "--", *args],
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    expected = json.loads(result.stdout)["conformity"]
    assert (conformity.sensor_class, conformity.decision) == (expected["class"], expected["decision"])
    assert (conformity.headline, conformity.conditional_class, conformity.not_assessable) == (
        expected["headline"], expected["conditional_class"], expected["not_assessable"])
    assert [(c["class"], c["points"], c["decision"]) for c in conformity.class_decisions] == [
        (c["class"], c["points"], c["decision"]) for c in expected["classes"]]
    assert conformity.nominal_r0 == expected["nominal_r0"]
    points = expected["points"]
    assert conformity.deviations.tolist() == [p["deviation"] for p in points]
    assert conformity.classes == [p["class"] for p in points]
    assert conformity.decisions == [p["decision"] for p in points]
    if with_uncertainties:
        assert conformity.expanded_uncertainties.tolist() == [p["U"] for p in points]
    else:
        assert conformity.expanded_uncertainties is None


@needs_program
@pytest.mark.parametrize("with_uncertainties", [True, False])
def test_residual_uncertainties_are_the_converters(with_uncertainties):
    fit = fitted(with_uncertainties)
    args = [f"{t!r},{r!r}" + (",0.01,0.002" if with_uncertainties else "") for t, r in POINTS]
    result = subprocess.run([PROGRAM, "fit", "--format", "json", "--", *args], capture_output=True, text=True,
                            timeout=60)
    expected = json.loads(result.stdout)
    assert (fit.k, fit.coverage_probability, fit.coverage_dof, fit.consistent) == (
        expected["k"], expected["coverage_probability"], expected["coverage_dof"], expected["consistent"])
    for name in ("U_curve_degrees", "U_residual_degrees", "U_residual_ohms", "z", "outlier"):
        assert getattr(fit, name).tolist() == [p[name] for p in expected["points"]], name


def test_conformity_needs_a_nominal_r0_where_the_fit_is_far_from_one():
    t, r = zip(*POINTS)
    far = vornconv.fit(t, [x * 1.25 for x in r])
    with pytest.raises(ValueError, match="nominal_r0: the fitted R0 .* is not within 1 % of"):
        far.conformity()
    assert far.conformity(nominal_r0=125.0).nominal_r0 == 125.0


def test_plot():
    try:
        import matplotlib
    except ImportError:
        with pytest.raises(ImportError, match="Fit.plot needs matplotlib"):
            fitted().plot()
        pytest.skip("matplotlib not installed (apt-get install python3-matplotlib): checked the ImportError")
    matplotlib.use("Agg")
    ax = fitted().plot(element="wire")
    labels = [text.get_text() for text in ax.get_legend().get_texts()]
    assert [label for label in labels if label.startswith("class ")] == [
        "class C (-196 to 600 \u00b0C)", "class B (-196 to 600 \u00b0C)", "class A (-100 to 450 \u00b0C)",
        "class AA (-50 to 250 \u00b0C)"]
    assert "class AA, pass" in ax.get_title()
    assert ax.get_xlabel() == "t (\u00b0C)"
