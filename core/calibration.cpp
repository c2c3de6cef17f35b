// SPDX-License-Identifier: MIT
#include "calibration.h"

#include <cmath>
#include <limits>

namespace vornconv::core {

namespace {

constexpr double not_estimated = std::numeric_limits<double>::quiet_NaN();

void standard_uncertainties(calibration& c) {
    const fitted_coefficients& f = c.fit;
    for (std::size_t k = 0; k < 4; ++k) {
        c.u[k] = !c.fitted(k) ? 0.0 : f.uncertainty_estimated ? std::sqrt(f.covariance[k][k]) : not_estimated;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            c.correlation[i][j] = f.uncertainty_estimated && c.fitted(i) && c.fitted(j)
                                      ? f.covariance[i][j] / std::sqrt(f.covariance[i][i] * f.covariance[j][j])
                                      : not_estimated;
        }
    }
}

void point_residuals(calibration& c, scale_code scale) {
    const fitted_coefficients& f = c.fit;
    c.largest_residual_ohms = std::fabs(f.max_residual_ohms);
    c.largest_residual_degrees = 0.0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const calibration_point& p = c.points[i];
        c.residuals.push_back({f.residual_ohms[i], f.residual_degrees[i], f.weighted ? f.u_eff_ohms[i] : not_estimated,
                               c.coverage * temperature_uncertainty(f, p.t, scale),
                               c.coverage * residual_uncertainty(f, p, i, scale)});
        c.largest_residual_degrees = std::max(c.largest_residual_degrees, std::fabs(f.residual_degrees[i]));
    }
}

void uncertainty_across_span(calibration& c, scale_code scale) {
    const fitted_coefficients& f = c.fit;
    if (!f.uncertainty_estimated) {
        return;
    }
    const int last = span_uncertainty_rows - 1;
    for (int i = 0; i <= last; ++i) {
        const double t = i == last ? f.span_hi : f.span_lo + (f.span_hi - f.span_lo) * i / static_cast<double>(last);
        c.across_span.push_back(
            {t, c.coverage * temperature_uncertainty(f, t, scale), c.coverage * resistance_uncertainty(f, t, scale)});
    }
}

}  // namespace

std::variant<calibration, calibration_refusal> calibrate(const std::vector<calibration_point>& points,
                                                         const calibration_settings& settings) {
    auto fitted = fit_calibration(points, settings.fit);
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        return calibration_refusal{*message, calibration_refusal::not_determined};
    }
    calibration c{points, std::get<fitted_coefficients>(std::move(fitted)), settings.coverage, {}, {}, {}, 0.0, 0.0, {}, {}};
    if (!settings.accept_implausible) {
        if (std::optional<std::string> why = implausibility(c.fit, settings.fit.scale)) {
            return calibration_refusal{*why, calibration_refusal::implausible};
        }
    }
    if (settings.classes) {
        const std::optional<double> nominal = settings.nominal_r0 ? settings.nominal_r0 : nominal_r0_of(c.fit.r0);
        if (!nominal) {
            return calibration_refusal{no_nominal_r0_message(c.fit.r0), calibration_refusal::no_nominal_r0};
        }
        const conformity_settings judged{*nominal, settings.element, settings.fit.scale, settings.coverage,
                                         settings.fit.with_uncertainties};
        c.conformity = calibration_conformity{judged, conformity_of(points, judged)};
    }
    standard_uncertainties(c);
    point_residuals(c, settings.fit.scale);
    uncertainty_across_span(c, settings.fit.scale);
    return c;
}

}  // namespace vornconv::core
