// SPDX-License-Identifier: MIT
// Lines of a file, read in large blocks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vornconv_cli {

class line_reader {
public:
    explicit line_reader(std::FILE* file) : file_(file), block_(1 << 16) {}

    // The next line, without its line feed and without the CR of a CRLF line
    // end; a last line needs no line feed, and a line may be of any length.
    // A UTF-8 byte-order mark at the start of the file is not part of the
    // first line. The view holds until the next call. False at the end of
    // the file, when it cannot be read (see failed), or when it is in
    // another encoding than UTF-8 or ASCII (see foreign_encoding).
    bool next(std::string_view& line);

    bool failed() const { return std::ferror(file_) != 0; }

    // Whether the line last returned ended in CR LF.
    bool crlf() const { return crlf_; }

    // Whether the file started with a UTF-8 byte-order mark.
    bool had_byte_order_mark() const { return had_bom_; }

    // The encoding that a UTF-16 or UTF-32 byte-order mark names, or that
    // the zero bytes of UTF-16 without a mark show ("UTF-16, little-endian");
    // empty for UTF-8 and ASCII.
    const std::string& foreign_encoding() const { return foreign_; }

    // How the encoding was told, for a message: "by its byte-order mark", or
    // "by every second byte being zero; it has no byte-order mark".
    std::string_view foreign_evidence() const {
        return foreign_marked_ ? "by its byte-order mark"
                               : "by every second byte being zero; it has no byte-order mark";
    }

private:
    std::string_view without_cr(std::string_view line);

    // At the first block: a byte-order mark.
    void read_byte_order_mark();

    std::FILE* file_;
    std::vector<char> block_;
    std::string_view unread_;  // the rest of the block
    std::string pending_;      // a line that goes on in the next block
    bool pending_returned_ = false;
    bool at_end_ = false;
    bool started_ = false;
    bool crlf_ = false;
    bool had_bom_ = false;
    std::string foreign_;
    bool foreign_marked_ = true;
};

}  // namespace vornconv_cli
