// SPDX-License-Identifier: MIT
// The ITS-90 functions against the scale's Table 1 and its stated
// equivalence of the published inverses, and each subrange's deviation
// function and fit against synthetic SPRTs. The independent check at high
// precision is tests/check_its90.py.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/its90.h"

namespace {

namespace its90 = vornconv::core::its90;

// Table 1: T90 in K and Wr to 8 decimals.
const struct {
    const char* name;
    double t90;
    double wr;
} table1[] = {
    {"e-H2", 13.8033, 0.00119007}, {"Ne", 24.5561, 0.00844974}, {"O2", 54.3584, 0.09171804},
    {"Ar", 83.8058, 0.21585975},   {"Hg", 234.3156, 0.84414211}, {"Ga", 302.9146, 1.11813889},
    {"In", 429.7485, 1.60980185},  {"Sn", 505.078, 1.89279768},  {"Zn", 692.677, 2.56891730},
    {"Al", 933.473, 3.37600860},   {"Ag", 1234.93, 4.28642053},
};

double rounded8(double x) { return std::nearbyint(x * 1e8) / 1e8; }

TEST(Its90, ReferenceFunctionsGiveTable1) {
    for (const auto& p : table1) {
        const double wr = p.t90 < its90::t_tpw ? its90::wr_low(p.t90) : its90::wr_high(p.t90);
        EXPECT_EQ(p.wr, rounded8(wr)) << p.name << ": " << wr;
    }
    // At 273.16 K (9a) gives exp(-1e-8), since the Ai sum to -1e-8, which
    // rounds to 0.99999999; (10a) gives 0.999999995, which rounds to 1.
    EXPECT_NEAR(0.99999999, its90::wr_low(273.16), 1e-15);
    EXPECT_EQ(0.99999999, rounded8(its90::wr_low(273.16)));
    EXPECT_EQ(1.0, rounded8(its90::wr_high(273.16)));
    EXPECT_TRUE(std::isnan(its90::wr_low(13.8)));
    EXPECT_TRUE(std::isnan(its90::wr_low(273.17)));
    EXPECT_TRUE(std::isnan(its90::wr_high(273.14)));
    EXPECT_TRUE(std::isnan(its90::wr_high(1234.94)));
}

// The published inverses agree with the exact one within 0.10 mK and
// 0.13 mK; the exact inverse gives back T90 within 1e-9 K.
TEST(Its90, InversesOverAFineGrid) {
    double worst_low = 0.0, worst_high = 0.0, worst_round_trip = 0.0;
    for (double t = its90::low_lo; t <= its90::low_hi; t += 0.01) {
        const double wr = its90::wr_low(t);
        const double exact = its90::t90_exact(wr, its90::reference::low);
        worst_low = std::max(worst_low, std::fabs(its90::t90_low_published(wr) - exact));
        worst_round_trip = std::max(worst_round_trip, std::fabs(exact - t));
    }
    for (double t = its90::high_lo; t <= its90::high_hi; t += 0.01) {
        const double wr = its90::wr_high(t);
        const double exact = its90::t90_exact(wr, its90::reference::high);
        worst_high = std::max(worst_high, std::fabs(its90::t90_high_published(wr) - exact));
        worst_round_trip = std::max(worst_round_trip, std::fabs(exact - t));
    }
    EXPECT_LE(worst_low, 0.10e-3);
    EXPECT_GT(worst_low, 0.09e-3);  // the stated 0.0956 mK: the grid reaches it
    EXPECT_LE(worst_high, 0.135e-3);
    EXPECT_GT(worst_high, 0.12e-3);  // the computed 0.1341 mK
    EXPECT_LE(worst_round_trip, 1e-9);
    // The ends, and beyond them.
    EXPECT_NEAR(its90::low_lo, its90::t90_exact(its90::wr_low(its90::low_lo), its90::reference::low), 1e-12);
    EXPECT_NEAR(its90::high_hi, its90::t90_exact(its90::wr_high(its90::high_hi), its90::reference::high), 1e-9);
    EXPECT_TRUE(std::isnan(its90::t90_exact(0.001, its90::reference::low)));
    EXPECT_TRUE(std::isnan(its90::t90_exact(4.3, its90::reference::high)));
    EXPECT_TRUE(std::isnan(its90::t90_exact(std::nan(""), its90::reference::high)));
}

// A subrange holds a temperature within 1e-9 K of its ends and none
// beyond: its ends written here from the scale's text, in K, by the
// sections' order (3.3.1 and its three, 3.3.3, 3.3.2 and its five).
TEST(Its90, SubrangeEndsWithTheirSlackFromBothSides) {
    const struct {
        int number;
        double lo, hi;
    } ends[] = {
        {1, 13.8033, 273.16},  {2, 24.5561, 273.16},    {3, 54.3584, 273.16},   {4, 83.8058, 273.16},
        {5, 234.3156, 302.9146}, {6, 273.15, 1234.93}, {7, 273.15, 933.473},   {8, 273.15, 692.677},
        {9, 273.15, 505.078},  {10, 273.15, 429.7485}, {11, 273.15, 302.9146},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE("subrange " + std::to_string(e.number));
        const its90::subrange* s = its90::subrange_named(std::to_string(e.number));
        ASSERT_NE(nullptr, s);
        auto made = its90::make_sprt(*s, 25.5, std::vector<double>(s->count, 0.0));
        ASSERT_TRUE(std::holds_alternative<its90::sprt>(made));
        const its90::sprt& sprt = std::get<its90::sprt>(made);
        for (const double inside : {e.lo, e.lo - 0.9e-9, e.hi, e.hi + 0.9e-9}) {
            EXPECT_FALSE(std::isnan(its90::resistance(sprt, inside))) << inside;
        }
        for (const double outside : {e.lo - 1.1e-9, e.hi + 1.1e-9}) {
            EXPECT_TRUE(std::isnan(its90::resistance(sprt, outside))) << outside;
        }
        // The inverse at 0 degC, no fixed point: the resistance of the end
        // gives the end, that of a temperature 5 nK beyond it gives none.
        if (e.lo == 273.15) {
            const double r_end = its90::resistance(sprt, e.lo);
            const double slope = (its90::resistance(sprt, e.lo + 1e-3) - r_end) / 1e-3;
            EXPECT_NEAR(e.lo, its90::temperature(sprt, r_end), 1e-12);
            EXPECT_TRUE(std::isnan(its90::temperature(sprt, r_end - 5e-9 * slope)));
        }
    }
}

// Every other end is a defining fixed point. Its Wr as Table 1 prints it,
// as the reference function gives it (mpmath, 50 digits at the double
// nearest T90, then rounded), and 2 units in the last place beyond the
// outer of the two read as the fixed point's T90 exactly; 1e-8 of Wr
// beyond, no more. W = 1 is 273.16 K wherever the subrange holds it. The
// SPRT's coefficients are 0: W is Wr.
TEST(Its90, FixedPointsAtTheEndsReadAsTheirTemperatures) {
    const struct {
        double t90, printed, exact;  // exact: the reference function's Wr, the nearer double
        std::vector<int> lower_end_of, upper_end_of, inside;
    } points[] = {
        {13.8033, 0.00119007, 0.0011900680690146623, {1}, {}, {}},
        {24.5561, 0.00844974, 0.00844973623706872, {2}, {}, {1}},
        {54.3584, 0.09171804, 0.09171804032185565, {3}, {}, {1, 2}},
        {83.8058, 0.21585975, 0.21585975199764207, {4}, {}, {1, 2, 3}},
        {234.3156, 0.84414211, 0.8441421051498705, {5}, {}, {1, 2, 3, 4}},
        {273.16, 1.0, 0.9999999900000002, {}, {1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11}},
        {302.9146, 1.11813889, 1.1181388925074085, {}, {5, 11}, {6, 7, 8, 9, 10}},
        {429.7485, 1.60980185, 1.6098018481127323, {}, {10}, {6, 7, 8, 9}},
        {505.078, 1.89279768, 1.892797680729688, {}, {9}, {6, 7, 8}},
        {692.677, 2.56891730, 2.56891729774221, {}, {8}, {6, 7}},
        {933.473, 3.37600860, 3.3760085994093396, {}, {7}, {6}},
        {1234.93, 4.28642053, 4.286420527603378, {}, {6}, {}},
    };
    const double r_tpw = 25.5;
    for (const auto& p : points) {
        const auto sprt_of = [&](int number) {
            const its90::subrange& s = its90::subranges[static_cast<std::size_t>(number - 1)];
            return std::get<its90::sprt>(its90::make_sprt(s, r_tpw, std::vector<double>(s.count, 0.0)));
        };
        const auto check = [&](int number, double outward) {
            SCOPED_TRACE("T90 " + std::to_string(p.t90) + " K, subrange " + std::to_string(number));
            const its90::sprt s = sprt_of(number);
            for (const double w : {p.printed, p.exact}) {
                EXPECT_EQ(p.t90, its90::temperature(s, w * r_tpw)) << w;
                EXPECT_EQ(p.t90, its90::t90_of_scale(w)) << w;
            }
            if (outward == 0.0) {
                return;
            }
            const double outer = outward * p.printed > outward * p.exact ? p.printed : p.exact;
            const double two_ulps = std::nextafter(std::nextafter(outer, outward * INFINITY), outward * INFINITY);
            const double beyond = outer * (1.0 + outward * 1e-8);
            EXPECT_EQ(p.t90, its90::temperature(s, two_ulps * r_tpw));
            EXPECT_TRUE(std::isnan(its90::temperature(s, beyond * r_tpw)));
            // The converter's range takes what the inverse takes.
            const std::array<double, 2> ends = its90::resistance_range(s);
            const double end = outward < 0.0 ? ends[0] : ends[1];
            EXPECT_GE(outward * end, outward * two_ulps * r_tpw);
            EXPECT_LT(outward * end, outward * beyond * r_tpw);
        };
        for (const int n : p.lower_end_of) {
            check(n, -1.0);
        }
        for (const int n : p.upper_end_of) {
            check(n, 1.0);
        }
        for (const int n : p.inside) {
            check(n, 0.0);
        }
    }
    // W = 1 both ways, and R_tpw at 273.16 K, in every subrange that holds it.
    for (int number = 1; number <= 11; ++number) {
        const its90::subrange& s = its90::subranges[static_cast<std::size_t>(number - 1)];
        if (s.lo <= its90::t_tpw && its90::t_tpw <= s.hi) {
            std::vector<double> c(s.count, 1e-4);
            if (number == 6) {
                c.back() = 3.376;  // W at aluminium
            }
            const its90::sprt sprt = std::get<its90::sprt>(its90::make_sprt(s, r_tpw, c));
            EXPECT_EQ(its90::t_tpw, its90::temperature(sprt, r_tpw)) << number;
            EXPECT_EQ(r_tpw, its90::resistance(sprt, its90::t_tpw)) << number;
        }
    }
}

TEST(Its90, SubrangesByNumberAndByRange) {
    const struct {
        const char* word;
        int number;  // 0: none
    } cases[] = {
        {"1", 1}, {"11", 11}, {"12", 0}, {"0", 0}, {"83.8058-273.16K", 4}, {"83.8058 K - 273.16 K", 4},
        {"0C-961.78C", 6}, {"0 °C – 660.323 °C", 7}, {"273.15..692.677", 8}, {"-38.8344C..29.7646C", 5},
        {"234.3156K-302.9146K", 5}, {"0-29.7646 degC", 11}, {"0-30C", 0}, {"", 0}, {"K", 0},
        // Ends as written: 0.1 mK off either end names no subrange.
        {"83.8059-273.16K", 0}, {"83.8058-273.1601K", 0}, {"0-660.3231C", 0}, {"-0.0001-660.323C", 0},
    };
    for (const auto& c : cases) {
        const its90::subrange* s = its90::subrange_named(c.word);
        EXPECT_EQ(c.number, s == nullptr ? 0 : s->number) << c.word;
    }
}

its90::sprt sprt_of(int number, std::vector<double> c, double r_tpw = 25.5) {
    its90::sprt s{r_tpw, &its90::subranges[static_cast<std::size_t>(number - 1)], {}};
    for (std::size_t k = 0; k < c.size(); ++k) {
        s.c[k] = c[k];
    }
    return s;
}

// Each term as the subrange writes it, with one coefficient 1 and the
// others 0: a term written another way (ln W for (W-1)^2, a power of ln W
// for another) gives another value. Values from mpmath.
TEST(Its90, DeviationTermsOfEachSubrange) {
    const struct {
        const char* what;
        int number;
        std::vector<double> c;
        double w;
        double expected;
    } cases[] = {
        {"subrange 4: b (W-1) ln W", 4, {0.0, 1.0}, 0.5, 0.34657359027997265471},
        {"subrange 5: b (W-1)^2", 5, {0.0, 1.0}, 0.9, 0.01},
        {"subrange 1: c1 (ln W)^3", 1, {0.0, 0.0, 1.0}, 0.5, -0.33302465198892947972},
        {"subrange 1: c5 (ln W)^7", 1, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, 0.5, -0.076873778372461595011},
        {"subrange 2: c1 ln W", 2, {0.0, 0.0, 1.0}, 0.5, -0.69314718055994530942},
        {"subrange 2: c3 (ln W)^3", 2, {0.0, 0.0, 0.0, 0.0, 1.0}, 0.5, -0.33302465198892947972},
        {"subrange 3: c1 (ln W)^2", 3, {0.0, 0.0, 1.0}, 0.5, 0.48045301391820142467},
        {"subrange 7: c (W-1)^3", 7, {0.0, 0.0, 1.0}, 1.2, 0.008},
        {"subrange 10: a (W-1)", 10, {2.0}, 1.2, 0.4},
        // d only above W(660.323 degC) = 3.37, and squared.
        {"subrange 6: no d below Al", 6, {0.0, 0.0, 0.0, 1.0, 3.37}, 3.3, 0.0},
        {"subrange 6: d (W - W_Al)^2 above", 6, {0.0, 0.0, 0.0, 1.0, 3.37}, 3.57, 0.04},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.expected, its90::deviation(sprt_of(c.number, c.c), c.w), 1e-15) << c.what;
    }
}

// A synthetic SPRT of each subrange, with coefficients of the sizes that
// certificates give, and the temperatures of its fixed points.
struct synthetic {
    int number;
    std::vector<double> c;
    std::vector<double> points;  // K, besides the TPW
};

const std::vector<synthetic>& synthetics() {
    static const std::vector<synthetic> all = {
        {1, {-1.2e-4, 2.1e-5, 2.4e-8, -3.1e-9, 4.2e-10, -5.3e-11, 6.1e-12},
         {13.8033, 17.0357, 20.2711, 24.5561, 54.3584, 83.8058, 234.3156}},
        {2, {-1.5e-4, 1.2e-5, -2.3e-6, 4.4e-7, 9.1e-8}, {13.8033, 24.5561, 54.3584, 83.8058, 234.3156}},
        {3, {-1.6e-4, 1.1e-5, 2.5e-6}, {54.3584, 83.8058, 234.3156}},
        {4, {-1.7e-4, 1.3e-5}, {83.8058, 234.3156}},
        {5, {-2.8e-4, 1.9e-5}, {234.3156, 302.9146}},
        {6, {-1.4e-4, -1.1e-5, 3.1e-6, 2.2e-5}, {505.078, 692.677, 933.473, 1234.93}},
        {7, {-1.4e-4, -1.1e-5, 3.1e-6}, {505.078, 692.677, 933.473}},
        {8, {-1.3e-4, -1.2e-5}, {505.078, 692.677}},
        {9, {-1.2e-4, -1.4e-5}, {429.7485, 505.078}},
        {10, {-1.1e-4}, {429.7485}},
        {11, {-1.0e-4}, {302.9146}},
    };
    return all;
}

TEST(Its90, EverySubrangeFitsBackItsCoefficientsAndRoundTrips) {
    for (const synthetic& syn : synthetics()) {
        SCOPED_TRACE("subrange " + std::to_string(syn.number));
        its90::sprt s = sprt_of(syn.number, syn.c);
        if (syn.number == 6) {
            // W at aluminium of this SPRT, by its a, b, c.
            const its90::sprt abc = sprt_of(7, {syn.c[0], syn.c[1], syn.c[2]});
            s.c[4] = its90::ratio(abc, its90::t_aluminium);
        }
        std::vector<its90::point> points{{its90::t_tpw, 1.0}};
        for (const double t : syn.points) {
            points.push_back({t, its90::ratio(s, t)});
        }
        const auto fitted = its90::fit(*s.range, points);
        ASSERT_TRUE(std::holds_alternative<std::vector<double>>(fitted))
            << (std::holds_alternative<std::string>(fitted) ? std::get<std::string>(fitted) : "");
        const std::vector<double>& c = std::get<std::vector<double>>(fitted);
        ASSERT_EQ(s.range->count, c.size());
        // The W of each point is a double: rounding it moves W - Wr by up to
        // 1e-16, 1e-11 of a deviation of 1e-5, and the fit moves the
        // coefficients accordingly (most in subrange 1, whose seven terms
        // are nearly dependent). What matters is the curve: the fitted SPRT
        // gives the same temperatures within 1e-9 K.
        const double tolerance = syn.number == 1 ? 1e-7 : 1e-9;
        its90::sprt refitted = s;
        for (std::size_t k = 0; k < c.size(); ++k) {
            EXPECT_NEAR(s.c[k], c[k], tolerance * std::fabs(s.c[k])) << "coefficient " << k;
            refitted.c[k] = c[k];
        }
        // T -> R -> T across the subrange.
        double worst = 0.0;
        for (int k = 0; k <= 1000; ++k) {
            const double t = s.range->lo + (s.range->hi - s.range->lo) * k / 1000.0;
            worst = std::max(worst, std::fabs(its90::temperature(s, its90::resistance(s, t)) - t));
            worst = std::max(worst, std::fabs(its90::temperature(refitted, its90::resistance(s, t)) - t));
        }
        EXPECT_LE(worst, 1e-9);
    }
}

// Each subrange's calibration from both ends of its range: a further point
// 0.9 nK beyond an end is fitted, 1.1 nK beyond it is refused, and so is the
// calibration with one point fewer than it has coefficients. Subrange 2 is
// calibrated from 13.8033 K, below its range; the points above aluminium do
// not count for a, b, c of subrange 6, nor the one below for its d.
TEST(Its90, FitsAtTheirRangeEndsAndPointCounts) {
    for (const synthetic& syn : synthetics()) {
        SCOPED_TRACE("subrange " + std::to_string(syn.number));
        const its90::sprt s = sprt_of(syn.number, syn.c);
        const its90::subrange& range = *s.range;
        std::vector<its90::point> points{{its90::t_tpw, 1.0}};
        for (const double t : syn.points) {
            points.push_back({t, its90::ratio(s, t)});
        }
        for (const auto& [end, outward] :
             {std::pair{its90::calibration_lo(range), -1.0}, std::pair{range.hi, 1.0}}) {
            for (const auto& [beyond, fits] : {std::pair{0.9e-9, true}, std::pair{1.1e-9, false}}) {
                const double t = end + outward * beyond;
                std::vector<its90::point> more = points;
                more.push_back({t, its90::ratio(s, t)});
                const auto fitted = its90::fit(range, more);
                EXPECT_EQ(fits, std::holds_alternative<std::vector<double>>(fitted)) << t;
                if (!fits) {
                    EXPECT_NE(std::string::npos, std::get<std::string>(fitted).find("lies outside")) << t;
                }
            }
        }
        // One point fewer: the last below aluminium, and for subrange 6 also
        // the one above it, each refused.
        std::vector<std::size_t> dropped{syn.number == 6 ? points.size() - 2 : points.size() - 1};
        if (syn.number == 6) {
            dropped.push_back(points.size() - 1);
        }
        for (const std::size_t k : dropped) {
            std::vector<its90::point> fewer = points;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
            const auto fitted = its90::fit(range, fewer);
            ASSERT_TRUE(std::holds_alternative<std::string>(fitted)) << fewer.size();
            EXPECT_NE(std::string::npos, std::get<std::string>(fitted).find(k + 1 == points.size() && syn.number == 6
                                                                                 ? "d needs a point above"
                                                                                 : "besides the triple point"))
                << std::get<std::string>(fitted);
        }
    }
}

// Subrange 6 takes W at aluminium from a point at aluminium, else from its
// a, b, c: a point half a millikelvin below it is no aluminium point, and
// the fit gives back the SPRT's own W(660.323 degC) and d.
TEST(Its90, WAtAluminiumFromAnAluminiumPointAlone) {
    const synthetic& syn = synthetics()[5];
    its90::sprt s = sprt_of(6, syn.c);
    s.c[4] = its90::ratio(sprt_of(7, {syn.c[0], syn.c[1], syn.c[2]}), its90::t_aluminium);
    std::vector<its90::point> points{{its90::t_tpw, 1.0}};
    for (const double t : {505.078, 692.677, its90::t_aluminium - 5e-4, 1234.93}) {
        points.push_back({t, its90::ratio(s, t)});
    }
    const auto fitted = its90::fit(*s.range, points);
    ASSERT_TRUE(std::holds_alternative<std::vector<double>>(fitted));
    const std::vector<double>& c = std::get<std::vector<double>>(fitted);
    EXPECT_NEAR(s.c[4], c[4], 1e-12);
    EXPECT_NEAR(s.c[3], c[3], 1e-9 * std::fabs(s.c[3]));
}

TEST(Its90, FitsThatCannotBeMadeSayWhy) {
    const its90::subrange& four = its90::subranges[3];
    const struct {
        const char* what;
        const its90::subrange* range;
        std::vector<its90::point> points;
        const char* message;
    } cases[] = {
        {"too few", &four, {{273.16, 1.0}, {83.8058, 0.2158}}, "need 2 points besides the triple point of water"},
        {"outside", &four, {{300.0, 1.1}, {83.8058, 0.2158}}, "point 1: T90 = 300 K, W = 1.1 lies outside subrange 4"},
        {"twice the same", &four, {{83.8058, 0.2158}, {83.8058, 0.2158}}, "do not determine a,b"},
        {"no silver", &its90::subranges[5], {{505.078, 1.89}, {692.677, 2.56}, {933.473, 3.37}},
         "d needs a point above 933.473 K"},
        {"W not positive", &four, {{100.0, -1.0}, {83.8058, 0.2158}}, "W must be positive"},
        {"W zero", &four, {{100.0, 0.0}, {83.8058, 0.2158}}, "W must be positive"},
        {"W not a number", &four, {{100.0, std::nan("")}, {83.8058, 0.2158}}, "W must be positive"},
        {"W infinite", &four, {{100.0, HUGE_VAL}, {83.8058, 0.2158}}, "W must be positive"},
        // Above aluminium at its W: (W - W_Al)^2 is 0, and d is not determined.
        {"d at W_Al", &its90::subranges[5],
         {{505.078, 1.89279768}, {692.677, 2.5689173}, {933.473, 3.3760086}, {1234.93, 3.3760086}},
         "do not determine d"},
    };
    for (const auto& c : cases) {
        const auto fitted = its90::fit(*c.range, c.points);
        ASSERT_TRUE(std::holds_alternative<std::string>(fitted)) << c.what;
        EXPECT_NE(std::string::npos, std::get<std::string>(fitted).find(c.message)) << std::get<std::string>(fitted);
    }
}

}  // namespace
