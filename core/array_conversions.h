// Both conversions over many values, for faces that convert whole arrays
// (the Python package's ufuncs). Every value takes the same steps as in
// resistance() and temperature() of sensor.h, to the last bit; a value that
// the range rule refuses becomes NaN.
//
// Header-only, so that each user compiles the loops with its own options.
// Two that change no result let the loops run on vectors:
// -fno-trapping-math lets the compiler form the C term for every value and
// select it, and -fno-math-errno lets it inline the square root.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "measurement_range.h"
#include "sensor.h"

namespace vornconv::core {

inline constexpr double refused = std::numeric_limits<double>::quiet_NaN();

// The range of ends lo and hi in the sensor's scale, by the converter's
// rule (ends compared as given); the default range (-200 to 850 degC)
// where the ends are -inf and +inf; none where either end is NaN.
inline bool default_ends(double lo, double hi) { return std::isinf(lo) && std::isinf(hi) && lo < hi; }

inline measurement_range range_of_ends_checked(const sensor& s, double lo, double hi) {
    return default_ends(lo, hi) ? default_range(s) : range_of(s, lo, hi, s.scale);
}

inline std::optional<measurement_range> range_of_ends(const sensor& s, double lo, double hi) {
    if (std::isnan(lo) || std::isnan(hi)) {
        return std::nullopt;
    }
    return range_of_ends_checked(s, lo, hi);
}

// One value each, the scale a constant: the resistance at x, or NaN where
// the range refuses x; the temperature at r, or NaN where the range refuses
// r.
template <scale_code scale>
double resistance_in_range(double x, const coefficient_set& set, double r0, bool checked,
                           const measurement_range& rule) {
    const double r = cvd_resistance(to_celsius(x, scale), set, r0);
    return !checked || rule.accepts_temperature(x) ? r : refused;
}

template <scale_code scale>
double temperature_in_range(double r, const coefficient_set& set, double r0, bool checked,
                            const measurement_range& rule) {
    return !checked || rule.accepts_resistance(r) ? from_celsius(solve_celsius(r, set, r0).celsius, scale) : refused;
}

namespace detail {

// One loop per scale, so that the scale is no test inside the loop. The
// settings come by value, which no store to out can change: the loops keep
// them in registers.
template <scale_code scale>
void resistances(const double* in, double* out, std::ptrdiff_t n, coefficient_set abc, double r0, bool checked,
                 measurement_range rule) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        out[i] = resistance_in_range<scale>(in[i], abc, r0, checked, rule);
    }
}

// temperature_in_range in two sweeps: every starting estimate first,
// without a branch, so that the loop runs on vectors; then the refinement
// of those below 0 degC, and the scale. The same steps for every value.
template <scale_code scale>
void temperatures(const double* in, double* out, std::ptrdiff_t n, coefficient_set abc, double r0, bool checked,
                  measurement_range rule) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const double r = in[i];
        const double t = starting_estimate(r, abc, r0);
        out[i] = !checked || rule.accepts_resistance(r) ? t : refused;
    }
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double t = out[i];
        if (t < 0.0) {
            t = refine_below_zero(t, in[i], abc, r0).celsius;
        }
        out[i] = from_celsius(t, scale);
    }
}

}  // namespace detail

// Settings that vary from value to value: the value, R0, A, B, C and the
// range's ends in the scale (NaN for no range, -inf and +inf for the
// default), each a column of doubles that
// may repeat one value (step 0) or lie at any step in memory, and a result
// that the accessor stores. The same steps as above for each value: the
// columns are copied a block at a time into arrays of their own, over
// which the arithmetic runs on vectors; the inverse in two sweeps, the
// estimates first, as temperatures() does.
struct column {
    const char* data;
    std::ptrdiff_t step;  // in bytes
};

enum column_index { column_value, column_r0, column_a, column_b, column_c, column_lo, column_hi, column_count };

struct value_block {
    static constexpr std::ptrdiff_t size = 512;
    double copies[column_count][size];
    // Each column's rows of the block: in place where the column is
    // contiguous, else copied.
    const double* in[column_count];
    double result[size];

    // Rows start to start + m of the columns into the block; from column
    // `repeated` on, the columns repeat one value, which only row 0 takes.
    void read(const column (&columns)[column_count], std::ptrdiff_t start, std::ptrdiff_t m, int repeated) {
        for (int k = 0; k < column_count; ++k) {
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
inline bool only_r0_varies(const column (&columns)[column_count]) {
    bool constant = true;
    for (int k = column_a; k <= column_hi; ++k) {
        constant = constant && columns[k].step == 0;
    }
    return constant;
}

// The block loop of both directions: row(in, j, settings) gives the result
// of row j from the block's columns, the set and the range's ends from row
// `settings` (0 where only R0 varies, so that they stay in registers);
// finish(block, m, r0_only) may work on the block's results; store(start, m,
// results) takes them.
template <class Row, class Finish, class Store>
void each_block(std::ptrdiff_t n, const column (&columns)[column_count], Row row, Finish finish, Store store) {
    value_block block;
    const bool r0_only = only_r0_varies(columns);
    for (std::ptrdiff_t start = 0; start < n; start += value_block::size) {
        const std::ptrdiff_t m = n - start < value_block::size ? n - start : value_block::size;
        block.read(columns, start, m, r0_only ? column_a : column_count);
        if (r0_only) {
            for (std::ptrdiff_t j = 0; j < m; ++j) {
                block.result[j] = row(block.in, j, 0);
            }
        } else {
            for (std::ptrdiff_t j = 0; j < m; ++j) {
                block.result[j] = row(block.in, j, j);
            }
        }
        finish(block, m, r0_only);
        store(start, m, block.result);
    }
}

using block_columns = const double* [column_count];

template <scale_code scale, class Store>
void resistances_each(std::ptrdiff_t n, const column (&columns)[column_count], Store store) {
    const auto row = [](const block_columns& in, std::ptrdiff_t j, std::ptrdiff_t settings) {
        const double lo = in[column_lo][settings];
        const double hi = in[column_hi][settings];
        // The forward rule checks the temperature alone: no resistance of an end.
        const bool by_default = default_ends(lo, hi);
        const measurement_range rule{0.0, 0.0, by_default ? from_celsius(iec_range_lo, scale) : lo,
                                     by_default ? from_celsius(iec_range_hi, scale) : hi, 0.0, 0.0};
        return resistance_in_range<scale>(in[column_value][j],
                                          {in[column_a][settings], in[column_b][settings], in[column_c][settings]},
                                          in[column_r0][j], !(std::isnan(lo) || std::isnan(hi)), rule);
    };
    each_block(n, columns, row, [](value_block&, std::ptrdiff_t, bool) {}, store);
}

// Two sweeps, as temperatures() makes them: the estimates, then the
// refinement of those below 0 degC, and the scale.
template <scale_code scale, class Store>
void temperatures_each(std::ptrdiff_t n, const column (&columns)[column_count], Store store) {
    const auto estimate = [](const block_columns& in, std::ptrdiff_t j, std::ptrdiff_t settings) {
        const sensor probe{in[column_r0][j], {in[column_a][settings], in[column_b][settings], in[column_c][settings]},
                           scale};
        const double lo = in[column_lo][settings];
        const double hi = in[column_hi][settings];
        const measurement_range rule = range_of_ends_checked(probe, lo, hi);
        const double r = in[column_value][j];
        return std::isnan(lo) || std::isnan(hi) || rule.accepts_resistance(r) ? starting_estimate(r, probe.set, probe.r0)
                                                                              : refused;
    };
    const auto refine = [](value_block& block, std::ptrdiff_t m, bool r0_only) {
        const block_columns& in = block.in;
        for (std::ptrdiff_t j = 0; j < m; ++j) {
            const std::ptrdiff_t settings = r0_only ? 0 : j;
            double t = block.result[j];
            if (t < 0.0) {
                t = refine_below_zero(t, in[column_value][j],
                                      {in[column_a][settings], in[column_b][settings], in[column_c][settings]},
                                      in[column_r0][j])
                        .celsius;
            }
            block.result[j] = from_celsius(t, scale);
        }
    };
    each_block(n, columns, estimate, refine, store);
}

// Calls loop with the scale code as a compile-time constant.
template <class Loop>
void with_scale(scale_code scale, Loop loop) {
    switch (scale) {
    case VORN_SCALE_FAHRENHEIT:
        return loop(std::integral_constant<scale_code, VORN_SCALE_FAHRENHEIT>{});
    case VORN_SCALE_KELVIN:
        return loop(std::integral_constant<scale_code, VORN_SCALE_KELVIN>{});
    default:
        return loop(std::integral_constant<scale_code, VORN_SCALE_CELSIUS>{});
    }
}

// Resistances in ohms of n temperatures in the sensor's scale. With a range,
// a temperature outside it gives NaN.
inline void resistances(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                        const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    with_scale(s.scale, [&](auto scale) {
        detail::resistances<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

// Temperatures in the sensor's scale of n resistances in ohms. With a range,
// a resistance outside the resistances of its ends gives NaN.
inline void temperatures(const double* in, double* out, std::ptrdiff_t n, const sensor& s,
                         const std::optional<measurement_range>& range) {
    const measurement_range rule = range.value_or(measurement_range{});
    with_scale(s.scale, [&](auto scale) {
        detail::temperatures<scale()>(in, out, n, s.set, s.r0, range.has_value(), rule);
    });
}

}  // namespace vornconv::core
