// SPDX-License-Identifier: MIT
// The ufuncs' arrays as the core's kernels take them: columns of doubles at
// any step in memory (0 where one value repeats), copied a block at a time
// into contiguous arrays, or used in place where they already are; the
// core converts each block, and the caller stores its results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/array_conversions.h"

namespace vornconv_python {

namespace core = vornconv::core;

struct column {
    const char* data;
    std::ptrdiff_t step;  // in bytes
};

struct value_block {
    static constexpr std::ptrdiff_t size = 512;
    double copies[core::column_count][size];
    // Each column's rows of the block: in place where the column is
    // contiguous, else copied.
    const double* in[core::column_count];
    double result[size];

    // Rows start to start + m of the columns into the block; from column
    // `repeated` on, the columns repeat one value, which only row 0 takes.
    void read(const column (&columns)[core::column_count], std::ptrdiff_t start, std::ptrdiff_t m, int repeated) {
        for (int k = 0; k < core::column_count; ++k) {
            const column& c = columns[k];
            double* to = copies[k];
            in[k] = to;
            if (k >= repeated) {
                std::memcpy(to, c.data, sizeof(double));
            } else if (c.step == 0) {
                double x;
                std::memcpy(&x, c.data, sizeof x);
                for (std::ptrdiff_t j = 0; j < m; ++j) {
                    to[j] = x;
                }
            } else if (c.step == static_cast<std::ptrdiff_t>(sizeof(double)) &&
                       reinterpret_cast<std::uintptr_t>(c.data) % alignof(double) == 0) {
                in[k] = reinterpret_cast<const double*>(c.data) + start;
            } else {
                for (std::ptrdiff_t j = 0; j < m; ++j) {
                    std::memcpy(to + j, c.data + (start + j) * c.step, sizeof(double));
                }
            }
        }
    }
};

// Whether every column but the value's and R0's repeats one value, as where
// each channel of a logger has an R0 of its own.
inline bool only_r0_varies(const column (&columns)[core::column_count]) {
    bool constant = true;
    for (int k = core::column_a; k <= core::column_hi; ++k) {
        constant = constant && columns[k].step == 0;
    }
    return constant;
}

// n rows of the columns converted a block at a time, into `direct` where
// the output is a contiguous array of doubles, else handed to store(start,
// m, results) a block at a time.
template <core::scale_code scale, bool forward, class Store>
void convert_columns(std::ptrdiff_t n, const column (&columns)[core::column_count], double* direct, Store store) {
    value_block block;
    const bool r0_only = only_r0_varies(columns);
    for (std::ptrdiff_t start = 0; start < n; start += value_block::size) {
        const std::ptrdiff_t m = n - start < value_block::size ? n - start : value_block::size;
        block.read(columns, start, m, r0_only ? core::column_a : core::column_count);
        double* out = direct != nullptr ? direct + start : block.result;
        if constexpr (forward) {
            core::resistances_of_block<scale>(block.in, m, r0_only, out);
        } else {
            core::temperatures_of_block<scale>(block.in, m, r0_only, out);
        }
        if (direct == nullptr) {
            store(start, m, block.result);
        }
    }
}

}  // namespace vornconv_python
