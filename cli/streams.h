// SPDX-License-Identifier: MIT
// Conversions of values: given on the command line, read from standard input
// one a line, or read from columns of delimited records.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "text_conversion.h"
#include "files.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// How values are read and their results printed.
struct stream_settings {
    output_format format = output_format::text;
    int digits = -1;         // of every number printed; -1 the shortest that reads back
    int result_digits = -1;  // of the results: -1 where they are codes
    bool uncertainty = false;  // U of each result after it
    std::vector<column_ref> columns;  // empty: one value a line
    char delimiter = ',';
    int skip = 0;           // lines passed through before anything else
    int header_lines = 1;   // the header's lines, the first naming the fields
    bool header_line = false;    // the data has a header
    bool named_columns = false;  // a column is given by name
    std::span<const std::string_view> values;  // from the command line
};

stream_settings stream_settings_of(const options& o);

// Each returns the exit status, 0 or exit_bad_values if a value was bad, or
// the failure that ended it (a usage error before anything is printed).
int convert_arguments(const stream_settings& o, const text_conversion& c, output& out);
// The streams read one input: standard input, or a file whose name then
// leads every message about it.
result<int> convert_lines(const stream_settings& o, const text_conversion& c, output& out, const input_file& in);
result<int> convert_columns(const stream_settings& o, const text_conversion& c, output& out, const input_file& in);

// `vornconv resistance` and `temperature`: the values given, or every input
// in turn, as lines or columns.
result<int> run_conversion(const options& o, output& out);

}  // namespace vornconv_cli
