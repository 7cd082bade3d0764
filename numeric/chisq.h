// Upper-tail probability of the chi-square distribution.
//
// chisqp(x, df) = Q(df/2, x/2), the regularised upper incomplete gamma
// function, to full relative precision for every x: the tail is never cut
// off at a large x, it underflows to 0 only where the true value is below
// the smallest double.
//   x <= 0 (and -infinity): 1;  x = +infinity: 0;
//   x NaN (missing values included): the ordinary missing value;
//   df < 1: the ordinary missing value (no distribution to speak of).
#pragma once

namespace zov {

double chisqp(double x, int df);

// Q(a, x), the regularised upper incomplete gamma function, a > 0, x > 0
// (no checks: chisqp guards the arguments).
double gammaq(double a, double x);

}  // namespace zov
