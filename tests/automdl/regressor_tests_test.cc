// AICC tests of the trading-day and user-defined regressor groups.
#include <gtest/gtest.h>

#include <cmath>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "model_fixture.h"
#include "regarima/regression_list.h"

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

}  // namespace
}  // namespace zov
