// The compiled core of the Python package. It runs the library's own
// conversion steps (library/conversions.h) over whole arrays, with the
// converter's range rule and fit (cli/), and holds no state: every setting is
// an argument of every call. It never touches a loaded libvornconv.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversions.h"
#include "converter_state.h"
#include "fit.h"
#include "measurement_range.h"
#include "vornconv.h"

namespace py = pybind11;

namespace {

using vornconv::coefficient_set;
using input_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

constexpr double kelvin_offset = vornconv::initial_state.kelvin_offset;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The temperatures that a conversion accepts, or every one.
struct range_rule {
    bool checked;
    vornconv_cli::measurement_range range;
};

// The range's ends are given in the scale of range_scale (the active scale,
// or Celsius for the default) and checked in Celsius, converted by the
// library's steps; their resistances bound the resistances accepted.
range_rule make_range(bool checked, double lo, double hi, std::int32_t range_scale, const coefficient_set& set,
                      double r0) {
    range_rule rule{checked, {}};
    if (checked) {
        rule.range.lo_celsius = vornconv::to_celsius(lo, range_scale, kelvin_offset);
        rule.range.hi_celsius = vornconv::to_celsius(hi, range_scale, kelvin_offset);
        rule.range.r_lo = vornconv::cvd_resistance(rule.range.lo_celsius, set, r0);
        rule.range.r_hi = vornconv::cvd_resistance(rule.range.hi_celsius, set, r0);
    }
    return rule;
}

// One loop per scale, so that the scale is no test inside the loop.
template <std::int32_t scale>
void resistances(const double* in, double* out, py::ssize_t n, const coefficient_set& set, double r0,
                 const range_rule& rule) {
    for (py::ssize_t i = 0; i < n; ++i) {
        const double t = vornconv::to_celsius(in[i], scale, kelvin_offset);
        const double r = vornconv::cvd_resistance(t, set, r0);
        out[i] = !rule.checked || rule.range.accepts_temperature(t) ? r : nan;
    }
}

// The library's solve_celsius in two sweeps: every starting estimate first,
// without a branch, so that the loop runs on vectors; then the refinement of
// those below 0 degC, and the scale. Each value takes the same steps as in
// solve_celsius.
template <std::int32_t scale>
void temperatures(const double* in, double* out, py::ssize_t n, const coefficient_set& set, double r0,
                  const range_rule& rule) {
    for (py::ssize_t i = 0; i < n; ++i) {
        const double r = in[i];
        const double t = vornconv::starting_estimate(r, set, r0);
        out[i] = !rule.checked || rule.range.accepts_resistance(r) ? t : nan;
    }
    for (py::ssize_t i = 0; i < n; ++i) {
        double t = out[i];
        if (t < 0.0) {
            t = vornconv::refine_below_zero(t, in[i], set, r0).celsius;
        }
        out[i] = vornconv::from_celsius(t, scale, kelvin_offset);
    }
}

using loop = void (*)(const double*, double*, py::ssize_t, const coefficient_set&, double, const range_rule&);

py::array_t<double> convert(const input_array& values, loop celsius, loop fahrenheit, loop kelvin, double r0,
                            double a, double b, double c, std::int32_t scale, bool checked, double lo, double hi,
                            std::int32_t range_scale) {
    const coefficient_set set{a, b, c};
    const range_rule rule = make_range(checked, lo, hi, range_scale, set, r0);
    const loop run = scale == VORN_SCALE_FAHRENHEIT ? fahrenheit : scale == VORN_SCALE_KELVIN ? kelvin : celsius;
    py::array_t<double> result(std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
    const double* in = values.data();
    double* out = result.mutable_data();
    const py::ssize_t n = values.size();
    {
        py::gil_scoped_release unlocked;
        run(in, out, n, set, r0, rule);
    }
    return result;
}

py::dict fit(const input_array& t, const input_array& r, std::int32_t scale, std::optional<double> r0) {
    if (t.size() != r.size()) {
        throw py::value_error("fit: t and r hold " + std::to_string(t.size()) + " and " + std::to_string(r.size()) +
                              " values; a point needs one of each");
    }
    std::vector<vornconv_cli::calibration_point> points;
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        points.push_back({t.data()[i], r.data()[i]});
    }
    const auto fitted = vornconv_cli::fit_calibration(points, scale, r0);
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        throw py::value_error(*message);
    }
    const auto& f = std::get<vornconv_cli::fitted_coefficients>(fitted);
    py::dict result;
    result["r0"] = f.r0;
    result["a"] = f.a;
    result["b"] = f.b;
    result["c"] = f.c;
    result["alpha"] = f.alpha;
    result["delta"] = f.delta;
    result["beta"] = f.beta;
    result["residuals_ohms"] = py::array_t<double>(static_cast<py::ssize_t>(f.residual_ohms.size()),
                                                    f.residual_ohms.data());
    result["residuals_degrees"] = py::array_t<double>(static_cast<py::ssize_t>(f.residual_degrees.size()),
                                                       f.residual_degrees.data());
    return result;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled core of vornconv: the library's conversion steps over arrays.";
    m.attr("version") = std::to_string(VORNCONV_VERSION_MAJOR) + "." + std::to_string(VORNCONV_VERSION_MINOR) + "." +
                        std::to_string(VORNCONV_VERSION_PATCH);
    m.def(
        "built_in_set",
        [](int slot) {
            const coefficient_set& set = vornconv::initial_state.sets[slot];
            return py::make_tuple(set.a, set.b, set.c);
        },
        "A, B, C of a built-in slot (0 to 3).");
    m.def(
        "resistance",
        [](const input_array& t, double r0, double a, double b, double c, std::int32_t scale, bool checked, double lo,
           double hi, std::int32_t range_scale) {
            return convert(t, resistances<0>, resistances<1>, resistances<2>, r0, a, b, c, scale, checked, lo, hi,
                           range_scale);
        },
        "Resistances in ohms of temperatures in the scale (0 C, 1 F, 2 K).");
    m.def(
        "temperature",
        [](const input_array& r, double r0, double a, double b, double c, std::int32_t scale, bool checked, double lo,
           double hi, std::int32_t range_scale) {
            return convert(r, temperatures<0>, temperatures<1>, temperatures<2>, r0, a, b, c, scale, checked, lo, hi,
                           range_scale);
        },
        "Temperatures in the scale (0 C, 1 F, 2 K) of resistances in ohms.");
    m.def("fit", fit, "R0, A, B, C fitted to calibration points; ValueError if they determine none.");
}
