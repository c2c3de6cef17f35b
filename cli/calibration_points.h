// Calibration points as users write them: "T,R" arguments, or lines of a
// file, each "T,R", "T;R" or "T R".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/fit.h"

namespace vornconv_cli {

using vornconv::core::calibration_point;

using points_or_error = std::variant<std::vector<calibration_point>, std::string>;

// Each argument one point.
points_or_error points_from_arguments(const std::vector<std::string_view>& arguments);

// One point a line. Blank lines and lines starting with # are skipped, and so
// is the first other line if none of its fields is a number: a header.
points_or_error points_from_file(std::FILE* file);

}  // namespace vornconv_cli
