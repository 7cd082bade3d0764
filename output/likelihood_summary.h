#pragma once

#include "common/procstate.h"

namespace zov {

// The MLESummary factoid (printFlag) of the model that stands fitted in the
// state, over the first `count` observations of the extended series (the
// data scale, so that the criteria include the transformation's Jacobian).
// Kept apart from output/likelihood.h, whose transformation codes differ
// from those of the vector transforms.
int fittedMleSummary(x12MainStructure& state, int count, int printFlag);

}  // namespace zov
