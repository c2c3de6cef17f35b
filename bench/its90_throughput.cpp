// SPDX-License-Identifier: MIT
// Temperature from resistance for an SPRT by ITS-90, per subrange, on one
// core: a million resistances across the subrange, converted five times;
// the best time counts. Run: taskset -c 1 build/bin/its90_throughput
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/its90.h"

namespace its90 = vornconv::core::its90;

int main() {
    // Coefficients of the sizes that certificates give.
    const std::vector<std::vector<double>> coefficients = {
        {-1.2e-4, 2.1e-5, 2.4e-8, -3.1e-9, 4.2e-10, -5.3e-11, 6.1e-12},
        {-1.5e-4, 1.2e-5, -2.3e-6, 4.4e-7, 9.1e-8},
        {-1.6e-4, 1.1e-5, 2.5e-6},
        {-1.7e-4, 1.3e-5},
        {-2.8e-4, 1.9e-5},
        {-1.4e-4, -1.1e-5, 3.1e-6, 2.2e-5, 3.3756},
        {-1.4e-4, -1.1e-5, 3.1e-6},
        {-1.3e-4, -1.2e-5},
        {-1.2e-4, -1.4e-5},
        {-1.1e-4},
        {-1.0e-4},
    };
    constexpr std::size_t n = 1000000;
    std::printf("subrange\tmillion conversions a second\n");
    double checksum = 0.0;
    for (std::size_t k = 0; k < its90::subranges.size(); ++k) {
        its90::sprt s{25.5, &its90::subranges[k], {}};
        for (std::size_t j = 0; j < coefficients[k].size(); ++j) {
            s.c[j] = coefficients[k][j];
        }
        std::vector<double> r(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = s.range->lo + (s.range->hi - s.range->lo) * (static_cast<double>(i) + 0.5) / n;
            r[i] = its90::resistance(s, t);
        }
        double best = 1e30;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            double sum = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                sum = sum + its90::temperature(s, r[i]);
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = took.count() < best ? took.count() : best;
            checksum = checksum + sum;
        }
        std::printf("%d\t%.2f\n", s.range->number, static_cast<double>(n) / best / 1e6);
    }
    std::fprintf(stderr, "checksum %.17g\n", checksum);
    return 0;
}
