// SPDX-License-Identifier: MIT
// `vornconv its90-fit --report FILE`: the SPRT's calibration certificate as
// one self-contained HTML page, printable on A4: the certificate's fields,
// the subrange and its deviation function, the coefficients, W and Wr at
// each point with its residual, the consistency, U(T) as a table and a
// plot, a table of W against T90 at round temperatures across the
// subrange, and what U covers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/coverage_statistics.h"
#include "core/its90_calibration.h"
#include "options.h"

namespace vornconv_cli {

struct sprt_certificate_input {
    const vornconv::core::its90::sprt_calibration& calibration;
    const std::vector<double>& given_t;  // the points' temperatures as given, in the scale
    vornconv::core::scale_code scale;
    std::optional<double> rtpw;  // where the points were T,R
    vornconv::core::stated_coverage coverage;  // of U(T)
    const certificate_fields& certificate;
    const std::vector<std::string>& item_lines;  // the points' leading # lines
    std::span<const std::string_view> arguments;
};

std::string sprt_certificate(const sprt_certificate_input& in);

}  // namespace vornconv_cli
