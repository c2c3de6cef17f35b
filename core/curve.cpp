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

// The range from lo to hi given in range_scale, whose ends have the
// resistances r_a and r_b.
measurement_range range_with(double lo, double hi, scale_code range_scale, scale_code scale, double r_a, double r_b) {
    const double lo_celsius = to_celsius(lo, range_scale);
    const double hi_celsius = to_celsius(hi, range_scale);
    return measurement_range{lo_celsius,
                             hi_celsius,
                             range_scale == scale ? lo : from_celsius(lo_celsius, scale),
                             range_scale == scale ? hi : from_celsius(hi_celsius, scale),
                             widened(r_a < r_b ? r_a : r_b, range_end_ulps, false),
                             widened(r_a < r_b ? r_b : r_a, range_end_ulps, true)};
}

}  // namespace

curve curve_of(const catalogue_entry& row, double r0) {
    // A slot's row takes the library's steps; every other row is solved
    // exactly, the platinum ones too.
    if (row.has_coefficients() || !row.built_in) {
        return cvd_curve{r0, row.coefficients(), row_of(row)};
    }
    return polynomial_of(row, r0);
}

std::optional<std::string> platinum_refusal(const curve& c, std::string_view what) {
    const auto* p = std::get_if<polynomial_curve>(&c);
    if (p == nullptr || family_of(catalogue[p->row].family).platinum) {
        return std::nullopt;
    }
    const catalogue_entry& row = catalogue[p->row];
    return std::string(what) + " apply to platinum alone; " + std::string(row.name) + " is " + std::string(row.curve);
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
                   [&](const its90::sprt& s) { return from_kelvin(its90::temperature(s, r), scale); },
                   [&](const polynomial_curve& p) { return from_celsius(polynomial_celsius(p, r), scale); }},
        c);
}

std::string fine_temperature_text(const curve& c) {
    return std::visit(overloaded{[&](const cvd_curve&) {
                                     return "the equation solved to a residual below " +
                                            std::string(fine_tolerance_words) + " " + std::string(unit_ohm);
                                 },
                                 [&](const its90::sprt&) { return std::string("the reference function solved to 1e-12 K"); },
                                 [&](const polynomial_curve&) { return std::string("the equation solved to 1e-12 degC"); }},
                      c);
}

measurement_range default_range(const curve& c, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve& v) { return default_range(v.in_scale(scale)); },
                   [&](const its90::sprt& s) { return subrange_range(s, scale); },
                   [&](const polynomial_curve& p) {
                       return range_with(p.lo, p.hi, VORN_SCALE_CELSIUS, scale, polynomial_resistance(p, p.lo),
                                         polynomial_resistance(p, p.hi));
                   }},
        c);
}

measurement_range range_of(const curve& c, double lo, double hi, scale_code range_scale, scale_code scale) {
    return std::visit(
        overloaded{[&](const cvd_curve& v) { return range_of(v.in_scale(scale), lo, hi, range_scale); },
                   [&](const its90::sprt& s) {
                       return range_with(lo, hi, range_scale, scale,
                                         its90::end_resistance(s, to_kelvin(lo, range_scale), true),
                                         its90::end_resistance(s, to_kelvin(hi, range_scale), false));
                   },
                   [&](const polynomial_curve& p) {
                       return range_with(lo, hi, range_scale, scale,
                                         polynomial_resistance(p, to_celsius(lo, range_scale)),
                                         polynomial_resistance(p, to_celsius(hi, range_scale)));
                   }},
        c);
}

std::string default_range_text(const curve& c, scale_code scale) {
    const auto celsius_range = [](double lo, double hi) {
        return number_text(lo) + " to " + number_text(hi) + " " + std::string(unit_of(VORN_SCALE_CELSIUS));
    };
    return std::visit(
        overloaded{[&](const cvd_curve&) { return celsius_range(iec_range_lo, iec_range_hi); },
                   [&](const its90::sprt& s) {
                       const measurement_range r = subrange_range(s, scale);
                       return "ITS-90 subrange " + std::to_string(s.range->number) + ", " + number_text(r.lo) +
                              " to " + number_text(r.hi) + " " + std::string(unit_of(scale));
                   },
                   [&](const polynomial_curve& p) { return celsius_range(p.lo, p.hi); }},
        c);
}

bool extends_beyond_range(const curve& c) { return std::holds_alternative<cvd_curve>(c); }

std::vector<std::string> curve_lines(const curve& c, scale_code scale) {
    const std::string ohm(unit_ohm);
    return std::visit(
        overloaded{[&](const cvd_curve& v) {
                       return std::vector<std::string>{
                           "set " + std::string(catalogue[v.row].name) + ": A = " + number_text(v.set.a) +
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
                   },
                   [&](const polynomial_curve& p) {
                       const catalogue_entry& row = catalogue[p.row];
                       const family_entry& family = family_of(row.family);
                       std::string constants;
                       std::string_view names = family.constants;
                       for (std::size_t k = 0; k < family.count; ++k) {
                           const std::size_t comma = names.find(',');
                           constants += (k > 0 ? ", " : "") + std::string(names.substr(0, comma)) + " = " +
                                        number_text(nearest(row.constants[k]));
                           names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
                       }
                       std::vector<std::string> lines{"curve " + std::string(row.name) + ": " +
                                                          std::string(family.equation)};
                       lines.push_back(constants);
                       if (!row.note.empty()) {
                           lines.push_back("note: " + std::string(row.note));
                       }
                       lines.push_back("R0 = " + number_text(p.r0) + " " + ohm + ", temperatures in " +
                                       std::string(unit_of(scale)));
                       return lines;
                   }},
        c);
}

}  // namespace vornconv::core
