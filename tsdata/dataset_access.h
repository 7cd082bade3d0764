// Reading and writing observations through a data set's request block.
//
// dsnext reads the next observation of an input data set into the buffers
// its transfer list binds; dswrite writes one observation of an output data
// set from the buffers its list binds.  Both work on the dataSetRequest
// block (zov/dataset.h) and the words of the host's handle that the module
// touches.
#pragma once

#include "zov/dataset.h"

namespace zov {

// The observation read, or null at the end of the data (of the BY group,
// for a data set read through the BY-group reader), after a failed read, or
// without a data set.  A failed read goes to the host's xdsrqst (when the
// request still asks to be reported) and yields null: a failure is never
// taken for an observation.
unsigned char* dsnext(dataSetRequest* block, transferList* list);

// Moves the bound buffers into the observation to be written and writes it.
// A failed write goes to the host's xdsrqst and does not stop the caller.
// Without a data set the buffers are moved and nothing is written.
void dswrite(dataSetRequest* block, transferList* list);

}  // namespace zov
