// SPDX-License-Identifier: MIT
#include "text_conversion.h"

#include "core/catalogue.h"
#include "core/table_text.h"
#include "messages.h"
#include "numbers.h"
#include "sensor_options.h"

namespace vornconv_cli {

namespace {

// Builds the core's settings from the options and the described sensor. An explicit --range is
// converted with o.scale on both ends. Without one, the equation's default range applies when
// range_checked is set or when the equation does not extend beyond its range. Otherwise
// settings.range keeps whatever default conversion_settings gives it.
vornconv::core::conversion_settings settings_of(const options& o, const described_sensor& described) {
    vornconv::core::conversion_settings settings;
    settings.equation = described.equation;
    settings.scale = o.scale;
    if (o.range) {
        settings.range = vornconv::core::range_of(described.equation, (*o.range)[0], (*o.range)[1], o.scale, o.scale);
    } else if (o.range_checked || !vornconv::core::extends_beyond_range(described.equation)) {
        settings.range = vornconv::core::default_range(described.equation, o.scale);
    }
    settings.raw = o.raw;
    settings.nan_is_a_problem = o.strict;
    settings.calibration = described.calibration;
    settings.sprt_calibration = described.sprt_calibration;
    // The calibrated span is imposed only with a calibration and without --extrapolate; with
    // --extrapolate, settings.span stays at its default.
    if (described.calibration && !o.has("--extrapolate")) {
        settings.span = vornconv::core::range_of(described.equation, described.calibration->span_lo,
                                                 described.calibration->span_hi, o.scale, o.scale);
    }
    return settings;
}

}  // namespace

// The sensor is described first, so a calibration file that cannot be read or fitted is returned
// as the error before any conversion is built.
result<text_conversion> text_conversion::make(const options& o) {
    const result<described_sensor> described = sensor_of(o);
    if (!described.ok()) {
        return described.error();
    }
    return text_conversion(o, described.value());
}

// Coverage takes the first of three values: the described sensor's, then --uncertainty's from the
// options, then default_coverage. temperatures is true only for the temperature command, which
// takes resistances in.
text_conversion::text_conversion(const options& o, const described_sensor& described)
    : reading_{o.what == command::temperature, o.decimal_comma,
               described.coverage.value_or(o.coverage.value_or(vornconv::core::default_coverage)), o.range},
      conversion_(settings_of(o, described)) {}

outcome text_conversion::convert_text(std::string_view text, double* input) const {
    const parsed_number x = reading_.decimal_comma ? parse_decimal_comma(text) : parse_number(text);
    if (input != nullptr) {
        *input = x.value;
    }
    if (x.status == number_status::not_a_number) {
        return {0.0, problem::not_a_number};
    }
    if (x.status == number_status::too_large) {
        return {0.0, problem::too_large};
    }
    // A resistance is read for the temperature command and a temperature for the resistance
    // command.
    return reading_.temperatures ? conversion_.temperature_side(x.value)
                                                 : conversion_.resistance_side(x.value);
}

// The core is always given the temperature side. For the temperature command that is the result;
// for the resistance command it is the input.
double text_conversion::uncertainty_of(double input, const outcome& result) const {
    const bool temperature = reading_.temperatures;
    return conversion_.expanded_uncertainty(temperature ? result.value : input, reading_.coverage,
                                            temperature);
}

std::string_view text_conversion::temperature_unit() const { return vornconv::core::unit_of(conversion_.settings().scale); }

std::string_view text_conversion::result_unit() const {
    return reading_.temperatures ? temperature_unit() : resistance_unit();
}

std::string text_conversion::describe(const outcome& bad, std::string_view text) const {
    // Every message quotes the trimmed text, so surrounding blanks do not show in it.
    const std::string quoted = quote(trim_blanks(text));
    switch (bad.trouble) {
    case problem::not_a_number:
        // A hint is added only when the text would parse with a decimal comma and --decimal-comma
        // is off.
        if (!reading_.decimal_comma && parse_decimal_comma(trim_blanks(text)).status == number_status::ok) {
            return "not a number: " + quoted + " (with a decimal comma? --decimal-comma reads it)";
        }
        return "not a number: " + quoted;
    case problem::too_large:
        return "out of range: " + quoted + " does not fit in a double";
    case problem::out_of_range: {
        const vornconv::core::curve& equation = conversion_.settings().equation;
        // Messages quote the --range the user gave, in the scale it was given in, or else the
        // equation's default range as text.
        const std::string temperatures =
            reading_.range ? number_text((*reading_.range)[0]) + " to " + number_text((*reading_.range)[1]) + " " +
                                 std::string(temperature_unit())
                           : vornconv::core::default_range_text(equation, conversion_.settings().scale);
        // Equations that do not extend beyond their range get no "--range none" hint, since that
        // option cannot widen them.
        if (!vornconv::core::extends_beyond_range(equation)) {
            return "out of range: " + quoted + " (outside " +
                   (reading_.temperatures ? std::string("the resistances of ") : std::string()) +
                   temperatures + ")";
        }
        if (reading_.temperatures) {
            return "out of range: " + quoted + " (outside the resistances of " + temperatures +
                   "; --range none converts anyway)";
        }
        // The check is made in Celsius; where the scale is another, say what
        // the input came to, rounding included.
        const std::string celsius =
            conversion_.settings().scale == VORN_SCALE_FAHRENHEIT || conversion_.settings().scale == VORN_SCALE_KELVIN
                ? number_text(vornconv::core::to_celsius(bad.value, conversion_.settings().scale)) + " " +
                      std::string(vornconv::core::unit_of(VORN_SCALE_CELSIUS)) + ", "
                : "";
        return "out of range: " + quoted + " (" + celsius + "outside " + temperatures +
               "; --range none converts anyway)";
    }
    case problem::not_a_code:
        // Both code problems name the same bound, 0 to the conversion's highest code.
        return "not a code from 0 to " + number_text(conversion_.highest_code()) + ": " + quoted;
    case problem::code_out_of_range:
        return "out of range: " + quoted + " needs a code beyond 0 to " + number_text(conversion_.highest_code());
    case problem::outside_span: {
        // Dereferences the calibration, so outside_span must only come with a calibration set.
        const vornconv::core::fitted_coefficients& f = *conversion_.settings().calibration;
        return "out of range: " + quoted + " (outside the calibrated span " + number_text(f.span_lo) + " to " +
               number_text(f.span_hi) + " " + std::string(temperature_unit()) + "; --extrapolate converts anyway)";
    }
    case problem::no_result:
        return (reading_.temperatures ? "no solution for " : "no result for ") + quoted;
    case problem::none:
        break;
    }
    // problem::none, a good outcome, is described as an empty string.
    return {};
}

std::vector<std::string> text_conversion::settings_summary() const {
    return vornconv::core::settings_summary(conversion_);
}

}  // namespace vornconv_cli
