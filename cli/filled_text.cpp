// SPDX-License-Identifier: MIT
#include "filled_text.h"

#include <algorithm>

namespace vornconv_cli {

std::string filled(std::string text, std::size_t column, std::string_view words, std::string_view lead,
                   std::size_t width) {
    bool line_empty = true;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::size_t length = end - at;
        if (!line_empty && column + 1 + length > width) {
            text += '\n';
            text += lead;
            column = lead.size();
        } else if (!line_empty) {
            text += ' ';
            ++column;
        }
        text += words.substr(at, length);
        column += length;
        line_empty = false;
        at = end + 1;
    }
    return text + "\n";
}

}  // namespace vornconv_cli
