// AICC tests of the trading-day and user-defined regressor groups.
#include <gtest/gtest.h>

#include <cmath>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "model_fixture.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// Monday-minus-Sunday day counts of the months from January 1949.
Vec mondayContrast(int months) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  Vec out;
  int weekday = 6;  // 1 January 1949 was a Saturday (0 Sunday)
  for (int i = 0; i < months; ++i) {
    const int year = 1949 + i / 12, month = i % 12;
    int days = lengths[month];
    if (month == 1 && year % 4 == 0) days = 29;
    int count[7] = {};
    for (int d = 0; d < days; ++d) ++count[(weekday + d) % 7];
    weekday = (weekday + days) % 7;
    out.push_back(count[1] - count[0]);
  }
  return out;
}

struct testFixture : testing::modelFixture {
  Vec y, resid;
  explicit testFixture(Vec series)
      : testing::modelFixture(series, 12), y(std::move(series)) {
    s.transformCode = 1;
    s.transformPower = 0;
    s.autoModelOn = 1;
    std::int32_t ok = 1;
    armaset(s, 0, 1, 1, 0, 1, 1, ok);
    resid.assign(static_cast<std::size_t>(s.workArrayLength) + 72, 0.0);
    designFor(s, y.data(), static_cast<int>(y.size()), 0);
  }
  // printItem: the print item that shows the comparison of the two fits.
  std::int32_t tdaicOnce(int code, std::int32_t printItem = 0) {
    s.tdTestCode = code;
    std::int32_t eff = 0, count = 0, size = 0, fail = 0, pos = 0, trend = 0,
                 zero = 0, off = 0;
    if (printItem > 0) s.tablePrintFlags[printItem] = 1;
    tdaic(s, y.data(), resid.data(), eff, count, size, fail, pos, trend, zero,
          printItem, zero, zero, zero, off);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(off, 0);  // the print switch is back
    return pos;
  }
};

TEST(RegressorTests, TradingDayBothWays) {
  // A strong Monday effect planted in the log series: the six trading-day
  // regressors are added (tdPos 2); a second test finds them present and
  // keeps them (tdPos 0, the model as it was).  The plain series keeps
  // the model without them when they do not lower the AICC.
  Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  const Vec monday = mondayContrast(144);
  for (int t = 0; t < 144; ++t) y[t] += 0.05 * monday[t];
  // Shown or not, the comparison decides alike.
  for (const std::int32_t item : {10, 0}) {
    testFixture f(y);
    EXPECT_EQ(f.tdaicOnce(2, item), 2) << item;
    EXPECT_EQ(f.s.fatal, 0) << item;
  }
  testFixture f(y);
  EXPECT_EQ(f.tdaicOnce(2), 2);
  EXPECT_EQ(f.s.regressorCount, 6);
  EXPECT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.tdaicOnce(2), 0);
  EXPECT_EQ(f.s.regressorCount, 6);
  EXPECT_NEAR(f.s.regressorCoefficients[1], 0.05, 0.01);
}

TEST(RegressorTests, CalendarTTests) {
  // The airline model with a constant on log airline passengers plus
  // a t^2 (t = 1 .. 144), whose doubly differenced mean is 24a.  The
  // constant's t, from
  //   y <- log(AirPassengers) + a * seq_along(AirPassengers)^2
  //   z <- diff(diff(y, 12)); f <- arima(z, c(0,0,1), list(order=c(0,0,1),
  //     period=12), include.mean=TRUE, method="ML")
  //   f$coef["intercept"] / sqrt(f$var.coef["intercept", "intercept"])
  // is -0.1678596 for a = 0 and 1.549205 for a = 7e-5: mode 1 (the limit
  // constTLimit 1.0) keeps the second, mode 0 (1.96) drops both.  The
  // t here takes its standard error from the regression's cross products
  // given the ARMA estimates, R's from the joint information matrix: they
  // agree to about 1 %.
  const Vec base = testing::logOf(testing::sampleSeries("airline.csv"));
  const struct {
    double a, t;
    int mode, removed;
  } cases[] = {
      {0.0, -0.1678596, 1, 1}, {7e-5, 1.549205, 1, 0}, {7e-5, 1.549205, 0, 1}};
  for (const auto& c : cases) {
    Vec y = base;
    for (int k = 0; k < 144; ++k) y[k] += c.a * (k + 1) * (k + 1);
    testFixture f(y);
    f.s.constantTest = 1;
    f.s.constTLimit = 1.0;
    // No constant, no calendar groups: nothing is touched.
    int removed = 5;
    rmlpyr(f.s, f.y.data(), removed, c.mode, false);
    EXPECT_EQ(removed, 5);
    addConstant(f.s);
    designFor(f.s, f.y.data(), 144, 0);
    std::int32_t m = 0, nEff = 0, tolerant = 1;
    estimateModel(f.s, f.resid.data(), m, nEff, tolerant);
    ASSERT_EQ(f.s.fatal, 0);
    Vec t(2, 0.0);
    regtval(f.s, t.data());
    EXPECT_NEAR(t[1], c.t, 0.015) << c.a;
    // One regressor: the implied coefficient's statistic is minus its t.
    EXPECT_NEAR(tdsumt(f.s, findGroup(f.s, kGroupConstant)), -t[1], 1e-12);
    removed = 0;
    rmlpyr(f.s, f.y.data(), removed, c.mode, false);
    EXPECT_EQ(removed, c.removed) << c.a << " mode " << c.mode;
    EXPECT_EQ(f.s.regressorCount, 1 - c.removed);
  }
}

}  // namespace
}  // namespace zov
