// Outlier critical values, the small linear solver and mean removal.
#include "numeric/outlier_cv.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/demean.h"
#include "numeric/missing.h"

namespace zov {
namespace {

// Four-decimal values, from scipy/numpy with the same curve:
//   /usr/bin/python3 -c "import numpy as np; from scipy.stats import norm;
//     c = 2.5310242470998636; A = lambda m: np.sqrt(2*np.log(m));
//     B = lambda m: (np.log(np.log(m)) + c) / (2*A(m));
//     asy = lambda n, a: A(n) - B(n) - np.log(-np.log(2-np.sqrt(1+a))/2)/A(n);
//     M = [[1, B(m), A(m)] for m in (2, 100, 200)];
//     b = np.linalg.solve(M, [norm.ppf((1+np.sqrt(1-a))/2), asy(100, a),
//                             asy(200, a)]);
//     print(round(b[0] + b[1]*B(n) + b[2]*A(n), 4))"   (n = 1: norm.ppf)
TEST(OutlierCv, PublishedValues) {
  struct Case {
    int n;
    double alpha, crit, asym;  // asym < 0: not tabled
  };
  const Case cases[] = {
      {1, 0.05, 1.96, -1},         {2, 0.05, 2.2365, 3.9798},
      {10, 0.05, 3.0871, -1},      {100, 0.05, 3.8101, 3.8101},
      {144, 0.05, 3.8898, 3.8869}, {200, 0.05, 3.9565, -1},
      {400, 0.05, 4.0832, 4.1033}, {1, 0.01, 2.5758, -1},
      {100, 0.01, 4.3405, -1},     {144, 0.01, 4.4022, -1},
      {200, 0.01, 4.4509, -1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(otlcrit(c.n, c.alpha), c.crit, 5e-5) << c.n << " " << c.alpha;
    if (c.asym > 0) {
      double alpha = c.alpha;
      EXPECT_NEAR(otlasym(c.n, alpha), c.asym, 5e-5) << c.n;
    }
  }
  // The curve passes through its three nodes.
  double a100 = 0.05, a200 = 0.05;
  EXPECT_NEAR(otlcrit(100, 0.05), otlasym(100, a100), 1e-12);
  EXPECT_NEAR(otlcrit(200, 0.05), otlasym(200, a200), 1e-12);
}

// Every alpha the OUTLIER statement accepts (0 < alpha <= 0.1) has a finite
// critical value: the quantiles come from the upper-tail probabilities, so
// an alpha below the spacing of doubles near 1 does not round them away.
// References from the exact normal quantile (Python's statistics module):
//   from statistics import NormalDist as N; import math
//   A, B, asy as above with math.log1p(-a/(1+math.sqrt(1+a))) in place of
//   log(2-sqrt(1+a)); z2 = -N().inv_cdf(a/(2*(1+math.sqrt(1-a))));
//   n = 1: -N().inv_cdf(a/2); the 3x3 system solved by Gauss elimination.
// The AS 111 tail function is within 0.2% of the exact quantile that far
// out, hence the relative tolerance.
TEST(OutlierCv, TinyAlphaGivesFiniteValue) {
  struct Case {
    int n;
    double alpha, crit, asym;  // asym < 0: not tabled
  };
  const Case cases[] = {
      {1, 1e-16, 8.3048, -1},           {144, 1e-16, 14.6877, 14.6223},
      {144, 1e-100, 76.4896, 75.9717},  {144, 1e-300, 223.7026, 222.0416},
      {1, 1e-300, 37.0658, -1},         {144, 0.1, 3.6692, 3.6668},
  };
  for (const Case& c : cases) {
    const double crit = otlcrit(c.n, c.alpha);
    ASSERT_TRUE(std::isfinite(crit)) << c.n << " " << c.alpha;
    EXPECT_NEAR(crit, c.crit, 2e-3 * c.crit) << c.n << " " << c.alpha;
    if (c.asym > 0) {
      double alpha = c.alpha;
      EXPECT_NEAR(otlasym(c.n, alpha), c.asym, 1e-4 * c.asym) << c.alpha;
    }
  }
  // Smaller alpha, larger critical value, down to the smallest alpha.
  double previous = 0;
  for (double alpha = 0.1; alpha > 1e-307; alpha /= 1e3) {
    const double crit = otlcrit(144, alpha);
    EXPECT_GT(crit, previous) << alpha;
    previous = crit;
  }
}

TEST(OutlierCv, OneObservation) {
  double alpha = 0.05;
  EXPECT_TRUE(isMissing(otlasym(1, alpha)));
  EXPECT_TRUE(isMissing(alpha));
  EXPECT_TRUE(isMissing(otlcrit(2, 2.0)));  // (1 + sqrt(-1)) / 2: no quantile
}

TEST(Gaussol, SolvesAndReportsSingular) {
  // numpy.linalg.solve([[2,1,1],[4,-6,0],[-2,7,2]], [5,-2,9]) = [1, 1, 2]
  const double a[9] = {2, 4, -2, 1, -6, 7, 1, 0, 2};  // by columns
  const double b[3] = {5, -2, 9};
  double x[3] = {};
  int status = 0;
  gaussol(3, a, b, 3, x, status);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(x[0], 1, 1e-14);
  EXPECT_NEAR(x[1], 1, 1e-14);
  EXPECT_NEAR(x[2], 2, 1e-14);
  // numpy.linalg.solve([[1e-3,2],[3,4]], [1,2]) = [0, 0.5]: needs a pivot
  // exchange; leading dimension 3 with n = 2.
  const double a2[6] = {1e-3, 3, 99, 2, 4, 99};
  const double b2[2] = {1, 2};
  gaussol(2, a2, b2, 3, x, status);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(x[0], 0, 1e-14);
  EXPECT_NEAR(x[1], 0.5, 1e-14);
  // The system in another unit (the matrix and the right-hand side times
  // 2^-100, some 8e-31, or 2^100) has the same solution: its rows are not
  // taken for rows of zeros.
  for (const double unit : {0x1p-100, 0x1p100}) {
    double au[9], bu[3], y[3] = {};
    for (int i = 0; i < 9; ++i) au[i] = a[i] * unit;
    for (int i = 0; i < 3; ++i) bu[i] = b[i] * unit;
    gaussol(3, au, bu, 3, y, status);
    EXPECT_EQ(status, 1) << unit;
    EXPECT_NEAR(y[0], 1, 1e-14) << unit;
    EXPECT_NEAR(y[1], 1, 1e-14) << unit;
    EXPECT_NEAR(y[2], 2, 1e-14) << unit;
  }
  // A first column of zeros, and a row of zeros: singular, x untouched.
  const double zeroCol[9] = {0, 0, 0, 1, 2, 3, 4, 5, 7};
  const double zeroRow[9] = {1, 0, 2, 3, 0, 5, 4, 0, 7};
  for (const double* m : {zeroCol, zeroRow}) {
    double y[3] = {-7, -7, -7};
    gaussol(3, m, b, 3, y, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(y[0], -7);
  }
}

TEST(Demean, SpansAndRepeats) {
  double x[5] = {1, 2, 3, 4, 100};
  double mean = 0;
  demean(x, 2, 4, 3, mean);  // x(2..4) = 2, 3, 4
  EXPECT_DOUBLE_EQ(mean, 3);
  EXPECT_DOUBLE_EQ(x[0], 1);
  EXPECT_DOUBLE_EQ(x[1], -1);
  EXPECT_DOUBLE_EQ(x[3], 1);
  EXPECT_DOUBLE_EQ(x[4], 100);
  demean(x, 2, 4, 3, mean);
  EXPECT_DOUBLE_EQ(mean, 0);
  double one[1] = {5};
  demean(one, 1, 1, 1, mean);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(mean, 5);
  demean(one, 2, 1, 4, mean);  // empty span
  EXPECT_EQ(mean, 0);
}

}  // namespace
}  // namespace zov
