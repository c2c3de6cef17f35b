// SPDX-License-Identifier: MIT
// `vornconv firmware`: a C header that turns ADC codes into temperatures in
// whole units, with the proven maximum error of its table; or, as text or
// CSV, the error of every step to choose from.
#pragma once

#include "text_conversion.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// `vornconv firmware`: the converter and the header's settings from the
// options, then the header or the summary; the exit status, or a usage
// error before any output.
result<int> run_firmware(const options& o, output& out);

}  // namespace vornconv_cli
