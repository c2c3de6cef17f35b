// SPDX-License-Identifier: MIT
// The sensor curves that vornconv knows by name: one table, read by the
// converter's options and help, its C tables' comments, the Python
// package's keywords and the page's list. A row is a curve of one family
// with its constants; the first rows are the library's coefficient sets, in
// the order of their type codes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "converter_state.h"
#include "exact_arithmetic.h"
#include "vornconv.h"

namespace vornconv::core {

// The library's record of A, B and C.
using vornconv::coefficient_set;

// The families of equations that a row can name, each of W = R/R0 at t in
// degC with the row's constants in order; curve.h has each one's
// conversions.
enum class curve_family {
    callendar_van_dusen,  // 1 + A t + B t^2 + C (t - 100) t^3, C below 0 degC: the library's equation
    din_nickel,           // 1 + A t + B t^2 + D t^4 + F t^6
    cubic,                // 1 + A t + B t^2 + C t^3
    gost_nickel,          // 1 + A t + B t^2, and + C (t - 100) t^2 from 100 degC
    gost_copper,          // 1 + A t + B t (t + 6.7) + C t^3 below 0 degC, 1 + A t from 0 degC
    linear,               // 1 + A t
};

struct family_entry {
    curve_family family;
    std::string_view equation;   // in words, W = R/R0 and t in degC
    std::string_view constants;  // their names in order, "A,B,C"
    std::size_t count;
    bool platinum;               // the IEC 60751 classes and the fit apply
};

inline constexpr std::array<family_entry, 6> families{{
    {curve_family::callendar_van_dusen, "W = 1 + A t + B t^2 + C (t - 100) t^3, C below 0 degC", "A,B,C", 3, true},
    {curve_family::din_nickel, "W = 1 + A t + B t^2 + D t^4 + F t^6", "A,B,D,F", 4, false},
    {curve_family::cubic, "W = 1 + A t + B t^2 + C t^3", "A,B,C", 3, false},
    {curve_family::gost_nickel, "W = 1 + A t + B t^2, from 100 degC + C (t - 100) t^2", "A,B,C", 3, false},
    {curve_family::gost_copper, "W = 1 + A t + B t (t + 6.7) + C t^3 below 0 degC, 1 + A t from 0 degC", "A,B,C",
     3, false},
    {curve_family::linear, "W = 1 + A t", "A", 1, false},
}};

inline constexpr const family_entry& family_of(curve_family f) { return families[static_cast<std::size_t>(f)]; }

// The range over which IEC 60751 defines its equation.
inline constexpr double iec_range_lo = -200.0;  // degC
inline constexpr double iec_range_hi = 850.0;   // degC

// A row's type code where the library holds no slot for it.
inline constexpr std::int32_t no_type_code = -1;

struct catalogue_entry {
    std::int32_t type_code;  // VORN_TYPE_*, the library's slot; no_type_code for none
    std::string_view name;   // the name options and keywords use
    std::string_view alias;  // the type code as a word, where it differs from the name
    std::string_view curve;  // what the curve is
    bool built_in;           // false for the user set, whose coefficients a caller gives
    curve_family family = curve_family::callendar_van_dusen;
    // The published constants of a row without a slot, in the family's
    // order, exactly as published.
    std::array<decimal, 4> constants{};
    double lo = iec_range_lo;  // degC: the range over which its standard defines it
    double hi = iec_range_hi;
    std::string_view r0s = "100";  // the R0 values in common use, ohms
    std::string_view note = "";    // what a user of the curve should know of it

    // A, B, C of a slot's row as the library holds them when loaded; the
    // user set starts as the IEC set.
    constexpr const coefficient_set& coefficients() const { return initial_state.sets[type_code]; }

    // Whether the row is one of the library's slots, whose A, B, C a caller
    // may take and change.
    constexpr bool has_coefficients() const { return family == curve_family::callendar_van_dusen && type_code >= 0; }
};

inline constexpr auto catalogue = std::to_array<catalogue_entry>({
    {.type_code = VORN_TYPE_IEC, .name = "IEC", .alias = "0", .curve = "IEC 60751 (the default)", .built_in = true,
     .r0s = "100, 500, 1000"},
    {.type_code = VORN_TYPE_1, .name = "1", .alias = "", .curve = "DIN 43760 (1980), of the IPTS-68 era",
     .built_in = true},
    {.type_code = VORN_TYPE_US, .name = "US", .alias = "2", .curve = "the American industrial curve", .built_in = true},
    {.type_code = VORN_TYPE_3, .name = "3", .alias = "", .curve = "the high-purity laboratory curve, \"ITS-90\" to some",
     .built_in = true},
    {.type_code = VORN_TYPE_USER, .name = "user", .alias = "4", .curve = "your own coefficients (IEC until given)",
     .built_in = false},
    {.type_code = no_type_code, .name = "gost-pt", .alias = "", .curve = "GOST 6651-2009 platinum, W100 = 1.3910",
     .built_in = true, .constants = {{{39690, -7}, {-5841, -10}, {-4330, -15}}}, .r0s = "50, 100",
     .note = "not the set 3.9692e-3, -5.829e-7, -4.3303e-12 in circulation, which misses GOST's check points"},
    {.type_code = no_type_code, .name = "jpt100", .alias = "", .curve = "JIS C 1604-1981 JPt100", .built_in = true,
     .constants = {{{39739, -7}, {-5870, -10}, {-44, -13}}}, .hi = 500.0,
     .note = "A, B, C as commonly quoted give R100/R0 = 1.391520; the JIS text states 1.3916"},
    {.type_code = no_type_code, .name = "pt392", .alias = "", .curve = "platinum, alpha 0.003920", .built_in = true,
     .constants = {{{397869, -8}, {-586863, -12}, {-416696, -17}}},
     .note = "the alpha 0.003920 curve, labelled SAMA in some sources"},
    {.type_code = no_type_code, .name = "din-ni", .alias = "", .curve = "DIN 43760 nickel, 6180 ppm/K", .built_in = true,
     .family = curve_family::din_nickel, .constants = {{{5485, -6}, {665, -8}, {2805, -14}, {-20, -18}}}, .lo = -60.0,
     .hi = 250.0, .r0s = "100, 1000", .note = "F = -2.0e-17; the F = -2.10e-17 in circulation is a misprint"},
    {.type_code = no_type_code, .name = "gost-ni", .alias = "", .curve = "GOST 6651-2009 nickel, W100 = 1.6170",
     .built_in = true, .family = curve_family::gost_nickel, .constants = {{{54963, -7}, {67556, -10}, {92004, -13}}},
     .lo = -60.0, .hi = 180.0, .r0s = "100, 500, 1000",
     .note = "two pieces that join at 100 degC: the slope jumps there"},
    {.type_code = no_type_code, .name = "ni-tk5000", .alias = "", .curve = "nickel TK5000, Ni1000 at 5000 ppm/K",
     .built_in = true, .family = curve_family::cubic, .constants = {{{4427, -6}, {5172, -9}, {5585, -12}}},
     .lo = -60.0, .hi = 250.0, .r0s = "1000",
     .note = "tables reach -50 to 250 degC; the lower end -60 degC rests on one source"},
    {.type_code = no_type_code, .name = "gost-cu428", .alias = "", .curve = "GOST 6651-2009 copper, W100 = 1.4280",
     .built_in = true, .family = curve_family::gost_copper, .constants = {{{428, -5}, {-62032, -11}, {85154, -14}}},
     .lo = -180.0, .hi = 200.0, .r0s = "50, 100",
     .note = "two pieces that join at 0 degC: the slope jumps from 0.0042758 to 0.00428 per degC"},
    {.type_code = no_type_code, .name = "gost-cu426", .alias = "", .curve = "GOST 6651-2009 copper, W100 = 1.4260",
     .built_in = true, .family = curve_family::linear, .constants = {{{426, -5}}}, .lo = -50.0, .hi = 200.0,
     .r0s = "50, 100", .note = "one linear piece; not with the 0.00428 curve's terms below 0 degC"},
});

static_assert(catalogue.size() >= slot_count);
static_assert([] {
    for (const catalogue_entry& row : catalogue) {
        for (const decimal& d : row.constants) {
            if (!rounds_exactly(d) || !rounds_exactly(d * decimal{-100, 0}) || !rounds_exactly(d * decimal{67, -1})) {
                return false;
            }
        }
    }
    return true;
}());

// The entry whose name (whatever its case) or alias is the word; nullptr if
// none is.
const catalogue_entry* set_named(std::string_view word);

// The index of a row in the catalogue.
inline std::size_t row_of(const catalogue_entry& entry) { return static_cast<std::size_t>(&entry - catalogue.data()); }

// The entry of a type code, as the library maps it: codes other than 1 to 4
// name the IEC set.
const catalogue_entry& set_of_type(std::int32_t type_code);

}  // namespace vornconv::core
