#include "conversion.h"

#include <cmath>

#include "messages.h"
#include "numbers.h"
#include "vornconv.h"

namespace vornconv_cli {

namespace {

const char* set_name(std::int32_t type) {
    switch (type) {
    case VORN_TYPE_1:
        return "1";
    case VORN_TYPE_US:
        return "US";
    case VORN_TYPE_3:
        return "3";
    case VORN_TYPE_USER:
        return "user";
    default:
        return "IEC";
    }
}

}  // namespace

conversion::conversion(const options& o) : options_(o) {
    vorn_set_r0(o.r0);
    if (o.user) {
        vorn_set_user_parameters((*o.user)[0], (*o.user)[1], (*o.user)[2]);
    } else if (o.alpha) {
        // A calibration certificate's alpha, delta and beta.
        const double alpha = *o.alpha;
        const double delta = o.delta.value_or(0.0);
        const double beta = o.beta.value_or(0.0);
        vorn_set_user_parameters(alpha * (1.0 + delta / 100.0), -(alpha * delta) / 1e4, -(alpha * beta) / 1e8);
    }
    vorn_set_type(o.type);

    range_.lo_celsius = o.range ? to_celsius((*o.range)[0], o.scale) : iec_range_lo;
    range_.hi_celsius = o.range ? to_celsius((*o.range)[1], o.scale) : iec_range_hi;
    vorn_set_scale(VORN_SCALE_CELSIUS);
    vorn_get_resistance(range_.lo_celsius, &range_.r_lo);
    vorn_get_resistance(range_.hi_celsius, &range_.r_hi);
    vorn_set_scale(o.scale);

    if (o.raw.codes()) {
        full_scale_ = std::ldexp(1.0, o.raw.adc_bits);
        highest_code_ = full_scale_ - 1.0;
    }
}

outcome conversion::convert_text(std::string_view text) const {
    const parsed_number x = parse_number(text);
    if (x.status == number_status::not_a_number) {
        return {0.0, problem::not_a_number};
    }
    if (x.status == number_status::too_large) {
        return {0.0, problem::too_large};
    }
    return options_.what == command::temperature ? temperature_side(x.value) : resistance_side(x.value);
}

bool conversion::temperature_accepted(double t) const {
    return !options_.range_checked || range_.accepts_temperature(to_celsius(t, options_.scale));
}

// Each step is one IEEE operation, and a step whose option is not given is
// left out, so that the results can be reproduced exactly.
outcome conversion::resistance_side(double t) const {
    if (!temperature_accepted(t)) {
        return {t, problem::out_of_range};
    }
    double x;
    vorn_get_resistance(t, &x);
    const raw_reading& raw = options_.raw;
    if (raw.lead) {
        x = x + *raw.lead;
    }
    if (raw.ratios()) {
        x = x / *raw.rref;
    }
    if (raw.codes()) {
        if (std::isnan(x)) {
            return {x, problem::no_result};  // there is no code for it
        }
        x = std::nearbyint(x * full_scale_);  // the nearest code, ties to even
        if (!(x >= 0.0 && x <= highest_code_)) {
            return {x, problem::code_out_of_range};
        }
    }
    return checked(x);
}

outcome conversion::temperature_side(double x) const {
    const raw_reading& raw = options_.raw;
    double r = x;
    if (raw.codes()) {
        if (!(x >= 0.0 && x <= highest_code_ && x == std::trunc(x))) {
            return {x, problem::not_a_code};
        }
        r = x / full_scale_;  // exact: a power of two
    }
    if (raw.ratios()) {
        r = r * *raw.rref;
    }
    if (raw.lead) {
        r = r - *raw.lead;
    }
    if (options_.range_checked && !range_.accepts_resistance(r)) {
        return {x, problem::out_of_range};
    }
    double t;
    vorn_get_temperature(r, &t);
    return checked(t);
}

// Under the range rule a NaN is no result; without it, it prints as nan
// unless --strict makes it a bad value.
outcome conversion::checked(double result) const {
    if (std::isnan(result) && (options_.range_checked || options_.strict)) {
        return {result, problem::no_result};
    }
    return {result, problem::none};
}

std::string_view conversion::temperature_unit() const {
    switch (options_.scale) {
    case VORN_SCALE_FAHRENHEIT:
        return "degF";
    case VORN_SCALE_KELVIN:
        return "K";
    default:
        return "degC";
    }
}

std::string_view conversion::resistance_unit() const {
    return options_.raw.codes() ? "code" : options_.raw.ratios() ? "ratio" : "ohm";
}

std::string_view conversion::result_unit() const {
    return options_.what == command::temperature ? temperature_unit() : resistance_unit();
}

std::string conversion::describe(const outcome& bad, std::string_view text) const {
    const std::string quoted = quote(trim_blanks(text));
    switch (bad.trouble) {
    case problem::not_a_number:
        return "not a number: " + quoted;
    case problem::too_large:
        return "out of range: " + quoted + " does not fit in a double";
    case problem::out_of_range: {
        const std::string temperatures =
            options_.range ? number_text((*options_.range)[0]) + " to " + number_text((*options_.range)[1]) + " " +
                                 std::string(temperature_unit())
                           : number_text(iec_range_lo) + " to " + number_text(iec_range_hi) + " degC";
        if (options_.what == command::temperature) {
            return "out of range: " + quoted + " (outside the resistances of " + temperatures +
                   "; --range none converts anyway)";
        }
        // The check is made in Celsius; where the scale is another, say what
        // the input came to, rounding included.
        const std::string celsius = options_.scale == VORN_SCALE_FAHRENHEIT || options_.scale == VORN_SCALE_KELVIN
                                        ? number_text(to_celsius(bad.value, options_.scale)) + " degC, "
                                        : "";
        return "out of range: " + quoted + " (" + celsius + "outside " + temperatures +
               "; --range none converts anyway)";
    }
    case problem::not_a_code:
        return "not a code from 0 to " + number_text(highest_code_) + ": " + quoted;
    case problem::code_out_of_range:
        return "out of range: " + quoted + " needs a code beyond 0 to " + number_text(highest_code_);
    case problem::no_result:
        return (options_.what == command::temperature ? "no solution for " : "no result for ") + quoted;
    case problem::none:
        break;
    }
    return {};
}

std::vector<std::string> conversion::settings_summary() const {
    double a, b, c;
    vorn_get_parameters(&a, &b, &c);
    const raw_reading& raw = options_.raw;
    std::string values = raw.codes()    ? std::to_string(raw.adc_bits) + "-bit ADC codes, full scale Rref = " +
                                               number_text(*raw.rref) + " ohm"
                          : raw.ratios() ? "ratios R/Rref, Rref = " + number_text(*raw.rref) + " ohm"
                                         : "resistances in ohm";
    if (raw.lead) {
        values += ", leads of " + number_text(*raw.lead) + " ohm included";
    }
    return {std::string("set ") + set_name(options_.type) + ": A = " + number_text(a) + ", B = " + number_text(b) +
                ", C = " + number_text(c),
            "R0 = " + number_text(options_.r0) + " ohm, temperatures in " + std::string(temperature_unit()),
            "values: " + values};
}

}  // namespace vornconv_cli
