// SPDX-License-Identifier: MIT
// `vornconv its90-fit`: the coefficients of an SPRT's deviation function
// from its calibration points, as text or JSON.
#pragma once

#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Prints the coefficients, or a message and nothing else. Returns the exit
// status.
result<int> run_its90_fit(const options& o, output& out);

}  // namespace vornconv_cli
