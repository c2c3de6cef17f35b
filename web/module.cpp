// SPDX-License-Identifier: MIT
// The WebAssembly module of the web page: the library's eight exports (so
// that the page and its tests get the library's own bits), and the core's
// conversions, table grids, fit, tolerance classes and text (numbers read
// and printed, points read) as plain functions over doubles, arrays and
// UTF-8 text in the module's memory. Nothing here computes or words
// anything on its own: each function hands its arguments to the core.
// A function that gives text returns its length; the text lies at
// vc_text() until the next such call.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/calibration.h"
#include "core/conformity.h"
#include "core/setting_rules.h"
#include "core/version.h"
#include "core/conversion.h"
#include "core/curve.h"
#include "core/fit.h"
#include "core/measurement_range.h"
#include "core/numbers.h"
#include "core/points_text.h"
#include "core/catalogue.h"
#include "core/sensor.h"
#include "core/table_grid.h"
#include "core/table_text.h"
#include "core/scales.h"
#include "core/tolerance_classes.h"

#define VC_EXPORT(name) extern "C" __attribute__((export_name(#name))) 

namespace core = vornconv::core;

namespace {

std::string text_result;                      // the last text given
std::vector<double> points_result;            // the last points read: t, r, u_t, u_r each
bool points_with_uncertainties = false;       // and whether they gave u_t, u_r

int give_text(std::string text) {
    text_result = std::move(text);
    return static_cast<int>(text_result.size());
}

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

// The settings of a conversion as the page passes them, in this order.
enum setting {
    setting_r0,
    setting_a,
    setting_b,
    setting_c,
    setting_scale,
    setting_range,  // 0 none, 1 the default, 2 from lo to hi in the scale
    setting_lo,
    setting_hi,
    setting_rref,      // NaN: none
    setting_adc_bits,  // 0: none
    setting_lead,      // NaN: none
    setting_row,       // the catalogue's row of a built-in curve; -1 for A, B, C given
    setting_count,
};

core::conversion conversion_of(const double* s) {
    core::conversion_settings settings;
    const double row = s[setting_row];
    if (row >= 0.0 && row < static_cast<double>(core::catalogue.size())) {
        settings.equation = core::curve_of(core::catalogue[static_cast<std::size_t>(row)], s[setting_r0]);
    } else {
        settings.equation = core::cvd_curve{s[setting_r0], {s[setting_a], s[setting_b], s[setting_c]}, VORN_TYPE_USER};
    }
    settings.scale = static_cast<core::scale_code>(s[setting_scale]);
    if (s[setting_range] == 1.0) {
        settings.range = core::default_range(settings.equation, settings.scale);
    } else if (s[setting_range] == 2.0) {
        settings.range = core::range_of(settings.equation, s[setting_lo], s[setting_hi], settings.scale, settings.scale);
    }
    if (!std::isnan(s[setting_rref])) {
        settings.raw.rref = s[setting_rref];
    }
    settings.raw.adc_bits = static_cast<int>(s[setting_adc_bits]);
    if (!std::isnan(s[setting_lead])) {
        settings.raw.lead = s[setting_lead];
    }
    return core::conversion(settings);
}

}  // namespace

VC_EXPORT(vc_alloc) void* vc_alloc(std::size_t bytes) { return std::malloc(bytes); }
VC_EXPORT(vc_free) void vc_free(void* p) { std::free(p); }

VC_EXPORT(vc_text) const char* vc_text() { return text_result.data(); }
VC_EXPORT(vc_text_length) int vc_text_length() { return static_cast<int>(text_result.size()); }

// x as the converter prints it: the shortest decimal (digits < 0) or fixed.
VC_EXPORT(vc_number_text) int vc_number_text(double x, int digits) { return give_text(core::number_text(x, digits)); }

// A number as the converter reads it (decimal comma where asked): 0 read,
// 1 not a number, 2 beyond a double; value[0] the number.
VC_EXPORT(vc_read_number) int vc_read_number(const char* text, int length, int decimal_comma, double* value) {
    const std::string_view t(text, static_cast<std::size_t>(length));
    const core::parsed_number x = decimal_comma != 0 ? core::parse_decimal_comma(t) : core::parse_number(t);
    value[0] = x.value;
    return static_cast<int>(x.status);
}

// Calibration points as the converter reads them: the count (the points at
// vc_points(), 4 doubles each), or -1 with the message at vc_text().
VC_EXPORT(vc_read_points) int vc_read_points(const char* text, int length) {
    const auto read = core::read_points(std::string_view(text, static_cast<std::size_t>(length)));
    points_result.clear();
    if (const auto* message = std::get_if<std::string>(&read)) {
        give_text(*message);
        return -1;
    }
    const core::points_read& p = std::get<core::points_read>(read);
    for (const core::calibration_point& q : p.points) {
        points_result.insert(points_result.end(), {q.t, q.r, q.u_t, q.u_r});
    }
    points_with_uncertainties = p.with_uncertainties;
    return static_cast<int>(p.points.size());
}

VC_EXPORT(vc_points) const double* vc_points() { return points_result.data(); }
VC_EXPORT(vc_points_with_uncertainties) int vc_points_with_uncertainties() { return points_with_uncertainties; }

// Temperature -> the resistance side (forward 1) or back (forward 0), as
// the converter converts: result[0] the value; returns the problem (0 none,
// 3 out of range, 4 not a code, 5 code out of range, 6 no result).
VC_EXPORT(vc_convert) int vc_convert(int forward, const double* settings, double value, double* result) {
    const core::conversion c = conversion_of(settings);
    const core::outcome o = forward != 0 ? c.resistance_side(value) : c.temperature_side(value);
    result[0] = o.value;
    return static_cast<int>(o.trouble);
}

// The ends of the range of the settings, in the scale: lo, hi.
VC_EXPORT(vc_range) int vc_range(const double* settings, double* ends) {
    const auto& range = conversion_of(settings).settings().range;
    ends[0] = range ? range->lo : no_value;
    ends[1] = range ? range->hi : no_value;
    return range ? 1 : 0;
}

// A table's temperatures: how many, and the i-th; 0 where there are too many.
VC_EXPORT(vc_table_count) long vc_table_count(double from, double to, double step) {
    const auto grid = core::table_grid::make(from, to, step);
    return grid ? grid->count() : 0;
}

VC_EXPORT(vc_table_at) double vc_table_at(double from, double to, double step, long i) {
    const auto grid = core::table_grid::make(from, to, step);
    return grid ? grid->at(i) : no_value;
}

// The fit of n points (t, r[, u_t, u_r] each, `stride` doubles apart) in
// the scale, R0 fixed unless fixed_r0 is NaN. out: r0, a, b, c, alpha,
// delta, beta, k u of r0, a, b, c (NaN where not estimated), dof, rms
// ohms, rms degrees, Birge ratio, span lo, span hi, c fitted, r0 fitted,
// k, its coverage probability, consistent (1, 0, NaN: not tested), chi^2,
// its probability; then per point the residual in ohms and degrees,
// U_residual, U_curve, z and outlier (1 or 0). Returns the length of the
// refusal written to `message`; or, fitted, minus the length of the texts
// written there: the coverage, the consistency and its warning (empty where
// none), each ended by a line feed.
VC_EXPORT(vc_fit)
int vc_fit(const double* points, int n, int with_uncertainties, int scale, double fixed_r0, double coverage,
           int accept_implausible, double* out, char* message, int message_size) {
    std::vector<core::calibration_point> p;
    const int stride = with_uncertainties != 0 ? 4 : 2;
    for (int i = 0; i < n; ++i) {
        const double* q = points + i * stride;
        p.push_back({q[0], q[1], stride == 4 ? q[2] : 0.0, stride == 4 ? q[3] : 0.0});
    }
    const auto s = static_cast<core::scale_code>(scale);
    std::optional<double> r0;
    if (!std::isnan(fixed_r0)) {
        r0 = fixed_r0;
    }
    // A NaN coverage: k chosen for the default coverage probability.
    const auto calibrated = core::calibrate(p, {.fit = {s, r0, with_uncertainties != 0},
                                                .coverage = std::isnan(coverage) ? std::nullopt : std::optional(coverage),
                                                .accept_implausible = accept_implausible != 0});
    if (const auto* refusal = std::get_if<core::calibration_refusal>(&calibrated)) {
        const std::size_t length = std::min(refusal->message.size(), static_cast<std::size_t>(message_size));
        std::memcpy(message, refusal->message.data(), length);
        return static_cast<int>(length);
    }
    const core::calibration& k = std::get<core::calibration>(calibrated);
    const core::fitted_coefficients& f = k.fit;
    const auto u = [&](std::size_t i) { return k.coverage * k.u[i]; };
    const double head[] = {f.r0,
                           f.a,
                           f.b,
                           f.c,
                           f.alpha,
                           f.delta,
                           f.beta,
                           u(0),
                           u(1),
                           u(2),
                           u(3),
                           static_cast<double>(f.dof),
                           f.rms_residual_ohms,
                           f.rms_residual_degrees,
                           f.birge_ratio,
                           f.span_lo,
                           f.span_hi,
                           f.c_fitted ? 1.0 : 0.0,
                           f.r0_fitted ? 1.0 : 0.0,
                           k.coverage,
                           k.coverage_probability,
                           k.consistency ? (k.consistency->consistent ? 1.0 : 0.0) : std::nan(""),
                           k.consistency ? k.consistency->chi_squared : std::nan(""),
                           k.consistency ? k.consistency->probability : std::nan("")};
    std::memcpy(out, head, sizeof head);
    double* rows = out + sizeof head / sizeof head[0];
    for (int i = 0; i < n; ++i) {
        const core::point_residual& residual = k.residuals[static_cast<std::size_t>(i)];
        const double row[6] = {residual.ohms, residual.degrees,   residual.U_residual,
                               residual.U_curve, residual.z, residual.outlier ? 1.0 : 0.0};
        std::memcpy(rows + 6 * i, row, sizeof row);
    }
    std::string texts = (f.uncertainty_estimated ? core::coverage_text(k) : std::string()) + "\n";
    texts += (k.consistency ? core::consistency_text(*k.consistency) : std::string()) + "\n";
    texts += (k.consistency && !k.consistency->consistent ? core::consistency_warning(*k.consistency) : std::string()) +
             "\n";
    const std::size_t length = std::min(texts.size(), static_cast<std::size_t>(message_size));
    std::memcpy(message, texts.data(), length);
    return -static_cast<int>(length);
}

// The unit of a scale code as text writes it (symbol 0: degC, degF, K) or as
// pages do (symbol 1: \u00b0C, \u00b0F, K), UTF-8 into out; its length.
VC_EXPORT(vc_scale_text) int vc_scale_text(int scale, int symbol, char* out, int size) {
    for (const core::scale_entry& s : core::scales) {
        if (s.code == scale) {
            const std::string_view text = symbol != 0 ? s.symbol : s.unit;
            const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size));
            std::memcpy(out, text.data(), length);
            return static_cast<int>(length);
        }
    }
    return 0;
}

// The table from `from` to `to` in steps of `step` as the converter writes
// it: CSV (c_source 0) or C source; its length, or -1 where it would hold
// too many values.
VC_EXPORT(vc_table_text)
int vc_table_text(const double* settings, double from, double to, double step, int c_source) {
    const auto grid = core::table_grid::make(from, to, step);
    if (!grid) {
        return -1;
    }
    core::string_sink text;
    const core::table_layout layout{from, step};
    if (c_source != 0) {
        core::write_c_table(conversion_of(settings), *grid, layout, text);
    } else {
        core::write_csv_table(conversion_of(settings), *grid, layout, text);
    }
    return give_text(std::move(text.text()));
}

// The words of the core's tables, for the page's lists and messages: what
// 0 the catalogue's names, 1 its curves (both empty for a row that is no
// built-in curve), 2 the class names, 3 the problems (by code), 4 the
// coefficients' names, 5 their units' symbols, 6 the ohm's symbol, 7 the
// rules of settings' values, 8 what each expects; the i-th, or -1 past the
// last.
VC_EXPORT(vc_words) int vc_words(int what, int i) {
    const auto index = static_cast<std::size_t>(i);
    if (i < 0) {
        return -1;
    }
    switch (what) {
    case 0:
    case 1:
        // Every row, its words empty where it is no built-in curve.
        if (index >= core::catalogue.size()) {
            return -1;
        }
        if (!core::catalogue[index].built_in) {
            return give_text({});
        }
        return give_text(std::string(what == 0 ? core::catalogue[index].name : core::catalogue[index].curve));
    case 2:
        return index < core::tolerance_classes.size() ? give_text(std::string(core::tolerance_classes[index].name))
                                                      : -1;
    case 4:
    case 5:
        if (index >= core::coefficient_entries.size()) {
            return -1;
        }
        return give_text(std::string(what == 4 ? core::coefficient_entries[index].name
                                               : core::coefficient_entries[index].symbol));
    case 6:
        return index == 0 ? give_text(std::string(core::symbol_ohm)) : -1;
    case 7:
    case 8:
        if (index >= core::value_rules.size()) {
            return -1;
        }
        return give_text(std::string(what == 7 ? core::value_rules[index].name : core::value_rules[index].expected));
    case 3:
        return index <= static_cast<std::size_t>(core::problem::outside_span)
                   ? give_text(std::string(core::problem_words(static_cast<core::problem>(i))))
                   : -1;
    default:
        return -1;
    }
}

// The project's version, "1.2.0", as the converter's --version gives it.
VC_EXPORT(vc_version) int vc_version() { return give_text(core::version_string()); }

// Whether x obeys rule k of the settings' values: 1 or 0.
VC_EXPORT(vc_obeys) int vc_obeys(int k, double x) {
    return k >= 0 && static_cast<std::size_t>(k) < core::value_rules.size() &&
           core::obeys(core::value_rules[static_cast<std::size_t>(k)].rule, x);
}

// The coverage factor k of expanded uncertainties where none is given.
VC_EXPORT(vc_default_coverage) double vc_default_coverage() { return std::numeric_limits<double>::quiet_NaN(); }

// The tolerance of class k (0 AA .. 3 C) for the element (0 wire, 1 film)
// at t in the scale; NaN outside its range.
VC_EXPORT(vc_tolerance) double vc_tolerance(int k, int element, double t, int scale) {
    if (k < 0 || k > 3) {
        return no_value;
    }
    return core::tolerance_at(core::tolerance_classes[static_cast<std::size_t>(k)],
                              element == 0 ? core::element_kind::wire : core::element_kind::film, t,
                              static_cast<core::scale_code>(scale));
}

// The IEC curve's temperature for the resistance of the settings' curve at
// t, minus t: its deviation from the IEC curve with nominal R0.
VC_EXPORT(vc_curve_deviation) double vc_curve_deviation(const double* settings, double t, double nominal_r0) {
    const core::conversion c = conversion_of(settings);
    const core::scale_code scale = c.settings().scale;
    return core::deviation_from_iec(t, core::resistance(c.settings().equation, t, scale), nominal_r0, scale);
}

// Why the settings' curve has no deviation from the IEC curve and no
// tolerance classes (a nickel or copper curve): the text's length, or -1
// for a platinum curve.
VC_EXPORT(vc_platinum_refusal) int vc_platinum_refusal(const double* settings) {
    const std::optional<std::string> why =
        core::platinum_refusal(conversion_of(settings).settings().equation, "the tolerance classes of IEC 60751");
    return why ? give_text(*why) : -1;
}

// The A, B, C of a row of the catalogue, as the library holds them when
// loaded: 1, or 0 where the row has none (another family's curve).
VC_EXPORT(vc_set_coefficients) int vc_set_coefficients(int row, double* abc) {
    if (row < 0 || static_cast<std::size_t>(row) >= core::catalogue.size() ||
        !core::catalogue[static_cast<std::size_t>(row)].has_coefficients()) {
        return 0;
    }
    const core::coefficient_set& set = core::catalogue[static_cast<std::size_t>(row)].coefficients();
    abc[0] = set.a;
    abc[1] = set.b;
    abc[2] = set.c;
    return 1;
}

// A, B, C of a certificate's alpha, delta and beta.
VC_EXPORT(vc_certificate) void vc_certificate(double alpha, double delta, double beta, double* abc) {
    const core::coefficient_set set = core::coefficients_of({alpha, delta, beta});
    abc[0] = set.a;
    abc[1] = set.b;
    abc[2] = set.c;
}

// The nominal R0 within 1 % of r0 (50, 100, 200, 500, 1000), or NaN.
VC_EXPORT(vc_nominal_r0) double vc_nominal_r0(double r0) { return core::nominal_r0_of(r0).value_or(no_value); }
