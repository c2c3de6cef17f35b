// SPDX-License-Identifier: MIT
#include "streams.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "line_reader.h"
#include "messages.h"
#include "numbers.h"
#include "records.h"

namespace vornconv_cli {

namespace {

// Blank lines and comments pass through unchanged: a comment's first
// non-blank character is #.
bool passes_through(std::string_view line) {
    const std::string_view content = trim_blanks(line);
    return content.empty() || content[0] == '#';
}

bool blank(std::string_view line) { return trim_blanks(line).empty(); }

constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// How messages name an input: its file name and a colon, or nothing for
// standard input.
std::string prefix_of(const input_file& in) { return in.name.empty() ? std::string() : in.name + ": "; }

// Input in UTF-16 or UTF-32 is refused before anything is printed.
checked refuse_foreign_encoding(const line_reader& lines, const input_file& in) {
    if (!lines.foreign_encoding().empty()) {
        return usage_failure(prefix_of(in) + "the input is " + lines.foreign_encoding() + ", " +
                             std::string(lines.foreign_evidence()) + ": save the file as UTF-8 and convert that");
    }
    return std::nullopt;
}

void report_read_failure(const line_reader& lines, const input_file& in, bool& all_good) {
    if (lines.failed()) {
        print_message("cannot read " + (in.name.empty() ? std::string("standard input") : quote(in.name)));
        all_good = false;
    }
}

// One value of the value forms: its output line, and a message if it is
// bad, which names where it came from ("argument 2", "line 7").
bool convert_value(const stream_settings& o, const text_conversion& c, output& out, std::string_view text,
                   const std::string& where, long number) {
    double input = 0.0;
    const outcome result = c.convert_text(text, &input);
    const bool csv = o.format == output_format::csv;
    if (csv) {
        put_field(out, trim_blanks(text), ',');
        out.put(',');
    }
    if (result.trouble == problem::none) {
        out.number(result.value, o.result_digits);
    }
    // With --uncertainty, U follows in a column of its own.
    if (o.uncertainty && (csv || result.trouble == problem::none)) {
        out.put(csv ? ',' : '\t');
        if (result.trouble == problem::none) {
            out.number(c.uncertainty_of(input, result), o.digits);
        }
    }
    out.put('\n');
    if (result.trouble != problem::none) {
        print_message(where + " " + std::to_string(number) + ": " + c.describe(result, text));
        return false;
    }
    return true;
}

}  // namespace

int convert_arguments(const stream_settings& o, const text_conversion& c, output& out) {
    bool all_good = true;
    for (std::size_t i = 0; i < o.values.size(); ++i) {
        all_good = convert_value(o, c, out, o.values[i], std::string("argument"), static_cast<long>(i) + 1) && all_good;
    }
    return all_good ? 0 : exit_bad_values;
}

result<int> convert_lines(const stream_settings& o, const text_conversion& c, output& out, const input_file& in) {
    bool all_good = true;
    long number = 0;
    const std::string where = prefix_of(in) + "line";
    line_reader lines(in.file);
    // A byte-order mark is no part of the first value, and is left out.
    for (std::string_view line; !out.error() && lines.next(line);) {
        ++number;
        if (passes_through(line)) {
            out.put(line);
            out.put('\n');
            continue;
        }
        all_good = convert_value(o, c, out, line, where, number) && all_good;
    }
    if (checked bad = refuse_foreign_encoding(lines, in)) {
        return *bad;
    }
    report_read_failure(lines, in, all_good);
    return all_good ? 0 : exit_bad_values;
}

namespace {

// The columns of --column, once the header (if any) has named them.
class column_converter {
public:
    column_converter(const stream_settings& o, const text_conversion& c, output& out, std::string prefix)
        : settings_(o), conversion_(c), out_(out), prefix_(std::move(prefix)), header_pending_(o.header_line) {
        for (const column_ref& column : o.columns) {
            indices_.push_back(column.number - 1);  // names are resolved by the header
            labels_.push_back("column " + std::to_string(column.number));
            wanted_ = std::max(wanted_, column.number);
        }
        // Lines before the header are taken back if it lacks a column.
        out_.hold(header_pending_);
    }

    // A record: one line, or the lines that a quoted field with line breaks
    // spans, their breaks included; `first` is its first line's number.
    // Blank lines pass through, and so do comments before the header; after
    // it every other line is a record, whatever its first character.
    // With named columns the header is the first line that holds every
    // name; lines before it (a logger's preamble) pass through, and so do
    // the first --skip lines whatever they hold. A header of --header-lines
    // lines passes its later lines (units, processing) through with an empty
    // field for each added one.
    void take(std::string_view text, long first, bool crlf) {
        if (failure_) {
            return;
        }
        number_ = first;
        crlf_ = crlf;
        if (skipped_ < settings_.skip) {
            ++skipped_;
            pass(text);
        } else if (blank(text) || (header_pending_ && passes_through(text))) {
            pass(text);
        } else if (header_pending_ && settings_.named_columns && !holds_every_name(text)) {
            // The line that holds the most of the names is the header that
            // lacks the rest; the first such line where none holds any.
            const std::size_t held = names_held(text);
            if (nearest_header_.empty() || held > candidate_names_) {
                nearest_header_ = text;
                candidate_names_ = held;
            }
            pass(text);
        } else if (header_pending_) {
            header(text);
            header_lines_left_ = settings_.header_lines - 1;
        } else if (header_lines_left_ > 0) {
            --header_lines_left_;
            const bool closed = split_fields(text, settings_.delimiter, static_cast<std::size_t>(-1), fields_);
            out_.put(text);
            pad_to_header(text, fields_.size(), closed);
            for (std::size_t k = 0; k < indices_.size() * (uncertainty_ ? 2 : 1); ++k) {
                out_.put(settings_.delimiter);
            }
            end_line();
        } else {
            record(text);
        }
    }

    // Whether a record that starts with text goes on at the next line: a
    // quoted field is still open at its end.
    bool open(std::string_view text) {
        return text.find('"') != std::string_view::npos && !blank(text) &&
               !(header_pending_ && passes_through(text)) &&
               !split_fields(text, settings_.delimiter, static_cast<std::size_t>(-1), fields_);
    }

    // A quote still open at the end of the input: the record is printed as it
    // came, and named.
    void unclosed(std::string_view text, long first, bool crlf) {
        number_ = first;
        crlf_ = crlf;
        out_.put(text);
        end_line();
        print_message(prefix_ + "line " + std::to_string(first) +
                      ": a quoted field is not closed by the end of the input");
        all_good_ = false;
    }

    // The end of the input: a header that never came is a usage error, and
    // so is one that lacks a column.
    checked finish(long lines) {
        if (failure_ || !header_pending_) {
            return failure_;
        }
        if (lines == 0) {
            return usage_failure(prefix_ + "--column: no header line: the input is empty");
        }
        if (nearest_header_.empty()) {
            return usage_failure(prefix_ + "--column: no header line: none of the " + std::to_string(lines) +
                                 " lines read is one (all blank or comments)");
        }
        // The first name that no line held, and a hint where the delimiter
        // seems wrong.
        split_fields(nearest_header_, settings_.delimiter, static_cast<std::size_t>(-1), fields_);
        std::string missing;
        for (const column_ref& column : settings_.columns) {
            if (!column.name.empty() && missing.empty() && !holds_every_name(nearest_header_, column.name)) {
                missing = column.name;
            }
        }
        return usage_failure(prefix_ + "--column: no field " + quote(missing) + " in any line (" +
                             std::to_string(lines) + " read)" + delimiter_hint(nearest_header_));
    }

    // Whether the header has failed, and nothing more is taken.
    bool failed() const { return failure_.has_value(); }

    bool all_good() const { return all_good_; }

private:
    // The field that a name names: exactly one of the header's, or a usage
    // error that says why not, with a hint where the delimiter seems wrong.
    result<std::size_t> named_field(const std::vector<std::string>& names, const std::string& name,
                                    std::string_view text) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                found.push_back(i);
            }
        }
        const std::string where = " (line " + std::to_string(number_) + ")";
        if (found.size() > 1) {
            return usage_failure(prefix_ + "--column: " + quote(name) + " names fields " +
                                 std::to_string(found[0] + 1) + " and " + std::to_string(found[1] + 1) +
                                 " of the header" + where + "; give its number instead");
        }
        if (found.empty()) {
            return usage_failure(prefix_ + "--column: no field " + quote(name) + " in the header" + where +
                                 delimiter_hint(text));
        }
        return found[0];
    }

    // Where a line holds tabs or ';' but no delimiter: the likely delimiter.
    std::string delimiter_hint(std::string_view text) const {
        if (text.find(settings_.delimiter) == std::string_view::npos) {
            if (text.find('\t') != std::string_view::npos) {
                return "; the fields seem separated by tabs: --delimiter tab";
            }
            if (text.find(';') != std::string_view::npos) {
                return "; the fields seem separated by ';': --delimiter ';'";
            }
        }
        return {};
    }

    // Whether a line's fields hold every name of LIST (or the one name given).
    // How many of the columns' names the line holds as fields.
    std::size_t names_held(std::string_view text) {
        std::size_t held = 0;
        for (const column_ref& column : settings_.columns) {
            held += !column.name.empty() && holds_every_name(text, column.name) ? 1 : 0;
        }
        return held;
    }

    bool holds_every_name(std::string_view text, const std::string& only = {}) {
        split_fields(text, settings_.delimiter, static_cast<std::size_t>(-1), fields_);
        for (const column_ref& column : settings_.columns) {
            if (column.name.empty() || (!only.empty() && column.name != only)) {
                continue;
            }
            bool found = false;
            for (const field& f : fields_) {
                found = found || trim_blanks(field_value(f)) == column.name;
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    // A record ends as its last line did in the input: CR LF or LF.
    void end_line() {
        if (crlf_) {
            out_.put('\r');
        }
        out_.put('\n');
    }

    // A record with fewer fields than the header gets empty ones after its
    // own, so that the added fields stand under their names. `split` fields
    // were split off; where that was all that was asked for, the rest are
    // counted (by their delimiters where no quote follows).
    void pad_to_header(std::string_view text, std::size_t split, bool closed) {
        if (header_fields_ == 0 || !closed) {
            return;
        }
        std::size_t count = split;
        if (split == wanted_ && wanted_ < header_fields_) {
            if (text.find('"') == std::string_view::npos) {
                count = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), settings_.delimiter));
            } else {
                split_fields(text, settings_.delimiter, static_cast<std::size_t>(-1), all_fields_);
                count = all_fields_.size();
            }
        }
        for (; count < header_fields_; ++count) {
            out_.put(settings_.delimiter);
        }
    }

    void pass(std::string_view text) {
        out_.put(text);
        end_line();
    }

    // The header names the columns; it gains a field <name>_<unit> for each.
    void header(std::string_view text) {
        header_pending_ = false;
        split_fields(text, settings_.delimiter, static_cast<std::size_t>(-1), fields_);
        header_fields_ = fields_.size();
        std::vector<std::string> names;
        for (const field& f : fields_) {
            names.push_back(std::string(trim_blanks(field_value(f))));
        }
        out_.put(text);
        for (std::size_t k = 0; k < settings_.columns.size(); ++k) {
            const column_ref& column = settings_.columns[k];
            if (column.name.empty()) {
                if (column.number > names.size()) {
                    failure_ = usage_failure(prefix_ + "--column: the header has " + std::to_string(names.size()) +
                                             " fields, not " + std::to_string(column.number));
                    return;
                }
            } else {
                const result<std::size_t> found = named_field(names, column.name, text);
                if (!found.ok()) {
                    failure_ = found.error();
                    return;
                }
                indices_[k] = found.value();
                wanted_ = std::max(wanted_, found.value() + 1);
            }
            const std::string& name = names[indices_[k]];
            labels_[k] = "column " + std::to_string(indices_[k] + 1) + " (" + quote(name) + ")";
            out_.put(settings_.delimiter);
            put_field(out_, name + "_" + std::string(conversion_.result_unit()), settings_.delimiter);
            if (uncertainty_) {
                out_.put(settings_.delimiter);
                put_field(out_, name + "_U_" + std::string(conversion_.result_unit()), settings_.delimiter);
            }
        }
        end_line();
        out_.hold(false);
    }

    // A data line is printed unchanged, then one field per column: its
    // result, or empty for an empty or a bad cell; with --uncertainty each
    // followed by the result's U.
    void record(std::string_view text) {
        const bool closed = split_fields(text, settings_.delimiter, wanted_, fields_);
        out_.put(text);
        pad_to_header(text, fields_.size(), closed);
        for (std::size_t k = 0; k < indices_.size(); ++k) {
            out_.put(settings_.delimiter);
            column(k, text, closed);
            if (uncertainty_) {
                out_.put(settings_.delimiter);
                if (good_) {
                    out_.number(conversion_.uncertainty_of(input_, last_), settings_.digits);
                }
            }
        }
        end_line();
    }

    // The result field of column k; good_ says whether it holds one.
    void column(std::size_t k, std::string_view text, bool closed) {
        good_ = false;
        const std::size_t index = indices_[k];
        if (index >= fields_.size()) {
            bad(k, closed ? "missing: the line has " + std::to_string(fields_.size()) + " fields"
                          : std::string("a quote is not closed on the line"));
            return;
        }
        const field& f = fields_[index];
        if (f.malformed) {
            bad(k, "text after a closing quote: " + quote(text));
            return;
        }
        const std::string_view cell = trim_blanks(f.text);
        if (cell.empty()) {
            return;  // an empty cell: nothing to convert
        }
        last_ = conversion_.convert_text(cell, &input_);
        if (last_.trouble != problem::none) {
            bad(k, conversion_.describe(last_, cell));
            return;
        }
        out_.number(last_.value, settings_.result_digits);
        good_ = true;
    }

    void bad(std::size_t column, const std::string& what) {
        print_message(prefix_ + "line " + std::to_string(number_) + ", " + labels_[column] + ": " + what);
        all_good_ = false;
    }

    const stream_settings& settings_;
    const text_conversion& conversion_;
    output& out_;
    std::string prefix_;  // how messages name the input
    bool header_pending_;
    std::vector<std::size_t> indices_;  // 0-based field of each column
    std::vector<std::string> labels_;   // how messages name each column
    std::size_t wanted_ = 0;            // fields to split off each record
    std::vector<field> fields_;
    std::vector<field> all_fields_;     // a whole record's, where its fields are counted
    std::size_t header_fields_ = 0;     // the header's fields; 0 without a header
    const bool uncertainty_ = settings_.uncertainty;
    int skipped_ = 0;                // of the --skip lines
    int header_lines_left_ = 0;      // of the header's later lines
    std::string nearest_header_;    // the line that came nearest to being the header
    std::size_t candidate_names_ = 0;  // the names it holds
    bool crlf_ = false;    // the record being taken ended with CR LF
    bool good_ = false;    // the last column gave a result
    double input_ = 0.0;   // its input value
    outcome last_{0.0, problem::none};
    long number_ = 0;
    bool all_good_ = true;
    checked failure_;  // a header that cannot name the columns
};

}  // namespace

result<int> convert_columns(const stream_settings& o, const text_conversion& c, output& out, const input_file& in) {
    column_converter columns(o, c, out, prefix_of(in));
    line_reader lines(in.file);
    long number = 0;
    std::string record;  // a record whose quoted field is still open
    long record_first = 0;
    bool record_crlf = false;  // how its last line ended
    for (std::string_view line; !columns.failed() && !out.error() && lines.next(line);) {
        if (++number == 1 && lines.had_byte_order_mark()) {
            out.put(utf8_byte_order_mark);  // the output starts as the input did
        }
        if (!record.empty()) {
            record += record_crlf ? "\r\n" : "\n";
            record += line;
            record_crlf = lines.crlf();
            if (!columns.open(record)) {
                columns.take(record, record_first, record_crlf);
                record.clear();
            }
            continue;
        }
        if (columns.open(line)) {
            record = line;
            record_first = number;
            record_crlf = lines.crlf();
            continue;
        }
        columns.take(line, number, lines.crlf());
    }
    if (checked bad = refuse_foreign_encoding(lines, in)) {
        return *bad;
    }
    if (!record.empty() && !columns.failed()) {
        columns.unclosed(record, record_first, record_crlf);
    }
    if (checked bad = columns.finish(number)) {
        return *bad;
    }
    out.hold(false);
    bool all_good = columns.all_good();
    report_read_failure(lines, in, all_good);
    return all_good ? 0 : exit_bad_values;
}

stream_settings stream_settings_of(const options& o) {
    stream_settings s;
    s.format = o.format;
    s.digits = o.digits;
    // Codes are whole numbers and print as such.
    s.result_digits = o.what != command::temperature && o.raw.codes() ? -1 : o.digits;
    s.uncertainty = o.uncertainty;
    s.columns = o.columns;
    s.delimiter = o.delimiter;
    s.skip = o.skip;
    s.header_lines = o.header_lines;
    s.header_line = o.header_line();
    s.named_columns = o.named_columns();
    s.values = o.values;
    return s;
}

result<int> run_conversion(const options& o, output& out) {
    const result<text_conversion> made = text_conversion::make(o);
    if (!made.ok()) {
        return made.error();
    }
    const text_conversion& c = made.value();
    const stream_settings settings = stream_settings_of(o);
    if (!settings.values.empty()) {
        return convert_arguments(settings, c, out);
    }
    inputs in;
    if (checked bad = in.open(o)) {
        return *bad;
    }
    int status = 0;
    for (const input_file& f : in.files()) {
        const result<int> part =
            settings.columns.empty() ? convert_lines(settings, c, out, f) : convert_columns(settings, c, out, f);
        if (!part.ok()) {
            return part;
        }
        status = std::max(status, part.value());
    }
    return status;
}

}  // namespace vornconv_cli
