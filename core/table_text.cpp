// SPDX-License-Identifier: MIT
#include "table_text.h"

#include <cmath>

namespace vornconv::core {

namespace {

// The digits of a value: codes are whole numbers and print as such.
int value_digits(const conversion& c, const table_layout& layout) {
    return c.settings().raw.codes() ? -1 : layout.digits;
}

// A C literal of a double: the number, made a floating literal where it
// would read as an integer.
std::string c_double(double x) {
    std::string text = number_text(x);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return x < 0.0 ? "(" + text + ")" : text;
}

}  // namespace

std::vector<std::string> settings_summary(const conversion& c) {
    const raw_reading& raw = c.settings().raw;
    const std::string ohm(unit_ohm);
    std::string values = raw.codes()    ? std::to_string(raw.adc_bits) + "-bit ADC codes, full scale Rref = " +
                                              number_text(*raw.rref) + " " + ohm
                         : raw.ratios() ? "ratios R/Rref, Rref = " + number_text(*raw.rref) + " " + ohm
                                        : "resistances in " + ohm;
    if (raw.lead) {
        values += ", leads of " + number_text(*raw.lead) + " " + ohm + " included";
    }
    std::vector<std::string> lines = curve_lines(c.settings().equation, c.settings().scale);
    lines.push_back("values: " + values);
    return lines;
}

std::string value_column(const conversion& c) {
    const std::string_view unit = c.resistance_unit();
    return std::string(unit == unit_ohm ? "resistance" : unit);
}

void write_csv_table(const conversion& c, const table_grid& g, const table_layout& layout, text_sink& out) {
    const std::string column = value_column(c);
    out.put("temperature," + column + (layout.uncertainty ? ",U_" + column : "") + "\n");
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const outcome value = c.resistance_side(t);
        out.number(t, layout.digits);
        out.put(",");
        out.number(value.value, value_digits(c, layout));
        if (layout.uncertainty) {
            out.put(",");
            out.number(c.expanded_uncertainty(t, layout.coverage, false), layout.digits);
        }
        out.put("\n");
    }
}

void write_c_table(const conversion& c, const table_grid& g, const table_layout& layout, text_sink& out) {
    const std::string name(layout.name);
    const raw_reading& raw = c.settings().raw;
    const bool codes = raw.codes();
    const char* type = !codes ? "double" : raw.adc_bits <= 16 ? "uint16_t" : "uint32_t";
    out.put("/* vornconv table: " + std::to_string(g.count()) + " values from " + number_text(g.at(0)) + " to " +
            number_text(g.at(g.count() - 1)) + " " + std::string(unit_of(c.settings().scale)) + " in steps of " +
            number_text(layout.step) + "\n");
    for (const std::string& line : settings_summary(c)) {
        out.put(" * " + line + "\n");
    }
    out.put(" * " + std::string(output_statement) + "\n */\n");
    if (codes) {
        out.put("#include <stdint.h>\n");
    }
    out.put("#define " + name + "_FIRST " + c_double(layout.from) + "\n");
    out.put("#define " + name + "_STEP " + c_double(layout.step) + "\n");
    out.put("#define " + name + "_COUNT " + std::to_string(g.count()) + "\n");
    out.put("static const " + std::string(type) + " " + name + "[" + name + "_COUNT] = {");
    const long per_line = codes ? 8 : 4;
    for (long i = 0; i < g.count(); ++i) {
        out.put(i % per_line == 0 ? "\n    " : " ");
        out.put(number_text(c.resistance_side(g.at(i)).value, value_digits(c, layout)));
        out.put(codes ? "u," : ",");
    }
    out.put("\n};\n");
}

}  // namespace vornconv::core
