// One conversion as the command line asks for it: the library configured
// once, the range rule, and raw readings (ratios, ADC codes, leads) on the
// resistance side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "measurement_range.h"
#include "options.h"

namespace vornconv_cli {

enum class problem {
    none,
    not_a_number,
    too_large,          // beyond a double
    out_of_range,       // outside the measurement range
    not_a_code,         // not a whole code from 0 to 2^N - 1
    code_out_of_range,  // a result beyond the ADC's codes
    no_result,          // NaN: no solution, or a NaN setting
};

struct outcome {
    double value;
    problem trouble;
};

class conversion {
public:
    // Configures the library for every later call.
    explicit conversion(const options& o);

    // Converts a value given as text in the command's direction.
    outcome convert_text(std::string_view text) const;

    // Temperature in the active scale -> the resistance side: ohms, a ratio
    // or a code.
    outcome resistance_side(double t) const;

    // How a bad value is named in a message, after "line N: ".
    std::string describe(const outcome& bad, std::string_view text) const;

    // The unit of the command's results: degC, degF, K, ohm, ratio or code.
    std::string_view result_unit() const;

    // The unit of the resistance side: ohm, ratio or code.
    std::string_view resistance_unit() const;

    // The active scale's unit.
    std::string_view temperature_unit() const;

    bool temperature_accepted(double t) const;

    // The settings in words, a line each, for the C table's comment.
    std::vector<std::string> settings_summary() const;

private:
    // The resistance side -> temperature in the active scale.
    outcome temperature_side(double x) const;

    outcome checked(double result) const;

    const options& options_;
    measurement_range range_{};
    double full_scale_ = 0.0;  // 2^bits
    double highest_code_ = 0.0;
};

}  // namespace vornconv_cli
