#include "fit_command.h"

#include <cstdio>
#include <string>

#include "messages.h"

namespace vornconv_cli {

using vornconv::core::calibration_point;
using vornconv::core::fitted_coefficients;

std::variant<fitted_coefficients, std::string> fit_points(const points_or_error& points, const options& o) {
    if (const auto* message = std::get_if<std::string>(&points)) {
        return *message;
    }
    return vornconv::core::fit_calibration(std::get<std::vector<calibration_point>>(points), o.scale, o.r0);
}

namespace {

// Every number is the shortest decimal that reads back as the same double.
void print_text(const std::vector<calibration_point>& points, const fitted_coefficients& f,
                vornconv::core::scale_code scale, output& out) {
    const std::string temperature_unit(vornconv::core::unit_of(scale));
    const std::string ohm(vornconv::core::unit_ohm);
    const auto line = [&](const char* name, double x) {
        out.put(name);
        out.put(" = ");
        out.number(x, -1);
        out.put('\n');
    };
    line("R0", f.r0);
    line("A", f.a);
    line("B", f.b);
    line("C", f.c);
    line("alpha", f.alpha);
    line("delta", f.delta);
    line("beta", f.beta);
    out.put("\nt_" + temperature_unit + "\tR_" + ohm + "\tresidual_" + ohm + "\tresidual_" + temperature_unit + "\n");
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.number(points[i].t, -1);
        out.put('\t');
        out.number(points[i].r, -1);
        out.put('\t');
        out.number(f.residual_ohms[i], -1);
        out.put('\t');
        out.number(f.residual_degrees[i], -1);
        out.put('\n');
    }
    out.put("\nlargest residual: ");
    out.number(f.max_residual_ohms, -1);
    out.put(" " + ohm + "\n");
    // The options that the other commands take, exactly these doubles.
    out.put("--r0 ");
    out.number(f.r0, -1);
    out.put(" --user ");
    out.number(f.a, -1);
    out.put(',');
    out.number(f.b, -1);
    out.put(',');
    out.number(f.c, -1);
    out.put('\n');
}

// Numbers as in the text form. Each is finite, as fit_calibration refuses a
// fit that is not (and the points are parsed finite), and not -0, so each is
// a valid JSON number; the keys are fixed, so nothing needs escaping.
void print_json(const std::vector<calibration_point>& points, const fitted_coefficients& f, output& out) {
    const auto member = [&](const char* name, double x, const char* after) {
        out.put('"');
        out.put(name);
        out.put("\": ");
        out.number(x, -1);
        out.put(after);
    };
    out.put("{\n  ");
    member("r0", f.r0, ",\n  ");
    member("a", f.a, ",\n  ");
    member("b", f.b, ",\n  ");
    member("c", f.c, ",\n  ");
    member("alpha", f.alpha, ",\n  ");
    member("delta", f.delta, ",\n  ");
    member("beta", f.beta, ",\n  ");
    member("max_residual_ohms", f.max_residual_ohms, ",\n  ");
    out.put("\"points\": [");
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.put(i == 0 ? "\n    {" : ",\n    {");
        member("t", points[i].t, ", ");
        member("r", points[i].r, ", ");
        member("residual_ohms", f.residual_ohms[i], ", ");
        member("residual_degrees", f.residual_degrees[i], "}");
    }
    out.put("\n  ]\n}\n");
}

}  // namespace

int run_fit(const options& o, output& out) {
    const points_or_error points = o.values.empty() ? points_from_file(stdin) : points_from_arguments(o.values);
    const auto fitted = fit_points(points, o);
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        print_message("fit: " + *message);
        return exit_bad_values;
    }
    const auto& point_list = std::get<std::vector<calibration_point>>(points);
    const auto& f = std::get<fitted_coefficients>(fitted);
    if (o.format == output_format::json) {
        print_json(point_list, f, out);
    } else {
        print_text(point_list, f, o.scale, out);
    }
    return 0;
}

}  // namespace vornconv_cli
