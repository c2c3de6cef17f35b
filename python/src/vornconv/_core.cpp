// SPDX-License-Identifier: MIT
// The compiled core of the Python package: the core's conversions as NumPy
// ufuncs, its catalogue, scales, range rule and fit. It holds no state:
// every setting is an argument of every call. It never touches a loaded
// libvornconv.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>

// Must come before the NumPy C headers below, which then expose only the API that was not
// deprecated as of NumPy 1.7.
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/array_conversions.h"
#include "strided_blocks.h"
#include "core/catalogue.h"
#include "core/curve.h"
#include "core/fit.h"
#include "core/measurement_range.h"
#include "core/calibration.h"
#include "core/conformity.h"
#include "core/its90.h"
#include "core/its90_calibration.h"
#include "core/points_text.h"
#include "core/tolerance_classes.h"
#include "core/scales.h"
#include "core/setting_rules.h"
#include "core/version.h"

namespace py = pybind11;

namespace {

namespace core = vornconv::core;
using input_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The arguments of a conversion ufunc: the value, R0, A, B, C, the range's
// ends in degC (NaN: no range), and the result.
enum argument { arg_value, arg_r0, arg_a, arg_b, arg_c, arg_lo, arg_hi, arg_out, arg_count };

// The inner loop of a conversion ufunc for one scale and direction, results
// as Out (double, or float where dtype asks for it). Settings the same for
// every value (stride 0) take the core's array loops over contiguous
// doubles; settings that vary take the same steps value by value.
template <class Out, core::scale_code scale, bool forward>
void conversion_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*);

// A NaN or an infinity is an answer of the conversions, not a fault: the
// status flags that making it raised are cleared, so that NumPy warns of
// nothing, as the conversions report nothing.
template <class Out, core::scale_code scale, bool forward>
void quiet_conversion_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data) {
    // The loop runs first and the flags are cleared after it, so a flag raised while converting,
    // such as invalid-operation from the square root of a negative discriminant, is gone before
    // NumPy checks the status after the loop returns.
    conversion_loop<Out, scale, forward>(args, dimensions, steps, data);
    std::feclearexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW);
}

// NumPy passes one base pointer per argument in args, the count in dimensions[0] and each
// argument's byte stride in steps; element i of argument k lies at args[k] + i * steps[k].
template <class Out, core::scale_code scale, bool forward>
void conversion_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
    const npy_intp n = dimensions[0];
    // Reads through std::memcpy because NumPy's strided elements need not be aligned for double; a
    // stride of 0 reads the same value for every i.
    const auto at = [&](int k, npy_intp i) {
        double x;
        std::memcpy(&x, args[k] + i * steps[k], sizeof x);
        return x;
    };
    // Narrows to Out first, so for the float32 loop each double result is rounded to float before
    // it is written through the output's stride.
    const auto store = [&](npy_intp i, double x) {
        const Out y = static_cast<Out>(x);
        std::memcpy(args[arg_out] + i * steps[arg_out], &y, sizeof y);
    };
    // fixed is true only if all six settings, R0 through hi, have stride 0, that is, one broadcast
    // value each; a stride on the value itself does not matter.
    bool fixed = true;
    for (int k = arg_r0; k <= arg_hi; ++k) {
        fixed = fixed && steps[k] == 0;
    }
    // n > 0 is checked before element 0 of any setting is read: an empty call has no element 0.
    if (fixed && n > 0) {
        // The probe takes each setting from element 0, which holds for every value because all the
        // setting strides are 0.
        const core::sensor probe{at(arg_r0, 0), {at(arg_a, 0), at(arg_b, 0), at(arg_c, 0)}, scale};
        // An empty optional means the ends give no range; the conversions below are then told
        // there is none.
        const std::optional<core::measurement_range> range =
            core::range_of_ends(probe, at(arg_lo, 0), at(arg_hi, 0));
        // Under if constexpr, the casts to double pointers are not even compiled for the float32
        // loop.
        if constexpr (std::is_same_v<Out, double>) {
            // The core's array loops run only when both the value and the result are packed
            // doubles (stride 8); any other stride goes value by value below.
            if (steps[arg_value] == sizeof(double) && steps[arg_out] == sizeof(double)) {
                const auto* in = reinterpret_cast<const double*>(args[arg_value]);
                auto* out = reinterpret_cast<double*>(args[arg_out]);
                forward ? core::resistances(in, out, n, probe, range) : core::temperatures(in, out, n, probe, range);
                return;
            }
        }
        // Gives the value-by-value calls a range object even where there is none; the has_value
        // flag passed beside it tells them whether there is one.
        const core::measurement_range rule = range.value_or(core::measurement_range{});
        // The same per-value steps as the array loops, but reading and writing through at and
        // store, so they serve any stride and the float32 result.
        for (npy_intp i = 0; i < n; ++i) {
            const double x = at(arg_value, i);
            store(i, forward ? core::resistance_in_range<scale>(x, probe.set, probe.r0, range.has_value(), rule)
                             : core::temperature_in_range<scale>(x, probe.set, probe.r0, range.has_value(), rule));
        }
        return;
    }
    // Settings that vary: the core's steps value by value, a block at a time.
    vornconv_python::column columns[core::column_count];
    for (int k = 0; k < core::column_count; ++k) {
        columns[k] = {args[k], steps[k]};
    }
    // Writes a block of m results, starting at index start, through store, so they take the
    // output's stride and type.
    const auto store_block = [&](npy_intp start, npy_intp m, const double* results) {
        for (npy_intp j = 0; j < m; ++j) {
            store(start + j, results[j]);
        }
    };
    // Results of float64 into a contiguous, aligned output go there directly.
    double* direct = nullptr;
    if (std::is_same_v<Out, double> && steps[arg_out] == sizeof(double) &&
        reinterpret_cast<std::uintptr_t>(args[arg_out]) % alignof(double) == 0) {
        direct = reinterpret_cast<double*>(args[arg_out]);
    }
    // Each value is converted with its own R0, A, B, C and range ends.
    vornconv_python::convert_columns<scale, forward>(n, columns, direct, store_block);
}

// The loops and types of one ufunc, which must outlive it: float64 results
// first, so that float32 input gives float64 unless dtype asks for float32.
template <core::scale_code scale, bool forward>
struct ufunc_loops {
    // Both loops go through the quiet wrapper, so every conversion ufunc clears the status flags
    // it raised.
    static inline PyUFuncGenericFunction functions[] = {quiet_conversion_loop<double, scale, forward>,
                                                       quiet_conversion_loop<float, scale, forward>};
    // The loops take no per-loop data; the void* they get is unused.
    static inline void* data[] = {nullptr, nullptr};
    // 16 codes: two loops of eight arguments (seven inputs, one output). Both loops read double
    // inputs; only the second loop's output is float.
    static inline char types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                                  NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                                  NPY_DOUBLE, NPY_FLOAT};
};

// The arguments of a ufunc of the catalogue's curves: the value, R0, the
// catalogue row, the range's ends in the scale (NaN: no range; -inf and
// +inf: the curve's own range), and the result.
enum row_argument { row_arg_value, row_arg_r0, row_arg_row, row_arg_lo, row_arg_hi, row_arg_out, row_arg_count };

// The curve of a row with R0 and its range, made again only where a value's
// settings differ from the last one's.
struct row_curve {
    // NaN R0 and row never compare equal, so the first set call never takes the cached path and
    // always builds the curve or refuses.
    double r0 = std::numeric_limits<double>::quiet_NaN();
    double row = std::numeric_limits<double>::quiet_NaN();
    // lo and hi start at 0.0 but are never compared alone: the NaN R0 above already fails the
    // first comparison.
    double lo = 0.0;
    double hi = 0.0;
    // Empty while the settings name no curve; set returns whether it holds one.
    std::optional<core::curve> equation;
    // Empty where the ends give no range, even if the curve exists.
    std::optional<core::measurement_range> range;

    // False where the settings name no curve: no row, or R0 not positive.
    bool set(double r0_, double row_, double lo_, double hi_, core::scale_code scale) {
        // Matches the previous settings exactly, with a NaN end counted as equal to a NaN end,
        // since NaN == NaN is false; R0 and row need no such case, because a NaN in either is
        // refused below anyway.
        if (r0_ == r0 && row_ == row && (lo_ == lo || (std::isnan(lo_) && std::isnan(lo))) &&
            (hi_ == hi || (std::isnan(hi_) && std::isnan(hi)))) {
            // A cached refusal stays a refusal: the equation was left empty when these settings
            // were first seen.
            return equation.has_value();
        }
        // The new settings are stored and the old curve dropped before the checks, so settings
        // that are refused are remembered as refused and the next equal value skips the checks.
        r0 = r0_;
        row = row_;
        lo = lo_;
        hi = hi_;
        equation.reset();
        range.reset();
        // The row must be an integral index inside the catalogue and R0 finite and above 0. For
        // example row 2.5 fails the floor test, row -1 the lower bound, and a NaN in either fails
        // every comparison.
        if (!(row_ >= 0.0 && row_ < static_cast<double>(core::catalogue.size()) && row_ == std::floor(row_) &&
              r0_ > 0.0 && std::isfinite(r0_))) {
            return false;
        }
        // The row is a whole number in range here, so the cast to size_t is exact.
        equation = core::curve_of(core::catalogue[static_cast<std::size_t>(row_)], r0_);
        // Ends that default_ends picks out take the curve's own default range; otherwise two ends
        // that are not NaN make a range in the scale, and a NaN at either end leaves no range.
        if (core::default_ends(lo_, hi_)) {
            range = core::default_range(*equation, scale);
        } else if (!std::isnan(lo_) && !std::isnan(hi_)) {
            range = core::range_of(*equation, lo_, hi_, scale, scale);
        }
        // True even where no range was made: the curve is still converted without a range check.
        return true;
    }
};

// Reads its arguments and writes its result like conversion_loop, but builds each curve from a
// catalogue row and R0 through row_curve.
template <class Out, core::scale_code scale, bool forward>
void row_conversion_loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
    const auto at = [&](int k, npy_intp i) {
        double x;
        std::memcpy(&x, args[k] + i * steps[k], sizeof x);
        return x;
    };
    const auto store = [&](npy_intp i, double result) {
        const Out y = static_cast<Out>(result);
        std::memcpy(args[row_arg_out] + i * steps[row_arg_out], &y, sizeof y);
    };
    // The cache lives for this one call of the loop only; nothing is shared between calls or
    // threads.
    row_curve settings;
    // One curve for every value: converted in one pass.
    if (steps[row_arg_r0] == 0 && steps[row_arg_row] == 0 && steps[row_arg_lo] == 0 && steps[row_arg_hi] == 0) {
        // One row_curve serves every value, because all four settings have stride 0.
        const npy_intp n = dimensions[0];
        // n > 0 is tested before element 0 is read; settings that name no curve make every result
        // core::refused.
        if (n > 0 && settings.set(at(row_arg_r0, 0), at(row_arg_row, 0), at(row_arg_lo, 0), at(row_arg_hi, 0), scale)) {
            core::convert_each<forward>(*settings.equation, settings.range, scale, n,
                                        [&](npy_intp i) { return at(row_arg_value, i); }, store);
        } else {
            // Every value gets the refused result, with no conversion run.
            for (npy_intp i = 0; i < n; ++i) {
                store(i, core::refused);
            }
        }
        // These loops are registered without the quiet wrapper, so they clear the flags themselves
        // on each path out.
        std::feclearexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW);
        return;
    }
    // Settings that vary: each value through its own curve, by the same rule.
    for (npy_intp i = 0; i < dimensions[0]; ++i) {
        // The cache rebuilds the curve only where a value's settings differ from the previous
        // value's. With R0 and ends the same, rows 1, 1, 2, 2 build two curves, while rows 1, 2,
        // 1, 2 build four.
        if (settings.set(at(row_arg_r0, i), at(row_arg_row, i), at(row_arg_lo, i), at(row_arg_hi, i), scale)) {
            // A run of one value: the lambdas ignore the index they get and use i, so reading and
            // writing stay on this value's element.
            core::convert_each<forward>(*settings.equation, settings.range, scale, 1,
                                        [&](npy_intp) { return at(row_arg_value, i); },
                                        [&](npy_intp, double result) { store(i, result); });
        } else {
            // Each refused value gets core::refused, and the next value is still tried.
            store(i, core::refused);
        }
    }
    std::feclearexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO | FE_UNDERFLOW);
}

// The loops of a row ufunc, kept like ufunc_loops for as long as the ufunc lives.
template <core::scale_code scale, bool forward>
struct row_ufunc_loops {
    static inline PyUFuncGenericFunction functions[] = {row_conversion_loop<double, scale, forward>,
                                                       row_conversion_loop<float, scale, forward>};
    static inline void* data[] = {nullptr, nullptr};
    // 12 codes: two loops of six arguments (five inputs, one output); the float32 loop still reads
    // double inputs.
    static inline char types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                                  NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_FLOAT};
};

// A ufunc of the loops Loops<scale, forward>, with `inputs` arguments.
template <template <core::scale_code, bool> class Loops, core::scale_code scale, bool forward>
py::object make_ufunc(const char* name, const char* doc, int inputs) {
    using loops = Loops<scale, forward>;
    // Two loops, `inputs` inputs, one output and no identity, which NumPy reduce would use as the
    // value of an empty reduction; the final 0 is NumPy's unused argument.
    PyObject* ufunc = PyUFunc_FromFuncAndData(loops::functions, loops::data, loops::types, 2, inputs, 1,
                                              PyUFunc_None, name, doc, 0);
    // A null result leaves the Python error set; error_already_set raises it in Python.
    if (ufunc == nullptr) {
        throw py::error_already_set();
    }
    // Takes over the new reference that NumPy returned, with no extra increment, so the object is
    // freed when the last Python reference goes.
    return py::reinterpret_steal<py::object>(ufunc);
}

// The ufuncs of one kind and direction, by scale name, each named
// prefix_scale.
template <template <core::scale_code, bool> class Loops, bool forward>
py::dict make_ufuncs(const std::string& prefix, const char* doc, int inputs) {
    // push_back on a deque keeps earlier elements where they are, which a vector does not promise;
    // names from every call stay until the program ends.
    static std::deque<std::string> names;  // the ufuncs keep pointers to their names, which must not move
    py::dict ufuncs;
    // Makes one ufunc per scale entry, named prefix, an underscore and the scale's name.
    for (const core::scale_entry& s : core::scales) {
        names.push_back(prefix + "_" + std::string(s.name));
        const char* name = names.back().c_str();
        // The scale must be a template argument, so the entry's code picks one of three
        // instantiations; a code that is neither Fahrenheit nor Kelvin gets the Celsius loops.
        ufuncs[py::str(std::string(s.name))] =
            s.code == VORN_SCALE_FAHRENHEIT ? make_ufunc<Loops, VORN_SCALE_FAHRENHEIT, forward>(name, doc, inputs)
            : s.code == VORN_SCALE_KELVIN   ? make_ufunc<Loops, VORN_SCALE_KELVIN, forward>(name, doc, inputs)
                                            : make_ufunc<Loops, VORN_SCALE_CELSIUS, forward>(name, doc, inputs);
    }
    return ufuncs;
}

// The docstrings NumPy shows for the ufuncs; NumPy keeps the pointer, and string literals last for
// the whole program.
constexpr const char* doc_resistance =
    "(t, r0, a, b, c, lo, hi) -> resistance in ohms at t in the scale; NaN where t lies outside "
    "lo..hi in the scale (NaN ends: no range; -inf, inf: -200 to 850 degC).";
constexpr const char* doc_temperature =
    "(r, r0, a, b, c, lo, hi) -> temperature in the scale at r ohms; NaN where r lies outside the "
    "resistances of lo..hi in the scale (NaN ends: no range; -inf, inf: -200 to 850 degC).";
constexpr const char* doc_resistance_of_row =
    "(t, r0, row, lo, hi) -> resistance in ohms at t in the scale of the catalogue row's curve; NaN where t "
    "lies outside lo..hi in the scale (NaN ends: no range; -inf, inf: the curve's own range).";
constexpr const char* doc_temperature_of_row =
    "(r, r0, row, lo, hi) -> temperature in the scale at r ohms of the catalogue row's curve; NaN where r "
    "lies outside the resistances of lo..hi (NaN ends: no range; -inf, inf: the curve's own range).";

// pybind11 copies the values into a new one-dimensional array, so the vector may go out of scope
// afterwards.
py::array_t<double> vector_array(const std::vector<double>& values) {
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::array_t<double> matrix_array(const core::matrix4& m) {
    // A new 4 x 4 float64 array, filled element by element from the fixed-size matrix.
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
             bool accept_implausible, std::optional<double> coverage, double coverage_probability,
             bool scale_by_birge) {
    // t.size() counts every element, whatever the shape, since the arrays are read as flat C-order
    // data.
    const py::ssize_t n = t.size();
    // Only u_t decides whether the fit is weighted, so u_r must come with it.
    const bool weighted = u_t.has_value();
    // For example, 5 temperatures with 4 resistances raise "fit: t and r hold 5 and 4 values; a
    // point needs one of each".
    if (r.size() != n || (weighted && (u_t->size() != n || u_r->size() != n))) {
        const std::string sizes = weighted ? std::to_string(n) + ", " + std::to_string(r.size()) + ", " +
                                                 std::to_string(u_t->size()) + " and " + std::to_string(u_r->size())
                                           : std::to_string(n) + " and " + std::to_string(r.size());
        throw py::value_error(std::string(weighted ? "fit: t, r, u_t and u_r hold " : "fit: t and r hold ") + sizes +
                              " values; a point needs one of each");
    }
    std::vector<core::calibration_point> points;
    for (py::ssize_t i = 0; i < n; ++i) {
        // Points are paired by flat index; without uncertainties both are 0.0.
        points.push_back({t.data()[i], r.data()[i], weighted ? u_t->data()[i] : 0.0, weighted ? u_r->data()[i] : 0.0});
    }
    // calibrate returns either the calibration or a refusal; the options go by name, and weighted
    // tells the fit whether to use the points' uncertainties.
    const auto calibrated = core::calibrate(points, {.fit = {scale, r0, weighted},
                                                     .coverage = coverage,
                                                     .coverage_probability = coverage_probability,
                                                     .scale_by_birge = scale_by_birge,
                                                     .accept_implausible = accept_implausible});
    if (const auto* refusal = std::get_if<core::calibration_refusal>(&calibrated)) {
        // The hint is added only for refusals of kind implausible; other refusals keep their
        // message as it stands.
        throw py::value_error(refusal->message + (refusal->why == core::calibration_refusal::implausible ? " (accept_implausible=True fits anyway)" : ""));
    }
    const core::calibration& k = std::get<core::calibration>(calibrated);
    const core::fitted_coefficients& f = k.fit;
    const py::object none = py::none();
    // A value that is not finite stands for nothing estimated and becomes None.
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
    // u_eff exists only for a weighted fit.
    result["u_eff_ohms"] = weighted ? py::object(vector_array(f.u_eff_ohms)) : none;
    result["span"] = py::make_tuple(f.span_lo, f.span_hi);
    result["dof"] = f.dof;
    result["rms_residual_ohms"] = f.rms_residual_ohms;
    result["rms_residual_degrees"] = f.rms_residual_degrees;
    result["birge_ratio"] = estimated(f.birge_ratio);
    // The covariances and u are None unless the fit estimated an uncertainty.
    result["covariance"] = f.uncertainty_estimated ? py::object(matrix_array(f.covariance)) : none;
    // k.u is copied into a vector first, since vector_array takes a vector.
    result["u"] = f.uncertainty_estimated ? py::object(vector_array(std::vector<double>(k.u.begin(), k.u.end()))) : none;
    result["unknowns_covariance"] = f.uncertainty_estimated ? py::object(matrix_array(f.unknowns_covariance)) : none;
    result["k"] = estimated(k.coverage);
    result["coverage_probability"] = estimated(k.coverage_probability);
    // An empty optional gives None.
    result["coverage_dof"] = k.coverage_dof ? py::object(py::int_(*k.coverage_dof)) : none;
    // consistent and the consistency dict below are None alike when the calibration made no
    // consistency check.
    result["consistent"] = k.consistency ? py::object(py::bool_(k.consistency->consistent)) : none;
    if (k.consistency) {
        py::dict check;
        check["chi_squared"] = k.consistency->chi_squared;
        check["dof"] = k.consistency->dof;
        check["birge_ratio"] = k.consistency->birge_ratio;
        check["probability"] = k.consistency->probability;
        check["scaled"] = k.consistency->scaled;
        check["text"] = core::consistency_text(*k.consistency);
        result["consistency"] = check;
    } else {
        result["consistency"] = none;
    }
    result["coverage_text"] = core::coverage_text(k);
    std::vector<double> u_curve, u_residual, u_residual_ohms, z;
    // One boolean per residual, written through at, which counts up in step with the vectors
    // filled beside it.
    py::array_t<bool> outliers(static_cast<py::ssize_t>(k.residuals.size()));
    py::ssize_t at = 0;
    for (const core::point_residual& p : k.residuals) {
        u_curve.push_back(p.U_curve);
        u_residual.push_back(p.U_residual);
        u_residual_ohms.push_back(p.U_residual_ohms);
        z.push_back(p.z);
        outliers.mutable_data()[at++] = p.outlier;
    }
    result["U_curve_degrees"] = vector_array(u_curve);
    result["U_residual_degrees"] = vector_array(u_residual);
    result["U_residual_ohms"] = vector_array(u_residual_ohms);
    result["z"] = vector_array(z);
    result["outlier"] = outliers;
    return result;
}

// Calibration points in text, as the converter reads them: an n x 4 array
// (t, r, u_t, u_r) and whether they gave uncertainties; ValueError naming
// the line otherwise.
py::tuple read_points(std::string_view text) {
    // read_points returns either the points or a message; the message becomes a ValueError as it
    // stands.
    auto read = core::read_points(text);
    if (const auto* message = std::get_if<std::string>(&read)) {
        throw py::value_error(*message);
    }
    const core::points_read& p = std::get<core::points_read>(read);
    // n x 4 even for no points: an empty text with no error gives shape (0, 4).
    py::array_t<double> points({static_cast<py::ssize_t>(p.points.size()), py::ssize_t{4}});
    // An unchecked view writes without bounds checks, inside the shape made just above.
    auto m = points.mutable_unchecked<2>();
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        const core::calibration_point& q = p.points[i];
        const double row[4] = {q.t, q.r, q.u_t, q.u_r};
        for (py::ssize_t k = 0; k < 4; ++k) {
            m(static_cast<py::ssize_t>(i), k) = row[k];
        }
    }
    return py::make_tuple(points, p.with_uncertainties);
}

// k u of the fitted curve at temperatures t of the scale: in degrees, or
// in ohms. NaN throughout where the fit estimated no uncertainty.
py::array_t<double> fit_uncertainty(const input_array& t, double r0, double a, double b, double c, bool r0_fitted,
                                    bool c_fitted, std::optional<py::array_t<double>> unknowns_covariance,
                                    core::scale_code scale, double coverage, bool ohms) {
    // Zero-initialised, with only the fields set that the uncertainty functions need from a fit.
    core::fitted_coefficients f{};
    f.r0 = r0;
    f.a = a;
    f.b = b;
    f.c = c;
    f.r0_fitted = r0_fitted;
    f.c_fitted = c_fitted;
    // Giving no covariance means no uncertainty was estimated.
    f.uncertainty_estimated = unknowns_covariance.has_value();
    if (unknowns_covariance) {
        for (py::ssize_t i = 0; i < 4; ++i) {
            for (py::ssize_t j = 0; j < 4; ++j) {
                // pybind11's at checks each index against the array's shape, so a covariance
                // smaller than 4 x 4 raises IndexError.
                f.unknowns_covariance[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    unknowns_covariance->at(i, j);
            }
        }
    }
    // The result has t's shape; the loop fills it in flat C order.
    py::array_t<double> result(std::vector<py::ssize_t>(t.shape(), t.shape() + t.ndim()));
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        const double x = t.data()[i];
        // coverage multiplies the standard uncertainty into k u, in degrees of the scale or in
        // ohms as asked.
        result.mutable_data()[i] = coverage * (ohms ? core::resistance_uncertainty(f, x, scale)
                                                    : core::temperature_uncertainty(f, x, scale));
    }
    return result;
}

// The tolerance of class k for elements of the kind at temperatures t of
// the scale, in degrees of the scale; NaN outside the class's validity.
py::array_t<double> tolerance(const input_array& t, std::size_t k, core::element_kind element,
                              core::scale_code scale) {
    // The result has t's shape, filled in flat order.
    py::array_t<double> result(std::vector<py::ssize_t>(t.shape(), t.shape() + t.ndim()));
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        // at(k) throws std::out_of_range for k past the last of the four classes, which pybind11
        // raises as IndexError.
        result.mutable_data()[i] = core::tolerance_at(core::tolerance_classes.at(k), element, t.data()[i], scale);
    }
    return result;
}

// The conformity of points (t, r, and u_t, u_r where given) to the classes
// against the IEC curve with R0 = nominal_r0.
py::dict conformity(const input_array& t, const input_array& r, std::optional<input_array> u_t,
                    std::optional<input_array> u_r, double nominal_r0, core::element_kind element,
                    core::scale_code scale, double coverage, double uncertainty_scale, bool contradicted) {
    // Uncertainties count only when both are given; one given alone is ignored, where fit would
    // read u_t alone as weighted.
    const bool with_u = u_t.has_value() && u_r.has_value();
    std::vector<core::calibration_point> points;
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        points.push_back({t.data()[i], r.data()[i], with_u ? u_t->data()[i] : 0.0, with_u ? u_r->data()[i] : 0.0});
    }
    // The settings go to conformity_of in order: nominal R0, element kind, scale, coverage,
    // whether uncertainties were given, uncertainty scale and contradicted.
    const core::sensor_conformity c =
        core::conformity_of(points, {nominal_r0, element, scale, coverage, with_u, uncertainty_scale, contradicted});
    // Turns an optional class index into the class's name, or None where no class applies.
    const auto class_name = [](const std::optional<std::size_t>& k) -> py::object {
        return k ? py::object(py::str(std::string(core::tolerance_classes[*k].name))) : py::object(py::none());
    };
    std::vector<double> deviations, uncertainties, tolerances;
    py::list classes, decisions;
    // Per-point arrays, in the points' order.
    for (std::size_t i = 0; i < points.size(); ++i) {
        deviations.push_back(c.points[i].deviation);
        uncertainties.push_back(c.points[i].expanded_uncertainty);
        classes.append(class_name(c.points[i].tightest));
        decisions.append(std::string(core::decision_name(c.point_decision(i))));
        tolerances.push_back(c.tolerance(i));
    }
    py::list per_class;
    // One entry per class, tightest first as the table is ordered.
    for (std::size_t k = 0; k < core::tolerance_classes.size(); ++k) {
        const core::class_conformity& cc = c.classes[k];
        py::dict entry;
        entry["class"] = std::string(core::tolerance_classes[k].name);
        entry["points"] = cc.points;
        entry["span"] = py::make_tuple(cc.span_lo, cc.span_hi);
        entry["decision"] = std::string(core::decision_name(cc.verdict));
        per_class.append(entry);
    }
    py::dict result;
    result["deviations"] = vector_array(deviations);
    // Expanded uncertainties only where the points had them.
    result["expanded_uncertainties"] = with_u ? py::object(vector_array(uncertainties)) : py::object(py::none());
    result["classes"] = classes;
    result["sensor_class"] = class_name(c.sensor_class);
    result["decision"] = std::string(core::decision_name(c.verdict));
    result["tolerances"] = vector_array(tolerances);
    result["decisions"] = decisions;
    result["class_decisions"] = per_class;
    result["conditional_class"] = class_name(c.conditional_class);
    result["not_assessable"] = c.not_assessable;
    result["simple_acceptance"] = c.simple_acceptance;
    result["headline"] = core::conformity_headline(c, core::unit_of(scale));
    return result;
}

// The deviation of the curve (r0; a, b, c) from the IEC curve with R0 =
// nominal_r0 at temperatures t of the scale, in degrees of the scale.
py::array_t<double> curve_deviation(const input_array& t, double r0, double a, double b, double c,
                                    core::scale_code scale, double nominal_r0) {
    // The fitted curve as a sensor in the scale, compared with the IEC curve at each temperature.
    const core::sensor fitted{r0, {a, b, c}, scale};
    py::array_t<double> result(std::vector<py::ssize_t>(t.shape(), t.shape() + t.ndim()));
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        result.mutable_data()[i] = core::curve_deviation(fitted, t.data()[i], nominal_r0);
    }
    return result;
}

// The classes: (name, (wire lo, wire hi), (film lo, film hi)) in degC,
// tightest first.
py::list tolerance_classes() {
    // Each class as a name and its two validity ranges, in degC whatever the scale.
    py::list classes;
    for (const core::tolerance_class& k : core::tolerance_classes) {
        classes.append(py::make_tuple(std::string(k.name), py::make_tuple(k.wire_lo, k.wire_hi),
                                      py::make_tuple(k.film_lo, k.film_hi)));
    }
    return classes;
}

// ITS-90. Temperatures of the scale, to and from T90 in kelvin by the
// library's steps.

template <class F>
py::array_t<double> each(const input_array& in, F f) {
    // The output has the input's shape, filled in flat C order with f of each element.
    py::array_t<double> result(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    for (py::ssize_t i = 0; i < in.size(); ++i) {
        result.mutable_data()[i] = f(in.data()[i]);
    }
    return result;
}

const core::its90::subrange& subrange_of(int number) {
    // Subranges are numbered from 1, so number n is element n - 1 of the table; anything outside 1
    // to 11 is a ValueError.
    if (number < 1 || number > 11) {
        throw py::value_error("subrange: expected 1 to 11, got " + std::to_string(number));
    }
    return core::its90::subranges[static_cast<std::size_t>(number - 1)];
}

core::its90::sprt sprt_of(double rtpw, int number, const std::vector<double>& coefficients) {
    // make_sprt returns either the thermometer or a message, which becomes a ValueError.
    auto made = core::its90::make_sprt(subrange_of(number), rtpw, coefficients);
    if (const auto* message = std::get_if<std::string>(&made)) {
        throw py::value_error(*message);
    }
    return std::get<core::its90::sprt>(made);
}

py::array_t<double> its90_wr(const input_array& t, core::scale_code scale) {
    // A temperature of the scale becomes kelvin first, then the reference function's W.
    return each(t, [&](double x) { return core::its90::wr_of_scale(core::to_kelvin(x, scale)); });
}

py::array_t<double> its90_t90(const input_array& wr, core::scale_code scale) {
    // The inverse runs on W and gives T90 in kelvin, then converts it into the scale.
    return each(wr, [&](double x) { return core::from_kelvin(core::its90::t90_of_scale(x), scale); });
}

py::array_t<double> its90_temperature(const input_array& r, double rtpw, int number,
                                      const std::vector<double>& coefficients, core::scale_code scale) {
    // The thermometer is built once for the whole array; a bad subrange or coefficients raise
    // before any value is converted.
    const core::its90::sprt s = sprt_of(rtpw, number, coefficients);
    return each(r, [&](double x) { return core::from_kelvin(core::its90::temperature(s, x), scale); });
}

py::array_t<double> its90_resistance(const input_array& t, double rtpw, int number,
                                     const std::vector<double>& coefficients, core::scale_code scale) {
    const core::its90::sprt s = sprt_of(rtpw, number, coefficients);
    return each(t, [&](double x) { return core::its90::resistance(s, core::to_kelvin(x, scale)); });
}

// The calibration of points (t in the scale, W, and u_W or none), or the
// refusal as a ValueError.
core::its90::sprt_calibration its90_calibration(const input_array& t, const input_array& w,
                                                const std::optional<input_array>& u_w, int number,
                                                core::scale_code scale, bool accept_implausible) {
    // u_w, where given, must match t as well; the message then lists three sizes.
    if (t.size() != w.size() || (u_w && u_w->size() != t.size())) {
        throw py::value_error("fit: t90, w" + std::string(u_w ? " and u_w" : "") + " hold " +
                              std::to_string(t.size()) + ", " + std::to_string(w.size()) +
                              (u_w ? ", " + std::to_string(u_w->size()) : std::string()) +
                              " values; a point needs one of each");
    }
    std::vector<core::its90::point> points;
    // u_w stays empty without uncertainties; otherwise it gets one entry per point, in the points'
    // order.
    core::its90::sprt_calibration_settings settings{std::nullopt, accept_implausible, {}};
    for (py::ssize_t i = 0; i < t.size(); ++i) {
        // Each temperature of the scale is turned to kelvin before the fit.
        points.push_back({core::to_kelvin(t.data()[i], scale), w.data()[i]});
        if (u_w) {
            settings.u_w.push_back(u_w->data()[i]);
        }
    }
    auto fitted = core::its90::calibrate(subrange_of(number), points, settings);
    if (const auto* refusal = std::get_if<core::its90::sprt_refusal>(&fitted)) {
        throw py::value_error(refusal->message + (refusal->why == core::its90::sprt_refusal::implausible
                                                      ? " (accept_implausible=True fits anyway)"
                                                      : ""));
    }
    // The calibration is moved out of the variant rather than copied.
    return std::get<core::its90::sprt_calibration>(std::move(fitted));
}

// The coefficients, the warnings of what accept_implausible let through,
// the RMS of the residuals in mK, the degrees of freedom, chi^2 and its
// probability (None without u_W or a degree of freedom), and the
// coefficients' covariance (None without u_W).
py::tuple its90_fit(const input_array& t, const input_array& w, std::optional<input_array> u_w, int number,
                    core::scale_code scale, bool accept_implausible) {
    const core::its90::sprt_calibration c = its90_calibration(t, w, u_w, number, scale, accept_implausible);
    const py::object none = py::none();
    const auto estimated = [&](double x) -> py::object { return std::isfinite(x) ? py::object(py::float_(x)) : none; };
    // An empty result stands for no covariance and gives None; otherwise it is square and copied
    // into an array.
    const std::vector<std::vector<double>> v = core::its90::coefficient_covariance(c);
    py::object covariance = none;
    if (!v.empty()) {
        py::array_t<double> m({static_cast<py::ssize_t>(v.size()), static_cast<py::ssize_t>(v.size())});
        for (std::size_t k = 0; k < v.size(); ++k) {
            for (std::size_t l = 0; l < v.size(); ++l) {
                m.mutable_at(static_cast<py::ssize_t>(k), static_cast<py::ssize_t>(l)) = v[k][l];
            }
        }
        covariance = m;
    }
    return py::make_tuple(c.coefficients, c.warnings, c.rms_mk, c.dof, estimated(c.chi_squared),
                          estimated(c.chi_squared_probability), covariance);
}

// The standard uncertainty of T90 at temperatures `at` of the scale, in
// degrees of the scale, from the points' u_W.
py::array_t<double> its90_uncertainty(const input_array& t, const input_array& w, const input_array& u_w, int number,
                                      core::scale_code scale, const input_array& at) {
    // Always accepts implausible fits, so an uncertainty is given even where its_90fit would
    // refuse without the flag.
    const core::its90::sprt_calibration c = its90_calibration(t, w, u_w, number, scale, true);
    return each(at, [&](double x) {
        // The uncertainty goes through difference_from_celsius rather than from_kelvin: it is a
        // width, with no zero-point offset added.
        return core::difference_from_celsius(core::its90::temperature_uncertainty(c, core::to_kelvin(x, scale)),
                                             scale);
    });
}

py::object its90_subrange(const std::string& word) {
    // A null pointer for an unknown word gives None.
    const core::its90::subrange* s = core::its90::subrange_named(word);
    return s == nullptr ? py::object(py::none()) : py::object(py::int_(s->number));
}

// The built-in sets of the library's equation: name -> (A, B, C), the
// names in the catalogue's order.
py::dict built_in_sets() {
    py::dict sets;
    for (const core::catalogue_entry& entry : core::catalogue) {
        // Only built-in entries that have coefficients are listed; the others go to
        // built_in_curves.
        if (entry.built_in && entry.has_coefficients()) {
            const core::coefficient_set& set = entry.coefficients();
            sets[py::str(std::string(entry.name))] = py::make_tuple(set.a, set.b, set.c);
        }
    }
    return sets;
}

// The other curves of the catalogue: name -> row, for the ufuncs of rows.
py::dict built_in_curves() {
    py::dict curves;
    for (const core::catalogue_entry& entry : core::catalogue) {
        // Built-in entries without coefficients, by the row number the row ufuncs take.
        if (entry.built_in && !entry.has_coefficients()) {
            curves[py::str(std::string(entry.name))] = core::row_of(entry);
        }
    }
    return curves;
}

// The scales: name -> scale code.
py::dict scale_codes() {
    py::dict codes;
    for (const core::scale_entry& s : core::scales) {
        // Maps each scale name to the code the other functions take.
        codes[py::str(std::string(s.name))] = s.code;
    }
    return codes;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    // Both imports must succeed before any NumPy C call, including the ufunc creation below; a
    // failure leaves the Python error set.
    if (_import_array() < 0 || _import_umath() < 0) {
        throw py::error_already_set();
    }
    m.doc() = "The compiled core of vornconv: the library's conversion steps over arrays.";
    m.attr("version") = core::version_string();
    m.attr("built_in_sets") = built_in_sets();
    m.attr("built_in_curves") = built_in_curves();
    m.def(
        "curve_named",
        [](const std::string& word) -> py::object {
            const core::catalogue_entry* entry = core::set_named(word);
            // Entries that are not built in are not reported, even when the word names one.
            if (entry == nullptr || !entry->built_in) {
                return py::none();
            }
            return py::str(std::string(entry->name));
        },
        "The catalogue's own name of a built-in curve named by the word (any case, or its type code), or None.");
    m.def(
        "scale_named",
        [](const std::string& word) -> py::object {
            const std::optional<core::scale_code> code = core::scale_named(word);
            if (!code) {
                return py::none();
            }
            // Maps the code back to the scale table's own name; a code with no entry gives None.
            for (const core::scale_entry& e : core::scales) {
                if (e.code == *code) {
                    return py::str(std::string(e.name));
                }
            }
            return py::none();
        },
        "The name of the scale named by the word (any case), or None.");
    m.attr("unit_ohm") = std::string(core::unit_ohm);
    m.def(
        "unit_of_scale", [](core::scale_code code) { return std::string(core::unit_of(code)); },
        "The unit word of a scale: degC, degF, K.");
    m.attr("scales") = scale_codes();
    py::dict symbols;
    for (const core::scale_entry& s : core::scales) {
        symbols[py::str(std::string(s.name))] = py::str(std::string(s.symbol));
    }
    m.attr("scale_symbols") = symbols;
    // The Celsius code as a scale_code, for use as a default.
    m.attr("celsius") = core::scale_code{VORN_SCALE_CELSIUS};
    m.attr("default_range") = py::make_tuple(core::iec_range_lo, core::iec_range_hi);
    m.attr("default_coverage") = core::default_coverage;
    m.attr("default_coverage_probability") = core::default_coverage_probability;
    // Seven inputs (value, R0, A, B, C, lo, hi), since arg_count also counts the output.
    m.attr("resistance_ufuncs") = make_ufuncs<ufunc_loops, true>("resistance", doc_resistance, arg_count - 1);
    m.attr("temperature_ufuncs") = make_ufuncs<ufunc_loops, false>("temperature", doc_temperature, arg_count - 1);
    // Five inputs (value, R0, row, lo, hi), since row_arg_count also counts the output.
    m.attr("resistance_of_row_ufuncs") =
        make_ufuncs<row_ufunc_loops, true>("resistance_of_row", doc_resistance_of_row, row_arg_count - 1);
    m.attr("temperature_of_row_ufuncs") =
        make_ufuncs<row_ufunc_loops, false>("temperature_of_row", doc_temperature_of_row, row_arg_count - 1);
    m.def(
        "to_celsius",
        [](double x, core::scale_code scale) { return core::to_celsius(x, scale); },
        "A temperature of the scale in degC, by the library's steps.");
    m.def(
        "from_celsius",
        [](double t, core::scale_code scale) { return core::from_celsius(t, scale); },
        "A temperature in degC in the scale, by the library's steps.");
    m.def("read_points", read_points, "Calibration points in text, as the converter reads them.");
    m.def("fit", fit, "R0, A, B, C fitted to calibration points, with their uncertainties; ValueError if they "
                      "determine none, or give no platinum curve.");
    m.def("fit_uncertainty", fit_uncertainty, "k u of a fitted curve at temperatures, in degrees or ohms.");
    // The element kinds as a Python enum, so the functions above take them as arguments.
    py::enum_<core::element_kind>(m, "element_kind")
        .value("wire", core::element_kind::wire)
        .value("film", core::element_kind::film);
    m.attr("tolerance_classes") = tolerance_classes();
    m.def("tolerance", tolerance, "The tolerance of a class at temperatures; NaN outside its validity range.");
    m.def("conformity", conformity, "Each point's deviation from the IEC curve, its class, and the sensor's.");
    m.def("curve_deviation", curve_deviation, "A curve's deviation from the IEC curve at temperatures.");
    m.def("its90_wr", its90_wr, "ITS-90 reference function Wr at temperatures of the scale.");
    m.def("its90_t90", its90_t90, "The exact inverse of the reference functions, in the scale.");
    m.def("its90_temperature", its90_temperature, "SPRT temperatures, in the scale, at resistances.");
    m.def("its90_resistance", its90_resistance, "SPRT resistances at temperatures of the scale.");
    m.def("its90_fit", its90_fit, "A subrange's coefficients from points (t, W).");
    m.def("its90_uncertainty", its90_uncertainty, "The standard uncertainty of T90 from the points' u_W.");
    m.attr("its90_coverage_factor") = core::its90::coverage_factor;
    m.def("its90_subrange", its90_subrange, "The number of a subrange named by number or range, or None.");
    m.def(
        "nominal_r0_of", [](double r0) { return core::nominal_r0_of(r0); },
        "The nominal R0 (50, 100, 200, 500, 1000) within 1 % of r0, or None.");
    m.def("no_nominal_r0_message", core::no_nominal_r0_message, "Why a fitted R0 stands for no nominal R0.");
    m.def(
        "setting_problem",
        [](const std::string& rule, double x) -> std::optional<std::string> {
            // Rules are found by exact name; a name that matches none raises ValueError.
            for (const core::value_rule_entry& e : core::value_rules) {
                if (e.name == rule) {
                    // None where x obeys the rule, otherwise "expected " followed by what the rule
                    // expects.
                    return core::obeys(e.rule, x) ? std::nullopt
                                                  : std::optional<std::string>("expected " + std::string(e.expected));
                }
            }
            throw py::value_error("no rule named " + rule);
        },
        "What the rule of that name expects of x, or None where x obeys it.");
}
