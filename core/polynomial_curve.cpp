// SPDX-License-Identifier: MIT
#include "polynomial_curve.h"

#include <cmath>
#include <limits>

#include "catalogue.h"

namespace vornconv::core {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

polynomial_piece piece_of(double from, decimal linear, std::array<decimal, 5> higher) {
    polynomial_piece p{from, nearest_pair(linear), {}};
    for (std::size_t k = 0; k < higher.size(); ++k) {
        p.higher[k] = nearest(higher[k]);
    }
    return p;
}

// The coefficient of t^2 and the rest of the higher terms by Horner's
// rule: W = 1 + linear t + t^2 higher_terms(t).
double higher_terms(const polynomial_piece& p, double t) {
    double s = p.higher[4];
    for (int k = 3; k >= 0; --k) {
        s = s * t + p.higher[static_cast<std::size_t>(k)];
    }
    return s;
}

// W of the piece at t as hi + lo. The term in t is the one that, far below
// 0 degC, nearly cancels the 1: it is formed exactly, and the sum of the
// two exactly, so that W rounds once, at its own size.
double_double w_exactly(const polynomial_piece& p, double t) {
    const double rest = (higher_terms(p, t) * t) * t;
    const double_double product = two_product(p.linear.hi, t);
    const double_double sum = two_sum(1.0, product.hi);
    return two_sum(sum.hi, ((sum.lo + product.lo) + p.linear.lo * t) + rest);
}

double w_of(const polynomial_piece& p, double t) { return w_exactly(p, t).hi; }

// W by Horner's rule alone, for the steps that close in on a root.
double w_plainly(const polynomial_piece& p, double t) { return 1.0 + (higher_terms(p, t) * t + p.linear.hi) * t; }

// R(t) - r of the piece, to far below the rounding of R: W's two parts
// times R0 exactly, less r.
double residual_of(const polynomial_piece& p, double r0, double t, double r) {
    const double_double w = w_exactly(p, t);
    const double_double product = two_product(w.hi, r0);
    return ((product.hi - r) + product.lo) + w.lo * r0;
}

// dW/dt of the piece at t.
double slope_of(const polynomial_piece& p, double t) {
    double s = 6.0 * p.higher[4];
    for (int k = 3; k >= 0; --k) {
        s = s * t + static_cast<double>(k + 2) * p.higher[static_cast<std::size_t>(k)];
    }
    return s * t + p.linear.hi;
}

std::size_t piece_at(const polynomial_curve& p, double t) {
    return p.piece_count == 2 && t >= p.pieces[1].from ? 1 : 0;
}

}  // namespace

polynomial_curve polynomial_of(const catalogue_entry& row, double r0) {
    polynomial_curve p;
    p.r0 = r0;
    p.row = row_of(row);
    p.lo = row.lo;
    p.hi = row.hi;
    const auto& [a, b, c, d] = row.constants;
    const decimal zero{0, 0};
    switch (row.family) {
    case curve_family::din_nickel:  // 1 + A t + B t^2 + D t^4 + F t^6, F in the last constant
        p.pieces[0] = piece_of(row.lo, a, {b, zero, c, zero, d});
        break;
    case curve_family::cubic:
        p.pieces[0] = piece_of(row.lo, a, {b, c, zero, zero, zero});
        break;
    case curve_family::gost_nickel:  // from 100 degC: + C (t - 100) t^2 = C t^3 - 100 C t^2
        p.pieces[0] = piece_of(row.lo, a, {b, zero, zero, zero, zero});
        p.pieces[1] = piece_of(100.0, a, {b + decimal{-100, 0} * c, c, zero, zero, zero});
        p.piece_count = 2;
        break;
    case curve_family::gost_copper:  // below 0 degC: + B t (t + 6.7) + C t^3
        p.pieces[0] = piece_of(row.lo, a + decimal{67, -1} * b, {b, c, zero, zero, zero});
        p.pieces[1] = piece_of(0.0, a, {zero, zero, zero, zero, zero});
        p.piece_count = 2;
        break;
    case curve_family::callendar_van_dusen:  // below 0 degC: + C (t - 100) t^3 = C t^4 - 100 C t^3
        p.pieces[0] = piece_of(row.lo, a, {b, decimal{-100, 0} * c, c, zero, zero});
        p.pieces[1] = piece_of(0.0, a, {b, zero, zero, zero, zero});
        p.piece_count = 2;
        break;
    case curve_family::linear:
        p.pieces[0] = piece_of(row.lo, a, {zero, zero, zero, zero, zero});
        break;
    }
    for (std::size_t k = 0; k < p.piece_count; ++k) {
        const double a = k == 0 ? p.lo - polynomial_slack : p.pieces[k].from;
        const double b = k + 1 < p.piece_count ? p.pieces[k + 1].from : p.hi + polynomial_slack;
        p.ends[k] = {w_of(p.pieces[k], a) * r0, w_of(p.pieces[k], b) * r0};
        for (std::size_t j = 0; j < polynomial_curve::segments; ++j) {
            const double n = static_cast<double>(polynomial_curve::segments);
            const double start = a + (b - a) * (static_cast<double>(j) / n);
            const double end = j + 1 == polynomial_curve::segments ? b : a + (b - a) * (static_cast<double>(j + 1) / n);
            const double middle = start + (end - start) / 2.0;
            const double r_start = w_of(p.pieces[k], start) * r0;
            const double r_middle = w_of(p.pieces[k], middle) * r0;
            const double r_end = w_of(p.pieces[k], end) * r0;
            const double slope = (middle - start) / (r_middle - r_start);
            p.estimates[k][j] = {start, r_start, r_middle, slope,
                                 ((end - middle) / (r_end - r_middle) - slope) / (r_end - r_start)};
        }
    }
    return p;
}

double polynomial_resistance(const polynomial_curve& p, double t) {
    if (!(t >= p.lo - polynomial_slack && t <= p.hi + polynomial_slack)) {
        return nan;
    }
    return w_of(p.pieces[piece_at(p, t)], t) * p.r0;
}

double polynomial_celsius(const polynomial_curve& p, double r) {
    const std::size_t last = p.piece_count - 1;
    if (!(r >= p.ends[0][0] && r <= p.ends[last][1])) {
        return nan;
    }
    // The piece by the resistance at the join: the upper piece's from there.
    const std::size_t k = last == 1 && r >= p.ends[1][0] ? 1 : 0;
    const polynomial_piece& piece = p.pieces[k];
    double a = k == 0 ? p.lo - polynomial_slack : piece.from;
    double b = k < last ? p.pieces[k + 1].from : p.hi + polynomial_slack;
    const double r_a = p.ends[k][0];
    const double r_b = p.ends[k][1];
    // At or beyond its piece's ends (a join whose two values differ in the
    // last bit): the end.
    if (r <= r_a) {
        return a;
    }
    if (r >= r_b) {
        return b;
    }
    // W(0) is 1 exactly: R0 is 0 degC exactly (and lies in this piece, the
    // curve rising through it).
    if (r == p.r0) {
        return 0.0;
    }
    // Newton's method from the first estimate, kept inside the bracket that the
    // signs of the residuals narrow, bisection where a step would leave it,
    // until a step is at most 0.01 degC: that leaves an error of the order
    // of the step's square times the curve's f''/2f' (4e-3 per degC or less
    // for these curves), 4e-7 degC. Then one step more with the residual
    // exact to far below R's last bit, which leaves an error of the order of
    // 1e-15 degC, below the rounding of t; where that step is larger than
    // 1e-6 degC (a start far off), one more.
    //
    // The segment of the first estimate by counting the starts at or below
    // r: no branch that a random r would send the wrong way.
    std::size_t j = 0;
    for (std::size_t s = 1; s < polynomial_curve::segments; ++s) {
        j += r >= p.estimates[k][s].r_start ? 1 : 0;
    }
    const polynomial_curve::estimate& e = p.estimates[k][j];
    double t = e.t_start + (r - e.r_start) * (e.slope + (r - e.r_middle) * e.bend);
    // Usually the first step is already short and inside the piece. The
    // curve rising, such a step also lies inside the bracket that its
    // residual narrows, so it is the step the loop would take, without the
    // bookkeeping; any other start takes the loop from the beginning.
    const double first = t - (w_plainly(piece, t) * p.r0 - r) / (slope_of(piece, t) * p.r0);
    if (first >= a && first <= b && std::fabs(first - t) <= 1e-2) {
        t = first;
    } else {
        for (int pass = 0; pass < 100; ++pass) {
            const double residual = w_plainly(piece, t) * p.r0 - r;
            if (residual != 0.0) {
                (residual < 0.0 ? a : b) = t;
            }
            double next = t - residual / (slope_of(piece, t) * p.r0);
            if (!(next >= a && next <= b)) {
                next = a + (b - a) / 2.0;
            }
            const bool close = std::fabs(next - t) <= 1e-2;
            t = next;
            if (close) {
                break;
            }
        }
    }
    const double step = residual_of(piece, p.r0, t, r) / (slope_of(piece, t) * p.r0);
    t = t - step;
    if (std::fabs(step) > 1e-6) {
        t = t - residual_of(piece, p.r0, t, r) / (slope_of(piece, t) * p.r0);
    }
    return t;
}

}  // namespace vornconv::core
