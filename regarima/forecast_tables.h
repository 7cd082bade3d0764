// Forecasts and backcasts of the fitted regARIMA model with their limits, on
// the scale of the model and on the scale of the data (tables 85/87 and
// 88/89), and the extension of the series by them for the X-11 passes.
//
// Array conventions: lead arrays run from element 0 (lead 1); the backcast
// array of the model scale is in backward order (element 0 the period just
// before the first observation), the data-scale backcasts in time order
// (element 0 the earliest).  The extended model series E is indexed by
// position of the extended layout (element 0 unused).
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/series_date.h"

namespace zov {

// The code and parameter of the back-transformation of the forecast
// standard errors for the transformation (code, lambda): the logit (a missing
// power) goes by the logistic inverse, every other by the Box-Cox inverse of
// the power (log for 0, identity for 1).
struct backTransformCode {
  int code;
  double parameter;
};
backTransformCode backTransformOf(int transformCode, double transformPower);

// The series is transformed unless the power is 1 and the code is "none".
bool seriesTransformed(int transformCode, double transformPower);

// Forecasts of `leads` periods from observation seriesObsCount - holdout,
// with standard errors and limits at confidence c: model-scale forecasts into
// modelForecasts, data-scale into dataForecasts (when table 87 is printed or
// saved).  An allocation failure reports the condition (1016) and fails the
// series.  Returns 0.
int fcstab(groupContext& group, outputContext& outRec, regarimaWork& regarima,
           seriesContext& series, stepContext& stepRec, int modelSeriesLength,
           int transformCode, double transformPower, int holdout, int leads,
           double c, double* modelForecasts, double* dataForecasts);

// Backcasts of backcastCount periods: the series y (seriesObsCount values,
// model scale) and its design reversed in time and forecast.  The design
// matrix is rebuilt with the backcast rows before it and left so.  An
// allocation failure reports the condition (1016) and fails the series; the
// scratch pool is kept.  Returns 0.
int bcstab(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, const double* y,
           int priorAdjKind, double* modelBackcasts, double* dataBackcasts);

// Lays the model series y (seriesObsCount values) out in E and, when they
// can extend it, the forecasts F (forecastCount) after it and the backcasts B
// (backcastCount, B[0] nearest the first observation) before it; designStart
// becomes backcastStart when backcasts are placed.  extendOk := 0 when a
// forecast or backcast is not positive where a multiplicative decomposition
// needs it (637/150, 151, 152), judged on the data's scale (dataF, dataB,
// the same counts; missing values and null arrays fall back on F and B).
// Returns 0.
int X12exten(seriesContext& state, const double* y, seriesDate& designStart,
             double* E, std::int32_t& extendOk, double transformPower,
             const double* F, const double* B, const double* dataF = nullptr,
             const double* dataB = nullptr);

}  // namespace zov
