// SPDX-License-Identifier: MIT
// Tables for firmware: ADC code -> temperature in whole units, by linear
// interpolation in integers between entries 2^shift codes apart, with the
// maximum error of each table proven over every code of its span.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversion.h"

namespace vornconv::core {

enum class firmware_type { int16, int32 };

// The values a table of the type may hold; the type's two extremes are
// kept for codes below and above the span.
struct type_limits {
    std::int32_t below;  // the type's lowest value
    std::int32_t above;  // its highest
    constexpr std::int32_t lowest() const { return below + 1; }
    constexpr std::int32_t highest() const { return above - 1; }
};

type_limits limits_of(firmware_type type);

// The codes from first to last, both included.
struct code_span {
    std::uint32_t first;
    std::uint32_t last;
};

// The true temperature of every code of the span, in the conversion's
// scale: the curve's fine_temperature of the code's resistance (code / 2^N
// * Rref - lead, the conversion's own steps). Index: code - first.
std::vector<double> true_temperatures(const conversion& c, code_span span);

struct firmware_table {
    int shift;                          // entries 2^shift codes apart
    std::vector<std::int32_t> entries;  // in units, at codes first + k 2^shift
    double max_error;                   // degrees of the scale
    std::uint32_t max_error_code;       // the first code where it occurs

    // Whether the interpolation's product, the largest rise between two
    // entries times the largest fraction plus half a step, fits in 32 bits:
    // then 32-bit arithmetic gives the same results, and firmware needs no
    // 64-bit multiply.
    bool fits_32_bits() const;
};

// The entries that a table needs: every code of the span has an entry at or
// before it and, with interpolation, one after it.
std::size_t entry_count(code_span span, int shift);

// The result in units for a code of the span: exactly the integer steps of
// the emitted C function. The entries rise: entries[k + 1] >= entries[k].
inline std::int32_t interpolate(const std::int32_t* entries, int shift, std::uint32_t first, std::uint32_t code) {
    const std::uint32_t offset = code - first;
    if (shift == 0) {
        return entries[offset];
    }
    const std::int32_t t0 = entries[offset >> shift];
    const std::int32_t t1 = entries[(offset >> shift) + 1u];
    const std::uint32_t frac = offset & ((std::uint32_t{1} << shift) - 1u);
    const std::uint32_t difference = static_cast<std::uint32_t>(t1) - static_cast<std::uint32_t>(t0);
    const std::uint64_t rise = static_cast<std::uint64_t>(difference) * frac;
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(t0) + static_cast<std::int64_t>((rise + half) >> shift));
}

// Why a step has no table.
struct firmware_refusal {
    enum kind { no_temperature, beyond_type, not_rising } why;
    std::string message;
};

// The table of a step: its entries, the true temperatures at their codes in
// units rounded to nearest, and its maximum error over every code of the
// span, against `truth` (true_temperatures of the span); or why not: an
// entry has no temperature, lies beyond the type, or the entries do not
// rise.
std::variant<firmware_table, firmware_refusal> make_firmware_table(const conversion& c, code_span span,
                                                                   const std::vector<double>& truth, double unit,
                                                                   firmware_type type, int shift);

// The largest shift worth a table: 2^shift beyond the span's length, and at
// most 24.
int largest_shift(code_span span);

// Every step's table for a span, and the one to ship.
struct firmware_step {
    int shift;
    std::optional<firmware_table> table;  // nullopt: its entries do not fit the type
};

struct firmware_plan {
    code_span span;
    firmware_type type;                  // the type asked for, or the narrowest that holds the span
    // Half the ADC's step (1/2 LSB) as a temperature, in degrees of the
    // scale: the largest over the span, from the slope at its codes. The
    // quantisation of the reading itself, which no table removes.
    double half_step;
    std::vector<firmware_step> steps;    // shift 0 to largest_shift(span)
    std::optional<std::size_t> chosen;   // the largest step whose error is at most max_error
    std::optional<std::size_t> best;     // the step of the smallest error

    const firmware_table& table(std::size_t k) const { return *steps[k].table; }
};

struct firmware_plan_refusal {
    enum kind { beyond_type, no_table } why;
    double t = 0.0;            // beyond_type: a true temperature of the span's ends that the type cannot hold in units
    double finest_unit = 0.0;  // the unit, two significant digits rounded up, that would hold it
    std::string message;       // no_table: why a step has no table
};

// The plan of a table of codes `span` in units of `unit` of the conversion's
// scale, in the type (nullopt: int16 where it holds the span's temperatures
// in units, else int32), with at most max_error.
std::variant<firmware_plan, firmware_plan_refusal> plan_firmware(const conversion& c, code_span span, double unit,
                                                                 std::optional<firmware_type> type, double max_error);

// The span of codes from the code nearest to `from` to the code nearest to
// `to` (temperatures of the conversion's scale), each end moved inward
// until the conversion converts its code: so that the converter and a
// table agree on every code of the span. nullopt where no code is left.
std::optional<code_span> span_of(const conversion& c, std::uint32_t first, std::uint32_t last);

}  // namespace vornconv::core
