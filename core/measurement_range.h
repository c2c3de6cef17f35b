// The range of temperatures that a conversion accepts, and the rule that
// applies it in both directions. The default is the range over which
// IEC 60751 defines the equation, -200 to 850 degC, in every scale.
#pragma once

#include "sensor.h"

namespace vornconv::core {

inline constexpr double iec_range_lo = -200.0;  // degC
inline constexpr double iec_range_hi = 850.0;   // degC

struct measurement_range {
    double lo_celsius;
    double hi_celsius;
    double r_lo;  // the sensor's resistances at lo_celsius and hi_celsius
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

// The range from lo to hi, given in the scale of range_scale (which need not
// be the sensor's), for the sensor's resistances.
inline measurement_range range_of(const sensor& s, double lo, double hi, scale_code range_scale) {
    const double lo_celsius = to_celsius(lo, range_scale);
    const double hi_celsius = to_celsius(hi, range_scale);
    return {lo_celsius, hi_celsius, cvd_resistance(lo_celsius, s.set, s.r0), cvd_resistance(hi_celsius, s.set, s.r0)};
}

// -200 to 850 degC.
inline measurement_range default_range(const sensor& s) {
    return range_of(s, iec_range_lo, iec_range_hi, VORN_SCALE_CELSIUS);
}

}  // namespace vornconv::core
