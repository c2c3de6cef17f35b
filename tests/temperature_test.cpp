// SPDX-License-Identifier: MIT
// Resistance to temperature: worked values and pass counts to the last bit,
// the failure cases, termination on any input, and round trips.
#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <random>
#include <vector>

#include "conversions.h"
#include "test_helpers.h"

namespace {

using namespace vornconv_test;
using vornconv::coefficient_set;

const coefficient_set& built_in(std::int32_t type) { return vornconv::initial_state.sets[type]; }

int passes_for(double r, std::int32_t type, double r0) {
    return vornconv::solve_celsius(r, built_in(type), r0).passes;
}

struct inverse_case {
    double r;
    double r0;
    std::int32_t type;
    std::int32_t scale;
    double expected;
    int passes;
};

const inverse_case worked_values[] = {
    {60.255840000000006, 100.0, 0, 0, -100.00001099328074, 2},
    // R = R0: -0 degC, exactly 32 degF and 273.15 K, no pass.
    {100.0, 100.0, 0, 0, -0.0, 0},
    {100.0, 100.0, 0, 1, 32.0, 0},
    {100.0, 100.0, 0, 2, 273.15, 0},
    {1000.0, 1000.0, 3, 0, -0.0, 0},
    {1.0, 1.0, 2, 0, -0.0, 0},
    {138.50549999999998, 100.0, 0, 0, 99.99999999999976, 0},
    {18.520080000000007, 100.0, 0, 0, -200.0000095530611, 4},
    {185.20080000000004, 1000.0, 0, 0, -200.0000095530611, 4},
    {602.5584, 1000.0, 0, 0, -99.99999992000241, 3},
    {0.0, 100.0, 0, 0, -242.021428880801, 4},
    {-0.0, 100.0, 0, 0, -242.021428880801, 4},
    {-10.0, 100.0, 0, 0, -263.9877317579606, 5},
    // The table program's 200 K round trip.
    {353.11820520502175, 500.0, 2, 2, 199.99999922640848, 2},
    {761.0, 100.0, 0, 0, 3318.3920373354013, 0},
    // Towards the convergence limit, and past it onto the far branch.
    {-100.0, 100.0, 0, 0, -436.0619558168442, 12},
    {-240.0, 100.0, 0, 0, -624.0578490938663, 700},
    {-288.0, 100.0, 0, 0, 7646.294903495742, 96},
    {-1000.0, 100.0, 0, 0, 8906.289577285777, 6},
    // Negating R and R0 together changes nothing.
    {100.0, -100.0, 0, 0, -436.0619558168442, 12},
    {-150.0, -100.0, 0, 0, 130.4472587638418, 0},
    {150.0, 100.0, 0, 0, 130.4472587638418, 0},
};

TEST(Temperature, WorkedValuesAndPasses) {
    for (const inverse_case& c : worked_values) {
        SCOPED_TRACE(describe(c.r));
        configure(c.r0, c.type, c.scale);
        EXPECT_SAME_DOUBLE(c.expected, temperature(c.r));
        EXPECT_EQ(c.passes, passes_for(c.r, c.type, c.r0));
    }
}

TEST(Temperature, JustBelowR0) {
    // Up to five ulps below R0 the estimate rounds to -0: no pass. The sixth
    // is the first with an estimate below zero.
    configure(100.0, 0, 0);
    double r = 100.0;
    for (int ulps = 1; ulps <= 5; ++ulps) {
        r = std::nextafter(r, 0.0);
        EXPECT_SAME_DOUBLE(-0.0, temperature(r));
        EXPECT_EQ(0, passes_for(r, 0, 100.0));
    }
    r = std::nextafter(r, 0.0);
    EXPECT_SAME_DOUBLE(99.99999999999991, r);
    EXPECT_LT(temperature(r), 0.0);
    EXPECT_EQ(1, passes_for(r, 0, 100.0));
}

struct trace_case {
    double r;
    double r0;
    std::int32_t type;
    double estimate;
    std::vector<double> residuals;        // of every pass, in order
    std::vector<double> estimates_after;  // where known
};

const trace_case traces[] = {
    {60.255840000000006, 100.0, 0, -100.20790671441108,
     {0.08427040083015669, -0.0006122915090500669},
     {-99.99848931781338, -100.00001099328074}},
    {353.11820520502175, 500.0, 2, -73.22074434083153,
     {0.14390281513516356, -0.00047540030482196016},
     {}},
};

TEST(Temperature, RefinementTrace) {
    for (const trace_case& c : traces) {
        SCOPED_TRACE(describe(c.r));
        const coefficient_set& set = built_in(c.type);
        double t = vornconv::starting_estimate(c.r, set, c.r0);
        EXPECT_SAME_DOUBLE(c.estimate, t);
        for (std::size_t i = 0; i < c.residuals.size(); ++i) {
            const vornconv::refinement_step step = vornconv::refinement_pass(t, c.r, set, c.r0, set.b * 2.0);
            EXPECT_SAME_DOUBLE(c.residuals[i], step.residual);
            if (i < c.estimates_after.size()) {
                EXPECT_SAME_DOUBLE(c.estimates_after[i], step.t);
            }
            t = step.t;
        }
        EXPECT_EQ(static_cast<int>(c.residuals.size()), passes_for(c.r, c.type, c.r0));
    }
}

// NaN on x86-64 from an invalid operation: sign bit set, zero payload.
constexpr double default_nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000u});
constexpr bool default_nan_known =
#if defined(__x86_64__) || defined(__i386__)
    true;
#else
    false;
#endif

struct failure_case {
    const char* what;
    double r;
    double r0;
    coefficient_set set;
    double expected;  // compared as bits, except default_nan off x86
    int passes;
};

constexpr coefficient_set iec = vornconv::iec_set;
constexpr double payload_nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000123u});
constexpr double signalling_nan = std::bit_cast<double>(std::uint64_t{0x7FF0000000000123u});
constexpr int limit = 1000;  // the bound that the header promises
// What the library stores at the pass limit, on every processor: the
// default quiet NaN with the sign bit clear.
constexpr double limit_nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000u});

const failure_case failures[] = {
    {"above the parabola", 762.0, 100.0, iec, default_nan, 0},
    {"+inf", inf, 100.0, iec, default_nan, 0},
    {"-inf", -inf, 100.0, iec, default_nan, 1},
    {"NaN in", payload_nan, 100.0, iec, payload_nan, 0},
    {"signalling NaN in", signalling_nan, 100.0, iec, payload_nan, 0},
    {"R0 = 0, R > 0", 5.0, 0.0, iec, default_nan, 0},
    {"R0 = 0, R = 0", 0.0, 0.0, iec, default_nan, 0},
    {"R0 = 0, R < 0", -5.0, 0.0, iec, default_nan, 1},
    {"R0 = +inf", 50.0, inf, iec, default_nan, 2},
    {"R0 NaN", 50.0, payload_nan, iec, payload_nan, 0},
    {"products overflow", -1e200, 100.0, iec, default_nan, 3},
    {"cycle beyond the limit", -250.0, 100.0, iec, limit_nan, limit},
    {"residual cannot round below tolerance", -1e100, 100.0, iec, limit_nan, limit},
    {"user set that cycles", 98.0, 100.0, {iec.a, iec.b, -1e-6}, limit_nan, limit},
    {"the first input cut off at the limit", -241.0478475624898, 100.0, iec, limit_nan, limit},
    {"B = 0, A > 0", 50.0, 100.0, {iec.a, 0.0, 0.0}, default_nan, 0},
    {"B = +0, A < 0", 50.0, 100.0, {-iec.a, 0.0, 0.0}, inf, 0},
    {"B = -0, A < 0, C = 0", 50.0, 100.0, {-iec.a, -0.0, 0.0}, default_nan, 1},
    {"B = -0, A < 0, C != 0", 50.0, 100.0, {-iec.a, -0.0, iec.c}, default_nan, 2},
};

TEST(Temperature, FailureCases) {
    for (const failure_case& c : failures) {
        SCOPED_TRACE(c.what);
        for (std::int32_t scale : {0, 1, 2}) {
            configure(c.r0, 4, scale);
            vorn_set_user_parameters(c.set.a, c.set.b, c.set.c);
            const double t = temperature(c.r);
            if (bits(c.expected) == bits(default_nan) && !default_nan_known) {
                EXPECT_TRUE(std::isnan(t)) << describe(t);
            } else {
                EXPECT_SAME_DOUBLE(c.expected, t);
            }
        }
        EXPECT_EQ(c.passes, vornconv::solve_celsius(c.r, c.set, c.r0).passes);
    }
}

TEST(Temperature, InvalidFlagStaysRaised) {
    configure(100.0, 0, 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)temperature(762.0);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    // Nor does a later call that raises nothing clear it.
    (void)temperature(60.255840000000006);
    (void)resistance(-100.0);
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)temperature(60.255840000000006);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
}

// Inputs near the convergence limit need hundreds of passes, and the bound
// of 1000 decides which of them keep their value.
TEST(Temperature, PassBoundFromOutside) {
    const struct {
        double r;
        double expected;
        int passes;
    } cases[] = {
        {-241.0, -625.14310336327, 981},
        {-241.04542000033183, -625.1945557619758, 1000},
        {-241.04784756248978, -625.1972035021649, 1000},  // the last to converge going down
        {-241.0478475624898, limit_nan, 1000},             // the next double: cut off
    };
    configure(100.0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.r));
        EXPECT_SAME_DOUBLE(c.expected, temperature(c.r));
        EXPECT_EQ(c.passes, passes_for(c.r, 0, 100.0));
    }
}

// A residual of exactly 0.001 ohm is within the tolerance: the pass that
// meets it is the last. With R0 = 2^-9 ohm the residual of 0.0018 ohm is
// exact, and C is chosen so that it comes to the tolerance itself on the
// first pass, whose correction still applies.
TEST(Temperature, ResidualOfExactlyTheToleranceStops) {
    const double r0 = 0.001953125;
    const coefficient_set set{iec.a, iec.b, -5.332688999555976e-07};
    const double r = 0.0018;
    const double estimate = vornconv::starting_estimate(r, set, r0);
    EXPECT_SAME_DOUBLE(vornconv::newton_tolerance, vornconv::refinement_pass(estimate, r, set, r0, set.b * 2.0).residual);
    configure(r0, 4, 0);
    vorn_set_user_parameters(set.a, set.b, set.c);
    EXPECT_SAME_DOUBLE(110.2327123205645, temperature(r));
    EXPECT_EQ(1, vornconv::solve_celsius(r, set, r0).passes);
}

// Settings far from any sensor, where the order of the starting estimate's
// operations, u * (B * 4) and then ((s - A) * 0.5) / B, decides whether the
// result is a number, a zero or a NaN. Expected values from the model of
// check_model.py; another order gives another kind of result in each NaN
// and zero row.
TEST(Temperature, ExtremeUserSets) {
    const struct {
        const char* what;
        double r;
        double r0;
        coefficient_set set;
        double expected;  // NaN: any NaN
    } cases[] = {
        {"B near the largest double", 90.0, 100.0, {iec.a, -1e308, 0.0}, qnan},
        {"huge A and B, tiny R0", 9e-301, 1e-300, {1e154, -9e307, iec.c}, qnan},
        {"subnormal A and R0", 5e-324, 5e-324, {5e-324, iec.b, iec.c}, 0.0},
        {"subnormal A", 99.0, 100.0, {5e-324, iec.b, iec.c}, -120.52021746011474},
        {"huge R0", 9e299, 1e300, iec, -25.48835340934771},
        {"tiny R0", 6e-301, 1e-300, iec, -100.62956064355653},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.r0, 4, 0);
        vorn_set_user_parameters(c.set.a, c.set.b, c.set.c);
        const double t = temperature(c.r);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(t)) << describe(t);
        } else {
            EXPECT_SAME_DOUBLE(c.expected, t);
        }
    }
}

struct pass_bound {
    double r0;
    int from_0_to_r0;     // most passes over resistances 0..R0
    int minus_200_to_0;   // most passes over the resistances of -200..0 degC
};

const pass_bound pass_bounds[] = {
    {1.0, 3, 2}, {100.0, 4, 4}, {500.0, 5, 4}, {1000.0, 5, 4}, {10000.0, 6, 5},
};

TEST(Temperature, MostPassesPerR0) {
    for (const pass_bound& b : pass_bounds) {
        for (std::int32_t type = 0; type <= 3; ++type) {
            SCOPED_TRACE(testing::Message() << "R0 " << b.r0 << " type " << type);
            int most = 0;
            for (int i = 0; i <= 4000; ++i) {
                most = std::max(most, passes_for(b.r0 * i / 4000, type, b.r0));
            }
            EXPECT_EQ(b.from_0_to_r0, most);
            most = 0;
            for (int i = 0; i <= 2000; ++i) {
                const double r = vornconv::cvd_resistance(-0.1 * i, built_in(type), b.r0);
                most = std::max(most, passes_for(r, type, b.r0));
            }
            // Slot 1 alone takes one pass more at 1 kohm.
            EXPECT_EQ(b.minus_200_to_0 + (b.r0 == 1000.0 && type == 1), most);
            // From R0 up the closed form answers alone.
            for (int i = 1; i <= 600; ++i) {
                EXPECT_EQ(0, passes_for(b.r0 * (1.0 + i / 100.0), type, b.r0));
            }
        }
    }
}

TEST(Temperature, TerapohmR0StaysFarBelowThePassLimit) {
    // The tolerance is absolute, so R0 = 1e12 ohms needs 13 passes (14 at
    // one point for slot 1), still nowhere near the limit.
    for (std::int32_t type = 0; type <= 3; ++type) {
        int most = 0;
        for (int i = 0; i <= 4000; ++i) {
            most = std::max(most, passes_for(1e12 * i / 4000, type, 1e12));
        }
        EXPECT_LE(most, 14) << "type " << type;
    }
}

TEST(Temperature, PassesGrowWithDepthBelowZero) {
    // IEC, 100 ohms: one pass down to about -27 degC, two to -108, three to -185, then four.
    const struct {
        double celsius;
        int passes;
    } bands[] = {{-1.0, 1}, {-26.0, 1}, {-29.0, 2}, {-106.0, 2}, {-110.0, 3}, {-184.0, 3}, {-187.0, 4}, {-200.0, 4}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.celsius);
        EXPECT_EQ(b.passes, passes_for(vornconv::cvd_resistance(b.celsius, iec, 100.0), 0, 100.0));
    }
}

// A double drawn from every kind: random bit patterns (any sign, exponent,
// subnormals, infinities and NaNs) and a few values of the working range.
double any_double(std::mt19937_64& rng) {
    static const double specials[] = {0.0, -0.0, inf, -inf, qnan, 5e-324, -5e-324, 1e308, -1e308,
                                      100.0, -100.0, 1000.0, 3.9083e-3, -5.775e-7, -4.183e-12};
    switch (rng() % 4) {
    case 0:
        return specials[rng() % std::size(specials)];
    case 1:
        return std::uniform_real_distribution<double>(-3000.0, 3000.0)(rng);
    default:
        return from_bits(rng());
    }
}

struct any_input {
    double r;
    double r0;
    coefficient_set set;
    std::int32_t scale;
};

// The same 200000 inputs of every kind for each test that walks them.
std::vector<any_input> any_inputs() {
    std::mt19937_64 rng(20261211);
    std::vector<any_input> inputs;
    for (int i = 0; i < 200000; ++i) {
        const double r = any_double(rng);
        const double r0 = any_double(rng);
        const coefficient_set set{any_double(rng), any_double(rng), any_double(rng)};
        inputs.push_back({r, r0, set, static_cast<std::int32_t>(rng() % 4)});
    }
    return inputs;
}

TEST(Temperature, EveryInputReturnsWithinThePassLimit) {
    for (const any_input& in : any_inputs()) {
        ASSERT_LE(vornconv::solve_celsius(in.r, in.set, in.r0).passes, vornconv::pass_limit)
            << "R " << describe(in.r) << " R0 " << describe(in.r0);
    }
}

// Plumbing: the export stores what its steps give, through the state it
// holds, on the same inputs.
TEST(Plumbing, TemperatureExportStoresWhatItsStepsGive) {
    for (const any_input& in : any_inputs()) {
        configure(in.r0, 4, in.scale);
        vorn_set_user_parameters(in.set.a, in.set.b, in.set.c);
        const double expected =
            vornconv::from_celsius(vornconv::solve_celsius(in.r, in.set, in.r0).celsius, in.scale, 273.15);
        double stored = 12345.0;
        vorn_get_temperature(in.r, &stored);
        // Where several NaNs meet, which payload survives depends on the
        // operand order that a compiler picks for a commutative operation.
        if (std::isnan(expected) && std::isnan(stored)) {
            continue;
        }
        ASSERT_PRED_FORMAT2(same_double, expected, stored) << "R " << describe(in.r) << " R0 " << describe(in.r0);
    }
}

TEST(Temperature, RoundTrips) {
    for (std::int32_t type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        for (double r0 : {100.0, 200.0, 500.0, 1000.0}) {
            configure(r0, type, 0);
            double worst_below = 0.0, worst_above = 0.0;
            for (int i = 0; i <= 20000; ++i) {
                const double t = -0.01 * i;
                worst_below = std::max(worst_below, std::fabs(temperature(resistance(t)) - t));
            }
            for (int i = 0; i <= 85000; ++i) {
                const double t = 0.01 * i;
                worst_above = std::max(worst_above, std::fabs(temperature(resistance(t)) - t));
            }
            EXPECT_LE(worst_below, 1e-4) << "R0 " << r0;
            EXPECT_LE(worst_above, 1e-12) << "R0 " << r0;
        }
    }
}

}  // namespace
