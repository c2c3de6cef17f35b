// SPDX-License-Identifier: MIT
#include "calibration_points.h"

#include "core/points_text.h"
#include "line_reader.h"
#include "messages.h"

namespace vornconv_cli {

// Each argument is one point read by the same points_reader that reads files, labelled "argument
// 1", "argument 2" and so on in its messages. The first rejected argument ends the read with
// exit_bad_values. Arguments carry no comment lines, so leading_comments stays empty.
points_or_error points_from_arguments(const std::vector<std::string_view>& arguments,
                                      vornconv::core::point_form form) {
    vornconv::core::points_reader reader(form);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (std::optional<std::string> why = reader.take_point(arguments[i], "argument " + std::to_string(i + 1))) {
            return failure{*why, exit_bad_values};
        }
    }
    const vornconv::core::points_read read = reader.result();
    return calibration_points{read.points, read.with_uncertainties, {}};
}

points_or_error points_from_file(std::FILE* file, std::string_view source, vornconv::core::point_form form) {
    vornconv::core::points_reader reader(form);
    line_reader lines(file);
    long number = 0;
    for (std::string_view line; lines.next(line);) {
        // Every line is counted, blank and # lines too, so "line N" in a message matches the
        // file's own numbering.
        if (std::optional<std::string> why = reader.take_line(line, "line " + std::to_string(++number))) {
            return failure{*why, exit_bad_values};
        }
    }
    // The encoding is judged only after every line was taken, and before a read failure. It is
    // reported as a usage failure naming source, not as bad values.
    if (!lines.foreign_encoding().empty()) {
        return usage_failure(std::string(source) + " is " + lines.foreign_encoding() + ", " +
                             std::string(lines.foreign_evidence()) + ": save the file as UTF-8 and fit that");
    }
    if (lines.failed()) {
        return failure{"cannot read the points", exit_bad_values};
    }
    const vornconv::core::points_read read = reader.result();
    return calibration_points{read.points, read.with_uncertainties, read.leading_comments};
}

}  // namespace vornconv_cli
