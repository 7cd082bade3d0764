// Statistics of fit of a predicted series against an actual one, the codes
// of the statistic names, and the summary of one series.  Missing values are
// the host's missing values (isMissing); a statistic that cannot be formed
// is the ordinary missing value ".".
#pragma once

#include <cstdint>

namespace zov {

struct fitStatsRecord {
  std::int32_t errorDf = 0;     // n - k
  std::int32_t rangeCount = 0;  // first to last non-missing prediction
  std::int32_t totalCount = 0;
  std::int32_t missingActual = 0;
  std::int32_t missingPredicted = 0;
  std::int32_t paramCount = 0;
  double USS = 0, CSS = 0, SSE = 0, MSE = 0, RMSE = 0, UMSE = 0, URMSE = 0;
  double MAPE = 0, MAE = 0, RSQUARE = 0, ADJ_RSQ = 0, A_ADJ_RSQ = 0;
  double RW_RSQ = 0, AIC = 0, SBC = 0, APC = 0, MAXERR = 0, MINERR = 0;
  double MAXPE = 0, MINPE = 0, ME = 0, MPE = 0;
};

struct seriesStatsRecord {
  std::int32_t valueCount = 0;
  std::int32_t nonMissingCount = 0;
  std::int32_t missingCount = 0;
  std::int32_t shortestMissingRun = 0;
  std::int32_t longestMissingRun = 0;
  double minimum = 0, maximum = 0, mean = 0, stdDev = 0, sum = 0;
};

// Fills the record from count actual and predicted values; x0 is the actual
// value before the first position (missing when none) and k the number of
// parameters of the model.  Returns the number of non-missing actual values
// (0 when count <= 0).
int ZTSFitStats(double x0, const double* actual, const double* predicted,
                int count, int k, fitStatsRecord& record);

// The code of a statistic of fit named by the first length characters of
// name (case ignored, lengths must match); -1 when none.
int ZTSFitStatCode(const char* name, int length);

// Counts, runs of missing values, extremes, mean, standard deviation and sum.
void ZTSSeriesStats(const double* values, int count, seriesStatsRecord& record);

}  // namespace zov
