// SPDX-License-Identifier: MIT
// The ends of the default range, -200 to 850 degC, as a user types them:
// the exact IEC resistances and the ends in kelvin and Fahrenheit are in,
// the next double beyond each end is out. The literals were worked out
// apart from this code: the ends in K and degF as Python's doubles give
// -200 + 273.15 and 850 * 9 / 5 + 32, the resistance ends as the library's
// resistances of -200 and 850 degC moved 4 and 5 doubles outward by
// math.nextafter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/catalogue.h"
#include "core/measurement_range.h"

namespace {

using vornconv::core::scale_code;

enum class side { temperature, resistance };

TEST(MeasurementRange, ExactEndsAreInTheNextDoubleBeyondIsOut) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        scale_code scale;
        double r0;
        side checked;
        double value;
        bool in;
    } cases[] = {
        {"exact IEC R(-200 degC), R0 = 100", VORN_SCALE_CELSIUS, 100.0, side::resistance, 18.52008, true},
        {"-200.000185 degC, R0 = 100", VORN_SCALE_CELSIUS, 100.0, side::resistance, 18.52, false},
        {"exact IEC R(850 degC), R0 = 100", VORN_SCALE_CELSIUS, 100.0, side::resistance, 390.481125, true},
        {"exact IEC R(-200 degC), R0 = 1000", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 185.2008, true},
        {"exact IEC R(850 degC), R0 = 1000", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 3904.81125, true},
        {"lowest resistance end, R0 = 100", VORN_SCALE_CELSIUS, 100.0, side::resistance, 18.520079999999993, true},
        {"beyond it", VORN_SCALE_CELSIUS, 100.0, side::resistance, 18.52007999999999, false},
        {"highest resistance end, R0 = 100", VORN_SCALE_CELSIUS, 100.0, side::resistance, 390.4811250000002, true},
        {"beyond it", VORN_SCALE_CELSIUS, 100.0, side::resistance, 390.48112500000025, false},
        {"lowest resistance end, R0 = 1000", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 185.20079999999993, true},
        {"beyond it", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 185.2007999999999, false},
        {"highest resistance end, R0 = 1000", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 3904.8112500000016, true},
        {"beyond it", VORN_SCALE_CELSIUS, 1000.0, side::resistance, 3904.811250000002, false},
        {"-200 degC", VORN_SCALE_CELSIUS, 100.0, side::temperature, -200.0, true},
        {"beyond it", VORN_SCALE_CELSIUS, 100.0, side::temperature, std::nextafter(-200.0, -inf), false},
        {"850 degC", VORN_SCALE_CELSIUS, 100.0, side::temperature, 850.0, true},
        {"beyond it", VORN_SCALE_CELSIUS, 100.0, side::temperature, std::nextafter(850.0, inf), false},
        {"73.15 K", VORN_SCALE_KELVIN, 100.0, side::temperature, 73.15, true},
        {"the end in K", VORN_SCALE_KELVIN, 100.0, side::temperature, 73.14999999999998, true},
        {"beyond it", VORN_SCALE_KELVIN, 100.0, side::temperature, 73.14999999999996, false},
        {"1123.15 K", VORN_SCALE_KELVIN, 100.0, side::temperature, 1123.15, true},
        {"beyond it", VORN_SCALE_KELVIN, 100.0, side::temperature, 1123.1500000000003, false},
        {"-328 degF", VORN_SCALE_FAHRENHEIT, 100.0, side::temperature, -328.0, true},
        {"beyond it", VORN_SCALE_FAHRENHEIT, 100.0, side::temperature, -328.00000000000006, false},
        {"1562 degF", VORN_SCALE_FAHRENHEIT, 100.0, side::temperature, 1562.0, true},
        {"beyond it", VORN_SCALE_FAHRENHEIT, 100.0, side::temperature, 1562.0000000000002, false},
        {"NaN", VORN_SCALE_CELSIUS, 100.0, side::temperature, std::nan(""), false},
        {"NaN", VORN_SCALE_CELSIUS, 100.0, side::resistance, std::nan(""), false},
    };
    for (const auto& c : cases) {
        const vornconv::core::sensor probe{c.r0, vornconv::core::catalogue[0].coefficients(), c.scale};
        const vornconv::core::measurement_range range = vornconv::core::default_range(probe);
        const bool in = c.checked == side::temperature ? range.accepts_temperature(c.value)
                                                       : range.accepts_resistance(c.value);
        EXPECT_EQ(c.in, in) << c.what << ": " << c.value;
    }
}

// A range given in the conversion's own scale is compared as given: the
// ends that a user types are in.
TEST(MeasurementRange, EndsGivenInTheScaleAreComparedAsGiven) {
    const vornconv::core::sensor probe{100.0, vornconv::core::catalogue[0].coefficients(), VORN_SCALE_KELVIN};
    const vornconv::core::measurement_range range = vornconv::core::range_of(probe, 73.15, 1123.15, VORN_SCALE_KELVIN);
    EXPECT_TRUE(range.accepts_temperature(73.15));
    EXPECT_FALSE(range.accepts_temperature(std::nextafter(73.15, 0.0)));
    EXPECT_TRUE(range.accepts_temperature(1123.15));
}

}  // namespace
