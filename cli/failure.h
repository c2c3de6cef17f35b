// SPDX-License-Identifier: MIT
// Errors as values. A step of a command that cannot go on returns a
// failure; the command hands it up unchanged, and main alone prints its
// message and exits with its status. Nothing in the converter exits from
// anywhere else.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vornconv_cli {

inline constexpr int exit_bad_values = 1;
inline constexpr int exit_usage = 2;

struct failure {
    std::string message;
    int status = exit_usage;
};

// A usage error: its message, exit status 2, nothing on standard output.
inline failure usage_failure(std::string message) { return {std::move(message), exit_usage}; }

// A value, or the failure that stands in its place.
template <class T>
class result {
public:
    result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    result(failure f) : v_(std::in_place_index<1>, std::move(f)) {}

    bool ok() const { return v_.index() == 0; }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const failure& error() const { return std::get<1>(v_); }

private:
    std::variant<T, failure> v_;
};

// Nothing wrong, or a failure.
using checked = std::optional<failure>;

}  // namespace vornconv_cli
