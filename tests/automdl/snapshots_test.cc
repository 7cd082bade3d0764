// Copies of the live model: round trips, and a restore for estimation that
// keeps the fixed flags and fixed values.
#include "automdl/snapshots.h"

#include <gtest/gtest.h>

#include "model_fixture.h"
#include "numeric/missing.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

TEST(ModelSnapshots, RoundTripAndRestoreForEstimation) {
  testing::modelFixture f(testing::sampleSeries("airline.csv"), 12);
  x12MainStructure& s = f.s;
  std::int32_t ok = 1;
  armaset(s, s, s, s, 1, 1, 1, 0, 1, 1, ok);
  ASSERT_EQ(ok, 1);
  addreg(s, s, s, s, 0.25, 300, 0, 300, 1, 1);  // a fixed constant
  addreg(s, s, s, s, 1.5, 1000, 40, 1000, 16, 0);
  ASSERT_EQ(s.fatal, 0);
  const int ar = s.factorPointers[s.factorGroups[1] - 1];
  s.arimaCoefficients[ar] = 0.3;
  s.arimaFixed[ar] = 1;
  s.arimaCoefficients[ar + 1] = 0.4;
  modelCopy copy;
  saveModel(s, s, copy);
  const int regressors = s.regressorCount;
  std::vector<std::int32_t> fixed(s.regressorFixed, s.regressorFixed + 81);

  // Another model in between.
  armaclr(s, s);
  armaset(s, s, s, s, 2, 0, 0, 1, 0, 0, ok);
  regclr(s, s);
  restoreModel(s, s, s, copy, false);
  EXPECT_EQ(s.regressorCount, regressors);
  EXPECT_EQ(s.arDegree, 1);
  EXPECT_EQ(s.diffOrder, 1);
  EXPECT_DOUBLE_EQ(s.arimaCoefficients[ar + 1], 0.4);
  for (int i = 1; i <= regressors; ++i)
    EXPECT_EQ(s.regressorFixed[i], fixed[static_cast<std::size_t>(i)]);

  // For estimation: free values go, fixed ones stay.
  armaclr(s, s);
  regclr(s, s);
  restoreModel(s, s, s, copy, true);
  EXPECT_DOUBLE_EQ(s.arimaCoefficients[ar], 0.3);
  EXPECT_TRUE(isMissing(s.arimaCoefficients[ar + 1]));
  for (int i = 1; i <= regressors; ++i) {
    EXPECT_EQ(s.regressorFixed[i], fixed[static_cast<std::size_t>(i)]);
    if (s.regressorFixed[i])
      EXPECT_DOUBLE_EQ(s.regressorCoefficients[i], 0.25);
    else
      EXPECT_TRUE(isMissing(s.regressorCoefficients[i]));
  }
  EXPECT_EQ(s.lostObservations, s.diffDegree);
  EXPECT_EQ(s.exactPresample, s.arDegree + s.maDegree);
}

// Emptying the regression-variable list also clears the flags that say
// which calendar regressors it holds, the leap-year treatment that came
// with the trading day among them: no flag survives its regressors.
TEST(ModelSnapshots, ClearingTheListClearsItsCalendarFlags) {
  testing::modelFixture f(testing::sampleSeries("airline.csv"), 12);
  x12MainStructure& s = f.s;
  s.seasonalRegFlag = s.tdInModel = s.tdWithLeapYear = 1;
  s.lomInModel = s.leapYearInModel = s.leapYearInTd = 1;
  addreg(s, s, s, s, 1.5, 1000, 40, 1000, 16, 1);
  ASSERT_EQ(s.fatal, 0);
  regclr(s, s);
  EXPECT_EQ(s.regressorCount, 0);
  EXPECT_EQ(s.regressorFixed[1], 0);
  for (int flag : {s.seasonalRegFlag, s.tdInModel, s.tdWithLeapYear,
                   s.lomInModel, s.leapYearInModel, s.leapYearInTd})
    EXPECT_EQ(flag, 0);
}

}  // namespace
}  // namespace zov
