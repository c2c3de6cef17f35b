// SPDX-License-Identifier: MIT
// The equation of a sensor: one alternative per family of curves, each with
// its forward and inverse conversion, its finely solved inverse, its
// default range and the lines that describe it. A conversion, a table, a
// firmware table or an array kernel takes a curve and dispatches once per
// call; a new family is one more alternative here and its own file pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "its90.h"
#include "measurement_range.h"
#include "polynomial_curve.h"
#include "sensor.h"

namespace vornconv::core {

// The Callendar-Van Dusen equation with R0 and A, B, C, by the library's
// steps: a slot's row of the catalogue, or coefficients given (the user
// row).
struct cvd_curve {
    double r0 = initial_state.r0;
    coefficient_set set = initial_state.sets[VORN_TYPE_IEC];
    std::size_t row = VORN_TYPE_IEC;  // the catalogue row; a slot's row is its type code

    // The sensor with this equation whose temperatures are in the scale.
    sensor in_scale(scale_code scale) const { return {r0, set, scale}; }
};

// The families: Callendar-Van Dusen with the library's steps, an SPRT by
// ITS-90, and the polynomial curves solved exactly (nickel, copper, and the
// platinum rows without a slot in the library).
using curve = std::variant<cvd_curve, its90::sprt, polynomial_curve>;

template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

// Resistance in ohms at temperature t of the scale, and temperature of
// the scale at resistance r, by each family; for a CVD curve what
// vorn_get_resistance and vorn_get_temperature give with the same settings.
inline double resistance_of(const cvd_curve& v, double t, scale_code scale) { return resistance(v.in_scale(scale), t); }
inline double resistance_of(const its90::sprt& s, double t, scale_code scale) {
    return its90::resistance(s, to_kelvin(t, scale));
}
inline double resistance_of(const polynomial_curve& p, double t, scale_code scale) {
    return polynomial_resistance(p, to_celsius(t, scale));
}
inline double temperature_of(const cvd_curve& v, double r, scale_code scale) { return temperature(v.in_scale(scale), r); }
inline double temperature_of(const its90::sprt& s, double r, scale_code scale) {
    return from_kelvin(its90::temperature(s, r), scale);
}
inline double temperature_of(const polynomial_curve& p, double r, scale_code scale) {
    return from_celsius(polynomial_celsius(p, r), scale);
}

// The same of any curve. Inline, as the converter calls them once a value.
inline double resistance(const curve& c, double t, scale_code scale) {
    return std::visit([&](const auto& kind) { return resistance_of(kind, t, scale); }, c);
}
inline double temperature(const curve& c, double r, scale_code scale) {
    return std::visit([&](const auto& kind) { return temperature_of(kind, r, scale); }, c);
}

// n values converted through the curve, forward (temperatures to
// resistances) or back, NaN where the range (if any) refuses a value: what
// resistance() and temperature() give value by value, the family chosen
// once for all n. at(i) reads value i; store(i, x) takes its result.
template <bool forward, class At, class Store>
void convert_each(const curve& c, const std::optional<measurement_range>& range, scale_code scale, std::ptrdiff_t n,
                  At at, Store store) {
    std::visit(
        [&](const auto& kind) {
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                const double x = at(i);
                double result = std::numeric_limits<double>::quiet_NaN();
                if constexpr (forward) {
                    if (!range || range->accepts_temperature(x)) {
                        result = resistance_of(kind, x, scale);
                    }
                } else if (!range || range->accepts_resistance(x)) {
                    result = temperature_of(kind, x, scale);
                }
                store(i, result);
            }
        },
        c);
}

// The curve of a catalogue row with R0 (the user row: the IEC set, until
// coefficients are given).
curve curve_of(const catalogue_entry& row, double r0);

// Why what (the tolerance classes of IEC 60751, a platinum fit) does not
// apply to the curve: nullopt for a platinum curve; for a nickel or copper
// curve, "WHAT apply to platinum alone; NAME is DESCRIPTION".
std::optional<std::string> platinum_refusal(const curve& c, std::string_view what);

// The mean slope from 0 to 100 degC per ohm of R0, per degC: a
// certificate's alpha.
double mean_slope(const curve& c);

// The temperature at r as closely as double precision tells it: the
// reference against which tables are proven. NaN where there is none.
double fine_temperature(const curve& c, double r, scale_code scale);

// The range over which the curve is defined: its standard's for a CVD or
// polynomial curve (-200 to 850 degC for IEC 60751), the subrange for an
// SPRT; its temperature ends in the scale, its
// resistance ends widened by the range rule.
measurement_range default_range(const curve& c, scale_code scale);

// The range from lo to hi given in range_scale, for the curve's
// resistances and in the scale; ends given in the scale are compared as
// given.
measurement_range range_of(const curve& c, double lo, double hi, scale_code range_scale, scale_code scale);

// What fine_temperature solves, in words: "the equation solved to a
// residual below 1e-9 ohm".
std::string fine_temperature_text(const curve& c);

// The default range in words: "-200 to 850 degC", "ITS-90 subrange 4,
// 83.8058 to 273.16 K".
std::string default_range_text(const curve& c, scale_code scale);

// Whether the curve is defined beyond its default range: a CVD equation
// is; an SPRT's deviation function holds in its subrange alone, and a
// nickel or copper curve in its standard's range.
bool extends_beyond_range(const curve& c);

// The curve in words, a line each: the set, the curve or the subrange, the
// coefficients, a curve's note, R0 or R_tpw, the scale.
std::vector<std::string> curve_lines(const curve& c, scale_code scale);

}  // namespace vornconv::core
