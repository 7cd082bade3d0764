// Extreme-value weights of the X-11 method: every irregular value is graded
// by its distance from the irregular's expected value (1 multiplicative, 0
// otherwise) in units of a moving five-year standard deviation; full weight within the lower
// sigma limit, zero beyond the upper, a linear fall between; twice, the
// second time with sigmas that leave out the values the first rejected.
#pragma once

#include "common/procstate.h"

namespace zov {

// The weight of one value (iteration 1 or 2): c = |x - centre| / sigma;
// c <= upper: (upper - c) / (upper - lower) when c > lower in iteration 2,
// else the previous weight; c > upper: 0 in iteration 1, and in iteration 2
// -1 (a rejection that later sigmas of the iteration still count) when the
// previous weight was positive, else the previous weight.
double wgtfn(double x, double centre, double sigma, double upper, double lower,
             int iteration, double previous);

// sqrt(sum (x(l) - centre)^2 / m) over l = from..to; in iteration 2 the
// positions whose weight is 0 are left out; 0 when nothing is taken.
double rsigma(const double* x, double centre, int from, int to, int iteration,
              const double* weights);

// Weights x11IrregWeights over first..last of the irregular, from sigmas of
// five-year windows over sigmaFirst..sigmaLast aligned to the calendar
// years of the layout; one sigma per window into x11YearSigma (index 3
// on; 1, 2 and the three after the last repeat the end sigmas), index 1
// for the layout year x11YearSigmaFirstYear.  A window
// whose sigma is 0 leaves its weights as they are.
int xtrwgt(seriesContext& seriesRec, stepDataRows& dataRows,
           x11WorkArrays& x11Arrays, const double* irregular, int first,
           int last, int sigmaFirst, int sigmaLast, int s);

}  // namespace zov
