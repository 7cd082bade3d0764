// Packed Cholesky factor, solves, determinant and inverse, against a dense
// reference (Gaussian elimination with partial pivoting in long double) on
// random positive-definite matrices, and the hand-worked small cases.
#include "numeric/packed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace zov {
namespace {

using dense = std::vector<std::vector<long double>>;

// A = M M' + n I, a random positive-definite matrix of order n.
dense randomSpd(int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  dense m(n, std::vector<long double>(n));
  for (auto& row : m)
    for (auto& v : row) v = u(rng);
  dense a(n, std::vector<long double>(n, 0.0L));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) a[i][j] += m[i][k] * m[j][k];
      if (i == j) a[i][j] += n;
    }
  // Round to doubles so that both sides see the same matrix.
  for (auto& row : a)
    for (auto& v : row) v = static_cast<double>(v);
  return a;
}

std::vector<double> pack(const dense& a) {
  const int n = static_cast<int>(a.size());
  std::vector<double> ap(n * (n + 1) / 2);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= j; ++i)
      ap[packedIndex(i, j)] = static_cast<double>(a[i - 1][j - 1]);
  return ap;
}

// Solves a X = B (columns of B) by elimination with partial pivoting; also
// gives log10 |det a|.
dense solveDense(dense a, dense b, long double* log10det = nullptr) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b[0].size());
  long double logdet = 0;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    logdet += std::log10(std::fabs(a[k][k]));
    for (int i = k + 1; i < n; ++i) {
      const long double f = a[i][k] / a[k][k];
      for (int j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      for (int j = 0; j < m; ++j) b[i][j] -= f * b[k][j];
    }
  }
  for (int k = n - 1; k >= 0; --k)
    for (int j = 0; j < m; ++j) {
      long double s = b[k][j];
      for (int i = k + 1; i < n; ++i) s -= a[k][i] * b[i][j];
      b[k][j] = s / a[k][k];
    }
  if (log10det != nullptr) *log10det = logdet;
  return b;
}

TEST(PackedCholesky, MatchesDenseReferenceUpToOrder80) {
  std::mt19937 rng(20240611);
  for (int n : {1, 2, 3, 7, 20, 45, 80}) {
    SCOPED_TRACE(n);
    const dense a = randomSpd(n, rng);
    std::vector<double> ap = pack(a);
    int info = -1;
    chlfac(ap.data(), n, info);
    ASSERT_EQ(info, 0);

    // One right-hand side, job 0: the full solve.
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    std::vector<double> b(n);
    dense bd(n, std::vector<long double>(1));
    for (int i = 0; i < n; ++i) bd[i][0] = b[i] = u(rng);
    long double logdet = 0;
    const dense x = solveDense(a, bd, &logdet);
    std::vector<double> xs = b;
    chlsol(ap.data(), n, xs.data(), 0);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(xs[i], static_cast<double>(x[i][0]), 1e-12);

    // Forward substitution only: R' y = b.
    std::vector<double> y = b;
    chlsol(ap.data(), n, y.data(), 1);
    for (int i = 1; i <= n; ++i) {
      long double s = 0;
      for (int k = 1; k <= i; ++k)
        s += ap[packedIndex(k, i)] * (long double)y[k - 1];
      EXPECT_NEAR(static_cast<double>(s), b[i - 1], 1e-11);
    }

    // Three right-hand sides held row by row.
    const int m = 3;
    std::vector<double> bm(n * m);
    dense bmd(n, std::vector<long double>(m));
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < m; ++c) bmd[i][c] = bm[i * m + c] = u(rng);
    const dense xm = solveDense(a, bmd);
    std::vector<double> fwd = bm;
    chlsolm(ap.data(), n, m, 0, fwd.data());  // forward only
    chlsolm(ap.data(), n, m, 1, bm.data());
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < m; ++c) {
        EXPECT_NEAR(bm[i * m + c], static_cast<double>(xm[i][c]), 1e-12);
        std::vector<double> one(n);
        for (int r = 0; r < n; ++r) one[r] = static_cast<double>(bmd[r][c]);
        chlsol(ap.data(), n, one.data(), 1);
        EXPECT_NEAR(fwd[i * m + c], one[i], 1e-13);
      }

    // Determinant and inverse together (job 11).
    dense id(n, std::vector<long double>(n, 0.0L));
    for (int i = 0; i < n; ++i) id[i][i] = 1;
    const dense inv = solveDense(a, id);
    double det[2] = {0, 0};
    chldtiv(ap.data(), n, det, 11);
    EXPECT_GE(det[0], 1.0);
    EXPECT_LT(det[0], 10.0);
    EXPECT_EQ(det[1], std::trunc(det[1]));
    EXPECT_NEAR(std::log10(det[0]) + det[1], static_cast<double>(logdet),
                1e-11);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= j; ++i)
        EXPECT_NEAR(ap[packedIndex(i, j)],
                    static_cast<double>(inv[i - 1][j - 1]), 1e-13);
  }
}

// Several right-hand sides solved at once give, bit for bit, what each
// column solved alone gives (both triangular passes and the forward pass
// alone), also with zero, tiny and signed-zero values, for 2 to 4 columns
// (solved with their sums in registers), 5, and beyond the number of
// columns swept together.
TEST(PackedCholesky, ColumnsTogetherEqualColumnsAlone) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const int n = 9;
  std::vector<double> ap = pack(randomSpd(n, rng));
  int info = 0;
  chlfac(ap.data(), n, info);
  ASSERT_EQ(info, 0);
  for (int m : {2, 3, 4, 5, 70})
    for (int job : {0, 1}) {
      std::vector<double> b(static_cast<std::size_t>(n) * m);
      for (double& v : b) v = u(rng);
      // Column 1 all signed zeros: its multipliers are all zero; column 0
      // holds a value far below the others.
      for (int i = 0; i < n; ++i)
        b[static_cast<std::size_t>(i) * m + 1] = i % 2 ? 0.0 : -0.0;
      b[static_cast<std::size_t>(n - 1) * m] = 1e-21;
      std::vector<double> want = b;
      for (int c = 0; c < m; ++c) {
        std::vector<double> column(n);
        for (int i = 0; i < n; ++i) column[i] = b[static_cast<long>(i) * m + c];
        chlsolm(ap.data(), n, 1, job, column.data());
        for (int i = 0; i < n; ++i)
          want[static_cast<long>(i) * m + c] = column[i];
      }
      chlsolm(ap.data(), n, m, job, b.data());
      for (std::size_t i = 0; i < b.size(); ++i)
        ASSERT_EQ(std::signbit(b[i]), std::signbit(want[i]))
            << "m " << m << " job " << job << " at " << i;
      EXPECT_EQ(b, want) << "m " << m << " job " << job;
    }
}

// The solve in other units: the right-hand sides times 2^-100 (some 8e-31,
// where every multiplier of the back substitution is below 3.834e-20) or
// 2^100, the matrix times 2^-100 or 2^100, or both, give the solution of
// the unscaled system times the units' ratio, bit for bit (the scaling by a
// power of two is exact): the multipliers taken for zero are those of the
// unscaled system.  One column all zeros; 1, 3, 5 and 70 columns (each
// path of the solve).
TEST(PackedCholesky, SolveIsTheSameInEveryUnit) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const int n = 9;
  const std::vector<double> a = pack(randomSpd(n, rng));
  for (const int m : {1, 3, 5, 70}) {
    std::vector<double> b(static_cast<std::size_t>(n) * m);
    for (double& v : b) v = u(rng);
    if (m > 1)
      for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i) * m + 1] = 0;
    std::vector<double> ap = a;
    int info = 0;
    chlfac(ap.data(), n, info);
    ASSERT_EQ(info, 0);
    std::vector<double> want = b;
    chlsolm(ap.data(), n, m, 1, want.data());
    for (const auto& [rhs, matrix] :
         {std::pair{0x1p-100, 1.0}, std::pair{0x1p100, 1.0},
          std::pair{1.0, 0x1p-100}, std::pair{1.0, 0x1p100},
          std::pair{0x1p-100, 0x1p100}}) {
      SCOPED_TRACE(::testing::Message() << "m " << m << " right-hand sides x "
                                        << rhs << " matrix x " << matrix);
      std::vector<double> as = a;
      for (double& v : as) v *= matrix;
      chlfac(as.data(), n, info);
      ASSERT_EQ(info, 0);
      std::vector<double> x = b;
      for (double& v : x) v *= rhs;
      chlsolm(as.data(), n, m, 1, x.data());
      for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(x[i], want[i] * (rhs / matrix)) << "at " << i;
    }
  }
}

// LINPACK DPPFA column by column as published (pivots within 2^-52 below
// zero stored as 0), for comparison with chlfac's row order.
void factorAsPublished(std::vector<double>& ap, int n, int& info) {
  for (int j = 1; j <= n; ++j) {
    info = j;
    double s = 0.0;
    for (int k = 1; k <= j - 1; ++k) {
      double dot = 0.0;
      for (int i = 1; i <= k - 1; ++i)
        dot += ap[packedIndex(i, k)] * ap[packedIndex(i, j)];
      const double t = (ap[packedIndex(k, j)] - dot) / ap[packedIndex(k, k)];
      ap[packedIndex(k, j)] = t;
      s += t * t;
    }
    const double d = ap[packedIndex(j, j)] - s;
    if (d > 0) {
      ap[packedIndex(j, j)] = std::sqrt(d);
      continue;
    }
    if (d >= -2.220446049250314e-16) ap[packedIndex(j, j)] = 0.0;
    return;
  }
  info = 0;
}

// chlfac gives, bit for bit, the factor of the published column order and
// the same array and info where a pivot fails: the columns to its right as
// they were given.  Orders up to and beyond the row-order limit (36); a
// failing diagonal element replaced by -1 (pivot far below zero), by the
// sum of squares before it (pivot exactly zero) or by NaN.
TEST(PackedCholesky, RowOrderGivesThePublishedFactor) {
  struct Case {
    int n;
    int failAt;  // 0: positive definite
    double diagonal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1, 0, 0},    {2, 0, 0},      {5, 0, 0},   {13, 0, 0},   {14, 0, 0},
      {36, 0, 0},   {37, 0, 0},     {45, 0, 0},  {1, 1, -1.0}, {5, 3, -1.0},
      {13, 13, -1}, {36, 20, -1.0}, {45, 9, -1}, {7, 4, nan},  {13, 6, 0.0},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "n " << c.n << " fail at " << c.failAt);
    std::vector<double> ap = pack(randomSpd(c.n, rng));
    if (c.failAt > 0) {
      double& d = ap[packedIndex(c.failAt, c.failAt)];
      d = c.diagonal;
      if (c.diagonal == 0.0) {
        // The sum of squares of the column's entries of R: pivot 0.
        std::vector<double> r = ap;
        int ignored = 0;
        factorAsPublished(r, c.n, ignored);
        double s = 0.0;
        for (int k = 1; k < c.failAt; ++k)
          s += r[packedIndex(k, c.failAt)] * r[packedIndex(k, c.failAt)];
        d = s;
      }
    }
    std::vector<double> want = ap;
    int wantInfo = -1, info = -1;
    factorAsPublished(want, c.n, wantInfo);
    chlfac(ap.data(), c.n, info);
    EXPECT_EQ(info, wantInfo);
    EXPECT_EQ(info, c.failAt);
    ASSERT_EQ(ap.size(), want.size());
    EXPECT_EQ(0,
              std::memcmp(ap.data(), want.data(), ap.size() * sizeof(double)));
  }
}

TEST(PackedCholesky, SmallCasesWorkedByHand) {
  // A = ((4, 2), (2, 5)): R = ((2, 1), (0, 2)), det 16, A^-1 = ((5, -2),
  // (-2, 4)) / 16.
  std::vector<double> ap = {4, 2, 5};
  int info = -1;
  chlfac(ap.data(), 2, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(ap, (std::vector<double>{2, 1, 2}));
  double det[2];
  chldtiv(ap.data(), 2, det, 11);
  EXPECT_DOUBLE_EQ(det[0], 1.6);
  EXPECT_EQ(det[1], 1.0);
  EXPECT_EQ(ap, (std::vector<double>{0.3125, -0.125, 0.25}));

  // Determinant only, and inverse only.
  std::vector<double> r = {2, 1, 2};
  det[0] = det[1] = -5;
  chldtiv(r.data(), 2, det, 10);
  EXPECT_EQ(r, (std::vector<double>{2, 1, 2}));
  EXPECT_DOUBLE_EQ(det[0], 1.6);
  det[0] = det[1] = -5;
  chldtiv(r.data(), 2, det, 1);
  EXPECT_EQ(det[0], -5.0);
  EXPECT_EQ(r, (std::vector<double>{0.3125, -0.125, 0.25}));

  // ((1, 1), (1, 1)): the second pivot is exactly 0.
  std::vector<double> singular = {1, 1, 1};
  chlfac(singular.data(), 2, info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(singular[2], 0.0);

  // A pivot of -1e-17 is stored as 0; one of -1e-15 leaves A's value.
  std::vector<double> small = {1, 0, -1e-17};
  chlfac(small.data(), 2, info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(small[2], 0.0);
  std::vector<double> negative = {1, 0, -1e-15};
  chlfac(negative.data(), 2, info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(negative[2], -1e-15);
  std::vector<double> first = {-3};
  chlfac(first.data(), 1, info);
  EXPECT_EQ(info, 1);
  EXPECT_EQ(first[0], -3.0);

  // n = 0: nothing, info 0, determinant 1 x 10^0.
  chlfac(nullptr, 0, info);
  EXPECT_EQ(info, 0);
  chldtiv(nullptr, 0, det, 11);
  EXPECT_EQ(det[0], 1.0);
  EXPECT_EQ(det[1], 0.0);
}

TEST(PackedCholesky, TinyDeterminantKeepsItsValue) {
  // R = (1e-30): det A = 1e-60, scaled into [1, 10) with exponent -60 (or
  // 9.99... x 10^-61 after the repeated scaling).
  std::vector<double> r = {1e-30};
  double det[2];
  chldtiv(r.data(), 1, det, 10);
  EXPECT_GE(det[0], 1.0);
  EXPECT_LT(det[0], 10.0);
  EXPECT_NEAR(std::log10(det[0]) + det[1], -60.0, 1e-12);
  // Diagonal 1e-100 three times: det A = 1e-600, far below the smallest
  // double, yet the scaled form keeps it (stopping the scaling at 3.834e-20
  // would leave 1e-200 and then underflow to 0).
  std::vector<double> diag = {1e-100, 0, 1e-100, 0, 0, 1e-100};
  chldtiv(diag.data(), 3, det, 10);
  EXPECT_NEAR(std::log10(det[0]) + det[1], -600.0, 1e-9);
  // A zero diagonal element gives a zero determinant.
  std::vector<double> zero = {2, 0, 0};
  chldtiv(zero.data(), 2, det, 10);
  EXPECT_EQ(det[0], 0.0);
}

// The inverse in the units of the factor's columns: divided back, it is
// chldtiv's to the last bit; with one column of the factor times 1e-200 or
// 1e200 (a regressor of that size), whose diagonal element of the inverse
// is beyond the range of a double, the root of that element divided by its
// unit is the root of the unscaled one divided by the factor, and every
// other element is the unscaled one.
TEST(PackedCholesky, InverseInColumnUnits) {
  std::mt19937 rng(7);
  const int n = 9, scaled = 4;
  std::vector<double> R = pack(randomSpd(n, rng));
  int info = 0;
  chlfac(R.data(), n, info);
  ASSERT_EQ(info, 0);
  std::vector<double> plain = R, units(n);
  double det[2] = {};
  chldtiv(plain.data(), n, det, 1);
  std::vector<double> inUnits = R;
  chldtivUnits(inUnits.data(), n, units.data());
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= j; ++i)
      EXPECT_EQ(inUnits[packedIndex(i, j)] / units[i - 1] / units[j - 1],
                plain[packedIndex(i, j)])
          << i << " " << j;
  for (const double size : {1e-200, 1e200}) {
    SCOPED_TRACE(size);
    std::vector<double> wide = R;
    for (int i = 1; i <= scaled; ++i) wide[packedIndex(i, scaled)] *= size;
    chldtivUnits(wide.data(), n, units.data());
    for (int j = 1; j <= n; ++j) {
      const double root =
          std::sqrt(wide[packedIndex(j, j)]) / units[j - 1];
      const double expected = std::sqrt(plain[packedIndex(j, j)]) /
                              (j == scaled ? size : 1.0);
      EXPECT_NEAR(root / expected, 1.0, 1e-14) << j;
      for (int i = 1; i < j; ++i) {
        if (i == scaled || j == scaled) continue;
        EXPECT_NEAR(wide[packedIndex(i, j)] / units[i - 1] / units[j - 1],
                    plain[packedIndex(i, j)],
                    1e-14 * std::fabs(plain[packedIndex(j, j)]))
            << i << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace zov
