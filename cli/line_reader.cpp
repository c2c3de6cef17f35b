#include "line_reader.h"

namespace vornconv_cli {

namespace {

std::string_view without_cr(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

bool line_reader::next(std::string_view& line) {
    if (pending_returned_) {
        pending_.clear();
        pending_returned_ = false;
    }
    for (;;) {
        const std::size_t newline = unread_.find('\n');
        if (newline != std::string_view::npos) {
            if (pending_.empty()) {
                line = without_cr(unread_.substr(0, newline));
            } else {
                pending_.append(unread_.substr(0, newline));
                line = without_cr(pending_);
                pending_returned_ = true;
            }
            unread_.remove_prefix(newline + 1);
            return true;
        }
        pending_.append(unread_);
        unread_ = {};
        if (at_end_) {
            if (pending_.empty()) {
                return false;
            }
            line = without_cr(pending_);
            pending_returned_ = true;
            return true;
        }
        const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
        at_end_ = n == 0;
        unread_ = std::string_view(block_.data(), n);
    }
}

}  // namespace vornconv_cli
