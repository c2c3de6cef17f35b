// SPDX-License-Identifier: MIT
#include "its90_report.h"

#include <algorithm>
#include <cmath>

#include "certificate_page.h"
#include "core/numbers.h"
#include "core/round_temperatures.h"
#include "svg_plot.h"

namespace vornconv_cli {

namespace core = vornconv::core;
namespace its90 = vornconv::core::its90;

namespace {

// Builds the certificate's HTML from the input; it holds references into the input and its
// calibration, so it must not outlive them, which sprt_certificate ensures by using it within one
// expression.
class sprt_page {
public:
    // fitted_ is an SPRT made from the fitted coefficients, so ratio_table can give W at
    // temperatures other than the points; its coefficient array must hold at least as many entries
    // as the fit returns.
    explicit sprt_page(const sprt_certificate_input& in)
        : in_(in), c_(in.calibration), s_(*in.calibration.range), deg_(core::symbol_of(in.scale)),
          fitted_{1.0, &s_, {}} {
        for (std::size_t k = 0; k < c_.coefficients.size(); ++k) {
            fitted_.c[k] = c_.coefficients[k];
        }
        // The uncertainty rows are computed once, only when the points carried u_W; uncertainty()
        // writes nothing when they are empty.
        if (!c_.u_w.empty()) {
            rows_ = its90::uncertainty_table(c_, in.scale, in.coverage.k);
        }
    }

    // The page is the certificate's start, each warning, the five sections in order, and an end
    // that states what U covers at the input's k and probability.
    std::string page() const {
        std::string html = certificate_page_start("Calibration certificate: SPRT, ITS-90 subrange " +
                                                      std::to_string(s_.number),
                                                  in_.certificate, in_.item_lines);
        for (const std::string& warning : c_.warnings) {
            html += "<p class=\"warning\"><strong>warning: " + html_escaped(warning) + "</strong></p>\n";
        }
        html += scale() + coefficients() + points() + uncertainty() + ratio_table();
        return html + certificate_page_end(its90::uncertainty_statement(c_, in_.coverage.k, in_.coverage.probability),
                                           in_.certificate, in_.arguments);
    }

private:

    std::string scale() const {
        std::string s = "<section id=\"scale\">\n<h2>Scale and subrange</h2>\n<table class=\"facts\">\n";
        // Appends one row of the facts table; the name is inserted as given and the value must
        // already be HTML-safe.
        const auto fact = [&](std::string_view name, const std::string& value) {
            s += "<tr><th scope=\"row\">";
            s += name;
            s += "</th><td>" + value + "</td></tr>\n";
        };
        fact("Scale", "ITS-90, subrange " + std::to_string(s_.number) + " (section " + std::string(s_.section) +
                          "), " + num(s_.lo) + " K to " + num(s_.hi) + " K");
        fact("Deviation function", "W \u2212 Wr = " + html_escaped(s_.form));
        fact("Fixed points", html_escaped(s_.points) + ", and the triple point of water");
        if (in_.rtpw) {
            fact("R at the triple point of water", num(*in_.rtpw) + " \u03a9");
        }
        fact("Points", std::to_string(c_.points.size()) + (c_.u_w.empty() ? ", no uncertainties" : ", with u_W"));
        // Any degrees of freedom but 1 take the plural, as in the text output.
        fact("RMS of the residuals", unc(c_.rms_mk) + " mK, " + std::to_string(c_.dof) +
                                         (c_.dof == 1 ? " degree" : " degrees") + " of freedom");
        // The consistency row appears only when chi-squared is finite.
        if (std::isfinite(c_.chi_squared)) {
            fact("Consistency", "\u03c7\u00b2 = " + core::significant_text(c_.chi_squared, 3) +
                                    ", probability of one at least as large " +
                                    core::significant_text(c_.chi_squared_probability, 2));
        }
        return s + "</table>\n</section>\n";
    }

    std::string coefficients() const {
        std::string s = "<section id=\"coefficients\">\n<h2>Coefficients</h2>\n<table>\n";
        s += header_cells({"", "value"});
        const std::vector<std::string_view> names = its90::coefficient_names(s_);
        for (std::size_t k = 0; k < c_.coefficients.size(); ++k) {
            s += "<tr><th scope=\"row\" class=\"text\">" + html_escaped(names[k]) + "</th>" +
                 cell(num(c_.coefficients[k])) + "</tr>\n";
        }
        return s + "</table>\n</section>\n";
    }

    std::string points() const {
        std::string s = "<section id=\"points\">\n<h2>Points</h2>\n<table>\n";
        const std::string t = "t (" + deg_ + ")";
        // The u_W column appears only with uncertainties, and the rows below add its cell under
        // the same test, so the header and rows keep the same number of columns.
        if (c_.u_w.empty()) {
            s += header_cells({t, "W", "Wr(T90)", "W \u2212 Wr", "residual (mK)"});
        } else {
            s += header_cells({t, "W", "u_W", "Wr(T90)", "W \u2212 Wr", "residual (mK)"});
        }
        for (std::size_t i = 0; i < c_.points.size(); ++i) {
            const its90::point& p = c_.points[i];
            // Wr is the reference function at the point's T90, so W − Wr is the deviation the
            // fitted function is meant to reproduce.
            const double wr = its90::wr_of(s_, p.t90);
            s += "<tr>" + cell(num(in_.given_t[i])) + cell(num(p.w));
            if (!c_.u_w.empty()) {
                s += cell(unc(c_.u_w[i]));
            }
            // Three decimals of mK give the residual to 1 µK, as the note under the table says.
            s += cell(num(wr)) + cell(num(p.w - wr)) + cell(core::number_text(c_.residual_mk[i], 3)) + "</tr>\n";
        }
        return s + "</table>\n<p>The residual: the point's T90 less the fitted SPRT's at its W, to 1 \u00b5K.</p>\n"
                   "</section>\n";
    }

    std::string uncertainty() const {
        if (rows_.empty()) {
            return "";
        }
        std::string s = "<section id=\"uncertainty\">\n<h2>Uncertainty of the interpolated scale</h2>\n<table>\n";
        s += header_cells({"t (" + deg_ + ")", "U (mK)"});
        plot_points line;
        double most = 0.0;
        for (const its90::uncertainty_row& row : rows_) {
            // Rows hold U in temperature units, so multiplying by 1000 gives mK: 0.0012 becomes
            // 1.2.
            const double mk = row.expanded * 1000.0;
            s += "<tr>" + cell(num(row.t)) + cell(unc(mk)) + "</tr>\n";
            line.push_back({row.t, mk});
            // Non-finite values are left out of the largest U so that the plot's axis stays
            // finite.
            most = std::max(most, std::isfinite(mk) ? mk : 0.0);
        }
        s += "</table>\n</section>\n";
        // The x axis runs from the first row's t to the last row's; the y axis tops out 15% above
        // the largest U, so 2.0 mK gives 2.3, or at 1 when every U is zero or not finite.
        svg_plot plot("uncertainty-plot", "U(T), k = " + core::significant_text(in_.coverage.k, 3), {rows_.front().t, rows_.back().t, "t (" + deg_ + ")"},
                      {0.0, most > 0.0 ? most * 1.15 : 1.0, "U (mK)"});
        plot.line(line, "curve", false);
        plot.legend("U of the interpolated T90", "curve", svg_plot::mark::line);
        return s + "<figure id=\"uncertainty-figure\">\n" + plot.svg() +
               "<figcaption>The expanded uncertainty of T90 interpolated by the calibrated SPRT, from the points' "
               "u_W.</figcaption>\n</figure>\n";
    }

    // Tabulates W, and R with --rtpw, at about 25 round temperatures between the subrange's ends
    // expressed in the user's scale.
    std::string ratio_table() const {
        const auto [lo, hi] = its90::ends_in_scale(s_, in_.scale);
        std::string s = "<section id=\"ratio-table\">\n<h2>W against T90</h2>\n<table>\n";
        if (in_.rtpw) {
            s += header_cells({"t (" + deg_ + ")", "W", "R (\u03a9)"});
        } else {
            s += header_cells({"t (" + deg_ + ")", "W"});
        }
        for (const double t : core::round_temperatures(lo, hi, 25)) {
            const double kelvin = in_.scale == VORN_SCALE_KELVIN ? t : core::to_kelvin(t, in_.scale);
            // The temperature is clamped to the subrange, so a round value past an end gives W at
            // that end.
            const double w = its90::ratio(fitted_, std::clamp(kelvin, s_.lo, s_.hi));
            s += "<tr>" + cell(num(t)) + cell(core::number_text(w, 9));
            if (in_.rtpw) {
                // R is W times R_tpw, to 6 digits.
                s += cell(core::number_text(w * *in_.rtpw, 6));
            }
            s += "</tr>\n";
        }
        return s + "</table>\n</section>\n";
    }

    const sprt_certificate_input& in_;
    const its90::sprt_calibration& c_;
    const its90::subrange& s_;
    std::string deg_;
    its90::sprt fitted_;
    std::vector<its90::uncertainty_row> rows_;
};

}  // namespace

// The page object is a temporary that lives only for this call.
std::string sprt_certificate(const sprt_certificate_input& in) { return sprt_page(in).page(); }

}  // namespace vornconv_cli
