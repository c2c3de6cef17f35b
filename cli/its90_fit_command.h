// SPDX-License-Identifier: MIT
// `vornconv its90-fit`: the coefficients of an SPRT's deviation function
// from its calibration points, as text or JSON.
#pragma once

#include "calibration_points.h"
#include "core/its90_calibration.h"
#include "options.h"
#include "output.h"

namespace vornconv_cli {

// The SPRT of the subrange `subrange` fitted to points T,W[,u_W] (or T,R[,u_R]
// with --rtpw) in the options' scale, or the message of why not (exit
// status 1).
result<vornconv::core::its90::sprt_calibration> calibrate_sprt(const options& o,
                                                               const vornconv::core::its90::subrange& subrange,
                                                               const calibration_points& given);

// Prints the coefficients, or a message and nothing else. Returns the exit
// status.
result<int> run_its90_fit(const options& o, output& out);

}  // namespace vornconv_cli
