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

modelFacts modelFactsOf(regarimaWork& state) {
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
bool lengthPriorAgrees(const outputLabels& labels,
                       const seriesSettings& settings, modelFacts& model) {
  const std::int32_t period = labels.seasonalPeriod;
  const bool noTransform = isMissing(settings.transformPower) ||
                           dbleq(settings.transformPower, 1.0) ||
                           settings.transformCode == 4;
  const int kind = settings.priorAdjKind;
  const bool lengthAdjust = kind == 2 || kind == 3 || kind == 4;
  const int byPeriod = period == 12 ? 701 : 702;
  if (noTransform && lengthAdjust) {
    if (settings.x11Type > 1)
      priorConflict(879, kind, byPeriod);
    else
      priorConflict(873, kind, 703);
    return false;
  }
  if (!noTransform && !lengthAdjust) {
    model.dropLengthRegressors = 1;
  } else if (!noTransform && lengthAdjust) {
    if (settings.x11Type > 1)
      priorConflict(878, kind, byPeriod);
    else
      priorConflict(877, kind, 703);
    return false;
  }
  return true;
}

}  // namespace

int x12chk(outputLabels& labels, seriesContext& seriesRec,
           statementFlags& flags, regressionLists& regression,
           const checkSwitches& sw, std::int32_t& accepted, modelFacts& model,
           const std::int32_t* perFactor) {
  if (accepted == 0) return 0;
  const std::int32_t period = labels.seasonalPeriod;

  // 1. The settings of this series are being checked.
  seriesRec.specChecked = 1;

  // 2. X-11 mode from the transformation.
  seriesRec.transformLeftUnset = seriesRec.transformCode == kUnset ? 1 : 0;
  if (seriesRec.decompositionMode == DecompositionMode::kUnset) {
    const std::int32_t code = seriesRec.transformCode;
    if (code == 0 || code == 4) {
      seriesRec.decompositionMode = DecompositionMode::kAdditive;
    } else if (code == 5) {
      seriesRec.decompositionMode = dbleq(seriesRec.transformPower, 1.0)
                                        ? DecompositionMode::kAdditive
                                        : DecompositionMode::kMultiplicative;
    } else {
      seriesRec.decompositionMode = DecompositionMode::kMultiplicative;
      if (code == kUnset) seriesRec.transformCode = 4;
    }
  } else {
    if (seriesRec.transformCode == 0) {  // MODE= with an automatic choice
      message637(872);
      accepted = 0;
      return 0;
    }
    if (seriesRec.transformCode == kUnset) seriesRec.transformCode = 4;
  }
  seriesRec.decompositionModeSpec = seriesRec.decompositionMode;

  // 3. Length-of-period prior adjustment and trading-day regressors.
  if (model.tradingDay && !lengthPriorAgrees(labels, seriesRec, model)) {
    model.lengthPriorRefused = 1;
    accepted = 0;
    return 0;
  }

  // 4. Exact likelihood: the lags of the model handled conditionally and
  // exactly.  Whether the exact likelihood is in use for the AR and the MA
  // part is the model's own flag (exactAr, exactMa), set with its orders.
  const bool exactAr = seriesRec.exactArOption && model.arDegree > 0;
  const bool exactMa = seriesRec.exactMaOption && model.maDegree > 0;
  if (exactAr) {
    seriesRec.conditionalLags = model.diffDegree;
    seriesRec.exactLags = model.arDegree + model.maDegree;
  } else {
    seriesRec.conditionalLags = model.arDegree + model.diffDegree;
    seriesRec.exactLags = exactMa ? model.maDegree : 0;
  }

  // 5. Fixed coefficients of the first two regression groups.
  if (!sw.switch3 && sw.regarima && regression.regressorFixedSummary == 0) {
    if (model.firstGroupFixed) regression.regressorFixedSummary = 2;
    if (model.secondGroupFixed) regression.regressorFixedSummary += 1;
  }

  // 6-7. X-11 takes no regression of its own here, and only monthly or
  // quarterly series.
  if (sw.x11 && seriesRec.x11RegressionCount > 0) {
    message637(870);
    seriesRec.x11RegressionCount = 0;
  }
  if (sw.x11 && period != 4 && period != 12) {
    message637(871);
    accepted = 0;
    return 0;
  }

  // 8. No extra outlier kinds without AO or LS.
  if (!seriesRec.aoSelected && !seriesRec.lsSelected)
    seriesRec.outlierExtra = 0;

  // 9. Backcasts and forecasts.
  if (seriesRec.backcastCount == kUnset) seriesRec.backcastCount = 0;
  seriesRec.extendedStart -= seriesRec.backcastCount;
  if (seriesRec.forecastCount == kUnset) {
    if (!sw.regarima) {
      seriesRec.forecastCount = 0;
    } else if (sw.x11) {
      seriesRec.forecastCount = period;
      seriesRec.estimationSwitch = 1;
    } else {
      seriesRec.forecastCount = flags.forecastGiven ? period : 0;
    }
  }
  if (seriesRec.x11Extension) {
    seriesRec.x11ExtBackcasts = seriesRec.backcastCount;
    seriesRec.x11ExtForecasts = std::max(seriesRec.forecastCount, period);
  }

  // 10. The upper end of the LS-pair search follows a low start.
  if (seriesRec.lsPairLow < 15) seriesRec.lsPairHigh = seriesRec.lsPairLow + 7;

  // 11. Prior-adjustment series.
  if (seriesRec.decompositionMode != DecompositionMode::kAdditive ||
      seriesRec.transformCode == 1) {
    const int n = std::min(seriesRec.priorSeriesCount, 8);
    for (int i = 0; i < n && perFactor != nullptr; ++i)
      for (int f = 0; f < 2; ++f)
        if (seriesRec.priorSeriesFlags[i][f] == kUnset && perFactor[2 * i + f])
          seriesRec.priorSeriesFlags[i][f] = 1;
  }

  // 12. With a regARIMA model: one-step forecasts, the TC rate.
  if (sw.regarima) {
    if (seriesRec.x11Extension == 1) seriesRec.x11Extension = 2;
    seriesRec.oneStep = seriesRec.oneStepCompanion = sw.switch7 == 1 ? 1 : 0;
    if (isMissing(seriesRec.tcRate) && period > 0)
      seriesRec.tcRate = powovf(0.7, 12.0 / period);
  }

  // 13. Holidays.
  seriesRec.holidayCompanion = seriesRec.holidaySetting;
  if (!sw.switch6 && !model.holidayGroup && seriesRec.holidaySetting != 1)
    seriesRec.holidayRemoval = 0;

  // 14. The extra final-table settings and totals: cleared when not
  // asked for, counted when the X-11 tables need them.
  if (!sw.switch5) {
    std::fill(std::begin(seriesRec.x11FinalExtra),
              std::end(seriesRec.x11FinalExtra), 0);
    std::fill(std::begin(seriesRec.x11Totals), std::end(seriesRec.x11Totals),
              0);
  } else if (!seriesRec.estimationSwitch && sw.x11) {
    const bool noCounts = std::all_of(std::begin(seriesRec.x11Counts),
                                      std::end(seriesRec.x11Counts),
                                      [](std::int32_t c) { return c < 1; });
    const bool noFinal = !seriesRec.x11FinalAO && !seriesRec.x11FinalLS &&
                         !seriesRec.x11FinalTC && !seriesRec.x11FinalUser;
    const bool quiet = noCounts && noFinal &&
                       (model.holidayGroup || seriesRec.holidayRemoval == 0) &&
                       seriesRec.holidaySetting != 1;
    if (!quiet) seriesRec.estimationSwitch = 1;
  }
  return 0;
}

}  // namespace zov
