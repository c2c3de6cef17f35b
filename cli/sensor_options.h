// SPDX-License-Identifier: MIT
// The sensor that the options describe: --r0, and --set, --user, a
// certificate's --alpha/--delta/--beta, or --calibration; or an SPRT by
// --its90, --rtpw and --coefficients.
#pragma once

#include <cstdint>

#include <optional>

#include "core/fit.h"
#include "core/curve.h"
#include "core/its90_calibration.h"
#include "failure.h"
#include "options.h"

namespace vornconv_cli {

struct described_sensor {
    vornconv::core::curve equation;
    std::optional<vornconv::core::fitted_coefficients> calibration;  // with --calibration: the fit
    // With --calibration: the k of its expanded uncertainties (Student's t
    // for its degrees of freedom, or --coverage).
    std::optional<double> coverage;
    // With --its90 and --calibration: the SPRT's fit, whose u_W give U.
    std::optional<vornconv::core::its90::sprt_calibration> sprt_calibration;
};

// With --calibration, reads and fits the file's points; a file that cannot
// be read or fitted is a usage error, and --uncertainty of a fit that
// estimates none a bad value.
result<described_sensor> sensor_of(const options& o);

}  // namespace vornconv_cli
