#include "numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vornconv_cli {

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

std::size_t format_number(char* text, double x, int digits) {
    if (std::isnan(x)) {
        // Which NaN an operation makes is the processor's choice; to_chars
        // would print some of them as -nan.
        text[0] = 'n';
        text[1] = 'a';
        text[2] = 'n';
        return 3;
    }
    if (x == 0.0) {
        x = 0.0;  // -0 prints as 0
    }
    char* const end = text + number_text_size;
    const std::to_chars_result written = digits < 0 ? std::to_chars(text, end, x)
                                                    : std::to_chars(text, end, x, std::chars_format::fixed, digits);
    // number_text_size holds the longest fixed form: 309 digits before the
    // point, 30 after it, a sign and the point.
    return static_cast<std::size_t>(written.ptr - text);
}

std::string number_text(double x, int digits) {
    char text[number_text_size];
    return std::string(text, format_number(text, x, digits));
}

}  // namespace vornconv_cli
