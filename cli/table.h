// SPDX-License-Identifier: MIT
// `vornconv table`: temperatures from --from to --to in steps of --step, each with
// its resistance (or ratio, or code), as text, CSV or C source.
#pragma once

#include "converter.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Prints the table and returns the exit status, or fails with a usage error
// before any output if any of its values would be bad.
result<int> print_table(const options& o, const converter& c, output& out);

// `vornconv table`: the converter of the options, then its table.
result<int> run_table(const options& o, output& out);

}  // namespace vornconv_cli
