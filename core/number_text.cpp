// SPDX-License-Identifier: MIT
// Numbers as vornconv prints them: the shortest decimal that reads back as
// the same double, or a fixed number of digits after the point.
#include <charconv>
#include <cmath>
#include <string>

#include "numbers.h"

namespace vornconv::core {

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

}  // namespace vornconv::core
