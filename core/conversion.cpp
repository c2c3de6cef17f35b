// SPDX-License-Identifier: MIT
#include "conversion.h"

#include <cmath>
#include <limits>

namespace vornconv::core {

conversion::conversion(const conversion_settings& settings) : settings_(settings) {
    if (settings_.raw.codes()) {
        full_scale_ = std::ldexp(1.0, settings_.raw.adc_bits);
        highest_code_ = full_scale_ - 1.0;
    }
}

bool conversion::temperature_accepted(double t) const {
    return !settings_.range || settings_.range->accepts_temperature(t);
}

bool conversion::within_span(double t) const {
    return !settings_.span || settings_.span->accepts_temperature(t);
}

// Each step is one IEEE operation, and a step whose setting is not given is
// left out, so that the results can be reproduced exactly.
outcome conversion::resistance_side(double t) const {
    if (!temperature_accepted(t)) {
        return {t, problem::out_of_range};
    }
    if (!within_span(t)) {
        return {t, problem::outside_span};
    }
    double x = resistance(settings_.equation, t, settings_.scale);
    const raw_reading& raw = settings_.raw;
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

double conversion::sensor_resistance(double x) const {
    const raw_reading& raw = settings_.raw;
    double r = x;
    if (raw.codes()) {
        r = x / full_scale_;  // exact: a power of two
    }
    if (raw.ratios()) {
        r = r * *raw.rref;
    }
    if (raw.lead) {
        r = r - *raw.lead;
    }
    return r;
}

outcome conversion::temperature_side(double x) const {
    if (settings_.raw.codes() && !(x >= 0.0 && x <= highest_code_ && x == std::trunc(x))) {
        return {x, problem::not_a_code};
    }
    const double r = sensor_resistance(x);
    if (settings_.range && !settings_.range->accepts_resistance(r)) {
        return {x, problem::out_of_range};
    }
    if (settings_.span && !settings_.span->accepts_resistance(r)) {
        return {x, problem::outside_span};
    }
    return checked(temperature(settings_.equation, r, settings_.scale));
}

// Under the range rule a NaN is no result; without it, it is a value unless
// the settings make it a problem.
outcome conversion::checked(double result) const {
    if (std::isnan(result) && (settings_.range || settings_.nan_is_a_problem)) {
        return {result, problem::no_result};
    }
    return {result, problem::none};
}

double conversion::expanded_uncertainty(double t, double k, bool of_temperature) const {
    const scale_code scale = settings_.scale;
    if (settings_.sprt_calibration) {
        // A temperature's alone: the SPRT's U of T90 at it.
        return of_temperature ? k * difference_from_celsius(
                                        its90::temperature_uncertainty(*settings_.sprt_calibration, to_kelvin(t, scale)),
                                        scale)
                              : std::numeric_limits<double>::quiet_NaN();
    }
    if (!settings_.calibration) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (of_temperature) {
        return k * temperature_uncertainty(*settings_.calibration, t, scale);
    }
    double u = k * resistance_uncertainty(*settings_.calibration, t, scale);
    if (settings_.raw.ratios()) {
        u = u / *settings_.raw.rref;
    }
    if (settings_.raw.codes()) {
        u = u * full_scale_;
    }
    return u;
}

std::string_view conversion::resistance_unit() const {
    return settings_.raw.codes() ? unit_code : settings_.raw.ratios() ? unit_ratio : unit_ohm;
}

}  // namespace vornconv::core
