// SPDX-License-Identifier: MIT
// Messages on standard error, with input quoted safely by the core's quote.
#pragma once

#include <string>
#include <string_view>

#include "core/quoted_text.h"
#include "failure.h"

namespace vornconv_cli {

using vornconv::core::quote;
using vornconv::core::quoted_bytes;

// "vornconv: " + message + "\n" on standard error.
void print_message(std::string_view message);

}  // namespace vornconv_cli
