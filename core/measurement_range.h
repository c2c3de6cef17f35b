// SPDX-License-Identifier: MIT
// The range of temperatures that a conversion accepts, and the rule that
// applies it in both directions. The default is the range over which
// IEC 60751 defines the equation, -200 to 850 degC, in every scale.
//
// A value lies in the range when its exact value does:
// - a temperature is compared with the ends in the conversion's own scale,
//   the ends converted from Celsius by the library's own step, so that
//   1123.15 K and 1562 degF are the top of the default range;
// - a resistance is compared with the ends' resistances widened outward by
//   4 units in the last place, which covers the rounding of the forward
//   conversion: 18.52008 ohms, the exact resistance of a Pt100 at -200 degC,
//   is in range although the library's rounded resistance of -200 degC is
//   18.520080000000007; 18.52 (-200.000185 degC) is not.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "sensor.h"

namespace vornconv::core {

// How many units in the last place a resistance end is widened by.
inline constexpr int range_end_ulps = 4;

// x moved n units in the last place away from zero (toward -inf for a
// negative x), or toward zero when n is negative; x itself where it is not
// finite or the move would leave the finite doubles.
inline double moved_ulps(double x, int n) {
    if (!std::isfinite(x) || x == 0.0) {
        return x;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    const std::uint64_t moved = magnitude + static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    const double y = std::bit_cast<double>((bits & (std::uint64_t{1} << 63)) | moved);
    return std::isfinite(y) && (moved >> 63) == 0 ? y : x;
}

// x moved n units in the last place toward +inf (up) or -inf.
inline double widened(double x, int n, bool up) {
    return moved_ulps(x, (x > 0.0) == up ? n : -n);
}

struct measurement_range {
    double lo_celsius;
    double hi_celsius;
    double lo;    // the ends in the conversion's scale
    double hi;
    double r_lo;  // the smaller and the larger resistance of the ends, widened
    double r_hi;

    // A temperature in the conversion's scale. NaN lies in no range.
    constexpr bool accepts_temperature(double t) const { return lo <= t && t <= hi; }

    // A resistance is checked rather than the temperature it gives: below
    // 0 degC the inverse is only as close as its 0.001 ohm tolerance, and
    // the resistance of exactly -200 degC comes back as -200.0000096 degC.
    constexpr bool accepts_resistance(double r) const { return r_lo <= r && r <= r_hi; }
};

// The range whose ends, in degC, are lo_celsius and hi_celsius, for the
// sensor's resistances and in the sensor's scale.
inline measurement_range range_of_celsius(const sensor& s, double lo_celsius, double hi_celsius) {
    const double r_a = cvd_resistance(lo_celsius, s.set, s.r0);
    const double r_b = cvd_resistance(hi_celsius, s.set, s.r0);
    const double r_small = r_a < r_b ? r_a : r_b;
    const double r_large = r_a < r_b ? r_b : r_a;
    return {lo_celsius,
            hi_celsius,
            from_celsius(lo_celsius, s.scale),
            from_celsius(hi_celsius, s.scale),
            widened(r_small, range_end_ulps, false),
            widened(r_large, range_end_ulps, true)};
}

// The range from lo to hi, given in the scale of range_scale (which need not
// be the sensor's). Ends given in the sensor's scale are compared as given.
inline measurement_range range_of(const sensor& s, double lo, double hi, scale_code range_scale) {
    measurement_range range = range_of_celsius(s, to_celsius(lo, range_scale), to_celsius(hi, range_scale));
    if (range_scale == s.scale) {
        range.lo = lo;
        range.hi = hi;
    }
    return range;
}

// -200 to 850 degC.
inline measurement_range default_range(const sensor& s) {
    return range_of_celsius(s, iec_range_lo, iec_range_hi);
}

}  // namespace vornconv::core
