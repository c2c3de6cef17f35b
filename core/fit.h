// Callendar-Van Dusen coefficients from calibration points: R0, A, B and C
// fitted to points (t, R) by linear least squares.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scales.h"

namespace vornconv::core {

struct calibration_point {
    double t;  // in the scale of the fit
    double r;  // ohms
};

struct fitted_coefficients {
    double r0;
    double a;
    double b;
    double c;  // 0 unless a point lies below 0 degC
    double alpha;  // A + 100 B: the mean slope from 0 to 100 degC, per degC
    double delta;  // -1e4 B / alpha
    double beta;   // -1e8 C / alpha
    std::vector<double> residual_ohms;     // measured minus fitted, point by point
    std::vector<double> residual_degrees;  // the same in degrees of the scale
    double max_residual_ohms;              // the largest in magnitude, with its sign
};

// Fits R = R0 (1 + A t + B t^2 + C (t - 100) t^3), the C term below 0 degC
// only, to the points, whose temperatures are in the scale given. The
// unknowns are R0 (unless fixed_r0 gives it), A, B, and C if a point lies
// strictly below 0 degC. With as many
// points as unknowns the solution is exact; with more, it minimises the sum
// of the squared resistance residuals. Returns the message of why not if
// the points cannot determine the unknowns, or give no finite result.
std::variant<fitted_coefficients, std::string> fit_calibration(const std::vector<calibration_point>& points,
                                                                scale_code scale, std::optional<double> fixed_r0);

}  // namespace vornconv::core
