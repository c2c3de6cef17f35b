// SPDX-License-Identifier: MIT
// An SPRT's calibration as every face shows it: the coefficients of its
// subrange's deviation function fitted to the points, each point's
// residual, the degrees of freedom and the RMS of the residuals; or why
// the points make no SPRT calibration.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "coverage_statistics.h"
#include "its90.h"
#include "scales.h"

namespace vornconv::core::its90 {

// How far an SPRT's W may lie from Wr at any temperature of the scale.
inline constexpr double most_deviation = 0.001;
// No ratio of an SPRT reaches this (W(961.78 degC) is about 4.29).
inline constexpr double most_ratio = 4.3;
// Points closer than this in T90, in K, stand for one temperature.
inline constexpr double same_temperature = 1e-3;
// A least-squares fit whose residuals exceed this, in mK, does not fit.
inline constexpr double most_residual_mk = 1.0;

// The scale's criteria of an acceptable SPRT: W(29.7646 degC) >= 1.11807
// or W(-38.8344 degC) <= 0.844235 (of those the subrange reaches), and
// W(961.78 degC) >= 4.2844 where the silver point is used.
inline constexpr double least_w_gallium = 1.11807;
inline constexpr double most_w_mercury = 0.844235;
inline constexpr double least_w_silver = 4.2844;

struct sprt_calibration_settings {
    std::optional<double> rtpw;       // the points were T,R and W = R / rtpw
    bool accept_implausible = false;  // fit even what is no SPRT calibration, with a warning
    std::vector<double> u_w;          // each point's standard uncertainty of W; empty: none given
};

struct sprt_calibration {
    const subrange* range;
    std::vector<point> points;           // as fitted: T90 in K, W
    std::vector<double> coefficients;    // in the subrange's order
    std::vector<double> residual_mk;     // each point's T90 less the fitted SPRT's at its W, in mK
    int dof;                             // points (the triple point of water left out) less coefficients fitted
    double rms_mk;                       // of the residuals, the triple point's left out; 0 without points
    std::vector<std::string> warnings;   // what accept_implausible let through
    // Where the points' u_W were given: u_w, and sensitivity[k][i], the
    // derivative of coefficient k by point i's W (0 for the triple point of
    // water, whose W is 1 by definition).
    std::vector<double> u_w;
    std::vector<std::vector<double>> sensitivity;
    // With u_W for every point but the triple point's, and a degree of
    // freedom: chi^2 of the residuals, each over its u_W as a temperature
    // (u_W / dWr/dT90), and the probability of one at least as large; NaN
    // otherwise. Below consistency_threshold the residuals exceed the
    // points' uncertainties, instead of the 1 mK rule without them.
    double chi_squared = std::numeric_limits<double>::quiet_NaN();
    double chi_squared_probability = std::numeric_limits<double>::quiet_NaN();
};

// The standard uncertainty, in K, of T90 interpolated at t90 by the
// calibrated SPRT, propagated from the points' u_W through the fit and the
// deviation function; the user's own W taken as exact. NaN where no u_W
// were given or t90 lies outside the subrange.
double temperature_uncertainty(const sprt_calibration& c, double t90);

// The covariance of the coefficients, in their order, from the points'
// u_W: the sum over the points of s_k s_l u_W^2, s the sensitivity of each
// coefficient to the point's W. Empty where no u_W were given.
std::vector<std::vector<double>> coefficient_covariance(const sprt_calibration& c);

// The points' u_W are stated, not estimated from their scatter: U = k u
// with the normal k of the default coverage probability, 2.
inline constexpr double coverage_probability = default_coverage_probability;
inline constexpr double coverage_factor = 2.0;
static_assert(coverage_probability == 0.9545, "k = 2 is the normal factor of 95.45 %");

// U(T) across the subrange: its ends and the round temperatures between
// them in the scale, a step of 1, 2 or 5 times a power of ten that gives
// 10 to 25 rows; t in the scale, U = k u in degrees of the scale.
struct uncertainty_row {
    double t;
    double expanded;
};
// k: the coverage factor of U.
std::vector<uncertainty_row> uncertainty_table(const sprt_calibration& c, scale_code scale,
                                               double k = coverage_factor);

// What U covers and what it does not, and that the results relate only to
// the item calibrated: the SPRT certificate's statement.
// k and p: the coverage factor and the probability it covers.
std::string uncertainty_statement(const sprt_calibration& c, double k = coverage_factor,
                                  double p = coverage_probability);

struct sprt_refusal {
    enum reason { not_determined, implausible };
    std::string message;
    reason why;  // implausible: accept_implausible fits anyway
};

// The calibration of the points, or why there is none.
std::variant<sprt_calibration, sprt_refusal> calibrate(const subrange& s, const std::vector<point>& points,
                                                       const sprt_calibration_settings& settings = {});

}  // namespace vornconv::core::its90
