// SPDX-License-Identifier: MIT
#include "firmware_table.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>

namespace vornconv::core {

namespace {

// The true temperature of one code, in the conversion's scale.
double true_temperature(const conversion& c, double code) {
    return fine_temperature(c.settings().equation, c.sensor_resistance(code), c.settings().scale);
}

std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The temperature of the entry after the span's last code, which serves the
// interpolation of the span's last codes alone: the true temperature, or
// where the curve has none there (a curve defined over its range alone),
// the last two codes' line extended. Either way every code of the span is
// proven against its true temperature.
double beyond_span(const conversion& c, code_span span, const std::vector<double>& truth, std::uint64_t code) {
    const double t = true_temperature(c, static_cast<double>(code));
    if (!std::isnan(t) || span.last == span.first) {
        return t;
    }
    const double last = truth.back();
    const double rise = last - truth[truth.size() - 2];
    return last + static_cast<double>(code - span.last) * rise;
}

}  // namespace

type_limits limits_of(firmware_type type) {
    return type == firmware_type::int16
               ? type_limits{std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()}
               : type_limits{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
}

std::vector<double> true_temperatures(const conversion& c, code_span span) {
    std::vector<double> truth(static_cast<std::size_t>(span.last - span.first) + 1);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        truth[i] = true_temperature(c, static_cast<double>(span.first + i));
    }
    return truth;
}

std::size_t entry_count(code_span span, int shift) {
    const std::uint32_t length = span.last - span.first;
    return shift == 0 ? static_cast<std::size_t>(length) + 1 : static_cast<std::size_t>(length >> shift) + 2;
}

int largest_shift(code_span span) { return std::min(24, static_cast<int>(std::bit_width(span.last - span.first))); }

std::variant<firmware_table, firmware_refusal> make_firmware_table(const conversion& c, code_span span,
                                                                   const std::vector<double>& truth, double unit,
                                                                   firmware_type type, int shift) {
    const type_limits limits = limits_of(type);
    firmware_table table{shift, std::vector<std::int32_t>(entry_count(span, shift)), 0.0, span.first};
    for (std::size_t k = 0; k < table.entries.size(); ++k) {
        const std::uint64_t code = span.first + (static_cast<std::uint64_t>(k) << shift);
        const double t = code <= span.last ? truth[code - span.first] : beyond_span(c, span, truth, code);
        const double units = std::nearbyint(t / unit);
        if (!(units >= limits.lowest() && units <= limits.highest())) {
            if (std::isnan(t)) {
                return firmware_refusal{firmware_refusal::no_temperature, "no temperature for code " +
                                                                              std::to_string(code)};
            }
            return firmware_refusal{firmware_refusal::beyond_type, "code " + std::to_string(code) + " gives " +
                                                                       number(t) + ", " + number(units) +
                                                                       " units, beyond the type"};
        }
        table.entries[k] = static_cast<std::int32_t>(units);
        // The interpolation takes t1 - t0 as unsigned, so the entries must
        // rise. No curve of today's families gives entries that fall: each
        // family's temperature rises with its resistance wherever it has
        // one, and a code without one is refused above. The guard stays for
        // a family whose inverse would not.
        if (k > 0 && table.entries[k] < table.entries[k - 1]) {
            return firmware_refusal{firmware_refusal::not_rising,
                                    "the temperatures do not rise with the codes at code " + std::to_string(code)};
        }
    }
    for (std::uint32_t code = span.first;; ++code) {
        if (std::isnan(truth[code - span.first])) {
            return firmware_refusal{firmware_refusal::no_temperature, "no temperature for code " + std::to_string(code)};
        }
        const double result = static_cast<double>(interpolate(table.entries.data(), shift, span.first, code));
        const double error = std::fabs(result * unit - truth[code - span.first]);
        if (error > table.max_error) {
            table.max_error = error;
            table.max_error_code = code;
        }
        if (code == span.last) {
            break;
        }
    }
    return table;
}

bool firmware_table::fits_32_bits() const {
    if (shift == 0) {
        return true;
    }
    std::uint64_t largest_rise = 0;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        largest_rise = std::max(largest_rise, static_cast<std::uint64_t>(static_cast<std::int64_t>(entries[k]) -
                                                                          static_cast<std::int64_t>(entries[k - 1])));
    }
    const std::uint64_t fraction = (std::uint64_t{1} << shift) - 1u;
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return largest_rise * fraction + half <= std::numeric_limits<std::uint32_t>::max();
}

std::optional<code_span> span_of(const conversion& c, std::uint32_t first, std::uint32_t last) {
    const auto converts = [&](std::uint32_t code) {
        return c.temperature_side(static_cast<double>(code)).trouble == problem::none;
    };
    while (first <= last && !converts(first)) {
        ++first;
    }
    while (last > first && !converts(last)) {
        --last;
    }
    if (first > last || !converts(first)) {
        return std::nullopt;
    }
    return code_span{first, last};
}

namespace {

// Half the ADC's step as a temperature at a code: half the difference of the
// true temperatures half a code either side.
double half_step_at(const conversion& c, double code) {
    return std::fabs(true_temperature(c, code + 0.5) - true_temperature(c, code - 0.5)) / 2.0;
}

}  // namespace

std::variant<firmware_plan, firmware_plan_refusal> plan_firmware(const conversion& c, code_span span, double unit,
                                                                 std::optional<firmware_type> asked,
                                                                 double max_error) {
    const std::vector<double> truth = true_temperatures(c, span);
    const auto holds = [&](firmware_type type) {
        const type_limits limits = limits_of(type);
        // An end without a temperature is not beyond the type: the table
        // refuses it by its code below.
        for (const double t : {truth.front(), truth.back()}) {
            if (!std::isnan(t) && !(std::fabs(std::nearbyint(t / unit)) <= limits.highest())) {
                return std::optional<double>(t);
            }
        }
        return std::optional<double>();
    };
    const firmware_type type =
        asked ? *asked : !holds(firmware_type::int16) ? firmware_type::int16 : firmware_type::int32;
    if (const std::optional<double> t = holds(type)) {
        const double exact = std::fabs(*t) / limits_of(type).highest();
        const double scale = std::pow(10.0, std::floor(std::log10(exact)) - 1.0);
        return firmware_plan_refusal{firmware_plan_refusal::beyond_type, *t, std::ceil(exact / scale) * scale, {}};
    }
    firmware_plan plan;
    plan.span = span;
    plan.type = type;
    plan.half_step = 0.0;
    // The slope of a resistance thermometer's curve changes slowly: every
    // 64th code and both ends find the largest half step to its digits.
    for (std::uint64_t code = span.first; code <= span.last; code += 64) {
        plan.half_step = std::max(plan.half_step, half_step_at(c, static_cast<double>(code)));
    }
    plan.half_step = std::max(plan.half_step, half_step_at(c, static_cast<double>(span.last)));
    for (int shift = 0; shift <= largest_shift(span); ++shift) {
        auto made = make_firmware_table(c, span, truth, unit, type, shift);
        if (auto* table = std::get_if<firmware_table>(&made)) {
            plan.steps.push_back({shift, std::move(*table)});
        } else if (const auto& refusal = std::get<firmware_refusal>(made); refusal.why == firmware_refusal::beyond_type) {
            plan.steps.push_back({shift, std::nullopt});  // its last entry lies beyond the span and the type
        } else {
            return firmware_plan_refusal{firmware_plan_refusal::no_table, 0.0, 0.0, refusal.message};
        }
    }
    for (std::size_t k = 0; k < plan.steps.size(); ++k) {
        const std::optional<firmware_table>& t = plan.steps[k].table;
        if (t && t->max_error <= max_error) {
            plan.chosen = k;
        }
        if (t && (!plan.best || t->max_error < plan.table(*plan.best).max_error)) {
            plan.best = k;
        }
    }
    return plan;
}

}  // namespace vornconv::core
