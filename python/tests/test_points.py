# SPDX-License-Identifier: MIT
"""Calibration points in text: the shared table of points lines, read as the
converter and the web page read them."""
import json
import os
from pathlib import Path

import numpy as np
import pytest

import vornconv

TABLE = Path(os.environ.get("VORNCONV_POINTS_TABLE",
                           Path(__file__).resolve().parents[2] / "tests" / "points_lines.json"))
CASES = json.loads(TABLE.read_text(encoding="utf-8"))["cases"] if TABLE.exists() else []


@pytest.mark.skipif(not CASES, reason="tests/points_lines.json not found (VORNCONV_POINTS_TABLE names it)")
@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_points_lines_read_as_the_converter_reads_them(case):
    if "error" in case:
        with pytest.raises(ValueError, match="^" + case["error"].replace("(", r"\(").replace(")", r"\)")):
            vornconv.read_points(case["text"])
        return
    p = vornconv.read_points(case["text"])
    given = np.array(case["points"], dtype=np.float64)
    assert np.array_equal(p.t, given[:, 0]) and np.array_equal(p.r, given[:, 1])
    if given.shape[1] == 4:
        assert np.array_equal(p.u_t, given[:, 2]) and np.array_equal(p.u_r, given[:, 3])
    else:
        assert p.u_t is None and p.u_r is None


def test_points_read_are_fitted_as_the_converter_fits_them():
    p = vornconv.read_points("# points\nt;R\n0;100.0\n50;119.4\n100;138.5\n")
    f = vornconv.fit(p.t, p.r, u_t=p.u_t, u_r=p.u_r)
    assert f.dof == 0 and f.r0 == 100.0


def test_read_points_takes_text_only():
    with pytest.raises(TypeError, match="read_points: expected text"):
        vornconv.read_points(b"0,100\n")
