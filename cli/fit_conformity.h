// SPDX-License-Identifier: MIT
// The conformity of a fitted sensor to the tolerance classes, as `fit`
// prints it in text, in JSON and in its report.
#pragma once

#include "calibration_points.h"
#include "core/calibration.h"
#include "output.h"

namespace vornconv_cli {

// A section of text: each point's deviation, U and class, then the
// sensor's class and the decision.
void print_conformity_text(const vornconv::core::calibration_conformity& c, const calibration_points& p, int digits,
                           output& out);

// The JSON member "conformity": the same, its numbers as the text's
// shortest decimals.
void print_conformity_json(const vornconv::core::calibration_conformity& c, const calibration_points& p, output& out);

}  // namespace vornconv_cli
