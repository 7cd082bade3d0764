// Power, exponential, guarded division, machine constants and the inverse
// transforms that carry forecasts back from the transformed scale.
//
// Missing values are the patterns of missing.h.  Each routine says which test
// it applies: "missing" (isMissing, top 16 bits all ones) or "not finite"
// (notFinite, exponent bits all ones: missing values, every NaN and both
// infinities).
//
// Overflow in expovf and powovf is reported the way the host expects of a
// numerical library: by raising a floating-point condition through the host
// kernel (raiseCondition below).  The host either ends the step, hands the
// condition to a guard, or lets execution go on, in which case the routines
// return the values stated with them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace zov {

// Bound of the guarded divisions: the double just below 2^512.
inline constexpr double kDivisionBound = 1.3407807929942596e154;
// Largest argument of an exponential that does not overflow (ln DBL_MAX).
inline constexpr double kExpMax = 709.782712893384;
// Exponentials of arguments below this count as 0 and are not evaluated.
inline constexpr double kExpMin = -708.3964185;
inline constexpr double kLargestDouble = 1.7976931348623157e308;
// Absolute tolerance of the zero and equality test dbleq.
inline constexpr double kZeroTolerance = 3.834e-20;

// Raises a condition through the host kernel (code, flags 0, no arguments,
// the host's raise marker).  When no host kernel is present, or the host
// lets execution go on, it returns.  The one place the library raises.
void raiseCondition(std::uint32_t code);

// 1 when |a - b| < 3.834e-20.  Most callers use it as an is-zero test,
// many in inner loops, so it is defined here where they can inline it.
inline bool dbleq(double a, double b) {
  return std::fabs(a - b) < kZeroTolerance;
}

// 1 when |x| is at most kZeroTolerance of `scale`: the zero test of a pivot
// or a diagonal element of a factor judged against the factor's size (its
// largest column norm or diagonal element), so that a factor of a matrix
// in any unit makes the same decision.  With scale 0 only 0 is zero; false
// for NaN.
inline bool negligibleBeside(double x, double scale) {
  return std::fabs(x) <= kZeroTolerance * scale;
}

// The binary exponent e of x = f 2^e with 0.5 <= |f| < 1, as std::frexp
// gives it; 0 for zero, infinities and NaN.  Normal numbers read it from
// the exponent bits.
inline int binaryExponent(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased != 0 && biased != 0x7ff) return biased - 1022;
  int e = 0;
  if (biased == 0 && x != 0) std::frexp(x, &e);  // subnormal
  return e;
}

// Machine constants: 1 gives 2.220446049250314e-16 (two units in the last
// place above 2^-52), 2 gives 2^-1022, 3 the largest double; any other index
// gives the ordinary missing value.
double machcon(int index);

// Integer machine parameters 1 to 10 (integer base 2, integer digits 31,
// largest integer, floating base 2, single-precision digits, minimum and
// maximum exponents, double-precision digits 53, minimum exponent -1021,
// maximum exponent 1024); 0 for any other index.
int imachp(int index);

// Double machine constants computed from imachp with powovf: index 1 or less
// 2^-52, index 2 2^-1022, index 3 or more the largest double.
double dmachp(int index);

// e^x by argument reduction and a rational form.  Above
// 709.78271289339 the overflow condition is raised (and +infinity returned
// when the host lets the run go on); below -708.3964185 the result is 0.  A
// NaN argument is returned as it is.
double expovf(double x);

// a^b.  0^b is 1 for b = 0 and 0 otherwise; an integer exponent (32-bit)
// goes by binary powering with no overflow test (a^0 is 1, NaN included); a
// negative base with a non-integer exponent raises the negative-base
// condition and gives the largest double; a real power that would overflow
// gives the ordinary missing value without a condition, one that would
// underflow 0; an exponent beyond 2147483647 in size goes through expovf and
// raises the overflow condition when the result overflows.  A NaN exponent
// gives the ordinary missing value; a NaN base with a non-integer exponent is
// returned as it is.
double powovf(double a, double b);

// x^y that never raises: status 0 on success, 1 overflow, 2 a negative base
// with a non-integer exponent (exponents of 2147483647 or more in size count
// as non-integer), 3 a zero base with an exponent at most 0.  On failure the
// result is the ordinary missing value.  A NaN operand gives the ordinary
// missing value with status 2.
double powchk(double x, double y, int& status);

// a / b guarded against overflow: a or b not finite gives the ordinary
// missing value; a quotient beyond 1.34e154 in size gives .I (toward plus
// infinity) or .M (toward minus infinity); 0 / 0 the ordinary missing value.
double safediv(double a, double b);

// c / d bounded: c or d not finite gives the ordinary missing value; a
// quotient beyond 1.34e154 in size gives +-1.34e154 (0 when c is 0).
double bnddiv(double c, double d);

// Inverse LOGIT: out = (1 / (1 + e^-y)) / scale (a scale that is not finite
// counts as 1).  Returns 0, or -1 when y is not finite (out is then y).
int invlgt(double y, double scale, double& out);

// Inverse Box-Cox: out = (lambda y + 1)^(1/lambda), e^y when |lambda| <
// 1e-8, y itself when lambda is not finite.  Returns 0; -1 for a y that is
// not finite; 1 on overflow or a failed power.  The ordinary missing value is
// stored on failure.
int invbxcx(double y, double lambda, double& out);

// Inverse of the Box-Cox transform with the lambda-squared term:
// out = (lambda y + 1 - lambda^3)^(1/lambda).  Returns as invbxcx, except
// that the missing tests of y and lambda are "missing", not "not finite".
int invbxcxa(double y, double lambda, double& out);

// Transform codes of the vector transforms.
inline constexpr int kTransformLog = 1;
inline constexpr int kTransformSqrt = 2;
inline constexpr int kTransformLogit = 3;
inline constexpr int kTransformBoxCox = 4;
inline constexpr int kTransformBoxCoxSquared = 5;

// Forward transform of n values into dst (dst may be values): 1 LOG
// ln(v + p), 2 SQRT sqrt(v + p) (a parameter that is not finite counts as 0
// in both), 3 LOGIT ln(w / (1 - w)) with w = v p (a parameter that is not
// finite counts as 1), 4 BOXCOX (v^p - 1) / p (ln v when |p| < 1e-8, values
// copied when p is not finite), 5 BOXCOX plus p^2.  Values that are not
// finite give the ordinary missing value (LOGIT passes them through); a value
// outside the domain, a failed power or a result of size 1.34e154 or more
// stores the ordinary missing value and counts as a failure.  Any other
// type copies the values.  Returns -1 when n < 1, 1 when any value failed,
// else 0.
int trnfwd(const double* values, int n, int type, double p, double* dst);

// Inverse of trnfwd: 1 e^v - p (failing above ln DBL_MAX), 2 v^2 - p
// (failing when |v| > 1.34e154), 3 invlgt, 4 invbxcx, 5 invbxcxa.  Returns
// as trnfwd.
int trninv(const double* values, int n, int type, double p, double* dst);

}  // namespace zov
