// SPDX-License-Identifier: MIT
// The catalogue's rows by name.
#include <gtest/gtest.h>

#include <string_view>

#include "core/catalogue.h"

namespace core = vornconv::core;

// The catalogue's names in any case and the type codes as words; nothing
// else names a row, the empty word least of all (most rows have no alias).
TEST(Catalogue, NamesAndAliases) {
    const struct {
        const char* word;
        const char* name;  // nullptr: none
    } cases[] = {
        {"IEC", "IEC"}, {"iec", "IEC"}, {"0", "IEC"}, {"2", "US"}, {"us", "US"}, {"4", "user"}, {"DIN-NI", "din-ni"},
        {"Gost-Cu426", "gost-cu426"}, {"", nullptr}, {" IEC", nullptr}, {"5", nullptr}, {"din", nullptr},
        {"gost-cu", nullptr},
    };
    for (const auto& c : cases) {
        const core::catalogue_entry* row = core::set_named(c.word);
        EXPECT_EQ(c.name == nullptr, row == nullptr) << "'" << c.word << "'";
        if (row != nullptr && c.name != nullptr) {
            EXPECT_EQ(std::string_view(c.name), row->name) << c.word;
        }
    }
}
