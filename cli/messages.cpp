// SPDX-License-Identifier: MIT
#include "messages.h"

#include <cstdio>

namespace vornconv_cli {

// %.*s prints at most size() bytes, so the view need not end in a NUL.
void print_message(std::string_view message) {
    std::fprintf(stderr, "vornconv: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace vornconv_cli
