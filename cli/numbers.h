// SPDX-License-Identifier: MIT
// The core's reading and writing of numbers, under the converter's names.
#pragma once

#include "core/numbers.h"

namespace vornconv_cli {

using vornconv::core::format_number;
using vornconv::core::number_status;
using vornconv::core::number_text;
using vornconv::core::number_text_size;
using vornconv::core::parse_decimal_comma;
using vornconv::core::parse_number;
using vornconv::core::parsed_number;
using vornconv::core::trim_blanks;

}  // namespace vornconv_cli
