// SPDX-License-Identifier: MIT
// The rules that the numbers of a sensor's and a reading's settings obey,
// with the words that say what each rule expects: one table, which every
// face checks its settings by and words its messages from.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vornconv::core {

enum class value_rule {
    positive_ohms,     // R0, Rref, R at the triple point of water, a nominal R0
    ohms_from_zero,    // a lead resistance
    positive_degrees,  // a firmware table's unit and largest error
    positive_factor,   // a coverage factor
    probability,       // a coverage probability
    adc_bits,          // the bits of an ADC code
};

struct value_rule_entry {
    value_rule rule;
    std::string_view name;      // as faces that pass rules by name call it
    std::string_view expected;  // what the rule expects, after "expected"
    double lowest;
    bool lowest_taken;  // the lowest value itself obeys the rule
    double highest;     // taken itself
    bool whole;         // whole numbers alone
};

inline constexpr std::array<value_rule_entry, 6> value_rules{{
    {value_rule::positive_ohms, "positive_ohms", "a positive resistance in ohms", 0.0, false, 1.7976931348623157e308,
     false},
    {value_rule::ohms_from_zero, "ohms_from_zero", "a resistance of zero or more ohms", 0.0, true,
     1.7976931348623157e308, false},
    {value_rule::positive_degrees, "positive_degrees", "a positive number of degrees", 0.0, false,
     1.7976931348623157e308, false},
    {value_rule::positive_factor, "positive_factor", "a positive coverage factor", 0.0, false, 1.7976931348623157e308,
     false},
    {value_rule::probability, "probability", "a probability greater than 0 and less than 1", 0.0, false,
     0.99999999999999989, false},
    {value_rule::adc_bits, "adc_bits", "a whole number from 1 to 32", 1.0, true, 32.0, true},
}};

static_assert([] {
    for (std::size_t k = 0; k < value_rules.size(); ++k) {
        if (static_cast<std::size_t>(value_rules[k].rule) != k) {
            return false;
        }
    }
    return true;
}());

inline constexpr const value_rule_entry& rule_of(value_rule rule) { return value_rules[static_cast<std::size_t>(rule)]; }

// Whether x obeys the rule: a finite number within its limits, and whole
// where the rule asks for it. NaN obeys none.
constexpr bool obeys(value_rule rule, double x) {
    const value_rule_entry& e = rule_of(rule);
    const bool above = e.lowest_taken ? x >= e.lowest : x > e.lowest;
    return above && x <= e.highest && (!e.whole || static_cast<double>(static_cast<long long>(x)) == x);
}

}  // namespace vornconv::core
