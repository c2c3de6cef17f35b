// SPDX-License-Identifier: MIT
// What makes no SPRT calibration, each rule just inside and just beyond its
// limit: how far W may lie from Wr, how close two points may lie, the
// scale's criteria of an acceptable SPRT, the largest residual of a
// least-squares fit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/its90.h"
#include "core/its90_calibration.h"

namespace its90 = vornconv::core::its90;

namespace {

const its90::subrange& subrange(int number) { return its90::subranges[static_cast<std::size_t>(number - 1)]; }

// An SPRT of the subrange with these coefficients (W is a ratio: R_tpw 1).
its90::sprt sprt_of(int number, std::vector<double> c) {
    return std::get<its90::sprt>(its90::make_sprt(subrange(number), 1.0, c));
}

// The refusal's message, or "" where the points calibrate.
std::string refusal_of(int number, const std::vector<its90::point>& points) {
    const auto made = its90::calibrate(subrange(number), points);
    const auto* refusal = std::get_if<its90::sprt_refusal>(&made);
    return refusal == nullptr ? "" : refusal->message;
}

}  // namespace

TEST(SprtCalibration, EachRuleFromBothSides) {
    const its90::sprt eight = sprt_of(8, {-1.5e-4, -1.2e-5});
    const double sn = 505.078;
    const double zn = 692.677;
    const its90::point at_sn{sn, its90::ratio(eight, sn)};
    const its90::point at_zn{zn, its90::ratio(eight, zn)};
    const double wr_zn = its90::wr_of(subrange(8), zn);
    const its90::point off_300{573.15, its90::ratio(eight, 573.15)};
    const struct {
        const char* what;
        int number;
        std::vector<its90::point> points;
        const char* refused;  // the start of the message's telling part; empty: calibrated
    } cases[] = {
        {"W 0.000999 from Wr", 8, {at_sn, {zn, wr_zn - 0.000999}}, ""},
        {"W 0.001001 from Wr", 8, {at_sn, {zn, wr_zn - 0.001001}}, "point 2: W = "},
        {"W 4.3 taken as a ratio", 8, {at_sn, {zn, 4.3}}, "point 2: W = 4.3 lies"},
        {"W above 4.3 a resistance", 8, {at_sn, {zn, 4.3000001}}, "point 2: W = 4.3 is no resistance ratio"},
        {"Zn 1.001 mK from Sn's stand-in", 8, {at_sn, {sn + 1.001e-3, its90::ratio(eight, sn + 1.001e-3)}}, ""},
        {"0.999 mK apart: one temperature", 8, {at_sn, {sn + 0.999e-3, its90::ratio(eight, sn + 0.999e-3)}},
         "subrange 8 has 2 coefficients"},
        {"W(Ga) at the criterion", 11, {{302.9146, its90::least_w_gallium}}, ""},
        {"W(Ga) below it", 11, {{302.9146, its90::least_w_gallium - 1e-9}}, "the fitted SPRT has W(29.7646 degC)"},
        {"W(Hg) at the criterion", 5, {{234.3156, its90::most_w_mercury}, {302.9146, 1.1181}}, ""},
        {"W(Hg) above it, W(Ga) below", 5, {{234.3156, its90::most_w_mercury + 1e-9}, {302.9146, 1.11806}},
         "the fitted SPRT has W(29.7646 degC) = 1.11806 and W(-38.8344 degC)"},
        {"W(Hg) above it, W(Ga) holds", 5, {{234.3156, its90::most_w_mercury + 1e-9}, {302.9146, 1.1181}}, ""},
        // A third point W 6e-6 and 7e-6 off: largest residuals 0.96 and
        // 1.12 mK (2e-5 gives 3.19 mK).
        {"residuals to 0.96 mK", 8, {at_sn, at_zn, {off_300.t90, off_300.w + 6e-6}}, ""},
        {"residuals to 1.12 mK", 8, {at_sn, at_zn, {off_300.t90, off_300.w + 7e-6}},
         "the least-squares fit leaves residuals of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refused = refusal_of(c.number, c.points);
        if (std::string(c.refused).empty()) {
            EXPECT_EQ("", refused);
        } else {
            EXPECT_EQ(0u, refused.find(c.refused)) << refused;
            // Accepted, the calibration is made and says why it is suspect.
            const auto made = its90::calibrate(subrange(c.number), c.points, {std::nullopt, true, {}});
            ASSERT_TRUE(std::holds_alternative<its90::sprt_calibration>(made));
            EXPECT_EQ(refused, std::get<its90::sprt_calibration>(made).warnings.at(0));
        }
    }
}

TEST(SprtCalibration, WithUncertaintiesTheResidualsAreJudgedByChiSquared) {
    const its90::sprt eight = sprt_of(8, {-1.5e-4, -1.2e-5});
    const its90::point off_300{573.15, its90::ratio(eight, 573.15) + 2e-5};  // residuals to 3.19 mK
    const std::vector<its90::point> points{{505.078, its90::ratio(eight, 505.078)},
                                           {692.677, its90::ratio(eight, 692.677)}, off_300};
    // u_W of 1e-5 (about 2.8 mK) bears the residuals out, which the 1 mK rule
    // would refuse; 1e-6 does not.
    EXPECT_NE("", refusal_of(8, points));
    for (const double u : {1e-5, 1e-6}) {
        SCOPED_TRACE(u);
        const auto made = its90::calibrate(subrange(8), points, {std::nullopt, true, {u, u, u}});
        ASSERT_TRUE(std::holds_alternative<its90::sprt_calibration>(made));
        const its90::sprt_calibration& c = std::get<its90::sprt_calibration>(made);
        ASSERT_EQ(1, c.dof);
        // One degree of freedom: the probability is erfc(sqrt(chi^2 / 2)).
        EXPECT_NEAR(std::erfc(std::sqrt(c.chi_squared / 2.0)), c.chi_squared_probability, 1e-14);
        EXPECT_EQ(u == 1e-5, c.warnings.empty()) << c.chi_squared;
        if (!c.warnings.empty()) {
            EXPECT_NE(std::string::npos, c.warnings[0].find("beyond the points' u_W: chi^2 = ")) << c.warnings[0];
        }
    }
}

TEST(SprtCalibration, RmsAndDegreesOfFreedom) {
    // Subrange 6: a, b, c from Sn, Zn, Al and one point more (one degree of
    // freedom), d from Ag and one point more (one more).
    const double w_al = its90::ratio(sprt_of(7, {-1.5e-4, -1.2e-5, 3e-6}), 933.473);
    const its90::sprt six = sprt_of(6, {-1.5e-4, -1.2e-5, 3e-6, 2e-5, w_al});
    std::vector<its90::point> points;
    for (const double t : {505.078, 692.677, 933.473, 600.0, 1234.93, 1100.0}) {
        points.push_back({t, its90::ratio(six, t)});
    }
    const auto made = its90::calibrate(subrange(6), points);
    ASSERT_TRUE(std::holds_alternative<its90::sprt_calibration>(made));
    const its90::sprt_calibration& c = std::get<its90::sprt_calibration>(made);
    EXPECT_EQ(2, c.dof);
    EXPECT_LT(c.rms_mk, 1e-9);
}
