// SPDX-License-Identifier: MIT
// The International Temperature Scale of 1990 for standard platinum
// resistance thermometers (SPRTs): the reference functions Wr(T90) and
// their published inverses, an exact inverse, the deviation functions of
// the eleven subranges, an SPRT as a value with both conversions, and the
// coefficients of a subrange from calibration points.
//
// Temperatures are T90 in kelvin. Every function is a fixed sequence of
// double operations (polynomials by Horner's rule from the highest power,
// exp and log from portable_math.h), so that it gives the same bits on
// every platform.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scales.h"

namespace vornconv::core::its90 {

inline constexpr double t_tpw = 273.16;  // K, the triple point of water

// The reference functions' ranges, in K.
inline constexpr double low_lo = 13.8033;
inline constexpr double low_hi = 273.16;
inline constexpr double high_lo = 273.15;
inline constexpr double high_hi = 1234.93;

// Wr(T90) by equation (9a), 13.8033 K to 273.16 K, and by (10a), 273.15 K
// to 1234.93 K; NaN outside the function's range.
double wr_low(double t90);
double wr_high(double t90);

// The published inverses: T90 from Wr by (9b) and (10b), within 0.10 mK
// and 0.13 mK of the reference functions; NaN where Wr lies beyond the
// reference function's values over its range.
double t90_low_published(double wr);
double t90_high_published(double wr);

enum class reference { low, high };

// T90 at which the reference function gives wr, by Newton's method on it
// from the published inverse, to within 1e-12 K in at most 12 steps; the
// end of the range where wr lies beyond the function's value there by no
// more than its rounding (32 units in the last place), NaN where further.
double t90_exact(double wr, reference f);

// The eleven subranges, numbered as is usual (NIST): 1 to 4 below the
// triple point of water, 5 from mercury to gallium, 6 to 11 from 0 degC up.
struct subrange {
    int number;
    std::string_view section;  // of the scale's text, "3.3.1"
    double lo, hi;             // K
    double lo_celsius, hi_celsius;  // the same in degC, as the scale writes them
    std::string_view form;     // W - Wr as a function of W
    std::string_view names;    // the coefficients in order, "a,b,c1,c2,c3,c4,c5"
    std::size_t count;         // how many; subrange 6 counts W(660.323 degC) after d
    std::string_view points;   // the fixed points of its calibration, besides the TPW
};

inline constexpr std::array<subrange, 11> subranges{{
    {1, "3.3.1", 13.8033, 273.16, -259.3467, 0.01,
     "a(W-1) + b(W-1)^2 + c1 (ln W)^3 + c2 (ln W)^4 + c3 (ln W)^5 + c4 (ln W)^6 + c5 (ln W)^7",
     "a,b,c1,c2,c3,c4,c5", 7, "e-H2 13.8033 K, e-H2 about 17 K, e-H2 about 20.3 K, Ne 24.5561 K, O2 54.3584 K, "
     "Ar 83.8058 K, Hg 234.3156 K"},
    {2, "3.3.1.1", 24.5561, 273.16, -248.5939, 0.01, "a(W-1) + b(W-1)^2 + c1 ln W + c2 (ln W)^2 + c3 (ln W)^3", "a,b,c1,c2,c3", 5,
     "e-H2 13.8033 K, Ne 24.5561 K, O2 54.3584 K, Ar 83.8058 K, Hg 234.3156 K"},
    {3, "3.3.1.2", 54.3584, 273.16, -218.7916, 0.01, "a(W-1) + b(W-1)^2 + c1 (ln W)^2", "a,b,c1", 3,
     "O2 54.3584 K, Ar 83.8058 K, Hg 234.3156 K"},
    {4, "3.3.1.3", 83.8058, 273.16, -189.3442, 0.01, "a(W-1) + b(W-1) ln W", "a,b", 2, "Ar 83.8058 K, Hg 234.3156 K"},
    {5, "3.3.3", 234.3156, 302.9146, -38.8344, 29.7646, "a(W-1) + b(W-1)^2", "a,b", 2, "Hg 234.3156 K, Ga 302.9146 K"},
    {6, "3.3.2", 273.15, 1234.93, 0.0, 961.78, "a(W-1) + b(W-1)^2 + c(W-1)^3 + d(W - W(660.323 degC))^2, d above 660.323 degC",
     "a,b,c,d,W(660.323 degC)", 5, "Sn 505.078 K, Zn 692.677 K, Al 933.473 K, Ag 1234.93 K"},
    {7, "3.3.2.1", 273.15, 933.473, 0.0, 660.323, "a(W-1) + b(W-1)^2 + c(W-1)^3", "a,b,c", 3,
     "Sn 505.078 K, Zn 692.677 K, Al 933.473 K"},
    {8, "3.3.2.2", 273.15, 692.677, 0.0, 419.527, "a(W-1) + b(W-1)^2", "a,b", 2, "Sn 505.078 K, Zn 692.677 K"},
    {9, "3.3.2.3", 273.15, 505.078, 0.0, 231.928, "a(W-1) + b(W-1)^2", "a,b", 2, "In 429.7485 K, Sn 505.078 K"},
    {10, "3.3.2.4", 273.15, 429.7485, 0.0, 156.5985, "a(W-1)", "a", 1, "In 429.7485 K"},
    {11, "3.3.2.5", 273.15, 302.9146, 0.0, 29.7646, "a(W-1)", "a", 1, "Ga 302.9146 K"},
}};

inline constexpr double t_aluminium = 933.473;  // K: d acts above it in subrange 6

// The subrange of a number, 1 to 11, or of its range written as two
// temperatures with K or C (degC, °C) after either: "83.8058-273.16K",
// "0 C to 660.323 C", "234.3156K..302.9146K". nullptr if none.
const subrange* subrange_named(std::string_view word);

// The subrange's ends in the scale, as the scale writes them: in kelvin,
// or from its Celsius ends (0.01 degC, not 273.16 K less 273.15).
std::array<double, 2> ends_in_scale(const subrange& s, scale_code scale);

// The lowest temperature of a subrange's calibration: its lower end, but
// for subrange 2 (from 24.5561 K), calibrated at 13.8033 K as well.
double calibration_lo(const subrange& s);

// The reference function of a subrange at T90: (9a) up to 273.16 K for
// subranges 1 to 5, (10a) above it and for subranges 6 to 11.
double wr_of(const subrange& s, double t90);

// The defining fixed points of an SPRT's calibration, with Wr as Table 1 of
// the scale prints it, to 8 decimals. The printed value differs from the
// reference function's own by up to 2e-9 (at e-H2, 8 uK); at the triple
// point of water W = 1 by the definition of W, where (9a) gives 0.99999999
// and (10a) 0.999999995.
struct fixed_point {
    double t90;        // K
    double wr_printed;
};
inline constexpr std::array<fixed_point, 12> fixed_points{{
    {13.8033, 0.00119007},
    {24.5561, 0.00844974},
    {54.3584, 0.09171804},
    {83.8058, 0.21585975},
    {234.3156, 0.84414211},
    {t_tpw, 1.00000000},
    {302.9146, 1.11813889},
    {429.7485, 1.60980185},
    {505.078, 1.89279768},
    {692.677, 2.56891730},
    {933.473, 3.37600860},
    {1234.93, 4.28642053},
}};

// The Wr that read as a fixed point: from the least to the greatest of its
// printed value and the reference functions' values there, widened by 32
// units in the last place for the rounding of the functions. Each lies
// within 1e-8 of the printed value.
struct fixed_point_span {
    double t90;
    double wr_lo, wr_hi;
};
const std::array<fixed_point_span, 12>& fixed_point_spans();

// T90 at Wr for a subrange: the fixed point's T90 where Wr reads as one (so
// that Table 1's values, and W = 1, give the fixed points' temperatures
// exactly), else the exact inverse of its reference function.
double t90_of(const subrange& s, double wr);

// T90 at Wr by the scale's reference functions, (9a) up to the triple point
// of water and (10a) above, read as t90_of reads it; NaN beyond 13.8033 K
// and 1234.93 K.
double t90_of_scale(double wr);

// Wr at T90 by the scale's reference functions: (9a) up to 273.16 K, (10a)
// above; NaN outside 13.8033 K to 1234.93 K.
double wr_of_scale(double t90);

inline constexpr std::size_t most_coefficients = 5 + 2;

// An SPRT: its resistance at the triple point of water, its subrange and
// the coefficients of its deviation function, in the subrange's order.
struct sprt {
    double r_tpw;
    const subrange* range;
    std::array<double, most_coefficients> c{};
};

// An SPRT of the subrange, or why not: as many coefficients as it takes,
// R_tpw positive and finite. The message starts with the setting's name,
// "coefficients: " or "rtpw: ".
std::variant<sprt, std::string> make_sprt(const subrange& s, double r_tpw, std::span<const double> coefficients);

// The names of a subrange's coefficients, in order: "a", "b", "c1", ...
std::vector<std::string_view> coefficient_names(const subrange& s);

// W - Wr at W, by the subrange's deviation function.
double deviation(const sprt& s, double w);

// T90 at resistance r: W = r / R_tpw, Wr = W - deviation(W), T90 =
// t90_of(Wr); NaN where T90 lies outside the subrange.
double temperature(const sprt& s, double r);

// Resistance at T90: the W with W - deviation(W) = Wr(T90), by Newton's
// method from Wr (at most 50 steps, until W moves by at most 2 units in the
// last place), times R_tpw; R_tpw itself at 273.16 K, where W = 1 by its
// definition. NaN outside the subrange or where the steps do not settle.
double resistance(const sprt& s, double t90);

// W at T90, as resistance() finds it, wherever the reference function is
// defined: also at calibration points beyond the subrange (13.8033 K for
// subrange 2).
double ratio(const sprt& s, double t90);

// The resistance that bounds a range with an end at T90: at a fixed point,
// that of the outer end of the Wr that read as it (the lesser for a lower
// end), else resistance().
double end_resistance(const sprt& s, double t90, bool lower);

// The resistances that temperature() takes (the smaller first): those of
// the subrange's ends, or at an end that is a fixed point those of the
// outer end of the Wr that read as it, widened outward by 4 units in the
// last place, as the converter's range rule widens the ends of its range.
std::array<double, 2> resistance_range(const sprt& s);

// d(W - Wr)/d(coefficient k) at W, for each coefficient in the
// subrange's order (subrange 6: W at aluminium too).
std::array<double, most_coefficients> deviation_gradient(const sprt& s, double w);

// dWr/dT90 of the subrange's reference function at T90, per K.
double wr_slope(const subrange& s, double t90);

// A calibration point: T90 in K and the measured W.
struct point {
    double t90;
    double w;
};

// The coefficients of a subrange from its points: exact with as many
// points (besides the triple point of water, which tells nothing) as
// coefficients, least squares by QR with more. Subrange 6 as the scale
// prescribes: a, b, c from the points up to 933.473 K with d = 0, W at
// 933.473 K measured there (or else from a, b, c), then d from the points
// above. The message of why not: a point outside the subrange, too few
// points, points that do not determine the coefficients.
std::variant<std::vector<double>, std::string> fit(const subrange& s, const std::vector<point>& points);

}  // namespace vornconv::core::its90
