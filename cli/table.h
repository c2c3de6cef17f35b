// SPDX-License-Identifier: MIT
// `vornconv table`: temperatures from --from to --to in steps of --step, each with
// its resistance (or ratio, or code), as text, CSV or C source.
#pragma once

#include "text_conversion.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// `vornconv table`: the converter and the table's settings from the options,
// then the table; the exit status, or a usage error before any output if any
// of its values would be bad.
result<int> run_table(const options& o, output& out);

}  // namespace vornconv_cli
