// Both conversions over whole arrays, for faces that convert many values at
// once (the Python package). Every value takes the same steps as in
// resistance() and temperature() of sensor.h, to the last bit; a value that
// the range rule refuses becomes NaN.
//
// Header-only, so that each user compiles the loops with its own options.
// Two that change no result let the loops run on vectors:
// -fno-trapping-math lets the compiler form the C term for every value and
// select it, and -fno-math-errno lets it inline the square root.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <type_traits>

#include "measurement_range.h"
#include "sensor.h"

namespace vornconv::core {

namespace detail {

inline constexpr double refused = std::numeric_limits<double>::quiet_NaN();

// One loop per scale, so that the scale is no test inside the loop. The
// settings come by value, which no store to out can change: the loops keep
// them in registers.
template <scale_code scale>
void resistances(const double* in, double* out, std::ptrdiff_t n, coefficient_set abc, double r0, bool checked,
                 measurement_range rule) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double t = to_celsius(in[i], scale);
        const double r = cvd_resistance(t, abc, r0);
        out[i] = !checked || rule.accepts_temperature(t) ? r : refused;
    }
}

// solve_celsius in two sweeps: every starting estimate first, without a
// branch, so that the loop runs on vectors; then the refinement of those
// below 0 degC, and the scale.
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

}  // namespace detail

// Resistances in ohms of n temperatures in the sensor's scale. With a range,
// a temperature outside it gives NaN.
inline void resistances(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                        const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    detail::with_scale(s.scale, [&](auto scale) {
        detail::resistances<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

// Temperatures in the sensor's scale of n resistances in ohms. With a range,
// a resistance outside the resistances of its ends gives NaN.
inline void temperatures(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                         const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    detail::with_scale(s.scale, [&](auto scale) {
        detail::temperatures<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

}  // namespace vornconv::core
