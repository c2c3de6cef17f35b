// SPDX-License-Identifier: MIT
#include "fit.h"
#include "least_squares.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

#include "conversions.h"
#include "sensor.h"

namespace vornconv::core {

namespace {

// The C column: (t - 100) t^3 below 0 degC, nothing from 0 degC up.
double c_term(double t) { return t < 0.0 ? (t - 100.0) * t * t * t : 0.0; }

// A number for a message, to the digits that tell it.
std::string number_text_of(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

std::string count_of(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}


// The design of the problem: which unknowns, and each point's temperature in
// Celsius.
struct design {
    bool with_r0;
    bool with_c;
    std::size_t unknowns;
    std::array<unknown, unknown_count> order;  // the unknown of each column
    std::vector<double> celsius;
};

// Row of the point at t: the derivatives of R by the unknowns, in column order.
std::size_t design_row(const design& d, double t, double* row) {
    std::size_t k = 0;
    if (d.with_r0) {
        row[k++] = 1.0;
    }
    row[k++] = t;
    row[k++] = t * t;
    if (d.with_c) {
        row[k++] = c_term(t);
    }
    return k;
}

// Solves the problem with the weights 1 / u (none: all 1), into the unknowns
// by their names and (J^T W J)^-1 by their names.
bool solve(const design& d, const std::vector<calibration_point>& points, std::optional<double> fixed_r0,
           const std::vector<double>* u, std::array<double, unknown_count>& x, matrix4& inverse_gram) {
    linear_system s;
    s.rows = points.size();
    s.cols = d.unknowns;
    double row[unknown_count];
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t n = design_row(d, d.celsius[i], row);
        const double y = d.with_r0 ? points[i].r : points[i].r - *fixed_r0;
        for (std::size_t k = 0; k < n; ++k) {
            s.m.push_back(u != nullptr ? row[k] / (*u)[i] : row[k]);
        }
        s.y.push_back(u != nullptr ? y / (*u)[i] : y);
    }
    double solved[most_unknowns];
    square_matrix gram{};
    if (!solve_least_squares(s, solved, gram)) {
        return false;
    }
    x = {};
    inverse_gram = {};
    for (std::size_t a = 0; a < d.unknowns; ++a) {
        x[d.order[a]] = solved[a];
        for (std::size_t b = 0; b < d.unknowns; ++b) {
            inverse_gram[d.order[a]][d.order[b]] = gram[a][b];
        }
    }
    return true;
}

coefficient_set set_of(const std::array<double, unknown_count>& x, double r0) {
    return {x[unknown_r0_a] / r0, x[unknown_r0_b] / r0, x[unknown_r0_c] / r0};
}

// u_eff of each point for the curve with R0 and the set: u_R^2 + (S u_T)^2,
// S in ohms per degree of the scale.
std::vector<double> effective_uncertainties(const design& d, const std::vector<calibration_point>& points,
                                            const coefficient_set& set, double r0, scale_code scale) {
    std::vector<double> u(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double s_u_t = resistance_slope(d.celsius[i], set, r0) * difference_to_celsius(points[i].u_t, scale);
        u[i] = std::sqrt(points[i].u_r * points[i].u_r + s_u_t * s_u_t);
    }
    return u;
}

std::optional<std::string> point_problem(const std::vector<calibration_point>& points, bool with_uncertainties) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const calibration_point& p = points[i];
        const std::string which = "point " + std::to_string(i + 1);
        if (!std::isfinite(p.t) || !std::isfinite(p.r)) {
            return which + " is not two finite numbers";
        }
        if (with_uncertainties && !(std::isfinite(p.u_t) && std::isfinite(p.u_r) && p.u_t >= 0.0 && p.u_r >= 0.0 &&
                                    (p.u_t > 0.0 || p.u_r > 0.0))) {
            return which + ": its uncertainties u_T and u_R must be finite, not negative, and not both 0";
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<fitted_coefficients, std::string> fit_calibration(const std::vector<calibration_point>& points,
                                                                const fit_settings& settings) {
    const scale_code scale = settings.scale;
    const std::optional<double> fixed_r0 = settings.fixed_r0;
    if (std::optional<std::string> problem = point_problem(points, settings.with_uncertainties)) {
        return *problem;
    }
    if (fixed_r0 && !(std::isfinite(*fixed_r0) && *fixed_r0 != 0.0)) {
        return "a fixed R0 must be finite and not zero";
    }
    design d{};
    for (const calibration_point& p : points) {
        d.celsius.push_back(to_celsius(p.t, scale));
    }
    d.with_c = std::any_of(d.celsius.begin(), d.celsius.end(), [](double t) { return t < 0.0; });
    d.with_r0 = !fixed_r0;
    d.unknowns = 0;
    for (const unknown k : {unknown_r0, unknown_r0_a, unknown_r0_b, unknown_r0_c}) {
        if ((k != unknown_r0 || d.with_r0) && (k != unknown_r0_c || d.with_c)) {
            d.order[d.unknowns++] = k;
        }
    }
    const std::size_t unknowns = d.unknowns;
    const bool with_r0 = d.with_r0;
    const bool with_c = d.with_c;
    const std::string names = std::string(with_r0 ? "R0, " : "") + (with_c ? "A, B and C" : "A and B");

    // With R0 fixed, a point at 0 degC tells nothing about A, B or C.
    std::vector<double> informative;
    for (double t : d.celsius) {
        if (with_r0 || t != 0.0) {
            informative.push_back(t);
        }
    }
    std::sort(informative.begin(), informative.end());
    const std::size_t distinct =
        static_cast<std::size_t>(std::unique(informative.begin(), informative.end()) - informative.begin());
    const std::string too_few =
        count_of(points.size(), "point") + " at " +
        (distinct == 1 ? std::string("1 temperature") : count_of(distinct, "different temperature")) +
        " cannot determine " + names + ": that needs at least " + count_of(unknowns, "point") + " at " +
        std::to_string(unknowns) + " different temperatures" + (with_r0 ? "" : " other than 0 degC") +
        (with_c ? "" : " (C is fitted too where a point lies below 0 degC)");
    if (distinct < unknowns) {
        return too_few;
    }

    std::array<double, unknown_count> x{};
    matrix4 inverse_gram{};
    const std::string too_close = "the points cannot determine " + names + ": their temperatures lie too close together";
    if (!solve(d, points, fixed_r0, nullptr, x, inverse_gram)) {
        return too_close;
    }
    const auto r0_of = [&](const std::array<double, unknown_count>& unknowns_now) {
        return with_r0 ? unknowns_now[unknown_r0] : *fixed_r0;
    };
    std::vector<double> u_eff;
    int passes = 0;
    if (settings.with_uncertainties) {
        // The weights depend on the curve's slope: from the unweighted fit's,
        // fit again until the unknowns settle.
        for (bool settled = false; !settled;) {
            if (passes == max_weighted_passes) {
                return "the weighted fit does not settle in " + std::to_string(max_weighted_passes) +
                       " passes: the uncertainties of the temperatures outweigh what the points tell";
            }
            ++passes;
            u_eff = effective_uncertainties(d, points, set_of(x, r0_of(x)), r0_of(x), scale);
            std::array<double, unknown_count> next{};
            if (!solve(d, points, fixed_r0, &u_eff, next, inverse_gram)) {
                return too_close;
            }
            settled = true;
            for (std::size_t k = 0; k < unknown_count; ++k) {
                const double allowed = std::max(1e-6 * std::sqrt(inverse_gram[k][k]), 1e-12 * std::fabs(next[k]));
                settled = settled && !(std::fabs(next[k] - x[k]) > allowed);
            }
            x = next;
        }
        u_eff = effective_uncertainties(d, points, set_of(x, r0_of(x)), r0_of(x), scale);
    }

    fitted_coefficients f{};
    f.r0 = r0_of(x);
    f.a = x[unknown_r0_a] / f.r0;
    f.b = x[unknown_r0_b] / f.r0;
    f.c = with_c ? x[unknown_r0_c] / f.r0 : 0.0;
    f.r0_fitted = with_r0;
    f.c_fitted = with_c;
    const certificate_values certificate = certificate_of({f.a, f.b, f.c});
    f.alpha = certificate.alpha;
    f.delta = certificate.delta;
    f.beta = certificate.beta;
    f.max_residual_ohms = 0.0;
    f.weighted = settings.with_uncertainties;
    f.passes = passes;
    f.u_eff_ohms = u_eff;
    f.dof = static_cast<int>(points.size()) - static_cast<int>(unknowns);
    f.span_lo = f.span_hi = points.empty() ? 0.0 : points[0].t;
    bool finite = std::isfinite(f.r0) && std::isfinite(f.a) && std::isfinite(f.b) && std::isfinite(f.c) &&
                  std::isfinite(f.alpha) && std::isfinite(f.delta) && std::isfinite(f.beta);
    double squares_ohms = 0.0, squares_degrees = 0.0, chi_squared = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double residual = points[i].r - cvd_resistance(d.celsius[i], {f.a, f.b, f.c}, f.r0);
        const double degrees =
            difference_from_celsius(residual / resistance_slope(d.celsius[i], {f.a, f.b, f.c}, f.r0), scale);
        f.residual_ohms.push_back(residual);
        f.residual_degrees.push_back(degrees);
        if (std::fabs(residual) > std::fabs(f.max_residual_ohms)) {
            f.max_residual_ohms = residual;
        }
        squares_ohms = squares_ohms + residual * residual;
        squares_degrees = squares_degrees + degrees * degrees;
        if (f.weighted) {
            chi_squared = chi_squared + (residual / u_eff[i]) * (residual / u_eff[i]);
        }
        f.span_lo = std::min(f.span_lo, points[i].t);
        f.span_hi = std::max(f.span_hi, points[i].t);
        finite = finite && std::isfinite(residual) && std::isfinite(degrees);
    }
    if (!finite) {
        return "the points give no finite coefficients and residuals";
    }
    const double n = static_cast<double>(points.size());
    f.rms_residual_ohms = std::sqrt(squares_ohms / n);
    f.rms_residual_degrees = std::sqrt(squares_degrees / n);
    f.birge_ratio = f.weighted && f.dof > 0 ? std::sqrt(chi_squared / f.dof) : std::numeric_limits<double>::quiet_NaN();

    // The covariance of the unknowns: (J^T W J)^-1 with uncertainties,
    // s^2 (J^T J)^-1 without them, which needs a degree of freedom.
    f.uncertainty_estimated = f.weighted || f.dof > 0;
    const double s_squared = f.weighted || f.dof <= 0 ? 1.0 : squares_ohms / f.dof;
    f.unknowns_covariance = {};
    f.covariance = {};
    if (f.uncertainty_estimated) {
        for (std::size_t a = 0; a < unknown_count; ++a) {
            for (std::size_t b = 0; b < unknown_count; ++b) {
                f.unknowns_covariance[a][b] = s_squared * inverse_gram[a][b];
            }
        }
        // R0 = x0, A = x1 / x0, B = x2 / x0, C = x3 / x0 (x0 the fixed R0, of
        // no uncertainty, where R0 is not fitted): G V G^T, G the Jacobian.
        matrix4 g{};
        g[0][0] = with_r0 ? 1.0 : 0.0;
        for (std::size_t k = 1; k < unknown_count; ++k) {
            g[k][k] = 1.0 / f.r0;
            g[k][0] = with_r0 ? -x[k] / (f.r0 * f.r0) : 0.0;
        }
        for (std::size_t a = 0; a < unknown_count; ++a) {
            for (std::size_t b = 0; b < unknown_count; ++b) {
                double sum = 0.0;
                for (std::size_t i = 0; i < unknown_count; ++i) {
                    for (std::size_t j = 0; j < unknown_count; ++j) {
                        sum = sum + g[a][i] * f.unknowns_covariance[i][j] * g[b][j];
                    }
                }
                f.covariance[a][b] = sum;
            }
        }
    }
    return f;
}

double resistance_uncertainty(const fitted_coefficients& f, double t, scale_code scale) {
    if (!f.uncertainty_estimated) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double celsius = to_celsius(t, scale);
    // R = x0 + x1 t + x2 t^2 + x3 (t - 100) t^3: its derivatives by the
    // unknowns (x0 fixed where R0 is; C's column zero where C is not fitted).
    const double g[unknown_count] = {f.r0_fitted ? 1.0 : 0.0, celsius, celsius * celsius,
                                     f.c_fitted ? c_term(celsius) : 0.0};
    double sum = 0.0;
    for (std::size_t a = 0; a < unknown_count; ++a) {
        for (std::size_t b = 0; b < unknown_count; ++b) {
            sum = sum + g[a] * f.unknowns_covariance[a][b] * g[b];
        }
    }
    return std::sqrt(sum);
}

double temperature_uncertainty(const fitted_coefficients& f, double t, scale_code scale) {
    const double celsius = to_celsius(t, scale);
    return difference_from_celsius(
        resistance_uncertainty(f, t, scale) / resistance_slope(celsius, {f.a, f.b, f.c}, f.r0), scale);
}

std::optional<std::string> implausibility(const fitted_coefficients& f, scale_code scale) {
    const coefficient_set set{f.a, f.b, f.c};
    const double lo = to_celsius(f.span_lo, scale);
    const double hi = to_celsius(f.span_hi, scale);
    // The slope's least value over the span lies at an end, or where the
    // slope turns below 0 degC: there d/dt of A + 2 B t + C (4 t^3 - 300 t^2)
    // = 2 B + C (12 t^2 - 600 t) is 0. Not at 0 degC, where the C term
    // starts: the slope's derivative is 2 B on both sides of it, so 0 degC
    // is no least value unless B = 0, and then the slope is A all the way
    // to the upper end, which is a candidate.
    std::vector<double> candidates{lo, hi};
    if (f.c != 0.0) {
        const double discriminant = 360000.0 * f.c * f.c - 96.0 * f.b * f.c;
        if (discriminant >= 0.0) {
            for (const double sign : {-1.0, 1.0}) {
                const double t = (600.0 * f.c + sign * std::sqrt(discriminant)) / (24.0 * f.c);
                if (lo < t && t < std::min(hi, 0.0)) {
                    candidates.push_back(t);
                }
            }
        }
    }
    for (const double t : candidates) {
        const double slope = resistance_slope(t, set, f.r0);
        if (!(slope > 0.0)) {
            return "the fitted curve does not rise over the points' span: its slope at " +
                   number_text_of(from_celsius(t, scale)) + " " + std::string(unit_of(scale)) + " is " +
                   number_text_of(slope) +
                   " ohm per degC; a platinum sensor's resistance rises with its temperature";
        }
    }
    if (!(f.alpha >= plausible_alpha_lo && f.alpha <= plausible_alpha_hi)) {
        return "alpha = A + 100 B = " + number_text_of(f.alpha) +
               " per degC lies outside " + std::string(plausible_alpha_words) +
               ", where platinum curves lie: are the points in another scale, their columns swapped, or the "
               "sensor not platinum?";
    }
    return std::nullopt;
}

}  // namespace vornconv::core
