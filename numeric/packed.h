// Symmetric positive-definite matrices in packed storage: the Cholesky
// factor, solves for one and for several right-hand sides, the determinant
// and the inverse, by the classical packed Cholesky algorithms.
//
// Packed storage holds the upper triangle column by column: element (i, j),
// i <= j, 1-based, is ap[i + j(j-1)/2 - 1].  After chlfac the same array
// holds R with A = R'R and R's diagonal positive.
#pragma once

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
// chlsol's job).
void chlsolm(const double* ap, int n, int m, int job, double* b);

// With ap holding R: the tens digit of job asks for the determinant of A as
// det[0] * 10^det[1] with 1 <= det[0] < 10 (det[0] = 0 for a zero
// determinant); the units digit replaces R by the upper triangle of A^-1.
void chldtiv(double* ap, int n, double det[2], int job);

}  // namespace zov
