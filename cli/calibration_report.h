// SPDX-License-Identifier: MIT
// `vornconv fit --report FILE`: the calibration as one self-contained HTML
// page, printable on A4: the sensor and settings, the points, the
// coefficients with their expanded uncertainties, a plot of the residuals,
// a plot of the deviation from the IEC curve with the bands of the tolerance
// classes, the conformity, a calibration table, and the command line and
// version that made it. No script, no file or network resource: the plots
// are inline SVG.
#pragma once

#include <string>

#include "calibration_points.h"
#include "core/calibration.h"
#include "fit_command.h"

namespace vornconv_cli {

// The page. Usage errors: a --report-step that gives no row or too many.
result<std::string> calibration_report(const fit_printing& o, const calibration_points& p,
                                       const vornconv::core::calibration& k);

}  // namespace vornconv_cli
