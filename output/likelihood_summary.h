#pragma once

#include <span>

#include "common/procstate.h"
#include "output/likelihood.h"

namespace zov {

// The MLESummary factoid (printFlag) of the fitted model (in), over the
// observations `data` as observed (the data scale, so that the criteria
// include the Jacobian of the transformation transformCode with power
// transformPower), which the model prior-adjusts by the multiplicative
// factors `priors` (one per observation; empty for none), whose Jacobian
// the criteria include too.  Nothing for empty data.
// Kept apart from output/likelihood.h, whose transformation codes differ
// from those of the vector transforms.
int fittedMleSummary(outputContext& state, std::span<const double> data,
                     std::span<const double> priors, int transformCode,
                     double transformPower, const mleInputs& in, int printFlag);

}  // namespace zov
