// SPDX-License-Identifier: MIT
// One conversion as an instrument makes it: the curve dispatched once, raw
// readings step by step, the range rule on both sides, and the SPRT of
// ITS-90 through the same conversion. The expected values were worked out
// in Python's double arithmetic by the library's steps (R = p R0 with
// p = ((C t (t - 100) + B) t + A) t + 1), apart from this code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/conversion.h"
#include "core/curve.h"
#include "core/firmware_table.h"

namespace {

namespace core = vornconv::core;

constexpr double inf = std::numeric_limits<double>::infinity();

core::conversion pt100(core::scale_code scale, core::raw_reading raw = {}, bool range = true) {
    core::conversion_settings s;
    s.equation = core::cvd_curve{};
    s.scale = scale;
    s.raw = raw;
    if (range) {
        s.range = core::default_range(s.equation, scale);
    }
    return core::conversion(s);
}

TEST(Conversion, RawReadingsStepByStep) {
    const core::raw_reading ratio{400.0, 0, 0.37};
    const core::raw_reading codes{400.0, 16, 0.37};
    const struct {
        const char* what;
        core::scale_code scale;
        core::raw_reading raw;
        double t;
        double expected;
        core::problem trouble;
    } cases[] = {
        {"ohms at 100 degC", VORN_SCALE_CELSIUS, {}, 100.0, 138.50549999999998, core::problem::none},
        {"ohms at 212 degF", VORN_SCALE_FAHRENHEIT, {}, 212.0, 138.50549999999998, core::problem::none},
        {"ratio with leads", VORN_SCALE_CELSIUS, ratio, 100.0, 0.34718875, core::problem::none},
        {"16-bit code, ties to even", VORN_SCALE_CELSIUS, codes, 100.0, 22753.0, core::problem::none},
        {"16-bit code below 0 degC", VORN_SCALE_CELSIUS, codes, -40.0, 13868.0, core::problem::none},
        {"out of range", VORN_SCALE_CELSIUS, {}, 850.0000000000001, 850.0000000000001, core::problem::out_of_range},
        {"code beyond the ADC", VORN_SCALE_CELSIUS, core::raw_reading{100.0, 8, std::nullopt}, 100.0, 355.0,
         core::problem::code_out_of_range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const core::outcome o = pt100(c.scale, c.raw).resistance_side(c.t);
        EXPECT_EQ(o.trouble, c.trouble);
        EXPECT_EQ(o.value, c.expected);
    }
}

TEST(Conversion, CodesBackAreWholeCodesWithinTheAdc) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {400.0, 16, std::nullopt});
    const struct {
        double code;
        core::problem trouble;
    } cases[] = {{22753.0, core::problem::none},   {22753.5, core::problem::not_a_code},
                 {-1.0, core::problem::not_a_code}, {65536.0, core::problem::not_a_code},
                 {0.0, core::problem::out_of_range}, {65535.0, core::problem::out_of_range}};
    for (const auto& k : cases) {
        EXPECT_EQ(c.temperature_side(k.code).trouble, k.trouble) << k.code;
    }
}

TEST(Conversion, WithoutARangeNanIsAValueUnlessAsked) {
    core::conversion_settings s;
    s.equation = core::cvd_curve{};
    const core::conversion open(s);
    EXPECT_EQ(open.temperature_side(-1e300).trouble, core::problem::none);
    EXPECT_TRUE(std::isnan(open.temperature_side(-1e300).value));
    s.nan_is_a_problem = true;
    EXPECT_EQ(core::conversion(s).temperature_side(-1e300).trouble, core::problem::no_result);
}

TEST(Conversion, AnSprtConvertsThroughTheSameConversion) {
    // Subrange 7 with a = b = c = 0: W = Wr, so the conversion gives the
    // reference function's values; its range is the subrange in every scale.
    core::conversion_settings s;
    s.equation = std::get<core::its90::sprt>(core::its90::make_sprt(core::its90::subranges[6], 25.5, {{0.0, 0.0, 0.0}}));
    for (const core::scale_code scale : {VORN_SCALE_KELVIN, VORN_SCALE_CELSIUS, VORN_SCALE_FAHRENHEIT}) {
        SCOPED_TRACE(scale);
        s.scale = scale;
        s.range = core::default_range(s.equation, scale);
        const core::conversion c(s);
        const double t = core::from_kelvin(505.078, scale);  // the tin point
        const core::outcome r = c.resistance_side(t);
        ASSERT_EQ(r.trouble, core::problem::none);
        EXPECT_EQ(r.value, core::its90::resistance(std::get<core::its90::sprt>(s.equation), 505.078));
        EXPECT_NEAR(c.temperature_side(r.value).value, t, 1e-9);
        EXPECT_EQ(c.resistance_side(core::from_kelvin(933.473, scale) + (scale == VORN_SCALE_FAHRENHEIT ? 0.01 : 0.001))
                      .trouble,
                  core::problem::out_of_range);
        EXPECT_FALSE(core::extends_beyond_range(s.equation));
    }
    // A range given by its ends: the subrange's own ends in K give the
    // subrange's resistances; ends given in K compare as given in K.
    const core::measurement_range given = core::range_of(s.equation, 273.15, 933.473, VORN_SCALE_KELVIN,
                                                         VORN_SCALE_KELVIN);
    const core::measurement_range own = core::default_range(s.equation, VORN_SCALE_KELVIN);
    EXPECT_EQ(given.r_lo, own.r_lo);
    EXPECT_EQ(given.r_hi, own.r_hi);
    EXPECT_EQ(given.hi, 933.473);
    EXPECT_EQ(core::default_range_text(s.equation, VORN_SCALE_KELVIN), "ITS-90 subrange 7, 273.15 to 933.473 K");
    EXPECT_EQ(core::default_range_text(core::cvd_curve{}, VORN_SCALE_KELVIN), "-200 to 850 degC");
}

TEST(Conversion, SprtSettingsAreCheckedWhereTheyAreMade) {
    const auto& seven = core::its90::subranges[6];
    const struct {
        double r_tpw;
        std::vector<double> c;
        const char* message;  // the start of it, or empty where it is made
    } cases[] = {
        {25.5, {0.0, 0.0, 0.0}, ""},
        {25.5, {0.0, 0.0}, "coefficients: subrange 7 takes 3 (a,b,c), got 2"},
        {0.0, {0.0, 0.0, 0.0}, "rtpw: expected a positive finite number of ohms, got 0"},
        {inf, {0.0, 0.0, 0.0}, "rtpw: expected a positive finite number of ohms, got inf"},
    };
    for (const auto& k : cases) {
        const auto made = core::its90::make_sprt(seven, k.r_tpw, k.c);
        const auto* why = std::get_if<std::string>(&made);
        EXPECT_EQ(why ? *why : std::string(), k.message);
    }
}

// A firmware plan: every step's table, the largest step within the error
// asked for, the best step, and the type too small for the span's ends.
TEST(Conversion, FirmwarePlansChooseTheLargestStepWithinTheError) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {430.0, 12, std::nullopt});
    const core::code_span span{c.resistance_side(0.0).value > 0 ? static_cast<std::uint32_t>(
                                                                      c.resistance_side(0.0).value)
                                                                : 0u,
                               static_cast<std::uint32_t>(c.resistance_side(100.0).value)};
    auto made = core::plan_firmware(c, span, 0.01, core::firmware_type::int16, 0.05);
    const auto& plan = std::get<core::firmware_plan>(made);
    ASSERT_EQ(plan.steps.size(), static_cast<std::size_t>(core::largest_shift(span) + 1));
    ASSERT_TRUE(plan.chosen && plan.best);
    // The chosen step meets the error and the next larger one with a table does not.
    EXPECT_LE(plan.table(*plan.chosen).max_error, 0.05);
    for (std::size_t k = *plan.chosen + 1; k < plan.steps.size(); ++k) {
        if (plan.steps[k].table) {
            EXPECT_GT(plan.steps[k].table->max_error, 0.05);
        }
    }
    for (const core::firmware_step& s : plan.steps) {
        if (s.table) {
            EXPECT_GE(s.table->max_error, plan.table(*plan.best).max_error);
        }
    }
    // No step meets an error of 0: none chosen, a best one still named.
    const auto strict = core::plan_firmware(c, span, 0.01, core::firmware_type::int16, 0.0);
    EXPECT_FALSE(std::get<core::firmware_plan>(strict).chosen);
    EXPECT_TRUE(std::get<core::firmware_plan>(strict).best);
    // 100 degC in units of 0.001 is 100000, beyond int16: the finest unit
    // that fits is 100 / 32767 = 0.00305..., rounded up to two digits.
    const auto beyond = core::plan_firmware(c, span, 0.001, core::firmware_type::int16, 1.0);
    const auto& refusal = std::get<core::firmware_plan_refusal>(beyond);
    EXPECT_EQ(refusal.why, core::firmware_plan_refusal::beyond_type);
    EXPECT_NEAR(refusal.finest_unit, 0.0031, 1e-15);
}

// The type's limits from both sides, at either end of the span: the span's
// extreme temperature in units of t / 32766.4 rounds to 32766, the largest
// value an int16 table holds (its extremes mark codes beyond the span), and
// in units of t / 32766.6 to 32767, which it does not. Without a type asked
// for, the plan takes int32 there. The steps whose entry beyond the span
// lies beyond the type have no table; step 0 has no such entry.
TEST(Conversion, FirmwareTypeLimitsFromBothSides) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {430.0, 12, std::nullopt});
    const struct {
        const char* what;
        std::uint32_t first, last;
        bool top;  // the limit meets the span's last code, else its first
    } spans[] = {
        {"0 to 100 degC", 953, 1319, true},
        {"-100 to 0 degC", 574, 952, false},
    };
    for (const auto& s : spans) {
        SCOPED_TRACE(s.what);
        const core::code_span span{s.first, s.last};
        const std::vector<double> truth = core::true_temperatures(c, span);
        const double t = s.top ? truth.back() : truth.front();
        const double holds = std::fabs(t) / 32766.4;
        const double beyond = std::fabs(t) / 32766.6;

        const auto fits = core::plan_firmware(c, span, holds, core::firmware_type::int16, 1.0);
        ASSERT_TRUE(std::holds_alternative<core::firmware_plan>(fits));
        const core::firmware_plan& plan = std::get<core::firmware_plan>(fits);
        ASSERT_TRUE(plan.steps[0].table);
        EXPECT_EQ(s.top ? 32766 : -32766, s.top ? plan.table(0).entries.back() : plan.table(0).entries.front());
        if (s.top) {
            EXPECT_FALSE(plan.steps[1].table);  // its last entry, at code 1321, lies above 100 degC
        }
        const auto chosen_type = core::plan_firmware(c, span, holds, std::nullopt, 1.0);
        EXPECT_EQ(core::firmware_type::int16, std::get<core::firmware_plan>(chosen_type).type);

        const auto refused = core::plan_firmware(c, span, beyond, core::firmware_type::int16, 1.0);
        ASSERT_TRUE(std::holds_alternative<core::firmware_plan_refusal>(refused));
        const core::firmware_plan_refusal& refusal = std::get<core::firmware_plan_refusal>(refused);
        EXPECT_EQ(core::firmware_plan_refusal::beyond_type, refusal.why);
        EXPECT_EQ(t, refusal.t);
        const auto wider = core::plan_firmware(c, span, beyond, std::nullopt, 1.0);
        EXPECT_EQ(core::firmware_type::int32, std::get<core::firmware_plan>(wider).type);
    }
}

// The error asked for is a bound that a step's error may meet: a plan asked
// for exactly the chosen step's error chooses it, and just below that error
// it does not.
TEST(Conversion, FirmwareStepChosenAtItsErrorAndNotBelow) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {430.0, 12, std::nullopt});
    const core::code_span span{953, 1319};
    const auto first = core::plan_firmware(c, span, 0.01, core::firmware_type::int16, 0.05);
    const core::firmware_plan& plan = std::get<core::firmware_plan>(first);
    ASSERT_TRUE(plan.chosen);
    const double error = plan.table(*plan.chosen).max_error;
    const auto at = core::plan_firmware(c, span, 0.01, core::firmware_type::int16, error);
    EXPECT_EQ(plan.chosen, std::get<core::firmware_plan>(at).chosen);
    const auto below = core::plan_firmware(c, span, 0.01, core::firmware_type::int16, std::nextafter(error, 0.0));
    EXPECT_NE(plan.chosen, std::get<core::firmware_plan>(below).chosen);
}

// Above its highest resistance, R0 (1 - A^2 / 4B) = 761.2471 ohms at 3383
// degC, a Pt100 has no temperature: with 1000 ohms at full scale of 12 bits
// that is code 3119 on. The plan refuses the first such code, not the span's
// end as beyond the type.
TEST(Conversion, FirmwareRefusesACodeWithoutATemperature) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {1000.0, 12, std::nullopt}, false);
    const auto made = core::plan_firmware(c, core::code_span{3000, 3300}, 1.0, std::nullopt, 1.0);
    ASSERT_TRUE(std::holds_alternative<core::firmware_plan_refusal>(made));
    const core::firmware_plan_refusal& refusal = std::get<core::firmware_plan_refusal>(made);
    EXPECT_EQ(core::firmware_plan_refusal::no_table, refusal.why);
    EXPECT_EQ("no temperature for code 3119", refusal.message);
}

// Entries 2^shift codes apart, up to the first power of two beyond the
// span's length and at most 2^24: a 32-bit ADC's span of 2^24 codes or more
// stops there.
TEST(Conversion, FirmwareStepsReachBeyondTheSpanUpTo24Bits) {
    const struct {
        std::uint32_t last;
        int largest;
    } cases[] = {{4, 3}, {(1u << 20) - 1, 20}, {1u << 20, 21}, {(1u << 23) - 1, 23}, {1u << 23, 24},
                 {1u << 24, 24}, {0xFFFFFFFFu, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.largest, core::largest_shift(core::code_span{0, c.last})) << c.last;
    }
}

// The span's ends move inward to the codes that the conversion converts.
TEST(Conversion, FirmwareSpanEndsAreCodesTheConversionConverts) {
    const core::conversion c = pt100(VORN_SCALE_CELSIUS, {430.0, 15, std::nullopt});
    const auto span = core::span_of(c, 1411, 29756);  // 1411 lies below -200 degC
    ASSERT_TRUE(span);
    EXPECT_EQ(1412u, span->first);
    EXPECT_EQ(29756u, span->last);
    EXPECT_FALSE(core::span_of(c, 0, 1411));  // no code of it converts
    const auto beyond = core::span_of(c, 1412, 29800);  // 29757 on lie above 850 degC
    ASSERT_TRUE(beyond);
    EXPECT_EQ(29756u, beyond->last);
    const auto one = core::span_of(c, 29756, 29800);  // the last end moves all the way to the first
    ASSERT_TRUE(one);
    EXPECT_EQ(29756u, one->first);
    EXPECT_EQ(29756u, one->last);
}

// 32-bit interpolation where rise x (2^shift - 1) + 2^(shift - 1) fits in
// 32 bits: at shift 2, a rise of 1431655764 gives 4294967294, which fits;
// 1431655765 gives 4294967297, which does not, though the product alone
// (4294967295) would.
TEST(Conversion, FirmwareArithmeticFitsIn32BitsWithTheHalfStep) {
    const struct {
        int shift;
        std::vector<std::int32_t> entries;
        bool fits;
    } cases[] = {
        {0, {std::numeric_limits<std::int32_t>::min() + 1, std::numeric_limits<std::int32_t>::max() - 1}, true},
        {2, {0, 1431655764}, true},
        {2, {0, 1431655765}, false},
        {2, {-5, 1431655759, 1431655760}, true},
        {2, {-5, 1431655760, 1431655761}, false},
        {1, {std::numeric_limits<std::int32_t>::min() + 1, std::numeric_limits<std::int32_t>::max() - 1}, true},
    };
    for (const auto& k : cases) {
        const core::firmware_table table{k.shift, k.entries, 0.0, 0u};
        EXPECT_EQ(k.fits, table.fits_32_bits()) << k.shift << " " << k.entries.back();
    }
}

}  // namespace
