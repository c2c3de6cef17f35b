// SPDX-License-Identifier: MIT
#include "fit_command.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/catalogue.h"
#include "calibration_report.h"
#include "files.h"
#include "fit_conformity.h"
#include "core/version.h"
#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace core = vornconv::core;
using core::calibration_point;
using core::fitted_coefficients;

core::calibration_settings calibration_settings_of(const options& o, bool classes) {
    core::calibration_settings settings;
    settings.fit.scale = o.scale;
    settings.fit.fixed_r0 = o.r0;
    settings.coverage = o.coverage;
    settings.coverage_probability = o.coverage_probability.value_or(core::default_coverage_probability);
    settings.scale_by_birge = o.has("--scale-by-birge");
    settings.accept_implausible = o.has("--accept-implausible");
    settings.classes = classes;
    settings.nominal_r0 = o.nominal_r0;
    settings.element = o.element;
    return settings;
}

result<core::calibration> fit_points(const points_or_error& points, core::calibration_settings settings) {
    if (!points.ok()) {
        return points.error();
    }
    const calibration_points& given = points.value();
    settings.fit.with_uncertainties = given.with_uncertainties;
    auto calibrated = core::calibrate(given.points, settings);
    if (const auto* refusal = std::get_if<core::calibration_refusal>(&calibrated)) {
        switch (refusal->why) {
        case core::calibration_refusal::implausible:
            return failure{refusal->message + " (--accept-implausible fits anyway)", exit_bad_values};
        case core::calibration_refusal::not_determined:
            break;
        }
        return failure{refusal->message, exit_bad_values};
    }
    return std::get<core::calibration>(std::move(calibrated));
}

// The points of every input in turn, standard input by default; a message
// about one of several files names it.
points_or_error points_from_inputs(const options& o, vornconv::core::point_form form) {
    inputs in;
    if (checked bad = in.open(o)) {
        return *bad;
    }
    calibration_points all;
    for (std::size_t k = 0; k < in.files().size(); ++k) {
        const input_file& f = in.files()[k];
        const points_or_error some =
            points_from_file(f.file, f.name.empty() ? "standard input" : quote(f.name), form);
        if (!some.ok()) {
            failure bad = some.error();
            if (bad.status == exit_bad_values && !f.name.empty()) {
                bad.message = f.name + ": " + bad.message;
            }
            return bad;
        }
        const calibration_points& p = some.value();
        if (k > 0 && !p.points.empty() && !all.points.empty() && p.with_uncertainties != all.with_uncertainties) {
            return failure{f.name + (form == vornconv::core::point_form::ratio
                                         ? ": all points give u_W, or none does"
                                         : ": all points give u_T and u_R, or none does"),
                           exit_bad_values};
        }
        all.with_uncertainties = all.points.empty() ? p.with_uncertainties : all.with_uncertainties;
        if (k == 0) {
            all.leading_comments = p.leading_comments;
        }
        all.points.insert(all.points.end(), p.points.begin(), p.points.end());
    }
    return all;
}

namespace {

// The fit as text. Numbers as a certificate states them: every U to two
// significant digits, each residual and deviation to the decimal place of
// its U, the coefficients to the digits that reproduce the fitted curve
// within a twentieth of its least U; the points as they were read. With
// --digits N, every number to N significant digits. The last line, the
// options for the other commands, keeps the fitted doubles exactly.
class fit_text {
public:
    fit_text(const fit_printing& o, const calibration_points& p, const core::calibration& k, output& out)
        : o_(o), p_(p), k_(k), f_(k.fit), out_(out), unit_(core::unit_of(o.calibration.fit.scale)),
          ohm_(core::unit_ohm) {}

    void print() {
        coefficients();
        statistics();
        residuals();
        expanded_uncertainties();
        if (k_.conformity) {
            print_conformity_text(*k_.conformity, p_, o_.digits, out_);
        } else {
            out_.put("\nconformity to IEC 60751: " + k_.conformity_not_assessed + "; " + std::string(nominal_r0_hint) +
                     "\n");
        }
        options_line();
    }

private:
    bool digits_given() const { return o_.digits >= 0; }
    // A value as read.
    std::string given(double x) const {
        return digits_given() ? core::significant_text(x, o_.digits) : core::number_text(x);
    }
    // An expanded uncertainty.
    std::string uncertainty(double u) const { return core::significant_text(u, digits_given() ? o_.digits : 2); }
    // A value beside its expanded uncertainty u.
    std::string beside(double x, double u) const {
        return digits_given() ? core::significant_text(x, o_.digits) : core::rounded_to(x, u);
    }
    // A statistic: two significant digits.
    std::string statistic(double x) const { return core::significant_text(x, digits_given() ? o_.digits : 2); }
    // Without a U, the shortest form that reads back as the fitted double.
    std::string coefficient(double x) const {
        return digits_given() ? core::significant_text(x, o_.digits) : core::coefficient_text(k_, x);
    }

    // A column after the first.
    void cell(const std::string& text) {
        out_.put('\t');
        out_.put(text);
    }

    static std::string with_unit(const std::string& number, std::string_view unit) {
        return unit.empty() ? number : number + " " + std::string(unit);
    }

    void coefficients() {
        const double values[4] = {f_.r0, f_.a, f_.b, f_.c};
        for (std::size_t k = 0; k < 4; ++k) {
            const core::coefficient_entry& e = core::coefficient_entries[k];
            out_.put(e.name);
            out_.put(" = ");
            if (k == 3 && !f_.c_fitted) {
                out_.put("0 (not fitted: no point below 0 degC)\n");
                continue;
            }
            if (k == 0 && !f_.r0_fitted) {
                out_.put(with_unit(given(values[k]), e.unit) + " (fixed)\n");
                continue;
            }
            out_.put(with_unit(coefficient(values[k]), e.unit));
            if (f_.uncertainty_estimated) {
                out_.put(", U(" + std::string(e.name) + ") = " + with_unit(uncertainty(k_.coverage * k_.u[k]), e.unit));
            }
            out_.put('\n');
        }
        out_.put("alpha = " + with_unit(coefficient(f_.alpha), core::coefficient_entries[1].unit) + "\n");
        out_.put("delta = " + coefficient(f_.delta) + "\n");
        out_.put("beta = " + coefficient(f_.beta) + "\n");
    }

    void statistics() {
        out_.put("\ncalibrated span: " + given(f_.span_lo) + " to " + given(f_.span_hi) + " " + unit_ + "\n");
        out_.put("degrees of freedom: " + std::to_string(f_.dof) + "; RMS residual: " +
                 statistic(f_.rms_residual_ohms) + " " + ohm_ + ", " + statistic(f_.rms_residual_degrees) + " " +
                 unit_ + "\n");
        if (k_.consistency) {
            out_.put("consistency: " + core::consistency_text(*k_.consistency) + "\n");
            if (!k_.consistency->consistent) {
                out_.put("warning: " + core::consistency_warning(*k_.consistency) +
                         (k_.consistency->scaled ? std::string() : "; --scale-by-birge scales them by the Birge ratio") +
                         "\n");
            }
        }
        if (!f_.uncertainty_estimated) {
            out_.put("exact fit: no degrees of freedom, uncertainty not estimated\n");
            return;
        }
        out_.put("expanded uncertainties U: " + core::coverage_text(k_) + "\n");
        out_.put(f_.weighted ? "uncertainties from the points' u_T and u_R, weighted by 1/u_eff^2 (" +
                                   std::to_string(f_.passes) + (f_.passes == 1 ? " pass)\n" : " passes)\n")
                             : "uncertainties from the scatter of the residuals, s^2 (J^T J)^-1\n");
        // The correlations of what was fitted.
        std::vector<std::size_t> fitted;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k_.fitted(k)) {
                fitted.push_back(k);
            }
        }
        out_.put("correlation:\n");
        for (const std::size_t k : fitted) {
            out_.put('\t');
            out_.put(core::coefficient_entries[k].name);
        }
        out_.put('\n');
        for (const std::size_t i : fitted) {
            out_.put(core::coefficient_entries[i].name);
            for (const std::size_t j : fitted) {
                out_.put('\t');
                out_.number(k_.correlation[i][j], o_.digits < 0 ? 6 : o_.digits);
            }
            out_.put('\n');
        }
    }

    void residuals() {
        out_.put("\nt_" + unit_ + "\tR_" + ohm_ + "\tresidual_" + ohm_ + "\tresidual_" + unit_);
        if (f_.weighted) {
            out_.put("\tu_eff_" + ohm_);
        }
        if (f_.uncertainty_estimated) {
            out_.put("\tU_curve_" + unit_ + "\tU_residual_" + unit_ + "\tz");
        }
        out_.put('\n');
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const core::point_residual& r = k_.residuals[i];
            out_.put(given(p_.points[i].t) + "\t" + given(p_.points[i].r) + "\t");
            out_.put(beside(r.ohms, r.U_residual_ohms) + "\t" + beside(r.degrees, r.U_residual));
            if (f_.weighted) {
                cell(statistic(r.u_eff_ohms));
            }
            if (f_.uncertainty_estimated) {
                cell(uncertainty(r.U_curve));
                cell(uncertainty(r.U_residual));
                out_.put('\t');
                // Where the point alone sets the curve, its residual is 0
                // by construction and has no z.
                out_.put(std::isnan(r.z) ? std::string("-") : core::number_text(r.z, digits_given() ? o_.digits : 2));
                if (r.outlier) {
                    out_.put("\tpossible outlier");
                }
            }
            out_.put('\n');
        }
        out_.put("\nlargest residual: " + statistic(k_.largest_residual_ohms) + " " + ohm_ + ", " +
                 statistic(k_.largest_residual_degrees) + " " + unit_ + "\n");
    }

    void expanded_uncertainties() {
        if (!f_.uncertainty_estimated) {
            return;
        }
        out_.put("\nexpanded uncertainty of the fitted curve, " + core::coverage_text(k_) + ":\nt_" + unit_ + "\tU_" +
                 unit_ + "\tU_" + ohm_ + "\n");
        for (const core::span_uncertainty& row : k_.across_span) {
            out_.put(given(row.t) + "\t" + uncertainty(row.U_degrees) + "\t" + uncertainty(row.U_ohms) + "\n");
        }
    }

    // The options that the other commands take, exactly these doubles.
    void options_line() {
        out_.put("\n--r0 ");
        out_.number(f_.r0, -1);
        out_.put(" --user ");
        out_.number(f_.a, -1);
        out_.put(',');
        out_.number(f_.b, -1);
        out_.put(',');
        out_.number(f_.c, -1);
        out_.put('\n');
    }

    const fit_printing& o_;
    const calibration_points& p_;
    const core::calibration& k_;
    const fitted_coefficients& f_;
    output& out_;
    std::string unit_;
    std::string ohm_;
};

// Numbers are the shortest decimals that read back as the same doubles; what
// is not estimated is null. The keys are fixed, so nothing needs escaping.
void print_json(const fit_printing& o, const calibration_points& p, const core::calibration& k, output& out) {
    const fitted_coefficients& f = k.fit;
    const auto member = [&](const char* name, double x, const char* after) {
        out.put('"');
        out.put(name);
        out.put("\": ");
        out.json_number(x);
        out.put(after);
    };
    out.put("{\n  \"version\": \"" + core::version_string() + "\",\n  \"scale\": \"");
    for (const core::scale_entry& s : core::scales) {
        if (s.code == o.calibration.fit.scale) {
            out.put(s.name);
        }
    }
    out.put("\",\n  ");
    member("r0", f.r0, ",\n  ");
    member("a", f.a, ",\n  ");
    member("b", f.b, ",\n  ");
    member("c", f.c, ",\n  ");
    out.put(f.c_fitted ? "\"c_fitted\": true,\n  " : "\"c_fitted\": false,\n  ");
    member("alpha", f.alpha, ",\n  ");
    member("delta", f.delta, ",\n  ");
    member("beta", f.beta, ",\n  ");
    member("u_r0", k.u[0], ",\n  ");
    member("u_a", k.u[1], ",\n  ");
    member("u_b", k.u[2], ",\n  ");
    member("u_c", k.u[3], ",\n  ");
    out.put("\"covariance\": ");
    if (!f.uncertainty_estimated) {
        out.put("null");
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            out.put(i == 0 ? "[[" : ", [");
            for (std::size_t j = 0; j < 4; ++j) {
                out.put(j == 0 ? "" : ", ");
                out.json_number(f.covariance[i][j]);
            }
            out.put("]");
        }
        out.put("]");
    }
    out.put(",\n  \"dof\": " + std::to_string(f.dof) + ",\n  ");
    member("rms_residual_ohms", f.rms_residual_ohms, ",\n  ");
    member("rms_residual_degrees", f.rms_residual_degrees, ",\n  ");
    member("birge_ratio", f.birge_ratio, ",\n  ");
    member("coverage", k.coverage, ",\n  ");
    member("k", k.coverage, ",\n  ");
    member("coverage_probability", k.coverage_probability, ",\n  ");
    out.put("\"coverage_dof\": " + (k.coverage_dof ? std::to_string(*k.coverage_dof) : std::string("null")) + ",\n  ");
    out.put("\"consistent\": ");
    out.put(!k.consistency ? "null" : k.consistency->consistent ? "true" : "false");
    out.put(",\n  \"consistency\": ");
    if (k.consistency) {
        out.put("{");
        member("chi_squared", k.consistency->chi_squared, ", ");
        out.put("\"dof\": " + std::to_string(k.consistency->dof) + ", ");
        member("birge_ratio", k.consistency->birge_ratio, ", ");
        member("probability", k.consistency->probability, ", ");
        out.put(k.consistency->scaled ? "\"scaled\": true}" : "\"scaled\": false}");
    } else {
        out.put("null");
    }
    out.put(",\n  ");
    out.put("\"span\": [");
    out.json_number(f.span_lo);
    out.put(", ");
    out.json_number(f.span_hi);
    out.put("],\n  ");
    member("max_residual_ohms", f.max_residual_ohms, ",\n  ");
    out.put("\"points\": [");
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        out.put(i == 0 ? "\n    {" : ",\n    {");
        member("t", p.points[i].t, ", ");
        member("r", p.points[i].r, ", ");
        member("residual_ohms", k.residuals[i].ohms, ", ");
        member("residual_degrees", k.residuals[i].degrees, ", ");
        member("u_eff_ohms", k.residuals[i].u_eff_ohms, ", ");
        member("U_curve_degrees", k.residuals[i].U_curve, ", ");
        member("U_residual_degrees", k.residuals[i].U_residual, ", ");
        member("U_residual_ohms", k.residuals[i].U_residual_ohms, ", ");
        member("z", k.residuals[i].z, ", ");
        out.put(k.residuals[i].outlier ? "\"outlier\": true}" : "\"outlier\": false}");
    }
    out.put("\n  ],\n  ");
    if (k.conformity) {
        print_conformity_json(*k.conformity, p, out);
    } else {
        out.put("\"conformity\": {\"assessed\": false, \"reason\": ");
        out.json_string(k.conformity_not_assessed);
        out.put("}");
    }
    out.put("\n}\n");
}

}  // namespace

result<int> run_fit(const options& o, output& out) {
    if (o.digits == 0 || o.digits > 17) {
        return usage_failure("--digits " + std::to_string(o.digits) + ": fit prints 1 to 17 significant digits");
    }
    const fit_printing settings{calibration_settings_of(o, true), o.format, o.digits, o.report, o.report_step,
                                o.arguments, o.inputs, !o.values.empty(), o.certificate};
    if (!settings.report.empty()) {
        if (checked bad = check_target(o, "--report", settings.report)) {
            return *bad;
        }
    }
    const points_or_error points = o.values.empty() ? points_from_inputs(o) : points_from_arguments(o.values);
    const result<core::calibration> fitted = fit_points(points, settings.calibration);
    if (!fitted.ok()) {
        failure bad = fitted.error();
        if (bad.status == exit_bad_values) {
            bad.message = "fit: " + bad.message;
        }
        return bad;
    }
    const calibration_points& given = points.value();
    const core::calibration& k = fitted.value();
    // The report is made before anything is printed: its usage errors
    // leave no output behind.
    std::string report;
    if (!settings.report.empty()) {
        result<std::string> made = calibration_report(settings, given, k);
        if (!made.ok()) {
            return made.error();
        }
        report = std::move(made).value();
    }
    if (k.consistency && !k.consistency->consistent) {
        out.warn(core::consistency_warning(*k.consistency));
    }
    if (settings.format == output_format::json) {
        print_json(settings, given, k, out);
    } else {
        fit_text(settings, given, k, out).print();
    }
    if (!settings.report.empty()) {
        if (checked bad = write_whole_file(o, "--report", settings.report, report)) {
            return *bad;  // what was printed stands: the report alone failed
        }
    }
    return 0;
}

}  // namespace vornconv_cli
