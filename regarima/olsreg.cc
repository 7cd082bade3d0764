/*
 * Fits least squares by forming the cross products of all n columns, response last, and factoring
 * them in place, so one packed triangle serves as input, factor and source of the solution. olsreg
 * checks the capacity, calls xtxcross, then chlfac, and finishes with back substitution into b.
 * xtxcross sends one to four columns to crossOfFew and larger n to a blocked loop, both adding in
 * the row order of xtxcrossReference so that rounding agrees.
 */
#include "regarima/olsreg.h"

#include <algorithm>

#include "numeric/one_based.h"
#include "numeric/packed.h"
#include "numeric/vector.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

namespace {

// xtxcross for N columns: every cell's sum held in a register, adding its
// products row by row in order from 0.
template <int N>
inline void crossOfFew(const double* x, int rows, int rowLength,
                       double* packed) {
  constexpr int kCells = N * (N + 1) / 2;
  double cell[kCells];
  for (int e = 0; e < kCells; ++e) cell[e] = 0.0;
  for (int r = 0; r < rows; ++r) {
    const double* row = x + static_cast<long>(r) * rowLength;
    // The running index relies on the packed column order: for N = 3 the cells are (1,1), (1,2),
    // (2,2), (1,3), (2,3), (3,3).
    int e = 0;
    for (int j = 0; j < N; ++j)
      for (int i = 0; i <= j; ++i) cell[e++] += row[i] * row[j];
  }
  for (int e = 0; e < kCells; ++e) packed[e] = cell[e];
}

}  // namespace

void xtxcrossReference(const double* x, int rows, int n, int rowLength,
                       double* packed) {
  std::fill(packed, packed + static_cast<long>(n) * (n + 1) / 2, 0.0);
  for (int r = 0; r < rows; ++r) {
    const oneBased<const double> X(x + static_cast<long>(r) * rowLength, n);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i) packed[packedIndex(i, j)] += X(i) * X(j);
  }
}

ZOV_WIDE_KERNEL void xtxcross(const double* x, int rows, int n, int rowLength,
                              double* packed) {
  switch (n) {
    case 1:
      return crossOfFew<1>(x, rows, rowLength, packed);
    case 2:
      return crossOfFew<2>(x, rows, rowLength, packed);
    case 3:
      return crossOfFew<3>(x, rows, rowLength, packed);
    case 4:
      return crossOfFew<4>(x, rows, rowLength, packed);
    default:
      break;
  }
  const long cells = static_cast<long>(n) * (n + 1) / 2;
  std::fill(packed, packed + cells, 0.0);
  // Four rows at a time: each cell still adds its products row by row in
  // order, with one load and store of the cell per four rows.
  int r = 0;
  // With 10 rows, two passes take rows 0 to 7 and the loop below adds the last two; fewer than
  // four rows go there directly.
  for (; r + 4 <= rows; r += 4) {
    const double* __restrict r0 = x + static_cast<long>(r) * rowLength;
    const double* __restrict r1 = r0 + rowLength;
    const double* __restrict r2 = r1 + rowLength;
    const double* __restrict r3 = r2 + rowLength;
    for (int j = 1; j <= n; ++j) {
      const double a0 = r0[j - 1], a1 = r1[j - 1], a2 = r2[j - 1],
                   a3 = r3[j - 1];
      double* __restrict col = packed + packedIndex(1, j);
      for (int i = 0; i < j; ++i) {
        double c = col[i];
        // Four separate additions keep the rounding of the row-by-row sum; adding the products to
        // each other first could change the last bits.
        c += r0[i] * a0;
        c += r1[i] * a1;
        c += r2[i] * a2;
        c += r3[i] * a3;
        col[i] = c;
      }
    }
  }
  for (; r < rows; ++r) {
    const double* row = x + static_cast<long>(r) * rowLength;
    for (int j = 1; j <= n; ++j) {
      const double xj = row[j - 1];
      // The packed matrix never overlaps x: the column loop vectorises.
      double* __restrict col = packed + packedIndex(1, j);
      const double* __restrict in = row;
      for (int i = 0; i < j; ++i) col[i] += in[i] * xj;
    }
  }
}

int olsreg(stepControl& state, const double* x, int rows, int n, int rowLength,
           double* b, double* packed, int capacity, int& info) {
  // Tested before anything is written: on this exit b, packed and info keep their old contents,
  // and only state.fatal tells the caller.
  if (static_cast<long>(n) * (n + 1) / 2 > capacity) {
    char buffer[80];
    int length =
        xmsfmt(currentSession(), buffer, 79, kCatX12, 130, {n, capacity});
    length = std::clamp(length, 0, 79);
    buffer[length] = '\0';
    xlogprt("%s", buffer);
    state.fatal = 1;
    return 0;
  }
  xtxcross(x, rows, n, rowLength, packed);
  chlfac(packed, n, info);
  if (info > 0 && info < n) return 0;
  const oneBased<double> B(b, n);
  // The right-hand side is copied out of column n, so the substitution leaves the factor intact
  // for the caller.
  for (int k = 1; k < n; ++k) B(k) = packed[packedIndex(k, n)];
  // Runs from the last coefficient down, since each needs the later ones removed first. For n = 3:
  // b(2) = R(2,3) / R(2,2), then b(1) = (R(1,3) - b(2) R(1,2)) / R(1,1).
  for (int k = n - 1; k >= 1; --k) {
    B(k) /= packed[packedIndex(k, k)];
    const double bk = B(k);
    for (int i = 1; i < k; ++i) B(i) -= bk * packed[packedIndex(i, k)];
  }
  // Clears an info of n, which the test above let through.
  info = 0;
  return 0;
}

}  // namespace zov
