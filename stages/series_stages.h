// The engine stages that the per-variable driver calls for each series.
#pragma once

#include "common/procstate.h"

namespace zov {

// SEATS decomposition of the series; writes its component rows.
void seatsrun(x12MainStructure& state);
// Stored models of the model-information input data set.
void storedModels(x12MainStructure& state, bool perSeries);
// Writes the fitted model to the model-information output data set.
void ZTSMdlWrite(x12MainStructure& state);

}  // namespace zov
