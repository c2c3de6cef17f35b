// Buffered standard output. A write error ends the run: a message, exit
// status 1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "numbers.h"

namespace vornconv_cli {

class output {
public:
    output();
    output(const output&) = delete;
    output& operator=(const output&) = delete;

    void put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= flush_size && !held_) {
            flush();
        }
    }

    // A single character never fills the buffer by much: the next text does
    // the flushing.
    void put(char c) { buffer_.push_back(c); }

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

    // Numbers printed with a comma as the decimal mark.
    void decimal_comma(bool on) { decimal_comma_ = on; }

    // While held, nothing is written, however much is buffered: for output
    // that a later usage error must be able to take back.
    void hold(bool held) { held_ = held; }

    // Writes what is buffered and flushes standard output.
    void flush();

private:
    static constexpr std::size_t flush_size = 1 << 16;
    std::string buffer_;
    bool held_ = false;
    bool decimal_comma_ = false;
};

}  // namespace vornconv_cli
