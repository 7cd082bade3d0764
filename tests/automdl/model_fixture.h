// A procedure state prepared for the automatic model routines: a live host,
// the scratch pool, one series over its model span in the prepared-series
// array, a design matrix and the estimation settings of the defaults.
#pragma once

#include <cstdio>
#include <vector>

#include "regarima/arima_model.h"
#include "tests/regarima/estimation_fixture.h"
#include "tests/regarima/series_data.h"

namespace zov::testing {

struct modelFixture {
  estimationFixture fx;
  std::vector<double> prepared, design, factors;
  x12MainStructure& s;
  modelFixture(const std::vector<double>& y, int period,
               seriesDate start = {1949, 1})
      : s(fx.st()) {
    const int n = static_cast<int>(y.size());
    const int W = n + 72;
    s.seasonalPeriod = period;
    s.modelSpanLength = n;
    s.workArrayLength = W;
    s.seriesStart = s.dataStart = s.modelSpanStart = start;
    prepared.assign(static_cast<std::size_t>(W) + 2, 0.0);
    std::copy(y.begin(), y.end(), prepared.begin() + 1);
    s.preparedSeries = prepared.data();
    s.posFirstObs = 1;
    design.assign(static_cast<std::size_t>(81) * W, 0.0);
    s.designMatrix = design.data();
    factors.assign(static_cast<std::size_t>(W), 1.0);
    s.priorFactors = factors.data();
    s.priorFactorRows = W;
    s.convergenceTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.laterStepTol = 1e-5;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    s.firstRootCheck = 1;
    s.exactArOption = 1;
    s.exactMaOption = 1;
    s.regarimaLimits[2] = -2.0;
    s.transformCode = 0;
    armaclr(s, s);
  }
};

// The automatic order search's settings on the log series: differencing
// and ARMA orders searched up to (2 1)(2 1), the unit-root and
// standard-error limits and the Ljung-Box confidence.
inline void automaticSettings(x12MainStructure& s) {
  s.transformCode = 1;
  s.transformPower = 0;
  s.autoModelOn = 1;
  s.diffIdentify = 1;
  s.autoDiff = 2;
  s.autoSeasonalDiff = 1;
  s.maxOrder = 2;
  s.maxSeasonalOrder = 1;
  s.urFirstArOrder = 2;
  s.urLimit = 25.0 / 24.0;
  s.urCoefLimit = 0.88;
  s.urFinalLimit = 1.05;
  s.seRatioLimit = 80.0 / 79.0;
  s.ljungBoxLimit = 0.95;
}

}  // namespace zov::testing
