// SPDX-License-Identifier: MIT
// Calibration points as users write them: "T,R" arguments, or lines of a
// file, each "T,R", "T;R" or "T R"; or with their standard uncertainties,
// "T,R,u_T,u_R", all points of one input alike.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/fit.h"
#include "core/points_text.h"

#include "failure.h"

namespace vornconv_cli {

using vornconv::core::calibration_point;

struct calibration_points {
    std::vector<calibration_point> points;
    bool with_uncertainties = false;  // every point gave u_T and u_R
    std::vector<std::string> leading_comments;  // the # lines before the first point
};

// The points, or the failure of why not: a bad point (exit status 1), or
// input in another encoding (a usage error).
using points_or_error = result<calibration_points>;

// Each argument one point.
points_or_error points_from_arguments(const std::vector<std::string_view>& arguments,
                                      vornconv::core::point_form form = vornconv::core::point_form::resistance);

// One point a line. Blank lines and lines starting with # are skipped, and so
// is the first other line if none of its fields is a number: a header. A
// file in UTF-16 or UTF-32 is a usage error that names `source`.
points_or_error points_from_file(std::FILE* file, std::string_view source,
                                 vornconv::core::point_form form = vornconv::core::point_form::resistance);

}  // namespace vornconv_cli
