#include "table.h"

#include <cmath>
#include <string>

#include "core/table_grid.h"

#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace {

// The digits of a value: codes are whole numbers and print as such.
int value_digits(const options& o) { return o.raw.codes() ? -1 : o.digits; }

// A C literal of a double: the number, made a floating literal where it
// would read as an integer.
std::string c_double(double x) {
    std::string text = number_text(x);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return x < 0.0 ? "(" + text + ")" : text;
}

void print_c(const options& o, const converter& c, const vornconv::core::table_grid& g, output& out) {
    const std::string name = o.name.empty() ? "vornconv_table" : o.name;
    const bool codes = o.raw.codes();
    const char* type = !codes ? "double" : o.raw.adc_bits <= 16 ? "uint16_t" : "uint32_t";
    out.put("/* vornconv table: " + std::to_string(g.count()) + " values from " + number_text(g.at(0)) +
            " to " + number_text(g.at(g.count() - 1)) + " " + std::string(c.temperature_unit()) +
            " in steps of " + number_text(*o.step) + "\n");
    for (const std::string& line : c.settings_summary()) {
        out.put(" * " + line + "\n");
    }
    out.put(" */\n");
    if (codes) {
        out.put("#include <stdint.h>\n");
    }
    out.put("#define " + name + "_FIRST " + c_double(*o.from) + "\n");
    out.put("#define " + name + "_STEP " + c_double(*o.step) + "\n");
    out.put("#define " + name + "_COUNT " + std::to_string(g.count()) + "\n");
    out.put("static const " + std::string(type) + " " + name + "[" + name + "_COUNT] = {");
    const long per_line = codes ? 8 : 4;
    for (long i = 0; i < g.count(); ++i) {
        out.put(i % per_line == 0 ? "\n    " : " ");
        out.put(number_text(c.resistance_side(g.at(i)).value, value_digits(o)));
        out.put(codes ? "u," : ",");
    }
    out.put("\n};\n");
}

void print_csv(const options& o, const converter& c, const vornconv::core::table_grid& g, output& out) {
    const std::string_view unit = c.resistance_unit();
    const std::string column(unit == vornconv::core::unit_ohm ? "resistance" : unit);
    const bool uncertainty = o.uncertainty;
    out.put("temperature," + column + (uncertainty ? ",U_" + column : "") + "\n");
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const outcome value = c.resistance_side(t);
        out.number(t, o.digits);
        out.put(',');
        out.number(value.value, value_digits(o));
        if (uncertainty) {
            out.put(',');
            out.number(c.uncertainty_of(t, value), o.digits);
        }
        out.put('\n');
    }
}

// Rows of ten values, each led by its first temperature, tab-separated.
void print_text(const options& o, const converter& c, const vornconv::core::table_grid& g, output& out) {
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        if (i % 10 == 0) {
            out.number(t, o.digits);
        }
        out.put('\t');
        out.number(c.resistance_side(t).value, value_digits(o));
        if (i % 10 == 9 || i == g.count() - 1) {
            out.put('\n');
        }
    }
}

}  // namespace

int print_table(const options& o, const converter& c, output& out) {
    for (const double end : {*o.from, *o.to}) {
        if (!c.temperature_accepted(end)) {
            const outcome bad{end, problem::out_of_range};
            usage_error("table: " + c.describe(bad, number_text(end)));
        }
    }
    const std::optional<vornconv::core::table_grid> grid = vornconv::core::table_grid::make(*o.from, *o.to, *o.step);
    if (!grid) {
        usage_error("table: more than " + std::to_string(static_cast<long>(vornconv::core::most_table_values)) +
                    " values; use a larger --step");
    }
    const vornconv::core::table_grid& g = *grid;
    // A table is printed whole or not at all.
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const outcome value = c.resistance_side(t);
        if (value.trouble != problem::none) {
            usage_error("table: at " + number_text(t) + " " + std::string(c.temperature_unit()) + ": " +
                        c.describe(value, number_text(t)));
        }
        if (o.format == output_format::c && !std::isfinite(value.value)) {
            usage_error("table: at " + number_text(t) + " " + std::string(c.temperature_unit()) + ": " +
                        number_text(value.value) + " has no C literal");
        }
    }
    switch (o.format) {
    case output_format::c:
        print_c(o, c, g, out);
        break;
    case output_format::csv:
        print_csv(o, c, g, out);
        break;
    default:
        print_text(o, c, g, out);
        break;
    }
    return 0;
}

}  // namespace vornconv_cli
