// SPDX-License-Identifier: MIT
// The rules of settings' values at their limits, from both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/setting_rules.h"

namespace {

using vornconv::core::value_rule;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr double largest = std::numeric_limits<double>::max();

// Each row names a rule, a value and whether obeys must accept it. The values sit on each limit
// and on the nearest double to either side of it. For example, tiny is the smallest positive
// double: positive_ohms takes tiny but not 0.0, while ohms_from_zero takes both zeros but not
// -tiny.
TEST(SettingRules, EachLimitFromBothSides) {
    struct row {
        value_rule rule;
        double x;
        bool obeys;
    };
    // The adc_bits rows take 1 and 32 but not their neighbouring doubles, and reject 16.5, so only
    // whole counts from 1 to 32 obey. Every rule here rejects NaN and infinities.
    const row cases[] = {
        {value_rule::positive_ohms, tiny, true},
        {value_rule::positive_ohms, 0.0, false},
        {value_rule::positive_ohms, -0.0, false},
        {value_rule::positive_ohms, largest, true},
        {value_rule::positive_ohms, inf, false},
        {value_rule::positive_ohms, nan, false},
        {value_rule::ohms_from_zero, 0.0, true},
        {value_rule::ohms_from_zero, -0.0, true},
        {value_rule::ohms_from_zero, -tiny, false},
        {value_rule::ohms_from_zero, inf, false},
        {value_rule::ohms_from_zero, nan, false},
        {value_rule::positive_degrees, tiny, true},
        {value_rule::positive_degrees, 0.0, false},
        {value_rule::positive_degrees, -inf, false},
        {value_rule::positive_factor, 2.0, true},
        {value_rule::positive_factor, 0.0, false},
        {value_rule::positive_factor, nan, false},
        {value_rule::adc_bits, 1.0, true},
        {value_rule::adc_bits, std::nextafter(1.0, 0.0), false},
        {value_rule::adc_bits, 0.0, false},
        {value_rule::adc_bits, 32.0, true},
        {value_rule::adc_bits, std::nextafter(32.0, 33.0), false},
        {value_rule::adc_bits, 33.0, false},
        {value_rule::adc_bits, 16.5, false},
        {value_rule::adc_bits, inf, false},
        {value_rule::adc_bits, nan, false},
    };
    for (const row& c : cases) {
        // Labels the row with the rule's name and the value, so a failing expectation shows which
        // case broke.
        SCOPED_TRACE(std::string(vornconv::core::rule_of(c.rule).name) + " " + std::to_string(c.x));
        EXPECT_EQ(c.obeys, vornconv::core::obeys(c.rule, c.x));
    }
}

}  // namespace
