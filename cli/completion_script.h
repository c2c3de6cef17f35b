// SPDX-License-Identifier: MIT
// The bash completion of vornconv, made from the tables of commands and
// options: the commands, each command's options, and the words that an
// option's value may be.
#pragma once

#include <string>

namespace vornconv_cli {

std::string bash_completion();

}  // namespace vornconv_cli
