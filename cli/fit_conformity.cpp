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
        const auto shown = [&](double x, std::string certificate) {
            return digits >= 0 ? core::significant_text(x, digits) : certificate;
        };
        out.put(shown(p.points[i].t, core::number_text(p.points[i].t)));
        out.put('\t');
        // Beside its U, to U's decimal place; without one, to 0.1 mK.
        out.put(shown(point.deviation, with_u ? core::rounded_to(point.deviation, point.expanded_uncertainty)
                                              : core::number_text(point.deviation, 4)));
        if (with_u) {
            out.put('\t');
            out.put(shown(point.expanded_uncertainty, core::significant_text(point.expanded_uncertainty, 2)));
        }
        out.put('\t');
        out.put(class_name(point.tightest));
        out.put('\n');
    }
    out.put("class\tpoints\tspan_" + unit + "\tdecision\n");
    for (std::size_t k = 0; k < core::tolerance_classes.size(); ++k) {
        const core::class_conformity& cc = c.result.classes[k];
        out.put(core::tolerance_classes[k].name);
        out.put('\t');
        out.put(std::to_string(cc.points));
        out.put('\t');
        if (cc.points > 0) {
            out.put(core::number_text(cc.span_lo));
            out.put(" to ");
            out.put(core::number_text(cc.span_hi));
        } else {
            out.put("-");
        }
        out.put("\t");
        out.put(core::decision_name(cc.verdict));
        out.put('\n');
    }
    out.put("sensor: " + core::conformity_headline(c.result, unit) + "\n");
    out.put(core::decision_rule_text(c.result) + "\n");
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
    out.put("\",\n    \"headline\": ");
    out.json_string(core::conformity_headline(c.result, core::unit_of(c.settings.scale)));
    out.put(",\n    \"conditional_class\": ");
    put_json_class(out, c.result.conditional_class);
    out.put(",\n    \"simple_acceptance\": ");
    out.put(c.result.simple_acceptance ? "true" : "false");
    out.put(",\n    \"not_assessable\": ");
    out.put(std::to_string(c.result.not_assessable));
    out.put(",\n    \"with_uncertainties\": ");
    out.put(c.settings.with_uncertainties ? "true" : "false");
    out.put(",\n    \"classes\": [");
    for (std::size_t k = 0; k < core::tolerance_classes.size(); ++k) {
        const core::class_conformity& cc = c.result.classes[k];
        out.put(k == 0 ? "\n      {\"class\": \"" : ",\n      {\"class\": \"");
        out.put(core::tolerance_classes[k].name);
        out.put("\", \"points\": ");
        out.put(std::to_string(cc.points));
        out.put(", \"span\": [");
        out.json_number(cc.span_lo);
        out.put(", ");
        out.json_number(cc.span_hi);
        out.put("], \"decision\": \"");
        out.put(core::decision_name(cc.verdict));
        out.put("\"}");
    }
    out.put("\n    ]");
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
        out.put(point.assessable ? ", \"assessable\": true" : ", \"assessable\": false");
        out.put(", \"tolerance\": ");
        out.json_number(c.result.tolerance(i));
        out.put(", \"decision\": \"");
        out.put(core::decision_name(c.result.point_decision(i)));
        out.put("\", \"decisions\": {");
        for (std::size_t k = 0; k < core::tolerance_classes.size(); ++k) {
            out.put(k == 0 ? "\"" : ", \"");
            out.put(core::tolerance_classes[k].name);
            out.put("\": \"");
            out.put(core::decision_name(point.decisions[k]));
            out.put("\"");
        }
        out.put("}}");
    }
    out.put("\n    ]\n  }");
}

}  // namespace vornconv_cli
