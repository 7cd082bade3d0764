// TRANSFORM FUNCTION=AUTO: the AICC of the airline model fitted to the series
// and to its logarithm, and the choice between them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "automdl/automdl.h"
#include "model_fixture.h"
#include "numeric/missing.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

TEST(TransformChoice, AiccOfBothFitsMatchR) {
  // R 4.2 (e = n - 1 - s, k = 3, J = -sum ln y over observations s+2..n):
  //   l0 <- arima(y, c(0,1,1), list(order=c(0,1,1), period=s), method="ML",
  //               kappa=1e10)$loglik
  //   l1 <- arima(log(y), <the same>)$loglik
  //   -2*l0 + 2*e*k/(e-k-1);  -2*(l1 + J) + 2*e*k/(e-k-1)
  // on AirPassengers, USAccDeaths and UKgas (period 4).
  struct Case {
    const char* name;
    Vec y;
    int s;
    double none, log;
  };
  const Case cases[] = {
      {"airline", testing::sampleSeries("airline.csv"), 12, 1021.192, 987.385},
      {"usaccdeaths", testing::sampleSeries("monthly_pair.csv", "deaths"), 12,
       857.319, 856.687},
      {"ukgas", testing::sampleSeries("ukgas.csv"), 4, 1032.911, 992.803},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::modelFixture f(c.y, c.s);
    f.s.autoModelOn = 1;
    f.s.diffIdentify = 1;
    trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0);
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_NEAR(f.s.transformAiccNone, c.none, 0.01);
    EXPECT_NEAR(f.s.transformAiccLog, c.log, 0.01);
    // Log chosen: the multiplicative outcome.
    EXPECT_EQ(f.s.transformCode, 1);
    EXPECT_EQ(f.s.transformPower, 0.0);
    EXPECT_EQ(f.s.priorFactorMode, PriorFactorMode::kMultiplicative);
    EXPECT_EQ(f.s.decompositionMode, DecompositionMode::kMultiplicative);
    // The settings of the trial fits are back.
    EXPECT_EQ(f.s.autoModelOn, 1);
    EXPECT_EQ(f.s.diffIdentify, 1);
    EXPECT_EQ(f.s.x11PrintOff, 0);
  }
}

TEST(TransformChoice, LeapYearFactorsByDate) {
  // With the leap-year effect handled by the transformation test, the log
  // fit divides each February by its own factor (29/28.25 in 1952, 28/28.25
  // in 1949) and the prior factors keep them dated from their own start,
  // a year of backcasts before the model span; the passes get them as
  // their prior factors, from the first backcast's position.
  testing::modelFixture f(testing::sampleSeries("airline.csv"), 12);
  f.s.tdWithLeapYear = 1;
  f.s.autoModelOn = 1;
  f.s.priorFactorStart = {1948, 1};
  Vec passes(static_cast<std::size_t>(f.s.workArrayLength) + 1, 1.0);
  f.s.priorAdjFactors = passes.data();
  f.s.priorCopyPos = 1;
  trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0);
  ASSERT_EQ(f.s.fatal, 0);
  ASSERT_EQ(f.s.transformCode, 1);
  EXPECT_DOUBLE_EQ(f.s.priorFactors[13], 28 / 28.25);  // February 1949
  EXPECT_DOUBLE_EQ(f.s.priorFactors[49], 29 / 28.25);  // February 1952
  EXPECT_DOUBLE_EQ(f.s.priorFactors[1], 29 / 28.25);   // February 1948
  EXPECT_DOUBLE_EQ(f.s.priorFactors[14], 1.0);         // March 1949
  EXPECT_DOUBLE_EQ(passes[50], 29 / 28.25);
  EXPECT_EQ(f.s.priorAdjKind, 4);
  EXPECT_EQ(f.s.priorAdjApplied, 1);
  EXPECT_EQ(std::string(f.s.priorNames, 3), "LPY");
  EXPECT_FALSE(notFinite(f.s.transformAiccLog));
}

TEST(TransformChoice, NonPositiveValuesChooseNone) {
  Vec y = testing::sampleSeries("airline.csv");
  y[40] = 0.0;
  testing::modelFixture f(y, 12);
  trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 0, 0, 0, 0);
  EXPECT_EQ(f.s.fatal, 0);
  EXPECT_TRUE(isMissing(f.s.transformAiccLog));
  EXPECT_EQ(f.s.transformCode, 4);
  EXPECT_EQ(f.s.transformPower, 1.0);
  EXPECT_EQ(f.s.priorFactorMode, PriorFactorMode::kAdditive);
  EXPECT_EQ(f.s.priorFactors[0], 0.0);
}

TEST(TransformChoice, EarlyEndFinishesAsNone) {
  // A trial model that cannot be set (a seasonal model on fixed seasonal
  // regressors is refused by the model set-up only through its own check;
  // here a lag limit): the test ends as "none" and every trial setting is
  // back.
  const Vec y = testing::sampleSeries("airline.csv");
  testing::modelFixture f(y, 12);
  f.s.seasonalPeriod = 200;  // a seasonal lag beyond the limits
  f.s.pickFromList = 1;
  f.s.x11PrintOff = 0;
  trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0);
  EXPECT_EQ(f.s.transformCode, 4);
  EXPECT_EQ(f.s.priorFactorMode, PriorFactorMode::kAdditive);
  EXPECT_EQ(f.s.pickFromList, 1);
  EXPECT_EQ(f.s.x11PrintOff, 0);
}

}  // namespace
}  // namespace zov
