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
#include "vornconv.h"

namespace vornconv::core {

// The library's record of A, B and C.
using vornconv::coefficient_set;

// The families of equations that a row can name; curve.h has each one's
// conversions.
enum class curve_family {
    callendar_van_dusen,  // R0 (1 + A t + B t^2 + C (t - 100) t^3), the library's equation
};

// A row's type code where the library holds no slot for it.
inline constexpr std::int32_t no_type_code = -1;

struct catalogue_entry {
    std::int32_t type_code;  // VORN_TYPE_*, the library's slot; no_type_code for none
    std::string_view name;   // the name options and keywords use
    std::string_view alias;  // the type code as a word, where it differs from the name
    std::string_view curve;  // what the curve is
    bool built_in;           // false for the user set, whose coefficients a caller gives
    curve_family family = curve_family::callendar_van_dusen;

    // A, B, C as the library holds them when loaded; the user set starts
    // as the IEC set. For the rows of the library's slots alone.
    constexpr const coefficient_set& coefficients() const { return initial_state.sets[type_code]; }

    // Whether the row is one of the library's slots, whose A, B, C a caller
    // may take and change.
    constexpr bool has_coefficients() const { return family == curve_family::callendar_van_dusen && type_code >= 0; }
};

inline constexpr auto catalogue = std::to_array<catalogue_entry>({
    {VORN_TYPE_IEC, "IEC", "0", "IEC 60751 (the default)", true},
    {VORN_TYPE_1, "1", "", "DIN 43760 (1980), of the IPTS-68 era", true},
    {VORN_TYPE_US, "US", "2", "the American industrial curve", true},
    {VORN_TYPE_3, "3", "", "the high-purity laboratory curve, \"ITS-90\" to some", true},
    {VORN_TYPE_USER, "user", "4", "your own coefficients (IEC until given)", false},
});

static_assert(catalogue.size() >= slot_count);

// The entry whose name (whatever its case) or alias is the word; nullptr if
// none is.
const catalogue_entry* set_named(std::string_view word);

// The index of a row in the catalogue.
inline std::size_t row_of(const catalogue_entry& entry) { return static_cast<std::size_t>(&entry - catalogue.data()); }

// The entry of a type code, as the library maps it: codes other than 1 to 4
// name the IEC set.
const catalogue_entry& set_of_type(std::int32_t type_code);

}  // namespace vornconv::core
