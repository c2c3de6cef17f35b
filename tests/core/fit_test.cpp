// SPDX-License-Identifier: MIT
// The fit against values worked out by hand: exact points give back their
// coefficients, a least-squares problem whose residuals are orthogonal to
// the columns gives back the coefficients and those residuals, and points
// that cannot determine the unknowns say why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/calibration.h"
#include "core/fit.h"

namespace {

using vornconv::core::calibration_point;
using vornconv::core::fitted_coefficients;

fitted_coefficients fitted(const std::vector<calibration_point>& points, vornconv::core::scale_code scale,
                           std::optional<double> r0 = std::nullopt) {
    auto result = vornconv::core::fit_calibration(points, {scale, r0, false});
    if (const auto* message = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *message;
        return {};
    }
    return std::get<fitted_coefficients>(result);
}

void expect_near_relative(double expected, double actual, double tolerance) {
    EXPECT_NEAR(expected, actual, std::fabs(expected) * tolerance) << "expected " << expected;
}

// R0 = 100, A = 4e-3, B = -6e-7, C = -4e-12: by hand, R(100) = 139.4,
// R(200) = 177.6, R(-100) = 100 (1 - 0.4 - 0.006 - 0.0008) = 59.32 and
// R(-200) = 100 (1 - 0.8 - 0.024 - 0.0096) = 16.64.
TEST(Fit, ExactPointsGiveBackTheirCoefficients) {
    const struct {
        vornconv::core::scale_code scale;
        std::vector<calibration_point> points;
        double c;
    } cases[] = {
        {VORN_SCALE_CELSIUS, {{0.0, 100.0}, {100.0, 139.4}, {200.0, 177.6}}, 0.0},
        {VORN_SCALE_CELSIUS, {{-200.0, 16.64}, {-100.0, 59.32}, {0.0, 100.0}, {100.0, 139.4}}, -4e-12},
        {VORN_SCALE_FAHRENHEIT, {{-328.0, 16.64}, {-148.0, 59.32}, {32.0, 100.0}, {212.0, 139.4}}, -4e-12},
        {VORN_SCALE_KELVIN, {{273.15, 100.0}, {373.15, 139.4}, {473.15, 177.6}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const fitted_coefficients f = fitted(c.points, c.scale);
        expect_near_relative(100.0, f.r0, 1e-13);
        expect_near_relative(4e-3, f.a, 1e-12);
        expect_near_relative(-6e-7, f.b, 1e-11);
        if (c.c == 0.0) {
            EXPECT_EQ(0.0, f.c);
        } else {
            expect_near_relative(c.c, f.c, 1e-9);
        }
        expect_near_relative(4e-3 + 100.0 * -6e-7, f.alpha, 1e-12);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(0.0, f.residual_ohms[i], 1e-12);
            EXPECT_NEAR(0.0, f.residual_degrees[i], 1e-10);
        }
    }
}

// The Birge ratio sqrt(chi^2 / dof) of a weighted fit needs a degree of
// freedom: three exact points for R0, A and B leave none, and it is no
// number; a fourth leaves one, and chi^2 of exact points is about 0.
TEST(Fit, BirgeRatioNeedsADegreeOfFreedom) {
    std::vector<calibration_point> points{{0.0, 100.0, 0.0, 0.001}, {100.0, 139.4, 0.0, 0.001},
                                          {200.0, 177.6, 0.0, 0.001}};
    for (const int dof : {0, 1}) {
        if (dof == 1) {
            points.push_back({300.0, 214.6, 0.0, 0.001});
        }
        auto result = vornconv::core::fit_calibration(points, {VORN_SCALE_CELSIUS, std::nullopt, true});
        ASSERT_TRUE(std::holds_alternative<fitted_coefficients>(result));
        const fitted_coefficients& f = std::get<fitted_coefficients>(result);
        EXPECT_EQ(dof, f.dof);
        if (dof == 0) {
            EXPECT_TRUE(std::isnan(f.birge_ratio)) << f.birge_ratio;
        } else {
            EXPECT_NEAR(0.0, f.birge_ratio, 1e-6);
        }
    }
}

// Every expanded uncertainty of a calibration is k times its standard
// uncertainty, for the k asked for: at k = 3 each is 1.5 times that at 2.
TEST(Fit, ExpandedUncertaintiesTakeTheCoverageAskedFor) {
    const std::vector<calibration_point> points{{0.0, 100.002}, {100.0, 138.503}, {200.0, 175.857}, {300.0, 212.051}};
    const auto calibrated = [&](double k) {
        vornconv::core::calibration_settings settings;
        settings.fit = {VORN_SCALE_CELSIUS, std::nullopt, false};
        settings.coverage = k;
        auto result = vornconv::core::calibrate(points, settings);
        EXPECT_TRUE(std::holds_alternative<vornconv::core::calibration>(result));
        return std::get<vornconv::core::calibration>(std::move(result));
    };
    const vornconv::core::calibration two = calibrated(2.0);
    const vornconv::core::calibration three = calibrated(3.0);
    ASSERT_EQ(points.size(), two.residuals.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(1.5 * two.residuals[i].U_curve, three.residuals[i].U_curve, 1e-15) << i;
        EXPECT_NEAR(1.5 * two.residuals[i].U_residual, three.residuals[i].U_residual, 1e-15) << i;
        EXPECT_GT(two.residuals[i].U_curve, 0.0);
    }
    ASSERT_EQ(two.across_span.size(), three.across_span.size());
    for (std::size_t i = 0; i < two.across_span.size(); ++i) {
        EXPECT_NEAR(1.5 * two.across_span[i].U_degrees, three.across_span[i].U_degrees, 1e-15) << i;
        EXPECT_NEAR(1.5 * two.across_span[i].U_ohms, three.across_span[i].U_ohms, 1e-15) << i;
    }
}

// With R0 fixed at 100, R - 100 = 100 A t + 100 B t^2 + e. For t = 100, 200
// and 300 the residuals e = (3, -3, 1) mohm are orthogonal to both columns
// (t and t^2), so the least-squares solution is A and B themselves, and its
// residuals are e. In degrees, e over the slope 100 (A + 2 B t), times 9/5
// in Fahrenheit.
TEST(Fit, LeastSquaresLeavesResidualsOrthogonalToTheColumns) {
    const std::vector<calibration_point> celsius{{100.0, 139.403}, {200.0, 177.597}, {300.0, 214.601}};
    const double e[] = {0.003, -0.003, 0.001};
    for (const vornconv::core::scale_code scale : {VORN_SCALE_CELSIUS, VORN_SCALE_FAHRENHEIT}) {
        SCOPED_TRACE(scale);
        std::vector<calibration_point> points = celsius;
        if (scale == VORN_SCALE_FAHRENHEIT) {
            points = {{212.0, 139.403}, {392.0, 177.597}, {572.0, 214.601}};
        }
        const fitted_coefficients f = fitted(points, scale, 100.0);
        EXPECT_EQ(100.0, f.r0);
        expect_near_relative(4e-3, f.a, 1e-12);
        expect_near_relative(-6e-7, f.b, 1e-10);
        EXPECT_EQ(0.0, f.c);
        double largest = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(e[i], f.residual_ohms[i], 1e-12);
            const double slope = 100.0 * (4e-3 + 2.0 * -6e-7 * celsius[i].t);
            const double degrees = e[i] / slope * (scale == VORN_SCALE_FAHRENHEIT ? 1.8 : 1.0);
            EXPECT_NEAR(degrees, f.residual_degrees[i], 1e-10);
            largest = std::fabs(f.residual_ohms[i]) > std::fabs(largest) ? f.residual_ohms[i] : largest;
        }
        EXPECT_EQ(largest, f.max_residual_ohms);
    }
}

TEST(Fit, PointsThatCannotDetermineTheUnknownsSayWhy) {
    const double inf = INFINITY;
    const struct {
        std::vector<calibration_point> points;
        std::optional<double> r0;
        std::string message;
    } cases[] = {
        {{}, std::nullopt, "0 points at 0 different temperatures cannot determine R0, A and B"},
        {{{0.0, 100.0}, {100.0, 138.5}}, std::nullopt, "needs at least 3 points at 3 different temperatures"},
        {{{-50.0, 80.3}, {0.0, 100.0}, {100.0, 138.5}}, std::nullopt, "cannot determine R0, A, B and C"},
        {{{50.0, 119.4}, {50.0, 119.4}, {50.0, 119.5}}, std::nullopt, "3 points at 1 temperature "},
        {{{0.0, 100.0}, {0.0, 100.1}, {100.0, 138.5}}, 100.0, "other than 0 degC"},
        {{{0.0, 100.0}, {100.0, inf}, {200.0, 175.0}}, std::nullopt, "point 2 is not two finite numbers"},
        {{{0.0, 100.0}, {100.0, 138.5}, {200.0, 175.0}}, 0.0, "a fixed R0 must be finite and not zero"},
        {{{0.0, 100.0}, {100.0, 138.5}, {200.0, 175.0}}, inf, "a fixed R0 must be finite and not zero"},
        {{{0.0, 100.0}, {100.0, 138.5}, {200.0, 175.0}}, NAN, "a fixed R0 must be finite and not zero"},
        {{{0.0, 1e300}, {1.0, -1e300}, {2.0, 1e300}}, std::nullopt, "no finite coefficients"},
        {{{100.0, 138.5}, {100.0 + 1e-12, 138.5}, {200.0, 175.0}}, std::nullopt, "lie too close together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = vornconv::core::fit_calibration(c.points, {VORN_SCALE_CELSIUS, c.r0, false});
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_NE(std::string::npos, std::get<std::string>(result).find(c.message)) << std::get<std::string>(result);
    }
}

// Each point's uncertainties where the points give them: finite, neither
// negative, not both 0; one of them 0 is a point like any other.
TEST(Fit, PointUncertaintiesFromBothSides) {
    const struct {
        double u_t, u_r;
        bool taken;
    } cases[] = {
        {0.01, 1e-4, true}, {0.0, 1e-4, true},  {0.01, 0.0, true},     {0.0, 0.0, false},   {-1e-9, 1e-4, false},
        {0.01, -1e-9, false}, {NAN, 1e-4, false}, {0.01, INFINITY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.u_t) + " " + std::to_string(c.u_r));
        const std::vector<calibration_point> points{
            {0.0, 100.0, 0.01, 1e-4}, {100.0, 138.5, c.u_t, c.u_r}, {200.0, 175.86, 0.01, 1e-4}, {300.0, 212.05, 0.01, 1e-4}};
        const auto result = vornconv::core::fit_calibration(points, {VORN_SCALE_CELSIUS, std::nullopt, true});
        if (c.taken) {
            EXPECT_FALSE(std::holds_alternative<std::string>(result)) << std::get<std::string>(result);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_EQ("point 2: its uncertainties u_T and u_R must be finite, not negative, and not both 0",
                      std::get<std::string>(result));
        }
    }
}

}  // namespace

namespace {

// The plausibility limits of alpha, at each end from both sides: exact fits
// of three points (0, 100 and 200 degC) of curves whose alpha is set by hand
// 1e-9 and 1e-5 inside and outside 0.0037 and 0.004 (R0 = 100, B = -5.775e-7,
// A = alpha - 100 B). The texts quote the same limits as the numbers.
TEST(Fit, AlphaLimitsFromBothSides) {
    const double b = -5.775e-7;
    const struct {
        double alpha;
        bool plausible;
    } cases[] = {{0.0037 - 1e-9, false}, {0.0037 + 1e-9, true}, {0.00369, false}, {0.00371, true},
                 {0.004 + 1e-9, false}, {0.004 - 1e-9, true}, {0.00401, false}, {0.00399, true}};
    for (const auto& k : cases) {
        const double a = k.alpha - 100.0 * b;
        std::vector<calibration_point> points;
        for (const double t : {0.0, 100.0, 200.0}) {
            points.push_back({t, 100.0 * (1.0 + a * t + b * t * t)});
        }
        const fitted_coefficients f = fitted(points, VORN_SCALE_CELSIUS);
        // alpha as fitted lies within 1e-13 of the one asked for: far from
        // the 1e-9 that separates the nearest cases from the limits.
        EXPECT_NEAR(f.alpha, k.alpha, 1e-13);
        EXPECT_EQ(!vornconv::core::implausibility(f, VORN_SCALE_CELSIUS).has_value(), k.plausible) << k.alpha;
    }
    char words[64];
    std::snprintf(words, sizeof words, "%.2g to %.2g", vornconv::core::plausible_alpha_lo,
                  vornconv::core::plausible_alpha_hi);
    EXPECT_EQ(std::string(words), "0.0037 to 0.004");
    EXPECT_EQ(vornconv::core::plausible_alpha_words, "0.0037 to 0.004");
}

// The rising curve, checked where its slope is least: at each end of the
// span, and at a turning point of the slope below 0 degC. Each case's alpha lies within the limits, so that the
// rise alone decides; the spans are set by hand, the slopes worked out
// beside each case.
TEST(Fit, RisingCurveAtTheSpansEndsAndTurningPoints) {
    const struct {
        const char* what;
        double a, b, c;
        double lo, hi;  // degC
        bool rises;
    } cases[] = {
        // Slope A + 2 B t, B = -2^-19, A = 2^-8: exactly 0 at 1024 degC.
        {"top end on the zero", 0x1p-8, -0x1p-19, 0.0, 0.0, 1024.0, false},
        {"top end just below it", 0x1p-8, -0x1p-19, 0.0, 0.0, 1023.0, true},
        // B > 0: A + 2 B t is 0 at -A / 2B = -887.5 degC (C = 0).
        {"bottom end beyond the zero", 0.00355, 2e-6, 0.0, -888.0, 100.0, false},
        {"bottom end inside it", 0.00355, 2e-6, 0.0, -887.0, 100.0, true},
        // B > 0 and C < 0: the slope is least at -1465.9 degC (-3.3e-4 per
        // degC per ohm there), but positive at -2000 (5.3e-4), at 0 and at 100.
        {"a turning point inside the span", 0.00355, 2e-6, -1.5e-13, -2000.0, 100.0, false},
        {"the turning point beyond the span", 0.00355, 2e-6, -1.5e-13, -1000.0, 100.0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        fitted_coefficients f{};
        f.r0 = 100.0;
        f.a = k.a;
        f.b = k.b;
        f.c = k.c;
        f.alpha = k.a + 100.0 * k.b;
        f.span_lo = k.lo;
        f.span_hi = k.hi;
        ASSERT_TRUE(f.alpha >= vornconv::core::plausible_alpha_lo && f.alpha <= vornconv::core::plausible_alpha_hi);
        const std::optional<std::string> why = vornconv::core::implausibility(f, VORN_SCALE_CELSIUS);
        EXPECT_EQ(!why.has_value(), k.rises) << why.value_or("");
        if (why) {
            EXPECT_NE(std::string::npos, why->find("does not rise")) << *why;
        }
    }
}

}  // namespace
