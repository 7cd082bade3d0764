// The pivoted QR factorisation forms the products of a Householder column
// with the later columns several at a time; the factors must keep the bits
// of the one-column-at-a-time recursion (MINPACK qrfac) for every number
// of later columns (blocks of four, two and one).
#include "regarima/qrpivot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/power.h"
#include "numeric/vector.h"

namespace zov {
namespace {

// qrfac as published: each product summed on its own just before its
// column's update.
void qrfacReference(int m, int n, double* a, int lda, std::int32_t* ipvt,
                    double* rdiag, double* acnorm, double* wa) {
  const double epsmch = machcon(1);
  auto A = [a, lda](int i, int j) -> double& {
    return a[static_cast<long>(j - 1) * lda + i - 1];
  };
  for (int j = 1; j <= n; ++j) {
    acnorm[j - 1] = eucnorm(m, &A(1, j));
    rdiag[j - 1] = wa[j - 1] = acnorm[j - 1];
    ipvt[j - 1] = j;
  }
  for (int j = 1; j <= std::min(m, n); ++j) {
    int kmax = j;
    for (int k = j; k <= n; ++k)
      if (rdiag[k - 1] > rdiag[kmax - 1]) kmax = k;
    if (kmax != j) {
      for (int i = 1; i <= m; ++i) std::swap(A(i, j), A(i, kmax));
      rdiag[kmax - 1] = rdiag[j - 1];
      wa[kmax - 1] = wa[j - 1];
      std::swap(ipvt[j - 1], ipvt[kmax - 1]);
    }
    double ajnorm = eucnorm(m - j + 1, &A(j, j));
    if (!dbleq(ajnorm, 0.0)) {
      if (A(j, j) < 0) ajnorm = -ajnorm;
      for (int i = j; i <= m; ++i) A(i, j) /= ajnorm;
      A(j, j) += 1.0;
      for (int k = j + 1; k <= n; ++k) {
        double sum = 0;
        for (int i = j; i <= m; ++i) sum += A(i, j) * A(i, k);
        const double temp = sum / A(j, j);
        for (int i = j; i <= m; ++i) A(i, k) -= temp * A(i, j);
        if (!dbleq(rdiag[k - 1], 0.0)) {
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

TEST(Qrpivot, SameBitsAsOneColumnAtATime) {
  // Columns 1 to 8 (later-column counts 0 to 7), a leading dimension
  // above the rows, and a matrix wider than tall.
  struct Case {
    int m, n, lda;
  };
  const Case cases[] = {
      {40, 1, 40}, {40, 3, 40}, {150, 5, 152}, {31, 8, 33}, {6, 7, 6}};
  for (const Case& c : cases) {
    std::vector<double> a(static_cast<std::size_t>(c.lda) * c.n);
    for (std::size_t i = 0; i < a.size(); ++i)
      a[i] = std::sin(0.37 * static_cast<double>(i)) +
             0.01 * static_cast<double>(i % 17);
    std::vector<double> b = a;
    std::int32_t ipvt[8], ipvtRef[8];
    double rdiag[8], acnorm[8], wa[8], rdiagRef[8], acnormRef[8], waRef[8];
    qrpivot(c.m, c.n, a.data(), c.lda, 1, ipvt, c.n, rdiag, acnorm, wa);
    qrfacReference(c.m, c.n, b.data(), c.lda, ipvtRef, rdiagRef, acnormRef,
                   waRef);
    for (int j = 0; j < c.n; ++j) {
      EXPECT_EQ(ipvt[j], ipvtRef[j]) << c.m << "x" << c.n << " column " << j;
      EXPECT_EQ(rdiag[j], rdiagRef[j]) << c.m << "x" << c.n << " column " << j;
      EXPECT_EQ(acnorm[j], acnormRef[j]) << c.m << "x" << c.n;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(a[i], b[i]) << c.m << "x" << c.n << " element " << i;
  }
}

}  // namespace
}  // namespace zov
