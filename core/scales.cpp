// SPDX-License-Identifier: MIT
#include "scales.h"

namespace vornconv::core {

std::optional<scale_code> scale_named(std::string_view name) {
    for (const scale_entry& s : scales) {
        if (same_word(s.name, name)) {
            return s.code;
        }
    }
    return std::nullopt;
}

namespace {

// The entry of a scale code; every code that acts as Celsius is Celsius's.
const scale_entry& entry_of(scale_code scale) {
    for (const scale_entry& s : scales) {
        if (s.code == scale) {
            return s;
        }
    }
    return scales[0];
}

}  // namespace

std::string_view unit_of(scale_code scale) { return entry_of(scale).unit; }

std::string_view symbol_of(scale_code scale) { return entry_of(scale).symbol; }

}  // namespace vornconv::core
