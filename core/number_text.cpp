// SPDX-License-Identifier: MIT
// Numbers as vornconv prints them: the shortest decimal that reads back as
// the same double, or a fixed number of digits after the point, rounded
// half away from zero from that shortest decimal.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numbers.h"
#include <cstdlib>

namespace vornconv::core {

namespace {

// x to `digits` decimals: where that drops decimals of its shortest
// decimal, rounded from that decimal half away from zero, the value that a
// table states (1291.05 is a double a little below 1291.05, which rounding
// the double itself takes to 1291.0; its shortest decimal is 1291.05, and
// the table's value is 1291.1); else the double's exact value.
std::size_t fixed_half_up(char* text, double x, int digits) {
    char shortest[32];
    const std::to_chars_result written =
        std::to_chars(shortest, shortest + sizeof shortest, std::fabs(x), std::chars_format::scientific);
    // d.ddde+XX: the significant digits and the power of ten of the first.
    std::string significant;
    const char* c = shortest;
    for (; c < written.ptr && *c != 'e'; ++c) {
        if (*c != '.') {
            significant += *c;
        }
    }
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), written.ptr, exponent);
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

int decimals_for(double x, int significant) {
    if (!std::isfinite(x) || x == 0.0 || significant < 1) {
        return 0;
    }
    // The exponent of x rounded to its digits, as %e rounds it.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", std::min(significant, 17) - 1, x);
    const char* e = std::strchr(text, 'e');
    const int exponent = e != nullptr ? std::atoi(e + 1) : 0;
    return std::clamp(significant - 1 - exponent, 0, 30);
}

std::string significant_text(double x, int significant) { return number_text(x, decimals_for(x, significant)); }

}  // namespace vornconv::core
