// SPDX-License-Identifier: MIT
#include "its90_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "coverage_statistics.h"
#include "round_temperatures.h"
#include "scales.h"

namespace vornconv::core::its90 {

namespace {

std::string short_text(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
    return buffer;
}

std::string point_name(std::size_t i) { return "point " + std::to_string(i + 1); }

// Why a point's W is no SPRT's W at its temperature: a resistance (W far
// above any ratio), or a ratio far from Wr, as when R_tpw is wrong or the
// points were ratios already.
std::optional<std::string> ratio_problem(const subrange& s, const std::vector<point>& points,
                                         const sprt_calibration_settings& settings) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const point& p = points[i];
        if (!(p.t90 >= calibration_lo(s) && p.t90 <= s.hi)) {
            continue;  // the fit says where the subrange is
        }
        if (!settings.rtpw && p.w > most_ratio) {
            return point_name(i) + ": W = " + short_text(p.w) + " is no resistance ratio of an SPRT (W stays below " +
                   short_text(most_ratio) + "): the points look like T,R in ohms, to be divided by R_tpw, the "
                   "resistance at the triple point of water";
        }
        const double wr = wr_of(s, p.t90);
        if (std::fabs(p.w - wr) > most_deviation) {
            std::string text = point_name(i) + ": W = " + short_text(p.w) + " lies " + short_text(p.w - wr) +
                               " from Wr(" + short_text(p.t90) + " K) = " + short_text(wr) +
                               ", where an SPRT's W lies within " + short_text(most_deviation) + " of Wr";
            text += settings.rtpw ? ": is R_tpw = " + short_text(*settings.rtpw) +
                                        " the resistance at the triple point of water, and are the points T,R, "
                                        "not T,W already?"
                                  : ": are the points T,W, and at the temperatures of the scale given?";
            return text;
        }
    }
    return std::nullopt;
}

// How many temperatures the points stand for, those within 1 mK of each
// other counting as one.
std::size_t distinct_temperatures(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        n += i == 0 || t[i] - t[i - 1] >= same_temperature ? 1 : 0;
    }
    return n;
}

// Whether the points stand for as many temperatures as each fit needs.
std::optional<std::string> determination_problem(const subrange& s, const std::vector<point>& points) {
    std::vector<double> lower, upper;
    for (const point& p : points) {
        if (p.w != 1.0) {
            (s.number == 6 && p.t90 > t_aluminium ? upper : lower).push_back(p.t90);
        }
    }
    const std::size_t unknowns = s.number == 6 ? 3 : s.count;
    const std::size_t distinct = distinct_temperatures(lower);
    if (lower.size() >= unknowns && distinct < unknowns) {
        const std::string names = s.number == 6 ? "a,b,c" : std::string(s.names);
        return "subrange " + std::to_string(s.number) + " has " + std::to_string(unknowns) + " coefficients (" +
               names + "): they need points at " + std::to_string(unknowns) +
               " temperatures besides the triple point of water (" + std::string(s.points) + "); the " +
               std::to_string(lower.size()) + " points" + (s.number == 6 ? " up to 933.473 K" : "") + " stand for " +
               std::to_string(distinct) + ", points within " + short_text(same_temperature * 1000.0) +
               " mK of each other counting as one";
    }
    return std::nullopt;
}

// Whether the fitted SPRT meets the scale's criteria of an acceptable SPRT.
std::optional<std::string> acceptance_problem(const subrange& s, const sprt& fitted) {
    const double gallium = 302.9146;
    const double mercury = 234.3156;
    const double silver = 1234.93;
    const auto reaches = [&](double t90) { return s.lo <= t90 && t90 <= s.hi; };
    const double w_ga = reaches(gallium) ? ratio(fitted, gallium) : std::nan("");
    const double w_hg = reaches(mercury) ? ratio(fitted, mercury) : std::nan("");
    const bool ga_holds = w_ga >= least_w_gallium;
    const bool hg_holds = w_hg <= most_w_mercury;
    std::string found;
    if (!std::isnan(w_ga)) {
        found += "W(29.7646 degC) = " + short_text(w_ga);
    }
    if (!std::isnan(w_hg)) {
        found += (found.empty() ? "" : " and ") + std::string("W(-38.8344 degC) = ") + short_text(w_hg);
    }
    if (!ga_holds && !hg_holds) {
        return "the fitted SPRT has " + found + ": the scale accepts an SPRT of pure, strain-free platinum with "
               "W(29.7646 degC) >= " + short_text(least_w_gallium) + " or W(-38.8344 degC) <= " +
               short_text(most_w_mercury);
    }
    if (reaches(silver)) {
        const double w_ag = ratio(fitted, silver);
        if (!(w_ag >= least_w_silver)) {
            return "the fitted SPRT has W(961.78 degC) = " + short_text(w_ag) +
                   ": the scale accepts an SPRT for use up to the silver point with W(961.78 degC) >= " +
                   short_text(least_w_silver);
        }
    }
    return std::nullopt;
}

// A point whose W the fitted SPRT gives no temperature for, or the
// residuals of a least-squares fit, when one exceeds 1 mK.
std::optional<std::string> residual_problem(const sprt_calibration& c) {
    for (std::size_t i = 0; i < c.residual_mk.size(); ++i) {
        if (!std::isfinite(c.residual_mk[i])) {
            return point_name(i) + ": the fitted SPRT gives no temperature in its subrange at W = " +
                   short_text(c.points[i].w);
        }
    }
    if (c.dof <= 0) {
        return std::nullopt;
    }
    if (std::isfinite(c.chi_squared_probability)) {
        if (!(c.chi_squared_probability < consistency_threshold)) {
            return std::nullopt;
        }
        std::string text = "the least-squares fit leaves residuals of";
        for (std::size_t i = 0; i < c.residual_mk.size(); ++i) {
            text += (i == 0 ? " " : ", ") + short_text(c.residual_mk[i]);
        }
        return text + " mK, beyond the points' u_W: chi^2 = " + short_text(c.chi_squared) + " for " +
               std::to_string(c.dof) + " degree" + (c.dof == 1 ? "" : "s") +
               " of freedom, probability of one at least as large " + short_text(c.chi_squared_probability) +
               ", below " + short_text(consistency_threshold) + ": a u_W is understated or a point does not fit the others";
    }
    double largest = 0.0;
    for (const double r : c.residual_mk) {
        largest = std::max(largest, std::fabs(r));
    }
    if (!(largest > most_residual_mk)) {
        return std::nullopt;
    }
    std::string text = "the least-squares fit leaves residuals of";
    for (std::size_t i = 0; i < c.residual_mk.size(); ++i) {
        text += (i == 0 ? " " : ", ") + short_text(c.residual_mk[i]);
    }
    return text + " mK (RMS " + short_text(c.rms_mk) + " mK, " + std::to_string(c.dof) + " degree" +
           (c.dof == 1 ? "" : "s") + " of freedom), above " + short_text(most_residual_mk) +
           " mK: a point does not fit the others";
}

// Each coefficient's derivative by each point's W, by central differences
// of the fit: W moved by 1e-7 each way (the fit is a smooth function of the
// W's; the differences' error is below 1e-9 relative).
std::vector<std::vector<double>> sensitivities(const subrange& s, const std::vector<point>& points,
                                               std::size_t count) {
    std::vector<std::vector<double>> d(count, std::vector<double>(points.size(), 0.0));
    constexpr double h = 1e-7;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].w == 1.0) {
            continue;
        }
        std::vector<point> moved = points;
        moved[i].w = points[i].w + h;
        const auto up = fit(s, moved);
        moved[i].w = points[i].w - h;
        const auto down = fit(s, moved);
        if (!std::holds_alternative<std::vector<double>>(up) || !std::holds_alternative<std::vector<double>>(down)) {
            continue;
        }
        const std::vector<double>& a = std::get<std::vector<double>>(up);
        const std::vector<double>& b = std::get<std::vector<double>>(down);
        for (std::size_t k = 0; k < count; ++k) {
            d[k][i] = (a[k] - b[k]) / (2.0 * h);
        }
    }
    return d;
}

}  // namespace

double temperature_uncertainty(const sprt_calibration& c, double t90) {
    const subrange& s = *c.range;
    if (c.u_w.empty() || !(t90 >= s.lo && t90 <= s.hi)) {
        return std::nan("");
    }
    sprt fitted{1.0, &s, {}};
    for (std::size_t k = 0; k < c.coefficients.size(); ++k) {
        fitted.c[k] = c.coefficients[k];
    }
    const std::array<double, most_coefficients> g = deviation_gradient(fitted, ratio(fitted, t90));
    double variance = 0.0;
    for (std::size_t i = 0; i < c.u_w.size(); ++i) {
        double dw = 0.0;  // d(W - Wr)/dW_i at t90
        for (std::size_t k = 0; k < c.coefficients.size(); ++k) {
            dw = dw + g[k] * c.sensitivity[k][i];
        }
        variance = variance + (dw * c.u_w[i]) * (dw * c.u_w[i]);
    }
    return std::sqrt(variance) / std::fabs(wr_slope(s, t90));
}

std::vector<std::vector<double>> coefficient_covariance(const sprt_calibration& c) {
    if (c.u_w.empty()) {
        return {};
    }
    const std::size_t n = c.coefficients.size();
    std::vector<std::vector<double>> v(n, std::vector<double>(n, 0.0));
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t l = 0; l < n; ++l) {
            double sum = 0.0;
            for (std::size_t i = 0; i < c.u_w.size(); ++i) {
                sum = sum + c.sensitivity[k][i] * c.sensitivity[l][i] * (c.u_w[i] * c.u_w[i]);
            }
            v[k][l] = sum;
        }
    }
    return v;
}

std::vector<uncertainty_row> uncertainty_table(const sprt_calibration& c, scale_code scale, double k) {
    const subrange& s = *c.range;
    const auto [lo, hi] = ends_in_scale(s, scale);
    std::vector<double> ts = round_temperatures(lo, hi, 25);
    std::vector<uncertainty_row> rows;
    for (const double t : ts) {
        const double kelvin = scale == VORN_SCALE_KELVIN ? t : to_kelvin(t, scale);
        const double u = temperature_uncertainty(c, std::clamp(kelvin, s.lo, s.hi));
        rows.push_back({t, k * difference_from_celsius(u, scale)});
    }
    return rows;
}

std::variant<sprt_calibration, sprt_refusal> calibrate(const subrange& s, const std::vector<point>& points,
                                                       const sprt_calibration_settings& settings) {
    std::vector<std::string> warnings;
    // What is no SPRT calibration: refused, or a warning where the caller
    // accepts it.
    const auto implausible = [&](std::optional<std::string> problem) -> std::optional<sprt_refusal> {
        if (!problem) {
            return std::nullopt;
        }
        if (settings.accept_implausible) {
            warnings.push_back(*problem);
            return std::nullopt;
        }
        return sprt_refusal{*problem, sprt_refusal::implausible};
    };
    if (!settings.u_w.empty()) {
        if (settings.u_w.size() != points.size()) {
            return sprt_refusal{std::to_string(points.size()) + " points and " + std::to_string(settings.u_w.size()) +
                                    " uncertainties u_W: each point needs one",
                                sprt_refusal::not_determined};
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!(settings.u_w[i] >= 0.0 && std::isfinite(settings.u_w[i]))) {
                return sprt_refusal{point_name(i) + ": its u_W must be a finite number, not negative; got " +
                                        short_text(settings.u_w[i]),
                                    sprt_refusal::not_determined};
            }
        }
    }
    if (auto refused = implausible(ratio_problem(s, points, settings))) {
        return *refused;
    }
    if (auto refused = implausible(determination_problem(s, points))) {
        return *refused;
    }
    auto solved = fit(s, points);
    if (const auto* message = std::get_if<std::string>(&solved)) {
        return sprt_refusal{*message, sprt_refusal::not_determined};
    }
    sprt_calibration c{&s, points, std::get<std::vector<double>>(std::move(solved)), {}, 0, 0.0, {}, {}, {}};
    sprt with_coefficients{1.0, &s, {}};
    for (std::size_t k = 0; k < c.coefficients.size(); ++k) {
        with_coefficients.c[k] = c.coefficients[k];
    }
    int lower = 0;
    int upper = 0;
    double squares = 0.0;
    for (const point& p : points) {
        const double residual = (p.t90 - t90_of(s, p.w - deviation(with_coefficients, p.w))) * 1000.0;
        c.residual_mk.push_back(residual);
        if (p.w != 1.0) {
            ++(s.number == 6 && p.t90 > t_aluminium ? upper : lower);
            squares = squares + residual * residual;
        }
    }
    // Subrange 6 fits a, b, c below aluminium and d above it; W at aluminium
    // is measured, or follows from a, b, c.
    c.dof = s.number == 6 ? (lower - 3) + (upper - 1) : lower - static_cast<int>(s.count);
    c.rms_mk = lower + upper > 0 ? std::sqrt(squares / static_cast<double>(lower + upper)) : 0.0;
    if (auto refused = implausible(acceptance_problem(s, with_coefficients))) {
        return *refused;
    }
    if (!settings.u_w.empty() && c.dof > 0) {
        // Each residual over its u_W as a temperature; the triple point's
        // W is 1 by definition and leaves none.
        double chi_squared = 0.0;
        bool every_u = true;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (points[i].w == 1.0) {
                continue;
            }
            const double u_t_mk = settings.u_w[i] / wr_slope(s, points[i].t90) * 1000.0;
            every_u = every_u && u_t_mk > 0.0;
            chi_squared = chi_squared + (c.residual_mk[i] / u_t_mk) * (c.residual_mk[i] / u_t_mk);
        }
        if (every_u && std::isfinite(chi_squared)) {
            c.chi_squared = chi_squared;
            c.chi_squared_probability = chi_squared_probability(chi_squared, c.dof);
        }
    }
    if (auto refused = implausible(residual_problem(c))) {
        return *refused;
    }
    c.warnings = std::move(warnings);
    if (!settings.u_w.empty()) {
        c.u_w = settings.u_w;
        c.sensitivity = sensitivities(s, points, c.coefficients.size());
    }
    return c;
}

std::string uncertainty_statement(const sprt_calibration& c, double k, double p) {
    std::string text;
    if (!c.u_w.empty()) {
        text = "The expanded uncertainty U is the standard uncertainty multiplied by the coverage factor " +
               coverage_text(k, std::nullopt, p) +
               ". It comprises the stated uncertainties u_W of the fixed-point realisations, propagated through "
               "the deviation function to the interpolated temperature. ";
    } else {
        text = "No uncertainties of the calibration points were given: no uncertainty of the interpolated scale "
               "is stated. ";
    }
    return text + "It does not comprise the non-uniqueness of the scale, the user's own measurement of W, "
                  "self-heating at another measuring current, or an immersion other than the calibration's. The "
                  "results relate only to the item calibrated.";
}

}  // namespace vornconv::core::its90
