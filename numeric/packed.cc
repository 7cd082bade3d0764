#include "numeric/packed.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/power.h"
#include "numeric/vector.h"

namespace zov {

namespace {
// Start of column j (1-based) of the packed triangle: element (1, j).
inline long colStart(int j) { return packedIndex(1, j); }

// x . y over n terms, x contiguous and y with stride inc, summed in order
// (as dotprd): inlined here, where the vectors are short and many.
inline double dotStride(int n, const double* x, const double* y, long inc) {
  double s = 0.0;
  for (int k = 0; k < n; ++k) s += x[k] * y[k * inc];
  return s;
}

// The multipliers' zero tolerances of the back substitution for m columns
// of y (R'Y = B solved, n rows, each row `stride` values on), into tol:
// multiplierTolerance of each column's largest finite |value| and R's
// largest diagonal element.
void multiplierTolerances(const double* ap, int n, int m, const double* y,
                          long stride, double* tol) {
  double pivot = 0;
  for (int j = 1; j <= n; ++j)
    pivot = std::max(pivot, std::fabs(ap[colStart(j) + j - 1]));
  for (int c = 0; c < m; ++c)
    tol[c] = multiplierTolerance(largestFinite(n, y + c, stride), pivot);
}

// A multiplier that adds nothing: at most its column's tolerance (false
// for NaN, which goes on to the rows above).
inline bool negligible(double v, double tol) { return std::fabs(v) <= tol; }

// The packed Cholesky factor column by column, as published.
void factorByColumns(double* ap, int n, int& info) {
  for (int j = 1; j <= n; ++j) {
    info = j;
    double s = 0.0;
    const long jc = colStart(j);
    for (int k = 1; k <= j - 1; ++k) {
      const long kc = colStart(k);
      double t = ap[jc + k - 1] - dotStride(k - 1, ap + kc, ap + jc, 1);
      t /= ap[kc + k - 1];
      ap[jc + k - 1] = t;
      s += t * t;
    }
    const double d = ap[jc + j - 1] - s;
    if (d > 0) {
      ap[jc + j - 1] = std::sqrt(d);
      continue;
    }
    if (d >= -machcon(1)) ap[jc + j - 1] = 0.0;
    return;
  }
  info = 0;
}
}  // namespace

// The packed Cholesky factor, with the bound -2^-52 (machcon(1) negated) below
// which a pivot is not set to zero.  Up to kRowOrder columns R is formed row by
// row: the entries (k, k+1 .. n) of a row do not depend on each other, so
// they are computed side by side, each from the same terms in the same
// order as column by column (its inner product from element 1, then the
// division by the pivot; the sum of squares of each column in row order).
// At a pivot that is not positive the columns to its right, which column
// by column would not have been reached, are put back as they were.
void chlfac(double* ap, int n, int& info) {
  constexpr int kRowOrder = 36;
  if (n < 1 || n > kRowOrder) {
    factorByColumns(ap, n, info);
    return;
  }
  const long cells = colStart(n + 1);
  double given[kRowOrder * (kRowOrder + 1) / 2];
  std::copy(ap, ap + cells, given);
  double squares[kRowOrder];
  std::fill(squares, squares + n, 0.0);
  for (int k = 1; k <= n; ++k) {
    const long kc = colStart(k);
    const double d = ap[kc + k - 1] - squares[k - 1];
    if (!(d > 0)) {
      info = k;
      std::copy(given + colStart(k + 1), given + cells, ap + colStart(k + 1));
      if (d >= -machcon(1)) ap[kc + k - 1] = 0.0;
      return;
    }
    const double pivot = std::sqrt(d);
    ap[kc + k - 1] = pivot;
    for (int j = k + 1; j <= n; ++j) {
      const long jc = colStart(j);
      double t = ap[jc + k - 1] - dotStride(k - 1, ap + kc, ap + jc, 1);
      t /= pivot;
      ap[jc + k - 1] = t;
      squares[j - 1] += t * t;
    }
  }
  info = 0;
}

// The solve with the packed Cholesky factor.
void chlsol(const double* ap, int n, double* b, int job) {
  for (int k = 1; k <= n; ++k) {
    const long kc = colStart(k);
    b[k - 1] = (b[k - 1] - dotprd(k - 1, ap + kc, 1, b, 1)) / ap[kc + k - 1];
  }
  if (job != 0) return;
  for (int k = n; k >= 1; --k) {
    const long kc = colStart(k);
    b[k - 1] /= ap[kc + k - 1];
    addscl(k - 1, -b[k - 1], ap + kc, 1, b, 1);
  }
}

namespace {

// chlsolm for M = 1 .. 4 columns, with the same operations in the same
// order as the general loops below (one column: as column by column; more:
// as row by row).  The sums stay in registers, and the row just solved is
// handed on in registers: its term is the last of each sum of the next row
// forwards, and its update of the row below is the last that row receives
// backwards, so neither waits for a store and a load.
template <int M>
void solveFewColumns(const double* ap, int n, int job, double* b) {
  double last[M];  // the row solved last
  for (int j = 1; j <= n; ++j) {
    const long jc = colStart(j);
    const double pivot = ap[jc + j - 1];
    double* row = b + static_cast<long>(j - 1) * M;
    double sum[M];
    for (int c = 0; c < M; ++c) sum[c] = 0.0;
    for (int k = 0; k < j - 2; ++k) {
      const double a = ap[jc + k];
      const double* from = b + static_cast<long>(k) * M;
      for (int c = 0; c < M; ++c) sum[c] += a * from[c];
    }
    if (j >= 2) {
      const double a = ap[jc + j - 2];
      for (int c = 0; c < M; ++c) sum[c] += a * last[c];
    }
    for (int c = 0; c < M; ++c) {
      last[c] = (row[c] - sum[c]) / pivot;
      row[c] = last[c];
    }
  }
  if (job == 0 || n < 1) return;
  double tol[M];
  multiplierTolerances(ap, n, M, b, M, tol);
  constexpr std::uint64_t kNegativeZero = std::uint64_t{1} << 63;
  double value[M];  // row j before its division, every update received
  for (int c = 0; c < M; ++c) value[c] = b[static_cast<long>(n - 1) * M + c];
  for (int j = n; j >= 1; --j) {
    const long jc = colStart(j);
    const double pivot = ap[jc + j - 1];
    double* row = b + static_cast<long>(j - 1) * M;
    double* below = b + static_cast<long>(j - 2) * M;
    double minus[M];
    std::uint64_t keep[M];
    for (int c = 0; c < M; ++c) {
      value[c] /= pivot;
      row[c] = value[c];
      minus[c] = -value[c];
      keep[c] = negligible(value[c], tol[c]) ? 0 : ~std::uint64_t{0};
    }
    if (j == 1) break;
    if constexpr (M == 1) {
      // A multiplier within its column's tolerance adds nothing.
      if (keep[0] == 0) {
        value[0] = below[0];
        continue;
      }
      for (int k = 0; k < j - 2; ++k) b[k] += minus[0] * ap[jc + k];
      value[0] = below[0] + minus[0] * ap[jc + j - 2];
    } else {
      // A multiplier within its column's tolerance adds -0.0 (as the
      // general loop).
      auto term = [&](int c, double a) {
        const std::uint64_t t = std::bit_cast<std::uint64_t>(minus[c] * a);
        return std::bit_cast<double>((t & keep[c]) |
                                     (kNegativeZero & ~keep[c]));
      };
      for (int k = 0; k < j - 2; ++k) {
        const double a = ap[jc + k];
        double* to = b + static_cast<long>(k) * M;
        for (int c = 0; c < M; ++c) to[c] += term(c, a);
      }
      const double a = ap[jc + j - 2];
      for (int c = 0; c < M; ++c) value[c] = below[c] + term(c, a);
    }
  }
}

}  // namespace

void chlsolm(const double* ap, int n, int m, int job, double* b) {
  switch (m) {
    case 1:
      return solveFewColumns<1>(ap, n, job, b);
    case 2:
      return solveFewColumns<2>(ap, n, job, b);
    case 3:
      return solveFewColumns<3>(ap, n, job, b);
    case 4:
      return solveFewColumns<4>(ap, n, job, b);
    default:
      break;
  }
  // With 2 .. kColumns columns each row is swept with the columns innermost
  // (contiguous, so it vectorises); every value still receives its terms in
  // the same order as column by column.
  constexpr int kColumns = 64;
  const bool byRows = m >= 2 && m <= kColumns;
  double sum[kColumns];
  std::uint64_t keep[kColumns];
  for (int j = 1; j <= n; ++j) {
    const long jc = colStart(j);
    const double pivot = ap[jc + j - 1];
    double* row = b + static_cast<long>(j - 1) * m;
    if (!byRows) {
      for (int c = 0; c < m; ++c)
        row[c] = (row[c] - dotStride(j - 1, ap + jc, b + c, m)) / pivot;
      continue;
    }
    std::fill(sum, sum + m, 0.0);
    for (int k = 0; k < j - 1; ++k) {
      const double a = ap[jc + k];
      const double* from = b + static_cast<long>(k) * m;
      for (int c = 0; c < m; ++c) sum[c] += a * from[c];
    }
    for (int c = 0; c < m; ++c) row[c] = (row[c] - sum[c]) / pivot;
  }
  if (job == 0) return;
  if (!byRows) {
    // Column by column (the columns do not meet), each with its tolerance.
    for (int c = 0; c < m; ++c) {
      double tol = 0;
      multiplierTolerances(ap, n, 1, b + c, m, &tol);
      for (int j = n; j >= 1; --j) {
        const long jc = colStart(j);
        double& v = b[static_cast<long>(j - 1) * m + c];
        v /= ap[jc + j - 1];
        // A multiplier within its column's tolerance adds nothing.
        if (negligible(v, tol)) continue;
        const double a = -v;
        for (int k = 0; k < j - 1; ++k)
          b[static_cast<long>(k) * m + c] += a * ap[jc + k];
      }
    }
    return;
  }
  double tol[kColumns];
  multiplierTolerances(ap, n, m, b, m, tol);
  for (int j = n; j >= 1; --j) {
    const long jc = colStart(j);
    const double pivot = ap[jc + j - 1];
    double* row = b + static_cast<long>(j - 1) * m;
    // The multipliers; one within its column's tolerance adds nothing,
    // here by adding -0.0, which leaves every value as it is.
    for (int c = 0; c < m; ++c) {
      row[c] /= pivot;
      sum[c] = -row[c];
      keep[c] = negligible(row[c], tol[c])
                    ? 0
                    : ~std::uint64_t{0};
    }
    constexpr std::uint64_t kNegativeZero = std::uint64_t{1} << 63;
    for (int k = 0; k < j - 1; ++k) {
      const double a = ap[jc + k];
      double* to = b + static_cast<long>(k) * m;
      for (int c = 0; c < m; ++c) {
        const std::uint64_t term = std::bit_cast<std::uint64_t>(sum[c] * a);
        to[c] += std::bit_cast<double>((term & keep[c]) |
                                       (kNegativeZero & ~keep[c]));
      }
    }
  }
}

// Determinant and inverse from the packed Cholesky factor.  The determinant is
// scaled into [1, 10) while it is not exactly zero, so that a tiny but nonzero
// determinant keeps its value.
void chldtiv(double* ap, int n, double det[2], int job) {
  if (job / 10 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double r = ap[packedIndex(i, i)];
      det[0] = r * r * det[0];
      if (det[0] == 0.0) continue;
      while (det[0] < 1.0) {
        det[0] *= 10.0;
        det[1] -= 1.0;
      }
      while (det[0] >= 10.0) {
        det[0] /= 10.0;
        det[1] += 1.0;
      }
    }
  }
  if (job % 10 == 0) return;
  // R^-1 in place.
  for (int k = 1; k <= n; ++k) {
    const long kc = colStart(k);
    ap[kc + k - 1] = 1.0 / ap[kc + k - 1];
    const double t = -ap[kc + k - 1];
    sclstr(k - 1, t, ap + kc, 1);
    for (int j = k + 1; j <= n; ++j) {
      const long jc = colStart(j);
      const double u = ap[jc + k - 1];
      ap[jc + k - 1] = 0.0;
      addscl(k, u, ap + kc, 1, ap + jc, 1);
    }
  }
  // R^-1 R^-T in place.
  for (int j = 1; j <= n; ++j) {
    const long jc = colStart(j);
    for (int k = 1; k <= j - 1; ++k) {
      const double t = ap[jc + k - 1];
      addscl(k, t, ap + jc, 1, ap + colStart(k), 1);
    }
    sclstr(j, ap[jc + j - 1], ap + jc, 1);
  }
}

void chldtivUnits(double* ap, int n, double* units) {
  for (int j = 1; j <= n; ++j) {
    double largest = 0;
    for (int i = 1; i <= j; ++i)
      largest = std::max(largest, std::fabs(ap[packedIndex(i, j)]));
    const double u = largest > 0 && std::isfinite(largest)
                         ? std::exp2(std::round(std::log2(largest)))
                         : 1.0;
    units[j - 1] = u;
    for (int i = 1; i <= j; ++i) ap[packedIndex(i, j)] /= u;
  }
  double det[2] = {};
  chldtiv(ap, n, det, 1);
}

}  // namespace zov
