// SPDX-License-Identifier: MIT
// `vornconv firmware`: a C header that turns ADC codes into temperatures in
// whole units, with the proven maximum error of its table; or, as text or
// CSV, the error of every step to choose from.
#pragma once

#include "converter.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Prints the header or the summary and returns the exit status, or fails
// with a usage error before any output.
result<int> print_firmware(const options& o, const converter& c, output& out);

// `vornconv firmware`: the converter of the options, then its header.
result<int> run_firmware(const options& o, output& out);

}  // namespace vornconv_cli
