#include "portable_math.h"

#include <cmath>
#include <limits>

namespace vornconv::core {

namespace {

// ln 2 = ln2_hi + ln2_lo; ln2_hi has its 21 lowest bits zero, so that
// k ln2_hi is exact for every |k| below 2^11.
constexpr double ln2_hi = 6.93147180369123816490e-01;
constexpr double ln2_lo = 1.90821492927058770002e-10;
constexpr double inverse_ln2 = 1.44269504088896338700e+00;

// 1/n!, n = 0 .. 13.
constexpr double inverse_factorial[14] = {
    1.0, 1.0, 0.5, 0.16666666666666666, 0.041666666666666664, 0.008333333333333333, 0.001388888888888889,
    0.0001984126984126984, 2.48015873015873e-05, 2.7557319223985893e-06, 2.755731922398589e-07,
    2.505210838544172e-08, 2.08767569878681e-09, 1.6059043836821613e-10,
};

// 1/(2k + 1), k = 0 .. 11.
constexpr double inverse_odd[12] = {
    1.0, 0.3333333333333333, 0.2, 0.14285714285714285, 0.1111111111111111, 0.09090909090909091,
    0.07692307692307693, 0.06666666666666667, 0.058823529411764705, 0.05263157894736842, 0.047619047619047616,
    0.043478260869565216,
};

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
    const double k = std::nearbyint(x * inverse_ln2);
    const double r = (x - k * ln2_hi) - k * ln2_lo;
    double p = inverse_factorial[13];
    for (int n = 12; n >= 0; --n) {
        p = p * r + inverse_factorial[n];
    }
    return std::ldexp(p, static_cast<int>(k));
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
    double m = std::frexp(x, &e);  // [1/2, 1)
    if (m < 0.70710678118654752440) {
        m = m * 2.0;
        e = e - 1;
    }
    const double f = m - 1.0;  // exact
    const double s = f / (2.0 + f);
    const double z = s * s;
    double p = inverse_odd[11];
    for (int k = 10; k >= 0; --k) {
        p = p * z + inverse_odd[k];
    }
    const double ln_m = 2.0 * s * p;
    const double k = static_cast<double>(e);
    return k * ln2_hi + (k * ln2_lo + ln_m);
}

}  // namespace vornconv::core
