# SPDX-License-Identifier: MIT
"""The conversions as NumPy ufuncs: broadcasting of every setting, out=,
where=, dtype=, and the dispatch that keeps pandas, xarray, Dask and masked
arrays what they are. Tests that need a package that is missing are
skipped with its name."""
import math
import os
import struct
import subprocess

import numpy as np
import pytest

import vornconv

PROGRAM = os.environ.get("VORNCONV_PROGRAM")


def bits(values):
    flat = np.asarray(values, dtype=np.float64).ravel()
    return [("nan" if math.isnan(x) else struct.pack("<d", x)) for x in flat]


def test_the_conversions_are_ufuncs():
    for direction in (vornconv.ufuncs.resistance, vornconv.ufuncs.temperature):
        assert sorted(direction) == ["C", "F", "K"]
        for ufunc in direction.values():
            assert isinstance(ufunc, np.ufunc) and (ufunc.nin, ufunc.nout) == (7, 1)
    # Each named for what it does, as NumPy's messages name it.
    for name in ("resistance", "temperature", "resistance_of_row", "temperature_of_row"):
        for scale, ufunc in getattr(vornconv.ufuncs, name).items():
            assert ufunc.__name__ == f"{name}_{scale}"


@pytest.mark.skipif(not PROGRAM, reason="VORNCONV_PROGRAM names no converter")
def test_a_channel_array_with_an_r0_and_a_set_per_channel_has_the_converters_bits():
    # 1000 times x 8 channels, each channel with its R0 and its set.
    rng = np.random.default_rng(7)
    r0 = np.array([100.0, 1000.0, 500.0, 100.0, 50.0, 200.0, 1000.0, 100.0])
    sets = ["IEC", "US", "1", "3", "IEC", "US", "1", "3"]
    a, b, c = (np.array([vornconv._core.built_in_sets[s][k] for s in sets]) for k in range(3))
    t = rng.uniform(-200.0, 850.0, (1000, 8))
    r = vornconv.resistance(t, r0=r0, coefficients=(a, b, c))
    back = vornconv.temperature(r, r0=r0, coefficients=(a, b, c))
    assert r.shape == back.shape == (1000, 8)
    for k in range(8):
        args = ["--r0", repr(r0[k]), "--set", sets[k], "--"]
        forward = subprocess.run([PROGRAM, "resistance", *args, *map(repr, t[:, k])], capture_output=True,
                                 text=True, check=True).stdout.split()
        inverse = subprocess.run([PROGRAM, "temperature", *args, *map(repr, r[:, k])], capture_output=True,
                                 text=True, check=True).stdout.split()
        assert bits(r[:, k]) == bits([float(x) for x in forward])
        # The converter prints a zero as 0, whatever its sign.
        assert bits(back[:, k] + 0.0) == bits([float(x) for x in inverse])


@pytest.mark.skipif(not PROGRAM, reason="VORNCONV_PROGRAM names no converter")
@pytest.mark.parametrize("name", [name for name in vornconv.CURVES if name not in vornconv._core.built_in_sets])
def test_every_other_curve_has_the_converters_bits_and_its_own_range(name):
    # Across the curve's range, and just beyond it, where the curves of
    # nickel and copper, defined over their ranges alone, give no value.
    lo, hi = {"gost-pt": (-200, 850), "jpt100": (-200, 500), "pt392": (-200, 850), "din-ni": (-60, 250),
              "gost-ni": (-60, 180), "ni-tk5000": (-60, 250), "gost-cu428": (-180, 200),
              "gost-cu426": (-50, 200)}[name]
    t = np.concatenate([np.random.default_rng(13).uniform(lo, hi, 500), [lo, hi]])
    r = vornconv.resistance(t, r0=1000.0, coefficients=name.upper())
    back = vornconv.temperature(r, r0=1000.0, set=name)
    args = ["--r0", "1000", "--set", name, "--"]
    forward = subprocess.run([PROGRAM, "resistance", *args, *map(repr, t)], capture_output=True, text=True,
                             check=True).stdout.split()
    inverse = subprocess.run([PROGRAM, "temperature", *args, *map(repr, r)], capture_output=True, text=True,
                             check=True).stdout.split()
    assert bits(r) == bits([float(x) for x in forward])
    assert bits(back + 0.0) == bits([float(x) for x in inverse])
    beyond = vornconv.resistance([lo - 0.01, hi + 0.01], r0=1000.0, coefficients=name)
    assert np.isnan(beyond).all()
    assert np.isnan(vornconv.temperature(r[-2:] * [0.999, 1.001], r0=1000.0, coefficients=name)).all()


def test_out_where_and_dtype():
    t = np.array([-100.0, 0.0, 100.0, 900.0])
    out = np.full(4, -1.0)
    result = vornconv.resistance(t, out=out)
    assert result is out and bits(out[:3]) == bits(vornconv.resistance(t[:3])) and math.isnan(out[3])
    kept = np.full(4, -1.0)
    vornconv.resistance(t, out=kept, where=np.array([True, False, True, False]))
    assert kept[1] == -1.0 and kept[3] == -1.0 and kept[0] == vornconv.resistance(-100.0)
    single = vornconv.resistance(t.astype(np.float32))
    assert single.dtype == np.float64
    assert vornconv.resistance(t, dtype=np.float32).dtype == np.float32
    assert vornconv.resistance(t, dtype=np.float32)[2] == np.float32(vornconv.resistance(100.0))


def test_range_ends_broadcast_too():
    # A NaN range is no range; a range per channel applies per channel.
    t = np.array([[-250.0, -250.0], [900.0, 900.0]])
    unchecked = vornconv.resistance(t, range=None)
    assert not np.any(np.isnan(unchecked))
    ufunc = vornconv.ufuncs.resistance["C"]
    lo = np.array([-200.0, np.nan])
    result = ufunc(t, 100.0, *vornconv._core.built_in_sets["IEC"], lo, np.array([850.0, np.nan]))
    assert np.isnan(result[0, 0]) and np.isnan(result[1, 0])
    assert bits(result[:, 1]) == bits(unchecked[:, 1])


def test_masked_array_keeps_its_mask():
    values = np.ma.masked_array([108.19, -9999.0, 138.51], mask=[False, True, False])
    result = vornconv.temperature(values)
    assert isinstance(result, np.ma.MaskedArray)
    assert list(np.ma.getmaskarray(result)) == [False, True, False]
    assert bits(result.compressed()) == bits(vornconv.temperature([108.19, 138.51]))
    assert math.isnan(np.ma.getdata(result)[1])  # not converted


def test_pandas_series_keeps_its_index():
    pd = pytest.importorskip("pandas", reason="pandas not installed (apt-get install python3-pandas)")
    series = pd.Series([108.19, 138.51], index=pd.Index(["10:00", "10:10"], name="time"), name="ch1")
    result = vornconv.temperature(series)
    assert isinstance(result, pd.Series)
    assert list(result.index) == ["10:00", "10:10"] and result.index.name == "time"
    assert bits(result.to_numpy()) == bits(vornconv.temperature(series.to_numpy()))


def test_pandas_settings_beside_pandas_values():
    # pandas 1.5 applies no ufunc to two of its objects beside a number:
    # the settings that are pandas objects are aligned with the values.
    pd = pytest.importorskip("pandas", reason="pandas not installed (apt-get install python3-pandas)")
    frame = pd.DataFrame({"r": [108.19, 1138.51, 100.0], "ch": ["a", "b", "a"]}, index=[10, 11, 12])
    r0 = frame["ch"].map({"a": 100.0, "b": 1000.0})
    result = vornconv.temperature(frame["r"], r0=r0)
    assert isinstance(result, pd.Series) and list(result.index) == [10, 11, 12] and result.name is None
    assert bits(result.to_numpy()) == bits(vornconv.temperature(frame["r"].to_numpy(), r0=r0.to_numpy()))
    # A Series in another order aligns by its index, as pandas aligns.
    assert bits(vornconv.temperature(frame["r"], r0=r0[::-1]).to_numpy()) == bits(result.to_numpy())
    # A channel frame with an R0 per column.
    channels = pd.DataFrame({"pt100": [108.19, 100.0], "pt1000": [1138.51, 1000.0]})
    per_channel = vornconv.temperature(channels, r0=pd.Series({"pt1000": 1000.0, "pt100": 100.0}))
    assert isinstance(per_channel, pd.DataFrame) and list(per_channel.columns) == ["pt100", "pt1000"]
    assert bits(per_channel.to_numpy()) == bits(vornconv.temperature(channels.to_numpy(), r0=np.array([100.0, 1000.0])))


def test_xarray_result_carries_its_own_unit():
    xr = pytest.importorskip("xarray", reason="xarray not installed (apt-get install python3-xarray)")
    data = xr.DataArray(np.array([108.19, 138.51]), dims="time", attrs={"units": "ohm", "sensor": "ch1"})
    assert vornconv.temperature(data, scale="K").attrs.get("units", "K") == "K"
    assert data.attrs["units"] == "ohm"  # the input as it was
    assert vornconv.resistance(data * 0.0 + 100.0).attrs.get("units", "ohm") == "ohm"


def test_xarray_keeps_dims_and_coordinates():
    xr = pytest.importorskip("xarray", reason="xarray not installed (apt-get install python3-xarray)")
    data = xr.DataArray(np.array([[108.19, 1138.51], [100.0, 1000.0]]), dims=("time", "channel"),
                        coords={"time": [0, 1], "channel": ["ch1", "ch2"]})
    r0 = xr.DataArray(np.array([100.0, 1000.0]), dims="channel")
    result = vornconv.temperature(data, r0=r0)
    assert isinstance(result, xr.DataArray)
    assert result.dims == ("time", "channel") and list(result.coords["channel"].values) == ["ch1", "ch2"]
    assert bits(result.values) == bits(vornconv.temperature(data.values, r0=np.array([100.0, 1000.0])))


def test_dask_stays_lazy_until_computed():
    da = pytest.importorskip("dask.array", reason="Dask not installed (apt-get install python3-dask)")
    dask = pytest.importorskip("dask")
    values = np.linspace(20.0, 380.0, 1000)
    loads = []

    @dask.delayed
    def load():
        loads.append(1)
        return values
    lazy = da.from_delayed(load(), shape=values.shape, dtype=np.float64).rechunk(250)
    result = vornconv.temperature(lazy)
    assert isinstance(result, da.Array) and loads == []
    assert bits(result.compute()) == bits(vornconv.temperature(values)) and loads == [1]


# Range ends given in the scale are compared as given, as the converter
# compares them: each end converts, and the next double beyond it does not.
RANGE_END_CASES = [
    ("F", (0.0, 465.53), 465.53),
    ("F", (0.0, 465.53), 0.0),
    ("K", (73.15, 1123.15), 1123.15),
    ("K", (73.15, 1123.15), 73.15),
    ("C", (-200.0, 850.0), 850.0),
]


@pytest.mark.parametrize("scale, ends, t", RANGE_END_CASES)
def test_range_ends_in_the_scale_convert(scale, ends, t):
    assert not math.isnan(vornconv.resistance(t, scale=scale, range=ends))
    beyond = math.nextafter(t, math.inf if t == ends[1] else -math.inf)
    assert math.isnan(vornconv.resistance(beyond, scale=scale, range=ends))
    # The same with the ends varying per value (the block path).
    both = vornconv.resistance(np.array([t, beyond]), r0=np.array([100.0, 100.0]), scale=scale, range=ends)
    assert not math.isnan(both[0]) and math.isnan(both[1])


@pytest.mark.parametrize("scale", ["C", "F", "K"])
def test_default_range_is_the_converters_in_every_scale(scale):
    # 1123.15 K and 1562 degF are the top of the default range; the next
    # double above is out.
    top = {"C": 850.0, "F": 1562.0, "K": 1123.15}[scale]
    assert not math.isnan(vornconv.resistance(top, scale=scale))
    assert math.isnan(vornconv.resistance(math.nextafter(top, math.inf), scale=scale))


# The catalogue's rows through the ufuncs of rows: a row of the library's
# equation gives the bits of the equation's own ufunc, whatever the scale,
# range and R0; what names no curve gives NaN.
@pytest.mark.parametrize("scale", ["C", "F", "K"])
@pytest.mark.parametrize("ends", [(-math.inf, math.inf), (math.nan, math.nan), (-50.0, 300.0)])
def test_rows_of_the_library_equation_convert_as_their_coefficients(scale, ends):
    sets = vornconv._core.built_in_sets
    rows = {name: row for row, name in enumerate(vornconv.CURVES)}
    rng = np.random.default_rng(11)
    t = rng.uniform(-300.0, 1200.0, 4000)
    # An R0 per value, and one R0 for all (the curve made once).
    for r0 in [rng.uniform(20.0, 2000.0, 4000), 250.0]:
        for name, abc in sets.items():
            forward = vornconv.ufuncs.resistance[scale](t, r0, *abc, *ends)
            assert bits(vornconv.ufuncs.resistance_of_row[scale](t, r0, rows[name], *ends)) == bits(forward)
            r = forward * rng.uniform(0.9, 1.1, forward.size)
            assert bits(vornconv.ufuncs.temperature_of_row[scale](r, r0, rows[name], *ends)) == bits(
                vornconv.ufuncs.temperature[scale](r, r0, *abc, *ends))


def test_rows_that_name_no_curve_give_nan():
    row = vornconv.ufuncs.resistance_of_row["C"]
    assert math.isnan(row(0.0, 100.0, 1000.0, -math.inf, math.inf))  # beyond the catalogue
    for r0, which in [(100.0, -1.0), (100.0, 0.5), (100.0, math.nan), (0.0, 0.0), (-100.0, 0.0), (math.nan, 0.0)]:
        assert math.isnan(row(0.0, r0, which, -math.inf, math.inf)), (r0, which)
    assert row(0.0, 100.0, 0.0, -math.inf, math.inf) == 100.0
