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
    // The view holds until the next call. False at the end of the file, or
    // when it cannot be read (see failed).
    bool next(std::string_view& line);

    bool failed() const { return std::ferror(file_) != 0; }

private:
    std::FILE* file_;
    std::vector<char> block_;
    std::string_view unread_;  // the rest of the block
    std::string pending_;      // a line that goes on in the next block
    bool pending_returned_ = false;
    bool at_end_ = false;
};

}  // namespace vornconv_cli
