#include "calibration_points.h"

#include <cmath>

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

// A point, or the message of why the text is none.
std::variant<calibration_point, std::string> parse_point(std::string_view text, const std::string& where) {
    const std::vector<std::string_view> fields = point_fields(text);
    if (fields.size() == 2) {
        const parsed_number t = parse_number(fields[0]);
        const parsed_number r = parse_number(fields[1]);
        if (t.status == number_status::ok && r.status == number_status::ok && std::isfinite(t.value) &&
            std::isfinite(r.value)) {
            return calibration_point{t.value, r.value};
        }
    }
    return where + ": expected a point T,R (a temperature and a resistance, finite numbers), got " + quote(text);
}

}  // namespace

points_or_error points_from_arguments(const std::vector<std::string_view>& arguments) {
    std::vector<calibration_point> points;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto point = parse_point(arguments[i], "argument " + std::to_string(i + 1));
        if (auto* message = std::get_if<std::string>(&point)) {
            return *message;
        }
        points.push_back(std::get<calibration_point>(point));
    }
    return points;
}

points_or_error points_from_file(std::FILE* file) {
    std::vector<calibration_point> points;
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
        auto point = parse_point(content, "line " + std::to_string(number));
        if (auto* message = std::get_if<std::string>(&point)) {
            return *message;
        }
        points.push_back(std::get<calibration_point>(point));
    }
    if (lines.failed()) {
        return std::string("cannot read the points");
    }
    return points;
}

}  // namespace vornconv_cli
