#include "messages.h"

#include <cstdio>
#include <cstdlib>

namespace vornconv_cli {

std::string quote(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : text.substr(0, quoted_bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e || c == '\\') {
            quoted += "\\x";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xf];
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    if (text.size() > quoted_bytes) {
        quoted += "...";
    }
    return quoted;
}

void print_message(std::string_view message) {
    std::fprintf(stderr, "vornconv: %.*s\n", static_cast<int>(message.size()), message.data());
}

void usage_error(std::string_view message) {
    print_message(message);
    std::exit(exit_usage);
}

}  // namespace vornconv_cli
