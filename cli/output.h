// SPDX-License-Identifier: MIT
// Buffered output, to standard output or a file. A write error stops the
// output: nothing more is written, and the run ends with its failure (exit
// status 1, an --output file left as it was).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "numbers.h"

namespace vornconv_cli {

class output {
public:
    output();
    output(const output&) = delete;
    output& operator=(const output&) = delete;

    // Inlined always: a record calls them a dozen times.
    [[gnu::always_inline]] void put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= flush_size && !held_) {
            flush();
        }
    }

    // A single character never fills the buffer by much: the next text does
    // the flushing.
    [[gnu::always_inline]] void put(char c) { buffer_.push_back(c); }

    // A number as format_number writes it.
    void number(double x, int digits) {
        char text[number_text_size];
        const std::size_t length = format_number(text, x, digits);
        if (decimal_comma_) {
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = text[i] == '.' ? ',' : text[i];
            }
        }
        put(std::string_view(text, length));
    }

    // A JSON number: the shortest decimal that reads back as the same
    // double, with a decimal point whatever the output's, or null for what
    // is not a number.
    void json_number(double x) {
        if (x - x == 0.0) {  // finite
            char text[number_text_size];
            put(std::string_view(text, format_number(text, x, -1)));
        } else {
            put("null");
        }
    }

    // A JSON string of text: quotes, backslashes and control characters
    // escaped.
    void json_string(std::string_view text) {
        put('"');
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                put('\\');
                put(c);
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                put("\\u00");
                put(hex[(c >> 4) & 0xf]);
                put(hex[c & 0xf]);
            } else {
                put(c);
            }
        }
        put('"');
    }

    // Numbers printed with a comma as the decimal mark.
    void decimal_comma(bool on) { decimal_comma_ = on; }

    // While held, nothing is written, however much is buffered: for output
    // that a later usage error must be able to take back.
    void hold(bool held) { held_ = held; }

    // Writes to file, named so in messages, instead of standard output.
    void to(std::FILE* file, std::string name) {
        file_ = file;
        name_ = std::move(name);
    }

    // Writes what is buffered and flushes the file.
    void flush();

    // The first write that failed, if one did.
    const std::optional<failure>& error() const { return error_; }

    // A warning that the output also states: main repeats it as one line
    // on standard error once the output is written.
    void warn(std::string text) { warnings_.push_back(std::move(text)); }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    std::vector<std::string> warnings_;
    static constexpr std::size_t flush_size = 1 << 16;
    std::string buffer_;
    bool held_ = false;
    bool decimal_comma_ = false;
    std::FILE* file_ = stdout;
    std::string name_ = "standard output";
    std::optional<failure> error_;
};

}  // namespace vornconv_cli
