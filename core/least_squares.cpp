// SPDX-License-Identifier: MIT
#include "least_squares.h"

#include <algorithm>
#include <cmath>

namespace vornconv::core {

bool solve_least_squares(linear_system& s, double* x, square_matrix& inverse_gram) {
    if (s.cols == 0 || s.cols > most_unknowns || s.rows < s.cols) {
        return false;
    }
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

    // R^-1, upper triangular, column by column; then R^-1 R^-T, scaled back.
    double inverse[most_unknowns][most_unknowns] = {};
    for (std::size_t j = 0; j < s.cols; ++j) {
        inverse[j][j] = 1.0 / diagonal[j];
        for (std::size_t i = j; i-- > 0;) {
            double sum = 0.0;
            for (std::size_t k = i + 1; k <= j; ++k) {
                sum = sum + s.at(i, k) * inverse[k][j];
            }
            inverse[i][j] = -sum / diagonal[i];
        }
    }
    inverse_gram = {};
    for (std::size_t a = 0; a < s.cols; ++a) {
        for (std::size_t b = 0; b < s.cols; ++b) {
            double sum = 0.0;
            for (std::size_t k = std::max(a, b); k < s.cols; ++k) {
                sum = sum + inverse[a][k] * inverse[b][k];
            }
            inverse_gram[a][b] = sum / scale[a] / scale[b];
        }
    }
    return true;
}

}  // namespace vornconv::core
