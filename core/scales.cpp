#include "scales.h"

namespace vornconv::core {

std::optional<scale_code> scale_named(std::string_view name) {
    for (const scale_entry& s : scales) {
        if (same_word(s.name, name)) {
            return s.code;
        }
    }
    return std::nullopt;
}

std::string_view unit_of(scale_code scale) {
    for (const scale_entry& s : scales) {
        if (s.code == scale) {
            return s.unit;
        }
    }
    return scales[0].unit;
}

}  // namespace vornconv::core
