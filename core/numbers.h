// SPDX-License-Identifier: MIT
// Numbers as vornconv reads and writes them, in every face: the converter,
// the Python package and the web page's module.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornconv::core {

// Spaces and tabs around a number are not part of it.
std::string_view trim_blanks(std::string_view text);

enum class number_status {
    ok,
    not_a_number,
    too_large,  // beyond the largest double, or a non-zero too small for any
};

struct parsed_number {
    number_status status;
    double value;
};

// A whole decimal number: an optional sign (a leading + is allowed, "+-5" is
// not), digits, an exponent, or inf and nan. Blanks around it are ignored.
parsed_number parse_number(std::string_view text);

// The same with a comma as the decimal mark: "108,19". A point is then no
// decimal mark, and the text is not a number.
parsed_number parse_decimal_comma(std::string_view text);

// Room for any double in fixed notation with 30 decimals, or in its
// shortest form.
inline constexpr std::size_t number_text_size = 360;

// Writes x into text and returns its length: the shortest decimal that reads
// back as the same double, or fixed notation with `digits` decimals when
// digits >= 0: with fewer decimals than that shortest decimal has, rounded
// from it half away from zero (the double nearest 1291.05 prints as 1291.1
// to one decimal, as a table states it); with as many or more, the double's
// exact value. A zero prints as 0, never -0; every NaN prints as nan.
std::size_t format_number(char* text, double x, int digits);

// The same as a string, for messages and source text.
std::string number_text(double x, int digits = -1);

// The decimals that show x to `significant` digits once rounded (0.000995
// to 2 digits is 0.0010: 4 decimals); 0 where x needs no decimals for them
// or is 0, NaN or infinite.
int decimals_for(double x, int significant);

// x to `significant` digits: fixed notation with decimals_for(x,
// significant) decimals (never fewer digits than x's whole part has), or
// below 1e-4 in magnitude scientific notation ("7.0e-05"). NaN and the
// infinities as number_text writes them.
std::string significant_text(double x, int significant);

// x rounded to `significant` digits (its shortest decimal rounded half away
// from zero), as the double nearest them.
double rounded_to_significant(double x, int significant);

// x as a certificate states it beside its expanded uncertainty u: to the
// decimal place of u's second significant digit (the GUM's rule), u itself
// to two significant digits. Where u is 0, NaN or infinite, x's shortest form.
std::string rounded_to(double x, double u);

}  // namespace vornconv::core
