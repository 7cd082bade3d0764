// Placeholders of the routines of x11/stage_pending.h.  None invents a
// result: the outlier search finds nothing, identification shows nothing,
// and the automatic choice and the AIC tests fail the series.
#include "x11/stage_pending.h"

#include "entry/common/not_built.h"

namespace zov {

// Reads and writes none of its arguments: the failure flag, the residuals, the counts and the
// forecast arrays keep what the caller put in them, so the caller must set them before the call.
int idotlr(x12MainStructure&, const std::int32_t&, const std::int32_t&,
           const std::int32_t&, const std::int32_t&, double[3],
           const seriesDate&, const seriesDate&, int&, int, int, int,
           std::int32_t&, double*, double*, double[4], int&, int&, int, int,
           int, int, int, int, int, int, int, int) {
  notBuiltOnce("The outlier search of the regARIMA model (idotlr)");
  return 0;
}

// The three outlier switches come by non-const reference but return as they were.
int prtoinf(x12MainStructure&, const seriesDate&, const seriesDate&,
            std::int32_t&, std::int32_t&, std::int32_t&, const std::int32_t&,
            const double[3]) {
  notBuiltOnce("The OutlierDetection factoid (prtoinf)");
  return 0;
}

// Leaves the three switches as the caller set them, whatever the span, and unlike its neighbours
// logs nothing.
void outlierSpanRule(const x12MainStructure&, const seriesDate&,
                     const seriesDate&, std::int32_t&, std::int32_t&,
                     std::int32_t&) {}

// The factoid pointer is never dereferenced, so a null one does no harm here.
int prtmdsc(x12MainStructure&, void*) {
  notBuiltOnce("The regression rows of the ModelDescription factoid (prtmdsc)");
  return 0;
}

// The orders are const and the state is left alone, so a caller gets nothing back but the 0.
int idmodel(x12MainStructure&, const std::int32_t[6], const std::int32_t&,
            const std::int32_t&, const std::int32_t&, const std::int32_t&) {
  notBuiltOnce("Identification of the differencing orders (idmodel)");
  return 0;
}

int autoord(x12MainStructure& state, double*, std::int32_t&, std::int32_t&,
            double*, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
            std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) {
  notBuiltOnce("Automatic model identification (autoord)");
  // Set on each call, apart from the log note; the return value stays 0, so a caller has to test
  // state.fatal to see the failure.
  state.fatal = 1;
  return 0;
}

int automd(x12MainStructure& state, double*, std::int32_t&, std::int32_t&,
           double*, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
           std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) {
  notBuiltOnce("Selection from the candidate models (automd)");
  // The chosen model number is not written, so it means nothing once fatal is 1.
  state.fatal = 1;
  return 0;
}

int tdaic(x12MainStructure& state, double*, double*, std::int32_t&,
          std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
          std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
          std::int32_t&, std::int32_t&, std::int32_t&) {
  notBuiltOnce("The AIC test of the trading-day regressors (tdaic)");
  // failFlag stays as passed in; only state.fatal carries the failure.
  state.fatal = 1;
  return 0;
}

int useraic(x12MainStructure& state, double*, double*, std::int32_t&,
            std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
            std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
            std::int32_t&) {
  notBuiltOnce("The AIC test of the user-defined regressors (useraic)");
  // As in tdaic, neither failFlag nor the series and residuals change.
  state.fatal = 1;
  return 0;
}

}  // namespace zov
