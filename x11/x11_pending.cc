/*
 * Both entries log their stage's name, then report the outcome through reference arguments or the
 * state, because each returns 0.
 */
#include "x11/x11_pending.h"

#include "entry/common/not_built.h"

namespace zov {
namespace {

void notBuiltYet(const char* what) { notBuiltOnce(what); }

}  // namespace

int arima(x12MainStructure&, std::int32_t& modelAccepted,
          std::int32_t& forecastsUsable, std::int32_t) {
  notBuiltYet(
      "The regARIMA stage: model fitting in the run, forecasts, backcasts, "
      "outliers (arima)");
  // Overwrites whatever the caller's flags held before the call.
  modelAccepted = 0;
  forecastsUsable = 0;
  return 0;
}

int trnaic(x12MainStructure& state, std::int32_t, std::int32_t) {
  notBuiltYet("Automatic model identification (trnaic)");
  // The return value stays 0, so only this flag signals the failure.
  state.fatal = 1;
  return 0;
}

}  // namespace zov
