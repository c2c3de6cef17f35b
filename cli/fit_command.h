// `vornconv fit`: coefficients from calibration points, as text or JSON; and
// --calibration, which fits a file of points for the other commands.
#pragma once

#include "options.h"
#include "output.h"

namespace vornconv_cli {

// Prints the fit, or a message and nothing else. Returns the exit status.
int run_fit(const options& o, output& out);

// With --calibration, fits the file's points and makes the result the
// user set and R0 of the conversions; a file that cannot be read or fitted
// is a usage error.
void apply_calibration(options& o);

}  // namespace vornconv_cli
