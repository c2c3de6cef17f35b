// SPDX-License-Identifier: MIT
#include "its90_fit_command.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/coverage_statistics.h"
#include "core/its90_calibration.h"
#include "core/version.h"
#include "files.h"
#include "fit_command.h"
#include "its90_report.h"
#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace its90 = vornconv::core::its90;
namespace core = vornconv::core;

namespace {

// Pairs the fit with the temperatures exactly as they were read, in the user's scale, so the text
// table and the certificate can show each point as given; given_t is indexed with the same i as
// calibration.points and calibration.residual_mk, so it must keep the points' order and count.
struct fitted_sprt {
    std::vector<double> given_t;  // the points' temperatures as given, in the scale
    its90::sprt_calibration calibration;
    std::vector<std::string> item_lines;  // the points' leading # lines
};

// Points T,W, or T,R with --rtpw, fitted; or the message of why not.
result<fitted_sprt> fit_sprt(const options& o) {
    // Points are read in ratio form from files or from the command's own values alike; with --rtpw
    // the second column holds R, which calibrate_sprt turns into W.
    const core::point_form form = core::point_form::ratio;
    // Values on the command line take the place of input files: the files are read only when there
    // are no values.
    const points_or_error read = o.values.empty() ? points_from_inputs(o, form) : points_from_arguments(o.values, form);
    if (!read.ok()) {
        return read.error();
    }
    const calibration_points& given = read.value();
    // fit_subrange is dereferenced without a check, so it must be set whenever this command runs.
    result<its90::sprt_calibration> calibrated = calibrate_sprt(o, *o.fit_subrange, given);
    if (!calibrated.ok()) {
        return calibrated.error();
    }
    // The temperatures are copied out before the result is built, because only the kelvin values
    // go into the calibration's points.
    std::vector<double> given_t;
    for (const calibration_point& p : given.points) {
        given_t.push_back(p.t);
    }
    return fitted_sprt{std::move(given_t), std::move(calibrated).value(), given.leading_comments};
}

// What its90-fit prints, built once from the options.
struct its90_fit_settings {
    // Points into the options' subrange and is not owned; the settings must not outlive the
    // options.
    const its90::subrange* fit_subrange;
    core::scale_code scale;
    std::optional<double> rtpw;  // the points are T,R: R_tpw
    int digits;
    core::stated_coverage coverage;  // of U(T): --coverage, or the normal k of --coverage-probability
};

// The coverage is either --coverage as given or the normal k of --coverage-probability, with
// default_coverage_probability standing in when neither probability nor coverage was given.
its90_fit_settings its90_fit_settings_of(const options& o) {
    return {o.fit_subrange, o.scale, o.rtpw, o.digits,
            core::stated_coverage_of(o.coverage, o.coverage_probability.value_or(core::default_coverage_probability))};
}

// Builds the options that rebuild this SPRT for other commands: subrange 7 fitted from T,R with
// R_tpw 25.5 and coefficients a and b gives "--its90 7 --rtpw 25.5 --coefficients a,b", each
// number in number_text form.
std::string options_line(const its90_fit_settings& o, const fitted_sprt& f) {
    std::string line = "--its90 " + std::to_string(o.fit_subrange->number);
    // --rtpw is only repeated when the points were T,R, since then the coefficients belong with
    // that R_tpw.
    if (o.rtpw) {
        line += " --rtpw " + number_text(*o.rtpw);
    }
    line += " --coefficients ";
    for (std::size_t k = 0; k < f.calibration.coefficients.size(); ++k) {
        if (k > 0) {
            line += ',';
        }
        line += number_text(f.calibration.coefficients[k]);
    }
    return line;
}

// Writes the header, warnings, coefficients, the point table, the fit statistics, the optional
// U(T) table and the options line, in that order.
void print_text(const its90_fit_settings& o, const fitted_sprt& f, output& out) {
    const its90::subrange& s = *o.fit_subrange;
    const std::string unit(core::unit_of(o.scale));
    out.put("ITS-90 subrange " + std::to_string(s.number) + " (" + number_text(s.lo) + " K to " +
            number_text(s.hi) + " K): W - Wr = " + std::string(s.form) + "\n");
    for (const std::string& warning : f.calibration.warnings) {
        out.put("warning: " + warning + "\n");
    }
    // names is indexed with k up to the number of coefficients, so the subrange must name at least
    // as many coefficients as the fit returns.
    const std::vector<std::string_view> names = its90::coefficient_names(s);
    for (std::size_t k = 0; k < f.calibration.coefficients.size(); ++k) {
        out.put(names[k]);
        out.put(" = ");
        out.number(f.calibration.coefficients[k], o.digits);
        out.put('\n');
    }
    out.put("\nt_" + unit + "\tW\tresidual_mK\n");
    for (std::size_t i = 0; i < f.calibration.points.size(); ++i) {
        // Each row shows the temperature as given, W, and the residual in mK, tab-separated to
        // match the header above.
        out.number(f.given_t[i], o.digits);
        out.put('\t');
        out.number(f.calibration.points[i].w, o.digits);
        out.put('\t');
        out.number(f.calibration.residual_mk[i], o.digits);
        out.put('\n');
    }
    out.put("RMS of the residuals ");
    out.number(f.calibration.rms_mk, o.digits);
    // Any count but 1, zero included, takes the plural "degrees".
    out.put(" mK, " + std::to_string(f.calibration.dof) + " degree" + (f.calibration.dof == 1 ? "" : "s") +
            " of freedom\n");
    // The chi-squared line is left out whenever the value is not finite.
    if (std::isfinite(f.calibration.chi_squared)) {
        out.put("consistency with the points' u_W: chi^2 = " + vornconv::core::significant_text(f.calibration.chi_squared, 3) +
                ", probability of one at least as large " +
                vornconv::core::significant_text(f.calibration.chi_squared_probability, 2) + "\n");
    }
    // U(T) is only tabled when the points carried uncertainties, since u_W is its only source.
    if (!f.calibration.u_w.empty()) {
        out.put("\nU(T), " + core::coverage_text(o.coverage.k, std::nullopt, o.coverage.probability) +
                ", from the points' u_W through the fit; the reading's own uncertainty not included\n");
        out.put("t_" + unit + "\tU_" + unit + "\n");
        for (const its90::uncertainty_row& row : its90::uncertainty_table(f.calibration, o.scale, o.coverage.k)) {
            out.number(row.t, o.digits);
            out.put('\t');
            out.number(row.expanded, o.digits);
            out.put('\n');
        }
    }
    // A blank line, then the options line, so it can be copied on its own.
    out.put("\n");
    out.put(options_line(o, f));
    out.put("\n");
}

// Writes one JSON object by hand with keys in a fixed order; unlike the text output, the points
// give T90 in kelvin rather than the temperature as read.
void print_json(const its90_fit_settings& o, const fitted_sprt& f, output& out) {
    const its90::subrange& s = *o.fit_subrange;
    out.put("{\n  \"version\": \"" + core::version_string() + "\",\n  \"subrange\": " + std::to_string(s.number) +
            ",\n  \"range_kelvin\": [");
    out.json_number(s.lo);
    out.put(", ");
    out.json_number(s.hi);
    out.put("],\n  \"form\": \"" + std::string(s.form) + "\",\n  \"names\": [");
    const std::vector<std::string_view> names = its90::coefficient_names(s);
    for (std::size_t k = 0; k < names.size(); ++k) {
        out.put(k == 0 ? "\"" : ", \"");
        out.put(names[k]);
        out.put("\"");
    }
    out.put("],\n  \"coefficients\": [");
    for (std::size_t k = 0; k < f.calibration.coefficients.size(); ++k) {
        out.put(k == 0 ? "" : ", ");
        out.json_number(f.calibration.coefficients[k]);
    }
    out.put("],\n  \"rtpw\": ");
    // Without --rtpw a NaN is passed, for json_number to write as it writes any non-finite number.
    out.json_number(o.rtpw ? *o.rtpw : std::nan(""));
    out.put(",\n  \"points\": [");
    for (std::size_t i = 0; i < f.calibration.points.size(); ++i) {
        out.put(i == 0 ? "\n    {\"t90_kelvin\": " : ",\n    {\"t90_kelvin\": ");
        out.json_number(f.calibration.points[i].t90);
        out.put(", \"w\": ");
        out.json_number(f.calibration.points[i].w);
        out.put(", \"residual_mK\": ");
        out.json_number(f.calibration.residual_mk[i]);
        out.put("}");
    }
    out.put("\n  ],\n  \"rms_mK\": ");
    out.json_number(f.calibration.rms_mk);
    out.put(",\n  \"dof\": " + std::to_string(f.calibration.dof) + ",\n  \"chi_squared\": ");
    out.json_number(f.calibration.chi_squared);
    out.put(",\n  \"chi_squared_probability\": ");
    out.json_number(f.calibration.chi_squared_probability);
    out.put(",\n  \"warnings\": [");
    for (std::size_t k = 0; k < f.calibration.warnings.size(); ++k) {
        out.put(k == 0 ? "" : ", ");
        out.json_string(f.calibration.warnings[k]);
    }
    out.put("]");
    // u_w, the coefficients' covariance, k, the coverage probability and the uncertainty table
    // only appear together, and only when the points carried uncertainties.
    if (!f.calibration.u_w.empty()) {
        out.put(",\n  \"u_w\": [");
        for (std::size_t i = 0; i < f.calibration.u_w.size(); ++i) {
            out.put(i == 0 ? "" : ", ");
            out.json_number(f.calibration.u_w[i]);
        }
        out.put("],\n  \"covariance\": [");
        // Each row of the covariance matrix becomes a nested array, so the result is an array of
        // arrays.
        const std::vector<std::vector<double>> v = its90::coefficient_covariance(f.calibration);
        for (std::size_t k = 0; k < v.size(); ++k) {
            out.put(k == 0 ? "[" : ", [");
            for (std::size_t l = 0; l < v[k].size(); ++l) {
                out.put(l == 0 ? "" : ", ");
                out.json_number(v[k][l]);
            }
            out.put("]");
        }
        out.put("],\n  \"k\": ");
        out.json_number(o.coverage.k);
        out.put(",\n  \"coverage_probability\": ");
        out.json_number(o.coverage.probability);
        out.put(",\n  \"uncertainty\": [");
        const std::vector<its90::uncertainty_row> rows = its90::uncertainty_table(f.calibration, o.scale, o.coverage.k);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out.put(i == 0 ? "\n    {\"t\": " : ",\n    {\"t\": ");
            out.json_number(rows[i].t);
            out.put(", \"U\": ");
            out.json_number(rows[i].expanded);
            out.put("}");
        }
        out.put("\n  ]");
    }
    out.put(",\n  \"options\": \"" + options_line(o, f) + "\"\n}\n");
}

}  // namespace

// Converts each point to kelvin and W before fitting; with --rtpw both R and u_R are divided by
// R_tpw, so R = 27.5 with R_tpw = 25.5 gives W = 1.0784...
result<its90::sprt_calibration> calibrate_sprt(const options& o, const its90::subrange& subrange,
                                               const calibration_points& given) {
    std::vector<its90::point> points;
    // u_w starts empty and is filled below only when the points carry uncertainties, so it is
    // either empty or holds one entry per point.
    its90::sprt_calibration_settings settings{o.rtpw, o.has("--accept-implausible"), {}};
    for (const calibration_point& p : given.points) {
        points.push_back({core::to_kelvin(p.t, o.scale), o.rtpw ? p.r / *o.rtpw : p.r});
        if (given.with_uncertainties) {
            settings.u_w.push_back(o.rtpw ? p.u_r / *o.rtpw : p.u_r);
        }
    }
    auto calibrated = its90::calibrate(subrange, points, settings);
    // A refusal becomes a failure with exit_bad_values; an implausible fit also names the option
    // that would accept it.
    if (const auto* refusal = std::get_if<its90::sprt_refusal>(&calibrated)) {
        return failure{refusal->message +
                           (refusal->why == its90::sprt_refusal::implausible ? " (--accept-implausible fits anyway)" : ""),
                       exit_bad_values};
    }
    return std::get<its90::sprt_calibration>(std::move(calibrated));
}

result<int> run_its90_fit(const options& o, output& out) {
    if (!o.report.empty()) {
        // The --report target is checked before fitting, so a bad path fails before anything is
        // printed.
        if (checked bad = check_target(o, "--report", o.report)) {
            return *bad;
        }
    }
    const result<fitted_sprt> fitted = fit_sprt(o);
    if (!fitted.ok()) {
        failure bad = fitted.error();
        // Only bad-values messages get the command's prefix; other failures pass through
        // unchanged.
        if (bad.status == exit_bad_values) {
            bad.message = "its90-fit: " + bad.message;
        }
        return bad;
    }
    const its90_fit_settings settings = its90_fit_settings_of(o);
    if (o.format == output_format::json) {
        print_json(settings, fitted.value(), out);
    } else {
        print_text(settings, fitted.value(), out);
    }
    // The certificate is built from the same fit and coverage as the printed output, and is
    // written only after that output.
    if (!o.report.empty()) {
        const fitted_sprt& f = fitted.value();
        const std::string page = sprt_certificate({f.calibration, f.given_t, o.scale, o.rtpw, settings.coverage,
                                                    o.certificate, f.item_lines, o.arguments});
        if (checked bad = write_whole_file(o, "--report", o.report, page)) {
            return *bad;  // what was printed stands: the certificate alone failed
        }
    }
    return 0;
}

}  // namespace vornconv_cli
