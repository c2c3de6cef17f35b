// SPDX-License-Identifier: MIT
#include "firmware_command.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/table_text.h"
#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace {

namespace core = vornconv::core;

// What `firmware` takes from the options.
struct firmware_settings {
    std::string name;
    double unit;
    double max_error;
    core::firmware_type type;
    std::optional<double> from, to;  // in the scale; nullopt: the range's end
    std::optional<output_format> summary;  // --format text or csv: every step's figures instead of a header
};

firmware_settings firmware_settings_of(const options& o) {
    firmware_settings s;
    s.name = o.name.empty() ? "vornconv" : o.name;
    s.unit = o.unit.value_or(0.01);
    s.max_error = o.max_error.value_or(s.unit);
    s.type = o.integer_type;
    s.from = o.from;
    s.to = o.to;
    if (o.has("--format") && o.format != output_format::c) {
        s.summary = o.format;
    }
    return s;
}

struct firmware_plan {
    std::string name;
    double unit;
    double max_error;
    core::firmware_type type;
    double from, to;  // in the scale
    core::code_span span;
};

std::string degrees(const text_conversion& c) { return std::string(c.temperature_unit()); }

// The temperature's code, or a usage error that names the temperature.
result<std::uint32_t> code_of(const text_conversion& c, double t) {
    if (!c.temperature_accepted(t)) {
        return usage_failure("firmware: " + c.describe({t, problem::out_of_range}, number_text(t)));
    }
    const outcome code = c.resistance_side(t);
    if (code.trouble != problem::none) {
        return usage_failure("firmware: at " + number_text(t) + " " + degrees(c) + ": " +
                             c.describe(code, number_text(t)));
    }
    return static_cast<std::uint32_t>(code.value);
}

result<firmware_plan> plan_of(const firmware_settings& o, const text_conversion& c) {
    firmware_plan plan;
    plan.name = o.name;
    plan.unit = o.unit;
    plan.max_error = o.max_error;
    plan.type = o.type;
    const std::optional<core::measurement_range>& range = c.core_conversion().settings().range;
    if ((!o.from || !o.to) && !range) {
        return usage_failure("firmware: --range none needs --from and --to");
    }
    plan.from = o.from ? *o.from : range->lo;  // the ends in the active scale
    plan.to = o.to ? *o.to : range->hi;
    if (!(plan.from < plan.to)) {
        return usage_failure("firmware: --from " + number_text(plan.from) + " must lie below --to " +
                             number_text(plan.to));
    }
    const result<std::uint32_t> first = code_of(c, plan.from);
    if (!first.ok()) {
        return first.error();
    }
    const result<std::uint32_t> last = code_of(c, plan.to);
    if (!last.ok()) {
        return last.error();
    }
    plan.span = {first.value(), last.value()};
    if (!(plan.span.first < plan.span.last)) {
        return usage_failure("firmware: the codes of --from and --to, " + std::to_string(plan.span.first) + " and " +
                    std::to_string(plan.span.last) + ", do not rise");
    }
    return plan;
}

const char* type_name(core::firmware_type type) { return type == core::firmware_type::int16 ? "int16" : "int32"; }

std::size_t entry_bytes(core::firmware_type type) { return type == core::firmware_type::int16 ? 2 : 4; }

// The unit as a help text gives it: two significant digits.
std::string unit_text(double unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2g", unit);
    return text;
}

void print_header(const text_conversion& c, const firmware_plan& plan, const core::firmware_table& t, output& out) {
    const std::string& n = plan.name;
    const std::string type = std::string(type_name(plan.type)) + "_t";
    const std::string step = std::to_string(std::uint64_t{1} << t.shift);
    out.put("/* vornconv firmware: ADC code -> temperature in units of " + number_text(plan.unit) + " " +
            degrees(c) + "\n");
    for (const std::string& line : c.settings_summary()) {
        out.put(" * " + line + "\n");
    }
    out.put(" * span: codes " + std::to_string(plan.span.first) + " to " + std::to_string(plan.span.last) + ", " +
            number_text(plan.from) + " to " + number_text(plan.to) + " " + degrees(c) + "\n");
    out.put(" * table: " + std::to_string(t.entries.size()) + " entries of " + type + ", " +
            std::to_string(t.entries.size() * entry_bytes(plan.type)) + " bytes, one every " + step +
            (t.shift == 0 ? " code" : " codes") + "\n");
    out.put(" * maximum error: " + number_text(t.max_error) + " " + degrees(c) + " at code " +
            std::to_string(t.max_error_code) + " (--max-error " + number_text(plan.max_error) + "),\n");
    out.put(" * proven over every code of the span against the equation solved to a\n");
    out.put(" * residual below 1e-9 ohm\n");
    out.put(" * " + n + "_temperature(code): the temperature in units, by linear interpolation\n");
    out.put(" * in integers, rounded to nearest with ties upward; " + n + "_BELOW and " + n +
            "_ABOVE\n * for codes outside the span.\n * " + std::string(core::output_statement) + "\n */\n");
    out.put("#ifndef " + n + "_H\n#define " + n + "_H\n\n#include <stdint.h>\n\n");
    out.put("typedef " + type + " " + n + "_t;\n\n");
    out.put("#define " + n + "_FIRST " + std::to_string(plan.span.first) + "u\n");
    out.put("#define " + n + "_LAST " + std::to_string(plan.span.last) + "u\n");
    out.put("#define " + n + "_SHIFT " + std::to_string(t.shift) + "\n");
    out.put("#define " + n + "_COUNT " + std::to_string(t.entries.size()) + "\n");
    const char* limit = plan.type == core::firmware_type::int16 ? "INT16" : "INT32";
    out.put("#define " + n + "_BELOW " + limit + "_MIN\n");
    out.put("#define " + n + "_ABOVE " + limit + "_MAX\n\n");
    out.put("static const " + n + "_t " + n + "_table[" + n + "_COUNT] = {");
    for (std::size_t k = 0; k < t.entries.size(); ++k) {
        out.put(k % 8 == 0 ? "\n    " : " ");
        // The lowest int32 has no literal of its own; no entry is that low.
        out.put(std::to_string(t.entries[k]));
        out.put(",");
    }
    out.put("\n};\n\n");
    out.put("static inline " + n + "_t " + n + "_temperature(uint32_t code) {\n");
    out.put("    if (code < " + n + "_FIRST) {\n        return " + n + "_BELOW;\n    }\n");
    out.put("    if (code > " + n + "_LAST) {\n        return " + n + "_ABOVE;\n    }\n");
    if (t.shift == 0) {
        out.put("    return " + n + "_table[code - " + n + "_FIRST];\n}\n");
    } else {
        out.put("    {\n");
        out.put("        const uint32_t offset = code - " + n + "_FIRST;\n");
        out.put("        const int32_t t0 = " + n + "_table[offset >> " + n + "_SHIFT];\n");
        out.put("        const int32_t t1 = " + n + "_table[(offset >> " + n + "_SHIFT) + 1u];\n");
        out.put("        const uint32_t frac = offset & ((UINT32_C(1) << " + n + "_SHIFT) - 1u);\n");
        out.put("        /* The table rises: t1 - t0 >= 0, taken modulo 2^32 without overflow. */\n");
        out.put("        const uint64_t rise = (uint64_t)((uint32_t)t1 - (uint32_t)t0) * frac;\n");
        out.put("        const uint64_t half = UINT64_C(1) << (" + n + "_SHIFT - 1);\n");
        out.put("        return (" + n + "_t)((int64_t)t0 + (int64_t)((rise + half) >> " + n + "_SHIFT));\n");
        out.put("    }\n}\n");
    }
    out.put("\n#endif /* " + n + "_H */\n");
}

void print_summary(const firmware_plan& plan, const text_conversion& c, const std::vector<core::firmware_step>& steps,
                   bool csv, output& out) {
    out.put(csv ? "shift,step,entries,bytes,max_error,max_error_code\n"
                : "step\tentries\tbytes\tmax error (" + degrees(c) + ")\tat code\n");
    const char separator = csv ? ',' : '\t';
    for (const core::firmware_step& s : steps) {
        if (csv) {
            out.put(std::to_string(s.shift) + ",");
        }
        out.put((csv ? "" : "2^" + std::to_string(s.shift) + " = ") + std::to_string(std::uint64_t{1} << s.shift));
        out.put(separator);
        if (!s.table) {
            out.put(csv ? ",,,\n" : "beyond the type\n");
            continue;
        }
        out.put(std::to_string(s.table->entries.size()) + separator +
                std::to_string(s.table->entries.size() * entry_bytes(plan.type)) + separator +
                number_text(s.table->max_error) + separator + std::to_string(s.table->max_error_code) + "\n");
    }
}

result<int> print_firmware(const firmware_settings& o, const text_conversion& c, output& out) {
    const result<firmware_plan> planned = plan_of(o, c);
    if (!planned.ok()) {
        return planned.error();
    }
    const firmware_plan& plan = planned.value();
    auto planned_tables =
        core::plan_firmware(c.core_conversion(), plan.span, plan.unit, plan.type, plan.max_error);
    if (const auto* refusal = std::get_if<core::firmware_plan_refusal>(&planned_tables)) {
        if (refusal->why == core::firmware_plan_refusal::no_table) {
            return usage_failure("firmware: " + refusal->message);
        }
        return usage_failure("firmware: --unit " + number_text(plan.unit) + ": " + number_text(refusal->t) + " " +
                             degrees(c) + " is beyond " + type_name(plan.type) +
                             " in units of it; the finest unit that fits is " + unit_text(refusal->finest_unit) +
                             (plan.type == core::firmware_type::int16 ? " (or --type int32)" : ""));
    }
    const core::firmware_plan& tables = std::get<core::firmware_plan>(planned_tables);
    if (o.summary) {
        print_summary(plan, c, tables.steps, *o.summary == output_format::csv, out);
        return 0;
    }
    if (!tables.best) {
        return usage_failure(std::string("firmware: no step gives a table within ") + type_name(plan.type));
    }
    if (!tables.chosen) {
        const core::firmware_table& best = tables.table(*tables.best);
        return usage_failure("firmware: no step meets --max-error " + number_text(plan.max_error) + " " + degrees(c) +
                             "; the best is " + number_text(best.max_error) + " at a step of " +
                             std::to_string(std::uint64_t{1} << best.shift) + (best.shift == 0 ? " code" : " codes"));
    }
    const core::firmware_table* chosen = &tables.table(*tables.chosen);
    print_header(c, plan, *chosen, out);
    return 0;
}

}  // namespace

result<int> run_firmware(const options& o, output& out) {
    const result<text_conversion> made = text_conversion::make(o);
    return made.ok() ? print_firmware(firmware_settings_of(o), made.value(), out) : result<int>(made.error());
}

}  // namespace vornconv_cli
