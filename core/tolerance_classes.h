// SPDX-License-Identifier: MIT
// The tolerance classes of IEC 60751:2008 (table 3): the tolerance of a
// class at a temperature, and the temperatures over which it holds for
// wire-wound and for film elements.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "scales.h"

namespace vornconv::core {

enum class element_kind { wire, film };

struct tolerance_class {
    std::string_view name;
    double fixed;       // degC
    double per_degree;  // of |t| in degC
    double wire_lo, wire_hi;  // validity for wire-wound elements, degC
    double film_lo, film_hi;  // for film elements

    constexpr double lo(element_kind e) const { return e == element_kind::wire ? wire_lo : film_lo; }
    constexpr double hi(element_kind e) const { return e == element_kind::wire ? wire_hi : film_hi; }
};

// Tightest first.
inline constexpr std::array<tolerance_class, 4> tolerance_classes{{
    {"AA", 0.10, 0.0017, -50.0, 250.0, 0.0, 150.0},
    {"A", 0.15, 0.002, -100.0, 450.0, -30.0, 300.0},
    {"B", 0.30, 0.005, -196.0, 600.0, -50.0, 500.0},
    {"C", 0.60, 0.01, -196.0, 600.0, -50.0, 600.0},
}};

inline constexpr std::array<std::string_view, 2> element_names{"wire", "film"};

// The class of a name, whatever its case; nullopt if none is.
std::optional<std::size_t> class_named(std::string_view word);

// The element kind of "wire" or "film", whatever the case.
std::optional<element_kind> element_named(std::string_view word);

std::string_view element_description(element_kind e);  // "wire-wound" or "film"

// The ends of the class's validity range in the scale, converted from
// Celsius by the library's own step; a temperature is compared with them as
// it is, so that 77.15 K is the end of -196 degC.
double validity_lo(const tolerance_class& c, element_kind e, scale_code scale);
double validity_hi(const tolerance_class& c, element_kind e, scale_code scale);
bool holds_at(const tolerance_class& c, element_kind e, double t, scale_code scale);

// The tolerance at temperature t of the scale, in degrees of the scale:
// fixed + per_degree |t| in degC, then as an interval of the scale (times
// 9/5 for Fahrenheit). NaN where the class does not hold at t, or t is NaN.
double tolerance_at(const tolerance_class& c, element_kind e, double t, scale_code scale);

}  // namespace vornconv::core
