// SPDX-License-Identifier: MIT
// The array kernels against the scalar steps, over a table of settings:
// every value of every block (R0 alone varying, or every setting) has the
// bits of core::conversion with the same sensor and range, NaN where the
// range refuses it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/array_conversions.h"
#include "core/conversion.h"

namespace {

namespace core = vornconv::core;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double x) { return std::isnan(x) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(x); }

struct setting {
    const char* what;
    core::scale_code scale;
    double r0;
    std::int32_t type;
    double lo, hi;  // in the scale; NaN: no range; -inf, inf: the default
};

const setting settings[] = {
    {"Pt100, default range", VORN_SCALE_CELSIUS, 100.0, VORN_TYPE_IEC, -inf, inf},
    {"Pt1000 US, degF, default range", VORN_SCALE_FAHRENHEIT, 1000.0, VORN_TYPE_US, -inf, inf},
    {"Pt500 set 3, K, default range", VORN_SCALE_KELVIN, 500.0, VORN_TYPE_3, -inf, inf},
    {"Pt100, no range", VORN_SCALE_CELSIUS, 100.0, VORN_TYPE_IEC, nan, nan},
    {"Pt100 set 1, degF range 0:465.53", VORN_SCALE_FAHRENHEIT, 100.0, VORN_TYPE_1, 0.0, 465.53},
    {"Pt100, K range 73.15:1123.15", VORN_SCALE_KELVIN, 100.0, VORN_TYPE_IEC, 73.15, 1123.15},
};

// The conversion of a setting as a face builds it.
core::conversion conversion_of(const setting& s) {
    core::conversion_settings c;
    c.equation = core::cvd_curve{s.r0, core::set_of_type(s.type).coefficients(), core::row_of(core::set_of_type(s.type))};
    c.scale = s.scale;
    if (core::default_ends(s.lo, s.hi)) {
        c.range = core::default_range(c.equation, s.scale);
    } else if (!std::isnan(s.lo)) {
        c.range = core::range_of(c.equation, s.lo, s.hi, s.scale, s.scale);
    }
    return core::conversion(c);
}

// Temperatures across and beyond the range, its ends and their neighbours.
std::vector<double> temperatures_for(const setting& s) {
    const core::conversion c = conversion_of(s);
    const core::measurement_range r = core::default_range(c.settings().equation, s.scale);
    std::vector<double> t;
    for (int i = -20; i <= 1020; ++i) {
        t.push_back(r.lo + (r.hi - r.lo) * i / 1000.0);
    }
    for (const double end : {r.lo, r.hi, s.lo, s.hi}) {
        if (std::isfinite(end)) {
            t.insert(t.end(), {end, std::nextafter(end, -inf), std::nextafter(end, inf)});
        }
    }
    t.push_back(nan);
    return t;
}

TEST(ArrayConversions, ContiguousAndBlockKernelsGiveTheScalarBits) {
    for (const setting& s : settings) {
        SCOPED_TRACE(s.what);
        const core::conversion c = conversion_of(s);
        const std::vector<double> ts = temperatures_for(s);
        const std::size_t n = ts.size();
        std::vector<double> rs(n);
        for (std::size_t i = 0; i < n; ++i) {
            rs[i] = core::resistance(c.settings().equation, ts[i], s.scale);  // unchecked, to reach every end
        }
        // And the range's widened resistance ends with the next double beyond.
        if (const auto& r = c.settings().range) {
            const double ends[] = {r->r_lo, std::nextafter(r->r_lo, -inf), r->r_hi, std::nextafter(r->r_hi, inf)};
            for (std::size_t k = 0; k < 4; ++k) {
                rs[n - 1 - k] = ends[k];
            }
        }
        const core::coefficient_set set = core::set_of_type(s.type).coefficients();
        const core::sensor probe{s.r0, set, s.scale};
        const std::optional<core::measurement_range> range = core::range_of_ends(probe, s.lo, s.hi);
        std::vector<double> forward(n), inverse(n);
        core::resistances(ts.data(), forward.data(), static_cast<std::ptrdiff_t>(n), probe, range);
        core::temperatures(rs.data(), inverse.data(), static_cast<std::ptrdiff_t>(n), probe, range);
        // Blocks: the settings as columns, each a value a row.
        std::vector<double> r0s(n, s.r0), as(n, set.a), bs(n, set.b), cs(n, set.c), los(n, s.lo), his(n, s.hi);
        for (const bool r0_only : {true, false}) {
            std::vector<double> block_forward(n), block_inverse(n);
            const core::block_columns t_columns{ts.data(), r0s.data(), as.data(), bs.data(), cs.data(), los.data(),
                                                his.data()};
            const core::block_columns r_columns{rs.data(), r0s.data(), as.data(), bs.data(), cs.data(), los.data(),
                                                his.data()};
            core::with_scale(s.scale, [&](auto scale) {
                core::resistances_of_block<scale()>(t_columns, static_cast<std::ptrdiff_t>(n), r0_only,
                                                    block_forward.data());
                core::temperatures_of_block<scale()>(r_columns, static_cast<std::ptrdiff_t>(n), r0_only,
                                                     block_inverse.data());
            });
            for (std::size_t i = 0; i < n; ++i) {
                const core::outcome f = c.resistance_side(ts[i]);
                const core::outcome b = c.temperature_side(rs[i]);
                const double expected_forward = f.trouble == core::problem::none ? f.value : nan;
                const double expected_inverse = b.trouble == core::problem::none ? b.value : nan;
                ASSERT_EQ(bits(forward[i]), bits(expected_forward)) << "t = " << ts[i];
                ASSERT_EQ(bits(block_forward[i]), bits(expected_forward)) << "t = " << ts[i] << ", r0_only " << r0_only;
                ASSERT_EQ(bits(inverse[i]), bits(expected_inverse)) << "r = " << rs[i];
                ASSERT_EQ(bits(block_inverse[i]), bits(expected_inverse)) << "r = " << rs[i] << ", r0_only " << r0_only;
            }
        }
    }
}

}  // namespace
