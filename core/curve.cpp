// SPDX-License-Identifier: MIT
#include "curve.h"

#include <array>

#include "catalogue.h"
#include "numbers.h"

namespace vornconv::core {

namespace {

// The subrange's range: its ends as the scale writes them (in K and degC
// as given, in degF converted from degC by the library's step), its
// resistances widened as the range rule widens them.
measurement_range subrange_range(const its90::sprt& s, scale_code scale) {
    const std::array<double, 2> r = its90::resistance_range(s);
    const auto end = [&](double kelvin, double celsius) {
        return scale == VORN_SCALE_KELVIN ? kelvin : from_celsius(celsius, scale);
    };
    return {s.range->lo_celsius,
            s.range->hi_celsius,
            end(s.range->lo, s.range->lo_celsius),
            end(s.range->hi, s.range->hi_celsius),
            r[0],
            r[1]};
}

}  // namespace

curve curve_of(const catalogue_entry& row, double r0) {
    switch (row.family) {
    case curve_family::callendar_van_dusen:
        break;
    }
    return cvd_curve{r0, row.coefficients(), row.type_code};
}

double mean_slope(const curve& c) {
    if (const auto* v = std::get_if<cvd_curve>(&c)) {
        return certificate_of(v->set).alpha;  // A + 100 B, as a certificate states it
    }
    const double r_0 = resistance(c, 0.0, VORN_SCALE_CELSIUS);
    return (resistance(c, 100.0, VORN_SCALE_CELSIUS) - r_0) / (100.0 * r_0);
}

double fine_temperature(const curve& c, double r, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve& v) { return from_celsius(fine_celsius(r, v.set, v.r0), scale); },
                   // The exact inverse already: Newton on the reference function to 1e-12 K.
                   [&](const its90::sprt& s) { return from_kelvin(its90::temperature(s, r), scale); }},
        c);
}

measurement_range default_range(const curve& c, scale_code scale) {
    return std::visit(overloaded{[&](const cvd_curve& v) { return default_range(v.in_scale(scale)); },
                                 [&](const its90::sprt& s) { return subrange_range(s, scale); }},
                      c);
}

measurement_range range_of(const curve& c, double lo, double hi, scale_code range_scale, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve& v) { return range_of(v.in_scale(scale), lo, hi, range_scale); },
                   [&](const its90::sprt& s) {
                       const double lo_celsius = to_celsius(lo, range_scale);
                       const double hi_celsius = to_celsius(hi, range_scale);
                       const double r_a = its90::resistance(s, to_kelvin(lo, range_scale));
                       const double r_b = its90::resistance(s, to_kelvin(hi, range_scale));
                       return measurement_range{lo_celsius,
                                                hi_celsius,
                                                range_scale == scale ? lo : from_celsius(lo_celsius, scale),
                                                range_scale == scale ? hi : from_celsius(hi_celsius, scale),
                                                widened(r_a < r_b ? r_a : r_b, range_end_ulps, false),
                                                widened(r_a < r_b ? r_b : r_a, range_end_ulps, true)};
                   }},
        c);
}

std::string default_range_text(const curve& c, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve&) {
                       return number_text(iec_range_lo) + " to " + number_text(iec_range_hi) + " " +
                              std::string(unit_of(VORN_SCALE_CELSIUS));
                   },
                   [&](const its90::sprt& s) {
                       const measurement_range r = subrange_range(s, scale);
                       return "ITS-90 subrange " + std::to_string(s.range->number) + ", " + number_text(r.lo) +
                              " to " + number_text(r.hi) + " " + std::string(unit_of(scale));
                   }},
        c);
}

bool extends_beyond_range(const curve& c) { return std::holds_alternative<cvd_curve>(c); }

std::vector<std::string> curve_lines(const curve& c, scale_code scale) {
    const std::string ohm(unit_ohm);
    return std::visit(
        overloaded{[&](const cvd_curve& v) {
                       return std::vector<std::string>{
                           "set " + std::string(set_of_type(v.type_code).name) + ": A = " + number_text(v.set.a) +
                               ", B = " + number_text(v.set.b) + ", C = " + number_text(v.set.c),
                           "R0 = " + number_text(v.r0) + " " + ohm + ", temperatures in " +
                               std::string(unit_of(scale))};
                   },
                   [&](const its90::sprt& s) {
                       std::string coefficients;
                       for (std::size_t k = 0; k < s.range->count; ++k) {
                           if (k > 0) {
                               coefficients += ',';
                           }
                           coefficients += number_text(s.c[k]);
                       }
                       return std::vector<std::string>{
                           "ITS-90 SPRT, subrange " + std::to_string(s.range->number) +
                               ": W - Wr = " + std::string(s.range->form),
                           "R(273.16 K) = " + number_text(s.r_tpw) + " " + ohm + ", coefficients " +
                               std::string(s.range->names) + " = " + coefficients + ", temperatures in " +
                               std::string(unit_of(scale))};
                   }},
        c);
}

}  // namespace vornconv::core
