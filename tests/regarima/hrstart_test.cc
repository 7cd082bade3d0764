// Hannan-Rissanen starting values: pure AR models are plain least-squares
// fits; an ARMA(1,1) start lies close to the maximum-likelihood fit.
#include "regarima/hrstart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

Vec noise(int n, unsigned seed) {
  Vec e(n);
  for (int t = 0; t < n; t += 2) {  // Box-Muller
    seed = seed * 1103515245u + 12345u;
    const double u1 = (((seed >> 8) & 0xFFFF) + 0.5) / 65536.0;
    seed = seed * 1103515245u + 12345u;
    const double u2 = (((seed >> 8) & 0xFFFF) + 0.5) / 65536.0;
    e[t] = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    if (t + 1 < n)
      e[t + 1] = std::sqrt(-2 * std::log(u1)) * std::sin(2 * M_PI * u2);
  }
  return e;
}

// Least squares of x(t) on x(t - lag) for the lags, over t > first.
Vec leastSquares(const Vec& x, const std::vector<int>& lags, int first) {
  const int k = static_cast<int>(lags.size());
  std::vector<Vec> g(k, Vec(k + 1, 0.0));
  for (int t = first; t < static_cast<int>(x.size()); ++t)
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) g[i][j] += x[t - lags[i]] * x[t - lags[j]];
      g[i][k] += x[t - lags[i]] * x[t];
    }
  for (int c = 0; c < k; ++c)
    for (int i = c + 1; i < k; ++i) {
      const double f = g[i][c] / g[c][c];
      for (int j = c; j <= k; ++j) g[i][j] -= f * g[c][j];
    }
  Vec b(k);
  for (int i = k - 1; i >= 0; --i) {
    double v = g[i][k];
    for (int j = i + 1; j < k; ++j) v -= g[i][j] * b[j];
    b[i] = v / g[i][i];
  }
  return b;
}

TEST(Hrstart, PureArIsLeastSquares) {
  const Vec e = noise(300, 5);
  Vec x(300);
  for (int t = 0; t < 300; ++t)
    x[t] = e[t] + (t >= 1 ? 0.5 * x[t - 1] : 0) -
           (t >= 2 ? 0.2 * x[t - 2] : 0) + (t >= 12 ? 0.3 * x[t - 12] : 0);
  // (2 0 0): columns lag 1 and 2; (1 0 0)(1 0 0)12: columns lag 1, 12 and
  // 13 (the cross term is fitted and dropped).
  struct Case {
    int p, P;
    std::vector<int> lags;
    int rows;
  };
  for (const Case& c :
       {Case{2, 0, {1, 2}, 298}, Case{1, 1, {1, 12, 13}, 287}}) {
    SCOPED_TRACE(c.p);
    testing::estimationFixture fx;
    x12MainStructure& s = fx.st();
    s.workArrayLength = 540;
    std::int32_t ok = 0;
    armaset(s, s, s, s, c.p, 0, 0, c.P, 0, 0, ok);
    int usable = 300, error = -9;
    hrstart(s, s, s, s, x.data(), 300, usable, 0, 1, 0, error);
    EXPECT_EQ(error, 0);
    const Vec ref = leastSquares(x, c.lags, c.lags.back());
    EXPECT_NEAR(s.arimaCoefficients[1], ref[0], 1e-10);
    EXPECT_NEAR(s.arimaCoefficients[2], ref[1], 1e-10);
    EXPECT_EQ(usable, c.rows);
  }
}

TEST(Hrstart, ArmaRecovered) {
  const int n = 2000;
  const Vec e = noise(n, 17);
  Vec x(n);
  for (int t = 0; t < n; ++t)
    x[t] = e[t] + (t >= 1 ? 0.6 * x[t - 1] - 0.3 * e[t - 1] : 0);
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  s.workArrayLength = n + 240;
  std::int32_t ok = 0;
  armaset(s, s, s, s, 1, 0, 1, 0, 0, 0, ok);
  int usable = n, error = -9;
  hrstart(s, s, s, s, x.data(), n, usable, 0, 1, 0, error);
  EXPECT_EQ(error, 0);
  // The maximum-likelihood fit of this series (written one value a line to
  // x.txt): python3 -c "import numpy as np; from statsmodels.tsa.arima.model
  //   import ARIMA; print(ARIMA(np.loadtxt('x.txt'), order=(1,0,1),
  //   trend='n').fit().params)" gives ar 0.50296621, ma -0.23748998 (1 + theta
  //   B): the starting values lie within 0.01 of it.
  EXPECT_NEAR(s.arimaCoefficients[1], 0.50296621, 0.01);
  EXPECT_NEAR(s.arimaCoefficients[2], 0.23748998, 0.01);

  // Each allocation failed in turn: 1016, the fatal flag.
  for (int nth = 1; nth <= 4; ++nth) {
    s.fatal = 0;
    fx.host.failAllocation(nth);
    hrstart(s, s, s, s, x.data(), n, usable, 0, 1, 0, error);
    EXPECT_EQ(s.fatal, 1) << nth;
  }
  EXPECT_EQ(fx.host.returnCode(), 1016);
}

// A constant series has no autocorrelations to start from: the start
// fails as a singular regression does (error 2), nothing is stored and
// the series goes on.
TEST(Hrstart, ConstantSeriesHasNoStart) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  s.workArrayLength = 300;
  std::int32_t ok = 0;
  armaset(s, s, s, s, 1, 0, 1, 0, 0, 0, ok);
  s.arimaCoefficients[1] = s.arimaCoefficients[2] = 0.25;
  const Vec x(120, 0.0);
  int usable = 120, error = -9;
  hrstart(s, s, s, s, x.data(), 120, usable, 0, 1, 0, error);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(s.fatal, 0);
  EXPECT_EQ(s.arimaCoefficients[1], 0.25);
  EXPECT_EQ(s.arimaCoefficients[2], 0.25);
}

}  // namespace
}  // namespace zov
