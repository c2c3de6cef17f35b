#include "calibration_points.h"

#include <cmath>
#include <optional>

#include "line_reader.h"
#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace {

// The fields of a point: separated by ;, else by a comma, else by blanks.
std::vector<std::string_view> point_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    const char separator = text.find(';') != std::string_view::npos   ? ';'
                           : text.find(',') != std::string_view::npos ? ','
                                                                      : ' ';
    while (true) {
        text = trim_blanks(text);
        if (text.empty()) {
            break;
        }
        std::size_t end = separator == ' ' ? text.find_first_of(" \t") : text.find(separator);
        fields.push_back(trim_blanks(text.substr(0, end)));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
        if (separator != ' ' && trim_blanks(text).empty()) {
            fields.emplace_back();  // an empty last field
        }
    }
    return fields;
}

bool is_number(std::string_view field) { return parse_number(field).status == number_status::ok; }

// A point, or the message of why the text is none. The first point decides
// whether the points carry uncertainties; the others must be like it.
std::variant<calibration_point, std::string> parse_point(std::string_view text, const std::string& where,
                                                         std::optional<bool>& with_uncertainties) {
    const std::vector<std::string_view> fields = point_fields(text);
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    bool numbers = fields.size() == 2 || fields.size() == 4;
    for (std::size_t k = 0; numbers && k < fields.size(); ++k) {
        const parsed_number x = parse_number(fields[k]);
        numbers = x.status == number_status::ok && std::isfinite(x.value);
        values[k] = x.value;
    }
    if (!numbers) {
        return where + ": expected a point T,R or T,R,u_T,u_R (a temperature, a resistance, and their standard "
                       "uncertainties; finite numbers), got " + quote(text);
    }
    const bool has_uncertainties = fields.size() == 4;
    if (with_uncertainties && *with_uncertainties != has_uncertainties) {
        return where + ": " + (has_uncertainties ? "uncertainties, where the points before gave none: "
                                                 : "no uncertainties, where the points before gave them: ") +
               "all points give u_T and u_R, or none does; got " + quote(text);
    }
    with_uncertainties = has_uncertainties;
    if (has_uncertainties && !(values[2] >= 0.0 && values[3] >= 0.0 && (values[2] > 0.0 || values[3] > 0.0))) {
        return where + ": the uncertainties u_T and u_R must not be negative, nor both 0; got " + quote(text);
    }
    return calibration_point{values[0], values[1], values[2], values[3]};
}

}  // namespace

points_or_error points_from_arguments(const std::vector<std::string_view>& arguments) {
    calibration_points points;
    std::optional<bool> with_uncertainties;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto point = parse_point(arguments[i], "argument " + std::to_string(i + 1), with_uncertainties);
        if (auto* message = std::get_if<std::string>(&point)) {
            return failure{*message, exit_bad_values};
        }
        points.points.push_back(std::get<calibration_point>(point));
    }
    points.with_uncertainties = with_uncertainties.value_or(false);
    return points;
}

points_or_error points_from_file(std::FILE* file, std::string_view source) {
    calibration_points points;
    std::optional<bool> with_uncertainties;
    line_reader lines(file);
    long number = 0;
    bool first = true;
    for (std::string_view line; lines.next(line);) {
        ++number;
        const std::string_view content = trim_blanks(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        if (first) {
            first = false;
            const std::vector<std::string_view> fields = point_fields(content);
            bool any_number = false;
            for (const std::string_view field : fields) {
                any_number = any_number || is_number(field);
            }
            if (!any_number) {
                continue;  // a header
            }
        }
        auto point = parse_point(content, "line " + std::to_string(number), with_uncertainties);
        if (auto* message = std::get_if<std::string>(&point)) {
            return failure{*message, exit_bad_values};
        }
        points.points.push_back(std::get<calibration_point>(point));
    }
    if (!lines.foreign_encoding().empty()) {
        return usage_failure(std::string(source) + " is " + lines.foreign_encoding() +
                             " (by its byte-order mark): save the file as UTF-8 and fit that");
    }
    if (lines.failed()) {
        return failure{"cannot read the points", exit_bad_values};
    }
    points.with_uncertainties = with_uncertainties.value_or(false);
    return points;
}

}  // namespace vornconv_cli
