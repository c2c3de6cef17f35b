#include "fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "conversions.h"
#include "sensor.h"

namespace vornconv::core {

namespace {

constexpr std::size_t most_unknowns = 4;

// The design matrix of the model, row-major: the model is linear in R0,
// R0 A, R0 B and R0 C.
struct linear_system {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> m;
    std::vector<double> y;

    double& at(std::size_t i, std::size_t j) { return m[i * cols + j]; }
};

// The least-squares solution of m x = y by Householder QR, never through the
// normal equations. Each column is first divided by its largest magnitude,
// so that the columns 1, t, t^2 and (t - 100) t^3, which differ by many
// orders of magnitude, weigh alike. False if the columns are not
// independent, as far as double precision can tell.
bool solve_least_squares(linear_system& s, double* x) {
    double scale[most_unknowns];
    for (std::size_t j = 0; j < s.cols; ++j) {
        double largest = 0.0;
        for (std::size_t i = 0; i < s.rows; ++i) {
            largest = std::max(largest, std::fabs(s.at(i, j)));
        }
        if (!(largest > 0.0) || !std::isfinite(largest)) {
            return false;
        }
        scale[j] = largest;
        for (std::size_t i = 0; i < s.rows; ++i) {
            s.at(i, j) = s.at(i, j) / largest;
        }
    }

    // Column k of the reduced matrix becomes the Householder vector v below
    // the diagonal; the diagonal of R is kept apart.
    double diagonal[most_unknowns];
    for (std::size_t k = 0; k < s.cols; ++k) {
        double sum = 0.0;
        for (std::size_t i = k; i < s.rows; ++i) {
            sum = sum + s.at(i, k) * s.at(i, k);
        }
        const double norm = std::sqrt(sum);
        if (norm == 0.0) {
            return false;
        }
        // The sign that avoids cancellation in v_k = m_kk - alpha.
        const double alpha = s.at(k, k) > 0.0 ? -norm : norm;
        s.at(k, k) = s.at(k, k) - alpha;
        double vv = 0.0;
        for (std::size_t i = k; i < s.rows; ++i) {
            vv = vv + s.at(i, k) * s.at(i, k);
        }
        const auto reflect = [&](auto&& element) {
            double dot = 0.0;
            for (std::size_t i = k; i < s.rows; ++i) {
                dot = dot + s.at(i, k) * element(i);
            }
            const double f = 2.0 * dot / vv;
            for (std::size_t i = k; i < s.rows; ++i) {
                element(i) = element(i) - f * s.at(i, k);
            }
        };
        for (std::size_t j = k + 1; j < s.cols; ++j) {
            reflect([&](std::size_t i) -> double& { return s.at(i, j); });
        }
        reflect([&](std::size_t i) -> double& { return s.y[i]; });
        diagonal[k] = alpha;
    }

    double largest = 0.0;
    for (std::size_t k = 0; k < s.cols; ++k) {
        largest = std::max(largest, std::fabs(diagonal[k]));
    }
    for (std::size_t k = 0; k < s.cols; ++k) {
        if (!(std::fabs(diagonal[k]) > 1e-10 * largest)) {
            return false;
        }
    }
    double z[most_unknowns];
    for (std::size_t k = s.cols; k-- > 0;) {
        double sum = s.y[k];
        for (std::size_t j = k + 1; j < s.cols; ++j) {
            sum = sum - s.at(k, j) * z[j];
        }
        z[k] = sum / diagonal[k];
    }
    for (std::size_t j = 0; j < s.cols; ++j) {
        x[j] = z[j] / scale[j];
    }
    return true;
}

// The C column: (t - 100) t^3 below 0 degC, nothing from 0 degC up.
double c_term(double t) { return t < 0.0 ? (t - 100.0) * t * t * t : 0.0; }

std::string count_of(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

std::variant<fitted_coefficients, std::string> fit_calibration(const std::vector<calibration_point>& points,
                                                                scale_code scale,
                                                                std::optional<double> fixed_r0) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].t) || !std::isfinite(points[i].r)) {
            return "point " + std::to_string(i + 1) + " is not two finite numbers";
        }
    }
    if (fixed_r0 && !(std::isfinite(*fixed_r0) && *fixed_r0 != 0.0)) {
        return "a fixed R0 must be finite and not zero";
    }
    std::vector<double> celsius;
    for (const calibration_point& p : points) {
        celsius.push_back(to_celsius(p.t, scale));
    }
    const bool with_c = std::any_of(celsius.begin(), celsius.end(), [](double t) { return t < 0.0; });
    const bool with_r0 = !fixed_r0;
    const std::size_t unknowns = (with_r0 ? 1 : 0) + 2 + (with_c ? 1 : 0);
    const std::string names = std::string(with_r0 ? "R0, " : "") + (with_c ? "A, B and C" : "A and B");

    // With R0 fixed, a point at 0 degC tells nothing about A, B or C.
    std::vector<double> informative;
    for (double t : celsius) {
        if (with_r0 || t != 0.0) {
            informative.push_back(t);
        }
    }
    std::sort(informative.begin(), informative.end());
    const std::size_t distinct =
        static_cast<std::size_t>(std::unique(informative.begin(), informative.end()) - informative.begin());
    const std::string too_few =
        count_of(points.size(), "point") + " at " + count_of(distinct, "different temperature") +
        " cannot determine " + names + ": that needs at least " + count_of(unknowns, "point") + " at " +
        std::to_string(unknowns) + " different temperatures" + (with_r0 ? "" : " other than 0 degC") +
        (with_c ? "" : " (C is fitted too where a point lies below 0 degC)");
    if (distinct < unknowns) {
        return too_few;
    }

    linear_system s;
    s.rows = points.size();
    s.cols = unknowns;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = celsius[i];
        if (with_r0) {
            s.m.push_back(1.0);
        }
        s.m.push_back(t);
        s.m.push_back(t * t);
        if (with_c) {
            s.m.push_back(c_term(t));
        }
        s.y.push_back(with_r0 ? points[i].r : points[i].r - *fixed_r0);
    }
    double x[most_unknowns];
    if (!solve_least_squares(s, x)) {
        return "the points cannot determine " + names + ": their temperatures lie too close together";
    }

    fitted_coefficients f{};
    f.r0 = with_r0 ? x[0] : *fixed_r0;
    const double* per_r0 = with_r0 ? x + 1 : x;
    f.a = per_r0[0] / f.r0;
    f.b = per_r0[1] / f.r0;
    f.c = with_c ? per_r0[2] / f.r0 : 0.0;
    const certificate_values certificate = certificate_of({f.a, f.b, f.c});
    f.alpha = certificate.alpha;
    f.delta = certificate.delta;
    f.beta = certificate.beta;
    f.max_residual_ohms = 0.0;
    bool finite = std::isfinite(f.r0) && std::isfinite(f.a) && std::isfinite(f.b) && std::isfinite(f.c) &&
                  std::isfinite(f.alpha) && std::isfinite(f.delta) && std::isfinite(f.beta);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double residual = points[i].r - cvd_resistance(celsius[i], {f.a, f.b, f.c}, f.r0);
        const double degrees = difference_from_celsius(residual / resistance_slope(celsius[i], {f.a, f.b, f.c}, f.r0), scale);
        f.residual_ohms.push_back(residual);
        f.residual_degrees.push_back(degrees);
        if (std::fabs(residual) > std::fabs(f.max_residual_ohms)) {
            f.max_residual_ohms = residual;
        }
        finite = finite && std::isfinite(residual) && std::isfinite(degrees);
    }
    if (!finite) {
        return "the points give no finite coefficients and residuals";
    }
    return f;
}

}  // namespace vornconv::core
