// SPDX-License-Identifier: MIT
// `vornconv fit`: coefficients from calibration points, as text or JSON.
#pragma once

#include <string>
#include <variant>

#include "calibration_points.h"
#include "core/calibration.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Prints the fit, or a message and nothing else. Returns the exit status.
result<int> run_fit(const options& o, output& out);

// The points of the values given, or else of every input in turn.
points_or_error points_from_inputs(const options& o);

// The fit of points as the options ask for it (the scale, R0 if fixed), or
// the message of why there is none.
result<vornconv::core::calibration> fit_points(const points_or_error& points, const options& o);

}  // namespace vornconv_cli
