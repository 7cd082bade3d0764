// The D iteration of the X-11 method: final unmodified SI ratios and their
// seasonality tests, final seasonal factors, seasonally adjusted series
// (with forced totals and rounding), trend-cycle, irregular and combined
// adjustment factors (tables D8-D18).
#pragma once

#include "common/procstate.h"

namespace zov {

int x11pt3(groupContext& group, outputContext& outRec,
           regressionLists& regression, seriesContext& seriesRec,
           stepContext& step, x11Work& x11);

}  // namespace zov
