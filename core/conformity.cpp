// SPDX-License-Identifier: MIT
#include "conformity.h"

#include <cmath>
#include <limits>

#include "numbers.h"

namespace vornconv::core {

namespace {

const coefficient_set& iec_set() { return catalogue[VORN_TYPE_IEC].coefficients(); }

}  // namespace

std::optional<double> nominal_r0_of(double r0) {
    for (const double nominal : nominal_r0s) {
        if (std::fabs(r0 - nominal) <= 0.01 * nominal) {
            return nominal;
        }
    }
    return std::nullopt;
}

std::string no_nominal_r0_message(double fitted_r0) {
    std::string text = "the fitted R0 " + number_text(fitted_r0) + " ";
    text += unit_ohm;
    text += " is not within 1 % of ";
    for (std::size_t k = 0; k < nominal_r0s.size(); ++k) {
        text += k == 0 ? "" : k + 1 == nominal_r0s.size() ? " or " : ", ";
        text += number_text(nominal_r0s[k]);
    }
    text += " ";
    text += unit_ohm;
    return text;
}

double deviation_from_iec(double t, double r, double nominal_r0, scale_code scale) {
    return from_celsius(fine_celsius(r, iec_set(), nominal_r0), scale) - t;
}

double deviation_uncertainty(double r, double u_t, double u_r, double nominal_r0, scale_code scale) {
    const double celsius = fine_celsius(r, iec_set(), nominal_r0);
    const double u_from_r = difference_from_celsius(u_r / resistance_slope(celsius, iec_set(), nominal_r0), scale);
    return std::sqrt(u_from_r * u_from_r + u_t * u_t);
}

double curve_deviation(const sensor& fitted, double t, double nominal_r0) {
    return deviation_from_iec(t, resistance(fitted, t), nominal_r0, fitted.scale);
}

std::string_view decision_name(decision d) {
    switch (d) {
    case decision::pass:
        return "pass";
    case decision::conditional_pass:
        return "conditional pass";
    default:
        return "fail";
    }
}

decision decide(double deviation, double expanded_uncertainty, double tolerance) {
    const double magnitude = std::fabs(deviation);
    if (magnitude + expanded_uncertainty <= tolerance) {
        return decision::pass;
    }
    if (magnitude <= tolerance) {
        return decision::conditional_pass;
    }
    return decision::fail;
}

sensor_conformity conformity_of(const std::vector<calibration_point>& points, const conformity_settings& settings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    sensor_conformity result;
    for (const calibration_point& p : points) {
        point_conformity c{deviation_from_iec(p.t, p.r, settings.nominal_r0, settings.scale), nan, std::nullopt};
        if (settings.with_uncertainties) {
            c.expanded_uncertainty =
                settings.coverage * deviation_uncertainty(p.r, p.u_t, p.u_r, settings.nominal_r0, settings.scale);
        }
        for (std::size_t k = 0; k < tolerance_classes.size() && !c.tightest; ++k) {
            if (std::fabs(c.deviation) <= tolerance_at(tolerance_classes[k], settings.element, p.t, settings.scale)) {
                c.tightest = k;
            }
        }
        result.points.push_back(c);
    }
    for (std::size_t k = 0; k < tolerance_classes.size() && !result.sensor_class && !points.empty(); ++k) {
        bool holds = true;
        for (std::size_t i = 0; i < points.size() && holds; ++i) {
            holds = std::fabs(result.points[i].deviation) <=
                    tolerance_at(tolerance_classes[k], settings.element, points[i].t, settings.scale);
        }
        if (holds) {
            result.sensor_class = k;
        }
    }
    result.verdict = result.sensor_class ? decision::pass : decision::fail;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double tolerance =
            result.sensor_class
                ? tolerance_at(tolerance_classes[*result.sensor_class], settings.element, points[i].t, settings.scale)
                : nan;
        // Without uncertainties the decision is the deviation's alone.
        const double u = settings.with_uncertainties ? result.points[i].expanded_uncertainty : 0.0;
        const decision d = decide(result.points[i].deviation, u, tolerance);
        result.tolerances.push_back(tolerance);
        result.decisions.push_back(d);
        if (result.sensor_class && d == decision::conditional_pass) {
            result.verdict = decision::conditional_pass;
        }
    }
    return result;
}

std::string verdict_text(const sensor_conformity& c) {
    const std::string decision(decision_name(c.verdict));
    return c.sensor_class ? "class " + std::string(tolerance_classes[*c.sensor_class].name) + ", " + decision
                          : "no class, " + decision;
}

}  // namespace vornconv::core
