#include "numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vornconv::core {

std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

parsed_number parse_number(std::string_view text) {
    text = trim_blanks(text);
    // from_chars takes a leading minus only.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || stop != end) {
        return {number_status::not_a_number, 0.0};
    }
    if (error == std::errc::result_out_of_range) {
        return {number_status::too_large, 0.0};
    }
    if (error != std::errc()) {
        return {number_status::not_a_number, 0.0};
    }
    return {number_status::ok, value};
}

parsed_number parse_decimal_comma(std::string_view text) {
    if (text.find('.') != std::string_view::npos || text.size() > 400) {
        return {number_status::not_a_number, 0.0};
    }
    std::string point(text);
    const std::size_t comma = point.find(',');
    if (comma != std::string::npos) {
        point[comma] = '.';
    }
    return parse_number(point);
}

}  // namespace vornconv::core
