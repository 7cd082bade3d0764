// The window of the holiday (Easter-type) regressor chosen by the corrected
// AIC: the model is fitted without the regressor and with each window of the
// list; the first window must beat the model without it by holAicMargin,
// a later window need only beat the best so far.  The model is left with
// the chosen regressor (or none), estimated.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

struct mleStatistics;

// The trial fits on what their context points to, replaceable for tests:
// fit(window) puts the holiday regressor with that window in the model (0:
// none), estimates it, leaves the corrected AIC in mleAicc and returns the
// estimation error code; record(trial, stats) keeps the statistics of a
// trial for the comparison.
struct holidayTrials {
  int (*fit)(void* context, int window) = nullptr;
  // The re-fit of the chosen model; the trials' fit when null.
  int (*refit)(void* context, int window) = nullptr;
  void (*record)(void* context, int trial, mleStatistics& stats) = nullptr;
  void* context = nullptr;
};

// The choice over easterWindows[1..easterWindowCount] (entry 1 stands for
// the model without the regressor): leaves easterWindowChosen, and failed =
// 1 when a trial ends with an error code that stops the test.  x11PrintOff
// is 1 during the trials unless the comparison is printed and is restored on
// every way out.  Re-fits whenever the chosen window differs from the last
// one fitted.
int aicholWith(outputContext& out, regarimaWork& regarima,
               seriesContext& series, stepControl& control,
               const holidayTrials& trials, std::int32_t& failed,
               int compareTable, int mleTable);

// aicholWith with the real fits of the series y (n values, model scale),
// residuals resid, m and nEff from the last fit.
int aichol(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& series, stepContext& step, double* y, int n,
           double* resid, int& m, int& nEff, std::int32_t& failed, int history,
           int compareTable, int mleTable);

}  // namespace zov
