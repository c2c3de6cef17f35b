// SPDX-License-Identifier: MIT
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vornconv_cli {

namespace {

// The drawing in SVG units: the plot area inside the margins.
constexpr double width = 680.0;
// The plot block is width by plot_height; the plot area sits inside it, inset by left, right, top
// and bottom, which leaves 592 by 220 units. svg() adds one legend_row of height below plot_height
// for each row of legend entries.
constexpr double plot_height = 300.0;
constexpr double left = 72.0;
constexpr double right = 16.0;
constexpr double top = 28.0;
constexpr double bottom = 52.0;
constexpr double legend_row = 22.0;
// Legend entries per row; svg() spaces the columns 200 units apart, so three entries start at x
// 72, 272 and 472.
constexpr std::size_t legend_per_row = 3;

// Every coordinate is written with exactly two decimals, so 12.3456 becomes "12.35" in path data
// and attributes.
std::string coordinate(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string tick_label(double v, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string label = text;
    if (label.find_first_not_of("-0.") == std::string::npos) {
        label = decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";  // no "-0"
    }
    return label.front() == '-' ? "\u2212" + label.substr(1) : label;
}

}  // namespace

axis_ticks ticks_for(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = -1.0;
        hi = 1.0;
    }
    // An empty or reversed range is widened by 10% of |lo| on each side, so 50..50 becomes 45..55.
    // When lo is 0 it is widened by 1 instead, giving -1..1.
    if (!(hi > lo)) {
        const double half = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
        lo = lo - half;
        hi = hi + half;
    }
    const double rough = (hi - lo) / 6.0;
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double power = std::pow(10.0, exponent);
    // rough lies in [power, 10 power), so the 10 times power fallback covers rough above 5 power;
    // rough 7 gives step 10.
    double step = 10.0 * power;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    }
    // The first tick is the multiple of step at or below lo. count reaches the multiple at or
    // above hi, ends included. For 0.13..0.91 with step 0.2, this gives 0, 0.2, …, 1.0, which is 6
    // ticks.
    const double first = std::floor(lo / step) * step;
    const int count = static_cast<int>(std::ceil(hi / step) - std::floor(lo / step)) + 1;
    // A step whose power is 10^-1 prints with 1 decimal and one of 10^-2 with 2; steps of 1 or
    // more print whole.
    return {first, step, count, std::max(0, -exponent)};
}

// Both axes are widened to run exactly from the first tick to the last, so the outer ticks meet
// the frame. Because ticks_for leaves hi above lo, count is at least 2, and px and py never divide
// by zero.
svg_plot::svg_plot(std::string id, std::string title, const plot_axis& x, const plot_axis& y)
    : id_(std::move(id)), title_(std::move(title)), x_(x), y_(y), x_ticks_(ticks_for(x.lo, x.hi)),
      y_ticks_(ticks_for(y.lo, y.hi)) {
    x_.lo = x_ticks_.first;
    x_.hi = x_ticks_.first + (x_ticks_.count - 1) * x_ticks_.step;
    y_.lo = y_ticks_.first;
    y_.hi = y_ticks_.first + (y_ticks_.count - 1) * y_ticks_.step;
}

// This is a linear map from x_.lo to x 72 and from x_.hi to 664. On a 0..100 axis, 50 maps to 72 +
// 0.5 × 592 = 368.
double svg_plot::px(double x) const { return left + (x - x_.lo) / (x_.hi - x_.lo) * (width - left - right); }

// The map is inverted because SVG y grows downward: y_.hi maps to 28 (top) and y_.lo to 248
// (plot_height − bottom).
double svg_plot::py(double y) const {
    return top + (y_.hi - y) / (y_.hi - y_.lo) * (plot_height - top - bottom);
}

// A non-finite point lifts the pen, so the next finite point opens a new subpath with M and leaves
// a gap. Points beyond the axes are still written; the clip path in svg() hides them. Nothing is
// added when no point is finite.
void svg_plot::line(const plot_points& points, std::string_view css_class, bool dashed) {
    std::string d;
    bool pen_down = false;
    for (const auto& [x, y] : points) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            pen_down = false;  // a gap
            continue;
        }
        d += (pen_down ? " L" : " M") + coordinate(px(x)) + "," + coordinate(py(y));
        pen_down = true;
    }
    if (!d.empty()) {
        // substr(1) drops the space in front of the first M.
        body_ += "<path class=\"" + std::string(css_class) + (dashed ? " dashed" : "") + "\" d=\"" + d.substr(1) +
                 "\"/>\n";
    }
}

// The path traces upper from left to right, then lower from right to left, and Z closes it into
// one polygon. lower and upper must hold at least x.size() values.
void svg_plot::band(const std::vector<double>& x, const std::vector<double>& lower, const std::vector<double>& upper,
                    std::string_view css_class) {
    std::string d;
    for (std::size_t i = 0; i < x.size(); ++i) {
        d += (i == 0 ? "M" : " L") + coordinate(px(x[i])) + "," + coordinate(py(upper[i]));
    }
    // This loop counts down from x.size() − 1 to 0; testing i-- > 0 stops before the unsigned
    // index wraps.
    for (std::size_t i = x.size(); i-- > 0;) {
        d += " L" + coordinate(px(x[i])) + "," + coordinate(py(lower[i]));
    }
    if (!d.empty()) {
        body_ += "<path class=\"band " + std::string(css_class) + "\" d=\"" + d + " Z\"/>\n";
    }
}

// The error bar is written before the circle so the circle is drawn over it. The bar is a vertical
// stroke with 8-unit caps centred on the point at y − u and y + u. With u not finite or u ≤ 0,
// only the circle is written.
void svg_plot::point(double x, double y, double u, std::string_view css_class) {
    if (std::isfinite(u) && u > 0.0) {
        const std::string cx = coordinate(px(x));
        body_ += "<path class=\"error-bar\" d=\"M" + cx + "," + coordinate(py(y - u)) + " L" + cx + "," +
                 coordinate(py(y + u)) + " M" + coordinate(px(x) - 4.0) + "," + coordinate(py(y - u)) + " h8 M" +
                 coordinate(px(x) - 4.0) + "," + coordinate(py(y + u)) + " h8\"/>\n";
    }
    body_ += "<circle class=\"" + std::string(css_class) + "\" cx=\"" + coordinate(px(x)) + "\" cy=\"" +
             coordinate(py(y)) + "\" r=\"3.5\"/>\n";
}

// This draws a horizontal line at y = 0 across the whole x axis. When 0 is outside the y axis, the
// line falls outside the plot area and the data clip hides it.
void svg_plot::zero_line() {
    body_ += "<path class=\"zero-line\" d=\"M" + coordinate(px(x_.lo)) + "," + coordinate(py(0.0)) + " L" +
             coordinate(px(x_.hi)) + "," + coordinate(py(0.0)) + "\"/>\n";
}

// Entries are only stored here; svg() draws them in the order they were added.
void svg_plot::legend(std::string_view label, std::string_view css_class, mark kind) {
    legend_.push_back({std::string(label), {std::string(css_class), kind}});
}

// Each row of three legend entries adds legend_row to the height, so 4 entries make 2 rows and a
// height of 344. Layers go grid, frame and labels, clipped data, then legend. id_ names both the
// title and the clip path, so plots on one page need distinct ids.
std::string svg_plot::svg() const {
    const std::size_t rows = (legend_.size() + legend_per_row - 1) / legend_per_row;
    const double height = plot_height + static_cast<double>(rows) * legend_row;
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + coordinate(width) + " " +
                    coordinate(height) + "\" role=\"img\" aria-labelledby=\"" + id_ + "-title\">\n";
    s += "<title id=\"" + id_ + "-title\">" + html_escaped(title_) + "</title>\n";
    s += "<defs><clipPath id=\"" + id_ + "-area\"><rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) +
         "\" width=\"" + coordinate(width - left - right) + "\" height=\"" + coordinate(plot_height - top - bottom) +
         "\"/></clipPath></defs>\n";
    // Grid, ticks and their labels.
    s += "<g class=\"grid\">\n";
    // There is one vertical grid line per x tick, spanning the plot area's full height.
    for (int k = 0; k < x_ticks_.count; ++k) {
        const double v = x_ticks_.first + k * x_ticks_.step;
        const std::string x = coordinate(px(v));
        s += "<path d=\"M" + x + "," + coordinate(top) + " V" + coordinate(plot_height - bottom) + "\"/>\n";
    }
    for (int k = 0; k < y_ticks_.count; ++k) {
        const double v = y_ticks_.first + k * y_ticks_.step;
        const std::string y = coordinate(py(v));
        s += "<path d=\"M" + coordinate(left) + "," + y + " H" + coordinate(width - right) + "\"/>\n";
    }
    s += "</g>\n<g class=\"axes\">\n";
    s += "<rect class=\"frame\" x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
         coordinate(width - left - right) + "\" height=\"" + coordinate(plot_height - top - bottom) + "\"/>\n";
    // x tick labels sit 16 units below the plot area. y tick labels sit 6 units left of it and 4
    // units below their grid line.
    for (int k = 0; k < x_ticks_.count; ++k) {
        const double v = x_ticks_.first + k * x_ticks_.step;
        s += "<text class=\"tick x-tick\" x=\"" + coordinate(px(v)) + "\" y=\"" +
             coordinate(plot_height - bottom + 16.0) + "\">" + tick_label(v, x_ticks_.decimals) + "</text>\n";
    }
    for (int k = 0; k < y_ticks_.count; ++k) {
        const double v = y_ticks_.first + k * y_ticks_.step;
        s += "<text class=\"tick y-tick\" x=\"" + coordinate(left - 6.0) + "\" y=\"" + coordinate(py(v) + 4.0) +
             "\">" + tick_label(v, y_ticks_.decimals) + "</text>\n";
    }
    s += "<text class=\"axis-label x-label\" x=\"" + coordinate((left + width - right) / 2.0) + "\" y=\"" +
         coordinate(plot_height - bottom + 38.0) + "\">" + html_escaped(x_.label) + "</text>\n";
    // The y label is rotated −90° about a point 16 units from the left edge, at the plot area's
    // vertical middle.
    s += "<text class=\"axis-label y-label\" transform=\"translate(16," +
         coordinate((top + plot_height - bottom) / 2.0) + ") rotate(-90)\">" + html_escaped(y_.label) + "</text>\n";
    s += "<text class=\"plot-title\" x=\"" + coordinate(left) + "\" y=\"18\">" + html_escaped(title_) + "</text>\n";
    // The data group is clipped to the plot area rectangle defined in defs under id_-area.
    s += "</g>\n<g class=\"data\" clip-path=\"url(#" + id_ + "-area)\">\n" + body_ + "</g>\n";
    // The legend, in rows under the plot.
    s += "<g class=\"legend\">\n";
    // Entry k goes in column k % 3 and row k / 3, with y the row's baseline; k = 4 lands at x 272,
    // y 322. Each mark is 24 units wide and drawn above y, and its text starts 30 units right.
    for (std::size_t k = 0; k < legend_.size(); ++k) {
        const double x = left + static_cast<double>(k % legend_per_row) * 200.0;
        const double y = plot_height + static_cast<double>(k / legend_per_row) * legend_row;
        const auto& [label, style] = legend_[k];
        const auto& [css_class, kind] = style;
        switch (kind) {
        case mark::band:
            s += "<rect class=\"band " + css_class + "\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(y - 12.0) +
                 "\" width=\"24\" height=\"12\"/>\n";
            break;
        case mark::point:
            s += "<circle class=\"" + css_class + "\" cx=\"" + coordinate(x + 12.0) + "\" cy=\"" +
                 coordinate(y - 6.0) + "\" r=\"3.5\"/>\n";
            break;
        // This default case covers mark::line and mark::dashed; only dashed adds the " dashed"
        // class.
        default:
            s += "<path class=\"" + css_class + (kind == mark::dashed ? " dashed" : "") + "\" d=\"M" +
                 coordinate(x) + "," + coordinate(y - 6.0) + " h24\"/>\n";
            break;
        }
        s += "<text x=\"" + coordinate(x + 30.0) + "\" y=\"" + coordinate(y - 2.0) + "\">" + html_escaped(label) +
             "</text>\n";
    }
    s += "</g>\n</svg>\n";
    return s;
}

// Only these four characters are replaced; apostrophes pass through unchanged. Every attribute
// written in this file is double-quoted.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace vornconv_cli
