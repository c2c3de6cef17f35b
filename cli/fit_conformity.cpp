// SPDX-License-Identifier: MIT
#include "fit_conformity.h"

#include <cmath>
#include <string>

#include "messages.h"
#include "numbers.h"

namespace vornconv_cli {

namespace core = vornconv::core;

namespace {

std::string class_name(const std::optional<std::size_t>& k) {
    return k ? std::string(core::tolerance_classes[*k].name) : std::string("none");
}

// A class as a JSON string, or null.
void put_json_class(output& out, const std::optional<std::size_t>& k) {
    if (k) {
        out.put('"');
        out.put(core::tolerance_classes[*k].name);
        out.put('"');
    } else {
        out.put("null");
    }
}

}  // namespace

void print_conformity_text(const core::calibration_conformity& c, const calibration_points& p, int digits,
                           output& out) {
    const std::string unit(core::unit_of(c.settings.scale));
    const bool with_u = c.settings.with_uncertainties;
    out.put("\nconformity to IEC 60751 (nominal R0 ");
    out.number(c.settings.nominal_r0, -1);
    out.put(" ohm, " + std::string(core::element_description(c.settings.element)) + " element):\n");
    out.put("t_" + unit + "\tdeviation_" + unit + (with_u ? "\tU_" + unit : std::string()) + "\tclass\n");
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const core::point_conformity& point = c.result.points[i];
        out.number(p.points[i].t, digits);
        out.put('\t');
        out.number(point.deviation, digits);
        if (with_u) {
            out.put('\t');
            out.number(point.expanded_uncertainty, digits);
        }
        out.put('\t');
        out.put(class_name(point.tightest));
        out.put('\n');
    }
    out.put("sensor: " + core::verdict_text(c.result));
    if (!c.result.sensor_class) {
        out.put(" (no class holds at every point within its validity range)\n");
    } else if (!with_u) {
        out.put(" (points without uncertainties: |deviation| <= tolerance at every point)\n");
    } else if (c.result.verdict == core::decision::pass) {
        out.put(" (|deviation| + U <= tolerance at every point)\n");
    } else {
        out.put(" (|deviation| <= tolerance at every point, but |deviation| + U > tolerance at some)\n");
    }
}

void print_conformity_json(const core::calibration_conformity& c, const calibration_points& p, output& out) {
    out.put("\"conformity\": {\n    \"nominal_r0\": ");
    out.json_number(c.settings.nominal_r0);
    out.put(",\n    \"element\": \"");
    out.put(core::element_names[static_cast<std::size_t>(c.settings.element)]);
    out.put("\",\n    \"class\": ");
    put_json_class(out, c.result.sensor_class);
    out.put(",\n    \"decision\": \"");
    out.put(core::decision_name(c.result.verdict));
    out.put("\",\n    \"with_uncertainties\": ");
    out.put(c.settings.with_uncertainties ? "true" : "false");
    out.put(",\n    \"points\": [");
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const core::point_conformity& point = c.result.points[i];
        out.put(i == 0 ? "\n      {\"t\": " : ",\n      {\"t\": ");
        out.json_number(p.points[i].t);
        out.put(", \"deviation\": ");
        out.json_number(point.deviation);
        out.put(", \"U\": ");
        out.json_number(point.expanded_uncertainty);
        out.put(", \"class\": ");
        put_json_class(out, point.tightest);
        out.put(", \"tolerance\": ");
        out.json_number(c.result.tolerances[i]);
        out.put(", \"decision\": \"");
        out.put(core::decision_name(c.result.decisions[i]));
        out.put("\"}");
    }
    out.put("\n    ]\n  }");
}

}  // namespace vornconv_cli
