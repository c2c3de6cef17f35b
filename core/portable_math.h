// exp and log in a fixed order of double operations (+, -, *, / and exact
// scalings by powers of two), so that they give the same bits on every
// platform the project builds, whatever its libm: the ITS-90 functions rest
// on them. Each is within a few units in the last place of the true value.
#pragma once

namespace vornconv::core {

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts, so that
// k ln 2 is exact), e^r by its Taylor polynomial to degree 13, then scaled
// by 2^k. NaN for NaN; 0 and +inf beyond the doubles' reach.
double portable_exp(double x);

// ln x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s),
// s = (m - 1) / (m + 1), by its series to s^23, plus e ln 2. NaN for NaN
// and x < 0, -inf for 0, +inf for +inf.
double portable_log(double x);

}  // namespace vornconv::core
