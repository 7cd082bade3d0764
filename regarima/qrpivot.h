// Dense least-squares kernels of the nonlinear ARMA estimation, after the
// QR routines of MINPACK-1 (Moré, Garbow and Hillstrom): Householder QR with
// column pivoting (Businger and Golub) and the Givens-rotation solution of
// the damped least-squares subproblem of a Levenberg-Marquardt step.
//
// Matrices are stored by columns with a leading dimension: element (i, j),
// 1-based, is a[(j - 1) ld + i - 1].  Permutations are 1-based.  A column
// norm or a diagonal element is zero when it is at most 3.834e-20 of the
// factor's size (negligibleBeside): the largest column norm of the matrix
// factored, the largest diagonal element of R and D in the solve.
#pragma once

#include <cstdint>

namespace zov {

// A P = Q R for the m x n matrix a.  On return the strict upper triangle of
// the first min(m, n) rows holds R above its diagonal and the lower
// trapezoid the Householder vectors; rdiag gets the diagonal of R, acnorm
// the column norms of the input.  With pivot nonzero ipvt(j) is the column
// of A that ended in position j (ipvt untouched otherwise); wa: n doubles.
void qrpivot(int m, int n, double* a, int lda, int pivot, std::int32_t* ipvt,
             int lipvt, double* rdiag, double* acnorm, double* wa);

// With r holding the full upper triangle of R from qrpivot (ldr >= n) and
// qtb the first n values of Q'b: the least-squares solution x of A x = b,
// D x = 0 (D = diag(diag), in A's column order).  The strict lower triangle
// of r receives S' where P'(A'A + DD)P = S'S; sdiag its diagonal; wa: n
// doubles.  The upper triangle and diagonal of r are kept.
void qrdsolve(int n, double* r, int ldr, const std::int32_t* ipvt,
              const double* diag, const double* qtb, double* x, double* sdiag,
              double* wa);

// With the leading n x n upper triangle of r holding R of a pivoted QR
// (diagonal in place) and ipvt its permutation: r becomes the symmetric
// inverse of R'R permuted back to the column order of the factored matrix
// (the covariance step of MINPACK's covar).  Pivots at most tol |r(1,1)| are
// not accepted (tol <= 0: machine precision) and their rows and columns are
// zero.  rank = 0 when all n pivots were accepted, else the number accepted
// (-32767 for none).  n <= 133.
void covinv(int n, double* r, int ldr, const std::int32_t* ipvt, double tol,
            int& rank);

}  // namespace zov
