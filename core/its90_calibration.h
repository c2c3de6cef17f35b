// SPDX-License-Identifier: MIT
// An SPRT's calibration as every face shows it: the coefficients of its
// subrange's deviation function fitted to the points, each point's
// residual, and the degrees of freedom.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "its90.h"

namespace vornconv::core::its90 {

struct sprt_calibration {
    const subrange* range;
    std::vector<point> points;           // as fitted: T90 in K, W
    std::vector<double> coefficients;    // in the subrange's order
    std::vector<double> residual_mk;     // each point's T90 less the fitted SPRT's at its W, in mK
    int dof;                             // points (the triple point of water left out) less coefficients fitted
};

// The calibration of the points, or why there is none.
std::variant<sprt_calibration, std::string> calibrate(const subrange& s, const std::vector<point>& points);

}  // namespace vornconv::core::its90
