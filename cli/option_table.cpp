// SPDX-License-Identifier: MIT
#include "option_table.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "core/catalogue.h"
#include "core/setting_rules.h"
#include "core/fit.h"
#include "firmware_command.h"
#include "fit_command.h"
#include "its90_fit_command.h"
#include "joined_text.h"
#include "streams.h"
#include "table.h"
#include "messages.h"
#include "numbers.h"
#include "records.h"

namespace vornconv_cli {

namespace {

// Texts around the limits of alpha, which the core holds.
constexpr std::string_view accept_implausible_help =
    "fit a curve that does not rise over its points' span, or whose alpha lies outside ";
// The --accept-implausible row joins accept_implausible_help, the core's plausible_alpha_words and
// this tail into one help text through joined<...>::text, so the alpha bounds it states are the
// core's own.
constexpr std::string_view per_degc =
    " per degC; its90-fit: points that are no SPRT's W or stand for too few temperatures, an SPRT that the "
    "scale does not accept, residuals above 1 mK (each said as a warning)";
// Like the help above, the fit description is split around the core's plausible_alpha_words: the
// fit row joins fit_description, those words and fit_description_end, so the alpha limits in the
// description follow the core's.
constexpr std::string_view fit_description =
    "fit reads points T,R (the temperature in the active scale, the resistance in\n"
    "ohms), or T,R,u_T,u_R with their standard uncertainties, as arguments, or\n"
    "one a line from standard input (fields separated by , ; or blanks); blank\n"
    "and # lines are skipped, and so is a first line with no number. It fits R0\n"
    "(unless --r0 gives it), A, B, and C if a point lies below 0 degC, by least\n"
    "squares (weighted by the uncertainties where given), and prints them with\n"
    "their uncertainties, the span, each point's residual and the expanded\n"
    "uncertainty across the span; its last line is the options --r0 R0\n"
    "--user A,B,C. A curve that does not rise over the span, or whose alpha\n"
    "lies outside ";
// Closes the sentence that the core's words leave open after "outside".
constexpr std::string_view fit_description_end = " per degC, is refused.";

using vornconv::core::catalogue;
using message = std::optional<std::string>;

// The words of a list, joined by separator, the last two by last.
template <class Words>
std::string join(const Words& words, std::string_view separator, std::string_view last) {
    // Example: words {a, b, c} with separator ", " and last " or " give "a, b or c"; one word
    // gives itself, and an empty list gives an empty string.
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (k > 0) {
            // The separator before the final word is last and every earlier one is separator, so
            // two words are joined by last alone, as in "fit and its90-fit".
            text += k + 1 == words.size() ? last : separator;
        }
        text += words[k];
    }
    return text;
}

// The value goes through the core's quote, so whatever text the user typed appears in the message
// in its quoted form.
std::string got(std::string_view value) { return ", got " + quote(value); }

// Every reader refuses with this shape, NAME: expected WHAT, got VALUE; a returned message means
// the option was refused, and nullopt means it was taken.
message expected(std::string_view name, std::string_view what, std::string_view value) {
    return std::string(name) + ": expected " + std::string(what) + got(value);
}

// A number, or nullopt.
std::optional<double> number(std::string_view value) {
    // parse_number trims blanks and tabs and takes a leading plus; malformed and too-large text
    // both become nullopt here, so callers give one message for either. Texts that from_chars
    // reads, such as inf or nan, come through as values.
    const parsed_number x = parse_number(value);
    return x.status == number_status::ok ? std::optional<double>(x.value) : std::nullopt;
}

// A reader of a number into a field.
template <std::optional<double> options::*field>
message read_number(options& o, std::string_view name, std::string_view value, std::string_view what) {
    // The member pointer lets one template serve --alpha, --delta, --beta, --from, --to and
    // --step; no bound is tested here, and check_table and check_firmware test from, to and step
    // for finiteness.
    const std::optional<double> x = number(value);
    if (!x) {
        return expected(name, what, value);
    }
    // Assigned only after a successful parse, so a later occurrence of the option overwrites an
    // earlier one and a refused value leaves it as it was.
    o.*field = x;
    return std::nullopt;
}

message read_whole(int& field, std::string_view name, std::string_view value, int lowest, int highest) {
    int x = 0;
    // from_chars for int takes neither blanks nor a plus sign, so " 3" and "+3" are refused, while
    // "007" reads as 7; a number beyond int fails with an error instead of wrapping.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), x);
    // Empty text, trailing characters ("3x"), an int overflow and a value outside lowest..highest
    // all give one message stating the bounds; --skip -1 reads "expected a whole number from 0 to
    // 1000000".
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || x < lowest || x > highest) {
        return expected(name, "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest),
                        value);
    }
    // The field is written only once every test has passed, so a refused value keeps the earlier
    // setting.
    field = x;
    return std::nullopt;
}

message read_set(options& o, std::string_view name, std::string_view value) {
    // set_named looks the name up in the core's catalogue; o.set keeps a pointer to the entry,
    // whose members other rules test, such as built_in in the --set row's relation.
    const vornconv::core::catalogue_entry* entry = vornconv::core::set_named(value);
    if (entry == nullptr) {
        // The message lists every catalogue name joined as a sentence by expand_words; for_all is
        // passed because the list of sets does not depend on the command.
        return expected(name, expand_words("{sets, or}", for_all), value);
    }
    o.set = entry;
    return std::nullopt;
}

message read_scale(options& o, std::string_view name, std::string_view value) {
    // scale_named maps a scale's name to its code; an empty result refuses the value, and the
    // message lists the names of the core's scales table.
    const std::optional<vornconv::core::scale_code> scale = vornconv::core::scale_named(value);
    if (!scale) {
        return expected(name, expand_words("{scales, or}", for_all), value);
    }
    o.scale = *scale;
    return std::nullopt;
}

message read_user(options& o, std::string_view name, std::string_view value) {
    // abc starts zeroed but is copied into o.user only once all three numbers are read, so a
    // refused list leaves o.user untouched.
    std::array<double, 3> abc{};
    std::string_view rest = value;
    for (std::size_t k = 0; k < 3; ++k) {
        // The first two fields end at a comma; the third takes all that remains, so in "1,2,3,4" C
        // would be "3,4", which is no number, and the list is refused.
        const std::size_t comma = k < 2 ? rest.find(',') : std::string_view::npos;
        const std::optional<double> x = number(rest.substr(0, comma));
        // A missing comma before the third field ("1,2") or a field that is no number, an empty
        // one included ("1,,3"), refuses the whole list; blanks around each field are trimmed by
        // parse_number.
        if ((k < 2 && comma == std::string_view::npos) || !x) {
            return expected(name, "three numbers A,B,C", value);
        }
        abc[k] = *x;
        rest = k < 2 ? rest.substr(comma + 1) : std::string_view{};
    }
    o.user = abc;
    return std::nullopt;
}

message read_range(options& o, std::string_view name, std::string_view value) {
    // "none" turns the check off and drops any earlier LO:HI, so the last --range given decides.
    if (value == "none") {
        o.range_checked = false;
        o.range.reset();
        return std::nullopt;
    }
    // Example: "-200:850" splits into "-200" and "850"; with no colon HI is read from an empty
    // text, which is no number, so "850" alone is refused.
    const std::size_t colon = value.find(':');
    const std::optional<double> lo = number(value.substr(0, colon));
    const std::optional<double> hi = number(colon == std::string_view::npos ? "" : value.substr(colon + 1));
    // LO and HI must be finite and LO not above HI: "5:5" is accepted, "10:5" and "0:inf" are not,
    // and "1:2:3" fails because "2:3" is no number.
    if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi) || !(*lo <= *hi)) {
        return expected(name, "LO:HI (finite, LO not above HI) or none", value);
    }
    // This reader always sets both members together: an explicit range is checked, while none
    // clears it and turns checking off.
    o.range_checked = true;
    o.range = {*lo, *hi};
    return std::nullopt;
}

// A number that obeys the core's rule, which words the message.
message read_ruled(std::optional<double>& field, std::string_view name, std::string_view value,
                   vornconv::core::value_rule rule) {
    // The test and the wording both come from the core's rule table through the same value_rule,
    // so the message states the bound that obeys applies.
    const std::optional<double> x = number(value);
    if (!x || !vornconv::core::obeys(rule, *x)) {
        return expected(name, vornconv::core::rule_of(rule).expected, value);
    }
    // Assigned only on success; a refused value keeps what an earlier occurrence set.
    field = x;
    return std::nullopt;
}

using vornconv::core::value_rule;

message read_rref(options& o, std::string_view name, std::string_view value) {
    // --rref uses the rule positive_ohms and --lead below uses ohms_from_zero; the two readers
    // differ only in the rule and in the member of options.raw they fill.
    return read_ruled(o.raw.rref, name, value, value_rule::positive_ohms);
}

message read_lead(options& o, std::string_view name, std::string_view value) {
    return read_ruled(o.raw.lead, name, value, value_rule::ohms_from_zero);
}

// The format must be one that the command prints.
message read_format(options& o, std::string_view name, std::string_view value) {
    // Scans format_table by exact name; the first row whose name matches decides, and the
    // command's bit in that row's mask decides whether it is accepted.
    for (const format_row& f : format_table()) {
        if (value != f.name) {
            continue;
        }
        // o.what must already hold the command when this reader runs, since its bit is tested
        // against the format's mask.
        if ((f.commands & bit(o.what)) == 0) {
            // Named for the one or two commands that print it, if so few do.
            std::vector<std::string_view> printers;
            // Collects the name of every command whose bit is in this format's mask, in the order
            // of the commands table.
            for (const command_row& c : command_table()) {
                if ((f.commands & bit(c.what)) != 0) {
                    printers.push_back(c.name);
                }
            }
            // Example: json's mask holds fit and its90-fit, so --format json for another command
            // reads "--format json: only for fit and its90-fit"; with more than two printers the
            // message instead lists the formats this command prints.
            if (printers.size() <= 2) {
                return std::string(name) + " " + std::string(value) + ": only for " + join(printers, ", ", " and ");
            }
            return std::string(name) + ": " + std::string(command_entry(o.what).name) + " prints " +
                   expand_words("{formats, or}", bit(o.what));
        }
        o.format = f.format;
        return std::nullopt;
    }
    // No format has this name: the message lists every format name, whatever the command.
    return expected(name, expand_words("{formats, or}", for_all), value);
}

message read_unit(options& o, std::string_view name, std::string_view value) {
    // --unit and --max-error go through the same positive_degrees rule, so both are refused with
    // the same wording.
    return read_ruled(o.unit, name, value, value_rule::positive_degrees);
}

message read_max_error(options& o, std::string_view name, std::string_view value) {
    return read_ruled(o.max_error, name, value, value_rule::positive_degrees);
}

message read_type(options& o, std::string_view name, std::string_view value) {
    // Only these exact lower-case words are taken; "INT16" or "int8" is refused.
    if (value == "int16") {
        o.integer_type = vornconv::core::firmware_type::int16;
    } else if (value == "int32") {
        o.integer_type = vornconv::core::firmware_type::int32;
    } else {
        return expected(name, "int16 or int32", value);
    }
    return std::nullopt;
}

// A flag: being given is all it says.
message read_flag(options&, std::string_view, std::string_view) { return std::nullopt; }

message read_coverage(options& o, std::string_view name, std::string_view value) {
    return read_ruled(o.coverage, name, value, value_rule::positive_factor);
}

// LIST is one CSV record: a name that holds a comma (or a quote) is
// quoted as in a CSV header, '"Temp, Ch1 (Ohm)"'.
message read_column(options& o, std::string_view name, std::string_view value) {
    // Clearing first makes the last --column replace any earlier list instead of adding to it.
    o.columns.clear();
    std::vector<field> items;
    // The value is split as one delimited record at commas; when split_fields returns false the
    // list is refused, whatever its items.
    const bool closed = split_fields(value, ',', static_cast<std::size_t>(-1), items);
    for (const field& f : items) {
        // A quoted item is taken through field_value with its blanks kept; an unquoted one is
        // trimmed of blanks and tabs, so "1, Temp" gives the number 1 and the name Temp.
        const std::string item = f.quoted ? field_value(f) : std::string(trim_blanks(f.text));
        column_ref column;
        if (!closed || f.malformed || item.empty()) {
            return expected(name, "a comma-separated list of column numbers or names (quoted where a name holds a "
                                  "comma)", value);
        }
        // Only an unquoted item of digits alone is a column number; a quoted "3" is a header name,
        // and so is "3a".
        if (!f.quoted && item.find_first_not_of("0123456789") == std::string::npos) {
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), column.number);
            // "0" is refused, and so is a run of digits too large for column.number, which
            // from_chars reports as an error; both read "column numbers start at 1".
            if (error != std::errc() || column.number == 0) {
                return std::string(name) + ": column numbers start at 1" + got(value);
            }
        } else {
            column.name = item;
        }
        o.columns.push_back(column);
    }
    return std::nullopt;
}

message read_delimiter(options& o, std::string_view name, std::string_view value) {
    // The word tab stands for the tab character, since a literal tab is awkward to pass as an
    // argument.
    if (value == "tab") {
        o.delimiter = '\t';
    } else if (value.size() == 1 && value[0] != '"' && value[0] != '\r' && value[0] != '\n') {
        o.delimiter = value[0];
    } else {
        return expected(name, "one character other than a quote, or tab", value);
    }
    return std::nullopt;
}

message read_name(options& o, std::string_view name, std::string_view value) {
    // Only ASCII letters, digits and the underscore count, and the first character may not be a
    // digit.
    const auto identifier_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    // Example: "_t1" passes, while "1t", "a-b" and the empty name are refused.
    bool valid = !value.empty() && !(value[0] >= '0' && value[0] <= '9');
    for (const char c : value) {
        valid = valid && identifier_char(c);
    }
    if (!valid) {
        return expected(name, "a C identifier", value);
    }
    o.name = value;
    return std::nullopt;
}

message read_calibration(options& o, std::string_view name, std::string_view value) {
    // Only emptiness is tested here; the file is not opened by this reader.
    if (value.empty()) {
        return std::string(name) + ": expected a file of calibration points";
    }
    o.calibration = value;
    return std::nullopt;
}

message read_subrange(const vornconv::core::its90::subrange*& field, std::string_view name, std::string_view value) {
    // field is a reference to a pointer, so the same reader fills o.its90 and o.fit_subrange;
    // subrange_named takes a number or a subrange's range text, and a null result means neither
    // matched.
    field = vornconv::core::its90::subrange_named(value);
    return field != nullptr ? message()
                            : expected(name, "a subrange 1 to 11, or its range (\"0-660.323C\", \"83.8058-273.16K\")",
                                       value);
}

message read_coefficients(options& o, std::string_view name, std::string_view value) {
    // Clearing first makes the last --coefficients replace any earlier list.
    o.its90_coefficients.clear();
    std::string_view rest = value;
    while (true) {
        const std::size_t comma = rest.find(',');
        // Each comma-separated piece must be a finite number; a trailing comma leaves an empty
        // piece, which refuses the whole list.
        const std::optional<double> x = number(rest.substr(0, comma));
        // The count is tested before each push, so at most most_coefficients are kept and a list
        // one longer is refused on its extra piece; whether the list suits the subrange is left to
        // make_sprt in check_its90.
        if (!x || !std::isfinite(*x) || o.its90_coefficients.size() == vornconv::core::its90::most_coefficients) {
            return expected(name, "the subrange's coefficients a,b,..., finite numbers", value);
        }
        o.its90_coefficients.push_back(*x);
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        rest = rest.substr(comma + 1);
    }
}

message read_class(options& o, std::string_view name, std::string_view value) {
    // class_named's result is stored even when empty, and that empty result is what refuses the
    // value.
    o.tolerance_class = vornconv::core::class_named(value);
    return o.tolerance_class ? message() : expected(name, expand_words("{classes, or}", for_all), value);
}

message read_element(options& o, std::string_view name, std::string_view value) {
    // element_named maps the name to an element kind; the message lists the core's element_names.
    const std::optional<vornconv::core::element_kind> e = vornconv::core::element_named(value);
    if (!e) {
        return expected(name, expand_words("{elements, or}", for_all), value);
    }
    o.element = *e;
    return std::nullopt;
}

// A certificate's field: any text but none.
template <std::string_view certificate_fields::*field>
message read_certificate_field(options& o, std::string_view name, std::string_view value) {
    // Empty text or text of blanks and tabs only is refused; anything else is stored as given,
    // surrounding blanks included. The member pointer lets this one reader fill each certificate
    // field.
    if (value.find_first_not_of(" \t") == std::string_view::npos) {
        return std::string(name) + ": expected a text";
    }
    o.certificate.*field = value;
    return std::nullopt;
}

message read_report(options& o, std::string_view name, std::string_view value) {
    // "-" is refused along with the empty name, so the certificate always goes to a named file
    // rather than standard output.
    if (value.empty() || value == "-") {
        return std::string(name) + ": expected a file";
    }
    o.report = value;
    return std::nullopt;
}

// Titles given to the rows' .group below; each row points at one of these texts.
constexpr std::string_view files = "files";
constexpr std::string_view sensor = "sensor";
constexpr std::string_view raw = "raw readings (the resistance side of every conversion)";
constexpr std::string_view columns = "columns of delimited files";
constexpr std::string_view table = "table";
constexpr std::string_view firmware = "firmware";
constexpr std::string_view output = "output";
constexpr std::string_view classes = "tolerance classes (IEC 60751)";
constexpr std::string_view certificate = "the certificate (fit --report)";
constexpr std::string_view sprt = "standard platinum resistance thermometers (ITS-90)";

// Relations shared by several rows: --delta and --beta need --alpha, and --delimiter and --header
// need --column, each pair with one message.
constexpr relation needs_alpha{relation_kind::needs, {"--alpha"}, "--delta/--beta: expected --alpha as well"};
constexpr relation needs_column{relation_kind::needs, {"--column"}, "--delimiter/--header: only with --column"};

// Each row gives an option's name, the placeholder and help shown for it, the commands whose bits
// its mask holds, the reader that parses its value into options, and its relations to other
// options. Braced words such as {scales} or {format help} in placeholders and help are filled in
// by expand_words. A relation lists the options it needs or excludes with its message; where it
// also carries a predicate, each message pairs it with the cases in which the rule is lifted, as
// for --rtpw, which its90-fit takes without --its90.
const option_row rows[] = {
    {.name = "--input",
     .placeholder = "FILE",
     .short_name = "-i",
     .group = files,
     .help = "read FILE instead of standard input; repeated, the files are read in turn, each a stream of its "
             "own (its header, its line numbers); - is standard input",
     .commands = for_conversions | bit(command::fit) | bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) -> message {
         // An empty name is refused, while "-" is kept as a path that the help gives as standard
         // input; each --input appends, so the files are read in the order given.
         if (v.empty()) {
             return std::string(n) + ": expected a file";
         }
         o.inputs.push_back(v);
         return std::nullopt;
     }},
    {.name = "--output",
     .placeholder = "FILE",
     .short_name = "-o",
     .group = files,
     .help = "write FILE instead of standard output: a file beside it replaces it when the run ends with status "
             "0 or 1, so that a failed run leaves it as it was",
     .commands = for_all | bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) -> message {
         // Unlike --input, "-" is refused here, since standard output is already where the output
         // goes without this option.
         if (v.empty() || v == "-") {
             return std::string(n) + ": expected a file";
         }
         o.output = v;
         return std::nullopt;
     }},
    {.name = "--r0",
     .placeholder = "OHMS",
     .group = sensor,
     .help = "nominal resistance at 0 degC (default 100; for fit, a fixed R0)",
     .commands = for_all,
     .read = [](options& o, std::string_view n, std::string_view v) { return read_ruled(o.r0, n, v, value_rule::positive_ohms); }},
    {.name = "--set",
     .placeholder = "CURVE",
     .group = sensor,
     .help = "the sensor's curve, a name of the curves below, in any case (default IEC; also {set aliases})",
     .commands = for_sensor,
     .read = read_set,
     .relations = {{{relation_kind::excludes,
                     {"--user", "--alpha", "--delta", "--beta"},
                     "--set: user coefficients need --set user",
                     [](const options& o) { return o.set != nullptr && !o.set->built_in; }}}},
     .words = "{sets}"},
    {.name = "--user",
     .placeholder = "A,B,C",
     .group = sensor,
     .help = "user set coefficients (implies --set user)",
     .commands = for_sensor,
     .read = read_user,
     .relations = {{{relation_kind::excludes,
                     {"--alpha", "--delta", "--beta"},
                     "--user: give either --user or --alpha/--delta/--beta, not both"}}}},
    {.name = "--alpha",
     .placeholder = "A",
     .group = sensor,
     .help = "user set from certificate values: A(1 + D/100), -A D/1e4, -A B/1e8 (delta and beta default to 0)",
     .commands = for_sensor,
     .read = [](options& o, std::string_view n, std::string_view v) {
         // This reader stores A alone; the help forms the user set from A with delta and beta,
         // which default to 0.
         return read_number<&options::alpha>(o, n, v, "a number (mean slope per degC)");
     }},
    {.name = "--delta",
     .placeholder = "D",
     .group = sensor,
     .help = "the certificate's delta, with --alpha",
     .commands = for_sensor,
     .read = [](options& o, std::string_view n, std::string_view v) {
         // --delta and --beta share needs_alpha, so either one without --alpha is refused with one
         // message.
         return read_number<&options::delta>(o, n, v, "a number");
     },
     .relations = {needs_alpha}},
    {.name = "--beta",
     .placeholder = "B",
     .group = sensor,
     .help = "the certificate's beta, with --alpha",
     .commands = for_sensor,
     .read = [](options& o, std::string_view n, std::string_view v) {
         return read_number<&options::beta>(o, n, v, "a number");
     },
     .relations = {needs_alpha}},
    {.name = "--calibration",
     .placeholder = "FILE",
     .group = sensor,
     .help = "fit R0, A, B, C to FILE's points (as fit reads them; --r0 fixes R0) and convert with them; with "
             "--its90, fit the SPRT's subrange to them as its90-fit does (T,R[,u_R] with --rtpw)",
     .commands = for_sensor,
     .read = read_calibration,
     .relations = {{{relation_kind::excludes,
                     {"--set", "--user", "--alpha", "--delta", "--beta"},
                     "--calibration: gives the coefficients itself; not with --set, --user or --alpha/--delta/--beta"}}}},
    {.name = "--extrapolate",
     .group = sensor,
     .help = "with --calibration: convert outside the span of the calibration points too",
     .commands = for_sensor,
     .read = read_flag,
     .relations = {{{relation_kind::needs, {"--calibration"}, "--extrapolate: only with --calibration"}}}},
    {.name = "--accept-implausible",
     .group = sensor,
     .help = joined<accept_implausible_help, vornconv::core::plausible_alpha_words, per_degc>::text,
     .commands = for_all | bit(command::its90_fit),
     .read = read_flag,
     .relations = {{{relation_kind::needs,
                     {"--calibration"},
                     "--accept-implausible: only for fit, its90-fit, and with --calibration",
                     [](const options& o) { return o.what == command::fit || o.what == command::its90_fit; }}}}},
    {.name = "--scale",
     .placeholder = "{scales}",
     .group = sensor,
     .help = "temperature scale (default C)",
     .commands = for_all | bit(command::its90_fit),
     .read = read_scale},
    {.name = "--range",
     .placeholder = "LO:HI | none",
     .group = sensor,
     .help = "temperatures to accept, in the active scale (default -200:850 degC, the equation's range in IEC 60751, in every "
             "scale); a resistance must lie between those of LO and HI; none: no check, and a result with no solution "
             "prints as nan",
     .commands = for_sensor,
     .read = read_range},
    {.name = "--rref",
     .placeholder = "OHMS",
     .group = raw,
     .help = "a ratio R/Rref to this reference resistor",
     .commands = for_sensor,
     .read = read_rref},
    {.name = "--adc-bits",
     .placeholder = "N",
     .group = raw,
     .help = "with --rref: an ADC code, 2^N standing for Rref (1 to 32); codes print as the nearest whole code",
     .commands = for_sensor,
     .read = [](options& o, std::string_view n, std::string_view v) {
         // The bounds come from the core's adc_bits rule and are cast to int for read_whole; the
         // firmware command narrows them further in check_firmware, to 8 to 24.
         const vornconv::core::value_rule_entry& bits = vornconv::core::rule_of(value_rule::adc_bits);
         return read_whole(o.raw.adc_bits, n, v, static_cast<int>(bits.lowest), static_cast<int>(bits.highest));
     },
     .relations = {{{relation_kind::needs,
                     {"--rref"},
                     "--adc-bits: expected --rref as well (the resistance that full scale stands for)"}}}},
    {.name = "--lead",
     .placeholder = "OHMS",
     .group = raw,
     .help = "lead resistance in series with the sensor, subtracted before and added after conversion",
     .commands = for_sensor,
     .read = read_lead},
    {.name = "--column",
     .placeholder = "LIST",
     .group = columns,
     .help = "fields to convert: 1-based numbers or header names, comma-separated; each adds a field with its result to "
             "every record, which is otherwise kept unchanged",
     .commands = for_conversions,
     .read = read_column,
     .relations = {{{relation_kind::excludes,
                     {"--format"},
                     "--format: does not apply with --column (the output is delimited like the input)"}}}},
    {.name = "--delimiter",
     .placeholder = "D",
     .group = columns,
     .help = "field delimiter: one character, or tab (default ,)",
     .commands = for_conversions,
     .read = read_delimiter,
     .relations = {needs_column}},
    {.name = "--skip",
     .placeholder = "N",
     .group = columns,
     .help = "pass the first N lines through unchanged before the header or the first record",
     .commands = for_conversions,
     .read = [](options& o, std::string_view n, std::string_view v) { return read_whole(o.skip, n, v, 0, 1000000); },
     .relations = {{{relation_kind::needs, {"--column"}, "--skip: only with --column"}}}},
    {.name = "--header-lines",
     .placeholder = "N",
     .group = columns,
     .help = "the header spans N lines (default 1), the first naming the fields; the others (units, processing) "
             "pass through with an empty added field per column",
     .commands = for_conversions,
     .read = [](options& o, std::string_view n, std::string_view v) {
         // At least one header line, since the first names the fields, and at most 1000.
         return read_whole(o.header_lines, n, v, 1, 1000);
     },
     .relations = {{{relation_kind::needs, {"--column"}, "--header-lines: only with --column"}}}},
    {.name = "--decimal-comma",
     .group = columns,
     .help = "values use a comma as the decimal mark (108,19), read and printed; with --column it needs "
             "another --delimiter, such as ';'",
     .commands = for_converting,
     .read = [](options& o, std::string_view, std::string_view) -> message {
         // A flag with no value: it sets the member directly, and the clash with a comma delimiter
         // or C output is left to check_decimal_comma, which the conversion and table checks call.
         o.decimal_comma = true;
         return std::nullopt;
     }},
    {.name = "--header",
     .group = columns,
     .help = "the first line is a header (implied by a name in LIST); it gains a field <name>_<unit> per column",
     .commands = for_conversions,
     .read = [](options& o, std::string_view, std::string_view) -> message {
         // Sets the flag only; its relation needs_column refuses it without --column.
         o.header = true;
         return std::nullopt;
     },
     .relations = {needs_column}},
    {.name = "--from",
     .placeholder = "T",
     .group = table,
     .help = "the first temperature, in the active scale (firmware: default the low end of the range)",
     .commands = bit(command::table) | bit(command::firmware),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // --from and --to take any number here; check_table and check_firmware refuse non-finite
         // values.
         return read_number<&options::from>(o, n, v, "a temperature");
     }},
    {.name = "--to",
     .placeholder = "T",
     .group = table,
     .help = "the last temperature; none passes it (firmware: default the high end of the range)",
     .commands = bit(command::table) | bit(command::firmware),
     .read = [](options& o, std::string_view n, std::string_view v) {
         return read_number<&options::to>(o, n, v, "a temperature");
     }},
    {.name = "--step",
     .placeholder = "S",
     .group = table,
     .help = "the step: temperatures are from + i * step, at most 10000000 of them",
     .commands = bit(command::table),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // The step may be negative here; check_table demands that it be finite, non-zero and
         // point from --from towards --to.
         return read_number<&options::step>(o, n, v, "a temperature step");
     }},
    {.name = "--unit",
     .placeholder = "U",
     .group = firmware,
     .help = "the unit of the temperatures in degrees of the scale (default 0.01)",
     .commands = bit(command::firmware),
     .read = read_unit},
    {.name = "--type",
     .placeholder = "int16|int32",
     .group = firmware,
     .help = "the C type of the table and the results (default int16 where the span fits in units, else int32)",
     .commands = bit(command::firmware),
     .read = read_type},
    {.name = "--max-error",
     .placeholder = "E",
     .group = firmware,
     .help = "the largest error allowed, in degrees (default: the unit); the step is the largest power of two in "
             "codes whose proven maximum error is at most E",
     .commands = bit(command::firmware),
     .read = read_max_error},
    {.name = "--its90",
     .placeholder = "SUBRANGE",
     .group = sprt,
     .help = "an SPRT by ITS-90 instead of the Callendar-Van Dusen equation: its deviation function of subrange "
             "1 to 11 (or the subrange's range, \"0-660.323C\"); the range is the subrange's own",
     .commands = for_converting,
     .read = [](options& o, std::string_view n, std::string_view v) { return read_subrange(o.its90, n, v); },
     .relations = {{{relation_kind::needs, {"--rtpw"}, "--its90: expected --rtpw as well (R at the triple point of water)"},
                    {relation_kind::excludes,
                     {"--set", "--user", "--alpha", "--r0"},
                     "--its90: an SPRT has no Callendar-Van Dusen coefficients or R0"}}}},
    {.name = "--rtpw",
     .placeholder = "OHMS",
     .group = sprt,
     .help = "the SPRT's resistance at the triple point of water; for its90-fit, the points give R instead of W",
     .commands = for_converting | bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // The relation requires --its90 except for its90-fit, where --rtpw means that the points
         // give R rather than W.
         return read_ruled(o.rtpw, n, v, value_rule::positive_ohms);
     },
     .relations = {{{relation_kind::needs,
                     {"--its90"},
                     "--rtpw: only with --its90",
                     [](const options& o) { return o.what == command::its90_fit; }}}}},
    {.name = "--coefficients",
     .placeholder = "a,b,...",
     .group = sprt,
     .help = "the deviation function's coefficients in the subrange's order: a, b, then c or c1 to c5, then d; "
             "subrange 6 takes W(660.323 degC) after d",
     .commands = for_converting,
     .read = read_coefficients,
     .relations = {{{relation_kind::needs, {"--its90"}, "--coefficients: only with --its90"},
                    {relation_kind::excludes,
                     {"--calibration"},
                     "--coefficients: --calibration fits the SPRT's coefficients itself"}}}},
    {.name = "--subrange",
     .placeholder = "SUBRANGE",
     .group = sprt,
     .help = "the subrange to fit, 1 to 11, or its range",
     .commands = bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) { return read_subrange(o.fit_subrange, n, v); }},
    {.name = "--class",
     .placeholder = "{classes}",
     .group = classes,
     .help = "add to each row the class's tolerance and the values at T - tolerance and T + tolerance; the table "
             "must lie within the class's validity range",
     .commands = bit(command::table),
     .read = read_class},
    {.name = "--element",
     .placeholder = "{elements}",
     .group = classes,
     .help = "the kind of element, which sets the validity range of each class (default wire)",
     .commands = bit(command::table) | bit(command::fit),
     .read = read_element,
     .relations = {{{relation_kind::needs,
                     {"--class"},
                     "--element: for table only with --class",
                     [](const options& o) { return o.what == command::fit; }}}}},
    {.name = "--nominal-r0",
     .placeholder = "OHMS",
     .group = classes,
     .help = "the R0 of the IEC curve that the points are compared with (default: 50, 100, 200, 500 or 1000 where "
             "the fitted R0 lies within 1 % of one)",
     .commands = bit(command::fit),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // --nominal-r0 uses the same positive_ohms rule as --r0 and --rref.
         return read_ruled(o.nominal_r0, n, v, value_rule::positive_ohms);
     }},
    {.name = "--report",
     .placeholder = "FILE",
     .group = output,
     .help = "also write a calibration certificate to FILE: one HTML file (fit: the points, the coefficients, "
             "plots of the residuals and of the deviation from the IEC curve with the class bands, the "
             "conformity, a calibration table; its90-fit: the coefficients, W and Wr at each point, U(T), W "
             "against T90)",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_report},
    {.name = "--report-step",
     .placeholder = "STEP",
     .group = output,
     .help = "the step of the report's calibration table, in degrees (default: a round step giving 10 to 40 rows)",
     .commands = bit(command::fit),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // The report step shares the positive_degrees rule with --unit and --max-error.
         return read_ruled(o.report_step, n, v, value_rule::positive_degrees);
     },
     .relations = {{{relation_kind::needs, {"--report"}, "--report-step: only with --report"}}}},
    {.name = "--format",
     .placeholder = "{formats}",
     .group = output,
     .help = "{format help}",
     .commands = for_all | bit(command::its90_fit),
     .read = read_format},
    {.name = "--name",
     .placeholder = "NAME",
     .group = output,
     .help = "the name of the C table and, for firmware, the prefix of every name in its header (default "
             "vornconv_table; for firmware vornconv)",
     .commands = bit(command::table) | bit(command::firmware),
     .read = read_name,
     .relations = {{{relation_kind::needs,
                     {"--format=c"},
                     "--name: only for table --format c",
                     [](const options& o) { return o.what == command::firmware; }}}}},
    {.name = "--digits",
     .placeholder = "N",
     .group = output,
     .help = "N digits after the point, 0 to 30, rounded half up from the shortest decimal as tables round "
             "(default: the shortest decimal that reads back as the same double); fit: N significant digits, 1 to "
             "17 (default: as a certificate rounds)",
     .commands = for_converting | bit(command::fit) | bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) { return read_whole(o.digits, n, v, 0, 30); }},
    {.name = "--uncertainty",
     .group = output,
     .help = "with --calibration: each result's expanded uncertainty U from the fit, in the result's unit, as one "
             "more column or field",
     .commands = for_converting,
     .read = [](options& o, std::string_view, std::string_view) -> message {
         // Sets the flag; its relations require --calibration always, and --format csv only when
         // the command is table.
         o.uncertainty = true;
         return std::nullopt;
     },
     .relations = {{{relation_kind::needs, {"--calibration"}, "--uncertainty: only with --calibration"},
                    {relation_kind::needs,
                     {"--format=csv"},
                     "--uncertainty: a table gives it with --format csv",
                     [](const options& o) { return o.what != command::table; }}}}},
    {.name = "--coverage",
     .placeholder = "K",
     .group = output,
     .help = "the coverage factor k of expanded uncertainties U = k u (default: the k of the fit's "
             "--coverage-probability)",
     .commands = for_converting | bit(command::fit) | bit(command::its90_fit),
     .read = read_coverage,
     .relations = {{{relation_kind::needs,
                     {"--uncertainty"},
                     "--coverage: only for fit, its90-fit and with --uncertainty",
                     [](const options& o) { return o.what == command::fit || o.what == command::its90_fit; }}}}},
    {.name = "--coverage-probability",
     .placeholder = "P",
     .group = output,
     .help = "the coverage probability of the fit's expanded uncertainties (default 0.9545): k is Student's t for "
             "the points' degrees of freedom where the uncertainty comes from their scatter, the normal "
             "distribution's where the points state uncertainties (2 for 0.9545; its90-fit: always)",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = [](options& o, std::string_view n, std::string_view v) {
         // The core's probability rule decides both the accepted values and the wording; the row's
         // relation excludes --coverage, which gives k itself.
         return read_ruled(o.coverage_probability, n, v, value_rule::probability);
     },
     .relations = {{{relation_kind::excludes,
                     {"--coverage"},
                     "--coverage-probability: give either --coverage (k itself) or --coverage-probability, not "
                     "both"}}}},
    {.name = "--scale-by-birge",
     .group = output,
     .help = "with points' uncertainties: multiply each by the fit's Birge ratio where it exceeds 1, so that the "
             "points bear them out",
     .commands = bit(command::fit),
     .read = read_flag},
    {.name = "--strict",
     .group = output,
     .help = "with --range none, a result of nan is a bad value",
     .commands = for_converting,
     .read = [](options& o, std::string_view, std::string_view) -> message {
         // Sets the flag only; the row's help ties its meaning to --range none.
         o.strict = true;
         return std::nullopt;
     }},
    {.name = "--certificate-number",
     .placeholder = "NUMBER",
     .group = certificate,
     .help = "the certificate's number",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::number>,
     .relations = {{{relation_kind::needs, {"--report"}, "--certificate-number: only with --report"}}}},
    {.name = "--customer",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the customer: name and address",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::customer>,
     .relations = {{{relation_kind::needs, {"--report"}, "--customer: only with --report"}}}},
    {.name = "--item",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the item calibrated: maker, type, serial number (default: the input's leading # lines)",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::item>,
     .relations = {{{relation_kind::needs, {"--report"}, "--item: only with --report"}}}},
    {.name = "--calibration-date",
     .placeholder = "DATE",
     .group = certificate,
     .help = "the date or dates of calibration",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::calibration_date>,
     .relations = {{{relation_kind::needs, {"--report"}, "--calibration-date: only with --report"}}}},
    {.name = "--issue-date",
     .placeholder = "DATE",
     .group = certificate,
     .help = "the date of issue (default: today, YYYY-MM-DD)",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::issue_date>,
     .relations = {{{relation_kind::needs, {"--report"}, "--issue-date: only with --report"}}}},
    {.name = "--reference",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the reference standard and its traceability",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::reference>,
     .relations = {{{relation_kind::needs, {"--report"}, "--reference: only with --report"}}}},
    {.name = "--method",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the method of calibration",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::method>,
     .relations = {{{relation_kind::needs, {"--report"}, "--method: only with --report"}}}},
    {.name = "--current",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the measuring current",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::current>,
     .relations = {{{relation_kind::needs, {"--report"}, "--current: only with --report"}}}},
    {.name = "--conditions",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the conditions of calibration (immersion, bath, ambient)",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::conditions>,
     .relations = {{{relation_kind::needs, {"--report"}, "--conditions: only with --report"}}}},
    {.name = "--signatory",
     .placeholder = "TEXT",
     .group = certificate,
     .help = "the name and function of who signs",
     .commands = bit(command::fit) | bit(command::its90_fit),
     .read = read_certificate_field<&certificate_fields::signatory>,
     .relations = {{{relation_kind::needs, {"--report"}, "--signatory: only with --report"}}}},
};

// Each format row holds its name, the output_format it selects, the mask of commands that print
// it, and the help line that {format help} gathers for the commands in question; read_format
// accepts a name only for a command in that mask.
const format_row formats[] = {
    {"text", output_format::text, for_all | bit(command::its90_fit),
     "text (default but for firmware; for firmware, each step's error)"},
    {"csv", output_format::csv, for_sensor, "csv: input,result, or for table temperature,result"},
    {"c", output_format::c, bit(command::table) | bit(command::firmware), "c: C source (firmware's default)"},
    {"json", output_format::json, bit(command::fit) | bit(command::its90_fit), "json: one object"},
};

// A decimal comma needs fields that a comma does not separate.
message check_decimal_comma(const options& o) {
    // A comma as decimal mark clashes with ',' as field delimiter wherever fields are written,
    // that is with --column or csv output: "108,19" would split into two fields. Text output with
    // the default delimiter passes.
    if (o.decimal_comma && o.delimiter == ',' && (!o.columns.empty() || o.format == output_format::csv)) {
        return std::string("--decimal-comma: the fields need a delimiter other than ',' (--delimiter ';', say)");
    }
    // C source is refused outright, whatever the delimiter.
    if (o.decimal_comma && o.format == output_format::c) {
        return std::string("--decimal-comma: C source takes a decimal point");
    }
    return std::nullopt;
}

// An SPRT's coefficients, as many as its subrange takes; its range is the
// subrange's.
message check_its90(const options& o) {
    // Without --its90 there is nothing to check.
    if (o.its90 == nullptr) {
        return std::nullopt;
    }
    // Either coefficients or a calibration file to fit them must be given; the message states,
    // from the subrange entry, how many coefficients it takes and their names.
    if (o.its90_coefficients.empty() && o.calibration.empty()) {
        return "--its90: expected --coefficients (or --calibration FILE to fit them): subrange " +
               std::to_string(o.its90->number) + " takes " + std::to_string(o.its90->count) + " (" +
               std::string(o.its90->names) + ")";
    }
    // The SPRT is built only when both --rtpw and --coefficients are present; make_sprt's result
    // holds either the SPRT or a reason text, and the reason is prefixed with "--" to read as an
    // option message.
    if (o.rtpw && !o.its90_coefficients.empty()) {
        const auto made = vornconv::core::its90::make_sprt(*o.its90, *o.rtpw, o.its90_coefficients);
        if (const auto* why = std::get_if<std::string>(&made)) {
            return "--" + *why;
        }
    }
    // Any --range, none included, is refused: read_range either sets range or clears
    // range_checked, so one side of this test catches each form.
    if (o.range || !o.range_checked) {
        return std::string("--range: an SPRT's range is its subrange's");
    }
    return std::nullopt;
}

message check_conversion(const options& o) {
    // The ITS-90 check runs first, so its message takes precedence over the ones below.
    if (message why = check_its90(o)) {
        return why;
    }
    // Values given as arguments conflict with --column and with --input, which read their values
    // from streams; only the first value is quoted.
    if (!o.columns.empty() && !o.values.empty()) {
        return "--column: reads standard input or --input, got the value " + quote(o.values[0]);
    }
    if (!o.inputs.empty() && !o.values.empty()) {
        return "--input: values come from the files; got the value " + quote(o.values[0]);
    }
    return check_decimal_comma(o);
}

message check_firmware(const options& o) {
    // firmware takes no positional values; only the first one given is quoted.
    if (!o.values.empty()) {
        return "firmware: unexpected value " + quote(o.values[0]);
    }
    // The general adc_bits rule allows 1 to 32 bits; the firmware table takes only 8 to 24.
    if (o.raw.adc_bits < 8 || o.raw.adc_bits > 24) {
        return "--adc-bits: firmware takes 8 to 24 bits, got " + std::to_string(o.raw.adc_bits);
    }
    // --from and --to are optional for firmware, their defaults being the range's ends by the
    // help, so each is tested only when present.
    if ((o.from && !std::isfinite(*o.from)) || (o.to && !std::isfinite(*o.to))) {
        return std::string("firmware: --from and --to must be finite");
    }
    return std::nullopt;
}

message check_table(const options& o) {
    if (message why = check_its90(o)) {
        return why;
    }
    // table takes no positional values either; its temperatures come from --from, --to and --step.
    if (!o.values.empty()) {
        return "table: unexpected value " + quote(o.values[0]);
    }
    // from, to and step are read directly here; they are the table command's required options.
    if (!std::isfinite(*o.from) || !std::isfinite(*o.to)) {
        return std::string("table: --from and --to must be finite");
    }
    // The step must move from --from towards --to: from 0 to 100 with step -1 gives 100 * -1 < 0
    // and is refused; with --from equal to --to the product is 0, so any finite non-zero step
    // passes.
    if (!std::isfinite(*o.step) || *o.step == 0.0 || (*o.to - *o.from) * *o.step < 0.0) {
        return std::string("--step: expected a finite, non-zero step towards --to");
    }
    // The tolerance columns need text or csv, since a C table holds the values alone.
    if (o.tolerance_class && o.format == output_format::c) {
        return std::string("--class: a C table holds the values alone; use text or csv");
    }
    if (o.tolerance_class && o.uncertainty) {
        return std::string("--class: not with --uncertainty");
    }
    return check_decimal_comma(o);
}

// The outcome text shared by the two conversion commands.
constexpr std::string_view conversion_outcome =
    "A bad value (not a number, out of range, no solution, a missing cell) leaves\n"
    "its result empty, is named on standard error with its line, and the run\n"
    "goes on. Exit status: 0 all converted, 1 some values bad or output failed,\n"
    "2 usage error.";

// The description shared by resistance and temperature when they read standard input.
constexpr std::string_view stream_description =
    "Without values, reads one value a line from standard input; blank lines and\n"
    "lines whose first non-blank character is # pass through unchanged.";

// command_entry indexes this array by the command's value, so the rows must stay in the order of
// the command enumerators. .required names options that must be given, .values describes the
// positional arguments, and fit and its90-fit are given no .check here.
const command_row commands[] = {
    {.what = command::resistance,
     .name = "resistance",
     .values = "[T ...]",
     .summary = "temperature -> resistance",
     .description = stream_description,
     .outcome = conversion_outcome,
     .check = check_conversion,
     .run = run_conversion},
    {.what = command::temperature,
     .name = "temperature",
     .values = "[R ...]",
     .summary = "resistance -> temperature",
     .description = stream_description,
     .outcome = conversion_outcome,
     .check = check_conversion,
     .run = run_conversion},
    {.what = command::table,
     .name = "table",
     .required = {"--from", "--to", "--step"},
     .summary = "a table of resistances",
     .description = "table prints rows of ten resistances (or ratios, or codes), each led by its\n"
                    "first temperature; or a CSV column, or C source for firmware. A table\n"
                    "with any bad value is refused whole.",
     .outcome = "A table with a bad value prints nothing and is a usage error. Exit status:\n"
                "0 printed, 1 output failed, 2 usage error.",
     .check = check_table,
     .run = run_table},
    {.what = command::fit,
     .name = "fit",
     .values = "[T,R ...]",
     .summary = "coefficients from calibration",
     .description = joined<fit_description, vornconv::core::plausible_alpha_words, fit_description_end>::text,
     .outcome = "Exit status: 0 fitted, 1 points that fit nothing, an implausible fit, or\n"
                "output failed, 2 usage error.",
     .run = run_fit},
    {.what = command::firmware,
     .name = "firmware",
     .required = {"--rref", "--adc-bits"},
     .summary = "codes -> temperatures in C",
     .description = "firmware prints a C header for microcontrollers: a table of temperatures in\n"
                    "whole units at every 2^shift ADC codes from --from to --to, and a function\n"
                    "that interpolates it in integer arithmetic. Its maximum error is proven\n"
                    "over every code of the span and stated, with the code where it occurs.",
     .outcome = "Settings that no table can meet print nothing and are a usage error. Exit\n"
                "status: 0 printed, 1 output failed, 2 usage error.",
     .check = check_firmware,
     .run = run_firmware},
    {.what = command::its90_fit,
     .name = "its90-fit",
     .values = "[T,W ...]",
     .required = {"--subrange"},
     .summary = "ITS-90 coefficients of an SPRT",
     .description = "its90-fit reads points T,W (the temperature in the active scale and the ratio\n"
                    "W = R/R(273.16 K)), or T,R with --rtpw, each with its standard uncertainty\n"
                    "u_W (or u_R) or none, as arguments or one a line from standard input, and\n"
                    "gives the coefficients of the subrange's deviation function: exact with as\n"
                    "many points as coefficients, least squares with more. It prints them, each\n"
                    "point's residual in mK, their RMS and the degrees of freedom, U(T) across\n"
                    "the subrange where the points gave u_W, and last the options\n"
                    "--its90 N --rtpw R --coefficients ... that the other commands take.",
     .outcome = "Exit status: 0 fitted, 1 points that determine no coefficients or make no\n"
                "SPRT calibration (--accept-implausible fits those with a warning), or output\n"
                "failed, 2 usage error.",
     .run = run_its90_fit},
};

}  // namespace

std::span<const option_row> option_table() { return rows; }

// A linear search by exact long name: short names such as -i are not matched, and nullptr means
// there is no such option.
const option_row* option_named(std::string_view name) {
    for (const option_row& row : rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const command_row> command_table() { return commands; }

// c's value must be a valid index into commands, which holds as long as the array keeps the
// enumerators' order.
const command_row& command_entry(command c) { return commands[static_cast<std::size_t>(c)]; }

std::span<const format_row> format_table() { return formats; }

// Replaces each {word} or {word, or} in text by the list it names and copies all other text as it
// is; commands_of filters only the format lists.
std::string expand_words(std::string_view text, command_set commands_of) {
    std::string expanded;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        // A '{' with no '}' after it, or no '{' at all, copies the rest unchanged and ends the
        // scan; a '}' before any '{' is copied as plain text.
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            expanded += text.substr(at);
            break;
        }
        expanded += text.substr(at, open - at);
        // word is what lies between the braces, e.g. "formats, or" for "{formats, or}".
        const std::string_view word = text.substr(open + 1, close - open - 1);
        // "{x}" joins with |, "{x, or}" as a sentence.
        const bool sentence = word.ends_with(", or");
        // Dropping the four characters ", or" leaves the list's name.
        const std::string_view what = sentence ? word.substr(0, word.size() - 4) : word;
        // A name matched by no branch below leaves words empty, so its placeholder becomes an
        // empty string.
        std::vector<std::string_view> words;
        if (what == "sets") {
            // Each list keeps the order of the core table it comes from, and these lists ignore
            // commands_of.
            for (const vornconv::core::catalogue_entry& entry : catalogue) {
                words.push_back(entry.name);
            }
        } else if (what == "set aliases") {
            for (const vornconv::core::catalogue_entry& entry : catalogue) {
                // Only catalogue entries with a non-empty alias contribute.
                if (!entry.alias.empty()) {
                    words.push_back(entry.alias);
                }
            }
        } else if (what == "scales") {
            for (const vornconv::core::scale_entry& s : vornconv::core::scales) {
                words.push_back(s.name);
            }
        } else if (what == "classes") {
            for (const vornconv::core::tolerance_class& k : vornconv::core::tolerance_classes) {
                words.push_back(k.name);
            }
        } else if (what == "elements") {
            for (const std::string_view name : vornconv::core::element_names) {
                words.push_back(name);
            }
        } else if (what == "format help") {
            // format help joins the chosen formats' help lines with "; " throughout and finishes
            // the placeholder here, skipping the join below.
            for (const format_row& f : formats) {
                if ((f.commands & commands_of) != 0) {
                    words.push_back(f.help);
                }
            }
            expanded += join(words, "; ", "; ");
            at = close + 1;
            continue;
        } else if (what == "formats") {
            for (const format_row& f : formats) {
                // Only formats whose mask shares a bit with commands_of are listed, so the list
                // can differ from command to command.
                if ((f.commands & commands_of) != 0) {
                    words.push_back(f.name);
                }
            }
        }
        // Example with words p, q, r: "{x, or}" gives "p, q or r", "{x}" gives "p|q|r", and set
        // aliases always join with ", ", even before the last.
        expanded += sentence ? join(words, ", ", " or ") : what == "set aliases" ? join(words, ", ", ", ")
                                                                                 : join(words, "|", "|");
        at = close + 1;
    }
    return expanded;
}

}  // namespace vornconv_cli
