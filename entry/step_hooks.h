// What the data-set routines of tsdata/ need of the later stages, and the
// hand-over of the BY and ID lists to them.
#pragma once

#include "common/procstate.h"
#include "tsdata/step_data.h"

namespace zov {

// The module's routines for the step's data-set set-up: the table
// dictionary, the OUT= saver, the interval check and the event library.
const stepServices* moduleStepServices();

// The BY and ID names of the statements as variable numbers of DATA=
// (state.byNumbers, state.idNumbers).  False after an allocation failure
// (reported; the step stops).
bool resolveByAndId(outputLabels& labels, stepContext& step);

}  // namespace zov
