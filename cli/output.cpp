#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "messages.h"

namespace vornconv_cli {

namespace {

[[noreturn]] void write_failed(int error) {
    print_message(std::string("cannot write standard output: ") + std::strerror(error));
    std::_Exit(exit_bad_values);
}

}  // namespace

output::output() { buffer_.reserve(flush_size + number_text_size); }

void output::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
        write_failed(errno);
    }
    buffer_.clear();
    if (std::fflush(stdout) != 0) {
        write_failed(errno);
    }
}

}  // namespace vornconv_cli
