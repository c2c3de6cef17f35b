// SPDX-License-Identifier: MIT
#include "points_text.h"

#include <cmath>

#include "numbers.h"
#include "quoted_text.h"

namespace vornconv::core {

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

}  // namespace

std::optional<std::string> points_reader::take_point(std::string_view text, const std::string& where) {
    const bool ratio = form_ == point_form::ratio;
    const std::size_t with_u = ratio ? 3 : 4;
    const std::vector<std::string_view> fields = point_fields(text);
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    bool numbers = fields.size() == 2 || fields.size() == with_u;
    for (std::size_t k = 0; numbers && k < fields.size(); ++k) {
        const parsed_number x = parse_number(fields[k]);
        numbers = x.status == number_status::ok && std::isfinite(x.value);
        values[k] = x.value;
    }
    if (!numbers) {
        return where + (ratio ? ": expected a point T,W or T,W,u_W (a temperature, the ratio W, or R with --rtpw, "
                                "and its standard uncertainty; finite numbers), got "
                              : ": expected a point T,R or T,R,u_T,u_R (a temperature, a resistance, and their "
                                "standard uncertainties; finite numbers), got ") +
               quote(text);
    }
    const bool has_uncertainties = fields.size() == with_u;
    const std::string all = ratio ? "all points give u_W, or none does" : "all points give u_T and u_R, or none does";
    if (with_uncertainties_ && *with_uncertainties_ != has_uncertainties) {
        return where + ": " + (has_uncertainties ? "uncertainties, where the points before gave none: "
                                                 : "no uncertainties, where the points before gave them: ") +
               all + "; got " + quote(text);
    }
    with_uncertainties_ = has_uncertainties;
    if (ratio) {
        if (has_uncertainties && !(values[2] >= 0.0)) {
            return where + ": the uncertainty u_W must not be negative; got " + quote(text);
        }
        points_.push_back({values[0], values[1], 0.0, values[2]});
        return std::nullopt;
    }
    if (has_uncertainties && !(values[2] >= 0.0 && values[3] >= 0.0 && (values[2] > 0.0 || values[3] > 0.0))) {
        return where + ": the uncertainties u_T and u_R must not be negative, nor both 0; got " + quote(text);
    }
    points_.push_back({values[0], values[1], values[2], values[3]});
    return std::nullopt;
}

std::optional<std::string> points_reader::take_line(std::string_view line, const std::string& where) {
    const std::string_view content = trim_blanks(line);
    if (content.empty() || content[0] == '#') {
        if (!content.empty() && points_.empty()) {
            const std::string_view comment = trim_blanks(content.substr(1));
            if (!comment.empty()) {
                leading_comments_.emplace_back(comment);
            }
        }
        return std::nullopt;
    }
    if (first_) {
        first_ = false;
        bool any_number = false;
        for (const std::string_view field : point_fields(content)) {
            any_number = any_number || is_number(field);
        }
        if (!any_number) {
            return std::nullopt;  // a header
        }
    }
    return take_point(content, where);
}

std::variant<points_read, std::string> read_points(std::string_view text, point_form form) {
    if (text.starts_with("\xef\xbb\xbf")) {
        text.remove_prefix(3);
    }
    points_reader reader(form);
    long number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (std::optional<std::string> why = reader.take_line(line, "line " + std::to_string(++number))) {
            return *why;
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    return reader.result();
}

}  // namespace vornconv::core
