// SPDX-License-Identifier: MIT
#include "line_reader.h"

#include <algorithm>

namespace vornconv_cli {

// Records whether this line ended in CR LF, so crlf() describes the line last returned.
std::string_view line_reader::without_cr(std::string_view line) {
    crlf_ = !line.empty() && line.back() == '\r';
    return crlf_ ? line.substr(0, line.size() - 1) : line;
}

// Reads until it has at least 4 bytes or the file ends, so a 4-byte UTF-32 mark is seen even when
// reads return fewer bytes, then copies them back into block_ for next() to consume.
void line_reader::read_byte_order_mark() {
    started_ = true;
    // The first bytes, enough to tell the marks apart however the reads come.
    std::string head;
    while (head.size() < 4) {
        const std::size_t n = std::fread(block_.data(), 1, block_.size(), file_);
        if (n == 0) {
            at_end_ = true;
            break;
        }
        head.append(block_.data(), n);
    }
    // head can outgrow the block: a first read of 2 bytes and a second of 65536 make 65538.
    if (head.size() > block_.size()) {
        block_.resize(head.size());
    }
    std::copy(head.begin(), head.end(), block_.begin());
    unread_ = std::string_view(block_.data(), head.size());
    const auto starts = [&](std::string_view mark) { return unread_.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xef\xbb\xbf"sv)) {
        had_bom_ = true;
        unread_.remove_prefix(3);
    } else if (starts("\xff\xfe\x00\x00"sv)) {
        foreign_ = "UTF-32, little-endian";
    } else if (starts("\x00\x00\xfe\xff"sv)) {
        foreign_ = "UTF-32, big-endian";
    } else if (starts("\xff\xfe"sv)) {
        foreign_ = "UTF-16, little-endian";
    } else if (starts("\xfe\xff"sv)) {
        foreign_ = "UTF-16, big-endian";
    } else {
        // UTF-16 without a mark: text in ASCII has a zero byte beside every
        // character, after it (little-endian) or before it (big-endian); text
        // in UTF-8 or ASCII has none.
        const std::size_t pairs = std::min<std::size_t>(unread_.size(), 512) / 2;
        // Looks at up to 512 bytes, 256 pairs, and needs at least 2 zeros and at least half of the
        // pairs zero on one side with none on the other: 256 pairs need 128 zero second bytes and
        // no zero first bytes.
        std::size_t zero_first = 0;
        std::size_t zero_second = 0;
        for (std::size_t k = 0; k < pairs; ++k) {
            zero_first += unread_[2 * k] == '\0' ? 1 : 0;
            zero_second += unread_[2 * k + 1] == '\0' ? 1 : 0;
        }
        if (zero_first == 0 && zero_second >= 2 && 2 * zero_second >= pairs) {
            foreign_ = "UTF-16, little-endian";
            foreign_marked_ = false;
        } else if (zero_second == 0 && zero_first >= 2 && 2 * zero_first >= pairs) {
            foreign_ = "UTF-16, big-endian";
            foreign_marked_ = false;
        }
    }
}

// Returns false at once for a foreign encoding without reading any line, so a caller must check
// foreign_encoding to tell this from an empty file.
bool line_reader::next(std::string_view& line) {
    if (!started_) {
        read_byte_order_mark();
    }
    if (!foreign_.empty()) {
        return false;
    }
    // A joined line is cleared only on the call after it was returned, which keeps the returned
    // view valid until then.
    if (pending_returned_) {
        pending_.clear();
        pending_returned_ = false;
    }
    for (;;) {
        const std::size_t newline = unread_.find('\n');
        if (newline != std::string_view::npos) {
            // A line wholly inside the block is returned as a view into the block, with no copy.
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
        // With no line feed left, the rest is copied into pending_ before the next read overwrites
        // the block.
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
        // A read of nothing marks the end; the loop then runs once more to return or drop what is
        // pending.
        at_end_ = n == 0;
        unread_ = std::string_view(block_.data(), n);
    }
}

}  // namespace vornconv_cli
