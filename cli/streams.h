// SPDX-License-Identifier: MIT
// Conversions of values: given on the command line, read from standard input
// one a line, or read from columns of delimited records.
#pragma once

#include "converter.h"
#include "files.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Each returns the exit status, 0 or exit_bad_values if a value was bad, or
// the failure that ended it (a usage error before anything is printed).
int convert_arguments(const options& o, const converter& c, output& out);
// The streams read one input: standard input, or a file whose name then
// leads every message about it.
result<int> convert_lines(const options& o, const converter& c, output& out, const input_file& in);
result<int> convert_columns(const options& o, const converter& c, output& out, const input_file& in);

// `vornconv resistance` and `temperature`: the values given, or every input
// in turn, as lines or columns.
result<int> run_conversion(const options& o, output& out);

}  // namespace vornconv_cli
