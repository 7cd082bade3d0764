// Statistics of fit, their name codes and the summary of one series.
#include "regarima/fit_stats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numeric/missing.h"

namespace zov {
namespace {

TEST(FitStats, WorkedExample) {
  // actual 1 2 3 4, predicted 1 2 3 5, no value before, one parameter: the
  // values below by hand (errors 0 0 0 -1, relative errors 0 0 0 -1/4).
  const double actual[] = {1, 2, 3, 4}, predicted[] = {1, 2, 3, 5};
  fitStatsRecord r;
  EXPECT_EQ(ZTSFitStats(kMissing, actual, predicted, 4, 1, r), 4);
  EXPECT_EQ(r.rangeCount, 4);
  EXPECT_EQ(r.errorDf, 3);
  EXPECT_DOUBLE_EQ(r.SSE, 1);
  EXPECT_DOUBLE_EQ(r.MSE, 0.25);
  EXPECT_DOUBLE_EQ(r.RMSE, 0.5);
  EXPECT_DOUBLE_EQ(r.UMSE, 1.0 / 3);
  EXPECT_DOUBLE_EQ(r.CSS, 5);
  EXPECT_DOUBLE_EQ(r.RSQUARE, 0.8);
  EXPECT_DOUBLE_EQ(r.ADJ_RSQ, 0.8);
  EXPECT_DOUBLE_EQ(r.A_ADJ_RSQ, 2.0 / 3);
  EXPECT_DOUBLE_EQ(r.APC, 5.0 / 12);
  EXPECT_DOUBLE_EQ(r.MAPE, 6.25);
  EXPECT_DOUBLE_EQ(r.MPE, -6.25);
  // Differences 1 1 1 have no variance: the bounded ratio.
  EXPECT_DOUBLE_EQ(r.RW_RSQ, 1 - 1.3407807929943e154);
  EXPECT_DOUBLE_EQ(r.MAXERR, 0);
  EXPECT_DOUBLE_EQ(r.MINERR, -1);
  EXPECT_DOUBLE_EQ(r.MAXPE, 0);
  EXPECT_DOUBLE_EQ(r.MINPE, -25);
}

TEST(FitStats, RangeCountsAndDegenerateFits) {
  // Predictions missing at both ends leave those positions out of the
  // range; a missing actual value at a dropped end still counts.
  const double actual[] = {1, 2, 3, kMissing},
               predicted[] = {kMissing, 2, 3, kMissing};
  fitStatsRecord r;
  EXPECT_EQ(ZTSFitStats(kMissing, actual, predicted, 4, 0, r), 3);
  EXPECT_EQ(r.rangeCount, 2);
  EXPECT_EQ(r.missingActual, 1);
  EXPECT_EQ(r.missingPredicted, 2);
  // A perfect fit: no information criteria, R-square 1.
  EXPECT_DOUBLE_EQ(r.SSE, 0);
  EXPECT_TRUE(isMissing(r.AIC) && isMissing(r.SBC));
  EXPECT_DOUBLE_EQ(r.RSQUARE, 1);
  // An actual 0 with an error: the capped relative error is left out.
  const double a0[] = {0, 2}, p0[] = {1, 2};
  ZTSFitStats(kMissing, a0, p0, 2, 0, r);
  EXPECT_DOUBLE_EQ(r.MAPE, 0);
  EXPECT_EQ(ZTSFitStats(kMissing, a0, p0, 0, 0, r), 0);
  EXPECT_EQ(r.totalCount, 0);
  EXPECT_TRUE(isMissing(r.SSE) && isMissing(r.MPE));
}

TEST(FitStats, NameCodes) {
  struct Case {
    const char* name;
    int length, code;
  };
  const Case cases[] = {{"rmse", 4, 3},  {"RMSE ", 5, -1},  {"MASE", 4, 85},
                        {"aicc", 4, 23}, {"GMAPES", 6, 84}, {"X", 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ZTSFitStatCode(c.name, c.length), c.code) << c.name;
}

TEST(SeriesStats, RunsAndMoments) {
  const double m = kMissing;
  const double x[] = {m, 1, m, m, 2, 3, m};
  seriesStatsRecord r;
  ZTSSeriesStats(x, 7, r);
  EXPECT_EQ(r.nonMissingCount, 3);
  EXPECT_EQ(r.missingCount, 4);
  EXPECT_EQ(r.shortestMissingRun, 1);
  EXPECT_EQ(r.longestMissingRun, 2);
  EXPECT_DOUBLE_EQ(r.minimum, 1);
  EXPECT_DOUBLE_EQ(r.maximum, 3);
  EXPECT_DOUBLE_EQ(r.mean, 2);
  EXPECT_DOUBLE_EQ(r.stdDev, 1);
  EXPECT_DOUBLE_EQ(r.sum, 6);
  const double two[] = {5, 7};
  ZTSSeriesStats(two, 2, r);
  EXPECT_EQ(r.shortestMissingRun, 0);
  EXPECT_EQ(r.longestMissingRun, 0);
  ZTSSeriesStats(two, 1, r);
  EXPECT_TRUE(isMissing(r.stdDev));
  const double none[] = {m, m, m};
  ZTSSeriesStats(none, 3, r);
  EXPECT_EQ(r.shortestMissingRun, 3);
  EXPECT_EQ(r.longestMissingRun, 3);
  EXPECT_TRUE(isMissing(r.mean) && isMissing(r.minimum));
}

}  // namespace
}  // namespace zov
