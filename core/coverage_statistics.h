// SPDX-License-Identifier: MIT
// The distributions behind expanded uncertainties and consistency tests:
// the coverage factor k of Student's t or of the normal distribution for a
// coverage probability, the probability that a k covers, and the
// probability of a chi-squared at least as large as one found. Each is
// made of +, -, *, /, sqrt and the portable exp, log and atan, so that
// every platform prints the same k and the same probability.
#pragma once

#include <optional>
#include <string>

namespace vornconv::core {

// The coverage probability that expanded uncertainties state where none is
// given: that of k = 2 for a normal distribution, as calibration
// certificates round it.
inline constexpr double default_coverage_probability = 0.9545;

// The probability that |T| <= k for Student's t with dof degrees of freedom
// (dof >= 1): A(k | dof) by its finite series in the angle atan(k / sqrt(dof)).
double student_t_coverage(double k, int dof);

// The probability that |Z| <= k for a standard normal Z: erf(k / sqrt 2).
double normal_coverage(double k);

// The k whose coverage is p (0 < p < 1), by bisection to the last bit:
// Student's t with dof >= 1 degrees of freedom, or the normal distribution
// where dof is nullopt. The normal k of default_coverage_probability is 2,
// the factor that probability stands for.
double coverage_factor(double p, std::optional<int> dof);

// The probability that k covers: the inverse of coverage_factor.
double coverage_probability_of(double k, std::optional<int> dof);

// The probability that a chi-squared of dof degrees of freedom (dof >= 1)
// is at least chi_squared: Q(dof / 2, chi_squared / 2), the regularized
// upper incomplete gamma function. NaN for a NaN or negative chi-squared or
// dof < 1.
double chi_squared_probability(double chi_squared, int dof);

// The k and probability of uncertainties that are stated, not estimated
// from a scatter: k where given (with the probability it covers), else the
// normal k of p.
struct stated_coverage {
    double k;
    double probability;
};
stated_coverage stated_coverage_of(std::optional<double> k, double p);

// What expanded uncertainties state, once: "k = 2.37 (Student's t for 8
// degrees of freedom), coverage probability 95.45 %", or with dof nullopt
// "k = 2.00 (normal distribution: stated uncertainties), ...".
std::string coverage_text(double k, std::optional<int> dof, double p);

// The probability below which a chi-squared says that the residuals
// exceed the points' uncertainties.
inline constexpr double consistency_threshold = 0.05;

}  // namespace vornconv::core
