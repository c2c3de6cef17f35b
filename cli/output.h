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
        put(std::string_view(text, format_number(text, x, digits)));
    }

    // While held, nothing is written, however much is buffered: for output
    // that a later usage error must be able to take back.
    void hold(bool held) { held_ = held; }

    // Writes what is buffered and flushes standard output.
    void flush();

private:
    static constexpr std::size_t flush_size = 1 << 16;
    std::string buffer_;
    bool held_ = false;
};

}  // namespace vornconv_cli
