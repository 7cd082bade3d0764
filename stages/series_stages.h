// The engine stages that the per-variable driver calls for each series.
#pragma once

#include "common/procstate.h"

namespace zov {

// SEATS decomposition of the series; writes its component rows.
void seatsrun(x12MainStructure& state);
// The messages that wait for SEATS on a series it does not run for (no
// SEATS data set to write): seasonal peaks of the unadjusted series that no
// adjustment removes.
void seatsNotRun(const x12MainStructure& state);
// SEATS asked for a series that no ARIMA model will be fitted for: says so,
// with whether X-11 adjusts the series instead, and marks the series' SEATS
// run as refused, so that seatsrun writes no rows and repeats nothing.
void refuseSeatsWithoutModel(outputLabels& labels, seriesPlacement& placement,
                             bool x11Adjusts);
// Stored models of the model-information input data set.
void storedModels(x12MainStructure& state, bool perSeries);
// Writes the fitted model to the model-information output data set.
void ZTSMdlWrite(x12MainStructure& state);

}  // namespace zov
