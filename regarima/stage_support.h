// Small routines of the regARIMA stage: the model row of the
// ModelDescription factoid, the reconciliation of the regression-factor
// switches with the final model, and the trading-day factors by type of
// month for the F4 table.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// One row "ARIMA Model" = the model orders into the factoid (null: none).
int prtmrow(modelTextSettings& state, void* factoid);

// Counts the regressors of each effect family (regCounts, by regCountIndex)
// and sets the effect
// switches from the counts; count receives the trading-day-family count.
// Under a transformation other than the log or none the effects cannot be
// removed by X-11 (637/2170) and the switches equal to 1 are cleared.
int tallyreg(regressionLists& regression, seriesContext& seriesRec, int& count);

// Fills the missing entries of the type-of-month factor table from the
// trading-day group `group` (1-based group index; below 1 clears f4Mode).
int tdmonthf(groupPools& pools, regarimaWork& regarima, seriesContext& series,
             int group);

}  // namespace zov
