// SPDX-License-Identifier: MIT
// The curves solved exactly, at the points where their rules change: each
// range end with its slack from both sides, each join from both sides, in
// both directions. The resistances were worked out in exact rational
// arithmetic from the published constants (Python's fractions), apart
// from this code; tests/check_curves.py holds the curves across their
// ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/catalogue.h"
#include "core/polynomial_curve.h"

namespace {

namespace core = vornconv::core;

core::polynomial_curve curve_named(const char* name) {
    const core::catalogue_entry* row = core::set_named(name);
    EXPECT_NE(nullptr, row) << name;
    return core::polynomial_of(*row, 100.0);
}

// The range's ends, and the resistances there with R0 = 100 ohms, exactly.
TEST(PolynomialCurve, RangeEndsWithTheirSlackFromBothSides) {
    const struct {
        const char* name;
        double lo, hi;
        double r_lo, r_hi;
    } cases[] = {
        {"gost-ni", -60.0, 180.0, 69.454216, 223.20628768},
        {"gost-cu428", -180.0, 200.0, 20.528355664, 185.6},
        {"din-ni", -60.0, 250.0, 69.520259488, 289.15625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::polynomial_curve p = curve_named(c.name);
        EXPECT_NEAR(c.r_lo, core::polynomial_resistance(p, c.lo), 4e-16 * c.r_lo);
        EXPECT_NEAR(c.r_hi, core::polynomial_resistance(p, c.hi), 4e-16 * c.r_hi);
        for (const double inside : {c.lo - 0.9e-9, c.hi + 0.9e-9}) {
            EXPECT_FALSE(std::isnan(core::polynomial_resistance(p, inside))) << inside;
        }
        for (const double outside : {c.lo - 1.1e-9, c.hi + 1.1e-9}) {
            EXPECT_TRUE(std::isnan(core::polynomial_resistance(p, outside))) << outside;
        }
        // Back: the ends' resistances give the ends; those of 1.1 nK beyond
        // them, by the slope there, give none.
        EXPECT_NEAR(c.lo, core::polynomial_celsius(p, c.r_lo), 1e-12);
        EXPECT_NEAR(c.hi, core::polynomial_celsius(p, c.r_hi), 1e-12);
        const double slope_lo = (core::polynomial_resistance(p, c.lo + 1e-3) - c.r_lo) / 1e-3;
        const double slope_hi = (c.r_hi - core::polynomial_resistance(p, c.hi - 1e-3)) / 1e-3;
        EXPECT_TRUE(std::isnan(core::polynomial_celsius(p, c.r_lo - 1.1e-9 * slope_lo)));
        EXPECT_TRUE(std::isnan(core::polynomial_celsius(p, c.r_hi + 1.1e-9 * slope_hi)));
        EXPECT_FALSE(std::isnan(core::polynomial_celsius(p, c.r_lo - 0.9e-9 * slope_lo)));
        EXPECT_FALSE(std::isnan(core::polynomial_celsius(p, c.r_hi + 0.9e-9 * slope_hi)));
    }
}

// At a join the value is continuous and the slope is not: GOST nickel at
// 100 degC (161.7186 ohms), GOST copper at 0 degC (100 ohms). A resistance
// below the join's gives a temperature below it by the lower piece's slope,
// one above by the upper piece's; the join's own gives the join.
TEST(PolynomialCurve, JoinsFromBothSides) {
    const struct {
        const char* name;
        double join;
        double r_join;
        double slope_below, slope_above;  // ohms per degC at the join, R0 = 100
    } cases[] = {
        // GOST nickel: 100 (A + 2 B t), and + 100 C t^2 above.
        {"gost-ni", 100.0, 161.7186, 100 * (5.4963e-3 + 2 * 6.7556e-6 * 100),
         100 * (5.4963e-3 + 2 * 6.7556e-6 * 100 + 9.2004e-9 * 1e4)},
        // GOST copper: 100 (A + 6.7 B) below, 100 A above.
        {"gost-cu428", 0.0, 100.0, 100 * (4.28e-3 + 6.7 * -6.2032e-7), 100 * 4.28e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const core::polynomial_curve p = curve_named(c.name);
        EXPECT_NEAR(c.r_join, core::polynomial_resistance(p, c.join), 4e-16 * c.r_join);
        EXPECT_NEAR(c.join, core::polynomial_celsius(p, c.r_join), 1e-12);
        const double step = 1e-6;  // ohms
        const double below = core::polynomial_celsius(p, c.r_join - step);
        const double above = core::polynomial_celsius(p, c.r_join + step);
        EXPECT_NEAR(c.join - step / c.slope_below, below, 1e-12);
        EXPECT_NEAR(c.join + step / c.slope_above, above, 1e-12);
        EXPECT_LT(below, c.join);
        EXPECT_GT(above, c.join);
    }
}

}  // namespace
