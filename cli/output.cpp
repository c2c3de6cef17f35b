// SPDX-License-Identifier: MIT
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vornconv_cli {

// Room for a buffer just under the flush threshold plus one number's text, so the usual appends
// before a flush need no reallocation.
output::output() { buffer_.reserve(flush_size + number_text_size); }

void output::flush() {
    if (error_) {
        buffer_.clear();  // after a write error nothing more is written
        return;
    }
    int error = 0;
    // errno is read at once after a failing call; a failed fwrite skips the fflush, and only this
    // first error is kept.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        error = errno;
    }
    buffer_.clear();
    if (error == 0 && std::fflush(file_) != 0) {
        error = errno;
    }
    if (error != 0) {
        error_ = failure{"cannot write " + name_ + ": " + std::strerror(error), exit_bad_values};
    }
}

}  // namespace vornconv_cli
