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
// the series is seasonally adjusted after the stage (in and out: cleared
// when missing observations are left without a model to replace them).  Returns 0; failures
// set the fatal flag (and the step's return code).
int arima(x12MainStructure& state, std::int32_t& modelAccepted,
          std::int32_t& extendOk, std::int32_t& x11Requested);

// Drops the fitted model's records that MDLINFOOUT= writes: each series
// starts without any, so that a series that gets no model of its own
// writes no model rows.
void dropModelRecords(x12MainStructure& state);

// The kinds of regression effect that X-11 removes, as bits of a set, and
// the sets by the component of a decomposition that each kind belongs to:
// the calendar effects (trading day, holiday) and the seasonal user effects
// to the seasonal, level shifts (and ramps) to the trend, the outliers of
// one or a few periods (AO, TC) and the other user effects to the
// irregular.
enum regressionEffectKind : unsigned {
  kEffectTd = 1u << 0,
  kEffectHol = 1u << 1,
  kEffectAo = 1u << 2,
  kEffectLs = 1u << 3,
  kEffectTc = 1u << 4,
  kEffectUser = 1u << 5,
  kEffectUserSeas = 1u << 6,
};
inline constexpr unsigned kSeasonalEffects =
    kEffectTd | kEffectHol | kEffectUserSeas;
inline constexpr unsigned kTrendEffects = kEffectLs;
inline constexpr unsigned kIrregularEffects =
    kEffectAo | kEffectTc | kEffectUser;
inline constexpr unsigned kAllEffects =
    kSeasonalEffects | kTrendEffects | kIrregularEffects;

// Takes out of series (remove) or gives back to it the regression effects
// that X-11 removes, each kind of the set whose switch is 1, over the
// positions the stage recorded (regEffectsFirst..regEffectsLast), position
// t being series[t - base]; a missing value stays missing.  Ratios of the
// factors of a log model, differences of an untransformed one.
void shiftRegressionEffects(const x12MainStructure& state, double* series,
                            int base, bool remove,
                            unsigned kinds = kAllEffects);

}  // namespace zov
