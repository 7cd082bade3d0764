// Default critical value of the outlier t-statistics for n observations at
// level alpha.
//
// With A(m) = sqrt(2 ln m) and B(m) = (ln ln m + c) / (2 A(m)), c = ln(4 pi)
// as the constant 2.5310242470998636 (pi rounded to 3.141592654), the
// asymptotic value is A(n) - B(n) - ln(-ln(2 - sqrt(1 + alpha)) / 2) / A(n)
// (the extreme-value limit of the largest of n absolute normal deviates).  The default interpolates between the exact value for two
// observations and the asymptotic values at 100 and 200 observations by a
// curve beta1 + beta2 B(n) + beta3 A(n).  Failures give the ordinary missing
// value.
#pragma once

namespace zov {

// The asymptotic critical value; n = 1 has none: alpha is overwritten with
// the missing value and the missing value returned.
double otlasym(int n, double& alpha);

// The default critical value: the two-sided normal point for n = 1, else the
// interpolating curve.  Missing when a quantile or the 3 x 3 system fails.
double otlcrit(int n, double alpha);

// Solves A x = b for n <= 3 (A column-major with leading dimension lda) by
// Gaussian elimination on rows scaled by their largest coefficient, with
// partial pivoting (the first of equal candidates wins).  status 1 solved;
// 2 singular (a pivot of the scaled rows zero by dbleq, or a row of zeros
// beside the largest coefficient), x untouched.
// Returns 0.
int gaussol(int n, const double* a, const double* b, int lda, double* x,
            int& status);

}  // namespace zov
