// Symmetric positive-definite matrices in packed storage: the Cholesky
// factor, solves for one and for several right-hand sides, the determinant
// and the inverse, by the classical packed Cholesky algorithms.
//
// Packed storage holds the upper triangle column by column: element (i, j),
// i <= j, 1-based, is ap[i + j(j-1)/2 - 1].  After chlfac the same array
// holds R with A = R'R and R's diagonal positive.
#pragma once

#include <cmath>

#include "numeric/power.h"

namespace zov {

// 0-based index of element (i, j), i <= j, both 1-based.
constexpr long packedIndex(int i, int j) {
  return static_cast<long>(i) + static_cast<long>(j) * (j - 1) / 2 - 1;
}

// Replaces A by R in place.  info = 0 on success, otherwise the column j at
// which the pivot d was not positive: a pivot within 2.220446049250314e-16
// below zero is stored as 0; a more negative one leaves A's diagonal
// element as it was.  n = 0 returns info 0.
void chlfac(double* ap, int n, int& info);

// With ap holding R: job = 0 solves A x = b (b overwritten by x); job != 0
// only the forward substitution R'y = b.
void chlsol(const double* ap, int n, double* b, int job);

// With ap holding R, for the m right-hand sides held as n rows of m values
// (row j, column c at b[(j-1) m + c - 1]): job != 0 solves A X = B in place;
// job = 0 only the forward substitution R'Y = B (the reverse sense of
// chlsol's job).  In the back substitution R X = Y a multiplier (a value
// of X just solved) at most multiplierTolerance of its column adds
// nothing to the rows above it.
void chlsolm(const double* ap, int n, int m, int job, double* b);

// The zero tolerance of the multipliers of chlsolm's back substitution in
// a column whose forward solution Y has `largestValue` as its largest
// finite |value|, with `largestPivot` the largest diagonal element of R:
// 3.834e-20 of the size of the column's solution, largestValue over
// largestPivot.  Relative to the column and the factor, so that a column
// multiplied by any unit (or the factor's matrix by any positive number)
// is solved with the same multipliers taken for zero: a column in units
// of 1e-30 keeps every one that a column in units of 1 keeps.  0 when
// the factor has no positive finite diagonal: then only 0 adds nothing.
inline double multiplierTolerance(double largestValue, double largestPivot) {
  if (!(largestPivot > 0) || !std::isfinite(largestPivot)) return 0.0;
  return kZeroTolerance * largestValue / largestPivot;
}

// With ap holding R: the tens digit of job asks for the determinant of A as
// det[0] * 10^det[1] with 1 <= det[0] < 10 (det[0] = 0 for a zero
// determinant); the units digit replaces R by the upper triangle of A^-1.
void chldtiv(double* ap, int n, double det[2], int job);

// With ap holding R: the upper triangle of A^-1 in the units of R's
// columns.  units[j - 1] := the power of two nearest to the largest |R(i, j)|
// of column j (1 for a column of zeros), and ap := the upper triangle of
// ((R U^-1)'(R U^-1))^-1 = U A^-1 U, U = diag(units).  Element (i, j) of
// A^-1 is ap(i, j) / (units[i - 1] units[j - 1]), and the root of a
// diagonal one sqrt(ap(j, j)) / units[j - 1].  A column far from 1 in size
// (a regressor of 1e-200) has diagonal elements of A^-1 beyond the range of
// a double (their roots are within it), and a column of 1e200 has them
// below it; formed in units, each stays a number of ordinary size.  The
// units are powers of two, so where A^-1 itself is within range the
// elements divided back equal those of chldtiv to the last bit.
void chldtivUnits(double* ap, int n, double* units);

}  // namespace zov
