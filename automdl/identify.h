// Identification of the differencing orders by hand: the regression part is
// fitted by least squares to the series differenced with the largest orders
// asked for, and the sample ACF and PACF of the regression residuals are
// shown for every pair of a regular and a seasonal differencing order.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// orders[0..2]: the regular differencing orders (diffCount of them),
// orders[3..5] the seasonal ones (sdiffCount); maxLag the ACF/PACF lags
// (-32767 when not given); outputObjectsWanted is handed to acfpacf.
// Leaves the least-squares coefficients (constant at 0),
// innovationVariance and idVariance in the state.  Returns 0; failures set
// the fatal flag (or return code 1016).
int idmodel(automdlWork& automdl, groupContext& groupRec, outputContext& outRec,
            regarimaWork& regarima, seriesContext& series, stepContext& step,
            const std::int32_t orders[6], const std::int32_t& diffCount,
            const std::int32_t& sdiffCount, const std::int32_t& maxLag,
            const std::int32_t& outputObjectsWanted);

}  // namespace zov
