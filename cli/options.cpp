#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "messages.h"
#include "numbers.h"
#include "vornconv.h"

namespace vornconv_cli {

namespace {

const char* const help_text =
    "usage: vornconv resistance  [OPTIONS] [T ...]   temperature -> resistance\n"
    "       vornconv temperature [OPTIONS] [R ...]   resistance -> temperature\n"
    "       vornconv table [OPTIONS] --from T --to T --step S\n"
    "       vornconv fit [--r0 OHMS] [--scale C|F|K] [--format text|json] [T,R ...]\n"
    "                                                coefficients from calibration\n"
    "       vornconv --help | --version\n"
    "\n"
    "Without values, reads one value a line from standard input; blank lines and\n"
    "lines whose first non-blank character is # pass through unchanged.\n"
    "\n"
    "sensor:\n"
    "  --r0 OHMS              nominal resistance at 0 degC (default 100)\n"
    "  --set IEC|1|US|3|user  coefficient set (default IEC; also 0, 2, 4)\n"
    "  --user A,B,C           user set coefficients (implies --set user)\n"
    "  --alpha A --delta D --beta B\n"
    "                         user set from certificate values: A(1 + D/100),\n"
    "                         -A D/1e4, -A B/1e8 (delta and beta default to 0)\n"
    "  --calibration FILE     fit R0, A, B, C to FILE's points (as fit reads them;\n"
    "                         --r0 fixes R0) and convert with them\n"
    "  --scale C|F|K          temperature scale (default C)\n"
    "  --range LO:HI | none   temperatures to accept, in the active scale\n"
    "                         (default -200:850 degC, the equation's range in\n"
    "                         IEC 60751, in every scale); a resistance must lie\n"
    "                         between those of LO and HI; none: no check, and a\n"
    "                         result with no solution prints as nan\n"
    "\n"
    "raw readings (the resistance side of every conversion):\n"
    "  --rref OHMS            a ratio R/Rref to this reference resistor\n"
    "  --adc-bits N           with --rref: an ADC code, 2^N standing for Rref\n"
    "                         (1 to 32); codes print as the nearest whole code\n"
    "  --lead OHMS            lead resistance in series with the sensor,\n"
    "                         subtracted before and added after conversion\n"
    "\n"
    "columns of delimited files (standard input only):\n"
    "  --column LIST          fields to convert: 1-based numbers or header names,\n"
    "                         comma-separated; each adds a field with its result\n"
    "                         to every record, which is otherwise kept unchanged\n"
    "  --delimiter D          field delimiter: one character, or tab (default ,)\n"
    "  --header               the first line is a header (implied by a name in\n"
    "                         LIST); it gains a field <name>_<unit> per column\n"
    "\n"
    "output:\n"
    "  --format text|csv|c|json\n"
    "                         text (default); csv: input,result, or for table a\n"
    "                         temperature column; c: table as C source; json:\n"
    "                         the fit as one object\n"
    "  --name NAME            the C table's array name (default vornconv_table)\n"
    "  --digits N             N digits after the point, 0 to 30 (default: the\n"
    "                         shortest decimal that reads back as the same double)\n"
    "  --strict               with --range none, a result of nan is a bad value\n"
    "\n"
    "fit reads points T,R (the temperature in the active scale, the resistance in\n"
    "ohms) as arguments, or one a line from standard input as T,R, T;R or T R;\n"
    "blank and # lines are skipped, and so is a first line with no number. It\n"
    "fits R0 (unless --r0 gives it), A, B, and C if a point lies below 0 degC, by\n"
    "least squares, and prints them, alpha, delta, beta and each point's\n"
    "residual; its last line is the options --r0 R0 --user A,B,C.\n"
    "\n"
    "A bad value (not a number, out of range, no solution, a missing cell) leaves\n"
    "its result empty, is named on standard error with its line, and the run\n"
    "goes on. Exit status: 0 all converted, 1 some values bad, points that fit\n"
    "nothing, or output failed, 2 usage error.\n";

[[noreturn]] void print_and_exit(const char* text) {
    std::fputs(text, stdout);
    std::exit(std::fflush(stdout) == 0 ? 0 : exit_bad_values);
}

std::string got(std::string_view value) { return ", got " + quote(value); }

double number_option(std::string_view name, std::string_view value, const char* expected) {
    const parsed_number x = parse_number(value);
    if (x.status != number_status::ok) {
        usage_error(std::string(name) + ": expected " + expected + got(value));
    }
    return x.value;
}

double finite_option(std::string_view name, std::string_view value, const char* expected) {
    const double x = number_option(name, value, expected);
    if (!std::isfinite(x)) {
        usage_error(std::string(name) + ": expected " + expected + got(value));
    }
    return x;
}

int whole_option(std::string_view name, std::string_view value, int lowest, int highest) {
    int x = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), x);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || x < lowest || x > highest) {
        usage_error(std::string(name) + ": expected a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + got(value));
    }
    return x;
}

template <class T>
struct named {
    std::string_view name;
    T value;
};

// The value that a word of the table names, or a usage error that lists
// what was expected.
template <class T, std::size_t n>
T named_value(const named<T> (&table)[n], std::string_view option, std::string_view word, const char* expected) {
    for (const named<T>& entry : table) {
        if (word == entry.name) {
            return entry.value;
        }
    }
    usage_error(std::string(option) + ": expected " + expected + got(word));
}

void set_option(options& o, std::string_view name, std::string_view value) {
    static const named<std::int32_t> sets[] = {
        {"IEC", VORN_TYPE_IEC}, {"0", VORN_TYPE_IEC}, {"1", VORN_TYPE_1},       {"US", VORN_TYPE_US},
        {"2", VORN_TYPE_US},    {"3", VORN_TYPE_3},   {"user", VORN_TYPE_USER}, {"4", VORN_TYPE_USER}};
    o.type = named_value(sets, name, value, "IEC, 1, US, 3 or user");
    o.type_given = true;
}

void scale_option(options& o, std::string_view name, std::string_view value) {
    static const named<std::int32_t> scales[] = {
        {"C", VORN_SCALE_CELSIUS}, {"F", VORN_SCALE_FAHRENHEIT}, {"K", VORN_SCALE_KELVIN}};
    o.scale = named_value(scales, name, value, "C, F or K");
}

void user_option(options& o, std::string_view, std::string_view value) {
    std::array<double, 3> abc{};
    std::string_view rest = value;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t comma = k < 2 ? rest.find(',') : std::string_view::npos;
        const parsed_number x = parse_number(rest.substr(0, comma));
        if ((k < 2 && comma == std::string_view::npos) || x.status != number_status::ok) {
            usage_error("--user: expected three numbers A,B,C" + got(value));
        }
        abc[k] = x.value;
        rest = k < 2 ? rest.substr(comma + 1) : std::string_view{};
    }
    o.user = abc;
}

void range_option(options& o, std::string_view, std::string_view value) {
    if (value == "none") {
        o.range_checked = false;
        o.range.reset();
        return;
    }
    const std::size_t colon = value.find(':');
    const parsed_number lo = parse_number(value.substr(0, colon));
    const parsed_number hi = parse_number(colon == std::string_view::npos ? "" : value.substr(colon + 1));
    if (lo.status != number_status::ok || hi.status != number_status::ok || !std::isfinite(lo.value) ||
        !std::isfinite(hi.value) || !(lo.value <= hi.value)) {
        usage_error("--range: expected LO:HI (finite, LO not above HI) or none" + got(value));
    }
    o.range_checked = true;
    o.range = {lo.value, hi.value};
}

void format_option(options& o, std::string_view name, std::string_view value) {
    static const named<output_format> formats[] = {
        {"text", output_format::text}, {"csv", output_format::csv}, {"c", output_format::c}, {"json", output_format::json}};
    o.format = named_value(formats, name, value, "text, csv, c or json");
    o.format_given = true;
}

void column_option(options& o, std::string_view, std::string_view value) {
    o.columns.clear();
    std::string_view rest = value;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = trim_blanks(rest.substr(0, comma));
        column_ref column;
        if (item.empty()) {
            usage_error("--column: expected a comma-separated list of column numbers or names" + got(value));
        }
        if (item.find_first_not_of("0123456789") == std::string_view::npos) {
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), column.number);
            if (error != std::errc() || column.number == 0) {
                usage_error("--column: column numbers start at 1" + got(value));
            }
        } else {
            column.name = item;
        }
        o.columns.push_back(column);
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
}

void delimiter_option(options& o, std::string_view, std::string_view value) {
    if (value == "tab") {
        o.delimiter = '\t';
    } else if (value.size() == 1 && value[0] != '"' && value[0] != '\r' && value[0] != '\n') {
        o.delimiter = value[0];
    } else {
        usage_error("--delimiter: expected one character other than a quote, or tab" + got(value));
    }
    o.delimiter_given = true;
}

void name_option(options& o, std::string_view, std::string_view value) {
    const auto identifier_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    bool valid = !value.empty() && !(value[0] >= '0' && value[0] <= '9');
    for (const char c : value) {
        valid = valid && identifier_char(c);
    }
    if (!valid) {
        usage_error("--name: expected a C identifier" + got(value));
    }
    o.name = value;
    o.name_given = true;
}

struct option_rule {
    std::string_view name;
    bool takes_value;
    void (*apply)(options&, std::string_view name, std::string_view value);
};

const option_rule option_rules[] = {
    {"--r0", true, [](options& o, std::string_view n, std::string_view v) {
         o.r0 = number_option(n, v, "a resistance in ohms");
         o.r0_given = true;
     }},
    {"--set", true, set_option},
    {"--scale", true, scale_option},
    {"--user", true, user_option},
    {"--alpha", true, [](options& o, std::string_view n, std::string_view v) {
         o.alpha = number_option(n, v, "a number (mean slope per degC)");
     }},
    {"--delta", true, [](options& o, std::string_view n, std::string_view v) { o.delta = number_option(n, v, "a number"); }},
    {"--beta", true, [](options& o, std::string_view n, std::string_view v) { o.beta = number_option(n, v, "a number"); }},
    {"--range", true, range_option},
    {"--rref", true, [](options& o, std::string_view n, std::string_view v) {
         o.raw.rref = finite_option(n, v, "a positive resistance in ohms");
         if (!(*o.raw.rref > 0.0)) {
             usage_error(std::string(n) + ": expected a positive resistance in ohms" + got(v));
         }
     }},
    {"--adc-bits", true, [](options& o, std::string_view n, std::string_view v) { o.raw.adc_bits = whole_option(n, v, 1, 32); }},
    {"--lead", true, [](options& o, std::string_view n, std::string_view v) {
         o.raw.lead = finite_option(n, v, "a resistance of zero or more ohms");
         if (!(*o.raw.lead >= 0.0)) {
             usage_error(std::string(n) + ": expected a resistance of zero or more ohms" + got(v));
         }
     }},
    {"--column", true, column_option},
    {"--delimiter", true, delimiter_option},
    {"--header", false, [](options& o, std::string_view, std::string_view) { o.header = true; }},
    {"--format", true, format_option},
    {"--name", true, name_option},
    {"--digits", true, [](options& o, std::string_view n, std::string_view v) { o.digits = whole_option(n, v, 0, 30); }},
    {"--strict", false, [](options& o, std::string_view, std::string_view) { o.strict = true; }},
    {"--calibration", true, [](options& o, std::string_view n, std::string_view v) {
         if (v.empty()) {
             usage_error(std::string(n) + ": expected a file of calibration points");
         }
         o.calibration = v;
     }},
    {"--from", true, [](options& o, std::string_view n, std::string_view v) { o.from = number_option(n, v, "a temperature"); }},
    {"--to", true, [](options& o, std::string_view n, std::string_view v) { o.to = number_option(n, v, "a temperature"); }},
    {"--step", true, [](options& o, std::string_view n, std::string_view v) {
         o.step = number_option(n, v, "a temperature step");
     }},
};

// fit takes R0 (to fix it), the scale of its points and its output format;
// everything else is for conversions.
void check_fit(const options& o) {
    for (const std::string_view name : o.given) {
        if (name != "--r0" && name != "--scale" && name != "--format") {
            usage_error(std::string(name) + ": not for fit (it takes --r0, --scale and --format text|json)");
        }
    }
    if (o.format != output_format::text && o.format != output_format::json) {
        usage_error("--format: fit prints text or json");
    }
}

// Rules between options, once all are read.
void check_combinations(options& o) {
    if (o.what == command::fit) {
        check_fit(o);
        return;
    }
    if (o.format == output_format::json) {
        usage_error("--format json: only for fit");
    }
    const bool user_form = o.user.has_value();
    const bool certificate_form = o.alpha || o.delta || o.beta;
    if (!o.calibration.empty() && (user_form || certificate_form || o.type_given)) {
        usage_error("--calibration: gives the coefficients itself; not with --set, --user or --alpha/--delta/--beta");
    }
    if (user_form && certificate_form) {
        usage_error("--user: give either --user or --alpha/--delta/--beta, not both");
    }
    if (certificate_form && !o.alpha) {
        usage_error("--delta/--beta: expected --alpha as well");
    }
    if ((user_form || certificate_form) && o.type_given && o.type != VORN_TYPE_USER) {
        usage_error("--set: user coefficients need --set user");
    }
    if (user_form || certificate_form) {
        o.type = VORN_TYPE_USER;
    }
    if (o.raw.codes() && !o.raw.ratios()) {
        usage_error("--adc-bits: expected --rref as well (the resistance that full scale stands for)");
    }
    if (o.name_given && !(o.what == command::table && o.format == output_format::c)) {
        usage_error("--name: only for table --format c");
    }

    if (o.what == command::table) {
        if (!o.values.empty()) {
            usage_error("table: unexpected value " + quote(o.values[0]));
        }
        if (!o.columns.empty() || o.delimiter_given || o.header) {
            usage_error("--column/--delimiter/--header: not for table");
        }
        if (!o.from || !o.to || !o.step) {
            usage_error(std::string("table: expected ") + (!o.from ? "--from" : !o.to ? "--to" : "--step"));
        }
        if (!std::isfinite(*o.from) || !std::isfinite(*o.to)) {
            usage_error("table: --from and --to must be finite");
        }
        if (!std::isfinite(o.r0)) {
            usage_error("--r0: a table needs a finite R0");
        }
        if (!std::isfinite(*o.step) || *o.step == 0.0 || (*o.to - *o.from) * *o.step < 0.0) {
            usage_error("--step: expected a finite, non-zero step towards --to");
        }
        return;
    }
    if (o.from || o.to || o.step) {
        usage_error("--from/--to/--step: only for table");
    }
    if (o.format == output_format::c) {
        usage_error("--format c: only for table");
    }
    if (o.columns.empty()) {
        if (o.delimiter_given || o.header) {
            usage_error("--delimiter/--header: only with --column");
        }
        return;
    }
    if (!o.values.empty()) {
        usage_error("--column: reads standard input, got the value " + quote(o.values[0]));
    }
    if (o.format_given) {
        usage_error("--format: does not apply with --column (the output is delimited like the input)");
    }
    for (const column_ref& c : o.columns) {
        o.header = o.header || !c.name.empty();
    }
}

}  // namespace

options parse_arguments(int argc, char** argv) {
    options o;
    if (argc < 2) {
        usage_error("expected a command: resistance, temperature, table or fit (see vornconv --help)");
    }
    const std::string_view command_name = argv[1];
    if (command_name == "--help" || command_name == "-h") {
        print_and_exit(help_text);
    }
    if (command_name == "--version") {
        std::int32_t version = 0;
        vorn_library_version(&version);
        const std::string text = "vornconv " + std::to_string(version / 100) + "." + std::to_string(version % 100) +
                                 " (library version " + std::to_string(version) + ")\n";
        print_and_exit(text.c_str());
    }
    if (command_name == "resistance") {
        o.what = command::resistance;
    } else if (command_name == "temperature") {
        o.what = command::temperature;
    } else if (command_name == "table") {
        o.what = command::table;
    } else if (command_name == "fit") {
        o.what = command::fit;
    } else {
        usage_error("unknown command " + quote(command_name) + ": expected resistance, temperature, table or fit");
    }

    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            // Everything after it is a value, negative numbers included.
            for (++i; i < argc; ++i) {
                o.values.emplace_back(argv[i]);
            }
            break;
        }
        if (arg.substr(0, 2) != "--") {
            o.values.push_back(arg);  // a value: a negative number is one too
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inline_value;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
        }
        if (name == "--help") {
            print_and_exit(help_text);
        }
        const option_rule* rule = nullptr;
        for (const option_rule& r : option_rules) {
            if (r.name == name) {
                rule = &r;
            }
        }
        if (rule == nullptr) {
            usage_error("unknown option " + quote(name) + " (see vornconv --help)");
        }
        std::string_view value;
        if (!rule->takes_value) {
            if (inline_value) {
                usage_error(std::string(name) + " takes no value");
            }
        } else if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            usage_error(std::string(name) + ": missing value");
        }
        rule->apply(o, name, value);
        o.given.push_back(rule->name);
    }
    check_combinations(o);
    return o;
}

}  // namespace vornconv_cli
