// Normality of the residuals: skewness sqrt(b1), Geary's a and kurtosis b2
// against their 1% points under normality (the published percentage points
// of the moment tests for the sample size), shown as the
// NormalityStatistics factoid.
#pragma once

#include "common/procstate.h"

namespace zov {

// Moments about the mean: sqrt(b1) = m3 / m2^1.5, a = mean|x - xbar| /
// sqrt(m2), b2 = m4 / m2^2 (not the excess).
struct normalityMoments {
  double skewness = 0, geary = 0, kurtosis = 0;
};
normalityMoments normalityStatistics(const double* x, int n);

// The bounds at n residuals; a test whose table does not reach n is not
// available (its flag false).  Skewness: +-c, c = 2.326 sqrt(6/n) from 500
// on.
struct normalityBounds {
  bool skewness = false, geary = false, kurtosis = false;
  double c = 0;
  double gearyLow = 0, gearyHigh = 0;
  double kurtosisLow = 0, kurtosisHigh = 0;
};
normalityBounds normalityBoundsAt(int n);

// Newton's forward interpolation in a table of equally spaced nodes
// (1-based: nodes(k) is nodes[k - 1]): y_k at n = x_k, else y_k + t dy_k,
// plus t (t - 1) / 2 d2y_k when quadratic, t = (n - x_k) / (x_2 - x_1).
double cvintp(const double* values, const double* nodes, int n, int k,
              int count, int quadratic);

// The factoid of the n residuals: the row "N" and, as far as the tables
// reach, the three statistics with their bounds and verdicts; with
// printRequest set, the conclusion and its footnote.  Returns 0.
int nrmstat(outputContext& state, const double* residuals, int n,
            int printRequest);

}  // namespace zov
