// SPDX-License-Identifier: MIT
// Input quoted safely in a message: at most 80 bytes of it, with control
// characters, bytes that are not UTF-8 and C1 controls written as \xNN, so
// that no input can garble a terminal or flood a log; characters beyond
// ASCII in valid UTF-8 (a header's "Kanal 1 [Ω]") print as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vornconv::core {

inline constexpr std::size_t quoted_bytes = 80;

// 'text', escaped and cut to quoted_bytes (a cut is marked by ... after the
// closing quote).
std::string quote(std::string_view text);

}  // namespace vornconv::core
