// SPDX-License-Identifier: MIT
// The temperatures a table of uncertainties is printed at: the ends of a
// span and the round temperatures between them.
#pragma once

#include <vector>

namespace vornconv::core {

// lo, hi and the multiples of a step of 1, 2 or 5 times a power of ten
// (from 0.001 up) strictly between them, the smallest such step that gives
// at most most_between of them. Each is made from whole numbers by one
// multiplication or division, so that it is the double nearest the round
// decimal; a multiple within a millionth of a step of an end is left out.
// lo alone where lo == hi.
std::vector<double> round_temperatures(double lo, double hi, int most_between);

}  // namespace vornconv::core
