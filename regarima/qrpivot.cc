#include "regarima/qrpivot.h"

#include <algorithm>
#include <cmath>

#include "numeric/one_based.h"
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
  const oneBased<double> Rdiag(rdiag, n), Acnorm(acnorm, n), Wa(wa, n);
  const oneBased<std::int32_t> Ipvt(ipvt, n);
  for (int j = 1; j <= n; ++j) {
    Acnorm(j) = eucnorm(m, &A(1, j));
    Rdiag(j) = Wa(j) = Acnorm(j);
    if (pivot) Ipvt(j) = j;
  }
  // The factor's size: no column norm of R exceeds the largest of A's.
  const double size = largestFinite(n, acnorm);
  const int minmn = std::min(m, n);
  for (int j = 1; j <= minmn; ++j) {
    if (pivot) {
      int kmax = j;
      for (int k = j; k <= n; ++k)
        if (Rdiag(k) > Rdiag(kmax)) kmax = k;
      if (kmax != j) {
        for (int i = 1; i <= m; ++i) std::swap(A(i, j), A(i, kmax));
        Rdiag(kmax) = Rdiag(j);
        Wa(kmax) = Wa(j);
        std::swap(Ipvt(j), Ipvt(kmax));
      }
    }
    double ajnorm = eucnorm(m - j + 1, &A(j, j));
    if (!negligibleBeside(ajnorm, size)) {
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
        if (pivot && !negligibleBeside(Rdiag(k), size)) {
          const double t = A(j, k) / Rdiag(k);
          Rdiag(k) *= std::sqrt(std::max(0.0, 1.0 - t * t));
          const double ratio = Rdiag(k) / Wa(k);
          if (0.05 * ratio * ratio <= epsmch) {
            Rdiag(k) = eucnorm(m - j, &A(j + 1, k));
            Wa(k) = Rdiag(k);
          }
        }
      }
    }
    Rdiag(j) = -ajnorm;
  }
}

void qrdsolve(int n, double* r, int ldr, const std::int32_t* ipvt,
              const double* diag, const double* qtb, double* x, double* sdiag,
              double* wa) {
  auto R = [r, ldr](int i, int j) -> double& {
    return r[static_cast<long>(j - 1) * ldr + i - 1];
  };
  const oneBased<double> X(x, n), Wa(wa, n), Sdiag(sdiag, n);
  const oneBased<const double> Diag(diag, n), Qtb(qtb, n);
  const oneBased<const std::int32_t> Ipvt(ipvt, n);
  // The size of the factor S of (R; D): the largest diagonal element of R
  // and of D.
  const double size =
      std::max(largestFinite(n, r, ldr + 1), largestFinite(n, diag));
  for (int j = 1; j <= n; ++j) {
    for (int i = j; i <= n; ++i) R(i, j) = R(j, i);
    X(j) = R(j, j);
    Wa(j) = Qtb(j);
  }
  for (int j = 1; j <= n; ++j) {
    const int l = Ipvt(j);
    if (!negligibleBeside(Diag(l), size)) {
      for (int k = j; k <= n; ++k) Sdiag(k) = 0;
      Sdiag(j) = Diag(l);
      double qtbpj = 0;
      for (int k = j; k <= n; ++k) {
        if (negligibleBeside(Sdiag(k), size)) continue;
        double sn, cs;
        if (std::fabs(R(k, k)) >= std::fabs(Sdiag(k))) {
          const double tn = Sdiag(k) / R(k, k);
          cs = 0.5 / std::sqrt(0.25 + 0.25 * tn * tn);
          sn = cs * tn;
        } else {
          const double ct = R(k, k) / Sdiag(k);
          sn = 0.5 / std::sqrt(0.25 + 0.25 * ct * ct);
          cs = sn * ct;
        }
        R(k, k) = cs * R(k, k) + sn * Sdiag(k);
        const double temp = cs * Wa(k) + sn * qtbpj;
        qtbpj = -sn * Wa(k) + cs * qtbpj;
        Wa(k) = temp;
        for (int i = k + 1; i <= n; ++i) {
          const double t = cs * R(i, k) + sn * Sdiag(i);
          Sdiag(i) = -sn * R(i, k) + cs * Sdiag(i);
          R(i, k) = t;
        }
      }
    }
    Sdiag(j) = R(j, j);
    R(j, j) = X(j);
  }
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    if (negligibleBeside(Sdiag(j), size) && nsing == n) nsing = j - 1;
    if (nsing < n) Wa(j) = 0;
  }
  for (int k = 1; k <= nsing; ++k) {
    const int j = nsing - k + 1;
    double sum = 0;
    for (int i = j + 1; i <= nsing; ++i) sum += R(i, j) * Wa(i);
    Wa(j) = (Wa(j) - sum) / Sdiag(j);
  }
  for (int j = 1; j <= n; ++j) X(Ipvt(j)) = Wa(j);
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
