// SPDX-License-Identifier: MIT
// Plots as inline SVG for the calibration report: two axes with round tick
// values and labels, lines (solid or dashed), bands between two curves,
// points with error bars, a zero line and a legend. Drawing only: every
// value plotted comes from the caller.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornconv_cli {

struct plot_axis {
    double lo;
    double hi;
    std::string label;  // with its unit: "t (°C)"
};

// Round tick values for an axis: first + k step, k = 0 .. count - 1, each
// printed with `decimals` digits after the point.
struct axis_ticks {
    double first;
    double step;
    int count;
    int decimals;
};

// 4 to 10 ticks at steps of 1, 2 or 5 times a power of ten, covering lo
// to hi; the axis runs from the first tick to the last.
axis_ticks ticks_for(double lo, double hi);

using plot_points = std::vector<std::pair<double, double>>;

class svg_plot {
public:
    // id: unique in the page (it names the plot's clip path).
    svg_plot(std::string id, std::string title, const plot_axis& x, const plot_axis& y);

    void line(const plot_points& points, std::string_view css_class, bool dashed);
    // The area between lower and upper (each a value at each x).
    void band(const std::vector<double>& x, const std::vector<double>& lower, const std::vector<double>& upper,
              std::string_view css_class);
    // A point at (x, y) with an error bar from y - u to y + u where u is a
    // finite number above zero.
    void point(double x, double y, double u, std::string_view css_class);
    void zero_line();

    enum class mark { line, dashed, band, point };
    void legend(std::string_view label, std::string_view css_class, mark kind);

    std::string svg() const;

private:
    double px(double x) const;
    double py(double y) const;

    std::string id_;
    std::string title_;
    plot_axis x_, y_;
    axis_ticks x_ticks_, y_ticks_;
    std::string body_;
    std::vector<std::pair<std::string, std::pair<std::string, mark>>> legend_;
};

// Text for HTML and SVG: &, <, > and " as entities.
std::string html_escaped(std::string_view text);

}  // namespace vornconv_cli
