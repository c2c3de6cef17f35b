// SPDX-License-Identifier: MIT
#include "catalogue.h"

#include "scales.h"

namespace vornconv::core {

const catalogue_entry* set_named(std::string_view word) {
    for (const catalogue_entry& entry : catalogue) {
        if (same_word(word, entry.name) || (!entry.alias.empty() && word == entry.alias)) {
            return &entry;
        }
    }
    return nullptr;
}

const catalogue_entry& set_of_type(std::int32_t type_code) { return catalogue[slot_for_type(type_code)]; }

}  // namespace vornconv::core
