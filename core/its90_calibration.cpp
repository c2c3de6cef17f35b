// SPDX-License-Identifier: MIT
#include "its90_calibration.h"

namespace vornconv::core::its90 {

std::variant<sprt_calibration, std::string> calibrate(const subrange& s, const std::vector<point>& points) {
    auto solved = fit(s, points);
    if (const auto* message = std::get_if<std::string>(&solved)) {
        return *message;
    }
    sprt_calibration c{&s, points, std::get<std::vector<double>>(std::move(solved)), {}, 0};
    sprt with_coefficients{1.0, &s, {}};
    for (std::size_t k = 0; k < c.coefficients.size(); ++k) {
        with_coefficients.c[k] = c.coefficients[k];
    }
    int lower = 0;
    int upper = 0;
    for (const point& p : points) {
        c.residual_mk.push_back((p.t90 - t90_of(s, p.w - deviation(with_coefficients, p.w))) * 1000.0);
        if (p.w != 1.0) {
            ++(s.number == 6 && p.t90 > t_aluminium ? upper : lower);
        }
    }
    // Subrange 6 fits a, b, c below aluminium and d above it; W at aluminium
    // is measured, or follows from a, b, c.
    c.dof = s.number == 6 ? (lower - 3) + (upper - 1) : lower - static_cast<int>(s.count);
    return c;
}

}  // namespace vornconv::core::its90
