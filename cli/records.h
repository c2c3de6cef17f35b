// SPDX-License-Identifier: MIT
// Delimited records, as data loggers write them: fields separated by one
// delimiter character, quoted as RFC 4180 has it (a quoted field may hold
// the delimiter, and "" stands for a quote in it). A quoted field ends on
// its own line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

namespace vornconv_cli {

struct field {
    std::string_view text;  // between the quotes of a quoted field, "" still doubled
    bool quoted = false;
    bool malformed = false;  // text after the closing quote
};

// The first `wanted` fields of line, or all of them if it has fewer. Returns
// false if a quoted field is still open at the end of the line; fields then
// holds those before it.
bool split_fields(std::string_view line, char delimiter, std::size_t wanted, std::vector<field>& fields);

// A field's value: its text, with "" made " in a quoted field.
std::string field_value(const field& f);

// Writes text as one field: quoted (its quotes doubled) where it holds the
// delimiter, a quote or a line end, as it is otherwise.
void put_field(output& out, std::string_view text, char delimiter);

}  // namespace vornconv_cli
