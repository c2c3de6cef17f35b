// SPDX-License-Identifier: MIT
// A calibration as every face shows it: the fit of the points, refused
// where it is no platinum curve, with everything that is printed of it
// computed once here: the coverage factor, the consistency of the points
// with their uncertainties, the coefficients' standard uncertainties and
// correlations, each point's residual and its expanded uncertainties, the
// largest residual, the expanded uncertainty of the fitted curve across the
// span, and the conformity to the tolerance classes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conformity.h"
#include "coverage_statistics.h"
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
    // The coverage factor k where one is given; else k is the one that
    // covers coverage_probability: Student's t for the points' degrees of
    // freedom where the uncertainty comes from their scatter, the normal
    // distribution's where it comes from their stated uncertainties.
    std::optional<double> coverage;
    double coverage_probability = default_coverage_probability;
    // With stated uncertainties and a Birge ratio above 1: every u_T and u_R
    // multiplied by the Birge ratio, so that the points bear them out.
    bool scale_by_birge = false;
    bool accept_implausible = false;  // fit even what is no platinum curve
    // The conformity to the tolerance classes, where `classes` asks for it:
    // against the IEC curve with the nominal R0 given, or else with the one
    // within 1 % of the fitted R0; not assessed where there is none.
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

// A point's residual with its uncertainties. The residual's own standard
// uncertainty is sqrt(sigma^2 - u_curve^2): sigma the point's u_eff (scaled
// by the Birge ratio where asked), or s = sqrt(sum of squared residuals /
// dof) without stated uncertainties, and u_curve the fitted curve's at the
// point, which the point itself pulls towards it (sigma^2 h, h its
// leverage). NaN where no uncertainty was estimated.
struct point_residual {
    double ohms;              // measured minus fitted
    double degrees;           // the same in degrees of the scale
    double u_eff_ohms;        // sqrt(u_R^2 + (S u_T)^2), as weighted; NaN without uncertainties
    double U_curve;           // k u of the fitted curve at the point, in degrees
    double U_residual;        // k u of the residual, in degrees
    double U_residual_ohms;   // the same in ohms
    double z;                 // the residual over its standard uncertainty; NaN where that is 0
    bool outlier;             // |z| > outlier_z: a possible outlier
};

inline constexpr double outlier_z = 3.0;

// What the names of a point's uncertainties mean, as every face defines them.
inline constexpr std::string_view residual_terms =
    "U_curve: the fitted curve's expanded uncertainty at the point. U_residual: the residual's own, "
    "k sqrt(sigma^2 - u_curve^2), sigma the point's u_eff (or s, without stated uncertainties). z: the residual "
    "over its standard uncertainty; |z| > 3 marks a possible outlier.";

// The points' residuals against their stated uncertainties: chi^2 = the sum
// of (residual / u_eff)^2 over dof = points less unknowns, the Birge ratio
// sqrt(chi^2 / dof), and the probability of a chi^2 at least as large.
struct consistency_check {
    double chi_squared;
    int dof;
    double birge_ratio;
    double probability;
    bool consistent;  // probability >= consistency_threshold
    bool scaled;      // the uncertainties were multiplied by the Birge ratio
};

struct span_uncertainty {
    double t;          // in the scale
    double U_degrees;  // k u of the fitted curve's temperature
    double U_ohms;     // k u of its resistance
};

// The round temperatures between the span's ends that U is tabulated at, at most.
inline constexpr int span_uncertainty_round_rows = 20;

struct calibration {
    std::vector<calibration_point> points;
    fitted_coefficients fit;
    double coverage;  // k
    // The probability that k covers, and the degrees of freedom that k is
    // Student's t for (nullopt: the normal distribution's, from stated
    // uncertainties).
    double coverage_probability;
    std::optional<int> coverage_dof;
    // With stated uncertainties and a degree of freedom.
    std::optional<consistency_check> consistency;
    // Standard uncertainties of R0, A, B, C: 0 where fixed or not fitted,
    // NaN where the fit estimated none.
    std::array<double, 4> u;
    // Correlations of R0, A, B, C; NaN where either was not fitted or no
    // uncertainty was estimated.
    matrix4 correlation;
    std::vector<point_residual> residuals;
    double largest_residual_ohms;    // in magnitude
    double largest_residual_degrees;
    // The span's ends and the round temperatures between them
    // (round_temperatures); empty where no uncertainty was estimated.
    std::vector<span_uncertainty> across_span;
    // The significant digits that the coefficients A, B, C (and a fitted
    // R0) are printed to on a certificate: the fewest, from 4, with which
    // the curve of the rounded coefficients stays within a twentieth of the
    // fitted curve's smallest U over the span; 17 where no U was estimated.
    int coefficient_digits;
    // Where the settings asked for it and a nominal R0 was given or found;
    // else, where they asked, why it was not assessed.
    std::optional<calibration_conformity> conformity;
    std::string conformity_not_assessed;

    // Whether coefficient k (0 R0, 1 A, 2 B, 3 C) was fitted.
    bool fitted(std::size_t k) const { return (k != 0 || fit.r0_fitted) && (k != 3 || fit.c_fitted); }
};

struct calibration_refusal {
    enum reason { not_determined, implausible };
    std::string message;
    reason why;  // implausible: the fit was made, but is no platinum curve, and accept_implausible makes it
};

// What the expanded uncertainties state, once: "k = 2.37 (Student's t for 8
// degrees of freedom), coverage probability 95.45 %", or "k = 2 (normal
// distribution: stated uncertainties), coverage probability 95.45 %".
std::string coverage_text(const calibration& c);

// "chi^2 = 86.9 for 8 degrees of freedom, Birge ratio 3.3, probability
// 1.2e-15", and ", uncertainties scaled by it" where they were.
std::string consistency_text(const consistency_check& c);

// Where the probability lies below consistency_threshold: "the residuals
// exceed the points' stated uncertainties (chi^2 = ..., below 0.05)".
std::string consistency_warning(const consistency_check& c);

// A coefficient of the fit (or alpha, delta, beta) as a certificate prints
// it: to coefficient_digits significant digits, or where no U was estimated
// the shortest decimal that reads back as it.
std::string coefficient_text(const calibration& c, double x);

// What the expanded uncertainties cover and what they do not, and that the
// results relate only to the item calibrated: a certificate's statement.
std::string uncertainty_statement(const calibration& c);

// Why no uncertainty was estimated: "exact fit: no degrees of freedom ...".
inline constexpr std::string_view uncertainty_not_estimated =
    "the fit is exact (as many points as unknowns, no stated uncertainties): it estimates no uncertainty";

// The calibration of the points, or why there is none.
std::variant<calibration, calibration_refusal> calibrate(const std::vector<calibration_point>& points,
                                                         const calibration_settings& settings);

}  // namespace vornconv::core
