// The one backup copy of the fitted model: mdlsave copies the coefficients,
// fixed flags, degrees, likelihood settings, the regression-variable list
// (not the design matrix) and a few settings into state.modelBackup; mdlrest
// copies them back.  The ARIMA model's structure (lags, factors, orders) is
// not saved: a restore assumes the same factors and slots.
#pragma once

#include "common/procstate.h"

namespace zov {

// Saves the parts whose flags are nonzero; priorAdjusted always.
int mdlsave(regarimaWork& regarima, seriesSettings& settings, int modelFlag,
            int filterFlag, int extraFlag);

// Restores the same parts; priorAdjusted always.
int mdlrest(regarimaWork& regarima, seriesSettings& settings, int modelFlag,
            int filterFlag, int extraFlag);

}  // namespace zov
