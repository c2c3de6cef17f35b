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

// The digits of a value: codes are whole numbers and print as such.
int value_digits(const options& o) { return o.raw.codes() ? -1 : o.digits; }

// The converter's output as the core's text sink: numbers with the
// output's decimal mark.
class output_sink final : public vornconv::core::text_sink {
public:
    explicit output_sink(output& out) : out_(out) {}
    void put(std::string_view text) override { out_.put(text); }
    void number(double x, int digits) override { out_.number(x, digits); }

private:
    output& out_;
};

vornconv::core::table_layout layout_of(const options& o) {
    vornconv::core::table_layout layout{*o.from, *o.step};
    layout.digits = o.digits;
    layout.uncertainty = o.uncertainty;
    layout.coverage = o.coverage.value_or(vornconv::core::default_coverage);
    layout.name = o.name.empty() ? std::string_view("vornconv_table") : std::string_view(o.name);
    return layout;
}

namespace core = vornconv::core;

// The tolerance of --class at t, and the values at t - tolerance and
// t + tolerance.
struct tolerance_row {
    double tolerance;
    outcome below;
    outcome above;
};

tolerance_row tolerance_at(const options& o, const converter& c, double t) {
    const double tolerance = core::tolerance_at(core::tolerance_classes[*o.tolerance_class], o.element, t, o.scale);
    return {tolerance, c.resistance_side(t - tolerance), c.resistance_side(t + tolerance)};
}

std::string value_column(const converter& c) { return core::value_column(c.core_conversion()); }

// With --class, one temperature a line: the value, the tolerance, and the
// values at its two ends, under a line that names them.
void print_class_rows(const options& o, const converter& c, const core::table_grid& g, output& out, char delimiter) {
    const std::string value = value_column(c);
    const std::string unit(c.temperature_unit());
    if (delimiter == ',') {
        out.put("temperature," + value + ",tolerance," + value + "_at_t_minus_tolerance," + value +
                "_at_t_plus_tolerance\n");
    } else {
        const std::string value_unit(c.resistance_unit());
        out.put("t_" + unit + "\t" + value + "_" + value_unit + "\ttolerance_" + unit + "\t" + value + "(t-tol)_" +
                value_unit + "\t" + value + "(t+tol)_" + value_unit + "\n");
    }
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const tolerance_row row = tolerance_at(o, c, t);
        out.number(t, o.digits);
        out.put(delimiter);
        out.number(c.resistance_side(t).value, value_digits(o));
        out.put(delimiter);
        out.number(row.tolerance, o.digits);
        out.put(delimiter);
        out.number(row.below.value, value_digits(o));
        out.put(delimiter);
        out.number(row.above.value, value_digits(o));
        out.put('\n');
    }
}

// A table with --class lies within the class's validity range, and every
// value at its ends is one.
checked check_class(const options& o, const converter& c, const core::table_grid& g) {
    if (!o.tolerance_class) {
        return std::nullopt;
    }
    const core::tolerance_class& k = core::tolerance_classes[*o.tolerance_class];
    for (const double end : {*o.from, *o.to}) {
        if (!core::holds_at(k, o.element, end, o.scale)) {
            return usage_failure("--class " + std::string(k.name) + ": the table reaches " + number_text(end) + " " +
                        std::string(c.temperature_unit()) + ", outside " +
                        number_text(core::validity_lo(k, o.element, o.scale)) + " to " +
                        number_text(core::validity_hi(k, o.element, o.scale)) + " " +
                        std::string(c.temperature_unit()) + ", where class " + std::string(k.name) + " holds for " +
                        std::string(core::element_description(o.element)) + " elements");
        }
    }
    for (long i = 0; i < g.count(); ++i) {
        const double t = g.at(i);
        const tolerance_row row = tolerance_at(o, c, t);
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

result<int> print_table(const options& o, const converter& c, output& out) {
    for (const double end : {*o.from, *o.to}) {
        if (!c.temperature_accepted(end)) {
            const outcome bad{end, problem::out_of_range};
            return usage_failure("table: " + c.describe(bad, number_text(end)));
        }
    }
    const std::optional<vornconv::core::table_grid> grid = vornconv::core::table_grid::make(*o.from, *o.to, *o.step);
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
        if (o.format == output_format::c && !std::isfinite(value.value)) {
            return usage_failure("table: at " + number_text(t) + " " + std::string(c.temperature_unit()) + ": " +
                                 number_text(value.value) + " has no C literal");
        }
    }
    if (checked bad = check_class(o, c, g)) {
        return *bad;
    }
    if (o.tolerance_class && o.format != output_format::c) {
        print_class_rows(o, c, g, out, o.format == output_format::csv ? ',' : '\t');
        return 0;
    }
    switch (o.format) {
    case output_format::c: {
        output_sink sink(out);
        vornconv::core::write_c_table(c.core_conversion(), g, layout_of(o), sink);
        break;
    }
    case output_format::csv: {
        output_sink sink(out);
        vornconv::core::write_csv_table(c.core_conversion(), g, layout_of(o), sink);
        break;
    }
    default:
        print_text(o, c, g, out);
        break;
    }
    return 0;
}

result<int> run_table(const options& o, output& out) {
    const result<converter> made = converter::make(o);
    return made.ok() ? print_table(o, made.value(), out) : result<int>(made.error());
}

}  // namespace vornconv_cli
