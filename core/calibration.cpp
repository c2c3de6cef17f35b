// SPDX-License-Identifier: MIT
#include "calibration.h"

#include "conversions.h"
#include "numbers.h"
#include "round_temperatures.h"
#include "sensor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

namespace vornconv::core {

namespace {

// NaN stands for a quantity the fit gave no estimate of, so anything computed from it also reads
// NaN.
constexpr double not_estimated = std::numeric_limits<double>::quiet_NaN();

// Coefficients are indexed 0 R0, 1 A, 2 B, 3 C, as calibration::fitted takes them. Each
// correlation is the covariance over the product of both standard deviations, so the diagonal
// comes out 1 to rounding. An unfitted coefficient gets u = 0 but a NaN correlation.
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
    double s_squared = not_estimated;
    // Only an unweighted fit with spare degrees of freedom gives s^2, e.g. residuals 0.01, -0.02
    // and 0.02 ohm with dof 1 give s^2 = 0.0009. A weighted fit takes sigma from u_eff instead,
    // and dof 0 leaves s^2 NaN for every point.
    if (!f.weighted && f.dof > 0) {
        double squares = 0.0;
        for (const double r : f.residual_ohms) {
            squares = squares + r * r;
        }
        s_squared = squares / f.dof;
    }
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const calibration_point& p = c.points[i];
        const double celsius = to_celsius(p.t, scale);
        const double slope = resistance_slope(celsius, {f.a, f.b, f.c}, f.r0);
        const double u_curve = resistance_uncertainty(f, p.t, scale);
        const double sigma_squared = f.weighted ? f.u_eff_ohms[i] * f.u_eff_ohms[i] : s_squared;
        // Rounding may take the difference a hair below 0 where the point
        // alone sets the curve there (leverage 1).
        const double difference = sigma_squared - u_curve * u_curve;
        // The NaN test comes first because std::max(0.0, NaN) returns 0.0, which would turn "not
        // estimated" into an exact zero.
        const double u_residual = std::isnan(difference) ? not_estimated : std::sqrt(std::max(0.0, difference));
        // The test is false for both 0 and NaN, so a point of leverage 1 or a fit without
        // uncertainties gets z = NaN. Its outlier flag is then false, since no comparison with NaN
        // holds.
        const double z = u_residual > 0.0 ? f.residual_ohms[i] / u_residual : not_estimated;
        // The fields follow point_residual's declared order. U_residual turns ohms into degrees by
        // dividing by the curve's slope dR/dT at the point.
        point_residual r{f.residual_ohms[i],
                         f.residual_degrees[i],
                         f.weighted ? f.u_eff_ohms[i] : not_estimated,
                         c.coverage * temperature_uncertainty(f, p.t, scale),
                         c.coverage * difference_from_celsius(u_residual / slope, scale),
                         c.coverage * u_residual,
                         z,
                         std::fabs(z) > outlier_z};
        c.residuals.push_back(r);
        c.largest_residual_degrees = std::max(c.largest_residual_degrees, std::fabs(f.residual_degrees[i]));
    }
}

// chi^2 of the stated uncertainties, and with scale_by_birge the
// uncertainties scaled so that the points bear them out.
void check_consistency(calibration& c, bool scale_by_birge) {
    // The reference is not const: with scaling, this changes the fit that the later steps read.
    // Unweighted fits and fits with no degree of freedom leave consistency empty.
    fitted_coefficients& f = c.fit;
    if (!f.weighted || f.dof <= 0) {
        return;
    }
    double chi_squared = 0.0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        // A zero u_eff makes this term infinite.
        const double normalised = f.residual_ohms[i] / f.u_eff_ohms[i];
        chi_squared = chi_squared + normalised * normalised;
    }
    const double probability = chi_squared_probability(chi_squared, f.dof);
    // The check is written as !(p < threshold), so a NaN probability counts as consistent. The
    // Birge ratio comes from the fit, not from the chi^2 above.
    consistency_check check{chi_squared, f.dof, f.birge_ratio, probability, !(probability < consistency_threshold),
                            false};
    // Uncertainties scale by b and variances by b^2. With b = 3.3, a u_eff of 0.01 ohm becomes
    // 0.033 and a covariance of 1e-6 becomes 1.089e-5.
    if (scale_by_birge && f.birge_ratio > 1.0) {
        const double b = f.birge_ratio;
        for (double& u : f.u_eff_ohms) {
            u = u * b;
        }
        for (matrix4* m : {&f.unknowns_covariance, &f.covariance}) {
            for (auto& row : *m) {
                for (double& x : row) {
                    x = x * b * b;
                }
            }
        }
        check.scaled = true;
    }
    c.consistency = check;
}

void uncertainty_across_span(calibration& c, scale_code scale) {
    const fitted_coefficients& f = c.fit;
    if (!f.uncertainty_estimated) {
        return;
    }
    // There are at most span_uncertainty_round_rows rows, each with the curve's expanded U in
    // degrees and in ohms.
    for (const double t : round_temperatures(f.span_lo, f.span_hi, span_uncertainty_round_rows)) {
        c.across_span.push_back(
            {t, c.coverage * temperature_uncertainty(f, t, scale), c.coverage * resistance_uncertainty(f, t, scale)});
    }
}

// The fewest significant digits, from 4, of R0 (where fitted), A, B and C
// whose curve stays within a twentieth of the fitted curve's least U across
// the span, in degrees, at the span's ends, every point, and 200 steps
// between.
int coefficient_digits(const calibration& c, scale_code scale) {
    const fitted_coefficients& f = c.fit;
    // The negated test also catches a NaN coverage, from a fit with no degree of freedom.
    if (!f.uncertainty_estimated || !(c.coverage > 0.0)) {
        return 17;
    }
    std::vector<double> ts;
    for (int i = 0; i <= 200; ++i) {
        // The last step is set to span_hi exactly, because lo + (hi - lo) * 200 / 200 may miss it
        // by rounding.
        ts.push_back(i == 200 ? f.span_hi : f.span_lo + (f.span_hi - f.span_lo) * i / 200.0);
    }
    for (const calibration_point& p : c.points) {
        ts.push_back(p.t);
    }
    double least_u = std::numeric_limits<double>::infinity();
    for (const double t : ts) {
        least_u = std::min(least_u, c.coverage * temperature_uncertainty(f, t, scale));
    }
    // Catches a least U of 0 as well as NaN.
    if (!(least_u > 0.0)) {
        return 17;
    }
    const coefficient_set fitted{f.a, f.b, f.c};
    // The gap between the rounded and fitted curves is taken in ohms and then turned into degrees
    // through the fitted curve's slope. For example, a least U of 0.05 degC allows 0.0025 degC.
    // The first digit count that holds at every temperature wins; if none up to 16 holds, the
    // result is 17.
    for (int digits = 4; digits < 17; ++digits) {
        const coefficient_set near{rounded_to_significant(f.a, digits), rounded_to_significant(f.b, digits),
                                    rounded_to_significant(f.c, digits)};
        const double r0 = f.r0_fitted ? rounded_to_significant(f.r0, digits) : f.r0;
        bool within = true;
        for (std::size_t i = 0; i < ts.size() && within; ++i) {
            const double celsius = to_celsius(ts[i], scale);
            const double ohms = cvd_resistance(celsius, near, r0) - cvd_resistance(celsius, fitted, f.r0);
            const double degrees = difference_from_celsius(ohms / resistance_slope(celsius, fitted, f.r0), scale);
            within = std::fabs(degrees) <= least_u / 20.0;
        }
        if (within) {
            return digits;
        }
    }
    return 17;
}

}  // namespace

// A failed fit is refused as not determined, with the fit's own message. A fit judged implausible
// is refused too, unless the settings accept it.
std::variant<calibration, calibration_refusal> calibrate(const std::vector<calibration_point>& points,
                                                         const calibration_settings& settings) {
    auto fitted = fit_calibration(points, settings.fit);
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        return calibration_refusal{*message, calibration_refusal::not_determined};
    }
    calibration c{};
    c.points = points;
    c.fit = std::get<fitted_coefficients>(std::move(fitted));
    if (!settings.accept_implausible) {
        if (std::optional<std::string> why = implausibility(c.fit, settings.fit.scale)) {
            return calibration_refusal{*why, calibration_refusal::implausible};
        }
    }
    // k of Student's t where s comes from the residuals' scatter; of the
    // normal distribution where the points state their uncertainties.
    c.coverage_dof = c.fit.weighted ? std::nullopt : std::optional<int>(c.fit.dof);
    // An unweighted fit with dof 0 has no k: the coverage and its probability both stay NaN. A
    // given k yields its probability; otherwise the probability yields k.
    const bool k_known = c.fit.weighted || c.fit.dof > 0;
    if (settings.coverage) {
        c.coverage = *settings.coverage;
        c.coverage_probability = k_known ? coverage_probability_of(c.coverage, c.coverage_dof) : not_estimated;
    } else {
        c.coverage_probability = settings.coverage_probability;
        c.coverage = k_known ? coverage_factor(c.coverage_probability, c.coverage_dof) : not_estimated;
    }
    // This runs before every later step so that Birge scaling reaches the conformity, the standard
    // uncertainties, the residuals, the span and the digits.
    check_consistency(c, settings.scale_by_birge);
    if (settings.classes) {
        // A nominal R0 that is given wins. Otherwise one is sought from the fitted R0, and if none
        // is found the reason is stored as text.
        const std::optional<double> nominal = settings.nominal_r0 ? settings.nominal_r0 : nominal_r0_of(c.fit.r0);
        if (nominal) {
            conformity_settings judged{*nominal, settings.element, settings.fit.scale, c.coverage,
                                       settings.fit.with_uncertainties};
            // Conformity uses the Birge ratio only where it was applied, and marks the
            // uncertainties contradicted where they were inconsistent but left unscaled.
            judged.uncertainty_scale = c.consistency && c.consistency->scaled ? c.consistency->birge_ratio : 1.0;
            judged.uncertainties_contradicted = c.consistency && !c.consistency->consistent && !c.consistency->scaled;
            c.conformity = calibration_conformity{judged, conformity_of(points, judged)};
        } else {
            c.conformity_not_assessed = not_assessed_text(c.fit.r0);
        }
    }
    standard_uncertainties(c);
    point_residuals(c, settings.fit.scale);
    uncertainty_across_span(c, settings.fit.scale);
    // Comes last because it needs the coverage and the covariance as possibly scaled.
    c.coefficient_digits = coefficient_digits(c, settings.fit.scale);
    return c;
}

std::string coverage_text(const calibration& c) {
    return coverage_text(c.coverage, c.coverage_dof, c.coverage_probability);
}

std::string consistency_text(const consistency_check& c) {
    // chi^2 and the Birge ratio are printed to 3 significant digits, and "degree" is singular for
    // one degree of freedom.
    std::string text = "chi^2 = " + significant_text(c.chi_squared, 3) + " for " + std::to_string(c.dof) +
                       (c.dof == 1 ? " degree of freedom" : " degrees of freedom") + ", Birge ratio " +
                       significant_text(c.birge_ratio, 3) + ", probability of a chi^2 at least as large ";
    // Probabilities below 1e-6 print as a bound rather than a number, otherwise to 2 significant
    // digits.
    text += c.probability < 1e-6 ? std::string("below 1e-6") : significant_text(c.probability, 2);
    if (c.scaled) {
        text += "; every stated uncertainty multiplied by the Birge ratio";
    }
    return text;
}

std::string consistency_warning(const consistency_check& c) {
    return "the residuals exceed the points' stated uncertainties (" + consistency_text(c) + "; at most " +
           number_text(consistency_threshold) + " is taken as a contradiction): an uncertainty is understated or a "
           "point is wrong";
}

std::string coefficient_text(const calibration& c, double x) {
    // 17 stands for "no U": the number then prints as the shortest text that number_text gives for
    // it.
    return c.coefficient_digits < 17 ? significant_text(x, c.coefficient_digits) : number_text(x);
}

std::string uncertainty_statement(const calibration& c) {
    std::string text = "The expanded uncertainty U is the standard uncertainty multiplied by the coverage factor " +
                       coverage_text(c) + ". ";
    // The wording follows the fit: stated uncertainties where weighted, scatter about the curve
    // otherwise.
    text += c.fit.weighted ? "It comprises the stated uncertainties of the calibration points"
                           : "It comprises the scatter of the calibration points about the fitted curve";
    // Mentions the Birge ratio only where the uncertainties were actually multiplied by it.
    if (c.consistency && c.consistency->scaled) {
        text += ", multiplied by the Birge ratio";
    }
    text += ", propagated through the fit. It does not comprise the user's own reading of the sensor, "
            "self-heating at another measuring current, drift, hysteresis, or an immersion other than the "
            "calibration's. The results relate only to the item calibrated.";
    return text;
}

}  // namespace vornconv::core
