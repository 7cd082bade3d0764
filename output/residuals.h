// The distribution of the residuals of a fitted regARIMA model: the
// histogram graph, the residuals that lie far out after robust
// standardisation, and their summary statistics.
#pragma once

#include <span>
#include <vector>

#include "common/output_context.h"
#include "common/series_date.h"
#include "common/step_context.h"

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

// What prtrhist is asked to show, from the series and its BY group.
struct residualPrints {
  int workArrayLength = 0;  // of the BY group; a quarter is listed at most
  bool outliers = false;    // CHECK PRINT=RESIDUALOUTLIER
  bool statistics = false;  // CHECK PRINT=RESIDUALSTATISTICS
};

// Writes the histogram (when the step's plot is requested and graphics are
// on; its BY line from DATA=), the ResidualOutliers factoid (when requested
// and there is an outlier) and the ResidualStatistics factoid (when
// requested).  e[0] is the residual of `firstDate`; observation numbers are
// position + offset.  At most a quarter of the work-array length of
// outliers is listed.
int prtrhist(outputContext& state, const stepContext& step,
             const residualPrints& prints, std::span<const double> e,
             seriesDate firstDate, int s, int offset);

}  // namespace zov
