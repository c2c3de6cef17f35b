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

TEST(Conformity, EachClassIsDecidedOverThePointsWithinItsRange) {
    using core::decision;
    constexpr std::optional<std::size_t> none;
    const core::conformity_settings with_u{.with_uncertainties = true};
    const struct {
        const char* what;
        std::vector<core::calibration_point> points;
        core::conformity_settings settings;
        std::optional<std::size_t> sensor_class;
        decision verdict;
        std::optional<std::size_t> conditional_class;
        std::size_t not_assessable;
    } cases[] = {
        {"all within AA", {at_deviation(0.0, 0.05), at_deviation(100.0, -0.2)}, {}, 0, decision::pass, none, 0},
        {"one point needs A", {at_deviation(0.0, 0.05), at_deviation(100.0, 0.3)}, {}, 1, decision::pass, none, 0},
        // -60 degC lies outside AA's wire range: AA is decided by the point at 100 degC alone.
        {"one point outside AA's range", {at_deviation(-60.0, 0.0), at_deviation(100.0, 0.0)}, {}, 0,
         decision::pass, none, 0},
        // Liquid nitrogen, a hair beyond every class: not assessable, and no fail.
        {"a point outside every range", {at_deviation(-196.0001, 0.5), at_deviation(100.0, 0.3)}, {}, 1,
         decision::pass, none, 1},
        {"film", {at_deviation(-40.0, 0.0), at_deviation(100.0, 0.0)}, {.element = element_kind::film}, 0,
         decision::pass, none, 0},
        {"beyond C's range", {at_deviation(650.0, 0.0)}, {}, none, decision::not_assessable, none, 1},
        {"no points", {}, {}, none, decision::not_assessable, none, 0},
        {"beyond C's tolerance", {at_deviation(100.0, 2.0)}, {}, none, decision::fail, none, 0},
        // u_R = 0.02 ohm, S = 0.3791 ohm/degC at 100 degC: U = 2 * 0.0528 degC.
        // 0.25 + 0.106 crosses AA's 0.27 and A's 0.35; B passes.
        {"U crosses the bands", {at_deviation(100.0, 0.25, 0.0, 0.02)}, with_u, 2, decision::pass, 0, 0},
        {"U within the band", {at_deviation(100.0, 0.1, 0.0, 0.02)}, with_u, 0, decision::pass, none, 0},
        // U = 0.53 degC: more than AA's and A's tolerance, less than B's 0.8.
        {"U larger than the tolerance", {at_deviation(100.0, 0.1, 0.0, 0.1)}, with_u, 2, decision::pass, none, 0},
        {"U larger than every tolerance", {at_deviation(100.0, 0.1, 1.0, 0.0)}, with_u, none, decision::no_decision,
         none, 0},
        {"U larger, deviation beyond", {at_deviation(100.0, 2.0, 1.0, 0.0)}, with_u, none, decision::fail, none, 0},
    };
    for (const auto& c : cases) {
        const core::sensor_conformity result = core::conformity_of(c.points, c.settings);
        EXPECT_EQ(c.sensor_class, result.sensor_class) << c.what;
        EXPECT_EQ(c.verdict, result.verdict) << c.what;
        EXPECT_EQ(c.conditional_class, result.conditional_class) << c.what;
        EXPECT_EQ(c.not_assessable, result.not_assessable) << c.what;
        EXPECT_EQ(!c.settings.with_uncertainties, result.simple_acceptance) << c.what;
    }
}

TEST(Conformity, PerClassCountsSpansAndTheHeadline) {
    // Class A everywhere, but for one point of B at -195.8 degC, outside A's range.
    const std::vector<core::calibration_point> points{at_deviation(-195.8, 0.9), at_deviation(-50.0, 0.2),
                                                      at_deviation(100.0, 0.3), at_deviation(420.0, 0.9)};
    const core::sensor_conformity c = core::conformity_of(points, {});
    EXPECT_EQ(std::optional<std::size_t>(1), c.sensor_class);
    EXPECT_EQ(3u, c.classes[1].points);
    EXPECT_EQ(-50.0, c.classes[1].span_lo);
    EXPECT_EQ(420.0, c.classes[1].span_hi);
    EXPECT_EQ(core::decision::fail, c.classes[0].verdict);
    EXPECT_EQ(4u, c.classes[2].points);
    EXPECT_EQ(core::decision::pass, c.classes[2].verdict);
    EXPECT_EQ("class A, pass (-50 to 420 degC, 3 points); simple acceptance (no uncertainty given)",
              core::conformity_headline(c, "degC"));
    // The points' decisions: outside a class's range, not assessable there.
    EXPECT_EQ(core::decision::not_assessable, c.points[0].decisions[1]);
    EXPECT_TRUE(std::isnan(c.points[0].tolerances[1]));
    EXPECT_EQ(core::decision::pass, c.points[0].decisions[2]);
}

TEST(Conformity, DecisionsAtTheBandEdge) {
    // Tolerance 1: the deviation and U on and about its edge.
    const struct {
        double deviation, U;
        core::decision expected;
    } cases[] = {
        {0.5, 0.5, core::decision::pass},          {0.5, 0.5000001, core::decision::conditional_pass},
        {1.0, 0.0, core::decision::pass},          {1.0000001, 0.0, core::decision::fail},
        {-1.0, 0.1, core::decision::conditional_pass}, {0.1, 1.0, core::decision::conditional_pass},
        {0.1, 1.0000001, core::decision::no_decision}, {1.5, 2.0, core::decision::fail},
        {std::nan(""), 0.1, core::decision::fail},  {0.1, std::nan(""), core::decision::fail},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, core::decide(c.deviation, c.U, 1.0)) << c.deviation << " " << c.U;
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
