// The compiled core of the Python package: the core's conversions over whole
// arrays, its catalogue, scales, range rule and fit. It holds no state:
// every setting is an argument of every call. It never touches a loaded
// libvornconv.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/array_conversions.h"
#include "core/catalogue.h"
#include "core/fit.h"
#include "core/measurement_range.h"
#include "core/scales.h"
#include "core/version.h"

namespace py = pybind11;

namespace {

namespace core = vornconv::core;
using input_array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using array_loop = void (*)(const double*, double*, std::ptrdiff_t, const core::sensor&,
                            const std::optional<core::measurement_range>&);

// The range's ends are given in the scale of range_scale (the sensor's, or
// Celsius for the default) and checked in Celsius.
template <array_loop loop>
py::array_t<double> convert(const input_array& values, double r0, double a, double b, double c,
                            core::scale_code scale, bool checked, double lo, double hi,
                            core::scale_code range_scale) {
    const core::sensor probe{r0, {a, b, c}, scale};
    std::optional<core::measurement_range> range;
    if (checked) {
        range = core::range_of(probe, lo, hi, range_scale);
    }
    py::array_t<double> result(std::vector<py::ssize_t>(values.shape(), values.shape() + values.ndim()));
    const double* in = values.data();
    double* out = result.mutable_data();
    const py::ssize_t n = values.size();
    {
        py::gil_scoped_release unlocked;
        loop(in, out, n, probe, range);
    }
    return result;
}

py::dict fit(const input_array& t, const input_array& r, core::scale_code scale, std::optional<double> r0) {
    if (t.size() != r.size()) {
        throw py::value_error("fit: t and r hold " + std::to_string(t.size()) + " and " + std::to_string(r.size()) +
                              " values; a point needs one of each");
    }
    std::vector<core::calibration_point> points;
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        points.push_back({t.data()[i], r.data()[i]});
    }
    const auto fitted = core::fit_calibration(points, {scale, r0, false});
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        throw py::value_error(*message);
    }
    const auto& f = std::get<core::fitted_coefficients>(fitted);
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

// The built-in sets: name -> (A, B, C), the names in the catalogue's order.
py::dict built_in_sets() {
    py::dict sets;
    for (const core::catalogue_entry& entry : core::catalogue) {
        if (entry.built_in) {
            const core::coefficient_set& set = entry.coefficients();
            sets[py::str(std::string(entry.name))] = py::make_tuple(set.a, set.b, set.c);
        }
    }
    return sets;
}

// The scales: name -> scale code.
py::dict scale_codes() {
    py::dict codes;
    for (const core::scale_entry& s : core::scales) {
        codes[py::str(std::string(s.name))] = s.code;
    }
    return codes;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled core of vornconv: the library's conversion steps over arrays.";
    m.attr("version") = core::version_string();
    m.attr("built_in_sets") = built_in_sets();
    m.attr("scales") = scale_codes();
    m.attr("celsius") = core::scale_code{VORN_SCALE_CELSIUS};
    m.attr("default_range") = py::make_tuple(core::iec_range_lo, core::iec_range_hi);
    m.def("resistance", convert<core::resistances>,
          "Resistances in ohms of temperatures in the scale (0 C, 1 F, 2 K).");
    m.def("temperature", convert<core::temperatures>,
          "Temperatures in the scale (0 C, 1 F, 2 K) of resistances in ohms.");
    m.def("fit", fit, "R0, A, B, C fitted to calibration points; ValueError if they determine none.");
}
