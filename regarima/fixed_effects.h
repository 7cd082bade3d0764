// The effects of the fixed regression coefficients, checked once the design
// matrix is built: a coefficient that is not estimated is taken as given,
// so an effect that overflows, or that the log transformation cannot take
// back, would otherwise surface later as a vague failure of the
// estimation, of a table or of the back-transformation.
#pragma once

#include "common/procstate.h"

namespace zov {

// Each fixed regressor's effect c * x_t over the rows of the design matrix
// (row 1 dated `start`) must be a finite number; under the log
// transformation (transformation code 1 or power 0) a number whose
// exponential is a finite nonzero factor, otherwise one whose square summed
// over the rows is finite.  The first regressor that fails
// is named with its coefficient, the date, and where it was fixed (the
// row of MDLINFOIN= by its _DSVAR_ and _PARMTYPE_ for a stored model, the
// B= list of its statement otherwise): 637/9670, 9671 or 9672.  The series then
// fails (series-failed, group-failed and fatal flags) and false is
// returned.
bool fixedEffectsFit(x12MainStructure& st, seriesDate start, int code,
                     double lambda);

// Each regressor whose values over the rows of the design matrix are not
// all zero has a value of at least 2.2250738585072014e-308 in magnitude:
// its coefficient is the effect over its values, and over values that are
// all subnormal numbers (an event's VALUE= of 5e-324) it is no number.  The
// first regressor that fails is named with its largest value and the date
// of it (637/9533); the series then fails as above and false is returned.
bool regressorsOfNumbers(x12MainStructure& st, seriesDate start);

}  // namespace zov
