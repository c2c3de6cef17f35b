// SPDX-License-Identifier: MIT
#include "tolerance_classes.h"

#include <cmath>
#include <limits>

namespace vornconv::core {

std::optional<std::size_t> class_named(std::string_view word) {
    for (std::size_t k = 0; k < tolerance_classes.size(); ++k) {
        if (same_word(word, tolerance_classes[k].name)) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<element_kind> element_named(std::string_view word) {
    if (same_word(word, element_names[0])) {
        return element_kind::wire;
    }
    if (same_word(word, element_names[1])) {
        return element_kind::film;
    }
    return std::nullopt;
}

std::string_view element_description(element_kind e) { return e == element_kind::wire ? "wire-wound" : "film"; }

double validity_lo(const tolerance_class& c, element_kind e, scale_code scale) {
    return from_celsius(c.lo(e), scale);
}

double validity_hi(const tolerance_class& c, element_kind e, scale_code scale) {
    return from_celsius(c.hi(e), scale);
}

bool holds_at(const tolerance_class& c, element_kind e, double t, scale_code scale) {
    return validity_lo(c, e, scale) <= t && t <= validity_hi(c, e, scale);
}

double tolerance_at(const tolerance_class& c, element_kind e, double t, scale_code scale) {
    if (!holds_at(c, e, t, scale)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double celsius = to_celsius(t, scale);
    return difference_from_celsius(c.fixed + c.per_degree * std::fabs(celsius), scale);
}

}  // namespace vornconv::core
