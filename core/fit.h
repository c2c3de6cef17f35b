// SPDX-License-Identifier: MIT
// Callendar-Van Dusen coefficients from calibration points: R0, A, B and C
// fitted to points (t, R) by linear least squares, weighted where the points
// carry their standard uncertainties, with the covariance of the
// coefficients, the uncertainty of a converted value, and the checks that
// keep an implausible fit off a certificate.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scales.h"

namespace vornconv::core {

// The coverage factor k of expanded uncertainties, where none is given.
inline constexpr double default_coverage = 2.0;

struct calibration_point {
    double t;           // in the scale of the fit
    double r;           // ohms
    double u_t = 0.0;   // standard uncertainty of t, in degrees of the scale
    double u_r = 0.0;   // standard uncertainty of R, in ohms
};

struct fit_settings {
    scale_code scale = VORN_SCALE_CELSIUS;
    std::optional<double> fixed_r0;
    // The points carry u_t and u_r, and the fit is weighted by them.
    bool with_uncertainties = false;
};

// The unknowns of the linear problem, in this order; R0 is one unless it is
// fixed, R0 C one where a point lies below 0 degC.
enum unknown { unknown_r0, unknown_r0_a, unknown_r0_b, unknown_r0_c, unknown_count };

using matrix4 = std::array<std::array<double, 4>, 4>;

struct fitted_coefficients {
    double r0;
    double a;
    double b;
    double c;      // 0 unless a point lies below 0 degC
    double alpha;  // A + 100 B: the mean slope from 0 to 100 degC, per degC
    double delta;  // -1e4 B / alpha
    double beta;   // -1e8 C / alpha
    bool r0_fitted;
    bool c_fitted;
    std::vector<double> residual_ohms;     // measured minus fitted, point by point
    std::vector<double> residual_degrees;  // the same in degrees of the scale
    std::vector<double> u_eff_ohms;        // sqrt(u_R^2 + (S u_T)^2); empty without uncertainties
    double max_residual_ohms;              // the largest in magnitude, with its sign
    double span_lo, span_hi;               // the lowest and highest point temperatures, in the scale
    int dof;                               // points less unknowns
    double rms_residual_ohms;              // sqrt(mean of the squared residuals)
    double rms_residual_degrees;
    bool weighted;
    int passes;  // weighted fits: the fits made until the weights settled
    // Whether there is a covariance: always with uncertainties; without
    // them only where dof > 0 (s^2 (J^T J)^-1).
    bool uncertainty_estimated;
    double birge_ratio;            // sqrt(chi^2 / dof); NaN unless weighted with dof > 0
    matrix4 unknowns_covariance;   // of R0, R0 A, R0 B, R0 C; zero rows for what was not fitted
    matrix4 covariance;            // of R0, A, B, C, by first-order propagation
};

// Fits R = R0 (1 + A t + B t^2 + C (t - 100) t^3), the C term below 0 degC
// only, to the points, whose temperatures are in the scale given. The
// unknowns are R0 (unless fixed_r0 gives it), A, B, and C if a point lies
// strictly below 0 degC, solved by Householder QR, never through the normal
// equations. With as many points as unknowns the solution is exact; with
// more, it minimises the sum of the squared resistance residuals, or with
// uncertainties the sum weighted by 1 / u_eff^2, u_eff^2 = u_R^2 + (S u_T)^2
// with S the fitted curve's slope at the point, repeated until no unknown
// changes by more than 1e-6 of its standard uncertainty (or 1e-12 of
// itself), at most max_weighted_passes fits. Returns the message of why
// not if the points cannot determine the unknowns, give no finite result,
// or the weights do not settle.
inline constexpr int max_weighted_passes = 20;

std::variant<fitted_coefficients, std::string> fit_calibration(const std::vector<calibration_point>& points,
                                                                const fit_settings& settings);

// The standard uncertainty of the fitted curve's resistance at temperature
// t of the scale, in ohms: sqrt(g^T V g), g the derivatives of R by the
// unknowns at t. NaN where the fit estimated no uncertainty.
double resistance_uncertainty(const fitted_coefficients& f, double t, scale_code scale);

// The same as a temperature, in degrees of the scale: divided by the slope.
double temperature_uncertainty(const fitted_coefficients& f, double t, scale_code scale);

// The limits of alpha = A + 100 B that platinum curves keep, per degC.
inline constexpr double plausible_alpha_lo = 0.00370;
inline constexpr double plausible_alpha_hi = 0.00400;
// The same limits as the texts quote them (a test holds them to the numbers).
inline constexpr std::string_view plausible_alpha_words = "0.0037 to 0.004";

// Why the fit is no platinum curve, or nullopt: its slope is not positive
// everywhere over the span of the points (checked at the span's ends and at
// every turning point of the slope inside it), or alpha lies outside the
// limits above.
std::optional<std::string> implausibility(const fitted_coefficients& f, scale_code scale);

}  // namespace vornconv::core
