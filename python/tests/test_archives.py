# SPDX-License-Identifier: MIT
"""The "Large archives" example of the package's README, run as written
over a generated folder of logger files with Dask's local scheduler, against
one process converting the whole folder, bit for bit."""
import math
import re
import struct
from pathlib import Path

import numpy as np
import pytest

import vornconv

README = Path(__file__).resolve().parents[1] / "README.md"


def snippet(name):
    text = README.read_text(encoding="utf-8")
    return re.search(r"```python\n((?:(?!```).)*)```\n<!-- snippet: " + re.escape(name) + " -->", text, re.S).group(1)


def bits(values):
    return [("nan" if math.isnan(x) else struct.pack("<d", x)) for x in np.asarray(values, dtype=np.float64)]


def test_large_archives_example(tmp_path, monkeypatch):
    pd = pytest.importorskip("pandas", reason="pandas not installed (apt-get install python3-pandas)")
    pytest.importorskip("dask.dataframe", reason="Dask not installed (apt-get install python3-dask)")
    rng = np.random.default_rng(8)
    logs = tmp_path / "logs"
    logs.mkdir()
    for day in range(8):
        rows = 100_000
        frame = pd.DataFrame({
            "timestamp": np.arange(rows) + day * rows,
            "ch1_ohms": vornconv.resistance(rng.uniform(-50.0, 150.0, rows)),
            "ch2_ohms": vornconv.resistance(rng.uniform(-200.0, 600.0, rows), r0=1000.0, coefficients="US"),
        })
        frame.to_csv(logs / f"day{day}.csv", index=False)
    monkeypatch.chdir(tmp_path)
    exec(compile(snippet("large archives"), "README.md", "exec"), {})

    def read(paths):
        return pd.concat(pd.read_csv(path, float_precision="round_trip") for path in sorted(paths))
    converted = read((tmp_path / "converted").glob("part-*.csv"))
    whole = read(logs.glob("day*.csv"))
    converted = converted.sort_values("timestamp").reset_index(drop=True)
    whole = whole.sort_values("timestamp").reset_index(drop=True)
    assert len(converted) == len(whole) == 800_000
    assert bits(converted["ch1_degC"]) == bits(vornconv.temperature(whole["ch1_ohms"].to_numpy()))
    assert bits(converted["ch2_degC"]) == bits(vornconv.temperature(whole["ch2_ohms"].to_numpy(), r0=1000.0,
                                                                    coefficients="US"))
