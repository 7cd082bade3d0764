// Least squares by normal equations; the log-determinant of a packed
// Cholesky factor; products of lag polynomials.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/ma_presample.h"
#include "regarima/olsreg.h"

namespace zov {
namespace {

TEST(Olsreg, FitsAndRefuses) {
  testing::estimationFixture fx;
  // y = 2 x1 + 3 x2 exactly: b = (2, 3), the zero last pivot accepted.
  std::vector<double> x;
  for (int t = 1; t <= 8; ++t) {
    const double x1 = t, x2 = std::sin(t);
    x.insert(x.end(), {x1, x2, 2 * x1 + 3 * x2});
  }
  std::vector<double> packed(3403);
  double b[2] = {0, 0};
  int info = -1;
  olsreg(fx.st(), x.data(), 8, 3, 3, b, packed.data(), 3403, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(b[0], 2, 1e-12);
  EXPECT_NEAR(b[1], 3, 1e-12);
  // A column of zeros: info names it, b untouched.
  for (int t = 0; t < 8; ++t) x[t * 3 + 1] = 0;
  b[0] = b[1] = -9;
  olsreg(fx.st(), x.data(), 8, 3, 3, b, packed.data(), 3403, info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(b[0], -9);
  // 83 columns do not fit 3403 places: 637/130, fatal, nothing computed.
  EXPECT_EQ(fx.st().fatal, 0);
  olsreg(fx.st(), x.data(), 0, 83, 83, b, packed.data(), 3403, info);
  EXPECT_EQ(fx.st().fatal, 1);
  EXPECT_TRUE(fx.host.logContains("83")) << fx.host.logText();
  EXPECT_TRUE(fx.host.logContains("3403")) << fx.host.logText();
}

// X'X in packed upper storage, each cell the sum of its products row by row
// from zero, to the last bit; 4k + 3 rows (a last partial group of four)
// and a row longer than the columns used; 1 to 4 columns (their sums held
// in registers) and 5.
TEST(Olsreg, CrossProductsAddRowByRow) {
  const int rows = 11, rowLength = 6;
  std::vector<double> x(rows * rowLength);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = std::cos(1.3 * static_cast<double>(i)) * 1e3 + 0.1;
  for (int n = 1; n <= 5; ++n) {
    std::vector<double> got(n * (n + 1) / 2, 7.0), want(got.size(), 0.0);
    xtxcross(x.data(), rows, n, rowLength, got.data());
    for (int r = 0; r < rows; ++r)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i <= j; ++i)
          want[j * (j + 1) / 2 + i] +=
              x[r * rowLength + i] * x[r * rowLength + j];
    EXPECT_EQ(got, want) << n << " columns";
  }
}

TEST(MaPresample, LogDetAndPolynomialProducts) {
  testing::estimationFixture fx;
  double r[3] = {2, 0.5, 3};  // diagonal 2, 3
  double ld = -1;
  logdetc(r, 2, ld);
  EXPECT_NEAR(ld, 2 * std::log(6.0), 1e-15);
  logdetc(r, 0, ld);
  EXPECT_EQ(ld, 0);
  // (1 - 0.5B)(1 - 0.2B) from v = 1: 1, -0.7, 0.1.
  const std::int32_t lags[3] = {0, 1, 1};
  const double coefs[3] = {0, 0.5, 0.2};
  const std::int32_t pointers[3] = {1, 2, 3};
  double v[3] = {1, 99, 99};
  polymul(fx.st(), fx.st(), 1, coefs, lags, pointers, 1, 2, 3, v);
  EXPECT_NEAR(v[0], 1, 1e-15);
  EXPECT_NEAR(v[1], -0.7, 1e-15);
  EXPECT_NEAR(v[2], 0.1, 1e-15);
  // A failed allocation (a product longer than the 256 values worked on
  // the stack): 1016, the fatal flag, v and the pool intact.
  fx.host.failAllocation(1);
  std::vector<double> w(300, 2.0);
  w[0] = 1;
  polymul(fx.st(), fx.st(), 1, coefs, lags, pointers, 1, 2, 300, w.data());
  EXPECT_EQ(w[1], 2);
  EXPECT_EQ(fx.st().fatal, 1);
  EXPECT_EQ(fx.host.returnCode(), 1016);
  fx.st().fatal = 0;
  polymul(fx.st(), fx.st(), 1, coefs, lags, pointers, 1, 2, 300, w.data());
  EXPECT_NEAR(w[1], -0.7, 1e-15);  // only v(1) is given (p = 1)
  EXPECT_NEAR(w[2], 0.1, 1e-15);
  EXPECT_EQ(w[299], 0);
}

}  // namespace
}  // namespace zov
