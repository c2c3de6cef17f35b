// SPDX-License-Identifier: MIT
// exp, log and atan in a fixed order of double operations (+, -, *, / and exact
// scalings by powers of two), so that they give the same bits on every
// platform the project builds, whatever its libm: the ITS-90 functions and
// the coverage statistics rest on them. Each is within a few units in the last place of the true value.
#pragma once

namespace vornconv::core {

// e^x: x = k ln 2 / 32 + r with |r| <= ln 2 / 64 (ln 2 in two parts, so
// that k ln 2 / 32 is exact), e^r by its Taylor polynomial to degree 6,
// times 2^(j/32) from a table, j = k mod 32, scaled by 2^(k div 32). NaN
// for NaN; 0 and +inf beyond the doubles' reach.
double portable_exp(double x);

// ln x: x = m 2^e with m in [sqrt(1/2), sqrt(2)); m near c = 1 + j/64,
// ln m = ln c (from a table) + 2 atanh(s), s = (m - c) / (m + c), by its
// series to s^7; plus e ln 2. Near 1, c = 1 and ln c = 0: no cancellation.
// NaN for NaN and x < 0, -inf for 0, +inf for +inf.
double portable_log(double x);

// atan x: for |x| > 1, pi/2 - atan(1/|x|) (pi/2 in two parts); the
// argument halved twice by atan y = 2 atan(y / (1 + sqrt(1 + y^2))), to at
// most tan(pi/16), and its odd series to y^27. NaN for NaN, +-pi/2 for
// +-inf.
double portable_atan(double x);

}  // namespace vornconv::core
