// Identification of the differencing orders: the least-squares regression
// on the differenced design against R's lm, the constant left out, and too
// short a series.
#include "automdl/identify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../regarima/fixture.h"
#include "../regarima/series_data.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

struct identifySetup {
  testing::engineFixture f;
  Vec y, design;
  identifySetup(const Vec& series, bool constant, int aoAt) : y(series) {
    x12MainStructure& s = f.s;
    if (constant) addreg(s, s, s, s, 0, 300, 0, 300, 1, 0);
    if (aoAt > 0) addreg(s, s, s, s, 0, 342, aoAt, 1001, 13, 0);
    const int n = static_cast<int>(y.size()), k = s.designRowLength;
    design.assign(static_cast<std::size_t>(n) * k, 0.0);
    for (int t = 1; t <= n; ++t) {
      double* row = design.data() + static_cast<std::size_t>(t - 1) * k;
      if (constant) row[0] = 1;
      if (aoAt > 0) row[k - 2] = t == aoAt ? 1 : 0;
      row[k - 1] = y[t - 1];
    }
    s.designMatrix = design.data();
    s.designRows = s.modelSpanLength = n;
    s.workArrayLength = n + 240;
    s.printOff = 1;
  }
  void run(std::vector<std::int32_t> d, std::vector<std::int32_t> D) {
    std::int32_t orders[6] = {};
    for (std::size_t i = 0; i < d.size(); ++i) orders[i] = d[i];
    for (std::size_t i = 0; i < D.size(); ++i) orders[3 + i] = D[i];
    const std::int32_t nd = static_cast<std::int32_t>(d.size());
    const std::int32_t nD = static_cast<std::int32_t>(D.size());
    const std::int32_t lag = -32767, wanted = 0;
    idmodel(f.s, f.s, f.s, f.s, f.s, f.s, orders, nd, nD, lag, wanted);
  }
};

TEST(Idmodel, RegressionOnTheDifferencedDesignMatchesR) {
  // R: y <- log(AirPassengers); x <- as.numeric(seq_along(y) == 30);
  //   dy <- diff(diff(y), lag = 12); dx <- diff(diff(x), lag = 12);
  //   f <- lm(dy ~ dx - 1); coef(f); mean(resid(f)^2);
  //   mean((y - coef(f) * x)^2); mean(dy^2)
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  {
    identifySetup t(y, false, 30);
    t.run({0, 1}, {1});
    const x12MainStructure& s = t.f.s;
    EXPECT_EQ(s.fatal, 0);
    EXPECT_NEAR(s.regressorCoefficients[1], -0.0799173758148664, 1e-12);
    // Over the m = 131 differenced rows only.
    EXPECT_NEAR(s.idVariance, 0.00189108784929253, 1e-15);
    EXPECT_NEAR(s.innovationVariance, 30.9150407138358, 1e-10);
  }
  {
    identifySetup t(y, false, 0);
    t.run({1}, {1});
    EXPECT_NEAR(t.f.s.idVariance, 0.00208610424493023, 1e-15);
  }
}

TEST(Idmodel, ConstantLeftOut) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  identifySetup t(y, true, 30);
  t.f.s.regressorCoefficients[1] = 5;
  t.run({1}, {1});
  EXPECT_EQ(t.f.s.fatal, 0);
  EXPECT_EQ(t.f.s.regressorCoefficients[1], 0.0);
  EXPECT_NEAR(t.f.s.regressorCoefficients[2], -0.0799173758148664, 1e-12);
  EXPECT_TRUE(t.f.logged(120));
}

TEST(Idmodel, ShortSeries) {
  struct Case {
    int n;
    std::vector<std::int32_t> d, D;
    int fatal;
  };
  // 14 months: one row after d = 1 and D = 1, none for 13 months.
  const Case cases[] = {
      {14, {1}, {1}, 0}, {13, {1}, {1}, 1}, {13, {1}, {0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Vec y(c.n);
    for (int t = 0; t < c.n; ++t) y[t] = std::sin(t) + 0.1 * t * t;
    identifySetup t(y, false, 0);
    t.run(c.d, c.D);
    EXPECT_EQ(t.f.s.fatal, c.fatal);
    EXPECT_EQ(t.f.logged(121), c.fatal == 1);
    if (c.n == 14 && c.fatal == 0) {
      // The one differenced value: (y14 - y13) - (y2 - y1).
      const double z = (y[13] - y[12]) - (y[1] - y[0]);
      EXPECT_NEAR(t.f.s.idVariance, z * z, 1e-12);
    }
  }
}

TEST(Idmodel, AllocationFailure) {
  identifySetup t(Vec(30, 1.0), false, 0);
  t.f.host.failAllocation(1);
  t.run({1}, {1});
  EXPECT_EQ(t.f.rc(), 1016);
}

}  // namespace
}  // namespace zov
