// The predefined regressors of a regression specification (constant,
// seasonal contrasts, trigonometric terms, the trading-day, length-of-period
// and leap-year families, stock trading day and length of month, and the
// holiday regressors with their windows) entered into the regression-variable
// list with the label, group and type codes that the design matrix reads.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/statements.h"

namespace zov {

// Adds the requests of `spec` for the series that starts at `start` with n
// observations.  Refusals (637/11-13, 43-46, 48, 50, 62, 67-69, 80, 81, 83,
// 84, 94, and silent ones) clear ok and skip the request; result := result
// and ok.  tdAdded .. leapAdded are set when a family is added (lomAdded and
// leapAdded are read back).  a and b are not read.
int addpred(outputLabels& labels, regarimaWork& regarima, seriesContext& series,
            stepControl& control, const regressionSpec& spec, seriesDate start,
            int n, int a, int hasData, int b, std::int32_t& tdAdded,
            std::int32_t& holidayAdded, std::int32_t& lomAdded,
            std::int32_t& leapAdded, std::int32_t& ok, std::int32_t& result);

}  // namespace zov
