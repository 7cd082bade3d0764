// Series preparation: the values replaced as missing, the series-level
// verdicts and the settings checks, each with the message it gives.  The
// data are small series made up for each case; the expected codes and
// ratios are the rules of the preparation.
#include "regarima/series_prep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/statements.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "numeric/missing.h"
#include "regarima/regression_list.h"
#include "tests/x11/work_area.h"

namespace zov {
namespace {

struct Prep : ::testing::Test {
  host::testing::liveHost host{&host::installAllServices};
  testing::heapPool pool;
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  std::vector<double> data;

  // A series of the given values from January 2000 (s = 12) or 2000Q1,
  // multiplicative, untransformed, X-11 requested.
  x12MainStructure& series(const std::vector<double>& values, int s = 12) {
    x12MainStructure& st = *state;
    data.assign(values.size() + 1, 0.0);
    std::copy(values.begin(), values.end(), data.begin() + 1);
    const int n = static_cast<int>(values.size());
    st.workSeries = data.data();
    st.workSeriesLength = n;
    st.workArrayLength = n + 240;
    st.scratchPool = &pool;
    st.seasonalPeriod = s;
    st.dataStart = st.seriesStart = st.modelSpanStart = {2000, 1};
    st.modelSpanLength = n;
    st.modelSpanEnd = {2000 + (n - 1) / s, (n - 1) % s + 1};
    st.transformCode = 4;
    st.transformPower = 1.0;
    st.decompositionMode = DecompositionMode::kMultiplicative;
    st.x11SeasFilter = kUnset;
    st.forceType = 0;
    st.forecastCount = st.backcastCount = 0;
    st.tablePrintFlags[2] = 1;
    st.exactArOption = st.exactMaOption = 1;
    // An ARIMA part is set, so a model asked for (run's second argument)
    // is fitted.
    st.regarimaWork::arimaSetCount = 1;
    std::strcpy(st.seriesName, "y");
    std::memcpy(st.procName, "X12", 4);
    return st;
  }

  std::int32_t run(int x11 = 1, int model = 0) {
    std::int32_t ok = 1;
    EDITOR(*state, *state, *state, *state, *state, *state, *state, x11, model,
           ok);
    return ok;
  }
};

std::vector<double> ramp(int n, double base = 100) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = base + i % 12 + 0.5 * i;
  return v;
}

TEST_F(Prep, VerdictsOnTheValues) {
  struct Case {
    const char* what;
    std::vector<double> values;
    int mode, pseudo;
    std::int32_t ok;
    const char* says;  // the message text, or "" for none of these
  } const cases[] = {
      {"35 months", ramp(35), 0, 0, 0, "shorter than three years"},
      {"36 months", ramp(36), 0, 0, 1, ""},
      {"constant", std::vector<double>(36, 5.0), 0, 0, 1,
       "The series y is constant."},
      {"all zero", std::vector<double>(36, 0.0), 1, 0, 0,
       "Every value of the series y is zero."},
      {"multiplicative zero",
       [] {
         auto v = ramp(36);
         v[7] = 0;
         return v;
       }(),
       0, 0, 0,
       "Value 8 of the series y (0, at AUG2000) is zero or negative, which "
       "neither the multiplicative decomposition (MODE=MULT, the X-11 "
       "default) nor"},
      {"pseudo-additive zero",
       [] {
         auto v = ramp(36);
         v[7] = 0;
         return v;
       }(),
       0, 1, 1, ""},
      {"pseudo-additive negative",
       [] {
         auto v = ramp(36);
         v[7] = -1;
         return v;
       }(),
       0, 1, 0,
       "pseudo-additive decomposition needs values that are not negative"},
      {"exactly 1e13",
       [] {
         auto v = ramp(36);
         v[3] = 1e13;
         return v;
       }(),
       0, 0, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.clearLog();
    state = std::make_unique<x12MainStructure>();
    x12MainStructure& st = series(c.values);
    st.decompositionMode = static_cast<DecompositionMode>(c.mode);
    st.pseudoAdditive = c.pseudo;
    EXPECT_EQ(run(), c.ok) << host.logText();
    EXPECT_EQ(st.fatal, 0);
    if (*c.says) {
      EXPECT_EQ(testing::countOf(host.logText(), c.says), 1) << host.logText();
    }
  }
  // The pseudo-additive zero keeps its place but is not usable; the
  // constant series is marked.
  state = std::make_unique<x12MainStructure>();
  x12MainStructure& st = series([] {
    auto v = ramp(36);
    v[7] = 0;
    return v;
  }());
  st.pseudoAdditive = 1;
  run();
  EXPECT_EQ(st.obsUsable[st.posFirstObs + 7], 0);
  EXPECT_EQ(st.obsUsable[st.posFirstObs + 6], 1);
  state = std::make_unique<x12MainStructure>();
  series(std::vector<double>(36, 5.0));
  run();
  EXPECT_EQ(state->seriesConstant, 1);
}

TEST_F(Prep, ValuesBeyondTheLimitAreReplaced) {
  // 1e13 (1 + 1e-15) is too large: it is replaced by the ordinary missing
  // value and flagged, and
  // its missing-value regressor enters the regression list.
  x12MainStructure& st = series([] {
    auto v = ramp(36);
    v[3] = 1e13 * (1 + 1e-15);
    return v;
  }());
  run(1, 1);
  EXPECT_EQ(doubleBits(data[4]), kMissingBits);
  EXPECT_EQ(st.missingObsFlags[st.posFirstObs + 3], 1);
  EXPECT_EQ(st.missingObsCount, 1);
  EXPECT_EQ(st.fatal, 0) << host.logText();
  EXPECT_EQ(st.regressorCount, 1);
}

TEST_F(Prep, MoreThanEightyMissingAddNoRegressor) {
  // 81 missing values: no regressor, extremes missing, 9341 (their count
  // and the limit) and a failed series.
  std::vector<double> v = ramp(120);
  for (int i = 0; i < 81; ++i) v[i] = std::nan("");
  x12MainStructure& st = series(v);
  EXPECT_EQ(run(1, 1), 0);
  EXPECT_EQ(st.fatal, 0);
  EXPECT_TRUE(std::isnan(st.seriesMax));
  EXPECT_EQ(
      testing::countOf(host.logText(),
                       "each of its 81 missing values takes a regressor, and "
                       "that is more than the 80 a model can hold"),
      1)
      << host.logText();
  EXPECT_FALSE(host.logContains("addreg"));
}

TEST_F(Prep, EightyMissingAddEightyRegressors) {
  std::vector<double> v = ramp(120);
  for (int i = 0; i < 80; ++i) v[i + 20] = std::nan("");
  x12MainStructure& st = series(v);
  run(1, 1);
  EXPECT_EQ(st.fatal, 0) << host.logText();
  EXPECT_EQ(st.regressorCount, 80);
}

TEST_F(Prep, TradingDayTestKindMustMatchTheGroup) {
  struct Case {
    int regressors, kind, leapYear;
    std::int32_t ok;
  } cases[] = {{1, 4, 1, 1}, {1, 1, 1, 0}, {1, 5, 0, 1},
               {6, 1, 1, 1}, {6, 2, 0, 1}, {6, 4, 1, 0}};
  for (const Case& c : cases) {
    state = std::make_unique<x12MainStructure>();
    x12MainStructure& st = series(ramp(48));
    for (int j = 0; j < c.regressors; ++j)
      addreg(st, st, st, st, 0.0, 320 + j, 0, 303, 4, 0);
    st.tdTestCode = c.kind;
    st.leapYearInTd = c.leapYear;
    EXPECT_EQ(run(1, 1), c.ok) << c.regressors << " " << c.kind;
  }
}

TEST_F(Prep, AutomaticTransformationWithANonPositiveValue) {
  // The first value 0 switches to no transformation and the additive mode,
  // once; a later negative value says nothing more.
  x12MainStructure& st = series([] {
    auto v = ramp(36);
    v[0] = 0;
    v[20] = -3;
    return v;
  }());
  st.transformCode = 0;
  EXPECT_EQ(run(), 1) << host.logText();
  EXPECT_EQ(testing::countOf(host.logText(), "is zero or negative, so the "
                                             "automatic transformation"),
            1);
  EXPECT_NE(host.logText().find("Value 1 of the series y (0, at"),
            std::string::npos)
      << host.logText();
  EXPECT_EQ(st.decompositionMode, DecompositionMode::kAdditive);
  EXPECT_EQ(st.transformCode, 4);
  EXPECT_EQ(st.transformPower, 1.0);
}

TEST_F(Prep, AutomaticChoicesNeedTheExactLikelihoodSettings) {
  // The airline model has no AR part, so exact AR likelihood is not "in
  // use"; the settings ask for it, which is what the automatic choices
  // need.  Conditional MA likelihood is refused.
  x12MainStructure& st = series(ramp(48));
  st.transformCode = 0;
  EXPECT_EQ(run(), 1) << host.logText();
  x12MainStructure& again = series(ramp(48));
  again.transformCode = 0;
  again.exactMaOption = 0;
  EXPECT_EQ(run(), 0);
}

TEST_F(Prep, TrendRatioFromTheLength) {
  struct Case {
    int s, length;
    double ratio;
  } const cases[] = {{12, 13, 3.5}, {12, 9, 1.0}, {12, 23, 4.5}, {12, 0, 3.5},
                     {4, 5, 0.001}, {4, 7, 4.5},  {4, 6, 1.0},   {4, 0, 0.001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    state = std::make_unique<x12MainStructure>();
    x12MainStructure& st = series(ramp(48), c.s);
    st.trendLength = c.length;
    EXPECT_EQ(run(), 1) << host.logText();
    EXPECT_EQ(st.trendIcRatio, c.ratio);
  }
}

TEST_F(Prep, ShortSeriesTakeTheStableFilterForThreeByFifteen) {
  // Code 4 on 19 years (every period too) becomes 5 with one warning.
  x12MainStructure& st = series(ramp(19 * 12));
  st.x11SeasFilter = 4;
  for (std::int32_t& c : st.x11SeasFilterByPeriod) c = 4;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(testing::countOf(host.logText(), "needs 20 years"), 1);
  EXPECT_EQ(st.x11SeasFilter, 5);
  EXPECT_EQ(st.x11SeasFilterByPeriod[11], 5);
  EXPECT_EQ(st.x11StableUsed, 1);
  // An unset code is the choice by the moving seasonality ratio.
  state = std::make_unique<x12MainStructure>();
  x12MainStructure& b = series(ramp(48));
  run();
  EXPECT_EQ(b.x11SeasFilter, 6);
  EXPECT_EQ(b.x11MsrChoice, 6);
}

TEST_F(Prep, ForcingNeedsFiveCompleteYearsFromItsStart) {
  // The years are counted from the year of the first observation, one fewer
  // when the extended series starts inside a year (a backcast start or a
  // first observation after January) and one fewer when the last year is
  // not whole. The forcing needs five complete years of observations too:
  // five calendar years hold only four years from April, and backcasts that
  // fill the first year add none.
  struct Case {
    int start, firstPeriod, n, backcasts;
    std::int32_t ok;
  } const cases[] = {
      {1, 1, 60, 0, 1},   // January 2000 to December 2004
      {4, 1, 60, 0, 0},   // the same, years from April
      {1, 1, 60, 6, 0},   // backcasts from July 1999
      {1, 1, 60, 12, 1},  // backcasts from January 1999
      {1, 2, 71, 0, 1},   // February 2000 to December 2005
      {1, 2, 60, 0, 0},   // February 2000 to January 2005
      {1, 2, 60, 1, 0},   // backcast January 2000 to January 2005
      {1, 3, 58, 2, 0},   // backcasts January 2000, March 2000 to December 2004
      {1, 3, 70, 2, 1},   // backcasts January 2000, March 2000 to December 2005
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " " << c.firstPeriod << " "
                                    << c.n << " " << c.backcasts);
    host.clearLog();
    state = std::make_unique<x12MainStructure>();
    x12MainStructure& st = series(ramp(c.n));
    st.seriesStart = st.modelSpanStart = st.dataStart = {2000, c.firstPeriod};
    st.backcastCount = c.backcasts;
    st.forceType = 1;
    st.forceStart = c.start;
    st.forceMode = kUnset;
    EXPECT_EQ(run(1, c.backcasts > 0), c.ok) << host.logText();
    EXPECT_EQ(host.logContains("fewer than five complete years"), c.ok == 0);
    EXPECT_EQ(st.forceMode, 0);
  }
}

TEST_F(Prep, LayoutOfTheExtendedSeries) {
  // A series from March 2000 with 3 backcasts and 12 forecasts: the first
  // backcast is December 1999, so position 1 is January 1999 and March 2000
  // is position 12 + 3 = 15.
  x12MainStructure& st = series(ramp(36));
  st.seriesStart = st.modelSpanStart = {2000, 3};
  st.dataStart = {2000, 3};
  st.backcastCount = 3;
  st.forecastCount = 12;
  EXPECT_EQ(run(1, 1), 1) << host.logText();
  EXPECT_EQ(st.posFirstObs, 15);
  EXPECT_EQ(st.posFirstBackcast, 12);
  EXPECT_EQ(st.posLastObs, 50);
  EXPECT_EQ(st.posLastForecast, 62);
  EXPECT_EQ(st.x11StartYear, 1999);
  EXPECT_EQ(st.posFirstObs % 12, 3);  // March
  EXPECT_EQ(st.originalSeries[15], data[1]);
  EXPECT_EQ(st.originalSeries[50], data[36]);
  // OUT= rows: the backcasts and observations, and with the forecasts.
  EXPECT_EQ(st.outRowCount, 39);
  EXPECT_EQ(st.outRowCountFcst, 51);
}

TEST_F(Prep, EasterWindowsAreSizedFromTheirCount) {
  series(ramp(36));
  const std::int32_t windows[] = {1, 8, 15, 20, 25};
  ASSERT_TRUE(setEasterWindows(*state, *state, windows, 5));
  EXPECT_EQ(state->easterWindowCount, 6);
  EXPECT_EQ(state->easterWindows[0], 0);
  EXPECT_EQ(state->easterWindows[5], 25);
}

TEST_F(Prep, EveryJanuaryMissingFailsAndTurnsAdditive) {
  // Four years with every January missing: no valid January inside the
  // span (976), the additive mode forced; one January missing only warns
  // when it outnumbers the valid ones (two of four missing does not).
  std::vector<double> v = ramp(48);
  for (int y = 0; y < 4; ++y) v[12 * y] = std::nan("");
  x12MainStructure& st = series(v);
  EXPECT_EQ(run(1, 1), 0);
  EXPECT_EQ(testing::countOf(host.logText(),
                             "Some month of the series y has no valid value."),
            1)
      << host.logText();
  EXPECT_EQ(st.decompositionMode, DecompositionMode::kAdditive);
  EXPECT_EQ(st.regressorCount, 4);
  // Three of four Januaries missing: more missing than valid, a warning.
  host.clearLog();
  state = std::make_unique<x12MainStructure>();
  v = ramp(48);
  for (int y = 0; y < 3; ++y) v[12 * y] = std::nan("");
  series(v);
  EXPECT_EQ(run(1, 1), 1) << host.logText();
  EXPECT_EQ(testing::countOf(host.logText(), "more missing than valid values"),
            1);
  EXPECT_EQ(state->decompositionMode, DecompositionMode::kMultiplicative);
}

TEST_F(Prep, HolidayGroupOfFiveWindows) {
  // The Easter AIC test over a model holiday group of five regressors: the
  // candidate without Easter effect and the five windows, in order.
  x12MainStructure& st = series(ramp(48));
  const std::int32_t windows[] = {1, 8, 15, 20, 25};
  for (std::int32_t w : windows)
    addreg(st, st, st, st, kMissing, 347, w, 309, 10, 0);
  ASSERT_EQ(st.fatal, 0);
  st.easterTest = 1;
  EXPECT_EQ(run(1, 1), 1) << host.logText();
  ASSERT_EQ(st.easterWindowCount, 6);
  EXPECT_EQ(st.easterWindows[0], 0);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(st.easterWindows[j + 1], windows[j]);
  // Without a holiday group: 0, 1, 8, 15, and the holiday effect final.
  state = std::make_unique<x12MainStructure>();
  x12MainStructure& b = series(ramp(48));
  b.easterTest = 1;
  EXPECT_EQ(run(1, 1), 1);
  ASSERT_EQ(b.easterWindowCount, 4);
  EXPECT_EQ(b.easterWindows[3], 15);
  EXPECT_EQ(b.x11FinalHol, 1);
}

TEST_F(Prep, TradingDayGroupsOfOtherKinds) {
  // Stock trading day (type 8, parameter the day): kind 1 becomes 3 and the
  // day is kept; kind 4 does not match.  Length of period (types 5-7) in a
  // log model: kind 1 gives 957, kind 4 gives 958; without a
  // transformation neither.  A change-of-regime group (type 21) is checked
  // like its flow group and adds no internal error here: the regressor
  // itself reports its change date when it is built.
  struct Case {
    const char* what;
    int type, regressors, parameter, kind, transform;
    std::int32_t ok, kindAfter;
    const char* says;
  } const cases[] = {
      {"stock, kind 1", 8, 6, 15, 1, 4, 1, 3, ""},
      {"stock, kind 4", 8, 6, 15, 4, 4, 0, 4, "does not match"},
      {"length of month, log, kind 1", 5, 1, 0, 1, 1, 0, 1, "AICTEST=TD in"},
      {"leap year, log, kind 4 (also not the flow kind)", 7, 1, 0, 4, 1, 0, 4,
       "AICTEST=TD1COEF"},
      {"length of month, no transformation", 5, 1, 0, 1, 4, 1, 1, ""},
      {"change of regime, six regressors", 21, 6, 0, 1, 4, 1, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.clearLog();
    state = std::make_unique<x12MainStructure>();
    x12MainStructure& st = series(ramp(48));
    // The AIC test needs a trading-day group (code 303): the group under
    // test, or six flow regressors before a length-of-period group.
    const bool tradingDay = c.type == 8 || c.type == 21;
    if (!tradingDay)
      for (int j = 0; j < 6; ++j)
        addreg(st, st, st, st, kMissing, 538 + j, 0, 303, 4, 0);
    for (int j = 0; j < c.regressors; ++j)
      addreg(st, st, st, st, kMissing, tradingDay ? 538 + j : 304 + j,
             c.parameter, tradingDay ? 303 : 305, c.type, 0);
    ASSERT_EQ(st.fatal, 0);
    st.tdTestCode = c.kind;
    st.leapYearInTd = 1;
    if (c.transform == 1) {
      st.transformCode = 1;
      st.transformPower = 0.0;
    }
    EXPECT_EQ(run(1, 1), c.ok) << host.logText();
    EXPECT_EQ(st.tdTestCode, c.kindAfter);
    if (c.type == 8 && c.ok) {
      EXPECT_EQ(st.stockTdDay, c.parameter);
    }
    if (*c.says) {
      EXPECT_EQ(testing::countOf(host.logText(), c.says), 1) << host.logText();
    }
    EXPECT_FALSE(host.logContains("CTODAT"));
    EXPECT_FALSE(host.logContains("is not part of this version"));
  }
}

TEST_F(Prep, UserRegressorsSavedForTheEngine) {
  // With a fixed user-defined regressor the model's user group is saved in
  // slot 0: coefficients and fixed flags by label code, the values, types,
  // labels and count; a series without one leaves no block of its own.
  x12MainStructure& st = series(ramp(48));
  std::vector<double> values(48 * 2);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * i;
  st.userData = values.data();
  st.userDataRows = 48;
  st.dataRegressorCount = 2;
  st.userRegressorCount = 2;
  st.userRegressorTypes[0] = st.userRegressorTypes[1] = 18;
  st.userRegressorLabels[1] = 1;
  st.userRegressorLabels[2] = 2;
  st.userFixedFlag = 1;
  addreg(st, st, st, st, 0.25, 1, 0, 317, 18, 1);
  addreg(st, st, st, st, kMissing, 2, 0, 317, 18, 0);
  ASSERT_EQ(st.fatal, 0);
  run(1, 1);
  const auto& a = st.userRegressorSets[0];
  ASSERT_NE(a.data, nullptr);
  EXPECT_EQ(a.coefficients[1], 0.25);
  EXPECT_EQ(a.fixed[1], 1);
  EXPECT_EQ(a.fixed[2], 0);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.types[2], 18);
  EXPECT_EQ(a.labels[2], 2);
  EXPECT_EQ(a.data[95], values[95]);
  EXPECT_EQ(a.data[96], 0.0);
  // Restored into user data of 48 x 2 values: those and no more (the saved
  // block is workArrayLength x 52).
  std::vector<double> restored(48 * 2, -1.0);
  st.userData = restored.data();
  rstusr(st, st, st, st, st, 0, 1);
  EXPECT_EQ(st.fatal, 0);
  EXPECT_EQ(restored, values);
  EXPECT_EQ(st.userRegressorCount, 2);
  state = std::make_unique<x12MainStructure>();
  series(ramp(48));
  run(1, 1);
  EXPECT_EQ(state->userRegressorSets[0].data, nullptr);
}

TEST_F(Prep, MissingValueComparison) {
  // dbleqm: both missing 1, one missing 0, else |a - b| < 3.834e-20.
  const double m = kMissing, a = specialMissing('A');
  struct Case {
    double a, b;
    int equal;
  } const cases[] = {{1.0, 1.0, 1}, {1.0, 1.0 + 1e-15, 0}, {0.0, 1e-20, 1},
                     {m, a, 1},     {m, 1.0, 0},           {0.0, a, 0}};
  for (const Case& c : cases) EXPECT_EQ(dbleqm(c.a, c.b), c.equal);
}

}  // namespace
}  // namespace zov
