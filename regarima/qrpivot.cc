#include "regarima/qrpivot.h"

#include <algorithm>
#include <cmath>

#include "numeric/power.h"
#include "numeric/vector.h"

namespace zov {

namespace {

// Columns of the factorisations the estimation makes (its free ARMA
// parameters); a wider matrix forms its products one column at a time.
constexpr int kMaxColumns = 133;

// sums[c] := the sum over i of v[i] v[(c + 1) lda + i], i = 0 .. len - 1,
// for c = 0 .. count - 1: the products of the column at v with the count
// columns after it, each summed in index order.  Four sums run side by side
// so that their additions overlap.
void columnProducts(int len, const double* v, int lda, int count,
                    double* sums) {
  int c = 0;
  for (; c + 4 <= count; c += 4) {
    const double* x0 = v + static_cast<long>(c + 1) * lda;
    const double* x1 = x0 + lda;
    const double* x2 = x1 + lda;
    const double* x3 = x2 + lda;
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int i = 0; i < len; ++i) {
      s0 += v[i] * x0[i];
      s1 += v[i] * x1[i];
      s2 += v[i] * x2[i];
      s3 += v[i] * x3[i];
    }
    sums[c] = s0;
    sums[c + 1] = s1;
    sums[c + 2] = s2;
    sums[c + 3] = s3;
  }
  for (; c + 2 <= count; c += 2) {
    const double* x0 = v + static_cast<long>(c + 1) * lda;
    const double* x1 = x0 + lda;
    double s0 = 0, s1 = 0;
    for (int i = 0; i < len; ++i) {
      s0 += v[i] * x0[i];
      s1 += v[i] * x1[i];
    }
    sums[c] = s0;
    sums[c + 1] = s1;
  }
  for (; c < count; ++c) {
    const double* x0 = v + static_cast<long>(c + 1) * lda;
    double s0 = 0;
    for (int i = 0; i < len; ++i) s0 += v[i] * x0[i];
    sums[c] = s0;
  }
}

}  // namespace

void qrpivot(int m, int n, double* a, int lda, int pivot, std::int32_t* ipvt,
             int /*lipvt*/, double* rdiag, double* acnorm, double* wa) {
  const double epsmch = machcon(1);
  auto A = [a, lda](int i, int j) -> double& {
    return a[static_cast<long>(j - 1) * lda + i - 1];
  };
  for (int j = 1; j <= n; ++j) {
    acnorm[j - 1] = eucnorm(m, &A(1, j));
    rdiag[j - 1] = wa[j - 1] = acnorm[j - 1];
    if (pivot) ipvt[j - 1] = j;
  }
  const int minmn = std::min(m, n);
  for (int j = 1; j <= minmn; ++j) {
    if (pivot) {
      int kmax = j;
      for (int k = j; k <= n; ++k)
        if (rdiag[k - 1] > rdiag[kmax - 1]) kmax = k;
      if (kmax != j) {
        for (int i = 1; i <= m; ++i) std::swap(A(i, j), A(i, kmax));
        rdiag[kmax - 1] = rdiag[j - 1];
        wa[kmax - 1] = wa[j - 1];
        std::swap(ipvt[j - 1], ipvt[kmax - 1]);
      }
    }
    double ajnorm = eucnorm(m - j + 1, &A(j, j));
    if (!dbleq(ajnorm, 0.0)) {
      if (A(j, j) < 0) ajnorm = -ajnorm;
      for (int i = j; i <= m; ++i) A(i, j) /= ajnorm;
      A(j, j) += 1.0;
      // The products of column j with the later columns: column j does not
      // change while they are updated, and each column's update reads only
      // its own product, so all products are formed first, up to four at a
      // time in separate running sums (each in row order, as one alone).
      double sums[kMaxColumns];
      const bool together = n <= kMaxColumns;
      if (together) columnProducts(m - j + 1, &A(j, j), lda, n - j, sums);
      for (int k = j + 1; k <= n; ++k) {
        double sum = 0;
        if (together) {
          sum = sums[k - j - 1];
        } else {
          for (int i = j; i <= m; ++i) sum += A(i, j) * A(i, k);
        }
        const double temp = sum / A(j, j);
        for (int i = j; i <= m; ++i) A(i, k) -= temp * A(i, j);
        if (pivot && !dbleq(rdiag[k - 1], 0.0)) {
          const double t = A(j, k) / rdiag[k - 1];
          rdiag[k - 1] *= std::sqrt(std::max(0.0, 1.0 - t * t));
          const double ratio = rdiag[k - 1] / wa[k - 1];
          if (0.05 * ratio * ratio <= epsmch) {
            rdiag[k - 1] = eucnorm(m - j, &A(j + 1, k));
            wa[k - 1] = rdiag[k - 1];
          }
        }
      }
    }
    rdiag[j - 1] = -ajnorm;
  }
}

void qrdsolve(int n, double* r, int ldr, const std::int32_t* ipvt,
              const double* diag, const double* qtb, double* x, double* sdiag,
              double* wa) {
  auto R = [r, ldr](int i, int j) -> double& {
    return r[static_cast<long>(j - 1) * ldr + i - 1];
  };
  for (int j = 1; j <= n; ++j) {
    for (int i = j; i <= n; ++i) R(i, j) = R(j, i);
    x[j - 1] = R(j, j);
    wa[j - 1] = qtb[j - 1];
  }
  for (int j = 1; j <= n; ++j) {
    const int l = ipvt[j - 1];
    if (!dbleq(diag[l - 1], 0.0)) {
      for (int k = j; k <= n; ++k) sdiag[k - 1] = 0;
      sdiag[j - 1] = diag[l - 1];
      double qtbpj = 0;
      for (int k = j; k <= n; ++k) {
        if (dbleq(sdiag[k - 1], 0.0)) continue;
        double sn, cs;
        if (std::fabs(R(k, k)) >= std::fabs(sdiag[k - 1])) {
          const double tn = sdiag[k - 1] / R(k, k);
          cs = 0.5 / std::sqrt(0.25 + 0.25 * tn * tn);
          sn = cs * tn;
        } else {
          const double ct = R(k, k) / sdiag[k - 1];
          sn = 0.5 / std::sqrt(0.25 + 0.25 * ct * ct);
          cs = sn * ct;
        }
        R(k, k) = cs * R(k, k) + sn * sdiag[k - 1];
        const double temp = cs * wa[k - 1] + sn * qtbpj;
        qtbpj = -sn * wa[k - 1] + cs * qtbpj;
        wa[k - 1] = temp;
        for (int i = k + 1; i <= n; ++i) {
          const double t = cs * R(i, k) + sn * sdiag[i - 1];
          sdiag[i - 1] = -sn * R(i, k) + cs * sdiag[i - 1];
          R(i, k) = t;
        }
      }
    }
    sdiag[j - 1] = R(j, j);
    R(j, j) = x[j - 1];
  }
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    if (dbleq(sdiag[j - 1], 0.0) && nsing == n) nsing = j - 1;
    if (nsing < n) wa[j - 1] = 0;
  }
  for (int k = 1; k <= nsing; ++k) {
    const int j = nsing - k + 1;
    double sum = 0;
    for (int i = j + 1; i <= nsing; ++i) sum += R(i, j) * wa[i - 1];
    wa[j - 1] = (wa[j - 1] - sum) / sdiag[j - 1];
  }
  for (int j = 1; j <= n; ++j) x[ipvt[j - 1] - 1] = wa[j - 1];
}

void covinv(int n, double* r, int ldr, const std::int32_t* ipvt, double tol,
            int& rank) {
  auto R = [r, ldr](int i, int j) -> double& {
    return r[static_cast<long>(j - 1) * ldr + i - 1];
  };
  if (tol <= 0) tol = machcon(1);
  const double tolr = tol * std::fabs(R(1, 1));
  rank = -32767;
  int l = 0;
  // Invert R in place over the accepted leading block.
  for (int k = 1; k <= n; ++k) {
    if (std::fabs(R(k, k)) <= tolr) break;
    R(k, k) = 1.0 / R(k, k);
    for (int j = 1; j < k; ++j) {
      const double temp = R(k, k) * R(j, k);
      R(j, k) = 0;
      for (int i = 1; i <= j; ++i) R(i, k) -= temp * R(i, j);
    }
    rank = l = k;
  }
  // The upper triangle of inverse(R'R) in place.
  for (int k = 1; k <= l; ++k) {
    for (int j = 1; j < k; ++j) {
      const double temp = R(j, k);
      for (int i = 1; i <= j; ++i) R(i, j) += temp * R(i, k);
    }
    const double temp = R(k, k);
    for (int i = 1; i <= k; ++i) R(i, k) *= temp;
  }
  // Permute back into the lower triangle, then symmetrise.
  double wa[133];
  for (int j = 1; j <= n; ++j) {
    const int jj = ipvt[j - 1];
    const bool sing = j > l;
    for (int i = 1; i <= j; ++i) {
      if (sing) R(i, j) = 0;
      const int ii = ipvt[i - 1];
      if (ii > jj) R(ii, jj) = R(i, j);
      if (ii < jj) R(jj, ii) = R(i, j);
    }
    wa[jj - 1] = R(j, j);
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j; ++i) R(i, j) = R(j, i);
    R(j, j) = wa[j - 1];
  }
  if (rank == n) rank = 0;
}

}  // namespace zov
