// SPDX-License-Identifier: MIT
// The equation of a sensor: one alternative per family of curves, each with
// its forward and inverse conversion, its finely solved inverse, its
// default range and the lines that describe it. A conversion, a table, a
// firmware table or an array kernel takes a curve and dispatches once per
// call; a new family is one more alternative here and its own file pair.
#pragma once

#include <cstdint>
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

// Resistance in ohms at temperature t of the scale; for a CVD curve what
// vorn_get_resistance gives with the same settings. Inline, as the
// converter calls it once a value.
inline double resistance(const curve& c, double t, scale_code scale) {
    return std::visit(overloaded{[&](const cvd_curve& v) { return resistance(v.in_scale(scale), t); },
                                 [&](const its90::sprt& s) { return its90::resistance(s, to_kelvin(t, scale)); },
                                 [&](const polynomial_curve& p) { return polynomial_resistance(p, to_celsius(t, scale)); }},
                      c);
}

// Temperature of the scale at resistance r; for a CVD curve what
// vorn_get_temperature gives with the same settings.
inline double temperature(const curve& c, double r, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve& v) { return temperature(v.in_scale(scale), r); },
                   [&](const its90::sprt& s) { return from_kelvin(its90::temperature(s, r), scale); },
                   [&](const polynomial_curve& p) { return from_celsius(polynomial_celsius(p, r), scale); }},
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
