// SPDX-License-Identifier: MIT
#include "records.h"

#include <cstring>

namespace vornconv_cli {

namespace {

// Blanks around a field are not part of it, unless they are the delimiter.
bool is_blank(char c, char delimiter) { return (c == ' ' || c == '\t') && c != delimiter; }

// Returns the first position at or after at that holds no blank, or line.size() when only blanks
// remain.
std::size_t skip_blanks(std::string_view line, std::size_t at, char delimiter) {
    while (at < line.size() && is_blank(line[at], delimiter)) {
        ++at;
    }
    return at;
}

}  // namespace

bool split_fields(std::string_view line, char delimiter, std::size_t wanted, std::vector<field>& fields) {
    fields.clear();
    // Most records hold no quote at all: split them at each delimiter.
    if (std::memchr(line.data(), '"', line.size()) == nullptr) {
        // Without quotes, fields are raw slices between delimiters, their blanks kept: "a, b,c"
        // with wanted 2 gives "a" and " b", and the rest of the line is not scanned.
        std::size_t start = 0;
        while (fields.size() < wanted) {
            const std::size_t end = line.find(delimiter, start);
            if (end == std::string_view::npos) {
                // The last field runs to the line's end, so an empty line gives one empty field
                // and a trailing delimiter an empty field after it.
                fields.push_back({line.substr(start)});
                break;
            }
            fields.push_back({line.substr(start, end - start)});
            start = end + 1;
        }
        return true;
    }

    std::size_t at = 0;
    while (fields.size() < wanted) {
        const std::size_t open = skip_blanks(line, at, delimiter);
        field f;
        std::size_t end;  // where the delimiter after the field is, or the line ends
        if (open < line.size() && line[open] == '"') {
            // Finds the closing quote, stepping over each doubled quote; with none left, the field
            // runs past the line and false is returned, the earlier fields kept.
            std::size_t close = open + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos) {
                    return false;
                }
                if (close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;  // a doubled quote inside the field
                    continue;
                }
                break;
            }
            // The text keeps its doubled quotes; field_value turns them into single ones.
            f.text = line.substr(open + 1, close - open - 1);
            f.quoted = true;
            end = skip_blanks(line, close + 1, delimiter);
            // Anything but blanks between the closing quote and the next delimiter marks the field
            // malformed; it still ends at that delimiter, its text only what was quoted.
            if (end < line.size() && line[end] != delimiter) {
                f.malformed = true;
                end = line.find(delimiter, end);
            }
        } else {
            // An unquoted field starts at at, not open, so its leading blanks stay part of it, as
            // on the fast path.
            end = line.find(delimiter, at);
            f.text = line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        }
        fields.push_back(f);
        // end is npos where no delimiter follows, or the line's size where a closing quote and its
        // blanks end the line; either way no field is left.
        if (end == std::string_view::npos || end >= line.size()) {
            break;
        }
        at = end + 1;
    }
    return true;
}

std::string field_value(const field& f) {
    std::string value(f.text);
    if (f.quoted) {
        // Each "" loses its first quote and the search goes on past the kept one, so four quotes
        // in a row become two.
        for (std::size_t at = value.find("\"\""); at != std::string::npos; at = value.find("\"\"", at + 1)) {
            value.erase(at, 1);
        }
    }
    return value;
}

void put_field(output& out, std::string_view text, char delimiter) {
    // The view covers the first four entries only: the delimiter, a quote, CR and LF.
    const char special[] = {delimiter, '"', '\r', '\n', '\0'};
    if (text.find_first_of(std::string_view(special, 4)) == std::string_view::npos) {
        out.put(text);
        return;
    }
    out.put('"');
    // Inside the quotes each quote is doubled: a"b is written "a""b".
    for (const char c : text) {
        if (c == '"') {
            out.put('"');
        }
        out.put(c);
    }
    out.put('"');
}

}  // namespace vornconv_cli
