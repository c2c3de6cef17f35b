// SPDX-License-Identifier: MIT
// The curves whose W = R/R0 is a polynomial in t (degC), in one piece or in
// two joined at a temperature: the nickel and copper curves, and the
// platinum curves of the catalogue that have no slot in the library. Forward by
// Horner's rule with the term in t carried exactly, R0 last; the inverse
// solves the curve's own equation by Newton's method within the bracket of
// its piece, so that a resistance at or next to a join finds the piece it
// belongs to. Plain arithmetic alone, no library function: the same bits
// on every platform.
#pragma once

#include <array>
#include <cstddef>

#include "exact_arithmetic.h"

namespace vornconv::core {

struct catalogue_entry;

// W = 1 + linear t + higher[0] t^2 + ... + higher[4] t^6 from `from` on.
struct polynomial_piece {
    double from;                 // degC; the first piece's is its curve's lower end
    double_double linear;        // the coefficient of t with its last bits
    std::array<double, 5> higher;
};

struct polynomial_curve {
    double r0 = 100.0;
    std::size_t row = 0;      // the catalogue row it comes from
    double lo = 0.0;          // degC: the range of its standard
    double hi = 0.0;
    std::array<polynomial_piece, 2> pieces{};
    std::size_t piece_count = 1;
    // The resistances at each piece's ends, the range's widened by the
    // slack: [k][0] and [k][1] of piece k.
    std::array<std::array<double, 2>, 2> ends{};
    // Each piece's first estimate of t at r, in eight segments of equal
    // width: the parabola in r through a segment's ends and its middle,
    // t = t_start + (r - r_start) (slope + (r - r_middle) bend).
    struct estimate {
        double t_start;
        double r_start;
        double r_middle;
        double slope;
        double bend;
    };
    static constexpr std::size_t segments = 8;
    std::array<std::array<estimate, segments>, 2> estimates{};
};

// The curve of a catalogue row of a polynomial family with R0.
polynomial_curve polynomial_of(const catalogue_entry& row, double r0);

// How far beyond its range's ends a curve still converts, in degC: enough
// for the range rule's widening of the ends' resistances.
inline constexpr double polynomial_slack = 1e-9;

// Resistance at t degC; NaN outside the range and its slack.
double polynomial_resistance(const polynomial_curve& p, double t);

// Temperature in degC at resistance r, the root of the curve's equation to
// within 1e-12 degC; NaN where r lies beyond the resistances of the range
// and its slack.
double polynomial_celsius(const polynomial_curve& p, double r);

}  // namespace vornconv::core
