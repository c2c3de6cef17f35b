// SPDX-License-Identifier: MIT
// Both conversions over many values, for faces that convert whole arrays
// (the Python package's ufuncs): contiguous arrays and blocks only; a
// binding owns its strides and broadcasting. Every value takes the same steps as in
// resistance() and temperature() of sensor.h, to the last bit; a value that
// the range rule refuses becomes NaN.
//
// Header-only, so that each user compiles the loops with its own options.
// Two that change no result let the loops run on vectors:
// -fno-trapping-math lets the compiler form the C term for every value and
// select it, and -fno-math-errno lets it inline the square root.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>

#include "measurement_range.h"
#include "sensor.h"

namespace vornconv::core {

inline constexpr double refused = std::numeric_limits<double>::quiet_NaN();

// The range of ends lo and hi in the sensor's scale, by the converter's
// rule (ends compared as given); the default range (-200 to 850 degC)
// where the ends are -inf and +inf; none where either end is NaN.
inline bool default_ends(double lo, double hi) { return std::isinf(lo) && std::isinf(hi) && lo < hi; }

inline measurement_range range_of_ends_checked(const sensor& s, double lo, double hi) {
    return default_ends(lo, hi) ? default_range(s) : range_of(s, lo, hi, s.scale);
}

inline std::optional<measurement_range> range_of_ends(const sensor& s, double lo, double hi) {
    if (std::isnan(lo) || std::isnan(hi)) {
        return std::nullopt;
    }
    return range_of_ends_checked(s, lo, hi);
}

// One value each, the scale a constant: the resistance at x, or NaN where
// the range refuses x; the temperature at r, or NaN where the range refuses
// r.
template <scale_code scale>
double resistance_in_range(double x, const coefficient_set& set, double r0, bool checked,
                           const measurement_range& rule) {
    const double r = cvd_resistance(to_celsius(x, scale), set, r0);
    return !checked || rule.accepts_temperature(x) ? r : refused;
}

template <scale_code scale>
double temperature_in_range(double r, const coefficient_set& set, double r0, bool checked,
                            const measurement_range& rule) {
    return !checked || rule.accepts_resistance(r) ? from_celsius(solve_celsius(r, set, r0).celsius, scale) : refused;
}

namespace detail {

// One loop per scale, so that the scale is no test inside the loop. The
// settings come by value, which no store to out can change: the loops keep
// them in registers.
template <scale_code scale>
void resistances(const double* in, double* out, std::ptrdiff_t n, coefficient_set abc, double r0, bool checked,
                 measurement_range rule) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        out[i] = resistance_in_range<scale>(in[i], abc, r0, checked, rule);
    }
}

// temperature_in_range in two sweeps: every starting estimate first,
// without a branch, so that the loop runs on vectors; then the refinement
// of those below 0 degC, and the scale. The same steps for every value.
template <scale_code scale>
void temperatures(const double* in, double* out, std::ptrdiff_t n, coefficient_set abc, double r0, bool checked,
                  measurement_range rule) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double r = in[i];
        const double t = starting_estimate(r, abc, r0);
        out[i] = !checked || rule.accepts_resistance(r) ? t : refused;
    }
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double t = out[i];
        if (t < 0.0) {
            t = refine_below_zero(t, in[i], abc, r0).celsius;
        }
        out[i] = from_celsius(t, scale);
    }
}

}  // namespace detail

// Settings that vary from value to value: the value, R0, A, B, C and the
// range's ends in the scale (NaN for no range, -inf and +inf for the
// default), each a contiguous column of a block of m rows. Where only the
// value and R0 vary (r0_only), the other columns hold row 0 alone. The same
// steps as above for each value, to the bit; the inverse in two sweeps, the
// estimates first, as temperatures() does. A binding hands its arrays over
// a block at a time, whatever their strides.
enum column_index { column_value, column_r0, column_a, column_b, column_c, column_lo, column_hi, column_count };

using block_columns = const double* [column_count];

// The resistance ends of a range for every R0 at once: cvd_resistance's
// last step multiplies by R0, so the resistance of an end is its value at
// R0 = 1 times R0, to the bit. Where only R0 varies from value to value, the
// ends are evaluated once a block instead of once a value.
struct ends_per_ohm {
    bool checked;
    double at_lo;  // cvd_resistance of the lower end with R0 = 1
    double at_hi;

    // Whether the range takes resistance r of a sensor with this R0, by the
    // rule of measurement_range::accepts_resistance.
    bool accepts(double r0, double r) const {
        if (!checked) {
            return true;
        }
        const double r_a = at_lo * r0;
        const double r_b = at_hi * r0;
        const double r_small = r_a < r_b ? r_a : r_b;
        const double r_large = r_a < r_b ? r_b : r_a;
        if (r_small <= r && r <= r_large) {
            return true;  // inside the ends themselves: no need to widen them
        }
        return widened(r_small, range_end_ulps, false) <= r && r <= widened(r_large, range_end_ulps, true);
    }
};

template <scale_code scale>
ends_per_ohm ends_per_ohm_of(const coefficient_set& set, double lo, double hi) {
    if (std::isnan(lo) || std::isnan(hi)) {
        return {false, 0.0, 0.0};
    }
    const bool by_default = default_ends(lo, hi);
    const double lo_celsius = by_default ? iec_range_lo : to_celsius(lo, scale);
    const double hi_celsius = by_default ? iec_range_hi : to_celsius(hi, scale);
    return {true, cvd_resistance(lo_celsius, set, 1.0), cvd_resistance(hi_celsius, set, 1.0)};
}

namespace detail {

// The forward rule of a row's range ends, which checks the temperature
// alone: no resistance of an end.
template <scale_code scale>
measurement_range temperature_rule(double lo, double hi) {
    const bool by_default = default_ends(lo, hi);
    return {0.0, 0.0, by_default ? from_celsius(iec_range_lo, scale) : lo,
            by_default ? from_celsius(iec_range_hi, scale) : hi, 0.0, 0.0};
}

}  // namespace detail

// Resistances of the m rows of a block into out. Each kind of block (only R0
// varying, or every setting) is its own loop, so that the settings of the
// first stay in registers.
template <scale_code scale>
void resistances_of_block(const block_columns& in, std::ptrdiff_t m, bool r0_only, double* out) {
    if (r0_only) {
        const coefficient_set set{in[column_a][0], in[column_b][0], in[column_c][0]};
        const bool checked = !(std::isnan(in[column_lo][0]) || std::isnan(in[column_hi][0]));
        const measurement_range rule = detail::temperature_rule<scale>(in[column_lo][0], in[column_hi][0]);
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            out[j] = resistance_in_range<scale>(in[column_value][j], set, in[column_r0][j], checked, rule);
        }
    } else {
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            const double lo = in[column_lo][j];
            const double hi = in[column_hi][j];
            out[j] = resistance_in_range<scale>(in[column_value][j], {in[column_a][j], in[column_b][j], in[column_c][j]},
                                                in[column_r0][j], !(std::isnan(lo) || std::isnan(hi)),
                                                detail::temperature_rule<scale>(lo, hi));
        }
    }
}

// Temperatures of the m rows of a block into out: every estimate first, the
// range aside, so that the loop runs on vectors; then the range refuses
// what it does not take, and the estimates below 0 degC are refined.
template <scale_code scale>
void temperatures_of_block(const block_columns& in, std::ptrdiff_t m, bool r0_only, double* out) {
    if (r0_only) {
        const coefficient_set set{in[column_a][0], in[column_b][0], in[column_c][0]};
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            out[j] = starting_estimate(in[column_value][j], set, in[column_r0][j]);
        }
    } else {
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            out[j] = starting_estimate(in[column_value][j], {in[column_a][j], in[column_b][j], in[column_c][j]},
                                       in[column_r0][j]);
        }
    }
    const ends_per_ohm block_ends =
        ends_per_ohm_of<scale>({in[column_a][0], in[column_b][0], in[column_c][0]}, in[column_lo][0], in[column_hi][0]);
    for (std::ptrdiff_t j = 0; j < m; ++j) {
        const std::ptrdiff_t settings = r0_only ? 0 : j;
        const coefficient_set set{in[column_a][settings], in[column_b][settings], in[column_c][settings]};
        const ends_per_ohm ends =
            r0_only ? block_ends : ends_per_ohm_of<scale>(set, in[column_lo][j], in[column_hi][j]);
        if (!ends.accepts(in[column_r0][j], in[column_value][j])) {
            out[j] = refused;
            continue;
        }
        double t = out[j];
        if (t < 0.0) {
            t = refine_below_zero(t, in[column_value][j], set, in[column_r0][j]).celsius;
        }
        out[j] = from_celsius(t, scale);
    }
}

// Calls loop with the scale code as a compile-time constant.
template <class Loop>
void with_scale(scale_code scale, Loop loop) {
    switch (scale) {
    case VORN_SCALE_FAHRENHEIT:
        return loop(std::integral_constant<scale_code, VORN_SCALE_FAHRENHEIT>{});
    case VORN_SCALE_KELVIN:
        return loop(std::integral_constant<scale_code, VORN_SCALE_KELVIN>{});
    default:
        return loop(std::integral_constant<scale_code, VORN_SCALE_CELSIUS>{});
    }
}

// Resistances in ohms of n temperatures in the sensor's scale. With a range,
// a temperature outside it gives NaN.
inline void resistances(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                        const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    with_scale(s.scale, [&](auto scale) {
        detail::resistances<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

// Temperatures in the sensor's scale of n resistances in ohms. With a range,
// a resistance outside the resistances of its ends gives NaN.
inline void temperatures(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                         const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    with_scale(s.scale, [&](auto scale) {
        detail::temperatures<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

}  // namespace vornconv::core
