#include "conversion.h"

#include <cmath>

namespace vornconv::core {

conversion::conversion(const conversion_settings& settings) : settings_(settings) {
    if (settings_.raw.codes()) {
        full_scale_ = std::ldexp(1.0, settings_.raw.adc_bits);
        highest_code_ = full_scale_ - 1.0;
    }
}

bool conversion::temperature_accepted(double t) const {
    return !settings_.range || settings_.range->accepts_temperature(to_celsius(t, settings_.probe.scale));
}

// Each step is one IEEE operation, and a step whose setting is not given is
// left out, so that the results can be reproduced exactly.
outcome conversion::resistance_side(double t) const {
    if (!temperature_accepted(t)) {
        return {t, problem::out_of_range};
    }
    double x = resistance(settings_.probe, t);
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
    return checked(temperature(settings_.probe, r));
}

// Under the range rule a NaN is no result; without it, it is a value unless
// the settings make it a problem.
outcome conversion::checked(double result) const {
    if (std::isnan(result) && (settings_.range || settings_.nan_is_a_problem)) {
        return {result, problem::no_result};
    }
    return {result, problem::none};
}

std::string_view conversion::resistance_unit() const {
    return settings_.raw.codes() ? unit_code : settings_.raw.ratios() ? unit_ratio : unit_ohm;
}

}  // namespace vornconv::core
