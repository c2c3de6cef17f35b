// SPDX-License-Identifier: MIT
// `vornconv fit`: coefficients from calibration points, as text or JSON.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "calibration_points.h"
#include "core/calibration.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// What `fit` takes from the options: how to fit and judge the points, and
// how to print the result.
struct fit_printing {
    vornconv::core::calibration_settings calibration;  // its points' uncertainties set once they are read
    output_format format = output_format::text;
    int digits = -1;
    std::string_view report;              // --report's file, or empty
    std::optional<double> report_step;    // its table's step; nullopt: one chosen
    std::span<const std::string_view> arguments;  // the command line, which the report quotes
    std::span<const std::string_view> inputs;     // the files read, "-" standard input; empty: see from_arguments
    bool from_arguments = false;                  // the points were given on the command line
    certificate_fields certificate;               // what the report states of itself
};

// What the converter says where conformity was not assessed for want of a
// nominal R0.
inline constexpr std::string_view nominal_r0_hint =
    "--nominal-r0 gives the R0 of the IEC curve to compare the points with";

// How the options ask points to be fitted (the scale, R0 if fixed, the
// coverage factor), with the conformity to the classes where `classes`.
vornconv::core::calibration_settings calibration_settings_of(const options& o, bool classes);

// Prints the fit, or a message and nothing else. Returns the exit status.
result<int> run_fit(const options& o, output& out);

// The points of the values given, or else of every input in turn.
points_or_error points_from_inputs(const options& o,
                                   vornconv::core::point_form form = vornconv::core::point_form::resistance);

// The calibration of the points, or the message of why there is none.
result<vornconv::core::calibration> fit_points(const points_or_error& points,
                                               vornconv::core::calibration_settings settings);

}  // namespace vornconv_cli
