// SPDX-License-Identifier: MIT
// The version of the library whose steps the core runs, as its faces report
// it.
#pragma once

#include <string>

#include "vornconv.h"

namespace vornconv::core {

inline constexpr int version_major = VORNCONV_VERSION_MAJOR;
inline constexpr int version_minor = VORNCONV_VERSION_MINOR;
inline constexpr int version_patch = VORNCONV_VERSION_PATCH;
// What vorn_library_version writes: 100 * major + minor.
inline constexpr int version_number = VORNCONV_VERSION;

// major.minor.patch
inline std::string version_string() {
    return std::to_string(version_major) + "." + std::to_string(version_minor) + "." + std::to_string(version_patch);
}

}  // namespace vornconv::core
