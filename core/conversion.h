// SPDX-License-Identifier: MIT
// One conversion as an instrument needs it: a sensor's curve, the range rule, and a
// raw reading on the resistance side (a ratio to a reference resistor, or an
// ADC code whose full scale 2^bits stands for it, with the resistance of
// 2-wire leads in series). Every setting is a value of the conversion;
// nothing is held anywhere else.
#pragma once

#include <optional>
#include <string_view>

#include "curve.h"
#include "fit.h"
#include "its90_calibration.h"
#include "measurement_range.h"

namespace vornconv::core {

struct raw_reading {
    std::optional<double> rref;  // ohms
    int adc_bits = 0;            // 0: no codes
    std::optional<double> lead;  // ohms

    bool ratios() const { return rref.has_value(); }
    bool codes() const { return adc_bits > 0; }
};

enum class problem {
    none,
    not_a_number,       // input that is no number
    too_large,          // input beyond a double
    out_of_range,       // outside the measurement range
    not_a_code,         // not a whole code from 0 to 2^N - 1
    code_out_of_range,  // a result beyond the ADC's codes
    no_result,          // NaN: no solution, or a NaN setting
    outside_span,       // outside the span of the calibration points
};

// A problem in a few words, as a page beside the value shows it.
constexpr std::string_view problem_words(problem p) {
    switch (p) {
    case problem::none:
        return "";
    case problem::not_a_number:
        return "not a number";
    case problem::too_large:
        return "does not fit in a double";
    case problem::out_of_range:
        return "out of range";
    case problem::not_a_code:
        return "not a code from 0 to 2^bits - 1";
    case problem::code_out_of_range:
        return "needs a code beyond the ADC's";
    case problem::no_result:
        return "no result";
    case problem::outside_span:
        return "outside the calibrated span";
    }
    return "";
}

struct outcome {
    double value;
    problem trouble;
};

struct conversion_settings {
    curve equation;
    scale_code scale = VORN_SCALE_CELSIUS;  // of the temperatures
    // The range to apply, or none.
    std::optional<measurement_range> range;
    raw_reading raw;
    // Without a range a NaN result is no problem unless this is set.
    bool nan_is_a_problem = false;
    // The fit that gave the sensor, if one did: the uncertainty of results.
    std::optional<fitted_coefficients> calibration;
    // With an SPRT fitted to points with their u_W: its calibration, whose
    // uncertainty a temperature's U is.
    std::optional<its90::sprt_calibration> sprt_calibration;
    // The span of its points, where conversions stay inside it.
    std::optional<measurement_range> span;
};

class conversion {
public:
    explicit conversion(const conversion_settings& settings);

    // Temperature in the settings' scale -> the resistance side: ohms, a
    // ratio or a code.
    outcome resistance_side(double t) const;

    // The resistance side -> temperature in the sensor's scale.
    outcome temperature_side(double x) const;

    // The sensor's resistance in ohms for a value of the resistance side,
    // by the steps of temperature_side, unchecked: code / 2^N, times Rref,
    // less the leads.
    double sensor_resistance(double x) const;

    // Whether the range rule lets a temperature of the sensor's scale in.
    bool temperature_accepted(double t) const;

    const conversion_settings& settings() const { return settings_; }
    double highest_code() const { return highest_code_; }

    // The expanded uncertainty k u of a result from the calibration's fit,
    // at the temperature t of the sensor's scale that the result belongs
    // to: in degrees for a temperature, in the resistance side's unit for
    // the other side. NaN without a calibration.
    double expanded_uncertainty(double t, double k, bool of_temperature) const;

    // The unit of the resistance side: ohm, ratio or code.
    std::string_view resistance_unit() const;

private:
    outcome checked(double result) const;
    bool within_span(double t) const;

    conversion_settings settings_;
    double full_scale_ = 0.0;  // 2^bits
    double highest_code_ = 0.0;
};

}  // namespace vornconv::core
