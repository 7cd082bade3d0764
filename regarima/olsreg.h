// Ordinary least squares through the packed normal equations.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// Regresses the last of the n columns of the row-major matrix x (rows rows,
// rowLength values a row, rowLength = n) on the others: b(1 .. n - 1).
// packed (capacity doubles) receives the Cholesky factor R of [X y]'[X y]:
// column n above the diagonal holds R^-T X'y and its last diagonal element
// the square root of the residual sum of squares.  info = 0, or the first
// column k < n whose pivot is not positive (b untouched); a failing pivot in
// column n alone (an exact fit) is success.  n (n + 1) / 2 above the
// capacity: 637/130 in the log and the fatal-error flag.  Returns 0.
int olsreg(stepControl& state, const double* x, int rows, int n, int rowLength,
           double* b, double* packed, int capacity, int& info);

// The packed upper triangle (by columns) of the cross products of the n
// columns of the row-major matrix x (rows rows, rowLength values a row).
void xtxcross(const double* x, int rows, int n, int rowLength, double* packed);

// The plain form of xtxcross: every cell adds its products x(t, i) x(t, j)
// row by row in order.  xtxcross (cells in registers, four rows a pass)
// and the lane form give the same bits.
void xtxcrossReference(const double* x, int rows, int n, int rowLength,
                       double* packed);

}  // namespace zov
