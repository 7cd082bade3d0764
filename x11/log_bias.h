// Bias correction of the trend of the log-additive decomposition: the
// exponential of a log-scale estimate is biased low by about
// exp(sigma^2 / 2) (the mean of a log-normal variable), so the trend is
// multiplied by g = exp(mean square of the irregular / 2) times the
// Henderson smooth of the seasonal factors.
#pragma once

#include "common/procstate.h"

namespace zov {

// T(t) *= C(t) with C(t) = W(t) g over first..last, W the 2s - 1 term
// Henderson trend (I/C ratio 4.5 at the ends) of the seasonal factors S and
// g = e^(sum I(t)^2 / (2n)); nothing changes outside first..last.  A
// failed scratch allocation reports the condition (1016) and leaves T.
int lgbias(groupContext& state, double* T, const double* S, const double* I,
           int first, int last, double* C, int s);

}  // namespace zov
