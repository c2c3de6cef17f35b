#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files.h"
#include "messages.h"

namespace vornconv_cli {

namespace {

[[noreturn]] void write_failed(const std::string& name, int error) {
    print_message("cannot write " + name + ": " + std::strerror(error));
    discard_output();
    std::_Exit(exit_bad_values);
}

}  // namespace

output::output() { buffer_.reserve(flush_size + number_text_size); }

void output::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        write_failed(name_, errno);
    }
    buffer_.clear();
    if (std::fflush(file_) != 0) {
        write_failed(name_, errno);
    }
}

}  // namespace vornconv_cli
