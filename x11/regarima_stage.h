// The regARIMA stage of one series: the series transformed and its design
// built, the model estimated (or chosen), outliers searched, the estimation
// results and residual checks shown, forecasts and backcasts made on both
// scales, the series extended by them for the X-11 passes, the regression
// effects turned into the factors X-11 removes, and missing observations
// replaced by the model's estimate.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// modelAccepted: 1 when a model is fitted (in and out); extendOk: cleared
// when the forecasts and backcasts cannot extend the series; x11Requested:
// the series is seasonally adjusted after the stage.  Returns 0; failures
// set the fatal flag (and the step's return code).
int arima(x12MainStructure& state, std::int32_t& modelAccepted,
          std::int32_t& extendOk, std::int32_t x11Requested);

// Takes out of series (remove) or gives back to it the regression effects
// that X-11 removes, each kind whose switch is 1, over the positions the
// stage recorded (regEffectsFirst..regEffectsLast), position t being
// series[t - base]: ratios of the factors of a log model, differences of
// an untransformed one.
void shiftRegressionEffects(const x12MainStructure& state, double* series,
                            int base, bool remove);

}  // namespace zov
