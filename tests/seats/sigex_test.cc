// The signal extraction under its guard: statuses before any work, the
// raise of the forecast count, and a condition raised inside the
// extraction (the s-th root of a negative seasonal AR coefficient) ending
// it with -3 while the same condition outside the guard is not caught.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

#include "host/core/kernel_state.h"
#include "host/core/testing.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "seats/seats_run.h"
#include "zov/nonlocal.h"

namespace zov {
namespace {

struct extraction {
  seatsLibraryStructure work{};
  std::vector<double> series = std::vector<double>(700, 5.0);
  std::vector<double> reversed = std::vector<double>(700, 5.0);
  std::vector<double> columns[10];
  double forecasts[65] = {};
  double seasonalAr[61] = {1}, ma[10] = {1, -0.4}, seasonalMa[61] = {1};
  double roots[64] = {};
  double constant = 0, reversedConstant = 0;
  int forecastCount = 0;
  char mark = 0;
  sigexArguments a;

  // A (0,1,1)(1,1,1)_s model whose seasonal AR coefficient is phi.
  extraction(int s, int nf, double phi) {
    work.innovationSd = 0.04;
    work.rootAngleTol = 2;
    work.rootModulusMin = 0.5;
    work.seasonalPeriod = s;
    seasonalAr[s] = -phi;
    seasonalMa[s] = -0.5;
    forecastCount = nf;
    a.seats = &work;
    a.series = series.data();
    a.reversedSeries = reversed.data();
    a.seriesForecasts = forecasts;
    a.d = a.q = a.bp = a.bd = a.bq = 1;
    a.period = s;
    a.seasonalArPoly = seasonalAr;
    a.maPoly = ma;
    a.seasonalMaPoly = seasonalMa;
    a.trendConstant = &constant;
    a.reversedTrendConstant = &reversedConstant;
    a.rootIm = a.rootRe = a.rootModulus = a.rootAngle = roots;
    a.forecastCount = &forecastCount;
    a.decompositionMark = &mark;
    a.obsCount = 100;
    for (int c = 0; c < 10; ++c) {
      columns[c].assign(700, 0.0);
      a.outputColumns[c] = columns[c].data();
    }
  }
};

TEST(Sigex, StatusesBeforeAnyWork) {
  host::testing::liveHost host;
  extraction e(12, 10, 0.5);
  e.a.d = 4;
  e.a.seats = nullptr;
  EXPECT_EQ(sigexg_(&e.a), -1001);
  e.a.d = 1;
  e.a.bd = 3;
  EXPECT_EQ(sigexg_(&e.a), -1001);
  e.a.bd = 1;
  EXPECT_EQ(sigexg_(&e.a), -1);
  EXPECT_EQ(e.forecastCount, 10);  // untouched
}

// Observations and forecasts beyond the 665 places of the component series
// end the extraction with -1 before anything is written; a work area the
// host cannot give is -1 with the no-memory return code.
TEST(Sigex, LimitsOfOneExtraction) {
  {
    host::testing::liveHost host;
    extraction e(12, 24, 0.5);
    e.a.obsCount = 642;  // 642 + 24 = 666 places
    EXPECT_EQ(sigexg_(&e.a), -1);
    for (int c = 0; c < 10; ++c)
      EXPECT_TRUE(std::all_of(e.columns[c].begin(), e.columns[c].end(),
                              [](double v) { return v == 0; }));
    e.a.obsCount = 641;  // 665 places: decomposed
    EXPECT_EQ(sigexg_(&e.a), 0);
  }
  host::testing::liveHost host;
  extraction e(12, 24, 0.5);
  host.failAllocation(1);
  EXPECT_EQ(sigexg_(&e.a), -1);
  EXPECT_EQ(host.returnCode(), 1016);
}

TEST(Sigex, TrappedConditionAndForecastCount) {
  struct row {
    int s, nf, raised;
  };
  for (const row& c : {row{3, 5, 8}, row{12, 24, 24}, row{12, 10, 24}}) {
    SCOPED_TRACE(c.s * 100 + c.nf);
    host::testing::liveHost host;
    extraction e(c.s, c.nf, -0.5);
    EXPECT_EQ(sigexg_(&e.a), -3);
    // The per-call work area is given back on the trapped way out too.
    for (const auto& area : host.rt().kernelInternals().workAreas)
      EXPECT_NE(area->name, "seasigexWorkArea");
    EXPECT_EQ(e.forecastCount, c.raised);
    EXPECT_EQ(e.work.obsCount, 100);
    EXPECT_EQ(e.work.modelBP, 1);
    // Outside the guard the same condition goes to the step's handler.
    bool caught = false;
    try {
      powovf(-0.5, 1.0 / c.s);
    } catch (const conditionUnwind&) {
      caught = true;
    } catch (const hostCondition&) {
    }
    EXPECT_FALSE(caught);
  }
}

// A decomposition that cannot be made (a total AR of 38 lags): column 0
// the series in levels, column 5 its logs, a missing value left missing,
// the component columns untouched; without logs only column 0.
TEST(Sigex, DecompositionFailurePath) {
  for (int noLog : {0, 1}) {
    SCOPED_TRACE(noLog);
    host::testing::liveHost host;
    extraction e(12, 24, 0.5);
    e.a.bd = 2;
    e.a.noLogFlag = noLog;
    e.series[3] = kMissing;
    EXPECT_EQ(sigexg_(&e.a), -1004);
    EXPECT_EQ(e.columns[1][0], 0.0);
    EXPECT_TRUE(isMissing(e.columns[0][3]));
    if (noLog == 0) {
      EXPECT_EQ(e.columns[5][0], 5.0);
      EXPECT_TRUE(isMissing(e.columns[5][3]));
      EXPECT_DOUBLE_EQ(e.columns[0][0], std::exp(5.0));
      EXPECT_DOUBLE_EQ(e.columns[0][123], std::exp(5.0));
    } else {
      EXPECT_EQ(e.columns[0][0], 5.0);
      EXPECT_EQ(e.columns[5][0], 0.0);
    }
  }
}

// A log above the exponent bound on that path overflows inside the
// extraction: the guard ends it with -3.
TEST(Sigex, OverflowOnTheFailurePathIsTrapped) {
  host::testing::liveHost host;
  extraction e(12, 24, 0.5);
  e.a.bd = 2;
  e.series[5] = 710.0;
  EXPECT_EQ(sigexg_(&e.a), -3);
}

}  // namespace
}  // namespace zov
