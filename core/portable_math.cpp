// SPDX-License-Identifier: MIT
#include "portable_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vornconv::core {

namespace {

// ln 2 = ln2_hi + ln2_lo; ln2_hi has its 21 lowest bits zero, so that
// k ln2_hi is exact for every |k| below 2^21, and so is k ln2_hi / 32.
constexpr double ln2_hi = 6.93147180369123816490e-01;
constexpr double ln2_lo = 1.90821492927058770002e-10;

// 2^(j/32), j = 0 .. 31, each the double nearest to it.
constexpr double exp2_table[32] = {
    1.0, 1.0218971486541166, 1.0442737824274138, 1.0671404006768237, 1.0905077326652577, 1.1143867425958924,
    1.1387886347566916, 1.1637248587775775, 1.189207115002721, 1.215247359980469, 1.241857812073484,
    1.2690509571917332, 1.2968395546510096, 1.3252366431597413, 1.3542555469368927, 1.383909881963832,
    1.4142135623730951, 1.4451808069770467, 1.4768261459394993, 1.5091644275934228, 1.5422108254079407,
    1.5759808451078865, 1.6104903319492543, 1.645755478153965, 1.681792830507429, 1.718619298122478,
    1.7562521603732995, 1.7947090750031072, 1.8340080864093424, 1.8741676341103, 1.9152065613971474,
    1.9571441241754002,
};

// ln(1 + j/64), j = -19 .. 27, each the double nearest to it.
constexpr int log_table_first = -19;
constexpr double log_table[47] = {
    -0.3522205935893521,  -0.33024168687057687, -0.3087354816496133,  -0.2876820724517809,
    -0.26706278524904525, -0.24686007793152578, -0.22705745063534608, -0.2076393647782445,
    -0.18859116980755003, -0.16989903679539747, -0.15154989812720093, -0.13353139262452263,
    -0.1158318155251217,  -0.09844007281325252, -0.0813456394539524,  -0.06453852113757118,
    -0.048009219186360606, -0.0317486983145803, -0.015748356968139168, 0.0,
    0.015504186535965254, 0.030771658666753687, 0.0458095360312942,   0.06062462181643484,
    0.07522342123758753,  0.08961215868968714,  0.10379679368164356,  0.11778303565638346,
    0.13157635778871926,  0.1451820098444979,   0.15860503017663857,  0.17185025692665923,
    0.184922338494012,    0.19782574332991987,  0.21056476910734964,  0.22314355131420976,
    0.2355660713127669,   0.24783616390458127,  0.25995752443692605,  0.27193371548364176,
    0.2837681731306446,   0.2954642128938359,   0.3070250352949119,   0.3184537311185346,
    0.329753286372468,    0.3409265869705932,   0.3519764231571782,
};

// x rounded to the nearest whole number, ties to even, for |x| below 2^51:
// adding and taking away 1.5 * 2^52 leaves no fraction (the default
// rounding mode, which vornconv never changes). No call to libm.
double nearest_whole(double x) {
    constexpr double shift = 6755399441055744.0;  // 1.5 * 2^52
    return (x + shift) - shift;
}

// 2^n for n from -1022 to 1023, from its bits.
double power_of_two(int n) { return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52); }

}  // namespace

double portable_exp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x > 709.8) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -745.2) {
        return 0.0;
    }
    // x = k ln2 / 32 + r, |r| <= ln2 / 64; e^x = 2^(k div 32) 2^(j/32) e^r.
    const double k = nearest_whole(x * 46.166241308446828);  // 32 / ln 2
    const double r = (x - k * (ln2_hi / 32.0)) - k * (ln2_lo / 32.0);
    // e^r to the term r^6 / 6!: the next is below 4e-18.
    const double p =
        1.0 + r * (1.0 + r * (0.5 + r * (0.16666666666666666 +
                                         r * (0.041666666666666664 + r * (0.008333333333333333 +
                                                                          r * 0.001388888888888889)))));
    const int ki = static_cast<int>(k);
    const int j = ki & 31;  // k mod 32, also for negative k
    const int n = (ki - j) / 32;
    // The scaling is exact: by one power of two where it is a normal
    // double, by ldexp near the ends of the range.
    return n > -1022 && n < 1023 ? exp2_table[j] * p * power_of_two(n) : std::ldexp(exp2_table[j] * p, n);
}

double portable_log(double x) {
    if (std::isnan(x) || x < 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (std::isinf(x)) {
        return x;
    }
    int e = 0;
    double m = 0.0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>(bits >> 52);  // x is positive: no sign bit
    if (biased > 0) {
        // A normal double: m from its fraction with the exponent of 1/2.
        e = biased - 1022;
        m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull);  // [1/2, 1)
    } else {
        m = std::frexp(x, &e);  // subnormal
    }
    if (m < 0.70710678118654752440) {
        m = m * 2.0;
        e = e - 1;
    }
    // m = c (1 + f) with c = 1 + j/64 the nearest; ln m = ln c + 2 atanh(s),
    // s = (m - c) / (m + c), |s| below 1/256, by its series to s^7.
    const int j = static_cast<int>(nearest_whole((m - 1.0) * 64.0));
    const double c = 1.0 + j / 64.0;
    const double s = (m - c) / (m + c);
    const double z = s * s;
    const double series = 2.0 * s * (1.0 + z * (0.3333333333333333 + z * (0.2 + z * 0.14285714285714285)));
    const double ln_m = log_table[j - log_table_first] + series;
    const double k = static_cast<double>(e);
    return k * ln2_hi + (k * ln2_lo + ln_m);
}

double portable_atan(double x) {
    if (std::isnan(x)) {
        return x;
    }
    constexpr double half_pi_hi = 1.5707963267948966;     // the double nearest pi/2
    constexpr double half_pi_lo = 6.123233995736766e-17;  // pi/2 less half_pi_hi
    const double magnitude = std::fabs(x);
    const bool inverted = magnitude > 1.0;
    double y = inverted ? 1.0 / magnitude : magnitude;
    // Two halvings of the angle: y at most tan(pi/16) = 0.199.
    y = y / (1.0 + std::sqrt(1.0 + y * y));
    y = y / (1.0 + std::sqrt(1.0 + y * y));
    // atan y = y - y^3/3 + y^5/5 - ...: the term after y^27 is below 3e-18 y.
    const double z = y * y;
    double series = 0.0;
    for (int n = 27; n >= 3; n -= 2) {
        series = z * ((n % 4 == 1 ? 1.0 : -1.0) / n + series);
    }
    const double small = 4.0 * (y + y * series);
    const double angle = inverted ? (half_pi_hi - small) + half_pi_lo : small;
    return x < 0.0 ? -angle : angle;
}

}  // namespace vornconv::core
