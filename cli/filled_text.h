// SPDX-License-Identifier: MIT
// Words filled into lines, for the help and the comments of C headers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornconv_cli {

// text, whose last line holds `column` characters, followed by the words
// filled into lines of at most `width` characters, each further line led by
// `lead`; and a line feed. A word longer than a line stands on its own.
std::string filled(std::string text, std::size_t column, std::string_view words, std::string_view lead,
                   std::size_t width);

}  // namespace vornconv_cli
