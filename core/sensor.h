// SPDX-License-Identifier: MIT
// A sensor as a value: its R0, its coefficient set and the scale its
// temperatures are in; and the two conversions for it, by the library's own
// steps, with nothing held between calls.
#pragma once

#include <cmath>
#include <limits>
#include <string_view>

#include "catalogue.h"
#include "conversions.h"
#include "scales.h"

namespace vornconv::core {

struct sensor {
    double r0 = initial_state.r0;  // ohms at 0 degC
    coefficient_set set = initial_state.sets[VORN_TYPE_IEC];
    scale_code scale = VORN_SCALE_CELSIUS;
};

// Resistance in ohms at temperature t in the sensor's scale: what
// vorn_get_resistance gives with the same settings.
inline double resistance(const sensor& s, double t) { return cvd_resistance(to_celsius(t, s.scale), s.set, s.r0); }

// Temperature in the sensor's scale at resistance r in ohms: what
// vorn_get_temperature gives with the same settings.
inline double temperature(const sensor& s, double r) {
    return from_celsius(solve_celsius(r, s.set, s.r0).celsius, s.scale);
}

// dR/dt of the full equation in ohms per degC at t in degC: R0 (A + 2 B t),
// and below 0 degC also R0 C (4 t^3 - 300 t^2).
constexpr double resistance_slope(double t, const coefficient_set& set, double r0) {
    double per_r0 = set.a + 2.0 * set.b * t;
    if (t < 0.0) {
        per_r0 = per_r0 + set.c * (4.0 * t * t * t - 300.0 * t * t);
    }
    return r0 * per_r0;
}

// The temperature in degC at resistance r as closely as double precision
// tells it: the library's answer, then Newton's method with the true slope
// until the residual is below fine_tolerance. This is not the library's
// inverse, whose refinement stops at 0.001 ohm: it is the reference against
// which tables are proven. NaN where the library has no answer, or where
// fine_pass_limit passes do not meet the tolerance.
inline constexpr double fine_tolerance = 1e-9;  // ohms
inline constexpr std::string_view fine_tolerance_words = "1e-9";
inline constexpr int fine_pass_limit = 100;

inline double fine_celsius(double r, const coefficient_set& set, double r0) {
    double t = solve_celsius(r, set, r0).celsius;
    for (int pass = 0; pass < fine_pass_limit && !std::isnan(t); ++pass) {
        const double residual = cvd_resistance(t, set, r0) - r;
        if (std::fabs(residual) < fine_tolerance) {
            return t;
        }
        t = t - residual / resistance_slope(t, set, r0);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// A calibration certificate's alpha (the mean slope from 0 to 100 degC, per
// degC), delta and beta, and the A, B, C they stand for:
// A = alpha (1 + delta/100), B = -alpha delta / 1e4, C = -alpha beta / 1e8.
struct certificate_values {
    double alpha;
    double delta;
    double beta;
};

constexpr coefficient_set coefficients_of(const certificate_values& v) {
    return {v.alpha * (1.0 + v.delta / 100.0), -(v.alpha * v.delta) / 1e4, -(v.alpha * v.beta) / 1e8};
}

// The other way: alpha = A + 100 B, delta = -1e4 B / alpha,
// beta = -1e8 C / alpha.
constexpr certificate_values certificate_of(const coefficient_set& set) {
    const double alpha = set.a + 100.0 * set.b;
    return {alpha, -1e4 * set.b / alpha, -1e8 * set.c / alpha};
}

}  // namespace vornconv::core
