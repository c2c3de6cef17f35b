// SPDX-License-Identifier: MIT
#include "numbers.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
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

namespace {

#if defined(__wasm__)
// The WebAssembly module's C++ library has no from_chars for doubles: the
// text that from_chars takes (a minus, digits with a point and an exponent,
// inf, infinity, nan, nan(...), whatever their case) is checked here, and
// converted by strtod, which rounds correctly as from_chars does.
bool from_chars_syntax(std::string_view t) {
    std::size_t i = t.starts_with('-') ? 1 : 0;
    const auto word = [&](std::string_view w) {
        if (t.size() - i < w.size()) {
            return false;
        }
        for (std::size_t k = 0; k < w.size(); ++k) {
            const char c = t[i + k];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != w[k]) {
                return false;
            }
        }
        return true;
    };
    if (word("infinity")) {
        return i + 8 == t.size();
    }
    if (word("inf")) {
        return i + 3 == t.size();
    }
    if (word("nan")) {
        i += 3;
        if (i == t.size()) {
            return true;
        }
        if (t[i] != '(' || t.back() != ')') {
            return false;
        }
        for (std::size_t k = i + 1; k + 1 < t.size(); ++k) {
            const char c = t[k];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) {
                return false;
            }
        }
        return true;
    }
    const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    std::size_t digits = 0;
    for (; digit(i); ++i) {
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; digit(i); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
            ++k;
        }
        if (digit(k)) {
            for (i = k; digit(i); ++i) {
            }
        }
    }
    return i == t.size();
}

parsed_number decimal_value(std::string_view text) {
    if (!from_chars_syntax(text)) {
        return {number_status::not_a_number, 0.0};
    }
    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(value) || value == 0.0)) {
        return {number_status::too_large, 0.0};
    }
    return {number_status::ok, value};
}
#else
parsed_number decimal_value(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (stop != end) {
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
#endif

}  // namespace

parsed_number parse_number(std::string_view text) {
    text = trim_blanks(text);
    // from_chars takes a leading minus only.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return {number_status::not_a_number, 0.0};
    }
    return decimal_value(text);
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
