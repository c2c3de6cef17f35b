// SPDX-License-Identifier: MIT
#include "quoted_text.h"

#include <cstdint>

namespace vornconv::core {

namespace {

// The length of the UTF-8 sequence of a printable character beyond ASCII at
// the start of text, or 0: not UTF-8 (overlong, a surrogate, beyond
// U+10FFFF), a C1 control (U+0080 to U+009F), or cut off.
std::size_t printable_utf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4                                  ? 4
                                                                                               : 0;
    if (length == 0 || text.size() < length) {
        return 0;
    }
    std::uint32_t code = lead & (0xff >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3f);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= least[length] && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    return valid && !(code >= 0x80 && code <= 0x9f) ? length : 0;
}

}  // namespace

std::string quote(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "'";
    const std::string_view shown = text.substr(0, quoted_bytes);
    for (std::size_t i = 0; i < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if (const std::size_t length = byte > 0x7e ? printable_utf8(shown.substr(i)) : 0; length > 0) {
            quoted += shown.substr(i, length);  // a character beyond ASCII, as it is
            i += length;
        } else if (byte < 0x20 || byte > 0x7e || byte == '\\') {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xf];
            ++i;
        } else {
            quoted += shown[i];
            ++i;
        }
    }
    quoted += '\'';
    if (text.size() > quoted_bytes) {
        quoted += "...";
    }
    return quoted;
}

}  // namespace vornconv::core
