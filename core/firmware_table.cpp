// SPDX-License-Identifier: MIT
#include "firmware_table.h"

#include <bit>
#include <cmath>
#include <cstdio>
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
        const double t = code <= span.last ? truth[code - span.first] : true_temperature(c, static_cast<double>(code));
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

std::variant<firmware_plan, firmware_plan_refusal> plan_firmware(const conversion& c, code_span span, double unit,
                                                                 firmware_type type, double max_error) {
    const std::vector<double> truth = true_temperatures(c, span);
    const type_limits limits = limits_of(type);
    for (const double t : {truth.front(), truth.back()}) {
        if (!(std::fabs(std::nearbyint(t / unit)) <= limits.highest())) {
            const double exact = std::fabs(t) / limits.highest();
            const double scale = std::pow(10.0, std::floor(std::log10(exact)) - 1.0);
            return firmware_plan_refusal{firmware_plan_refusal::beyond_type, t, std::ceil(exact / scale) * scale, {}};
        }
    }
    firmware_plan plan;
    plan.span = span;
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
