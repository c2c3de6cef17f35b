// SPDX-License-Identifier: MIT
#include "table_grid.h"

#include <algorithm>
#include <cmath>

namespace vornconv::core {

std::optional<table_grid> table_grid::make(double from, double to, double step) {
    const double span = (to - from) / step;
    if (!(span < most_table_values)) {
        return std::nullopt;
    }
    return table_grid(from, to, step, static_cast<long>(std::floor(span + 1e-9)) + 1);
}

double table_grid::at(long i) const {
    const double t = from_ + static_cast<double>(i) * step_;
    return step_ > 0.0 ? std::min(t, to_) : std::max(t, to_);
}

}  // namespace vornconv::core
