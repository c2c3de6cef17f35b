// SPDX-License-Identifier: MIT
#include "calibration_report.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "certificate_page.h"
#include "core/conformity.h"
#include "core/measurement_range.h"
#include "messages.h"
#include "numbers.h"
#include "svg_plot.h"

namespace vornconv_cli {

namespace core = vornconv::core;

namespace {

// Cap on the rows that --report-step may ask for. A larger count is a usage failure rather than a
// long table.
constexpr int most_report_rows = 1000;

// The unit of the scale as a certificate writes it.
std::string degrees(core::scale_code scale) { return std::string(core::symbol_of(scale)); }

// The ohm as a certificate writes it.
const std::string ohm(core::symbol_ohm);

// How many decimals the shortest form of x has, or -1 where it has an
// exponent.
int decimals_of(double x) {
    // Counted on number_text's text, so a step of 0.25 gives 2 decimals and a step written without
    // a point gives 0.
    const std::string text = number_text(x);
    if (text.find('e') != std::string::npos) {
        return -1;
    }
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// The temperatures of the calibration table: the multiples of --report-step
// within the span, or of a step of 1, 2 or 5 times a power of ten that
// gives 10 to 40 rows.
result<std::vector<double>> report_temperatures(double lo, double hi, std::optional<double> step) {
    std::vector<double> ts;
    if (!step) {
        // The largest step of 1, 2 or 5 times a power of ten that gives at
        // least 10 rows: the next larger one gives fewer, so this one gives
        // at most 2.5 times as many and 2 more.
        const int top = static_cast<int>(std::floor(std::log10(std::max(hi - lo, 1e-9))));
        // Example, lo 0 and hi 100: top is 2. Steps 500, 200 and 100 give 1, 1 and 2 rows, and 50
        // and 20 give 3 and 6. Step 10 gives 11 rows, 0 to 100, and the decade loop stops because
        // ts now holds 10 or more. If none of the seven decades from top down reaches 10 rows, the
        // table is empty.
        for (int e = top; e >= top - 6 && ts.size() < 10; --e) {
            for (const int m : {5, 2, 1}) {
                // power is 10^|e|, so for e < 0 the step is a division by it: e = -1 and m = 2
                // give 2 / 10.
                const double power = std::pow(10.0, std::abs(e));
                const double s = e >= 0 ? m * power : m / power;
                const double first = std::ceil(lo / s);
                const double last = std::floor(hi / s);
                // Fewer than 10 multiples in the span: try the next smaller m, then the next
                // decade down.
                if (last - first + 1.0 < 10.0) {
                    continue;
                }
                ts.clear();
                for (double k = first; k <= last; k += 1.0) {
                    // k m / 10^-e: each a correctly rounded decimal.
                    ts.push_back(e >= 0 ? k * m * power : k * m / power);
                }
                // m runs 5, 2, 1, so the first m that passes gives the largest step in this
                // decade. This break leaves only the m loop; the decade loop ends on ts.size().
                break;
            }
        }
        return ts;
    }
    // A given step is used as is, from ceil(lo / step) to floor(hi / step). Step 25 over 0..110
    // gives k 0 to 4: 0, 25, 50, 75 and 100.
    const double first = std::ceil(lo / *step);
    const double last = std::floor(hi / *step);
    // Written negated so that a NaN count also fails. A span that holds no multiple of the step
    // fails too, such as step 25 over 30..45.
    if (!(last - first + 1.0 >= 1.0)) {
        return usage_failure("--report-step " + number_text(*step) + ": no multiple of it lies in the span " +
                             number_text(lo) + " to " + number_text(hi));
    }
    if (last - first + 1.0 > most_report_rows) {
        return usage_failure("--report-step " + number_text(*step) + ": more than " +
                             std::to_string(most_report_rows) + " rows; use a larger step");
    }
    // Each k * step is rounded to the step's own decimals so that binary error does not show. For
    // step 0.1 and k 3, 0.30000000000000004 is scaled to 30.000000000000004, rounded to 30 and
    // divided back to 0.3. Steps with no decimals, or written with an exponent, are used
    // unrounded.
    const int decimals = decimals_of(*step);
    const double scale = decimals > 0 ? std::pow(10.0, decimals) : 1.0;
    for (double k = first; k <= last; k += 1.0) {
        const double t = k * *step;
        ts.push_back(decimals > 0 ? std::nearbyint(t * scale) / scale : t);
    }
    return ts;
}

// Builds the HTML of the calibration certificate from the printing options, the points as read and
// the calibration. Each private method returns one section as a string, and page() joins them in a
// fixed order.
class report {
public:
    // Keeps references to o, p, k and k.fit, so all must outlive the report; calibration_report
    // builds it and calls page() in one expression. conformity_ points into k's optional and is
    // null where k has no conformity. fitted_ is a sensor rebuilt from the fitted R0, A, B and C
    // in the fit's scale, used to evaluate the curve.
    report(const fit_printing& o, const calibration_points& p, const core::calibration& k,
           std::vector<double> table_temperatures)
        : o_(o), p_(p), cal_(k), f_(k.fit), conformity_(k.conformity ? &*k.conformity : nullptr), ts_(std::move(table_temperatures)), k_(k.coverage),
          deg_(degrees(o.calibration.fit.scale)), fitted_{k.fit.r0, {k.fit.a, k.fit.b, k.fit.c}, o.calibration.fit.scale} {}

    std::string page() {
        // The verdict also goes into the page title; without a conformity result the title says it
        // was not assessed.
        const std::string verdict =
            conformity_ ? core::verdict_text(conformity_->result) : std::string("conformity not assessed");
        std::string html = certificate_page_start("Calibration certificate: R0 " + num(f_.r0) + " " + ohm + ", " + verdict,
                                                  o_.certificate, p_.leading_comments);
        html += "<p class=\"verdict\" id=\"verdict\">" + html_escaped(headline()) + "</p>\n";
        // The warning appears only when consistency was assessed and found inconsistent; a missing
        // consistency result adds nothing here.
        if (cal_.consistency && !cal_.consistency->consistent) {
            html += "<p class=\"warning\" id=\"consistency-warning\"><strong>" +
                    html_escaped(core::consistency_warning(*cal_.consistency)) + "</strong></p>\n";
        }
        // Sections follow in this order. The conformity part is either the deviation plot with its
        // table or the not-assessed note, and both carry the section id "conformity".
        html += settings() + coefficients() + points() + residuals() + residual_plot() +
                (conformity_ ? deviation_plot() + conformity() : not_assessed()) + calibration_table();
        return html + certificate_page_end(core::uncertainty_statement(cal_), o_.certificate, o_.arguments);
    }

private:
    std::string settings() const {
        std::string s = "<section id=\"settings\">\n<h2>Sensor and settings</h2>\n<table class=\"facts\">\n";
        // Appends one labelled row to s. The value goes in as given, so any text that came from
        // input is escaped by the caller.
        const auto fact = [&](std::string_view name, const std::string& value) {
            s += "<tr><th scope=\"row\">";
            s += name;
            s += "</th><td>" + value + "</td></tr>\n";
        };
        // Any scale other than Celsius is flagged as ITS-90 degrees as given.
        fact("Temperature scale", deg_ + (o_.calibration.fit.scale == VORN_SCALE_CELSIUS ? "" : " (ITS-90 degrees as given)"));
        fact("Points", std::to_string(p_.points.size()) +
                           (p_.with_uncertainties ? ", with standard uncertainties u_T and u_R" : ", no uncertainties"));
        std::string inputs;
        // Named inputs are joined with commas, and "-" is shown as standard input. With none
        // named, the source is the command line or standard input, according to from_arguments.
        for (const std::string_view in : o_.inputs) {
            inputs += (inputs.empty() ? "" : ", ") + html_escaped(in == "-" ? "standard input" : in);
        }
        fact("Read from", inputs.empty() ? (o_.from_arguments ? "the command line" : "standard input") : inputs);
        // Says which of R0 and C were fitted, and whether the fit was weighted (with its pass
        // count) or plain least squares.
        fact("Fit", std::string(f_.r0_fitted ? "R0, " : "R0 fixed, ") + (f_.c_fitted ? "A, B, C" : "A, B") +
                        (f_.weighted ? "; weighted by 1/u_eff\u00b2 (" + std::to_string(f_.passes) + " passes)"
                                     : "; unweighted least squares"));
        // The nominal-curve and element rows exist only when conformity was assessed.
        if (conformity_) {
            fact("Nominal curve", "IEC 60751, R0 = " + num(conformity_->settings.nominal_r0) + " " + ohm);
            fact("Element", html_escaped(std::string(core::element_description(conformity_->settings.element))));
        }
        fact("Coverage", html_escaped(core::coverage_text(cal_)));
        return s + "</table>\n</section>\n";
    }

    std::string coefficients() const {
        std::string s = "<section id=\"coefficients\">\n<h2>Coefficients</h2>\n<table>\n";
        // The U header shows the coverage factor to three significant digits.
        s += header_cells({"", "value", "U (k = " + core::significant_text(k_, 3) + ")", "unit"});
        // Index k runs R0, A, B, C, matching the order of coefficient_entries and of cal_.u.
        const double values[4] = {f_.r0, f_.a, f_.b, f_.c};
        for (std::size_t k = 0; k < 4; ++k) {
            std::string u;
            // A fixed R0 or an unfitted C has no uncertainty. Otherwise U is k_ times the standard
            // uncertainty, or "not estimated" where the fit gave none.
            if ((k == 0 && !f_.r0_fitted) || (k == 3 && !f_.c_fitted)) {
                u = k == 0 ? "fixed" : "not fitted";
            } else {
                u = f_.uncertainty_estimated ? unc(k_ * cal_.u[k]) : "not estimated";
            }
            const core::coefficient_entry& e = core::coefficient_entries[k];
            // A fixed R0 is printed with num as given, while fitted values go through
            // coefficient_text.
            const std::string value = (k == 0 && !f_.r0_fitted) ? num(values[k]) : core::coefficient_text(cal_, values[k]);
            s += "<tr><th scope=\"row\" class=\"text\">" + std::string(e.name) + "</th>" + cell(value) +
                 cell(u) + "<td class=\"text\">" + std::string(e.symbol) + "</td></tr>\n";
        }
        s += "</table>\n<table class=\"facts\">\n";
        const auto fact = [&](std::string_view name, const std::string& value) {
            s += "<tr><th scope=\"row\">";
            s += name;
            s += "</th><td>" + value + "</td></tr>\n";
        };
        // Alpha takes the unit of A, entry 1.
        fact("\u03b1 = A + 100 B",
             core::coefficient_text(cal_, f_.alpha) + " " + std::string(core::coefficient_entries[1].symbol));
        fact("\u03b4, \u03b2", core::coefficient_text(cal_, f_.delta) + ", " + core::coefficient_text(cal_, f_.beta));
        fact("Degrees of freedom \u03bd", std::to_string(f_.dof));
        fact("RMS residual", unc(f_.rms_residual_ohms) + " " + ohm + ", " + unc(f_.rms_residual_degrees) + " " + deg_);
        // A dash where no consistency result exists.
        fact("Consistency", cal_.consistency ? html_escaped(core::consistency_text(*cal_.consistency))
                                             : std::string("\u2014 (no stated uncertainties, or no degree of freedom)"));
        fact("Calibrated span", num(f_.span_lo) + " to " + num(f_.span_hi) + " " + deg_);
        // The fitted values are printed with number_text rather than coefficient_text, as options
        // to pass back to vornconv.
        fact("Options for vornconv", "<code>--r0 " + number_text(f_.r0) + " --user " + number_text(f_.a) + "," +
                                         number_text(f_.b) + "," + number_text(f_.c) + "</code>");
        return s + "</table>\n</section>\n";
    }

    // U_residual of point i. It may be non-finite, and the plots count such a value as 0 when
    // sizing their axes.
    double point_u(std::size_t i) const { return cal_.residuals[i].U_residual; }

    std::string points() const {
        std::string s = "<section id=\"points\">\n<h2>Points as read</h2>\n<table>\n";
        const std::string t = "t (" + deg_ + ")";
        if (p_.with_uncertainties) {
            s += header_cells({t, "R (" + ohm + ")", "u_T (" + deg_ + ")", "u_R (" + ohm + ")"});
        } else {
            s += header_cells({t, "R (" + ohm + ")"});
        }
        for (const core::calibration_point& p : p_.points) {
            s += "<tr>" + cell(num(p.t)) + cell(num(p.r));
            if (p_.with_uncertainties) {
                s += cell(num(p.u_t)) + cell(num(p.u_r));
            }
            s += "</tr>\n";
        }
        return s + "</table>\n</section>\n";
    }

    // Each residual beside its own U, the fitted curve's U at the point,
    // and z.
    std::string residuals() const {
        std::string s = "<section id=\"residuals\">\n<h2>Residuals</h2>\n<table>\n";
        s += header_cells({"t (" + deg_ + ")", "residual (" + ohm + ")", "residual (" + deg_ + ")",
                           "U_curve (" + deg_ + ")", "U_residual (" + deg_ + ")", "z"});
        // cal_.residuals is indexed by point, so it must hold one entry per point, in the same
        // order.
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const core::point_residual& r = cal_.residuals[i];
            // Residuals in ohms and in degrees each sit beside their own U. z shows a dash where
            // it is not finite, and the outlier note is appended.
            s += "<tr>" + cell(num(p_.points[i].t)) + cell(beside(r.ohms, r.U_residual_ohms)) +
                 cell(beside(r.degrees, r.U_residual)) + cell(unc(r.U_curve)) + cell(unc(r.U_residual)) +
                 cell((std::isfinite(r.z) ? number_text(r.z, 2) : std::string("\u2014")) +
                      (r.outlier ? " (possible outlier)" : "")) +
                 "</tr>\n";
        }
        return s + "</table>\n<p>" + html_escaped(core::residual_terms) + "</p>\n</section>\n";
    }

    std::string residual_plot() const {
        // reach is the largest |residual| + U over the points, so that every error bar fits, with
        // a non-finite U taken as 0.
        double reach = 0.0;
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const double u = std::isfinite(point_u(i)) ? point_u(i) : 0.0;
            reach = std::max(reach, std::fabs(f_.residual_degrees[i]) + u);
        }
        // 15 % headroom; where every residual and U is zero, ±1e-3 keeps the axis from collapsing.
        reach = reach > 0.0 ? reach * 1.15 : 1e-3;
        // The x margin is 5 % of the span but at least 1 degree: span 0..100 gives 5, span 0..10
        // gives 1.
        const double margin = std::max((f_.span_hi - f_.span_lo) * 0.05, 1.0);
        svg_plot plot("residuals", "Residuals of the points (measured minus fitted)",
                      {f_.span_lo - margin, f_.span_hi + margin, "t (" + deg_ + ")"},
                      {-reach, reach, "residual (" + deg_ + ")"});
        plot.zero_line();
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            plot.point(p_.points[i].t, f_.residual_degrees[i], point_u(i), "point");
        }
        plot.legend("point, \u00b1U (k = " + core::significant_text(k_, 3) + ")", "point", svg_plot::mark::point);
        plot.legend("zero", "zero-line", svg_plot::mark::line);
        return "<figure id=\"residual-plot\">\n" + plot.svg() +
               "<figcaption>Each point's residual in degrees, with its U_residual as an error bar.</figcaption>\n"
               "</figure>\n";
    }

    std::string deviation_plot() const {
        const core::scale_code scale = o_.calibration.fit.scale;
        const double nominal = conformity_->settings.nominal_r0;
        const double lo = core::from_celsius(core::iec_range_lo, scale);
        const double hi = core::from_celsius(core::iec_range_hi, scale);
        // The fitted curve every 5 degC, the span's ends included: dashed
        // outside the span.
        plot_points below, within, above;
        double reach = 0.0;
        // 211 samples, k 0 to 210, each converted to the report's scale. Each sample goes into one
        // list by where t falls against the span.
        for (int k = 0; k <= 210; ++k) {
            const double t = core::from_celsius(core::iec_range_lo + 5.0 * k, scale);
            const double d = core::curve_deviation(fitted_, t, nominal);
            (t < f_.span_lo ? below : t > f_.span_hi ? above : within).push_back({t, d});
        }
        // Each span end is added to all three lists so that the dashed pieces meet the solid piece
        // at the ends.
        for (const double t : {f_.span_lo, f_.span_hi}) {
            const double d = core::curve_deviation(fitted_, t, nominal);
            below.push_back({t, d});
            above.insert(above.begin(), {t, d});
            within.push_back({t, d});
        }
        // Sorted by t, since the ends were appended after the samples, and at the front of above.
        std::sort(below.begin(), below.end());
        std::sort(within.begin(), within.end());
        std::sort(above.begin(), above.end());
        // Only the within-span curve widens the y range; the extrapolated pieces do not.
        for (const auto& [t, d] : within) {
            reach = std::max(reach, std::fabs(d));
        }
        // Points add |deviation| + U, with a non-finite U as 0; result.points is indexed by point,
        // like p_.points.
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const core::point_conformity& pc = conformity_->result.points[i];
            const double u = std::isfinite(pc.expanded_uncertainty) ? pc.expanded_uncertainty : 0.0;
            reach = std::max(reach, std::fabs(pc.deviation) + u);
        }
        // At least the tolerance of class A (or the sensor's class) across
        // the span, so that a band shows what the points are judged by.
        const core::tolerance_class& shown = core::tolerance_classes[conformity_->result.sensor_class.value_or(1)];
        for (const double t : {f_.span_lo, f_.span_hi}) {
            const double tol = core::tolerance_at(shown, conformity_->settings.element, t, scale);
            reach = std::isfinite(tol) ? std::max(reach, tol) : reach;
        }
        // 20 % headroom over the largest of curve, points and tolerance.
        reach *= 1.2;
        svg_plot plot("deviation", "Deviation from the IEC 60751 curve (R0 = " + num(nominal) + " " + ohm + ")",
                      {lo, hi, "t (" + deg_ + ")"}, {-reach, reach, "deviation (" + deg_ + ")"});
        // The bands, widest first so that the tighter ones lie on top.
        for (std::size_t k = core::tolerance_classes.size(); k-- > 0;) {
            const core::tolerance_class& cls = core::tolerance_classes[k];
            const double from = cls.lo(conformity_->settings.element);
            const double to = cls.hi(conformity_->settings.element);
            std::vector<double> xs, lower, upper;
            // Each band is sampled at its class's lower end, at each following multiple of 5 degC,
            // and at its upper end: from -32.5 to 12 gives -32.5, -30, ..., 10, 12. The min lands
            // the last step exactly on to, and the break after sampling it ends the loop. Where
            // from is at or above to, one sample is taken.
            for (double celsius = from;; celsius = std::min(to, std::floor(celsius / 5.0) * 5.0 + 5.0)) {
                const double t = core::from_celsius(celsius, scale);
                // The loop walks in Celsius, while the plotted t and tolerance are in the report's
                // scale.
                const double tol = core::tolerance_at(cls, conformity_->settings.element, t, scale);
                xs.push_back(t);
                lower.push_back(-tol);
                upper.push_back(tol);
                if (celsius >= to) {
                    break;
                }
            }
            // The CSS class "band-" plus the class name ties each band to its legend entry.
            plot.band(xs, lower, upper, "band-" + std::string(cls.name));
        }
        plot.zero_line();
        // Below and above are drawn with true, the look the legend calls dashed; within is solid.
        plot.line(below, "curve", true);
        plot.line(above, "curve", true);
        plot.line(within, "curve", false);
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const core::point_conformity& pc = conformity_->result.points[i];
            plot.point(p_.points[i].t, pc.deviation, pc.expanded_uncertainty, "point");
        }
        plot.legend("fitted curve, within the span", "curve", svg_plot::mark::line);
        plot.legend("fitted curve, extrapolated", "curve", svg_plot::mark::dashed);
        plot.legend("point, \u00b1U (k = " + core::significant_text(k_, 3) + ")", "point", svg_plot::mark::point);
        for (const core::tolerance_class& cls : core::tolerance_classes) {
            // Each class's legend entry gives its validity range for this element in the report's
            // scale.
            plot.legend("class " + std::string(cls.name) + " (" + num(core::validity_lo(cls, conformity_->settings.element, scale)) +
                            " to " + num(core::validity_hi(cls, conformity_->settings.element, scale)) + " " + deg_ + ")",
                        "band-" + std::string(cls.name), svg_plot::mark::band);
        }
        return "<figure id=\"deviation-plot\">\n" + plot.svg() +
               "<figcaption>The temperature that the IEC 60751 curve gives for the fitted curve's resistance, "
               "minus the temperature; the points' deviations with their expanded uncertainties; the tolerance "
               "band of each class over its validity range for " +
               html_escaped(std::string(core::element_description(conformity_->settings.element))) +
               " elements.</figcaption>\n</figure>\n";
    }

    std::string conformity() const {
        std::string s = "<section id=\"conformity\">\n<h2>Conformity to IEC 60751</h2>\n<table>\n";
        // Empty when no sensor class was found, and then shown as a dash in the header.
        const std::string sensor_class =
            conformity_->result.sensor_class ? std::string(core::tolerance_classes[*conformity_->result.sensor_class].name) : "";
        s += header_cells({"t (" + deg_ + ")", "deviation (" + deg_ + ")", "U (" + deg_ + ")",
                           "tolerance of class " + (sensor_class.empty() ? std::string("\u2014") : sensor_class) +
                               " (" + deg_ + ")",
                           "tightest class", "decision"});
        for (std::size_t i = 0; i < p_.points.size(); ++i) {
            const core::point_conformity& pc = conformity_->result.points[i];
            const double u = pc.expanded_uncertainty;
            const bool with_u = std::isfinite(u);
            // With a finite U, the deviation and the tolerance are printed beside U. Without one,
            // they are printed alone, and a non-finite tolerance becomes a dash.
            s += "<tr>" + cell(num(p_.points[i].t)) +
                 cell(with_u ? beside(pc.deviation, u) : number_text(pc.deviation, 4)) + cell(unc(u)) +
                 cell(with_u ? beside(conformity_->result.tolerance(i), u)
                             : (std::isfinite(conformity_->result.tolerance(i))
                                    ? number_text(conformity_->result.tolerance(i), 4)
                                    : std::string("\u2014"))) +
                 "<td class=\"text\">" +
                 (pc.tightest ? std::string(core::tolerance_classes[*pc.tightest].name) : std::string("none")) +
                 "</td><td class=\"text\">" + std::string(core::decision_name(conformity_->result.point_decision(i))) + "</td></tr>\n";
        }
        s += "</table>\n<table id=\"class-decisions\">\n";
        s += header_cells({"class", "points in its range", "span (" + deg_ + ")", "decision"});
        // One row per tolerance class, with its point count; a class with no points in its range
        // shows a dash for the span.
        for (std::size_t k = 0; k < core::tolerance_classes.size(); ++k) {
            const core::class_conformity& cc = conformity_->result.classes[k];
            s += "<tr><th scope=\"row\" class=\"text\">" + std::string(core::tolerance_classes[k].name) + "</th>" +
                 cell(std::to_string(cc.points)) +
                 cell(cc.points > 0 ? num(cc.span_lo) + " to " + num(cc.span_hi) : std::string("\u2014")) +
                 "<td class=\"text\">" + std::string(core::decision_name(cc.verdict)) + "</td></tr>\n";
        }
        // The sensor headline and the decision rule share one paragraph.
        s += "</table>\n<p><strong>Sensor: " + html_escaped(core::conformity_headline(conformity_->result, deg_)) +
             ".</strong> ";
        s += html_escaped(core::decision_rule_text(conformity_->result));
        return s + "</p>\n</section>\n";
    }

    // Without conformity, the heading joins a fixed phrase with cal_.conformity_not_assessed.
    std::string headline() const {
        if (!conformity_) {
            return "Conformity to IEC 60751 " + cal_.conformity_not_assessed;
        }
        return "IEC 60751, " + std::string(core::element_description(conformity_->settings.element)) +
               " element: " + core::conformity_headline(conformity_->result, deg_);
    }

    // The same section id as conformity(), holding the reason not assessed followed by
    // nominal_r0_hint.
    std::string not_assessed() const {
        return "<section id=\"conformity\">\n<h2>Conformity to IEC 60751</h2>\n<p>" +
               html_escaped(cal_.conformity_not_assessed) +
               "; " + html_escaped(nominal_r0_hint) + ".</p>\n</section>\n";
    }

    std::string calibration_table() const {
        const std::vector<double>& ts = ts_;
        std::string s = "<section id=\"calibration-table\">\n<h2>Calibration table</h2>\n<table>\n";
        s += header_cells({"t (" + deg_ + ")", "R (" + ohm + ")", "U of R (" + ohm + ")", "U of t (" + deg_ + ")"});
        for (const double t : ts) {
            // Each row at a temperature from report_temperatures. R comes from fitted_ with U = k_
            // times resistance_uncertainty, and U of t is k_ times temperature_uncertainty at the
            // same t.
            const double u_ohms = k_ * core::resistance_uncertainty(f_, t, o_.calibration.fit.scale);
            s += "<tr>" + cell(num(t)) + cell(beside(core::resistance(fitted_, t), u_ohms)) + cell(unc(u_ohms)) +
                 cell(unc(k_ * core::temperature_uncertainty(f_, t, o_.calibration.fit.scale))) + "</tr>\n";
        }
        return s + "</table>\n</section>\n";
    }

    // References to caller-owned objects; see the constructor for how long they must live.
    const fit_printing& o_;
    const calibration_points& p_;
    const core::calibration& cal_;
    const core::fitted_coefficients& f_;
    const core::calibration_conformity* conformity_;  // null where not assessed
    std::vector<double> ts_;  // of the calibration table
    // Coverage factor. It turns standard uncertainties into the U of coefficients and table, and
    // is printed in the U headers.
    double k_;
    // Unit symbol of the report's scale, computed once.
    std::string deg_;
    // Fitted curve used for the deviation plot and the table's resistances.
    core::sensor fitted_;
};

}  // namespace

result<std::string> calibration_report(const fit_printing& o, const calibration_points& p,
                                       const core::calibration& k) {
    // Table temperatures come first, so a bad --report-step returns its usage failure before any
    // HTML is built; otherwise they are moved into the report.
    result<std::vector<double>> ts = report_temperatures(k.fit.span_lo, k.fit.span_hi, o.report_step);
    if (!ts.ok()) {
        return ts.error();
    }
    return report(o, p, k, std::move(ts).value()).page();
}

}  // namespace vornconv_cli
