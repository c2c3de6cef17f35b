// SPDX-License-Identifier: MIT
// Published constants as they are written, and the error-free steps that
// carry their last bits through a sum or a product. Everything here is
// plain IEEE arithmetic in a fixed order, so a compiler folding it at
// compile time and a processor running it give the same bits.
#pragma once

#include <cstdint>

namespace vornconv::core {

// mantissa x 10^exponent, exactly: 4.28e-3 is {428, -5}.
struct decimal {
    std::int64_t mantissa;
    int exponent;
};

constexpr decimal operator*(decimal a, decimal b) { return {a.mantissa * b.mantissa, a.exponent + b.exponent}; }

constexpr decimal operator+(decimal a, decimal b) {
    while (a.exponent > b.exponent) {
        a.mantissa *= 10;
        --a.exponent;
    }
    while (b.exponent > a.exponent) {
        b.mantissa *= 10;
        --b.exponent;
    }
    return {a.mantissa + b.mantissa, a.exponent};
}

constexpr decimal operator-(decimal a) { return {-a.mantissa, a.exponent}; }

// 10^n for n from 0 to 22, each exact in a double.
constexpr double power_of_ten(int n) {
    double p = 1.0;
    for (int k = 0; k < n; ++k) {
        p *= 10.0;
    }
    return p;
}

// Whether nearest() rounds d correctly: a mantissa below 2^53, an exponent
// from -22 to 22, so that both are exact doubles.
constexpr bool rounds_exactly(decimal d) {
    return d.mantissa < (std::int64_t{1} << 53) && d.mantissa > -(std::int64_t{1} << 53) && d.exponent >= -22 &&
           d.exponent <= 22;
}

// The double nearest to d, where rounds_exactly(d): one correctly rounded
// operation on two exact doubles.
constexpr double nearest(decimal d) {
    const double m = static_cast<double>(d.mantissa);
    return d.exponent >= 0 ? m * power_of_ten(d.exponent) : m / power_of_ten(-d.exponent);
}

// An unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct double_double {
    double hi;
    double lo;
};

// a + b exactly as s + e (Knuth's two-sum).
constexpr double_double two_sum(double a, double b) {
    const double s = a + b;
    const double b_part = s - a;
    const double a_part = s - b_part;
    return {s, (a - a_part) + (b - b_part)};
}

// a as hi + lo with 26 significant bits in hi (Veltkamp's split).
constexpr double_double split(double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a b exactly as p + e (Dekker's product), without a fused multiply-add:
// for |a b| well inside the range of doubles.
constexpr double_double two_product(double a, double b) {
    const double p = a * b;
    const double_double x = split(a);
    const double_double y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// d as hi + lo: hi the nearest double, lo what remains of d, to within an
// ulp of lo.
constexpr double_double nearest_pair(decimal d) {
    const double hi = nearest(d);
    if (d.exponent >= 0) {
        return {hi, 0.0};
    }
    const double scale = power_of_ten(-d.exponent);
    const double_double back = two_product(hi, scale);  // hi 10^k exactly
    return {hi, ((static_cast<double>(d.mantissa) - back.hi) - back.lo) / scale};
}

}  // namespace vornconv::core
