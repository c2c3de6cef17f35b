// SPDX-License-Identifier: MIT
// Walks a fixed grid of settings and inputs through all eight exports and
// prints one digest of every result's bits, so that two builds (compilers,
// flags, architectures) can be compared by a single line.
//
// NaNs are canonicalised before hashing: which NaN an invalid operation
// makes is the processor's choice (x86-64 sets the sign bit, aarch64 does
// not), and the library promises only that it is a NaN.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "vornconv.h"

namespace {

class digest {
public:
    void add(double x) {
        add_bits(std::isnan(x) ? 0x7FF8000000000000u : std::bit_cast<std::uint64_t>(x));
    }

    void add_bits(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001B3u;  // FNV-1a
        }
        ++count_;
    }

    std::uint64_t hash() const { return hash_; }
    long count() const { return count_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;
    long count_ = 0;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const double r0s[] = {1.0, 100.0, 500.0, 1000.0, 10000.0, 1e12, -100.0, 0.0, 5e-324, inf, nan};
const std::int32_t types[] = {0, 1, 2, 3, 4, 5, -1, INT32_MIN};
const std::int32_t scales[] = {0, 1, 2, 3};
const double user_sets[][3] = {
    {3.9083e-3, -5.775e-7, -4.183e-12},
    {3.85e-3, -5.85e-7, -1e-6},
    {-3.9e-3, -0.0, 0.0},
    {4e-3, 0.0, nan},
};
const double special_inputs[] = {0.0, -0.0, inf, -inf, nan, 5e-324, -5e-324, 1e300, -1e300, 1e12, -1e12};

}  // namespace

int main() {
    digest d;
    std::int32_t version = 0;
    vorn_library_version(&version);
    d.add_bits(static_cast<std::uint64_t>(version));

    for (const auto& user : user_sets) {
        vorn_set_user_parameters(user[0], user[1], user[2]);
        for (double r0 : r0s) {
            vorn_set_r0(r0);
            for (std::int32_t type : types) {
                vorn_set_type(type);
                double a, b, c;
                vorn_get_parameters(&a, &b, &c);
                d.add(a);
                d.add(b);
                d.add(c);
                for (std::int32_t scale : scales) {
                    vorn_set_scale(scale);
                    // Temperatures over and beyond the working range, each
                    // taken back through the inverse.
                    for (double t = -310.0; t <= 900.0; t += 3.7) {
                        double r, back;
                        vorn_get_resistance(t, &r);
                        vorn_get_temperature(r, &back);
                        d.add(r);
                        d.add(back);
                    }
                    // Resistances from far below zero to beyond the parabola.
                    const double span = std::isfinite(r0) && r0 != 0.0 ? r0 : 100.0;
                    for (double q = -3.2; q <= 8.0; q += 0.0137) {
                        double t;
                        vorn_get_temperature(q * span, &t);
                        d.add(t);
                    }
                    for (double x : special_inputs) {
                        double r, t;
                        vorn_get_resistance(x, &r);
                        vorn_get_temperature(x, &t);
                        d.add(r);
                        d.add(t);
                    }
                }
            }
        }
    }
    std::printf("digest %016llx over %ld values\n", static_cast<unsigned long long>(d.hash()), d.count());
    return 0;
}
