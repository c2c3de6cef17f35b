// SPDX-License-Identifier: MIT
// The temperatures of a table: from, to and step.
#pragma once

#include <optional>

namespace vornconv::core {

// No table can run for ever.
inline constexpr double most_table_values = 1e7;

// The temperatures from `from` to `to` in steps of `step`. Each is
// from + i * step, so that no error accumulates; a span that is not a whole
// number of steps ends on the last step before `to`, within a rounding of
// it, and no temperature passes `to`.
class table_grid {
public:
    // Finite from and to, and a finite non-zero step towards `to`; nullopt
    // when that would be more than most_table_values temperatures.
    static std::optional<table_grid> make(double from, double to, double step);

    long count() const { return count_; }
    double at(long i) const;
    double step() const { return step_; }

private:
    table_grid(double from, double to, double step, long count)
        : from_(from), to_(to), step_(step), count_(count) {}

    double from_, to_, step_;
    long count_;
};

}  // namespace vornconv::core
