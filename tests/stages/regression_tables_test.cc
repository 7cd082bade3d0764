// The regression effects of the B pass: which of tables 24-32 and 8 are
// printed for the effects the regARIMA stage leaves, the trading-day and
// holiday factors combined for the D pass, the prior factors of a
// length-of-period adjustment moved by lopmove, the copy of the B-pass
// input that SEATS decomposes with its prior factors, and the effects
// shifted by kind.  The factor arrays are filled here as the
// regARIMA stage leaves them; the expected values follow from the rules of
// the pass (products of the given factors).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "numeric/missing.h"
#include "stages/regarima_stage.h"
#include "stages/x11_stage.h"
#include "tests/x11/printing_area.h"
#include "x11/bc_pass.h"
#include "x11/d_pass.h"

namespace zov {
namespace {

constexpr int kObs = 36, kFcst = 12, kLength = 80;

struct RegressionTables : testing::PrintingArea<kLength> {
  void SetUp() override {
    PrintingArea::SetUp();
    x12MainStructure& s = *a;
    s.posLastObs = kObs;
    s.posLastForecast = kObs + kFcst;
    s.forecastCount = s.extForecastCount = kFcst;
    s.transformPower = 0.0;
    s.priorFactorMode = PriorFactorMode::kMultiplicative;
    // The factors of each effect differ, so that a product shows which
    // were combined.
    for (int t = 1; t <= kLength; ++t) {
      s.x11ModSeries[t] = 100 + t;
      s.regFactorTd[t] = 1 + 0.01 * (t % 7);
      s.regFactorHol[t] = 1 + 0.02 * (t % 12 == 3);
      s.regFactorAO[t] = t == 10 ? 1.3 : 1.0;
      s.regFactorLS[t] = t >= 20 ? 0.9 : 1.0;
      s.regFactorTC[t] = t == 30 ? 1.1 : 1.0;
      s.regFactorCombined[t] = 1.0;
      s.x11OutlierAdjusted[t] = 90 + t;
      s.priorAdjFactors[t] = 1 + 0.001 * (t % 12);
    }
  }

  // The items printed so far: a table, and the continuation block of one
  // that has a heading for the values beyond the observations.
  std::size_t printed() {
    return writer.document().steps.back()->root.children.size();
  }
};

TEST_F(RegressionTables, TablesPrintedForTheEffects) {
  // Each table with a continuation heading prints as two items (the
  // observations and the forecasts); 25 and 26 cover the observations
  // only.
  struct Case {
    const char* what;
    int td, hol, ao, ls, tc;
    double power;
    std::vector<int> flags;
    std::size_t items;
  } const cases[] = {
      {"trading day", 1, 0, 0, 0, 0, 0.0, {29}, 2},
      {"trading day, not asked", 1, 0, 0, 0, 0, 0.0, {}, 0},
      {"holiday", 0, 1, 0, 0, 0, 1.0, {30}, 2},
      {"one outlier type asked on its own table: the combined one instead",
       0,
       0,
       1,
       0,
       0,
       0.0,
       {25},
       2},
      {"two types: the combined and both own tables",
       0,
       0,
       1,
       1,
       0,
       0.0,
       {24, 25, 26},
       4},
      {"two types, own tables only", 0, 0, 1, 1, 0, 0.0, {25}, 1},
      {"transformation still open: no effect tables",
       1,
       1,
       1,
       0,
       0,
       kMissing,
       {24, 25, 29, 30},
       0},
      {"a power other than 0 or 1: no effect tables",
       1,
       0,
       0,
       0,
       0,
       0.5,
       {29},
       0},
      {"table 8 with outliers removed", 0, 0, 0, 0, 1, 0.0, {8}, 1},
      {"table 8 without outliers", 1, 0, 0, 0, 0, 0.0, {8}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x12MainStructure& s = *a;
    std::fill_n(s.tablePrintFlags, 378, 0);
    for (int n : c.flags) s.tablePrintFlags[n] = 1;
    s.effTd = c.td;
    s.effHol = c.hol;
    s.effAo = c.ao;
    s.effLs = c.ls;
    s.effTc = c.tc;
    s.transformPower = c.power;
    std::fill_n(s.regFactorCombined + 1, kLength, 1.0);
    const std::size_t before = printed();
    x11pt2(s, s, s, s, s, s, s, 1, 0);
    EXPECT_EQ(s.fatal, 0);
    EXPECT_EQ(printed() - before, c.items);
    EXPECT_EQ(a.pool.live, 0);
  }
}

TEST_F(RegressionTables, TradingDayAndHolidayCombineForTheDPass) {
  // Combined over the first backcast .. the last forecast (h, at least a
  // year past the observations); the holiday needs a model.
  struct Case {
    int td, hol, model;
    bool withTd, withHol;
  } const cases[] = {{1, 0, 1, true, false},
                     {1, 1, 1, true, true},
                     {0, 1, 1, false, true},
                     {1, 1, 0, true, false}};
  for (const Case& c : cases) {
    x12MainStructure& s = *a;
    s.effTd = c.td;
    s.effHol = c.hol;
    std::fill_n(s.regFactorCombined + 1, kLength, 1.0);
    x11pt2(s, s, s, s, s, s, s, c.model, 0);
    for (int t = 1; t <= kObs + kFcst; ++t) {
      const double expected = (c.withTd ? s.regFactorTd[t] : 1.0) *
                              (c.withHol ? s.regFactorHol[t] : 1.0);
      EXPECT_DOUBLE_EQ(s.regFactorCombined[t], expected) << t;
    }
    EXPECT_EQ(s.regFactorCombined[kObs + kFcst + 1], 1.0);
  }
  // Additive: sums of effects about 0.
  x12MainStructure& s = *a;
  s.decompositionMode = DecompositionMode::kAdditive;
  s.effTd = s.effHol = 1;
  for (int t = 1; t <= kLength; ++t) {
    s.regFactorCombined[t] = 0.0;
    s.regFactorTd[t] -= 1;
    s.regFactorHol[t] -= 1;
  }
  x11pt2(s, s, s, s, s, s, s, 1, 0);
  EXPECT_DOUBLE_EQ(s.regFactorCombined[15],
                   s.regFactorTd[15] + s.regFactorHol[15]);
}

// The layout of the fixture in a fresh work area, with a prior adjustment
// of the kind: count multiplicative factors from position copyPos.
void priorLayout(x12MainStructure& s, int copyPos, int count,
                 std::int32_t kind) {
  s.posFirstBackcast = s.posFirstObs = 1;
  s.posLastObs = kObs;
  s.posLastForecast = kObs + kFcst;
  s.priorFactorMode = PriorFactorMode::kMultiplicative;
  s.priorCopyPos = copyPos;
  s.priorAdjCount = count;
  s.priorAdjKind = kind;
}

TEST_F(RegressionTables, LengthOfPeriodPriorFactorsMove) {
  // With trading-day regressors removed, the prior factors join the
  // trading-day factors; without, they go back into the series.  Either
  // way the prior factors become neutral.
  for (int tdOn : {1, 0}) {
    SCOPED_TRACE(tdOn);
    testing::workArea b{kLength};
    x12MainStructure& s = *b;
    priorLayout(s, 1, kObs + kFcst, 2);
    std::vector<double> series(kLength + 2), td(kLength + 2);
    for (int t = 1; t <= kLength; ++t) {
      series[t] = 100 + t;
      td[t] = 1 + 0.01 * (t % 7);
      s.priorAdjFactors[t] = 1 + 0.001 * (t % 12);
    }
    const std::vector<double> prior(s.priorAdjFactors,
                                    s.priorAdjFactors + kLength + 2);
    lopmove(s, s, series.data(), s.priorAdjFactors, td.data(), 1, kObs + 12,
            DecompositionMode::kMultiplicative, tdOn);
    for (int t = 1; t <= kObs + 12; ++t) {
      EXPECT_DOUBLE_EQ(tdOn ? td[t] : series[t],
                       (tdOn ? 1 + 0.01 * (t % 7) : 100.0 + t) * prior[t]);
      EXPECT_DOUBLE_EQ(tdOn ? series[t] : td[t],
                       tdOn ? 100.0 + t : 1 + 0.01 * (t % 7));
      EXPECT_EQ(s.priorAdjFactors[t], 1.0);
    }
    EXPECT_EQ(s.priorAdjKind, tdOn ? -2 : 0);
  }
  // In the pass: a length-of-month adjustment with trading-day regressors.
  x12MainStructure& s = *a;
  s.priorCopyPos = 1;
  s.priorAdjCount = kObs + kFcst;
  s.priorAdjKind = 2;
  s.regCounts[regCountTd] = 6;
  s.effTd = 1;
  const double td5 = s.regFactorTd[5], prior5 = s.priorAdjFactors[5];
  x11pt2(s, s, s, s, s, s, s, 1, 0);
  EXPECT_DOUBLE_EQ(s.regFactorTd[5], td5 * prior5);
  EXPECT_DOUBLE_EQ(s.regFactorCombined[5], td5 * prior5);
  EXPECT_EQ(s.priorAdjKind, -2);
}

// SEATS decomposes the B-pass input as it stands (without the prior
// factors and the regression effects) and keeps beside it the prior factors
// the series went without: those of a length-of-period adjustment that is
// applied and still stands, over its own positions, missing elsewhere; none
// once lopmove has moved them into the trading-day factors.
TEST_F(RegressionTables, SeatsCopyOfTheBPassInput) {
  struct Case {
    const char* what;
    std::int32_t kind, applied, tdRegressors;
    bool kept;
  } const cases[] = {{"no prior adjustment", 0, 0, 0, false},
                     {"length of month, applied", 2, 1, 0, true},
                     {"length of month, not applied", 2, 0, 0, false},
                     {"moved into the trading-day factors", 2, 1, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::workArea b{kLength};
    x12MainStructure& s = *b;
    priorLayout(s, 3, kObs, c.kind);
    s.transformPower = 0.0;
    s.priorAdjApplied = c.applied;
    s.regCounts[regCountTd] = c.tdRegressors;
    s.effTd = 1;
    for (int t = 1; t <= kLength; ++t) {
      s.x11ModSeries[t] = 100 + t;
      s.priorAdjFactors[t] = 1 + 0.001 * t;
    }
    std::vector<double> copy(kLength + 2, kMissing), prior(copy);
    s.seriesCopyForSeats = copy.data();
    s.seatsPriorFactors = prior.data();
    x11pt2(s, s, s, s, s, s, s, 1, 0);
    EXPECT_EQ(s.x11Pass, 2);
    for (int t = 1; t <= kObs + kFcst; ++t) {
      EXPECT_EQ(copy[t - 1], s.x11ModSeries[t]) << t;
      if (c.kept && t >= 3 && t < 3 + kObs)
        EXPECT_EQ(prior[t - 1], 1 + 0.001 * t) << t;
      else
        EXPECT_TRUE(isMissing(prior[t - 1])) << t;
    }
    EXPECT_TRUE(isMissing(copy[kObs + kFcst]));
  }
}

// The regression effects that X-11 removes, taken out of a series and
// given back, each kind of the set asked whose switch is 1, over the span
// the stage recorded: as factors of a log model, as differences of an
// untransformed one; a missing value stays missing.  The sets by component
// cover every kind once.
TEST_F(RegressionTables, EffectsShiftedByKind) {
  EXPECT_EQ(kSeasonalEffects & kTrendEffects, 0u);
  EXPECT_EQ(kSeasonalEffects & kIrregularEffects, 0u);
  EXPECT_EQ(kTrendEffects & kIrregularEffects, 0u);
  EXPECT_EQ(kAllEffects, 127u);
  struct Case {
    const char* what;
    double power;
    std::int32_t td, ao, ls;  // switches; only 1 shifts an effect
    int first, last;
    unsigned kinds;
  } const cases[] = {
      {"log: all kinds", 0.0, 1, 1, 1, 1, kObs + kFcst, kAllEffects},
      {"none: the same as differences", 1.0, 1, 1, 1, 1, kObs + kFcst,
       kAllEffects},
      {"the seasonal set: trading day only", 0.0, 1, 1, 1, 1, kObs,
       kSeasonalEffects},
      {"the trend set: the level shift only", 0.0, 1, 1, 1, 1, kObs,
       kTrendEffects},
      {"a switch other than 1 shifts nothing", 0.0, -1, 2, 1, 1, kObs,
       kAllEffects},
      {"no span recorded", 0.0, 1, 1, 1, 0, -1, kAllEffects}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x12MainStructure& s = *a;
    s.transformPower = c.power;
    s.effTd = c.td;
    s.effAo = c.ao;
    s.effLs = c.ls;
    s.regEffectsFirst = c.first;
    s.regEffectsLast = c.last;
    // Position t at element t - 1; one value missing.
    std::vector<double> x(kLength + 1);
    for (int t = 1; t <= kLength; ++t) x[t - 1] = 100 + t;
    x[9] = kMissing;
    const std::vector<double> before = x;
    shiftRegressionEffects(s, x.data(), 1, false, c.kinds);
    for (int t = 1; t <= kObs + kFcst; ++t) {
      if (t == 10) {
        EXPECT_TRUE(isMissing(x[t - 1]));
        continue;
      }
      double want = before[t - 1];
      const bool inSpan = t >= c.first && t <= c.last;
      for (const auto& [kind, on, f] :
           {std::tuple{kEffectTd, c.td, s.regFactorTd[t]},
            std::tuple{kEffectAo, c.ao, s.regFactorAO[t]},
            std::tuple{kEffectLs, c.ls, s.regFactorLS[t]}})
        if (on == 1 && inSpan && (c.kinds & kind) != 0)
          want = c.power == 0.0 ? want * f : want + f;
      EXPECT_NEAR(x[t - 1], want, 1e-12 * want) << t;
    }
    shiftRegressionEffects(s, x.data(), 1, true, c.kinds);
    for (int t = 1; t <= kObs + kFcst; ++t) {
      if (t != 10) {
        EXPECT_NEAR(x[t - 1], before[t - 1], 1e-12 * before[t - 1]);
      }
    }
  }
}

TEST(RegressionEffects, DPassRemovesCalendarAndKeepsOutliersApart) {
  // A multiplicative series of trend x seasonal x trading day x one
  // additive outlier (1.3 at t = 50), as the regARIMA stage leaves it: the
  // B-pass input without the trading-day and outlier effects, their
  // factors in the work area.  The D pass must take the trading-day
  // factors out of D11 (D11 = A1 / (D10 x D18)) and into D18, keep the
  // outlier in D11 but out of the irregular and of E1, and hand the
  // outlier factors on as prior factors of the E and F tables.  No table is
  // printed or saved (no output, no OUT= plan).
  constexpr int n = 120, at = 50;
  testing::workArea a{n + 30};
  x12MainStructure& s = *a;
  s.posFirstBackcast = s.posFirstObs = s.posX11Start = 1;
  s.posLastObs = s.posLastForecast = n;
  s.trendIcRatio = 3.5;
  s.transformPower = 0.0;
  s.effTd = s.effAo = 1;
  s.regCounts[regCountAO] = 1;  // one AO regressor
  s.x11Pass = 1;
  x11ini(s);
  std::vector<double> td(n + 13);
  for (int t = 1; t <= n + 12; ++t) {
    const double seasonal = 1 + 0.2 * std::sin(2 * M_PI * t / 12);
    td[t] = 1 + 0.02 * std::cos(2 * M_PI * t / 7);
    const double ao = t == at ? 1.3 : 1.0;
    s.regFactorTd[t] = td[t];
    s.regFactorAO[t] = ao;
    const double x = (100 + 0.5 * t + 3 * std::sin(t / 5.0)) * seasonal;
    s.originalSeries[t] = x * td[t] * ao;
    s.x11ModSeries[t] = s.extendedSeries[t] = x;
  }
  x11pt2(s, s, s, s, s, s, s, 1, 1);
  ASSERT_EQ(s.fatal, 0);
  x11pt3(s, s, s, s, s, s);
  ASSERT_EQ(s.fatal, 0);
  const auto close = [](double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::fabs(b);
  };
  for (int t = 1; t <= n; ++t) {
    EXPECT_TRUE(close(s.regFactorCombined[t], td[t])) << t;
    EXPECT_TRUE(close(s.x11SeasAdj[t],
                      s.originalSeries[t] /
                          (s.x11SeasonalFactors[t] * s.regFactorCombined[t])))
        << t;
    EXPECT_TRUE(close(s.x11Irregular[t] * s.x11Trend[t] * s.regFactorAO[t],
                      s.x11SeasAdj[t]))
        << t;
    EXPECT_EQ(s.priorAdjFactors[t], s.regFactorAO[t]) << t;
  }
  EXPECT_TRUE(close(s.x11ModOriginal[at] * 1.3,
                    s.x11IrregWeights[at] > 0
                        ? s.originalSeries[at]
                        : s.originalSeries[at] / s.x11Irregular[at]));
  EXPECT_EQ(s.priorAdjCount, 1);
}

}  // namespace
}  // namespace zov
