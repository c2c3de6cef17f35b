// SPDX-License-Identifier: MIT
// The conformity of a fitted sensor to the tolerance classes, as `fit`
// prints it in text, in JSON and in its report.
#pragma once

#include "calibration_points.h"
#include "core/conformity.h"
#include "core/fit.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

struct fit_conformity {
    vornconv::core::conformity_settings settings;
    vornconv::core::sensor_conformity result;
};

// The conformity of the points against the nominal R0 of --nominal-r0, or
// the one within 1 % of the fitted R0: a usage error where there is none.
result<fit_conformity> conformity_for(const options& o, const calibration_points& p,
                                      const vornconv::core::fitted_coefficients& f);

// A section of text: each point's deviation, U and class, then the
// sensor's class and the decision.
void print_conformity_text(const options& o, const calibration_points& p, const fit_conformity& c, output& out);

// The JSON member "conformity": the same, its numbers as the text's
// shortest decimals.
void print_conformity_json(const calibration_points& p, const fit_conformity& c, output& out);

// "class A, pass", "no class, fail": the sensor's class and decision.
std::string verdict_text(const fit_conformity& c);

}  // namespace vornconv_cli
