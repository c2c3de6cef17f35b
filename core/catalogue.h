// SPDX-License-Identifier: MIT
// The coefficient sets that vornconv knows by name: one table, read by the
// converter's options and help, its C tables' comments, and the Python
// package's keywords.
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

struct catalogue_entry {
    std::int32_t type_code;  // VORN_TYPE_*, the library's slot
    std::string_view name;   // the name options and keywords use
    std::string_view alias;  // the type code as a word, where it differs from the name
    std::string_view curve;  // what the set is
    bool built_in;           // false for the user set, whose coefficients a caller gives

    // A, B, C as the library holds them when loaded; the user set starts
    // as the IEC set.
    constexpr const coefficient_set& coefficients() const { return initial_state.sets[type_code]; }
};

inline constexpr std::array<catalogue_entry, slot_count> catalogue{{
    {VORN_TYPE_IEC, "IEC", "0", "IEC 60751 (the default)", true},
    {VORN_TYPE_1, "1", "", "DIN 43760 (1980), of the IPTS-68 era", true},
    {VORN_TYPE_US, "US", "2", "the American industrial curve", true},
    {VORN_TYPE_3, "3", "", "the high-purity laboratory curve, \"ITS-90\" to some", true},
    {VORN_TYPE_USER, "user", "4", "your own coefficients (IEC until given)", false},
}};

// The entry whose name (whatever its case) or alias is the word; nullptr if
// none is.
const catalogue_entry* set_named(std::string_view word);

// The entry of a type code, as the library maps it: codes other than 1 to 4
// name the IEC set.
const catalogue_entry& set_of_type(std::int32_t type_code);

}  // namespace vornconv::core
