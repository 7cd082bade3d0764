// The D pass on the airline series (multiplicative, no model) from a work
// area: its seasonality tests whatever the print switch, and the forced
// yearly totals by the series they follow or, for the regression method of
// forcing, none.
#include "x11/d_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/statements.h"
#include "numeric/missing.h"
#include "tests/x11/work_area.h"
#include "x11/bc_pass.h"
#include "x11/seasonality_tests.h"

namespace zov {
namespace {

constexpr int kLength = 144;

// The B and C passes, then the D pass, on the airline series; `copy` is
// what the second copy of the series holds.
void runPasses(testing::workArea& area, double copyScale,
               std::int32_t forceType) {
  x12MainStructure& s = *area;
  const std::vector<double> x = testing::airlineFromOne();
  s.posFirstBackcast = s.posFirstObs = s.posX11Start = 1;
  s.posLastObs = s.posLastForecast = kLength;
  s.trendIcRatio = 3.5;
  for (double* a : {s.originalSeries, s.x11ModSeries, s.extendedSeries,
                    s.x11SeriesCopy2, s.x11SeriesCopy3})
    std::copy(x.begin(), x.end(), a);
  for (int t = 1; t <= kLength; ++t) s.x11SeriesCopy2[t] *= copyScale;
  s.decompositionMode = s.decompositionModeSpec =
      DecompositionMode::kMultiplicative;
  s.x11Pass = 1;
  s.forceType = forceType;
  s.forceStart = 1;
  resetSeriesStatistics(s);
  x11pt2(s, s, s, s, s, s, s, 0, 1);
  x11pt3(s, s, s, s, s, s);
}

// The print switch of the passes silences the tables of D8A, not the
// tests: M7, the F tables and OUTSTAT= read their results.
TEST(DPass, SeasonalityTestsRunWithPrintingOff) {
  testing::workArea area(kLength + 30);
  area->x11PrintOff = 1;
  runPasses(area, 1.0, 0);
  EXPECT_FALSE(isMissing(area->stableF));
  EXPECT_FALSE(isMissing(area->movingF));
  EXPECT_EQ(area->x11PrintOff, 1);
}

// Forced totals follow the original series when no other series is named
// (the second copy of the series is made different here to tell them
// apart); the regression method of forcing leaves D11A equal to D11.
TEST(DPass, ForcedTotalsFollowTheOriginalSeries) {
  // Unset: the original series. Target 3: the second copy (twice the
  // series here) without its calendar factors (2 everywhere here), which
  // is the original series again.
  for (const std::int32_t target : {kUnset, 3}) {
    SCOPED_TRACE(target);
    testing::workArea area(kLength + 30);
    area->forceTarget = target;
    if (target == 3)
      std::fill_n(area->regFactorCombined + 1, kLength, 2.0);
    runPasses(area, 2.0, 1);
    x12MainStructure& s = *area;
    for (int year = 0; year < kLength / 12; ++year) {
      double original = 0, forced = 0;
      for (int t = 12 * year + 1; t <= 12 * year + 12; ++t) {
        original += s.originalSeries[t];
        forced += s.forcedSeasAdj[t];
      }
      EXPECT_NEAR(forced, original, 1e-9 * original) << year;
    }
  }

  testing::workArea regression(kLength + 30);
  runPasses(regression, 1.0, 2);
  EXPECT_EQ(regression->forceType, 0);
  for (int t = 1; t <= kLength; ++t)
    EXPECT_EQ(regression->forcedSeasAdj[t], regression->x11SeasAdj[t]) << t;
}

}  // namespace
}  // namespace zov
