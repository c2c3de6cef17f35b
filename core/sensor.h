// A sensor as a value: its R0, its coefficient set and the scale its
// temperatures are in; and the two conversions for it, by the library's own
// steps, with nothing held between calls.
#pragma once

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
