// SPDX-License-Identifier: MIT
// The manual page vornconv.1, made from the tables of commands and options,
// so that it says what the helps say.
#pragma once

#include <string>

namespace vornconv_cli {

// The page in man(7) markup.
std::string manual_page();

}  // namespace vornconv_cli
