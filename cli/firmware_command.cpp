// SPDX-License-Identifier: MIT
#include "firmware_command.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/table_text.h"
#include "filled_text.h"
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
    std::optional<core::firmware_type> type;  // nullopt: the narrowest that holds the span
    std::optional<double> from, to;  // in the scale; nullopt: the range's end
    std::string calibration;              // the --calibration file, or empty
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
    s.calibration = o.calibration;
    if (o.has("--format") && o.format != output_format::c) {
        s.summary = o.format;
    }
    return s;
}

struct firmware_plan {
    std::string name;
    double unit;
    double max_error;
    std::optional<core::firmware_type> type;  // as asked; the core's plan says which it took
    double from, to;  // in the scale
    core::code_span span;
    std::string calibration;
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
    plan.calibration = o.calibration;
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
    // The ends that the converter converts itself: a code nearest to an
    // end of the range may lie just beyond it.
    const std::optional<core::code_span> span = core::span_of(c.core_conversion(), first.value(), last.value());
    if (!span || !(span->first < span->last)) {
        return usage_failure("firmware: the codes of --from and --to, " + std::to_string(first.value()) + " and " +
                             std::to_string(last.value()) + ", do not rise");
    }
    plan.span = *span;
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

void print_header(const text_conversion& c, const firmware_plan& plan, const core::firmware_plan& tables,
                  const core::firmware_table& t, output& out) {
    const std::string& n = plan.name;
    const std::string type = std::string(type_name(tables.type)) + "_t";
    const std::string step = std::to_string(std::uint64_t{1} << t.shift);
    out.put("/* vornconv firmware: ADC code -> temperature in units of " + number_text(plan.unit) + " " +
            degrees(c) + "\n");
    for (const std::string& line : c.settings_summary()) {
        out.put(" * " + line + "\n");
    }
    if (!plan.calibration.empty()) {
        out.put(" * calibration: the coefficients above, fitted to the points of " + quote(plan.calibration) + "\n");
    }
    out.put(" * span: codes " + std::to_string(plan.span.first) + " to " + std::to_string(plan.span.last) + ", " +
            number_text(plan.from) + " to " + number_text(plan.to) + " " + degrees(c) + "\n");
    out.put(" * table: " + std::to_string(t.entries.size()) + " entries of " + type + ", " +
            std::to_string(t.entries.size() * entry_bytes(tables.type)) + " bytes, one every " + step +
            (t.shift == 0 ? " code" : " codes") + "\n");
    out.put(" * maximum error: " + number_text(t.max_error) + " " + degrees(c) + " at code " +
            std::to_string(t.max_error_code) + " (--max-error " + number_text(plan.max_error) + "),\n");
    out.put(filled(" * ", 3,
                   "proven over every code of the span against " +
                       core::fine_temperature_text(c.core_conversion().settings().equation) +
                       "; the table's error alone: the ADC's own quantisation, half a code, is up to " +
                       number_text(tables.half_step, 3) + " " + degrees(c) + " more",
                   " * ", 78));
    out.put(" * " + n + "_temperature(code): the temperature in units, by linear interpolation\n");
    out.put(" * in integers, rounded to nearest with ties upward; " + n + "_BELOW and " + n +
            "_ABOVE\n * for codes outside the span.\n * " + std::string(core::output_statement) + "\n */\n");
    out.put("#ifndef " + n + "_H\n#define " + n + "_H\n\n#include <stdint.h>\n\n");
    out.put("typedef " + type + " " + n + "_t;\n\n");
    out.put("#ifdef __cplusplus\n#define " + n + "_CAST(type, x) static_cast<type>(x)\n#else\n#define " + n +
            "_CAST(type, x) ((type)(x))\n#endif\n\n");
    out.put("#define " + n + "_FIRST " + std::to_string(plan.span.first) + "u\n");
    out.put("#define " + n + "_LAST " + std::to_string(plan.span.last) + "u\n");
    out.put("#define " + n + "_SHIFT " + std::to_string(t.shift) + "\n");
    out.put("#define " + n + "_COUNT " + std::to_string(t.entries.size()) + "\n");
    const char* limit = tables.type == core::firmware_type::int16 ? "INT16" : "INT32";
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
    // C and C++ alike, with no cast that C++'s -Wold-style-cast or
    // -Wuseless-cast would warn of.
    const std::string cast = n + "_CAST";
    if (t.shift == 0) {
        out.put("    return " + n + "_table[code - " + n + "_FIRST];\n}\n");
    } else {
        const bool narrow = tables.type == core::firmware_type::int16;
        out.put("    {\n");
        out.put("        const uint32_t offset = code - " + n + "_FIRST;\n");
        out.put("        const int32_t t0 = " + n + "_table[offset >> " + n + "_SHIFT];\n");
        out.put("        const int32_t t1 = " + n + "_table[(offset >> " + n + "_SHIFT) + 1u];\n");
        out.put("        const uint32_t frac = offset & ((UINT32_C(1) << " + n + "_SHIFT) - 1u);\n");
        const std::string rise = "(" + cast + "(uint32_t, t1) - " + cast + "(uint32_t, t0))";
        if (t.fits_32_bits()) {
            out.put("        /* The table rises: t1 - t0 >= 0; times frac, it fits in 32 bits. */\n");
            out.put("        const uint32_t rise = " + rise + " * frac;\n");
            out.put("        const uint32_t half = UINT32_C(1) << (" + n + "_SHIFT - 1);\n");
            const std::string sum = "t0 + " + cast + "(int32_t, (rise + half) >> " + n + "_SHIFT)";
            out.put("        return " + (narrow ? cast + "(" + n + "_t, " + sum + ")" : sum) + ";\n");
        } else {
            out.put("        /* The table rises: t1 - t0 >= 0, taken modulo 2^32 without overflow. */\n");
            out.put("        const uint64_t rise = " + cast + "(uint64_t, " + rise + ") * frac;\n");
            out.put("        const uint64_t half = UINT64_C(1) << (" + n + "_SHIFT - 1);\n");
            out.put("        return " + cast + "(" + n + "_t, " + cast + "(int64_t, t0) + " + cast +
                    "(int64_t, (rise + half) >> " + n + "_SHIFT));\n");
        }
        out.put("    }\n}\n");
    }
    out.put("\n#endif /* " + n + "_H */\n");
}

void print_summary(const text_conversion& c, const core::firmware_plan& tables, bool csv, output& out) {
    const std::vector<core::firmware_step>& steps = tables.steps;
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
                std::to_string(s.table->entries.size() * entry_bytes(tables.type)) + separator +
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
    // A type refused is the one asked for, or int32 where int16 did not hold the span either.
    const core::firmware_type tried = plan.type.value_or(core::firmware_type::int32);
    if (const auto* refusal = std::get_if<core::firmware_plan_refusal>(&planned_tables)) {
        if (refusal->why == core::firmware_plan_refusal::no_table) {
            return usage_failure("firmware: " + refusal->message);
        }
        return usage_failure("firmware: --unit " + number_text(plan.unit) + ": " + number_text(refusal->t) + " " +
                             degrees(c) + " is beyond " + type_name(tried) +
                             " in units of it; the finest unit that fits is " + unit_text(refusal->finest_unit) +
                             (tried == core::firmware_type::int16 ? " (or --type int32)" : ""));
    }
    const core::firmware_plan& tables = std::get<core::firmware_plan>(planned_tables);
    if (o.summary) {
        print_summary(c, tables, *o.summary == output_format::csv, out);
        return 0;
    }
    if (!tables.best) {
        return usage_failure(std::string("firmware: no step gives a table within ") + type_name(tables.type));
    }
    if (!tables.chosen) {
        const core::firmware_table& best = tables.table(*tables.best);
        return usage_failure("firmware: no step meets --max-error " + number_text(plan.max_error) + " " + degrees(c) +
                             "; the best is " + number_text(best.max_error) + " at a step of " +
                             std::to_string(std::uint64_t{1} << best.shift) + (best.shift == 0 ? " code" : " codes"));
    }
    const core::firmware_table* chosen = &tables.table(*tables.chosen);
    print_header(c, plan, tables, *chosen, out);
    return 0;
}

}  // namespace

result<int> run_firmware(const options& o, output& out) {
    const result<text_conversion> made = text_conversion::make(o);
    return made.ok() ? print_firmware(firmware_settings_of(o), made.value(), out) : result<int>(made.error());
}

}  // namespace vornconv_cli
