// SPDX-License-Identifier: MIT
// Texts joined at compile time, so that a table of string_views can hold a
// help text that quotes one of the core's facts without writing it again.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vornconv_cli {

template <const std::string_view&... parts>
struct joined {
    static constexpr std::size_t size = (parts.size() + ... + 0);
    static constexpr std::array<char, size> characters = [] {
        std::array<char, size> text{};
        std::size_t at = 0;
        for (const std::string_view part : {parts...}) {
            for (const char c : part) {
                text[at++] = c;
            }
        }
        return text;
    }();
    static constexpr std::string_view text{characters.data(), size};
};

}  // namespace vornconv_cli
