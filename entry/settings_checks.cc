// Consistency checks of the settings of one series, and the settings that
// depend on several others.  A rejection clears the acceptance switch after
// its message; the per-variable driver then reports 637/25 and leaves the
// group's remaining variables.
#include <algorithm>

#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"

namespace zov {
namespace {

// A catalogue text built into a NUL-terminated buffer.
void catalogueText(char* buffer, int size, int number) {
  const int n = xmsfmt(currentSession(), buffer, size - 1, kCatX12, number, {});
  buffer[std::clamp(n, 0, size - 1)] = '\0';
}

// Length-of-period prior adjustment against trading-day regressors: the
// message names the adjustment (701-703), what conflicts with it, and the
// advice (404-406).
void priorConflict(int message, int kind, int second) {
  char first[80], middle[80], advice[160];
  catalogueText(first, sizeof first, 699 + kind);
  catalogueText(middle, sizeof middle, second);
  catalogueText(advice, sizeof advice, 402 + kind);
  message637(message, {first, middle, advice});
}

}  // namespace

modelFacts modelFactsOf(x12MainStructure& state) {
  modelFacts model;
  model.arDegree = state.arDegree;
  model.diffDegree = state.diffDegree;
  model.maDegree = state.maDegree;
  model.tradingDay = state.tdWithLeapYear;
  const std::int32_t summary = state.regressorFixedSummary;
  model.firstGroupFixed = fixsumm(state) >= 2 ? 1 : 0;
  state.regressorFixedSummary = summary;
  model.holidayGroup = findGroup(state, kGroupHoliday) != 0 ||
                               findGroup(state, kGroupHoliday2) != 0
                           ? 1
                           : 0;
  return model;
}

namespace {

// 3. A length-of-period prior adjustment beside trading-day regressors: it
// needs a transformation, and without one the length regressors go.  False
// (a conflict reported) when the two cannot stand together.
bool lengthPriorAgrees(x12MainStructure& state, modelFacts& model) {
  const std::int32_t period = state.seasonalPeriod;
  const bool noTransform = isMissing(state.transformPower) ||
                           dbleq(state.transformPower, 1.0) ||
                           state.transformCode == 4;
  const int kind = state.priorAdjKind;
  const bool lengthAdjust = kind == 2 || kind == 3 || kind == 4;
  const int byPeriod = period == 12 ? 701 : 702;
  if (noTransform && lengthAdjust) {
    if (state.x11Type > 1)
      priorConflict(879, kind, byPeriod);
    else
      priorConflict(873, kind, 703);
    return false;
  }
  if (!noTransform && !lengthAdjust) {
    model.dropLengthRegressors = 1;
  } else if (!noTransform && lengthAdjust) {
    if (state.x11Type > 1)
      priorConflict(878, kind, byPeriod);
    else
      priorConflict(877, kind, 703);
    return false;
  }
  return true;
}

}  // namespace

int x12chk(x12MainStructure& state, const checkSwitches& sw,
           std::int32_t& accepted, modelFacts& model,
           const std::int32_t* perFactor) {
  if (accepted == 0) return 0;
  const std::int32_t period = state.seasonalPeriod;

  // 1. The settings of this series are being checked.
  state.specChecked = 1;

  // 2. X-11 mode from the transformation.
  if (state.decompositionMode == kUnset) {
    const std::int32_t code = state.transformCode;
    if (code == 0 || code == 4) {
      state.decompositionMode = 1;
    } else if (code == 5) {
      state.decompositionMode = dbleq(state.transformPower, 1.0) ? 1 : 0;
    } else {
      state.decompositionMode = 0;
      if (code == kUnset) state.transformCode = 4;
    }
  } else {
    if (state.transformCode == 0) {  // MODE= with an automatic choice
      message637(872);
      accepted = 0;
      return 0;
    }
    if (state.transformCode == kUnset) state.transformCode = 4;
  }
  state.decompositionModeSpec = state.decompositionMode;

  // 3. Length-of-period prior adjustment and trading-day regressors.
  if (model.tradingDay && !lengthPriorAgrees(state, model)) {
    accepted = 0;
    return 0;
  }

  // 4. Exact likelihood.
  state.exactArInUse = state.exactArOption && model.arDegree > 0 ? 1 : 0;
  state.exactMaInUse = state.exactMaOption && model.maDegree > 0 ? 1 : 0;
  if (state.exactArInUse) {
    state.conditionalLags = model.diffDegree;
    state.exactLags = model.arDegree + model.maDegree;
  } else {
    state.conditionalLags = model.arDegree + model.diffDegree;
    state.exactLags = state.exactMaInUse ? model.maDegree : 0;
  }

  // 5. Fixed coefficients of the first two regression groups.
  if (!sw.switch3 && sw.regarima && state.fixedRegSummary == 0) {
    if (model.firstGroupFixed) state.fixedRegSummary = 2;
    if (model.secondGroupFixed) state.fixedRegSummary += 1;
  }

  // 6-7. X-11 takes no regression of its own here, and only monthly or
  // quarterly series.
  if (sw.x11 && state.x11RegressionCount > 0) {
    message637(870);
    state.x11RegressionCount = 0;
  }
  if (sw.x11 && period != 4 && period != 12) {
    message637(871, {period});
    accepted = 0;
    return 0;
  }

  // 8. No extra outlier kinds without AO or LS.
  if (!state.aoSelected && !state.lsSelected) state.outlierExtra = 0;

  // 9. Backcasts and forecasts.
  if (state.backcastCount == kUnset) state.backcastCount = 0;
  state.extendedStart -= state.backcastCount;
  if (state.forecastCount == kUnset) {
    if (!sw.regarima) {
      state.forecastCount = 0;
    } else if (sw.x11) {
      state.forecastCount = period;
      state.estimationSwitch = 1;
    } else {
      state.forecastCount = state.forecastGiven ? period : 0;
    }
  }
  if (state.x11Extension) {
    state.x11ExtBackcasts = state.backcastCount;
    state.x11ExtForecasts = std::max(state.forecastCount, period);
  }

  // 10. The upper end of the LS-pair search follows a low start.
  if (state.lsPairLow < 15) state.lsPairHigh = state.lsPairLow + 7;

  // 11. Prior-adjustment series.
  if (state.decompositionMode != 1 || state.transformCode == 1) {
    const int n = std::min(state.priorSeriesCount, 8);
    for (int i = 0; i < n && perFactor != nullptr; ++i)
      for (int f = 0; f < 2; ++f)
        if (state.priorSeriesFlags[i][f] == kUnset && perFactor[2 * i + f])
          state.priorSeriesFlags[i][f] = 1;
  }

  // 12. With a regARIMA model: one-step forecasts, the TC rate.
  if (sw.regarima) {
    if (state.x11Extension == 1) state.x11Extension = 2;
    state.oneStep = state.oneStepCompanion = sw.switch7 == 1 ? 1 : 0;
    if (isMissing(state.tcRate) && period > 0)
      state.tcRate = powovf(0.7, 12.0 / period);
  }

  // 13. Holidays.
  state.holidayCompanion = state.holidaySetting;
  if (!sw.switch6 && !model.holidayGroup && state.holidaySetting != 1)
    state.holidayRemoval = 0;

  // 14. The extra final-table settings and totals: cleared when not
  // asked for, counted when the X-11 tables need them.
  if (!sw.switch5) {
    std::fill(std::begin(state.x11FinalExtra), std::end(state.x11FinalExtra),
              0);
    std::fill(std::begin(state.x11Totals), std::end(state.x11Totals), 0);
  } else if (!state.estimationSwitch && sw.x11) {
    const bool noCounts =
        std::all_of(std::begin(state.x11Counts), std::end(state.x11Counts),
                    [](std::int32_t c) { return c < 1; });
    const bool noFinal = !state.x11FinalAO && !state.x11FinalLS &&
                         !state.x11FinalTC && !state.x11FinalUser;
    const bool quiet = noCounts && noFinal &&
                       (model.holidayGroup || state.holidayRemoval == 0) &&
                       state.holidaySetting != 1;
    if (!quiet) state.estimationSwitch = 1;
  }
  return 0;
}

}  // namespace zov
