// SPDX-License-Identifier: MIT
// A table's temperatures: how many a span holds, the last one where the
// division rounds just below a whole number of steps, and the limit on
// their number from both sides.
#include <gtest/gtest.h>

#include <optional>

#include "core/table_grid.h"

namespace {

namespace core = vornconv::core;

TEST(TableGrid, CountsFromBothSidesOfTheLimit) {
    const struct {
        double from, to, step;
        std::optional<long> count;
    } cases[] = {
        {0.0, 100.0, 10.0, 11},
        {850.0, -200.0, -12.5, 85},
        {0.0, 1.0, 0.3, 4},  // 0, 0.3, 0.6, 0.9: the last step before 1
        // (0.3 - 0) / 0.1 is 2.9999999999999996: still four values, the
        // last at 0.3 itself.
        {0.0, 0.3, 0.1, 4},
        {5.0, 5.0, 1.0, 1},
        {0.0, 9999999.0, 1.0, 10000000},  // the most values a table holds
        {0.0, 10000000.0, 1.0, std::nullopt},  // one more
        {0.0, 1.0, 1e-300, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<core::table_grid> grid = core::table_grid::make(c.from, c.to, c.step);
        ASSERT_EQ(c.count.has_value(), grid.has_value()) << c.from << " " << c.to << " " << c.step;
        if (grid) {
            EXPECT_EQ(*c.count, grid->count()) << c.from << " " << c.to << " " << c.step;
        }
    }
    // No temperature passes `to`, rising or falling: 3 x 0.1 is
    // 0.30000000000000004.
    EXPECT_EQ(0.3, core::table_grid::make(0.0, 0.3, 0.1)->at(3));
    EXPECT_EQ(-0.3, core::table_grid::make(0.0, -0.3, -0.1)->at(3));
}

}  // namespace
