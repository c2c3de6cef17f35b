// The compiled core of the Python package: the core's conversions over whole
// arrays, its catalogue, scales, range rule and fit. It holds no state:
// every setting is an argument of every call. It never touches a loaded
// libvornconv.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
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

py::array_t<double> vector_array(const std::vector<double>& values) {
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::array_t<double> matrix_array(const core::matrix4& m) {
    py::array_t<double> a({4, 4});
    for (py::ssize_t i = 0; i < 4; ++i) {
        for (py::ssize_t j = 0; j < 4; ++j) {
            a.mutable_at(i, j) = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
    }
    return a;
}

// The fit of points (t, r), with their uncertainties u_t, u_r where given
// (both, or neither), as a dict of what it gives.
py::dict fit(const input_array& t, const input_array& r, std::optional<input_array> u_t,
             std::optional<input_array> u_r, core::scale_code scale, std::optional<double> r0,
             bool accept_implausible) {
    const py::ssize_t n = t.size();
    const bool weighted = u_t.has_value();
    if (r.size() != n || (weighted && (u_t->size() != n || u_r->size() != n))) {
        const std::string sizes = weighted ? std::to_string(n) + ", " + std::to_string(r.size()) + ", " +
                                                 std::to_string(u_t->size()) + " and " + std::to_string(u_r->size())
                                           : std::to_string(n) + " and " + std::to_string(r.size());
        throw py::value_error(std::string(weighted ? "fit: t, r, u_t and u_r hold " : "fit: t and r hold ") + sizes +
                              " values; a point needs one of each");
    }
    std::vector<core::calibration_point> points;
    for (py::ssize_t i = 0; i < n; ++i) {
        points.push_back({t.data()[i], r.data()[i], weighted ? u_t->data()[i] : 0.0, weighted ? u_r->data()[i] : 0.0});
    }
    const auto fitted = core::fit_calibration(points, {scale, r0, weighted});
    if (const auto* message = std::get_if<std::string>(&fitted)) {
        throw py::value_error(*message);
    }
    const auto& f = std::get<core::fitted_coefficients>(fitted);
    if (!accept_implausible) {
        if (std::optional<std::string> why = core::implausibility(f, scale)) {
            throw py::value_error(*why + " (accept_implausible=True fits anyway)");
        }
    }
    const py::object none = py::none();
    const auto estimated = [&](double x) -> py::object { return std::isfinite(x) ? py::object(py::float_(x)) : none; };
    py::dict result;
    result["r0"] = f.r0;
    result["a"] = f.a;
    result["b"] = f.b;
    result["c"] = f.c;
    result["alpha"] = f.alpha;
    result["delta"] = f.delta;
    result["beta"] = f.beta;
    result["r0_fitted"] = f.r0_fitted;
    result["c_fitted"] = f.c_fitted;
    result["residuals_ohms"] = vector_array(f.residual_ohms);
    result["residuals_degrees"] = vector_array(f.residual_degrees);
    result["u_eff_ohms"] = weighted ? py::object(vector_array(f.u_eff_ohms)) : none;
    result["span"] = py::make_tuple(f.span_lo, f.span_hi);
    result["dof"] = f.dof;
    result["rms_residual_ohms"] = f.rms_residual_ohms;
    result["rms_residual_degrees"] = f.rms_residual_degrees;
    result["birge_ratio"] = estimated(f.birge_ratio);
    result["covariance"] = f.uncertainty_estimated ? py::object(matrix_array(f.covariance)) : none;
    result["unknowns_covariance"] = f.uncertainty_estimated ? py::object(matrix_array(f.unknowns_covariance)) : none;
    return result;
}

// k u of the fitted curve at temperatures t of the scale: in degrees, or
// in ohms. NaN throughout where the fit estimated no uncertainty.
py::array_t<double> fit_uncertainty(const input_array& t, double r0, double a, double b, double c, bool r0_fitted,
                                    bool c_fitted, std::optional<py::array_t<double>> unknowns_covariance,
                                    core::scale_code scale, double coverage, bool ohms) {
    core::fitted_coefficients f{};
    f.r0 = r0;
    f.a = a;
    f.b = b;
    f.c = c;
    f.r0_fitted = r0_fitted;
    f.c_fitted = c_fitted;
    f.uncertainty_estimated = unknowns_covariance.has_value();
    if (unknowns_covariance) {
        for (py::ssize_t i = 0; i < 4; ++i) {
            for (py::ssize_t j = 0; j < 4; ++j) {
                f.unknowns_covariance[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    unknowns_covariance->at(i, j);
            }
        }
    }
    py::array_t<double> result(std::vector<py::ssize_t>(t.shape(), t.shape() + t.ndim()));
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        const double x = t.data()[i];
        result.mutable_data()[i] = coverage * (ohms ? core::resistance_uncertainty(f, x, scale)
                                                    : core::temperature_uncertainty(f, x, scale));
    }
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
    m.def("fit", fit, "R0, A, B, C fitted to calibration points, with their uncertainties; ValueError if they "
                      "determine none, or give no platinum curve.");
    m.def("fit_uncertainty", fit_uncertainty, "k u of a fitted curve at temperatures, in degrees or ohms.");
}
