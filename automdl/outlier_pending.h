// Routines the outlier search calls that another part of this folder
// provides: the forecast-error criterion of the fitted model.
#pragma once

#include "zov/procstate.h"

namespace zov {

// Average absolute percentage errors of the forecasts (backcasts) of the
// last (first) three years of the model span: result[0..2] by year,
// result[3] their mean.  computed is cleared when the span is too short.
int apefcst(x12MainStructure& state, double* series, double result[4],
            int& seriesCount, int forecastCount, int backcastMode,
            int& computed, int& tolerant);

}  // namespace zov
