// SPDX-License-Identifier: MIT
// Linear least squares by Householder QR, never through the normal
// equations: the fit of Callendar-Van Dusen coefficients and of the ITS-90
// deviation functions solve with it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vornconv::core {

inline constexpr std::size_t most_unknowns = 8;

using square_matrix = std::array<std::array<double, most_unknowns>, most_unknowns>;

// The design matrix, row-major, and the right-hand side.
struct linear_system {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> m;
    std::vector<double> y;

    double& at(std::size_t i, std::size_t j) { return m[i * cols + j]; }
};

// The least-squares solution x of m x = y, and (m^T m)^-1 = R^-1 R^-T from
// the triangle R of the QR factors. Each column is first divided by its
// largest magnitude, so that columns that differ by many orders of
// magnitude weigh alike. False if the columns are not independent, as far
// as double precision can tell, or there are fewer rows than columns, or
// more than most_unknowns columns. The system is overwritten.
bool solve_least_squares(linear_system& s, double* x, square_matrix& inverse_gram);

}  // namespace vornconv::core
