// SPDX-License-Identifier: MIT
// The tolerance classes against the values worked out by hand from
// IEC 60751's table 3, and the conformity of points built on the IEC curve
// at deviations just inside and just outside a class's band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/conformity.h"
#include "core/tolerance_classes.h"

namespace {

namespace core = vornconv::core;
using core::element_kind;

constexpr double inf = std::numeric_limits<double>::infinity();

const core::tolerance_class& named(const char* name) { return core::tolerance_classes[*core::class_named(name)]; }

TEST(ToleranceClasses, ToleranceAtTheEndsAndAtZero) {
    const struct {
        const char* cls;
        element_kind element;
        double t;          // degC
        double tolerance;  // by hand: fixed + per_degree |t|
    } cases[] = {
        {"AA", element_kind::wire, -50.0, 0.185},  {"AA", element_kind::wire, 0.0, 0.10},
        {"AA", element_kind::wire, 250.0, 0.525},  {"AA", element_kind::film, 0.0, 0.10},
        {"AA", element_kind::film, 150.0, 0.355},  {"A", element_kind::wire, -100.0, 0.35},
        {"A", element_kind::wire, 0.0, 0.15},      {"A", element_kind::wire, 450.0, 1.05},
        {"A", element_kind::film, -30.0, 0.21},    {"A", element_kind::film, 0.0, 0.15},
        {"A", element_kind::film, 300.0, 0.75},    {"B", element_kind::wire, -196.0, 1.28},
        {"B", element_kind::wire, 0.0, 0.30},      {"B", element_kind::wire, 600.0, 3.3},
        {"B", element_kind::film, -50.0, 0.55},    {"B", element_kind::film, 0.0, 0.30},
        {"B", element_kind::film, 500.0, 2.8},     {"C", element_kind::wire, -196.0, 2.56},
        {"C", element_kind::wire, 0.0, 0.60},      {"C", element_kind::wire, 600.0, 6.6},
        {"C", element_kind::film, -50.0, 1.1},     {"C", element_kind::film, 0.0, 0.60},
        {"C", element_kind::film, 600.0, 6.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.element == element_kind::wire ? " wire at " : " film at ") +
                     std::to_string(c.t));
        const core::tolerance_class& k = named(c.cls);
        EXPECT_NEAR(c.tolerance, core::tolerance_at(k, c.element, c.t, VORN_SCALE_CELSIUS), 1e-15);
        // The next double beyond an end lies outside the class.
        if (c.t == k.lo(c.element)) {
            EXPECT_TRUE(std::isnan(core::tolerance_at(k, c.element, std::nextafter(c.t, -inf), VORN_SCALE_CELSIUS)));
        }
        if (c.t == k.hi(c.element)) {
            EXPECT_TRUE(std::isnan(core::tolerance_at(k, c.element, std::nextafter(c.t, inf), VORN_SCALE_CELSIUS)));
        }
    }
}

// The same interval of temperature in the scale's degrees; the ends as the
// scale writes them.
TEST(ToleranceClasses, FahrenheitAndKelvin) {
    const struct {
        const char* cls;
        element_kind element;
        core::scale_code scale;
        double t;
        double tolerance;  // NaN: outside
    } cases[] = {
        {"A", element_kind::wire, VORN_SCALE_FAHRENHEIT, 212.0, 0.63},      // 100 degC: 0.35 degC
        {"A", element_kind::wire, VORN_SCALE_KELVIN, 373.15, 0.35},
        {"C", element_kind::wire, VORN_SCALE_KELVIN, 77.15, 2.56},          // -196 degC
        {"C", element_kind::wire, VORN_SCALE_KELVIN, 77.14999999999996, NAN},
        {"B", element_kind::wire, VORN_SCALE_FAHRENHEIT, 1112.0, 5.94},     // 600 degC: 3.3 degC
        {"B", element_kind::wire, VORN_SCALE_FAHRENHEIT, 1112.0000000000002, NAN},
        {"AA", element_kind::film, VORN_SCALE_FAHRENHEIT, 32.0, 0.18},      // 0 degC
        {"AA", element_kind::film, VORN_SCALE_FAHRENHEIT, 31.999999999999996, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " at " + std::to_string(c.t));
        const double tolerance = core::tolerance_at(named(c.cls), c.element, c.t, c.scale);
        if (std::isnan(c.tolerance)) {
            EXPECT_TRUE(std::isnan(tolerance)) << tolerance;
        } else {
            EXPECT_NEAR(c.tolerance, tolerance, 1e-12);
        }
    }
}

// Each end of each class's validity range, written here from IEC 60751 and
// not read from the table under test: the end itself and the next double
// inside hold, the next double outside does not, in every scale.
TEST(ToleranceClasses, EachEndOfEachRangeFromBothSides) {
    const struct {
        const char* cls;
        element_kind element;
        double lo, hi;  // degC
    } ranges[] = {
        {"AA", element_kind::wire, -50.0, 250.0}, {"AA", element_kind::film, 0.0, 150.0},
        {"A", element_kind::wire, -100.0, 450.0}, {"A", element_kind::film, -30.0, 300.0},
        {"B", element_kind::wire, -196.0, 600.0}, {"B", element_kind::film, -50.0, 500.0},
        {"C", element_kind::wire, -196.0, 600.0}, {"C", element_kind::film, -50.0, 600.0},
    };
    for (const auto& r : ranges) {
        for (const core::scale_code scale : {VORN_SCALE_CELSIUS, VORN_SCALE_FAHRENHEIT, VORN_SCALE_KELVIN}) {
            SCOPED_TRACE(std::string(r.cls) + (r.element == element_kind::wire ? " wire" : " film") + ", scale " +
                         std::to_string(scale));
            const core::tolerance_class& k = named(r.cls);
            const double lo = core::from_celsius(r.lo, scale);
            const double hi = core::from_celsius(r.hi, scale);
            for (const double inside : {lo, std::nextafter(lo, inf), hi, std::nextafter(hi, -inf)}) {
                EXPECT_FALSE(std::isnan(core::tolerance_at(k, r.element, inside, scale))) << inside;
            }
            for (const double outside : {std::nextafter(lo, -inf), std::nextafter(hi, inf)}) {
                EXPECT_TRUE(std::isnan(core::tolerance_at(k, r.element, outside, scale))) << outside;
            }
        }
    }
}

TEST(ToleranceClasses, NamesWhateverTheirCase) {
    EXPECT_EQ(0u, core::class_named("aa"));
    EXPECT_EQ(3u, core::class_named("C"));
    EXPECT_FALSE(core::class_named("D"));
    EXPECT_EQ(element_kind::film, core::element_named("Film"));
    EXPECT_FALSE(core::element_named("thin"));
}

TEST(Conformity, DecisionRule) {
    const struct {
        double deviation, u, tolerance;
        core::decision expected;
    } cases[] = {
        {0.2, 0.1, 0.35, core::decision::pass},
        {-0.25, 0.1, 0.35, core::decision::pass},  // |d| + U = tolerance
        {0.3, 0.1, 0.35, core::decision::conditional_pass},
        {-0.35, 0.1, 0.35, core::decision::conditional_pass},
        {0.4, 0.0, 0.35, core::decision::fail},
        {0.1, 0.0, NAN, core::decision::fail},  // no class there
        // At the limits, in binary fractions that add exactly: |d| + U on the
        // tolerance passes, a bit beyond is conditional; |d| on the tolerance
        // is conditional, a bit beyond fails, however small U is.
        {0.25, 0.25, 0.5, core::decision::pass},
        {-0.25, 0.25, 0.5, core::decision::pass},
        {0.25 + 0x1p-53, 0.25, 0.5, core::decision::conditional_pass},  // the sum, 0.5 + 2^-53, is exact
        {0.25, 0.25 + 0x1p-53, 0.5, core::decision::conditional_pass},
        {0.5, 0.25, 0.5, core::decision::conditional_pass},
        {-0.5, 0.0, 0.5, core::decision::pass},
        {std::nextafter(0.5, 1.0), 0.0, 0.5, core::decision::fail},
        {std::nextafter(0.5, 1.0), 0.25, 0.5, core::decision::fail},
        {-std::nextafter(0.5, 1.0), 0.25, 0.5, core::decision::fail},
        {0.75, 0.5, 0.5, core::decision::fail},  // beyond the tolerance, within U of it
        {NAN, 0.0, 0.5, core::decision::fail},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, core::decide(c.deviation, c.u, c.tolerance))
            << c.deviation << " " << c.u << " " << c.tolerance;
    }
}

// A point whose resistance is the IEC curve's at t + d deviates by d.
core::calibration_point at_deviation(double t, double d, double u_t = 0.0, double u_r = 0.0) {
    return {t, vornconv::cvd_resistance(t + d, core::catalogue[VORN_TYPE_IEC].coefficients(), 100.0), u_t, u_r};
}

TEST(Conformity, PointsJustInsideAndOutsideTheBands) {
    // At 100 degC: AA 0.27, A 0.35, B 0.8, C 1.6 degC.
    const struct {
        double deviation;
        std::optional<std::size_t> tightest;
    } cases[] = {
        {0.269, 0}, {-0.271, 1}, {0.349, 1}, {0.351, 2}, {-0.799, 2}, {0.801, 3}, {1.599, 3}, {-1.601, std::nullopt},
    };
    for (const auto& c : cases) {
        const core::sensor_conformity result = core::conformity_of({at_deviation(100.0, c.deviation)}, {});
        EXPECT_NEAR(c.deviation, result.points[0].deviation, 1e-8);
        EXPECT_EQ(c.tightest, result.points[0].tightest) << c.deviation;
    }
    // On the band's edge exactly: R0 itself read at t = -0.1503006012024048
    // degC deviates by 0.1503006012024048, class A's 0.15 + 0.002 |t| there
    // in double arithmetic; the point is class A, its edge taken.
    const double t = -0.1503006012024048;
    ASSERT_EQ(-t, 0.15 + 0.002 * -t);
    const core::sensor_conformity on_edge = core::conformity_of({{t, 100.0, 0.0, 0.0}}, {});
    ASSERT_EQ(-t, on_edge.points[0].deviation);
    EXPECT_EQ(std::optional<std::size_t>(1), on_edge.points[0].tightest);
    EXPECT_EQ(std::optional<std::size_t>(1), on_edge.sensor_class);
}

TEST(Conformity, SensorClassHoldsAtEveryPointWithinItsRange) {
    const struct {
        const char* what;
        std::vector<core::calibration_point> points;
        core::conformity_settings settings;
        std::optional<std::size_t> sensor_class;
        core::decision verdict;
    } cases[] = {
        {"all within AA", {at_deviation(0.0, 0.05), at_deviation(100.0, -0.2)}, {}, 0, core::decision::pass},
        {"one point needs A", {at_deviation(0.0, 0.05), at_deviation(100.0, 0.3)}, {}, 1, core::decision::pass},
        // -60 degC lies outside AA's wire range, whatever the deviation.
        {"one point outside AA's range", {at_deviation(-60.0, 0.0), at_deviation(100.0, 0.0)}, {}, 1,
         core::decision::pass},
        // Film AA holds from 0 degC up.
        {"film", {at_deviation(-10.0, 0.0), at_deviation(100.0, 0.0)}, {.element = element_kind::film}, 1,
         core::decision::pass},
        {"beyond C's range", {at_deviation(650.0, 0.0)}, {}, std::nullopt, core::decision::fail},
        {"no points: no class", {}, {}, std::nullopt, core::decision::fail},
        {"beyond C's tolerance", {at_deviation(100.0, 2.0)}, {}, std::nullopt, core::decision::fail},
        // u_R = 0.02 ohm, S = 0.3791 ohm/degC at 100 degC: U = 2 * 0.0528 degC.
        {"U crosses the band", {at_deviation(100.0, 0.25, 0.0, 0.02)}, {.with_uncertainties = true}, 0,
         core::decision::conditional_pass},
        {"U within the band", {at_deviation(100.0, 0.1, 0.0, 0.02)}, {.with_uncertainties = true}, 0,
         core::decision::pass},
    };
    for (const auto& c : cases) {
        const core::sensor_conformity result = core::conformity_of(c.points, c.settings);
        EXPECT_EQ(c.sensor_class, result.sensor_class) << c.what;
        EXPECT_EQ(c.verdict, result.verdict) << c.what;
    }
}

TEST(Conformity, NominalR0WithinOnePercent) {
    EXPECT_EQ(100.0, core::nominal_r0_of(100.9));
    EXPECT_EQ(1000.0, core::nominal_r0_of(991.0));
    EXPECT_EQ(50.0, core::nominal_r0_of(50.4));
    EXPECT_FALSE(core::nominal_r0_of(101.2));
    EXPECT_FALSE(core::nominal_r0_of(25.0));
    // Each nominal R0 from both sides of its 1 %.
    for (const double nominal : {50.0, 100.0, 200.0, 500.0, 1000.0}) {
        EXPECT_EQ(nominal, core::nominal_r0_of(nominal * 0.995)) << nominal;
        EXPECT_EQ(nominal, core::nominal_r0_of(nominal * 1.005)) << nominal;
        EXPECT_FALSE(core::nominal_r0_of(nominal * 0.985)) << nominal;
        EXPECT_FALSE(core::nominal_r0_of(nominal * 1.015)) << nominal;
    }
}

}  // namespace
