// The distribution of the residuals of a fitted regARIMA model: the
// histogram graph, the residuals that lie far out after robust
// standardisation, and their summary statistics.
#pragma once

#include <span>
#include <vector>

#include "common/procstate.h"
#include "common/series_date.h"

namespace zov {

// Robust summary of residuals e: min, max, median (mean of the two middle
// values for an even count), sigma = 1.49 x median |e| (about zero, not
// about the median), and the outliers |z| >= 3.25 of z = (e - median) /
// sigma (z = -3.25 is not one, z = 3.25 is, and a z that is not a number
// is one).  Up to `limit` outliers are listed, each with its 1-based
// position and z; `count` is the full number.
struct residualSummary {
  double min = 0, max = 0, median = 0, sigma = 0;
  int count = 0;
  std::vector<int> positions;
  std::vector<double> z;
};
residualSummary summariseResiduals(std::span<const double> e, int limit);

// Writes the histogram (when requested and graphics are on), the
// ResidualOutliers factoid (when requested and there is an outlier) and the
// ResidualStatistics factoid (when requested).  e[0] is the residual of
// `firstDate`; observation numbers are position + offset.  At most a
// quarter of the work-array length of outliers is listed.
int prtrhist(x12MainStructure& state, std::span<const double> e,
             seriesDate firstDate, int s, int offset);

}  // namespace zov
