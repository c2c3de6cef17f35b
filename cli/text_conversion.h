// SPDX-License-Identifier: MIT
// A conversion as the command line asks for it: the sensor and settings that
// the options describe, values read from text, and bad values described for
// messages. The arithmetic is the core's.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/fit.h"
#include "failure.h"
#include "options.h"

namespace vornconv_cli {

using vornconv::core::outcome;
using vornconv::core::problem;

// What a conversion takes from the options besides the core's settings.
struct reading {
    bool temperatures = false;   // resistances in, temperatures out
    bool decimal_comma = false;  // values are read with a decimal comma
    double coverage = vornconv::core::default_coverage;  // k of --uncertainty
    std::optional<std::array<double, 2>> range;  // the range given, in the scale, which messages quote
};

class text_conversion {
public:
    // The conversion of the options: reads and fits the --calibration file,
    // if any; a file that cannot be read or fitted is a usage error.
    static result<text_conversion> make(const options& o);

    // Converts a value given as text in the command's direction; input, if
    // given, receives the number read.
    outcome convert_text(std::string_view text, double* input = nullptr) const;

    // Temperature in the active scale -> the resistance side.
    outcome resistance_side(double t) const { return conversion_.resistance_side(t); }

    bool temperature_accepted(double t) const { return conversion_.temperature_accepted(t); }

    // With --uncertainty: the expanded uncertainty of a good result of the
    // command's direction, in the result's unit, from the input and the
    // result.
    double uncertainty_of(double input, const outcome& result) const;

    // The k of --uncertainty.
    double coverage() const { return reading_.coverage; }

    // How a bad value is named in a message, after "line N: ".
    std::string describe(const outcome& bad, std::string_view text) const;

    // The unit of the command's results: degC, degF, K, ohm, ratio or code.
    std::string_view result_unit() const;

    // The unit of the resistance side: ohm, ratio or code.
    std::string_view resistance_unit() const { return conversion_.resistance_unit(); }

    // The active scale's unit.
    std::string_view temperature_unit() const;

    // The core's conversion, with the settings that the options describe.
    const vornconv::core::conversion& core_conversion() const { return conversion_; }

    // The settings in words, a line each, for the C table's comment.
    std::vector<std::string> settings_summary() const;

private:
    text_conversion(const options& o, const struct described_sensor& described);

    reading reading_;
    vornconv::core::conversion conversion_;
};

}  // namespace vornconv_cli
