// SPDX-License-Identifier: MIT
// A calibration as every face shows it: the fit of the points, refused
// where it is no platinum curve, with everything that is printed of it
// computed once here: the coefficients' standard uncertainties and
// correlations, each point's residual and its expanded uncertainties, the
// largest residual, and the expanded uncertainty of the fitted curve across
// the span, and the conformity to the tolerance classes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conformity.h"
#include "fit.h"

namespace vornconv::core {

// The coefficients of the equation with their units, as text writes them
// (ohm, /degC) and as pages and reports do (\u03a9, /\u00b0C); alpha is per
// degC as A is.
struct coefficient_entry {
    std::string_view name;
    std::string_view unit;
    std::string_view symbol;
};

inline constexpr std::array<coefficient_entry, 4> coefficient_entries{{
    {"R0", unit_ohm, symbol_ohm},
    {"A", "/degC", "/\u00b0C"},
    {"B", "/degC^2", "/\u00b0C\u00b2"},
    {"C", "/degC^4", "/\u00b0C\u2074"},
}};

struct calibration_settings {
    fit_settings fit;
    double coverage = default_coverage;
    bool accept_implausible = false;  // fit even what is no platinum curve
    // The conformity to the tolerance classes, where `classes` asks for it:
    // against the IEC curve with the nominal R0 given, or else with the one
    // within 1 % of the fitted R0.
    bool classes = false;
    std::optional<double> nominal_r0;
    element_kind element = element_kind::wire;
};

// The points' conformity as the calibration judged it, with the settings it
// was judged by.
struct calibration_conformity {
    conformity_settings settings;
    sensor_conformity result;
};

struct point_residual {
    double ohms;              // measured minus fitted
    double degrees;           // the same in degrees of the scale
    double u_eff_ohms;        // sqrt(u_R^2 + (S u_T)^2); NaN without uncertainties
    double U_curve;           // k u of the fitted curve at the point, in degrees; NaN where not estimated
    double U_residual;        // k times the point's residual_uncertainty, in degrees
};

struct span_uncertainty {
    double t;          // in the scale
    double U_degrees;  // k u of the fitted curve's temperature
    double U_ohms;     // k u of its resistance
};

inline constexpr int span_uncertainty_rows = 10;

struct calibration {
    std::vector<calibration_point> points;
    fitted_coefficients fit;
    double coverage;
    // Standard uncertainties of R0, A, B, C: 0 where fixed or not fitted,
    // NaN where the fit estimated none.
    std::array<double, 4> u;
    // Correlations of R0, A, B, C; NaN where either was not fitted or no
    // uncertainty was estimated.
    matrix4 correlation;
    std::vector<point_residual> residuals;
    double largest_residual_ohms;    // in magnitude
    double largest_residual_degrees;
    // span_uncertainty_rows evenly spaced temperatures across the span, its
    // ends included; empty where no uncertainty was estimated.
    std::vector<span_uncertainty> across_span;
    // Where the settings asked for it.
    std::optional<calibration_conformity> conformity;

    // Whether coefficient k (0 R0, 1 A, 2 B, 3 C) was fitted.
    bool fitted(std::size_t k) const { return (k != 0 || fit.r0_fitted) && (k != 3 || fit.c_fitted); }
};

struct calibration_refusal {
    enum reason { not_determined, implausible, no_nominal_r0 };
    std::string message;
    reason why;  // implausible: the fit was made, but is no platinum curve, and accept_implausible makes it;
                 // no_nominal_r0: no nominal R0 is near the fitted one, and one must be given
};

// The calibration of the points, or why there is none.
std::variant<calibration, calibration_refusal> calibrate(const std::vector<calibration_point>& points,
                                                         const calibration_settings& settings);

}  // namespace vornconv::core
