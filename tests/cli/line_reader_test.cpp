// SPDX-License-Identifier: MIT
// Lines of a file: any length, across read blocks, LF or CRLF, with or
// without a last line feed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "line_reader.h"

namespace {

std::vector<std::string> lines_of(const std::string& content) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    EXPECT_NE(nullptr, file);
    std::fwrite(content.data(), 1, content.size(), file.get());
    std::rewind(file.get());
    vornconv_cli::line_reader reader(file.get());
    std::vector<std::string> lines;
    for (std::string_view line; reader.next(line);) {
        lines.emplace_back(line);
    }
    EXPECT_FALSE(reader.failed());
    return lines;
}

TEST(LineReader, Cases) {
    const std::string long_line(200000, 'x');  // longer than three read blocks
    const struct {
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {"\n\n\n", {"", "", ""}},
        {long_line + "\n" + long_line, {long_line, long_line}},
        {"a\n" + long_line + "\r\nb", {"a", long_line, "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 20));
        EXPECT_EQ(c.lines, lines_of(c.content));
    }
}

TEST(LineReader, ByteOrderMarks) {
    // (content, lines, UTF-8 mark seen, the encoding refused)
    const struct {
        std::string content;
        std::vector<std::string> lines;
        bool utf8_mark;
        std::string foreign;
    } cases[] = {
        {"\xef\xbb\xbf" "a\nb", {"a", "b"}, true, ""},
        {"\xef\xbb\xbf", {}, true, ""},
        {"a\xef\xbb\xbf\n", {"a\xef\xbb\xbf"}, false, ""},  // only at the start
        {std::string("\xff\xfe" "a\0\n\0", 6), {}, false, "UTF-16, little-endian"},
        {std::string("\xfe\xff\0a", 4), {}, false, "UTF-16, big-endian"},
        {std::string("\xff\xfe\0\0a\0\0\0", 8), {}, false, "UTF-32, little-endian"},
        {std::string("\0\0\xfe\xff", 4), {}, false, "UTF-32, big-endian"},
        {"ab", {"ab"}, false, ""},  // shorter than any mark
        // UTF-16 without a mark, by its zero bytes; a lone zero is no sign.
        {std::string("1\0" "0\0" "0\0" "\n\0", 8), {}, false, "UTF-16, little-endian"},
        {std::string("\0" "1\0" "0\0" "\n", 6), {}, false, "UTF-16, big-endian"},
        {std::string("12\0\n", 4), {std::string("12\0", 3)}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foreign);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
        std::fwrite(c.content.data(), 1, c.content.size(), file.get());
        std::rewind(file.get());
        vornconv_cli::line_reader reader(file.get());
        std::vector<std::string> lines;
        for (std::string_view line; reader.next(line);) {
            lines.emplace_back(line);
        }
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(c.utf8_mark, reader.had_byte_order_mark());
        EXPECT_EQ(c.foreign, reader.foreign_encoding());
    }
}

TEST(LineReader, TellsHowEachLineEnded) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    std::fputs("a\r\nb\nc", file.get());
    std::rewind(file.get());
    vornconv_cli::line_reader reader(file.get());
    std::vector<bool> crlf;
    for (std::string_view line; reader.next(line);) {
        crlf.push_back(reader.crlf());
    }
    EXPECT_EQ((std::vector<bool>{true, false, false}), crlf);
}

TEST(LineReader, EveryLineAcrossBlockEnds) {
    // Lines of every length from 1 to 300 cross the 64 KiB block ends at
    // every offset; none is split, joined or lost.
    std::string content;
    std::vector<std::string> expected;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t length = 1; length <= 300; ++length) {
            expected.emplace_back(length, static_cast<char>('a' + length % 26));
            content += expected.back() + (length % 2 == 0 ? "\r\n" : "\n");
        }
    }
    EXPECT_EQ(expected, lines_of(content));
}

}  // namespace
