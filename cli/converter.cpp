#include "converter.h"

#include "core/catalogue.h"
#include "messages.h"
#include "numbers.h"
#include "sensor_options.h"

namespace vornconv_cli {

namespace {

vornconv::core::conversion_settings settings_of(const options& o, const described_sensor& described) {
    vornconv::core::conversion_settings settings;
    settings.probe = described.probe;
    if (o.range) {
        settings.range = vornconv::core::range_of(described.probe, (*o.range)[0], (*o.range)[1], o.scale);
    } else if (o.range_checked) {
        settings.range = vornconv::core::default_range(described.probe);
    }
    if (o.its90 != nullptr) {
        vornconv::core::its90::sprt sprt{*o.rtpw, o.its90, {}};
        for (std::size_t k = 0; k < o.its90_coefficients.size(); ++k) {
            sprt.c[k] = o.its90_coefficients[k];
        }
        settings.sprt = sprt;
        settings.range = vornconv::core::sprt_range(sprt, o.scale);
    }
    settings.raw = o.raw;
    settings.nan_is_a_problem = o.strict;
    settings.calibration = described.calibration;
    if (described.calibration && !o.has("--extrapolate")) {
        settings.span = vornconv::core::range_of(described.probe, described.calibration->span_lo,
                                                 described.calibration->span_hi, o.scale);
    }
    return settings;
}

}  // namespace

result<converter> converter::make(const options& o) {
    const result<described_sensor> described = sensor_of(o);
    if (!described.ok()) {
        return described.error();
    }
    return converter(o, described.value());
}

converter::converter(const options& o, const described_sensor& described)
    : options_(o), type_(described.type), conversion_(settings_of(o, described)) {}

outcome converter::convert_text(std::string_view text, double* input) const {
    const parsed_number x = options_.decimal_comma ? parse_decimal_comma(text) : parse_number(text);
    if (input != nullptr) {
        *input = x.value;
    }
    if (x.status == number_status::not_a_number) {
        return {0.0, problem::not_a_number};
    }
    if (x.status == number_status::too_large) {
        return {0.0, problem::too_large};
    }
    return options_.what == command::temperature ? conversion_.temperature_side(x.value)
                                                 : conversion_.resistance_side(x.value);
}

double converter::uncertainty_of(double input, const outcome& result) const {
    const bool temperature = options_.what == command::temperature;
    return conversion_.expanded_uncertainty(temperature ? result.value : input, options_.coverage.value_or(2.0),
                                            temperature);
}

std::string_view converter::temperature_unit() const { return vornconv::core::unit_of(options_.scale); }

std::string_view converter::result_unit() const {
    return options_.what == command::temperature ? temperature_unit() : resistance_unit();
}

std::string converter::describe(const outcome& bad, std::string_view text) const {
    const std::string quoted = quote(trim_blanks(text));
    switch (bad.trouble) {
    case problem::not_a_number:
        if (!options_.decimal_comma && parse_decimal_comma(trim_blanks(text)).status == number_status::ok) {
            return "not a number: " + quoted + " (with a decimal comma? --decimal-comma reads it)";
        }
        return "not a number: " + quoted;
    case problem::too_large:
        return "out of range: " + quoted + " does not fit in a double";
    case problem::out_of_range: {
        if (const vornconv::core::its90::subrange* sub = options_.its90) {
            const vornconv::core::measurement_range& range = *conversion_.settings().range;
            return "out of range: " + quoted + " (outside " +
                   (options_.what == command::temperature ? std::string("the resistances of ") : std::string()) +
                   "ITS-90 subrange " + std::to_string(sub->number) + ", " + number_text(range.lo) + " to " +
                   number_text(range.hi) + " " + std::string(temperature_unit()) + ")";
        }
        const std::string temperatures =
            options_.range ? number_text((*options_.range)[0]) + " to " + number_text((*options_.range)[1]) + " " +
                                 std::string(temperature_unit())
                           : number_text(vornconv::core::iec_range_lo) + " to " +
                                 number_text(vornconv::core::iec_range_hi) + " " +
                                 std::string(vornconv::core::unit_of(VORN_SCALE_CELSIUS));
        if (options_.what == command::temperature) {
            return "out of range: " + quoted + " (outside the resistances of " + temperatures +
                   "; --range none converts anyway)";
        }
        // The check is made in Celsius; where the scale is another, say what
        // the input came to, rounding included.
        const std::string celsius =
            options_.scale == VORN_SCALE_FAHRENHEIT || options_.scale == VORN_SCALE_KELVIN
                ? number_text(vornconv::core::to_celsius(bad.value, options_.scale)) + " " +
                      std::string(vornconv::core::unit_of(VORN_SCALE_CELSIUS)) + ", "
                : "";
        return "out of range: " + quoted + " (" + celsius + "outside " + temperatures +
               "; --range none converts anyway)";
    }
    case problem::not_a_code:
        return "not a code from 0 to " + number_text(conversion_.highest_code()) + ": " + quoted;
    case problem::code_out_of_range:
        return "out of range: " + quoted + " needs a code beyond 0 to " + number_text(conversion_.highest_code());
    case problem::outside_span: {
        const vornconv::core::fitted_coefficients& f = *conversion_.settings().calibration;
        return "out of range: " + quoted + " (outside the calibrated span " + number_text(f.span_lo) + " to " +
               number_text(f.span_hi) + " " + std::string(temperature_unit()) + "; --extrapolate converts anyway)";
    }
    case problem::no_result:
        return (options_.what == command::temperature ? "no solution for " : "no result for ") + quoted;
    case problem::none:
        break;
    }
    return {};
}

std::vector<std::string> converter::settings_summary() const {
    const vornconv::core::sensor& probe = conversion_.settings().probe;
    const vornconv::core::raw_reading& raw = options_.raw;
    std::string values = raw.codes()    ? std::to_string(raw.adc_bits) + "-bit ADC codes, full scale Rref = " +
                                               number_text(*raw.rref) + " " + std::string(vornconv::core::unit_ohm)
                          : raw.ratios() ? "ratios R/Rref, Rref = " + number_text(*raw.rref) + " " +
                                               std::string(vornconv::core::unit_ohm)
                                         : "resistances in " + std::string(vornconv::core::unit_ohm);
    if (raw.lead) {
        values += ", leads of " + number_text(*raw.lead) + " " + std::string(vornconv::core::unit_ohm) + " included";
    }
    if (const auto& sprt = conversion_.settings().sprt) {
        std::string c;
        for (std::size_t k = 0; k < sprt->range->count; ++k) {
            if (k > 0) {
                c += ',';
            }
            c += number_text(sprt->c[k]);
        }
        return {"ITS-90 SPRT, subrange " + std::to_string(sprt->range->number) + ": W - Wr = " +
                    std::string(sprt->range->form),
                "R(273.16 K) = " + number_text(sprt->r_tpw) + " " + std::string(vornconv::core::unit_ohm) +
                    ", coefficients " + std::string(sprt->range->names) + " = " + c + ", temperatures in " +
                    std::string(temperature_unit()),
                "values: " + values};
    }
    return {"set " + std::string(vornconv::core::set_of_type(type_).name) + ": A = " + number_text(probe.set.a) +
                ", B = " + number_text(probe.set.b) + ", C = " + number_text(probe.set.c),
            "R0 = " + number_text(probe.r0) + " " + std::string(vornconv::core::unit_ohm) + ", temperatures in " +
                std::string(temperature_unit()),
            "values: " + values};
}

}  // namespace vornconv_cli
