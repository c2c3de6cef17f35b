// SPDX-License-Identifier: MIT
// Numbers as vornconv prints them: the shortest decimal that reads back as
// the same double, or a fixed number of digits after the point, rounded
// half away from zero from that shortest decimal.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "numbers.h"

namespace vornconv::core {

namespace {

// |x|'s shortest decimal, d.ddde+XX: its significant digits and the power
// of ten of the first.
std::pair<std::string, int> shortest_digits(double x) {
    char shortest[32];
    const std::to_chars_result written =
        std::to_chars(shortest, shortest + sizeof shortest, std::fabs(x), std::chars_format::scientific);
    std::string digits;
    const char* c = shortest;
    for (; c < written.ptr && *c != 'e'; ++c) {
        if (*c != '.') {
            digits += *c;
        }
    }
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), written.ptr, exponent);
    return {digits, exponent};
}

// x to `digits` decimals: where that drops decimals of its shortest
// decimal, rounded from that decimal half away from zero, the value that a
// table states (1291.05 is a double a little below 1291.05, which rounding
// the double itself takes to 1291.0; its shortest decimal is 1291.05, and
// the table's value is 1291.1); else the double's exact value.
std::size_t fixed_half_up(char* text, double x, int digits) {
    auto [significant, exponent] = shortest_digits(x);
    // More decimals than the shortest decimal has: the double's exact value,
    // which is what those digits show.
    const int decimals = static_cast<int>(significant.size()) - 1 - exponent;
    if (digits >= decimals) {
        return static_cast<std::size_t>(
            std::to_chars(text, text + number_text_size, x, std::chars_format::fixed, digits).ptr - text);
    }
    // The digits kept: those before the point and `digits` after it.
    const int kept = exponent + 1 + digits;
    std::string number;  // the kept digits as a whole number of units of 10^-digits
    if (kept >= 0) {
        number = significant.substr(0, static_cast<std::size_t>(std::min<int>(kept, static_cast<int>(significant.size()))));
        number.append(static_cast<std::size_t>(kept) - number.size(), '0');
        if (static_cast<std::size_t>(kept) < significant.size() && significant[static_cast<std::size_t>(kept)] >= '5') {
            std::size_t k = number.size();
            while (k > 0 && number[k - 1] == '9') {
                number[--k] = '0';
            }
            if (k == 0) {
                number.insert(number.begin(), '1');
            } else {
                ++number[k - 1];
            }
        }
    }
    // At least one digit before the point.
    if (number.size() < static_cast<std::size_t>(digits) + 1) {
        number.insert(0, static_cast<std::size_t>(digits) + 1 - number.size(), '0');
    }
    std::size_t n = 0;
    if (x < 0.0 && number.find_first_not_of('0') != std::string::npos) {
        text[n++] = '-';  // a result that rounds to zero prints as 0, never -0
    }
    const std::size_t whole = number.size() - static_cast<std::size_t>(digits);
    for (std::size_t k = 0; k < number.size(); ++k) {
        if (k == whole) {
            text[n++] = '.';
        }
        text[n++] = number[k];
    }
    return n;
}

}  // namespace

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
    if (digits >= 0 && std::isfinite(x)) {
        return fixed_half_up(text, x, digits);
    }
    char* const end = text + number_text_size;
    const std::to_chars_result written = std::to_chars(text, end, x);
    // number_text_size holds the longest fixed form: 309 digits before the
    // point, 30 after it, a sign and the point.
    return static_cast<std::size_t>(written.ptr - text);
}

std::string number_text(double x, int digits) {
    char text[number_text_size];
    return std::string(text, format_number(text, x, digits));
}

namespace {

// |x|'s shortest decimal rounded half away from zero to `significant`
// digits: the digits and the power of ten of the first (9.96e-5 to two
// digits is 1.0e-4: "10", -4).
std::pair<std::string, int> significant_digits(double x, int significant) {
    auto [digits, exponent] = shortest_digits(x);
    const std::size_t n = static_cast<std::size_t>(significant);
    if (digits.size() > n) {
        const bool up = digits[n] >= '5';
        digits.resize(n);
        for (std::size_t k = n; up && k-- > 0;) {
            if (digits[k] != '9') {
                ++digits[k];
                break;
            }
            digits[k] = '0';
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            }
        }
    }
    digits.resize(n, '0');
    return {digits, exponent};
}

}  // namespace

int decimals_for(double x, int significant) {
    if (!std::isfinite(x) || x == 0.0 || significant < 1) {
        return 0;
    }
    const int n = std::min(significant, 17);
    return std::clamp(n - 1 - significant_digits(x, n).second, 0, 30);
}

std::string significant_text(double x, int significant) {
    if (!std::isfinite(x) || x == 0.0 || significant < 1) {
        return number_text(x, std::isfinite(x) && x == 0.0 ? 0 : -1);
    }
    const auto [digits, exponent] = significant_digits(x, std::min(significant, 17));
    if (exponent >= -4) {
        return number_text(x, decimals_for(x, significant));
    }
    // d.ddde-XX, as C's %e writes it.
    std::string text = x < 0.0 ? "-" : "";
    text += digits.substr(0, 1);
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent > -10 ? "e-0" : "e-";
    text += std::to_string(-exponent);
    return text;
}

double rounded_to_significant(double x, int significant) {
    if (!std::isfinite(x) || x == 0.0) {
        return x;
    }
    const auto [digits, exponent] = significant_digits(x, std::clamp(significant, 1, 17));
    std::string text = x < 0.0 ? "-" : "";
    text += digits;
    text += 'e';
    text += std::to_string(exponent - static_cast<int>(digits.size()) + 1);
    // strtod rounds correctly, as reading numbers does (the WebAssembly
    // build's library has no from_chars for doubles).
    return std::strtod(text.c_str(), nullptr);
}

std::string rounded_to(double x, double u) {
    return std::isfinite(u) && u > 0.0 ? number_text(x, decimals_for(u, 2)) : number_text(x);
}

}  // namespace vornconv::core
