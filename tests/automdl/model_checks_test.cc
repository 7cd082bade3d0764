// The constant test and the removal of the identified outliers.
#include "automdl/model_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "model_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

TEST(ModelChecks, ConstantTest) {
  // R 4.2: z <- diff(diff(log(y), 12)); f <- arima(z, c(0,0,1),
  //   list(order=c(0,0,1), period=12), include.mean=TRUE, method="ML");
  //   coef(f) / sqrt(diag(f$var.coef)): the mean's t is -0.1678596 for
  //   AirPassengers and 2.261273 for USAccDeaths.
  struct Case {
    const char* name;
    Vec y;
    bool presentBefore;
    int lowThreshold;
    int regressorsAfter;
  };
  const Case cases[] = {
      {"airline added", testing::logOf(testing::sampleSeries("airline.csv")),
       false, 0, 0},
      {"airline carried", testing::logOf(testing::sampleSeries("airline.csv")),
       true, 1, 0},
      {"usaccdeaths added",
       testing::logOf(testing::sampleSeries("monthly_pair.csv", "deaths")),
       false, 0, 1},
      {"usaccdeaths carried",
       testing::logOf(testing::sampleSeries("monthly_pair.csv", "deaths")),
       true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::modelFixture f(c.y, 12);
    std::int32_t ok = 1;
    armaset(f.s, f.s, f.s, f.s, 0, 1, 1, 0, 1, 1, ok);
    if (c.presentBefore) addConstant(f.s, f.s, f.s, f.s);
    Vec resid(static_cast<std::size_t>(f.s.workArrayLength) + 72);
    std::int32_t eff = 0, count = 0, size = 0;
    cnsttst(f.s, f.s, f.s, f.s, f.s, c.y.data(), resid.data(), eff, count, size,
            c.lowThreshold, 1);
    ASSERT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.s.regressorCount, c.regressorsAfter);
    EXPECT_EQ(hasConstant(f.s), c.regressorsAfter == 1);
    if (c.regressorsAfter == 1) {
      double t[2] = {};
      regtval(f.s, f.s, t);
      EXPECT_NEAR(t[1], 2.261273, 0.05);
    }
  }
}

TEST(ModelChecks, RemovalOfIdentifiedOutliers) {
  // The outliers the identification added (types 16, 17, 40) go, adjacent
  // ones at the end of the list included; the constant and a user's AO
  // (type 13) stay.
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> regs;  // label, position, type
    std::vector<std::int32_t> left;
  };
  const Case cases[] = {
      {"no regressors", {}, {}},
      {"mixed",
       {{300, 0, 1}, {342, 5, 16}, {342, 9, 13}, {343, 20, 17}, {344, 30, 40}},
       {1, 13}},
      {"only identified", {{342, 5, 16}, {342, 6, 16}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::modelFixture f(Vec(60, 1.0), 12);
    for (const auto& r : c.regs)
      addreg(f.s, f.s, f.s, f.s, 0.0, r[0], r[1],
             r[2] == 1 ? kGroupConstant : kGroupOutliers, r[2], 0);
    ASSERT_EQ(f.s.fatal, 0);
    EXPECT_EQ(identifiedOutliers(f.s), static_cast<int>(c.regs.size()) -
                                           static_cast<int>(c.left.size()));
    rmotlr(f.s, f.s);
    ASSERT_EQ(f.s.fatal, 0);
    std::vector<std::int32_t> left;
    for (int i = 1; i <= f.s.regressorCount; ++i)
      left.push_back(f.s.regressorTypes[i]);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(identifiedOutliers(f.s), 0);
  }
}

}  // namespace
}  // namespace zov
