// SPDX-License-Identifier: MIT
#include "its90.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "least_squares.h"
#include "measurement_range.h"
#include "numbers.h"
#include "portable_math.h"
#include "scales.h"

namespace vornconv::core::its90 {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Equation (9a): ln Wr = A0 + sum Ai x^i, x = (ln(T90 / 273.16 K) + 1.5) / 1.5,
// padded to 16 coefficients for Estrin's scheme; and d(ln Wr)/dx, i Ai.
constexpr double a_low16[16] = {-2.13534729, 3.18324720, -1.80143597, 0.71727204, 0.50344027, -0.61899395,
                                -0.05332322, 0.28021362, 0.10715224, -0.29302865, 0.04459872, 0.11868632,
                                -0.05248134, 0.0, 0.0, 0.0};
constexpr double a_low_slope16[16] = {
    1.0 * 3.18324720,  2.0 * -1.80143597, 3.0 * 0.71727204, 4.0 * 0.50344027,   5.0 * -0.61899395,
    6.0 * -0.05332322, 7.0 * 0.28021362,  8.0 * 0.10715224, 9.0 * -0.29302865,  10.0 * 0.04459872,
    11.0 * 0.11868632, 12.0 * -0.05248134, 0.0, 0.0, 0.0, 0.0};
// Equation (9b): T90 / 273.16 K = B0 + sum Bi y^i, y = (Wr^(1/6) - 0.65) / 0.35.
constexpr double b_low[16] = {0.183324722, 0.240975303,  0.209108771,  0.190439972, 0.142648498, 0.077993465,
                              0.012475611, -0.032267127, -0.075291522, -0.056470670, 0.076201285, 0.123893204,
                              -0.029201193, -0.091173542, 0.001317696, 0.026025526};
// Equation (10a): Wr = C0 + sum Ci x^i, x = (T90 / K - 754.15) / 481.
constexpr double c_high[10] = {2.78157254,  1.64650916,  -0.13714390, -0.00649767, -0.00234444,
                               0.00511868,  0.00187982,  -0.00204472, -0.00046122, 0.00045724};
// Equation (10b): T90 / K - 273.15 = D0 + sum Di z^i, z = (Wr - 2.64) / 1.64.
constexpr double d_high[10] = {439.932854, 472.418020, 37.684494, 7.472018,  2.920828,
                               0.005184,   -0.963864,  -0.188732, 0.191203, 0.049025};

// sum c[i] x^i by Horner's rule, from the highest power.
template <std::size_t n>
double polynomial(const double (&c)[n], double x) {
    double p = c[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        p = p * x + c[i];
    }
    return p;
}

// sum c[i] x^i for 16 coefficients by Estrin's scheme: pairs c[2i] +
// c[2i+1] x, then pairs of those with x^2, x^4 and x^8. Fewer operations
// wait on one another than in Horner's rule; the order is as fixed.
double polynomial16(const double (&c)[16], double x) {
    double level[8];
    for (std::size_t i = 0; i < 8; ++i) {
        level[i] = c[2 * i] + c[2 * i + 1] * x;
    }
    double power = x * x;
    for (std::size_t width = 8; width > 1; width /= 2) {
        for (std::size_t i = 0; i < width / 2; ++i) {
            level[i] = level[2 * i] + level[2 * i + 1] * power;
        }
        power = power * power;
    }
    return level[0];
}

// The polynomial and its derivative together, by Horner's rule: the
// derivative gathers the partial values as they are made.
struct value_and_slope {
    double value;
    double slope;
};

template <std::size_t n>
value_and_slope polynomial_and_derivative(const double (&c)[n], double x) {
    double p = c[n - 1];
    double d = 0.0;
    for (std::size_t i = n - 1; i-- > 0;) {
        d = d * x + p;
        p = p * x + c[i];
    }
    return {p, d};
}

double x_low(double t90) { return (portable_log(t90 / t_tpw) + 1.5) / 1.5; }
double x_high(double t90) { return (t90 - 754.15) / 481.0; }

double wr_low_anywhere(double t90) { return portable_exp(polynomial16(a_low16, x_low(t90))); }
double wr_high_anywhere(double t90) { return polynomial(c_high, x_high(t90)); }



// The reference functions' values at the ends of their ranges, worked out
// once.
struct reference_ends {
    double low_lo, low_hi, high_lo, high_hi;
};

const reference_ends& ends() {
    static const reference_ends e{wr_low_anywhere(low_lo), wr_low_anywhere(low_hi), wr_high_anywhere(high_lo),
                                  wr_high_anywhere(high_hi)};
    return e;
}

bool within(double x, double lo, double hi) { return lo <= x && x <= hi; }

// The Newton steps stop at a step below this: the functions' curvature is
// below 0.3 of their slope per kelvin, so that the next step would be below
// 0.3 x (1e-6)^2 / 2 K.
constexpr double newton_settled = 1e-6;
constexpr int newton_most_steps = 12;

// A temperature may lie this far outside a subrange and still be in it.
constexpr double range_slack = 1e-9;

// How far, in units in the last place, the reference functions' values as
// computed may lie from the exact ones (8 units at 13.8033 K), and so a Wr
// from the value at an end of a function or at a fixed point that still
// reads as there.
constexpr int rounding_ulps = 32;

}  // namespace

double wr_low(double t90) { return within(t90, low_lo, low_hi) ? wr_low_anywhere(t90) : nan; }

double wr_high(double t90) { return within(t90, high_lo, high_hi) ? wr_high_anywhere(t90) : nan; }

double t90_low_published(double wr) {
    if (!within(wr, ends().low_lo, ends().low_hi)) {
        return nan;
    }
    const double y = (portable_exp(portable_log(wr) / 6.0) - 0.65) / 0.35;
    return t_tpw * polynomial16(b_low, y);
}

double t90_high_published(double wr) {
    if (!within(wr, ends().high_lo, ends().high_hi)) {
        return nan;
    }
    return 273.15 + polynomial(d_high, (wr - 2.64) / 1.64);
}

double t90_exact(double wr, reference f) {
    const bool low = f == reference::low;
    const double lo = low ? ends().low_lo : ends().high_lo;
    const double hi = low ? ends().low_hi : ends().high_hi;
    if (!within(wr, widened(lo, rounding_ulps, false), widened(hi, rounding_ulps, true))) {
        return nan;
    }
    wr = std::clamp(wr, lo, hi);
    // wr is in range: so is its T90, but for the last bit.
    const auto in_range = [&](double t) {
        const double lo = low ? low_lo : high_lo;
        const double hi = low ? low_hi : high_hi;
        return t < lo ? lo : t > hi ? hi : t;
    };
    if (low) {
        // (9a) is ln Wr = P(x): Newton's method on P - ln Wr in x, from the x
        // of the published inverse, then T90 = 273.16 K exp(1.5 x - 1.5).
        // A step of dx moves T90 by 1.5 T90 dx.
        const double ln_wr = portable_log(wr);
        const double y = (portable_exp(ln_wr / 6.0) - 0.65) / 0.35;
        const double t0 = t_tpw * polynomial16(b_low, y);
        double x = x_low(t0);
        for (int step = 0; step < newton_most_steps; ++step) {
            const double change = (polynomial16(a_low16, x) - ln_wr) / polynomial16(a_low_slope16, x);
            x = x - change;
            if (std::fabs(change) * 1.5 * t0 < newton_settled) {
                return in_range(t_tpw * portable_exp(1.5 * x - 1.5));
            }
        }
        return nan;
    }
    // (10a) is a polynomial in x = (T90 - 754.15 K) / 481 K: dWr/dT90 =
    // dWr/dx / 481 K.
    double t = t90_high_published(wr);
    for (int step = 0; step < newton_most_steps; ++step) {
        const value_and_slope p = polynomial_and_derivative(c_high, x_high(t));
        const double change = (p.value - wr) / (p.slope / 481.0);
        t = t - change;
        if (std::fabs(change) < newton_settled) {
            return in_range(t);
        }
    }
    return nan;
}

namespace {

// A number at the start of text, with an optional sign (- or U+2212), and
// the rest.
std::optional<double> leading_number(std::string_view& text) {
    std::string digits;
    if (text.starts_with("-")) {
        digits = "-";
        text.remove_prefix(1);
    } else if (text.starts_with("\u2212")) {
        digits = "-";
        text.remove_prefix(3);
    }
    std::size_t n = 0;
    bool point = false;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || (text[n] == '.' && !point))) {
        point = point || text[n] == '.';
        ++n;
    }
    if (n > 0 && text[n - 1] == '.') {
        --n;  // "273.15..692.677": the point belongs to the separator
    }
    if (n == 0) {
        return std::nullopt;
    }
    digits += text.substr(0, n);
    text.remove_prefix(n);
    char* end = nullptr;
    const double x = std::strtod(digits.c_str(), &end);
    return end == digits.c_str() + digits.size() ? std::optional<double>(x) : std::nullopt;
}

void skip_blanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
}

// A unit after a number: K, or C as its name, unit word or symbol (C, degC,
// \u00b0C); or none.
std::optional<scale_code> leading_unit(std::string_view& text) {
    skip_blanks(text);
    for (const scale_entry& s : scales) {
        if (s.code == VORN_SCALE_FAHRENHEIT) {
            continue;
        }
        for (const std::string_view word : {s.unit, s.symbol, s.name}) {
            if (text.starts_with(word)) {
                text.remove_prefix(word.size());
                return s.code;
            }
        }
    }
    return std::nullopt;
}

bool skip_separator(std::string_view& text) {
    skip_blanks(text);
    for (const std::string_view separator : {"..", "\u2013", "-", ":", "to"}) {
        if (text.starts_with(separator)) {
            text.remove_prefix(separator.size());
            skip_blanks(text);
            return true;
        }
    }
    return false;
}

bool same_end(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

const subrange* subrange_named(std::string_view word) {
    for (const subrange& s : subranges) {
        if (word == std::to_string(s.number)) {
            return &s;
        }
    }
    std::string_view text = word;
    skip_blanks(text);
    const std::optional<double> lo = leading_number(text);
    const std::optional<scale_code> lo_unit = leading_unit(text);
    if (!lo || !skip_separator(text)) {
        return nullptr;
    }
    const std::optional<double> hi = leading_number(text);
    const std::optional<scale_code> hi_unit = leading_unit(text);
    skip_blanks(text);
    if (!hi || !text.empty()) {
        return nullptr;
    }
    // Each end in kelvin: by its own unit, or the other's, or as written
    // when the range matches in kelvin, else in degC.
    for (const scale_code assumed : {VORN_SCALE_KELVIN, VORN_SCALE_CELSIUS}) {
        const double lo_k = to_kelvin(*lo, lo_unit.value_or(hi_unit.value_or(assumed)));
        const double hi_k = to_kelvin(*hi, hi_unit.value_or(lo_unit.value_or(assumed)));
        for (const subrange& s : subranges) {
            if (same_end(lo_k, s.lo) && same_end(hi_k, s.hi)) {
                return &s;
            }
        }
    }
    return nullptr;
}

std::variant<sprt, std::string> make_sprt(const subrange& s, double r_tpw, std::span<const double> coefficients) {
    if (coefficients.size() != s.count) {
        return "coefficients: subrange " + std::to_string(s.number) + " takes " + std::to_string(s.count) + " (" +
               std::string(s.names) + "), got " + std::to_string(coefficients.size());
    }
    if (!(r_tpw > 0.0 && std::isfinite(r_tpw))) {
        return "rtpw: expected a positive finite number of ohms, got " + number_text(r_tpw);
    }
    sprt made{r_tpw, &s, {}};
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        made.c[k] = coefficients[k];
    }
    return made;
}

std::vector<std::string_view> coefficient_names(const subrange& s) {
    std::vector<std::string_view> names;
    for (std::string_view rest = s.names; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        names.push_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return names;
}

std::array<double, 2> ends_in_scale(const subrange& s, scale_code scale) {
    if (scale == VORN_SCALE_KELVIN) {
        return {s.lo, s.hi};
    }
    return {from_celsius(s.lo_celsius, scale), from_celsius(s.hi_celsius, scale)};
}

double calibration_lo(const subrange& s) { return s.number == 2 ? low_lo : s.lo; }

double wr_of(const subrange& s, double t90) {
    const bool low = s.number <= 4 || (s.number == 5 && t90 <= low_hi);
    return low ? wr_low_anywhere(t90) : wr_high_anywhere(t90);
}

const std::array<fixed_point_span, 12>& fixed_point_spans() {
    static const std::array<fixed_point_span, 12> spans = [] {
        std::array<fixed_point_span, 12> made{};
        for (std::size_t k = 0; k < fixed_points.size(); ++k) {
            const fixed_point& p = fixed_points[k];
            double lo = p.wr_printed;
            double hi = p.wr_printed;
            for (const double wr : {p.t90 <= low_hi ? wr_low_anywhere(p.t90) : nan,
                                    p.t90 >= high_lo ? wr_high_anywhere(p.t90) : nan}) {
                if (!std::isnan(wr)) {
                    lo = std::min(lo, wr);
                    hi = std::max(hi, wr);
                }
            }
            made[k] = {p.t90, widened(lo, rounding_ulps, false), widened(hi, rounding_ulps, true)};
        }
        return made;
    }();
    return spans;
}

namespace {

// The fixed point that wr reads as, if any.
const fixed_point_span* fixed_point_of(double wr) {
    for (const fixed_point_span& f : fixed_point_spans()) {
        if (f.wr_lo <= wr && wr <= f.wr_hi) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace

double t90_of(const subrange& s, double wr) {
    if (const fixed_point_span* f = fixed_point_of(wr)) {
        return f->t90;
    }
    const bool low = s.number <= 4 || (s.number == 5 && wr <= ends().low_hi);
    return t90_exact(wr, low ? reference::low : reference::high);
}

double t90_of_scale(double wr) {
    if (const fixed_point_span* f = fixed_point_of(wr)) {
        return f->t90;
    }
    return t90_exact(wr, wr <= ends().low_hi ? reference::low : reference::high);
}

double wr_of_scale(double t90) { return t90 <= low_hi ? wr_low(t90) : wr_high(t90); }

namespace {

// The terms of a subrange's deviation function at W, each with a unit
// coefficient, in the order of its coefficients (d's term of subrange 6 is
// apart). Returns how many.
std::size_t terms(int number, double w, double* term) {
    const double w1 = w - 1.0;
    switch (number) {
    case 1: {
        const double l = portable_log(w);
        const double l3 = l * l * l;
        term[0] = w1;
        term[1] = w1 * w1;
        term[2] = l3;
        term[3] = l3 * l;
        term[4] = l3 * l * l;
        term[5] = l3 * l * l * l;
        term[6] = l3 * l * l * l * l;
        return 7;
    }
    case 2: {
        const double l = portable_log(w);
        term[0] = w1;
        term[1] = w1 * w1;
        term[2] = l;
        term[3] = l * l;
        term[4] = l * l * l;
        return 5;
    }
    case 3: {
        const double l = portable_log(w);
        term[0] = w1;
        term[1] = w1 * w1;
        term[2] = l * l;
        return 3;
    }
    case 4:
        term[0] = w1;
        term[1] = w1 * portable_log(w);
        return 2;
    case 6:
    case 7:
        term[0] = w1;
        term[1] = w1 * w1;
        term[2] = w1 * w1 * w1;
        return 3;
    case 10:
    case 11:
        term[0] = w1;
        return 1;
    default:  // 5, 8, 9
        term[0] = w1;
        term[1] = w1 * w1;
        return 2;
    }
}

// sum c[k] term[k], in order.
double sum_of_terms(int number, double w, const double* c) {
    double term[most_coefficients];
    const std::size_t n = terms(number, w, term);
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        sum = sum + c[k] * term[k];
    }
    return sum;
}

}  // namespace

double deviation(const sprt& s, double w) {
    double dw = sum_of_terms(s.range->number, w, s.c.data());
    if (s.range->number == 6 && w > s.c[4]) {
        const double above = w - s.c[4];
        dw = dw + s.c[3] * (above * above);
    }
    return dw;
}

double temperature(const sprt& s, double r) {
    const double w = r / s.r_tpw;
    const double t = t90_of(*s.range, w - deviation(s, w));
    return within(t, s.range->lo - range_slack, s.range->hi + range_slack) ? t : nan;
}

namespace {

// d(W - Wr)/dW at W: the derivative of each term, with its coefficient.
double deviation_slope(const sprt& s, double w) {
    const double* c = s.c.data();
    const double w1 = w - 1.0;
    switch (s.range->number) {
    case 1: {
        const double l = portable_log(w);
        // d(c_k (ln W)^(k+2))/dW = (k + 2) c_k (ln W)^(k+1) / W, k = 1 .. 5.
        double sum = 0.0;
        double power = l * l;  // (ln W)^2
        for (int k = 0; k < 5; ++k) {
            sum = sum + static_cast<double>(k + 3) * c[2 + k] * power;
            power = power * l;
        }
        return c[0] + 2.0 * c[1] * w1 + sum / w;
    }
    case 2: {
        const double l = portable_log(w);
        return c[0] + 2.0 * c[1] * w1 + (c[2] + 2.0 * c[3] * l + 3.0 * c[4] * l * l) / w;
    }
    case 3:
        return c[0] + 2.0 * c[1] * w1 + 2.0 * c[2] * portable_log(w) / w;
    case 4:
        return c[0] + c[1] * (portable_log(w) + w1 / w);
    case 6:
    case 7: {
        double slope = c[0] + 2.0 * c[1] * w1 + 3.0 * c[2] * w1 * w1;
        if (s.range->number == 6 && w > c[4]) {
            slope = slope + 2.0 * c[3] * (w - c[4]);
        }
        return slope;
    }
    case 10:
    case 11:
        return c[0];
    default:  // 5, 8, 9
        return c[0] + 2.0 * c[1] * w1;
    }
}

// W for the SPRT at a reference ratio: the root of W - deviation(W) - wr,
// by Newton's method from wr, until W moves by at most 2 units in the last
// place; NaN where 50 steps do not get there.
double w_of_wr(const sprt& s, double wr) {
    double w = wr;
    for (int step = 0; step < 50; ++step) {
        const double change = (w - deviation(s, w) - wr) / (1.0 - deviation_slope(s, w));
        w = w - change;
        if (std::fabs(change) <= 4.5e-16 * std::fabs(w)) {
            return w;
        }
    }
    return nan;
}

// W at T90: 1 at the triple point of water, by the definition of W.
double w_at(const sprt& s, double t90) { return t90 == t_tpw ? 1.0 : w_of_wr(s, wr_of(*s.range, t90)); }

}  // namespace

double end_resistance(const sprt& s, double t90, bool lower) {
    if (!within(t90, s.range->lo - range_slack, s.range->hi + range_slack)) {
        return nan;
    }
    for (const fixed_point_span& f : fixed_point_spans()) {
        if (f.t90 == t90) {
            return w_of_wr(s, lower ? f.wr_lo : f.wr_hi) * s.r_tpw;
        }
    }
    return w_at(s, t90) * s.r_tpw;
}

double resistance(const sprt& s, double t90) {
    if (!within(t90, s.range->lo - range_slack, s.range->hi + range_slack)) {
        return nan;
    }
    return w_at(s, t90) * s.r_tpw;
}

double ratio(const sprt& s, double t90) { return w_at(s, t90); }

std::array<double, 2> resistance_range(const sprt& s) {
    const double a = end_resistance(s, s.range->lo, true);
    const double b = end_resistance(s, s.range->hi, false);
    return {widened(a < b ? a : b, range_end_ulps, false), widened(a < b ? b : a, range_end_ulps, true)};
}

namespace {

std::string text_of(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", x);
    return buffer;
}

std::string name_of(const subrange& s) {
    return "subrange " + std::to_string(s.number) + " (" + text_of(s.lo) + " K to " + text_of(s.hi) + " K)";
}

// The least-squares solution for the rows' terms and right-hand sides.
std::variant<std::vector<double>, std::string> solve(const subrange& s, std::size_t unknowns,
                                                     const std::vector<std::vector<double>>& rows,
                                                     const std::vector<double>& y, std::string_view names) {
    linear_system system;
    system.rows = rows.size();
    system.cols = unknowns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        system.m.insert(system.m.end(), rows[i].begin(), rows[i].begin() + static_cast<std::ptrdiff_t>(unknowns));
        system.y.push_back(y[i]);
    }
    double x[most_unknowns];
    square_matrix gram{};
    if (!solve_least_squares(system, x, gram)) {
        return name_of(s) + ": the points do not determine " + std::string(names) +
               " (two points at one temperature?)";
    }
    return std::vector<double>(x, x + unknowns);
}

}  // namespace

std::variant<std::vector<double>, std::string> fit(const subrange& s, const std::vector<point>& points) {
    const int number = s.number;
    const std::size_t unknowns = number == 6 ? 3 : s.count;
    std::vector<std::vector<double>> rows, upper_rows;
    std::vector<double> y, upper_y;
    std::vector<point> lower, upper;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const point& p = points[i];
        if (!(p.w > 0.0) || !std::isfinite(p.w) ||
            !within(p.t90, calibration_lo(s) - range_slack, s.hi + range_slack)) {
            return "point " + std::to_string(i + 1) + ": T90 = " + text_of(p.t90) + " K, W = " + text_of(p.w) +
                   (p.w > 0.0 && std::isfinite(p.w) ? " lies outside " + name_of(s) : ": W must be positive");
        }
        if (p.w == 1.0) {
            continue;  // the triple point of water: every term is zero
        }
        (number == 6 && p.t90 > t_aluminium ? upper : lower).push_back(p);
    }
    for (const point& p : lower) {
        std::vector<double> term(most_coefficients);
        terms(number, p.w, term.data());
        rows.push_back(term);
        y.push_back(p.w - wr_of(s, p.t90));
    }
    const std::string_view names = number == 6 ? std::string_view("a,b,c") : s.names;
    if (rows.size() < unknowns) {
        return name_of(s) + " has " + std::to_string(unknowns) + " coefficients (" + std::string(names) +
               "): they need " + std::to_string(unknowns) + " points besides the triple point of water" +
               (number == 6 ? " up to 933.473 K" : "") + " (" + std::string(s.points) + "); got " +
               std::to_string(rows.size());
    }
    auto solved = solve(s, unknowns, rows, y, names);
    if (number != 6 || std::holds_alternative<std::string>(solved)) {
        return solved;
    }
    // d from the points above aluminium, with the W at aluminium measured
    // there, or else the one that a, b, c give.
    std::vector<double> c = std::get<std::vector<double>>(solved);
    sprt lower_sprt{1.0, &subranges[6], {}};
    for (std::size_t k = 0; k < 3; ++k) {
        lower_sprt.c[k] = c[k];
    }
    double w_al = w_at(lower_sprt, t_aluminium);
    for (const point& p : lower) {
        if (std::fabs(p.t90 - t_aluminium) <= range_slack) {
            w_al = p.w;
        }
    }
    if (upper.empty()) {
        return name_of(s) + ": d needs a point above 933.473 K (Ag 1234.93 K); got none";
    }
    for (const point& p : upper) {
        const double above = p.w - w_al;
        upper_rows.push_back({above * above});
        upper_y.push_back(p.w - wr_of(s, p.t90) - sum_of_terms(6, p.w, c.data()));
    }
    auto d = solve(s, 1, upper_rows, upper_y, "d");
    if (const auto* message = std::get_if<std::string>(&d)) {
        return *message;
    }
    c.push_back(std::get<std::vector<double>>(d)[0]);
    c.push_back(w_al);
    return c;
}

std::array<double, most_coefficients> deviation_gradient(const sprt& s, double w) {
    std::array<double, most_coefficients> g{};
    terms(s.range->number, w, g.data());
    if (s.range->number == 6) {
        // d and W at aluminium, after a, b, c: d (W - W_Al)^2 above W_Al.
        const double above = w > s.c[4] ? w - s.c[4] : 0.0;
        g[3] = above * above;
        g[4] = -2.0 * s.c[3] * above;
    }
    return g;
}

double wr_slope(const subrange& s, double t90) {
    const bool low = s.number <= 4 || (s.number == 5 && t90 <= low_hi);
    if (low) {
        // Wr = exp(P(x)), x = (ln(T90 / 273.16 K) + 1.5) / 1.5.
        const double x = x_low(t90);
        return portable_exp(polynomial16(a_low16, x)) * polynomial16(a_low_slope16, x) / (1.5 * t90);
    }
    return polynomial_and_derivative(c_high, x_high(t90)).slope / 481.0;
}

}  // namespace vornconv::core::its90
