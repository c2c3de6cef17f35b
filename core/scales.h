// SPDX-License-Identifier: MIT
// Temperature scales: their codes, the names and unit words that the
// converter and the Python package read and print, and the conversions to
// and from Celsius by the library's own steps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "converter_state.h"
#include "vornconv.h"

namespace vornconv::core {

// A scale code as the library takes it: 0 Celsius, 1 Fahrenheit, 2 kelvin;
// any other value acts as Celsius.
using scale_code = std::int32_t;

struct scale_entry {
    scale_code code;
    std::string_view name;    // as options and keywords give it: C, F, K
    std::string_view unit;    // as text output names it: degC, degF, K
    std::string_view symbol;  // as pages and reports write it: \u00b0C, \u00b0F, K
};

inline constexpr std::array<scale_entry, 3> scales{{
    {VORN_SCALE_CELSIUS, "C", "degC", "\u00b0C"},
    {VORN_SCALE_FAHRENHEIT, "F", "degF", "\u00b0F"},
    {VORN_SCALE_KELVIN, "K", "K", "K"},
}};

// Whether two words are the same, ASCII letters alike whatever their case.
constexpr bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The scale that a name (C, F or K, whatever its case) gives.
std::optional<scale_code> scale_named(std::string_view name);

// The unit word of a scale code; every code that acts as Celsius is degC.
std::string_view unit_of(scale_code scale);

// Its symbol, as pages and reports write it: \u00b0C, \u00b0F, K.
std::string_view symbol_of(scale_code scale);

// The kelvin value of 0 degC, as the library's state holds it.
inline constexpr double kelvin_offset = initial_state.kelvin_offset;

// The library's steps, one rounded operation each.
constexpr double to_celsius(double x, scale_code scale) { return vornconv::to_celsius(x, scale, kelvin_offset); }
constexpr double from_celsius(double t, scale_code scale) { return vornconv::from_celsius(t, scale, kelvin_offset); }

// A temperature of the scale in kelvin (T90 for ITS-90), and back: through
// Celsius by the library's steps, none where the scale is kelvin already.
constexpr double to_kelvin(double t, scale_code scale) {
    return scale == VORN_SCALE_KELVIN ? t : from_celsius(to_celsius(t, scale), VORN_SCALE_KELVIN);
}
constexpr double from_kelvin(double t90, scale_code scale) {
    return scale == VORN_SCALE_KELVIN ? t90 : from_celsius(to_celsius(t90, VORN_SCALE_KELVIN), scale);
}

// A temperature difference in degrees Celsius, in degrees of the scale:
// times 9, divided by 5 for Fahrenheit; the same for Celsius and kelvin.
constexpr double difference_from_celsius(double d, scale_code scale) {
    return scale == VORN_SCALE_FAHRENHEIT ? d * 9.0 / 5.0 : d;
}

// A temperature difference in degrees of the scale, in degrees Celsius:
// times 5, divided by 9 for Fahrenheit.
constexpr double difference_to_celsius(double d, scale_code scale) {
    return scale == VORN_SCALE_FAHRENHEIT ? d * 5.0 / 9.0 : d;
}

// The units of the resistance side of a conversion.
inline constexpr std::string_view unit_ohm = "ohm";
inline constexpr std::string_view symbol_ohm = "\u03a9";  // as pages and reports write it
inline constexpr std::string_view unit_ratio = "ratio";
inline constexpr std::string_view unit_code = "code";

}  // namespace vornconv::core
