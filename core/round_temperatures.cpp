// SPDX-License-Identifier: MIT
#include "round_temperatures.h"

#include <cmath>

namespace vornconv::core {

std::vector<double> round_temperatures(double lo, double hi, int most_between) {
    if (!(hi > lo)) {
        return {lo};
    }
    // The step m 10^e, m 1, 2 or 5.
    const double mantissas[3] = {1.0, 2.0, 5.0};
    int e = -3;
    std::size_t m = 0;
    const auto power = [](int e) {
        double p = 1.0;
        for (int k = 0; k < (e < 0 ? -e : e); ++k) {
            p = p * 10.0;
        }
        return p;
    };
    const auto at = [&](double n) { return e >= 0 ? n * mantissas[m] * power(e) : n * mantissas[m] / power(e); };
    while ((hi - lo) / at(1.0) > most_between && e < 300) {
        m = (m + 1) % 3;
        e += m == 0 ? 1 : 0;
    }
    const double step = at(1.0);
    std::vector<double> ts{lo};
    for (double n = std::floor(lo / step) + 1.0; at(n) < hi; n = n + 1.0) {
        const double t = at(n);
        if (t - lo > step * 1e-6 && hi - t > step * 1e-6) {
            ts.push_back(t);
        }
    }
    ts.push_back(hi);
    return ts;
}

}  // namespace vornconv::core
