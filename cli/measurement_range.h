// The range of temperatures that a conversion accepts, and the rule that
// applies it in both directions. The default is the range over which
// IEC 60751 defines the equation, -200 to 850 degC, in every scale.
#pragma once

#include <cstdint>

namespace vornconv_cli {

inline constexpr double iec_range_lo = -200.0;  // degC
inline constexpr double iec_range_hi = 850.0;   // degC

// A temperature of the scale code's scale in degrees Celsius, by the same
// steps as the library's: (x - 32) * 5 / 9 for Fahrenheit, x - 273.15 for
// kelvin, each operation rounded on its own.
constexpr double to_celsius(double x, std::int32_t scale) {
    switch (scale) {
    case 1:
        return (x - 32.0) * 5.0 / 9.0;
    case 2:
        return x - 273.15;
    default:
        return x;
    }
}

struct measurement_range {
    double lo_celsius;
    double hi_celsius;
    double r_lo;  // the library's resistances at lo_celsius and hi_celsius
    double r_hi;

    // A temperature is checked in Celsius. NaN lies in no range.
    constexpr bool accepts_temperature(double celsius) const {
        return lo_celsius <= celsius && celsius <= hi_celsius;
    }

    // A resistance must lie between those of the range's ends, whichever is
    // the larger. The resistance is checked rather than the temperature it
    // gives: below 0 degC the inverse is only as close as its 0.001 ohm
    // tolerance, and the resistance of exactly -200 degC comes back as
    // -200.0000096 degC.
    constexpr bool accepts_resistance(double r) const {
        return (r_lo <= r && r <= r_hi) || (r_hi <= r && r <= r_lo);
    }
};

}  // namespace vornconv_cli
