// SPDX-License-Identifier: MIT
#include "coverage_statistics.h"

#include <cmath>
#include <limits>

#include "numbers.h"
#include "portable_math.h"

namespace vornconv::core {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double two_over_pi = 0.6366197723675814;
constexpr double two_over_sqrt_pi = 1.1283791670955126;
constexpr double ln_sqrt_pi = 0.5723649429247001;

// ln Gamma(a) for a = m / 2, m >= 1 whole: ln (n - 1)! for a = n, and
// ln (sqrt(pi) (1/2)(3/2)...(n - 1/2)) for a = n + 1/2.
double ln_gamma_of_half(int m) {
    double sum = 0.0;
    if (m % 2 == 0) {
        for (int k = 2; k < m / 2; ++k) {
            sum = sum + portable_log(k);
        }
        return sum;
    }
    sum = ln_sqrt_pi;
    for (int k = 0; k < (m - 1) / 2; ++k) {
        sum = sum + portable_log(k + 0.5);
    }
    return sum;
}

// The regularized upper incomplete gamma Q(a, x), a = m / 2: by the series
// of P = 1 - Q below x = a + 1, above it by Q's continued fraction
// (modified Lentz), each until a term changes the sum by less than a unit
// in the last place.
double upper_gamma(int m, double x) {
    const double a = m / 2.0;
    if (x == 0.0) {
        return 1.0;
    }
    const double front = portable_exp(-x + a * portable_log(x) - ln_gamma_of_half(m));
    constexpr int most_terms = 1000000;
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < most_terms; ++n) {
            term = term * x / (a + n);
            sum = sum + term;
            if (term < sum * 1e-17) {
                break;
            }
        }
        return 1.0 - sum * front;
    }
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < most_terms; ++i) {
        const double an = -i * (i - a);
        b = b + 2.0;
        d = an * d + b;
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        const double step = d * c;
        h = h * step;
        if (std::fabs(step - 1.0) < 1e-16) {
            break;
        }
    }
    return front * h;
}

// The k in (0, inf) where coverage(k) = p, coverage rising from 0 to 1:
// bracketed by doubling, then halved until the bracket's ends are
// neighbouring doubles.
template <class Coverage>
double solve_coverage(double p, Coverage coverage) {
    double lo = 0.0;
    double hi = 1.0;
    while (coverage(hi) < p && hi < 1e300) {
        lo = hi;
        hi = hi * 2.0;
    }
    for (;;) {
        const double mid = lo + (hi - lo) / 2.0;
        if (!(mid > lo && mid < hi)) {
            return hi;
        }
        if (coverage(mid) < p) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
}

}  // namespace

double student_t_coverage(double k, int dof) {
    if (std::isnan(k) || dof < 1) {
        return nan;
    }
    k = std::fabs(k);
    if (k == 0.0) {
        return 0.0;
    }
    // theta = atan(k / sqrt(dof)): sin and cos from q = sqrt(dof) / k, so
    // that no k^2 overflows.
    const double q = std::sqrt(static_cast<double>(dof)) / k;
    const double sin_theta = 1.0 / std::sqrt(1.0 + q * q);
    const double cos_squared = q * q / (1.0 + q * q);
    if (dof % 2 == 0) {
        // sin(theta) (1 + 1/2 cos^2 + (1 3)/(2 4) cos^4 + ... to cos^(dof-2))
        double term = 1.0;
        double sum = 1.0;
        for (int j = 1; j <= (dof - 2) / 2; ++j) {
            term = term * cos_squared * (2 * j - 1) / (2 * j);
            sum = sum + term;
        }
        return sin_theta * sum;
    }
    // 2/pi (theta + sin(theta) (cos + 2/3 cos^3 + ... to cos^(dof-2)))
    const double theta = portable_atan(1.0 / q);
    if (dof == 1) {
        return two_over_pi * theta;
    }
    double term = std::sqrt(cos_squared);
    double sum = term;
    for (int j = 1; j <= (dof - 3) / 2; ++j) {
        term = term * cos_squared * (2 * j) / (2 * j + 1);
        sum = sum + term;
    }
    return two_over_pi * (theta + sin_theta * sum);
}

double normal_coverage(double k) {
    if (std::isnan(k)) {
        return nan;
    }
    // erf(x) = 2/sqrt(pi) e^(-x^2) (x + 2x^3/3 + 4x^5/15 + ...): every term
    // positive, no cancellation. From x = 6 on, erf(x) rounds to 1.
    const double x = std::fabs(k) / 1.4142135623730951;
    if (x >= 6.0) {
        return 1.0;
    }
    const double z = 2.0 * x * x;
    double term = x;
    double sum = x;
    for (int n = 1; term > sum * 1e-17; ++n) {
        term = term * z / (2 * n + 1);
        sum = sum + term;
    }
    return two_over_sqrt_pi * portable_exp(-x * x) * sum;
}

double coverage_factor(double p, std::optional<int> dof) {
    if (!(p > 0.0 && p < 1.0) || (dof && *dof < 1)) {
        return nan;
    }
    if (!dof) {
        return p == default_coverage_probability ? 2.0 : solve_coverage(p, normal_coverage);
    }
    return solve_coverage(p, [&](double k) { return student_t_coverage(k, *dof); });
}

double coverage_probability_of(double k, std::optional<int> dof) {
    if (!dof) {
        return k == 2.0 ? default_coverage_probability : normal_coverage(k);
    }
    return student_t_coverage(k, *dof);
}

double chi_squared_probability(double chi_squared, int dof) {
    if (!(chi_squared >= 0.0) || dof < 1) {
        return nan;
    }
    if (std::isinf(chi_squared)) {
        return 0.0;
    }
    const double q = upper_gamma(dof, chi_squared / 2.0);
    return q < 0.0 ? 0.0 : q > 1.0 ? 1.0 : q;
}

stated_coverage stated_coverage_of(std::optional<double> k, double p) {
    return k ? stated_coverage{*k, coverage_probability_of(*k, std::nullopt)}
             : stated_coverage{coverage_factor(p, std::nullopt), p};
}

std::string coverage_text(double k, std::optional<int> dof, double p) {
    std::string text = "k = " + significant_text(k, 3);
    text += dof ? " (Student's t for " + std::to_string(*dof) + (*dof == 1 ? " degree of freedom)" : " degrees of freedom)")
                : std::string(" (normal distribution: stated uncertainties)");
    if (std::isfinite(p)) {
        text += ", coverage probability " + significant_text(100.0 * p, 4) + " %";
    }
    return text;
}

}  // namespace vornconv::core
