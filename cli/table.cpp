// SPDX-License-Identifier: MIT
#include "table.h"

#include <cmath>
#include <string>

#include "core/table_grid.h"
#include "core/table_text.h"
#include "core/tolerance_classes.h"

#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace {

// The converter's output as the core's text sink: numbers with the
// output's decimal mark.
class output_sink final : public vornconv::core::text_sink {
public:
    // The sink forwards each piece of text and each number with its digits unchanged, so the core
    // writers print through the same output as the rest of the command.
    explicit output_sink(output& out) : out_(out) {}
    void put(std::string_view text) override { out_.put(text); }
    void number(double x, int digits) override { out_.number(x, digits); }

private:
    // The sink holds a reference, so the output must outlive it; print_table keeps each sink
    // inside one switch case.
    output& out_;
};

namespace core = vornconv::core;

// What `table` prints, built once from the options; the printers below see
// nothing else of them.
struct table_settings {
    double from, to;                      // in the active scale
    core::table_layout layout;            // step, digits, uncertainty, coverage, the C name
    // This is -1 when raw codes are printed, so the values print whole while temperatures still
    // use layout.digits.
    int value_digits;                     // codes print whole
    output_format format;
    // This is empty without --class. print_table and check_class test it before tolerance_at
    // indexes the classes with it.
    std::optional<std::size_t> tolerance_class;  // --class: an index into the core's classes
    core::element_kind element;
    core::scale_code scale;
};

// o.from, o.to and o.step must already hold values. layout.name views o.name's characters, so o
// must outlive the settings. coverage is not set here; run_table fills it from the conversion.
table_settings table_settings_of(const options& o) {
    table_settings s{*o.from, *o.to, core::table_layout{*o.from, *o.step}, o.raw.codes() ? -1 : o.digits, o.format,
                     o.tolerance_class, o.element, o.scale};
    s.layout.digits = o.digits;
    s.layout.uncertainty = o.uncertainty;
    s.layout.name = o.name.empty() ? std::string_view("vornconv_table") : std::string_view(o.name);
    return s;
}


// The tolerance of --class at t, and the values at t - tolerance and
// t + tolerance.
struct tolerance_row {
    double tolerance;
    outcome below;
    outcome above;
};

// For example, t = 100 with a tolerance of 0.8 gives the values at 99.2 and 100.8. Problems at
// either end show in each outcome's trouble field rather than stopping here.
tolerance_row tolerance_at(const table_settings& s, const text_conversion& c, double t) {
    const double tolerance = core::tolerance_at(core::tolerance_classes[*s.tolerance_class], s.element, t, s.scale);
    return {tolerance, c.resistance_side(t - tolerance), c.resistance_side(t + tolerance)};
}

std::string value_column(const text_conversion& c) { return core::value_column(c.core_conversion()); }

// With --class, one temperature a line: the value, the tolerance, and the
// values at its two ends, under a line that names them.
void print_class_rows(const table_settings& s, const text_conversion& c, const core::table_grid& g, output& out,
                      char delimiter) {
    const std::string value = value_column(c);
    const std::string unit(c.temperature_unit());
    // CSV headers carry bare names; the tab-separated header adds the temperature or resistance
    // unit to each name.
    if (delimiter == ',') {
        out.put("temperature," + value + ",tolerance," + value + "_at_t_minus_tolerance," + value +
                "_at_t_plus_tolerance\n");
    } else {
        const std::string value_unit(c.resistance_unit());
        out.put("t_" + unit + "\t" + value + "_" + value_unit + "\ttolerance_" + unit + "\t" + value + "(t-tol)_" +
                value_unit + "\t" + value + "(t+tol)_" + value_unit + "\n");
    }
    // Each row has five fields: the temperature and tolerance printed with layout.digits, and the
    // three values with value_digits.
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const tolerance_row row = tolerance_at(s, c, t);
        out.number(t, s.layout.digits);
        out.put(delimiter);
        out.number(c.resistance_side(t).value, s.value_digits);
        out.put(delimiter);
        out.number(row.tolerance, s.layout.digits);
        out.put(delimiter);
        out.number(row.below.value, s.value_digits);
        out.put(delimiter);
        out.number(row.above.value, s.value_digits);
        out.put('\n');
    }
}

// A table with --class lies within the class's validity range, and every
// value at its ends is one.
checked check_class(const table_settings& s, const text_conversion& c, const core::table_grid& g) {
    // Without --class there is nothing to check.
    if (!s.tolerance_class) {
        return std::nullopt;
    }
    // Checks run in this order: the equation must allow the classes, both table ends must lie
    // where the class holds, and then both tolerance ends of every row must convert without
    // trouble. The first failure is returned.
    if (const std::optional<std::string> why =
            core::platinum_refusal(c.core_conversion().settings().equation, "the tolerance classes of IEC 60751")) {
        return usage_failure("--class: " + *why);
    }
    const core::tolerance_class& k = core::tolerance_classes[*s.tolerance_class];
    for (const double end : {s.from, s.to}) {
        if (!core::holds_at(k, s.element, end, s.scale)) {
            return usage_failure("--class " + std::string(k.name) + ": the table reaches " + number_text(end) + " " +
                        std::string(c.temperature_unit()) + ", outside " +
                        number_text(core::validity_lo(k, s.element, s.scale)) + " to " +
                        number_text(core::validity_hi(k, s.element, s.scale)) + " " +
                        std::string(c.temperature_unit()) + ", where class " + std::string(k.name) + " holds for " +
                        std::string(core::element_description(s.element)) + " elements");
        }
    }
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const tolerance_row row = tolerance_at(s, c, t);
        for (const outcome& end : {row.below, row.above}) {
            if (end.trouble != problem::none) {
                return usage_failure("--class: at " + number_text(t) + " " + std::string(c.temperature_unit()) + " +/- " +
                            number_text(row.tolerance) + ": " + c.describe(end, number_text(end.value)));
            }
        }
    }
    return std::nullopt;
}

// Rows of ten values, each led by its first temperature, tab-separated.
void print_text(const table_settings& s, const text_conversion& c, const vornconv::core::table_grid& g, output& out) {
    // i % 10 == 0 opens a row with its temperature, and each value follows a tab. A row ends after
    // its tenth value or the last one, so 23 values make rows starting at i = 0, 10 and 20, the
    // last holding 3 values.
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        if (i % 10 == 0) {
            out.number(t, s.layout.digits);
        }
        out.put('\t');
        out.number(c.resistance_side(t).value, s.value_digits);
        if (i % 10 == 9 || i == g.count() - 1) {
            out.put('\n');
        }
    }
}

// Every check runs before anything is printed: the ends are accepted, the grid size is allowed,
// each value converts (and is finite for C), and the class holds. A failure therefore leaves the
// output empty.
result<int> print_table(const table_settings& s, const text_conversion& c, output& out) {
    for (const double end : {s.from, s.to}) {
        if (!c.temperature_accepted(end)) {
            const outcome bad{end, problem::out_of_range};
            return usage_failure("table: " + c.describe(bad, number_text(end)));
        }
    }
    // make gives no grid when the range and step would need more than most_table_values values.
    const std::optional<vornconv::core::table_grid> grid = vornconv::core::table_grid::make(s.from, s.to, s.layout.step);
    if (!grid) {
        return usage_failure("table: more than " + std::to_string(static_cast<long>(vornconv::core::most_table_values)) +
                    " values; use a larger --step");
    }
    const vornconv::core::table_grid& g = *grid;
    // A table is printed whole or not at all.
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const outcome value = c.resistance_side(t);
        if (value.trouble != problem::none) {
            return usage_failure("table: at " + number_text(t) + " " + std::string(c.temperature_unit()) + ": " +
                                 c.describe(value, number_text(t)));
        }
        if (s.format == output_format::c && !std::isfinite(value.value)) {
            return usage_failure("table: at " + number_text(t) + " " + std::string(c.temperature_unit()) + ": " +
                                 number_text(value.value) + " has no C literal");
        }
    }
    if (checked bad = check_class(s, c, g)) {
        return *bad;
    }
    // With --class and C format, the class is still checked, but the C table is written without
    // tolerance columns.
    if (s.tolerance_class && s.format != output_format::c) {
        print_class_rows(s, c, g, out, s.format == output_format::csv ? ',' : '\t');
        return 0;
    }
    switch (s.format) {
    case output_format::c: {
        output_sink sink(out);
        vornconv::core::write_c_table(c.core_conversion(), g, s.layout, sink);
        break;
    }
    case output_format::csv: {
        output_sink sink(out);
        vornconv::core::write_csv_table(c.core_conversion(), g, s.layout, sink);
        break;
    }
    default:
        print_text(s, c, g, out);
        break;
    }
    return 0;
}

}  // namespace

// An error from making the conversion is returned as it is. coverage is copied into the layout
// only after table_settings_of, because it comes from the conversion made here.
result<int> run_table(const options& o, output& out) {
    const result<text_conversion> made = text_conversion::make(o);
    if (!made.ok()) {
        return made.error();
    }
    table_settings settings = table_settings_of(o);
    settings.layout.coverage = made.value().coverage();
    return print_table(settings, made.value(), out);
}

}  // namespace vornconv_cli
