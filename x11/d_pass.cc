#include "x11/d_pass.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "output/objects.h"
#include "output/x11_summary.h"
#include "regarima/regressor_codes.h"
#include "tsdata/step_data.h"
#include "x11/bc_pass.h"
#include "x11/forcing.h"
#include "x11/henderson.h"
#include "x11/log_bias.h"
#include "x11/out_saver.h"
#include "x11/outlier_marks.h"
#include "x11/seasonal_filters.h"
#include "x11/seasonal_step.h"
#include "x11/seasonality_tests.h"
#include "x11/table_dictionary.h"
#include "x11/table_printer.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// combine (product or sum) and remove (ratio or difference) by mode.
double combine(DecompositionMode mode, double a, double b) {
  return mode == DecompositionMode::kMultiplicative ? a * b : a + b;
}
double removeBy(DecompositionMode mode, double a, double b) {
  return mode == DecompositionMode::kMultiplicative ? a / b : a - b;
}

// The row (1-based) of a user variable's column where an outlier effect
// begins: the one nonzero value of a pulse (AO), the first value after the
// one change of a step (LS), the first nonzero value of a change that then
// only decays (TC). An event named by its kind and date is such a column.
// 0 when the column has no such shape: a series given that user type has
// no single date to mark.
int userOutlierRow(const double* values, int rows, int stride, int column,
                   int type) {
  auto x = [&](int r) {
    return values[static_cast<std::ptrdiff_t>(r - 1) * stride + column];
  };
  int first = 0, changes = 0, at = 0, nonzero = 0;
  double previous = 0;
  bool decays = true;
  for (int r = 1; r <= rows; ++r) {
    const double v = x(r);
    if (isMissing(v)) continue;
    if (v != 0 && ++nonzero == 1) at = r;
    if (first != 0 && v != previous) {
      if (++changes == 1 && type == kTypeLS) at = r;
      if (nonzero > 1 && std::fabs(v) > std::fabs(previous)) decays = false;
    }
    if (first == 0) first = r;
    previous = v;
  }
  switch (type) {
    case kTypeAO:
      return nonzero == 1 ? at : 0;
    case kTypeLS:
      return changes == 1 ? at : 0;
    case kTypeTC:
      return nonzero > 0 && decays && at > first ? at : 0;
    default:
      return 0;
  }
}

// The outlier regressors of the model whose effects the passes remove, at
// their positions of the layout (observation 1 of the series at
// posFirstObs), with the coefficients that size a level shift's
// neighbourhood. A user variable of an outlier user type (an event named
// by its kind and date among them) carries no date of its own: its date is
// read from its values.
std::vector<outlierAt> modelOutliers(const regressionLists& regression,
                                     const seriesContext& series) {
  std::vector<outlierAt> found;
  const bool ao = series.effAo == 1, ls = series.effLs == 1,
             tc = series.effTc == 1;
  if (!((ls && (series.regCounts[regCountLS] > 0 ||
                series.regCounts[regCountRamp] > 0)) ||
        (ao && series.regCounts[regCountAO] > 0) ||
        (tc && series.regCounts[regCountTC] > 0)))
    return found;
  int userFirst = 0, userCount = 0;
  for (int g = 1; g <= regression.groupCount; ++g)
    if (regression.groupCodes[regression.groupCodePointers[g - 1]] ==
        kGroupUserDefined) {
      userFirst = regression.groupPointers[g - 1];
      userCount = regression.groupPointers[g] - userFirst;
    }
  for (int j = 1; j <= regression.regressorCount; ++j) {
    const int type = regression.regressorTypes[j];
    const bool qualifies =
        (ao && (type == kTypeAO || type == kTypeFoundAO)) ||
        (tc && (type == kTypeTC || type == kTypeFoundTC)) ||
        (ls && (type == kTypeLS || type == kTypeRamp || type == kTypeFoundLS ||
                type == kTypeLsKind44 || type == kTypeLsKind45 ||
                type == kTypeLsKind54));
    if (!qualifies) continue;
    const int slot = regression.regressorPointers[j - 1];
    outlierAt o;
    o.coefficient = regression.regressorCoefficients[j];
    if (userCount > 0 && j >= userFirst && j < userFirst + userCount) {
      const int row =
          series.userData == nullptr
              ? 0
              : userOutlierRow(series.userData, series.userDataRows, userCount,
                               j - userFirst, type);
      if (row == 0) continue;
      o.position = series.posFirstObs + row - 1 +
                   dtdiff(series.userDataStart, series.seriesStart,
                          series.x11Period);
      o.levelShift = type == kTypeLS;
    } else {
      o.position =
          series.posFirstObs + regression.regressorParameters[slot] - 1;
      o.levelShift = regression.regressorLabelCodes[slot] == 343;
    }
    found.push_back(o);
  }
  return found;
}

// The scratch series of the D pass (those that the E pass and OUT= read
// stay in the state).
struct dPassScratch {
  double* pseudoComponent = nullptr;
  double* combined = nullptr;
  double* bias = nullptr;
  double* toForced = nullptr;
  double* target = nullptr;
  double* workPrior = nullptr;
  double* withOutliers = nullptr;
  std::int32_t* marks = nullptr;
};

// Positions of the layout and the period, as the pass reads them.
struct dPassLayout {
  int W, s, B, F, L, N;
};

// The span F..L of the printed tables.
struct dPassOut {
  int F, L;
};

// Prints a table of the pass (when asked) and saves it for OUT=; false
// once the run has failed.
bool passOut(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, const dPassOut& at,
             const double* x, int first, int last, int kind, int variant,
             int iopt, int number, bool print) {
  if (step.fatal) return false;
  if (print)
    table(group, out, series, step, x11, x, at.F, at.L, kind, variant, iopt,
          nullptr, number);
  if (step.fatal == 0 && tableSaved(series, number))
    saveTable(group, out, series, step, x, first, last, kind, number);
  return step.fatal == 0;
}

// Effects removed from a series, position by position.
void removeEffects(double* x, const double* factors, int B, int N,
                   DecompositionMode mode) {
  for (int t = B; t <= N; ++t) x[t] = removeBy(mode, x[t], factors[t]);
}

// 1. Work series: those the E pass and OUT= read stay in the state.
bool allocateDPass(groupPools& pools, stepControl& control,
                   x11QualityStats& quality, int W, int s, dPassScratch& w) {
  const std::size_t bytes =
      static_cast<std::size_t>(W + s + 2) * sizeof(double);
  double** kept[] = {&quality.x11SIUnmodified, &quality.x11TrendLS,
                     &quality.forcedSeasAdj,   &quality.roundedSeasAdj,
                     &quality.x11ModOriginal,  &quality.x11ModSeasAdj,
                     &quality.x11ModIrregular};
  for (double** p : kept) {
    *p = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
    if (*p == nullptr) {
      scratchDoubles(nullptr, 0);  // reports the condition, 1016
      control.fatal = 1;           // the E pass must not read the series
      return false;
    }
  }
  w.pseudoComponent = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.combined = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.bias = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.toForced = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.target = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.workPrior = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.withOutliers = static_cast<double*>(opsalloc(pools.scratchPool, bytes));
  w.marks = static_cast<std::int32_t*>(
      opsalloc(pools.scratchPool,
               static_cast<std::size_t>(W + s + 2) * sizeof(std::int32_t)));
  if (!w.pseudoComponent || !w.combined || !w.bias || !w.toForced ||
      !w.target || !w.workPrior || !w.withOutliers || !w.marks) {
    scratchDoubles(nullptr, 0);
    control.fatal = 1;
    return false;
  }
  return true;
}

// 2.-6. The seasonal filter choice and the final seasonal factors, D8,
// D8A and D8B.
bool d8Tables(groupContext& groupRec, outputContext& outRec,
              regressionLists& regression, seriesContext& series,
              stepContext& step, x11Work& x11, const dPassOut& out,
              const dPassLayout& a) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  const int type = series.x11Type;
  auto P = [&](int n) { return series.tablePrintFlags[n] != 0; };
  // 2. The seasonal filter choice and the final seasonal factors.
  if (type < 2)
    msrsel(groupRec, outRec, series, x11, B, L, N, s,
           P(kTableFilterChoice) && !outRec.printOff ? 1 : 0,
           tableSaved(series, kTableFilterChoice) ? 1 : 0);
  // 3. D8.
  auto unmodified = [&] {
    for (int t = B; t <= N; ++t)
      x11.x11SIUnmodified[t] =
          combine(series.decompositionMode, x11.x11SIRatios[t],
                  x11.x11ExtremeFactors[t]);
  };
  unmodified();
  if (!passOut(groupRec, outRec, series, step, x11, out, x11.x11SIUnmodified,
               F, L, 8, 1, 1, kTableD8, P(kTableD8)))
    return false;
  // 4. D8A: the tests run whatever the print switches say; those only
  // silence their tables.
  {
    const int savedOff = outRec.x11PrintOff;
    // The D8A seasonality tests in a group of their own.
    const outputGroup group(outRec, "D8A",
                            tableDictionary[kTableD8ATitle - 1].title,
                            outRec.x11PrintOff == 0);
    seasft(outRec, series, step, x11, x11.x11SIUnmodified, F, L, s, 0,
           P(kTableD8A), 0, kTableD8A);
    kwtabl(outRec, x11, x11.x11SIUnmodified, B, L, s, P(kTableD8A));
    unmodified();
    mseasft(outRec, series, step, x11, x11.x11SIUnmodified, B, L, s,
            P(kTableD8A));
    idseas(outRec, x11, P(kTableD8A));
    outRec.x11PrintOff = savedOff;
  }
  // 6. D8B.
  {
    const bool marksSaved = tableSaved(series, kTableD8BX) ||
                            tableSaved(series, kTableD8BO) ||
                            tableSaved(series, kTableD8BL);
    if (marksSaved || P(kTableD8B)) {
      const std::vector<outlierAt> outliers = modelOutliers(regression, series);
      otlmrk(groupRec, outRec, series, step, x11, x11.x11SIUnmodified,
             x11.x11IrregWeights, F, L, P(kTableD8B), marksSaved ? 1 : 0,
             outliers.data(), static_cast<int>(outliers.size()));
    }
  }
  return true;
}

// 7.-9. D9, D9A and one year of factors ahead.
bool d9Tables(groupContext& group, outputContext& outRec, seriesContext& series,
              stepContext& step, x11Work& x11, const dPassOut& out,
              const dPassLayout& a, double neutral) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  const int type = series.x11Type;
  auto P = [&](int n) { return series.tablePrintFlags[n] != 0; };
  // 7. D9: the SI values that an extreme value changed.  In the additive
  // decomposition the change carries the unit of the series: it is judged
  // against the largest magnitude of the SI values there.
  double unit = 1.0;
  if (series.decompositionMode == DecompositionMode::kAdditive) {
    double largest = 0;
    for (int t = B; t <= N; ++t)
      if (std::isfinite(x11.x11SIRatios[t]))
        largest = std::fmax(largest, std::fabs(x11.x11SIRatios[t]));
    if (largest > 0) unit = largest;
  }
  for (int t = B; t <= N; ++t) {
    x11.x11OutlierAdjusted[t] =
        std::fabs(x11.x11ExtremeFactors[t] - neutral) > 1e-15 * unit
            ? x11.x11SIRatios[t]
            : kMissing;
    x11.x11TrendLS[t] = neutral;
  }
  if (!passOut(group, outRec, series, step, x11, out, x11.x11OutlierAdjusted,
               F, L, 9, 1, 5, kTableD9, P(kTableD9)))
    return false;
  // D9A, the moving seasonality ratios.
  if (type < 2 && P(kTableD9A)) {
    prtd9a(outRec, step.stepHooks, outRec.x11PrintOff, x11.msrValues, s);
    if (step.fatal) return false;
  }
  // 9. One year of factors ahead.
  if (type < 2) sfextend(x11.x11SeasonalFactors, 0, N, N + s, s, 1, 0.5, 1.0);
  return true;
}

// 10. D10.
bool d10Tables(groupContext& group, outputContext& outRec,
               seriesContext& series, stepContext& step, x11Work& x11,
               const dPassOut& out, const dPassLayout& a, const dPassScratch& w,
               double neutral, int factorFirst, int factorLast) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  double* S = x11.x11SeasonalFactors;
  double* T = x11.x11Trend;
  double* SA = x11.x11SeasAdj;
  double* bias = w.bias;
  const bool pseudo = series.pseudoAdditive != 0;
  const int type = series.x11Type;
  auto P = [&](int n) { return series.tablePrintFlags[n] != 0; };
  auto usableRule = [&](int t) {
    if (series.obsUsable != nullptr && series.obsUsable[t] != 0 && SA[t] <= 0)
      series.obsUsable[t] = 0;
  };
  // User-defined seasonal effects join the seasonal factors; the factors
  // before them are table 142.  Under CENTERSEASONAL the factors are then
  // re-centred, so that their yearly average is neutral again.
  const auto joinUserSeasonal = [&] {
    std::copy(S + 1, S + N + 1, bias + 1);
    for (int t = B; t <= N; ++t)
      S[t] = combine(series.decompositionMode, S[t], x11.regFactorUserSeas[t]);
    if (series.centerSeasonal)
      sfnorm(series, x11, S, B, N, s, series.x11SeasFilterByPeriod);
  };
  if (type == 2) {
    // No seasonal factors: the neutral factor, with the user-defined
    // seasonal factors when the model has them.
    std::copy(x11.x11ModSeries + 1, x11.x11ModSeries + N + 1, SA + 1);
    std::fill(S + 1, S + N + s + 1, neutral);
    const bool userSeasonal = series.effUserSeas == 1;
    if (userSeasonal || tableSaved(series, kTableD10B)) joinUserSeasonal();
    if (!passOut(group, outRec, series, step, x11, out, S, factorFirst,
                 factorLast, 10, 1, 1, kTableD10, false))
      return false;
    if (userSeasonal &&
        !passOut(group, outRec, series, step, x11, out, bias, factorFirst,
                 factorLast, 10, 1, 1, kTableD10B, false))
      return false;
    return true;
  }
  if (pseudo) {
    for (int t = B; t <= N; ++t) {
      SA[t] = x11.x11ModSeries[t] - (S[t] - 1) * T[t];
      usableRule(t);
    }
  } else {
    divsub(series, SA, x11.x11ModSeries, S, B, N);
    if (series.decompositionMode == DecompositionMode::kLogAdditive) {
      series.decompositionMode = DecompositionMode::kMultiplicative;
      vecexp(S, B, N + s);
      vecexp(x11.x11SIRatios, B, N);
      vecexp(x11.x11SIUnmodified, B, N);
      divsub(DecompositionMode::kMultiplicative, x11.x11ExtremeFactors,
             x11.x11SIUnmodified, x11.x11SIRatios, B, N);
      vecexp(x11.x11ModSeries, B, N);
    }
  }
  {
    seasonalFilterChoice c;
    c.isRatio = x11.globalMsr;
    c.settingAll = series.x11SeasFilter;
    std::copy(series.x11SeasFilterByPeriod, series.x11SeasFilterByPeriod + 12,
              c.perPeriod);
    c.used = x11.seasonalFilterKind;  // the kind sesfil applied last
    prtsfilt(outRec, step, c);
  }
  const bool userSeasonal = series.effUserSeas == 1 && !pseudo;
  if (userSeasonal) joinUserSeasonal();
  if (!passOut(group, outRec, series, step, x11, out, S, factorFirst,
               factorLast, 10, 1, 1, kTableD10,
               P(kTableD10) || P(kTableD10Shown)))
    return false;
  if (userSeasonal &&
      !passOut(group, outRec, series, step, x11, out, bias, factorFirst,
               factorLast, 10, 1, 1, kTableD10B, P(kTableD10B)))
    return false;
  if (pseudo) {
    for (int t = B; t <= N; ++t) w.pseudoComponent[t] = (S[t] - 1) * T[t];
    if (!passOut(group, outRec, series, step, x11, out, w.pseudoComponent,
                 x11.outExtendBackward ? series.posX11Start : F,
                 x11.outExtendForward ? N : L, 10, 2, 1, kTableD10D,
                 P(kTableD10D)))
      return false;
  }
  series.decompositionMode = series.decompositionModeSpec;
  return true;
}

// 11. D12: the trend selection, and the regression effects that the E
// tables and the F statistics treat like prior factors.  Returns the
// decomposition mode of the steps after it.
DecompositionMode d12Trend(groupContext& group, seriesContext& series,
                           stepDataRows& dataRows, x11Work& x11,
                           const dPassLayout& a, const dPassScratch& w,
                           double& neutral, int& trendPositive) {
  const int s = a.s, B = a.B, N = a.N;
  double* S = x11.x11SeasonalFactors;
  double* T = x11.x11Trend;
  if (series.x11Type == 1)
    std::copy(x11.x11ModSeries + B,
              x11.x11ModSeries + B + series.extTotalLength, x11.x11SeasAdj + B);
  trdsel(series, dataRows, x11, x11.x11Pass);
  if (series.decompositionMode == DecompositionMode::kLogAdditive) {
    vecexp(T, B, N);
    lgbias(group, T, S, x11.x11Irregular, B, N, w.bias, s);
    neutral = 1;
    series.decompositionMode = DecompositionMode::kMultiplicative;
  }
  if (series.decompositionMode == DecompositionMode::kMultiplicative)
    trendpos(series, T, x11.x11Pass, 12, w.marks, 0, trendPositive);
  const DecompositionMode mode = series.decompositionMode;
  // The regression effects that the E tables and the F statistics treat
  // like prior factors: level shifts, outliers and user effects.
  const std::pair<std::int32_t, const double*> asPrior[] = {
      {series.effLs, x11.regFactorLS},
      {series.effAo, x11.regFactorAO},
      {series.effTc, x11.regFactorTC},
      {series.effUser, x11.regFactorUser}};
  for (const auto& [on, factors] : asPrior)
    if (on == 1)
      for (int t = B; t <= N; ++t)
        w.workPrior[t] = combine(mode, w.workPrior[t], factors[t]);
  return mode;
}

// 12. D11, D16, D13: the adjusted series, the combined factors and the
// irregular.  Returns whether the calendar factors are on.
bool d11Series(const seriesContext& seriesRec, const statementOptions& options,
               const x11WorkArrays& x11Arrays, const dPassLayout& a,
               DecompositionMode mode, double* combined, int extEnd,
               double neutral) {
  const int B = a.B, N = a.N;
  const double* S = x11Arrays.x11SeasonalFactors;
  const double* T = x11Arrays.x11Trend;
  double* SA = x11Arrays.x11SeasAdj;
  const double* O = seriesRec.originalSeries;
  const int type = seriesRec.x11Type;
  if (type == 1) {
    std::copy(O + B, O + B + seriesRec.extTotalLength, SA + B);
  } else if (type == 2) {
    std::copy(O + 1, O + N + 1, SA + 1);
  } else if (seriesRec.pseudoAdditive != 0) {
    for (int t = B; t <= N; ++t) {
      SA[t] = O[t] - (S[t] - 1) * T[t];
      if (seriesRec.obsUsable != nullptr && seriesRec.obsUsable[t] != 0 &&
          SA[t] <= 0)
        seriesRec.obsUsable[t] = 0;
    }
  } else {
    divsub(seriesRec, SA, O, S, B, N);
  }
  if (type == 2)
    std::fill(combined + 1, combined + extEnd + 1, neutral);
  else
    std::copy(S + B, S + extEnd + 1, combined + B);
  // The calendar factors (trading day, and holiday unless it stays in the
  // series) leave the adjusted series and join the combined factors.  The
  // holiday factors that the B pass removed stay in the adjusted series
  // only under X11 KEEPHOLIDAY: the holiday-removal setting is also cleared
  // when the program names no holiday regressor, yet an Easter effect that
  // the AIC test adds, a stored model or a user variable of a holiday type
  // brings leaves the series like one the REGRESSION statement names.
  double* calendar = x11Arrays.regFactorCombined;
  const bool keepHoliday =
      seriesRec.holidayRemoval == 0 && options.x11.keepHoliday != 0;
  if (keepHoliday && seriesRec.effHol == 1)
    for (int t = B; t <= extEnd; ++t)
      calendar[t] = removeBy(mode, calendar[t], x11Arrays.regFactorHol[t]);
  const bool calendarOn = seriesRec.effTd == 1 || seriesRec.effHol == 1;
  if (calendarOn) {
    if (type != 1)
      for (int t = B; t <= N; ++t) SA[t] = removeBy(mode, SA[t], calendar[t]);
    for (int t = B; t <= extEnd; ++t)
      combined[t] = combine(mode, combined[t], calendar[t]);
  }
  if (seriesRec.priorAdjKind > 1 && seriesRec.priorAdjApplied) {
    // The prior factors are held at the positions of the layout.
    for (int t = B; t <= extEnd; ++t)
      combined[t] = combine(mode, combined[t], x11Arrays.priorAdjFactors[t]);
    rmprior(SA, x11Arrays.priorAdjFactors, B, N, mode);
  }
  for (int t = B; t <= N; ++t)
    x11Arrays.x11Irregular[t] = removeBy(mode, SA[t], T[t]);
  // Effects removed from the adjusted series (FINAL=) and from the
  // irregular.
  const std::int32_t countAO = seriesRec.regCounts[regCountAO],
                     countLS = seriesRec.regCounts[regCountLS],
                     countTC = seriesRec.regCounts[regCountTC];
  double* I = x11Arrays.x11Irregular;
  if (seriesRec.x11FinalAO && countAO > 0)
    removeEffects(SA, x11Arrays.regFactorAO, B, N, mode);
  if (seriesRec.x11FinalLS && countLS > 0)
    removeEffects(SA, x11Arrays.regFactorLS, B, N, mode);
  if (seriesRec.x11FinalTC && countTC > 0)
    removeEffects(SA, x11Arrays.regFactorTC, B, N, mode);
  if (seriesRec.x11FinalUser)
    removeEffects(SA, x11Arrays.regFactorUser, B, N, mode);
  if (seriesRec.effLs == 1 && countLS > 0)
    removeEffects(I, x11Arrays.regFactorLS, B, N, mode);
  if (seriesRec.effAo == 1 && countAO > 0)
    removeEffects(I, x11Arrays.regFactorAO, B, N, mode);
  if (seriesRec.effTc == 1 && countTC > 0)
    removeEffects(I, x11Arrays.regFactorTC, B, N, mode);
  if (seriesRec.effUser == 1)
    removeEffects(I, x11Arrays.regFactorUser, B, N, mode);
  return calendarOn;
}

// 13.-15. Print D11 and test it for residual seasonality; D11A and D11R.
bool d11Tables(groupContext& group, outputContext& outRec,
               seriesContext& series, stepContext& step, x11Work& x11,
               const dPassOut& out, const dPassLayout& a,
               DecompositionMode mode, const dPassScratch& w) {
  const int s = a.s, F = a.F, L = a.L, N = a.N;
  double* SA = x11.x11SeasAdj;
  const double* O = series.originalSeries;
  auto P = [&](int n) { return series.tablePrintFlags[n] != 0; };
  // 13. Print D11 and test it for residual seasonality.
  if (!passOut(group, outRec, series, step, x11, out, SA, F, L, 11, 1, 2,
               kTableD11, P(kTableD11)))
    return false;
  const bool outstat = step.outStat.handle != nullptr;
  seasft(outRec, series, step, x11, SA, F, L, s, 1,
         P(kTableResidualSeasonality), outstat ? 1 : 0, kTableD11);
  // 14. D11A.
  if (series.forceType == 2) {
    xmsput(currentSession(), kCatX12, 8401, {});
    series.forceType = 0;
  }
  std::copy(SA + 1, SA + N + 1, x11.forcedSeasAdj + 1);
  if (series.forceType >= 1) {
    // The totals kept are those of the original series unless another
    // series is named (an unset target is the original series too).
    const double* source = series.forceTarget == 1 ? x11.x11SeriesCopy3
                           : series.forceTarget == 2 || series.forceTarget == 3
                               ? x11.x11SeriesCopy2
                               : O;
    std::copy(source + 1, source + L + 1, w.target + 1);
    // Target 3 keeps the totals of the series without its calendar effects.
    if (series.forceTarget == 3)
      for (int t = F; t <= L; ++t)
        w.target[t] = removeBy(mode, w.target[t], x11.regFactorCombined[t]);
    int ys = 0, ye = 0;
    if (frctot(group.scratchPool, w.target, SA, x11.forcedSeasAdj, F, L, s, ys,
               ye, series.forceStart) == 0) {
      for (int t = ye + 1; t <= L; ++t)
        x11.forcedSeasAdj[t] = SA[t] + (x11.forcedSeasAdj[ye] - SA[ye]);
      for (int t = F; t < ys; ++t)
        x11.forcedSeasAdj[t] = SA[t] + (x11.forcedSeasAdj[ys] - SA[ys]);
    }
    if (!passOut(group, outRec, series, step, x11, out, x11.forcedSeasAdj, F, L,
                 11, 2, 2, kTableD11A, P(kTableD11A)))
      return false;
    seasft(outRec, series, step, x11, x11.forcedSeasAdj, F, L, s, 1,
           P(kTableD11A) && P(kTableResidualSeasonality), outstat, kTableD11A);
    for (int t = F; t <= L; ++t)
      w.toForced[t] = removeBy(mode, SA[t], x11.forcedSeasAdj[t]);
    // A forced value of 0 leaves no ratio: missing there, with a note.
    missingWhereNotFormed(outRec, series, w.toForced, F, L, kTableD11F);
    if (!passOut(group, outRec, series, step, x11, out, w.toForced, F, L, 11, 6,
                 1, kTableD11F, P(kTableD11F)))
      return false;
  }
  // 15. D11R.
  if (series.forceRound) {
    int ok = 1;
    rndtot(x11, x11.forcedSeasAdj, x11.roundedSeasAdj, F, L, s, ok);
    if (ok == 1) {
      if (!passOut(group, outRec, series, step, x11, out, x11.roundedSeasAdj, F,
                   L, 11, 3, 2, kTableD11R, P(kTableD11R)))
        return false;
      seasft(outRec, series, step, x11, x11.roundedSeasAdj, F, L, s, 1,
             P(kTableD11R) && P(kTableResidualSeasonality), outstat,
             kTableD11R);
    } else {
      series.forceRound = 0;
    }
  }
  return true;
}

// 16.-17. D12 and its statistics, D13.  TT is the trend shown.
bool d12d13Tables(groupContext& group, outputContext& outRec,
                  seriesContext& seriesRec, stepContext& step, x11Work& x11,
                  const dPassOut& out, const dPassLayout& a,
                  DecompositionMode mode, double* withOutliers,
                  int trendPositive, const double*& TT) {
  const int W = a.W, B = a.B, F = a.F, L = a.L, N = a.N;
  const double* T = x11.x11Trend;
  auto P = [&](int n) { return seriesRec.tablePrintFlags[n] != 0; };
  // 16. D12 and its statistics.
  // With level shifts removed but not left in the adjusted series, the
  // trend shown carries them again.
  const bool shiftsInTrend = seriesRec.x11FinalLS == 0 && seriesRec.effLs == 1;
  if (shiftsInTrend) {
    std::copy(T, T + W + 1, x11.x11TrendLS);
    for (int t = B; t <= N; ++t)
      x11.x11TrendLS[t] = combine(mode, x11.regFactorLS[t], T[t]);
  }
  TT = shiftsInTrend ? x11.x11TrendLS : T;
  x12stat(step, outRec, "TMA", 3, "NUM", 3, x11.trendFilterLength, "", 0);
  x12stat(step, outRec, "ICRatio", 7, "NUM", 3, x11.x11ICRatio, "", 0);
  if (P(kTableD12)) prttfilt(outRec, x11.trendFilterLength, x11.x11ICRatio);
  if (!passOut(group, outRec, seriesRec, step, x11, out, TT, F, L, 12, 1, 2,
               kTableD12, P(kTableD12)))
    return false;
  // The log says it whether or not D12 is printed (the trend reaches D11,
  // D13 and OUT= either way); the note follows the printed table, as after
  // B7, C7 and D7.
  if (!trendPositive) {
    char name[4] = {};
    messageText(kCatX12, 1499 + tableSlot(kTableD12), name, sizeof name, {});
    xmsput(currentSession(), kCatX12, msgno::kTrendValuesReplaced,
           {msgArg::chars(3, name)});
    trendReplacedNote(outRec, seriesRec, kTableD12, name);
  }
  // 17. D13.
  const double* irregular = x11.x11Irregular;
  if (seriesRec.effAo == 1 || seriesRec.effTc == 1) {
    std::copy(x11.x11Irregular, x11.x11Irregular + N + 1, withOutliers);
    for (int t = B; t <= N; ++t) {
      if (seriesRec.effAo == 1)
        withOutliers[t] = combine(mode, withOutliers[t], x11.regFactorAO[t]);
      if (seriesRec.effTc == 1)
        withOutliers[t] = combine(mode, withOutliers[t], x11.regFactorTC[t]);
    }
    irregular = withOutliers;
  }
  return passOut(group, outRec, seriesRec, step, x11, out, irregular, F, L, 13,
                 1, 3, kTableD13, P(kTableD13) || P(kTableD13Shown));
}

// 18. D16 and the inputs of the E tables.
bool d16Tables(groupContext& group, outputContext& outRec,
               seriesContext& seriesRec, stepContext& step, x11Work& x11,
               const dPassOut& out, const dPassLayout& a,
               DecompositionMode mode, const dPassScratch& w, const double* TT,
               double neutral, bool calendarOn, int factorFirst,
               int factorLast) {
  const int W = a.W, B = a.B, F = a.F, L = a.L, N = a.N;
  double* SA = x11.x11SeasAdj;
  const double* O = seriesRec.originalSeries;
  auto P = [&](int n) { return seriesRec.tablePrintFlags[n] != 0; };
  if (!passOut(group, outRec, seriesRec, step, x11, out, w.combined,
               factorFirst, factorLast, 16, 1, 1, kTableD16,
               P(kTableD16) || P(kTableD16Shown)))
    return false;
  if (seriesRec.pseudoAdditive != 0 && seriesRec.x11Type < 2) {
    for (int t = B; t <= N; ++t) w.pseudoComponent[t] = O[t] - SA[t];
    if (!passOut(group, outRec, seriesRec, step, x11, out, w.pseudoComponent, F,
                 x11.outExtendForward && seriesRec.forecastCount > 0 ? N : L,
                 10, 2, 1, kTableD16B, P(kTableD16B)))
      return false;
  }
  if (calendarOn &&
      !passOut(group, outRec, seriesRec, step, x11, out, x11.regFactorCombined,
               factorFirst, factorLast, 18, 1, 1, kTableD18, P(kTableD18)))
    return false;
  x11.x11Pass = 5;
  for (int t = B; t <= N; ++t) {
    x11.x11ModOriginal[t] = O[t];
    if (x11.x11IrregWeights[t] > 0) {
      x11.x11ModIrregular[t] = x11.x11Irregular[t];
      x11.x11ModSeasAdj[t] = SA[t];
    } else {
      x11.x11ModSeasAdj[t] = TT[t];
      x11.x11ModIrregular[t] = neutral;
      x11.x11ModOriginal[t] = removeBy(mode, O[t], x11.x11Irregular[t]);
      if (x11.priorAdjCount > 0 && seriesRec.priorAdjApplied)
        x11.x11ModSeasAdj[t] =
            combine(mode, x11.x11ModSeasAdj[t], x11.priorAdjFactors[t]);
      if (seriesRec.x11FinalLS)
        x11.x11ModSeasAdj[t] =
            removeBy(mode, x11.x11ModSeasAdj[t], x11.regFactorLS[t]);
    }
  }
  // Outliers leave the modified original, and the modified adjusted series
  // unless they stay there.
  const std::tuple<std::int32_t, std::int32_t, const double*> outliers[] = {
      {seriesRec.effAo, seriesRec.x11FinalAO, x11.regFactorAO},
      {seriesRec.effTc, seriesRec.x11FinalTC, x11.regFactorTC}};
  for (const auto& [on, final, factors] : outliers) {
    if (on != 1) continue;
    removeEffects(x11.x11ModOriginal, factors, B, N, mode);
    if (final == 0) removeEffects(x11.x11ModSeasAdj, factors, B, N, mode);
  }
  if (seriesRec.effLs == 1 || seriesRec.effUser == 1 || seriesRec.effAo == 1 ||
      seriesRec.effTc == 1) {
    std::copy(w.workPrior, w.workPrior + W + 1, x11.priorAdjFactors);
    if (x11.priorAdjCount == 0) x11.priorAdjCount = 1;
  }
  return true;
}

}  // namespace

int x11pt3(groupContext& group, outputContext& outRec,
           regressionLists& regression, seriesContext& seriesRec,
           stepContext& step, x11Work& x11) {
  const int W = group.workArrayLength;
  const int s = seriesRec.x11Period;
  const int B = seriesRec.posFirstBackcast, F = seriesRec.posFirstObs,
            L = seriesRec.posLastObs, N = seriesRec.posLastForecast;
  const dPassLayout layout{W, s, B, F, L, N};
  // 1. Work series: those the E pass and OUT= read stay in the state.
  dPassScratch w;
  if (!allocateDPass(group, step, x11, W, s, w)) return 0;
  std::copy(x11.priorAdjFactors, x11.priorAdjFactors + W + 1, w.workPrior);
  seriesRec.forecastCount = N - L;
  int trendPositive = 1;
  auto factorLast = x11.outExtendForward == 0     ? L
                    : seriesRec.forecastCount > 0 ? N
                                                  : L + s;
  const int factorFirst = x11.outExtendBackward ? seriesRec.posX11Start : F;
  const dPassOut out{F, L};
  // 2.-6. The seasonal filter choice and the final seasonal factors, D8,
  // D8A, D8B.
  if (!d8Tables(group, outRec, regression, seriesRec, step, x11, out, layout))
    return 0;
  // 7.-9. D9, D9A and one year of factors ahead.
  double neutral =
      seriesRec.decompositionMode == DecompositionMode::kMultiplicative ? 1 : 0;
  if (!d9Tables(group, outRec, seriesRec, step, x11, out, layout, neutral))
    return 0;
  // 10. D10.
  if (!d10Tables(group, outRec, seriesRec, step, x11, out, layout, w, neutral,
                 factorFirst, factorLast))
    return 0;
  // 11. D12.
  const int extEnd =
      seriesRec.forecastCount >= 1 ? L + seriesRec.forecastCount : L + s;
  const DecompositionMode mode =
      d12Trend(group, seriesRec, step, x11, layout, w, neutral, trendPositive);
  // 12. D11, D16, D13.
  const bool calendarOn = d11Series(seriesRec, step, x11, layout, mode,
                                    w.combined, extEnd, neutral);
  // 13.-15. Print D11 and test it for residual seasonality; D11A, D11R.
  if (!d11Tables(group, outRec, seriesRec, step, x11, out, layout, mode, w))
    return 0;
  // 16.-17. D12 and its statistics, D13.
  const double* TT = nullptr;
  if (!d12d13Tables(group, outRec, seriesRec, step, x11, out, layout, mode,
                    w.withOutliers, trendPositive, TT))
    return 0;
  // 18. D16 and the inputs of the E tables.
  d16Tables(group, outRec, seriesRec, step, x11, out, layout, mode, w, TT,
            neutral, calendarOn, factorFirst, factorLast);
  return 0;
}

}  // namespace zov
