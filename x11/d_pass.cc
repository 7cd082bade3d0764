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
double combine(int mode, double a, double b) {
  return mode == 0 ? a * b : a + b;
}
double removeBy(int mode, double a, double b) {
  return mode == 0 ? a / b : a - b;
}

// The note after the final trend when trend values at or below zero were
// replaced inside the span: to the log, and to the output after the table,
// named by the table's short name.
void trendReplacedNote(x12MainStructure& st, int table) {
  char name[4] = {};
  messageText(kCatX12, 1499 + tableSlot(table), name, sizeof name, {});
  xmsput(currentSession(), kCatX12, msgno::kTrendValuesReplaced,
         {msgArg::chars(3, name)});
  if (st.outputManager == nullptr) return;
  outputAttribute e[] = {
      attrText(rvk::kName, xtvlit(name, -1)),
      attrText(rvk::kNoteText, xtvmsga(kCatX12, msgno::kTrendValuesReplaced,
                                       {msgArg::chars(3, name)}))};
  const int status = rvkCall(st.outputManager, nullptr, rvk::kNote, 2, e);
  if (status < 0) rvkFailed(status);
}

// The outlier regressors of the model whose effects the passes remove, at
// their positions of the layout (observation 1 of the series at
// posFirstObs), with the coefficients that size a level shift's
// neighbourhood.
std::vector<outlierAt> modelOutliers(const x12MainStructure& st) {
  std::vector<outlierAt> found;
  const bool ao = st.effAo == 1, ls = st.effLs == 1, tc = st.effTc == 1;
  if (!((ls &&
         (st.regCounts[regCountLS] > 0 || st.regCounts[regCountRamp] > 0)) ||
        (ao && st.regCounts[regCountAO] > 0) ||
        (tc && st.regCounts[regCountTC] > 0)))
    return found;
  for (int j = 1; j <= st.regressorCount; ++j) {
    const int type = st.regressorTypes[j];
    const bool qualifies =
        (ao && (type == kTypeAO || type == kTypeFoundAO)) ||
        (tc && (type == kTypeTC || type == kTypeFoundTC)) ||
        (ls && (type == kTypeLS || type == kTypeRamp || type == kTypeFoundLS ||
                type == kTypeLsKind44 || type == kTypeLsKind45 ||
                type == kTypeLsKind54));
    if (!qualifies) continue;
    const int slot = st.regressorPointers[j - 1];
    outlierAt o;
    o.position = st.posFirstObs + st.regressorParameters[slot] - 1;
    o.levelShift = st.regressorLabelCodes[slot] == 343;
    o.coefficient = st.regressorCoefficients[j];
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
bool passOut(x12MainStructure& st, const dPassOut& at, const double* x,
             int first, int last, int kind, int variant, int iopt, int number,
             bool print) {
  if (st.fatal) return false;
  if (print) table(st, x, at.F, at.L, kind, variant, iopt, nullptr, number);
  if (st.fatal == 0 && tableSaved(st, number))
    savout(st, x, first, last, number);
  return st.fatal == 0;
}

// Effects removed from a series, position by position.
void removeEffects(double* x, const double* factors, int B, int N, int mode) {
  for (int t = B; t <= N; ++t) x[t] = removeBy(mode, x[t], factors[t]);
}

// 1. Work series: those the E pass and OUT= read stay in the state.
bool allocateDPass(x12MainStructure& st, int W, int s, dPassScratch& w) {
  const std::size_t bytes =
      static_cast<std::size_t>(W + s + 2) * sizeof(double);
  double** kept[] = {&st.x11SIUnmodified, &st.x11TrendLS,     &st.forcedSeasAdj,
                     &st.roundedSeasAdj,  &st.x11ModOriginal, &st.x11ModSeasAdj,
                     &st.x11ModIrregular};
  for (double** p : kept) {
    *p = static_cast<double*>(opsalloc(st.scratchPool, bytes));
    if (*p == nullptr) {
      scratchDoubles(nullptr, 0);  // reports the condition, 1016
      st.fatal = 1;                // the E pass must not read the series
      return false;
    }
  }
  w.pseudoComponent = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.combined = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.bias = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.toForced = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.target = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.workPrior = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.withOutliers = static_cast<double*>(opsalloc(st.scratchPool, bytes));
  w.marks = static_cast<std::int32_t*>(
      opsalloc(st.scratchPool,
               static_cast<std::size_t>(W + s + 2) * sizeof(std::int32_t)));
  if (!w.pseudoComponent || !w.combined || !w.bias || !w.toForced ||
      !w.target || !w.workPrior || !w.withOutliers || !w.marks) {
    scratchDoubles(nullptr, 0);
    st.fatal = 1;
    return false;
  }
  return true;
}

// 2.-6. The seasonal filter choice and the final seasonal factors, D8,
// D8A and D8B.
bool d8Tables(x12MainStructure& st, const dPassOut& out, const dPassLayout& a,
              double* bias) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  const int type = st.x11Type;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  // 2. The seasonal filter choice and the final seasonal factors.
  if (type < 2)
    msrsel(st, B, L, N, s, P(kTableFilterChoice) && !st.printOff ? 1 : 0,
           tableSaved(st, kTableFilterChoice) ? 1 : 0);
  // 3. D8.
  auto unmodified = [&] {
    for (int t = B; t <= N; ++t)
      st.x11SIUnmodified[t] = combine(st.decompositionMode, st.x11SIRatios[t],
                                      st.x11ExtremeFactors[t]);
  };
  unmodified();
  if (st.decompositionMode == 2) {
    // A log-additive decomposition shows its ratios in multiplicative terms.
    std::copy(st.x11SIUnmodified + B, st.x11SIUnmodified + N + 1, bias + B);
    vecexp(bias, B, N);
    if (!passOut(st, out, bias, F, L, 8, 1, 1, kTableD8, P(kTableD8)))
      return false;
  } else if (!passOut(st, out, st.x11SIUnmodified, F, L, 8, 1, 1, kTableD8,
                      P(kTableD8))) {
    return false;
  }
  // 4. D8A: the tests run whatever the print switches say; those only
  // silence their tables.
  {
    const int savedOff = st.x11PrintOff;
    // The D8A seasonality tests in a group of their own.
    const outputGroup group(st, "D8A",
                            tableDictionary[kTableD8ATitle - 1].title,
                            st.x11PrintOff == 0);
    seasft(st, st.x11SIUnmodified, F, L, s, 0, P(kTableD8A), 0, kTableD8A);
    kwtabl(st, st.x11SIUnmodified, B, L, s, P(kTableD8A));
    unmodified();
    mseasft(st, st.x11SIUnmodified, B, L, s, P(kTableD8A));
    idseas(st, P(kTableD8A));
    st.x11PrintOff = savedOff;
  }
  // 6. D8B.
  {
    const bool marksSaved = tableSaved(st, kTableD8BX) ||
                            tableSaved(st, kTableD8BO) ||
                            tableSaved(st, kTableD8BL);
    if (marksSaved || P(kTableD8B)) {
      const std::vector<outlierAt> outliers = modelOutliers(st);
      otlmrk(st, st.x11SIUnmodified, st.x11IrregWeights, F, L, P(kTableD8B),
             marksSaved ? 1 : 0, outliers.data(),
             static_cast<int>(outliers.size()));
    }
  }
  return true;
}

// 7.-9. D9, D9A and one year of factors ahead.
bool d9Tables(x12MainStructure& st, const dPassOut& out, const dPassLayout& a,
              double neutral) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  const int type = st.x11Type;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  // 7. D9.
  for (int t = B; t <= N; ++t) {
    st.x11OutlierAdjusted[t] =
        std::fabs(st.x11ExtremeFactors[t] - neutral) > 1e-15 ? st.x11SIRatios[t]
                                                             : kMissing;
    st.x11TrendLS[t] = neutral;
  }
  if (!passOut(st, out, st.x11OutlierAdjusted, F, L, 9, 1, 5, kTableD9,
               P(kTableD9)))
    return false;
  // D9A, the moving seasonality ratios.
  if (type < 2 && P(kTableD9A)) {
    prtd9a(st, st.stepHooks, st.x11PrintOff, st.msrValues, s);
    if (st.fatal) return false;
  }
  // 9. One year of factors ahead.
  if (type < 2) sfextend(st.x11SeasonalFactors, 0, N, N + s, s, 1, 0.5, 1.0);
  return true;
}

// 10. D10.
bool d10Tables(x12MainStructure& st, const dPassOut& out, const dPassLayout& a,
               const dPassScratch& w, double neutral, int factorFirst,
               int factorLast) {
  const int s = a.s, B = a.B, F = a.F, L = a.L, N = a.N;
  double* S = st.x11SeasonalFactors;
  double* T = st.x11Trend;
  double* SA = st.x11SeasAdj;
  double* bias = w.bias;
  const bool pseudo = st.pseudoAdditive != 0;
  const int type = st.x11Type;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  auto usableRule = [&](int t) {
    if (st.obsUsable != nullptr && st.obsUsable[t] != 0 && SA[t] <= 0)
      st.obsUsable[t] = 0;
  };
  // User-defined seasonal effects join the seasonal factors; the factors
  // before them are table 142.  Under CENTERSEASONAL the factors are then
  // re-centred, so that their yearly average is neutral again.
  const auto joinUserSeasonal = [&] {
    std::copy(S + 1, S + N + 1, bias + 1);
    for (int t = B; t <= N; ++t)
      S[t] = combine(st.decompositionMode, S[t], st.regFactorUserSeas[t]);
    if (st.centerSeasonal) sfnorm(st, S, B, N, s, st.x11SeasFilterByPeriod);
  };
  if (type == 2) {
    // No seasonal factors: the neutral factor, with the user-defined
    // seasonal factors when the model has them.
    std::copy(st.x11ModSeries + 1, st.x11ModSeries + N + 1, SA + 1);
    std::fill(S + 1, S + N + s + 1, neutral);
    const bool userSeasonal = st.effUserSeas == 1;
    if (userSeasonal || tableSaved(st, kTableD10B)) joinUserSeasonal();
    if (!passOut(st, out, S, factorFirst, factorLast, 10, 1, 1, kTableD10,
                 false))
      return false;
    if (userSeasonal && !passOut(st, out, bias, factorFirst, factorLast, 10, 1,
                                 1, kTableD10B, false))
      return false;
    return true;
  }
  if (pseudo) {
    for (int t = B; t <= N; ++t) {
      SA[t] = st.x11ModSeries[t] - (S[t] - 1) * T[t];
      usableRule(t);
    }
  } else {
    divsub(st, SA, st.x11ModSeries, S, B, N);
    if (st.decompositionMode == 2) {
      st.decompositionMode = 0;
      vecexp(S, B, N + s);
      vecexp(st.x11SIRatios, B, N);
      vecexp(st.x11SIUnmodified, B, N);
      divsub(0, st.x11ExtremeFactors, st.x11SIUnmodified, st.x11SIRatios, B, N);
      vecexp(st.x11ModSeries, B, N);
    }
  }
  {
    seasonalFilterChoice c;
    c.isRatio = st.globalMsr;
    c.settingAll = st.x11SeasFilter;
    std::copy(st.x11SeasFilterByPeriod, st.x11SeasFilterByPeriod + 12,
              c.perPeriod);
    c.used = st.seasonalFilterKind;  // the kind sesfil applied last
    prtsfilt(st, st, c);
  }
  const bool userSeasonal = st.effUserSeas == 1 && !pseudo;
  if (userSeasonal) joinUserSeasonal();
  if (!passOut(st, out, S, factorFirst, factorLast, 10, 1, 1, kTableD10,
               P(kTableD10) || P(kTableD10Shown)))
    return false;
  if (userSeasonal && !passOut(st, out, bias, factorFirst, factorLast, 10, 1, 1,
                               kTableD10B, P(kTableD10B)))
    return false;
  if (pseudo) {
    for (int t = B; t <= N; ++t) w.pseudoComponent[t] = (S[t] - 1) * T[t];
    if (!passOut(st, out, w.pseudoComponent,
                 st.outExtendBackward ? st.posX11Start : F,
                 st.outExtendForward ? N : L, 10, 2, 1, kTableD10D,
                 P(kTableD10D)))
      return false;
  }
  st.decompositionMode = st.decompositionModeSpec;
  return true;
}

// 11. D12: the trend selection, and the regression effects that the E
// tables and the F statistics treat like prior factors.  Returns the
// decomposition mode of the steps after it.
int d12Trend(x12MainStructure& st, const dPassLayout& a, const dPassScratch& w,
             double& neutral, int& trendPositive) {
  const int s = a.s, B = a.B, N = a.N;
  double* S = st.x11SeasonalFactors;
  double* T = st.x11Trend;
  if (st.x11Type == 1)
    std::copy(st.x11ModSeries + B, st.x11ModSeries + B + st.extTotalLength,
              st.x11SeasAdj + B);
  trdsel(st, st.x11Pass);
  if (st.decompositionMode == 2) {
    vecexp(T, B, N);
    lgbias(st, T, S, st.x11Irregular, B, N, w.bias, s);
    neutral = 1;
    st.decompositionMode = 0;
  }
  if (st.decompositionMode == 0)
    trendpos(st, T, st.x11Pass, 12, w.marks, 0, trendPositive);
  const int mode = st.decompositionMode;
  // The regression effects that the E tables and the F statistics treat
  // like prior factors: level shifts, outliers and user effects.
  const std::pair<std::int32_t, const double*> asPrior[] = {
      {st.effLs, st.regFactorLS},
      {st.effAo, st.regFactorAO},
      {st.effTc, st.regFactorTC},
      {st.effUser, st.regFactorUser}};
  for (const auto& [on, factors] : asPrior)
    if (on == 1)
      for (int t = B; t <= N; ++t)
        w.workPrior[t] = combine(mode, w.workPrior[t], factors[t]);
  return mode;
}

// 12. D11, D16, D13: the adjusted series, the combined factors and the
// irregular.  Returns whether the calendar factors are on.
bool d11Series(x12MainStructure& st, const dPassLayout& a, int mode,
               double* combined, int extEnd, double neutral) {
  const int B = a.B, N = a.N;
  const double* S = st.x11SeasonalFactors;
  const double* T = st.x11Trend;
  double* SA = st.x11SeasAdj;
  const double* O = st.originalSeries;
  const int type = st.x11Type;
  if (type == 1) {
    std::copy(O + B, O + B + st.extTotalLength, SA + B);
  } else if (type == 2) {
    std::copy(O + 1, O + N + 1, SA + 1);
  } else if (st.pseudoAdditive != 0) {
    for (int t = B; t <= N; ++t) {
      SA[t] = O[t] - (S[t] - 1) * T[t];
      if (st.obsUsable != nullptr && st.obsUsable[t] != 0 && SA[t] <= 0)
        st.obsUsable[t] = 0;
    }
  } else {
    divsub(st, SA, O, S, B, N);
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
  double* calendar = st.regFactorCombined;
  const bool keepHoliday = st.holidayRemoval == 0 && st.x11.keepHoliday != 0;
  if (keepHoliday && st.effHol == 1)
    for (int t = B; t <= extEnd; ++t)
      calendar[t] = removeBy(mode, calendar[t], st.regFactorHol[t]);
  const bool calendarOn = st.effTd == 1 || st.effHol == 1;
  if (calendarOn) {
    if (type != 1)
      for (int t = B; t <= N; ++t) SA[t] = removeBy(mode, SA[t], calendar[t]);
    for (int t = B; t <= extEnd; ++t)
      combined[t] = combine(mode, combined[t], calendar[t]);
  }
  if (st.priorAdjKind > 1 && st.priorAdjApplied) {
    // The prior factors are held at the positions of the layout.
    for (int t = B; t <= extEnd; ++t)
      combined[t] = combine(mode, combined[t], st.priorAdjFactors[t]);
    rmprior(SA, st.priorAdjFactors, B, N, mode);
  }
  for (int t = B; t <= N; ++t) st.x11Irregular[t] = removeBy(mode, SA[t], T[t]);
  // Effects removed from the adjusted series (FINAL=) and from the
  // irregular.
  const std::int32_t countAO = st.regCounts[regCountAO],
                     countLS = st.regCounts[regCountLS],
                     countTC = st.regCounts[regCountTC];
  double* I = st.x11Irregular;
  if (st.x11FinalAO && countAO > 0)
    removeEffects(SA, st.regFactorAO, B, N, mode);
  if (st.x11FinalLS && countLS > 0)
    removeEffects(SA, st.regFactorLS, B, N, mode);
  if (st.x11FinalTC && countTC > 0)
    removeEffects(SA, st.regFactorTC, B, N, mode);
  if (st.x11FinalUser) removeEffects(SA, st.regFactorUser, B, N, mode);
  if (st.effLs == 1 && countLS > 0)
    removeEffects(I, st.regFactorLS, B, N, mode);
  if (st.effAo == 1 && countAO > 0)
    removeEffects(I, st.regFactorAO, B, N, mode);
  if (st.effTc == 1 && countTC > 0)
    removeEffects(I, st.regFactorTC, B, N, mode);
  if (st.effUser == 1) removeEffects(I, st.regFactorUser, B, N, mode);
  return calendarOn;
}

// 13.-15. Print D11 and test it for residual seasonality; D11A and D11R.
bool d11Tables(x12MainStructure& st, const dPassOut& out, const dPassLayout& a,
               int mode, const dPassScratch& w) {
  const int s = a.s, F = a.F, L = a.L, N = a.N;
  double* SA = st.x11SeasAdj;
  const double* O = st.originalSeries;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  // 13. Print D11 and test it for residual seasonality.
  if (!passOut(st, out, SA, F, L, 11, 1, 2, kTableD11, P(kTableD11)))
    return false;
  const bool outstat = st.outStat.handle != nullptr;
  seasft(st, SA, F, L, s, 1, P(kTableResidualSeasonality), outstat ? 1 : 0,
         kTableD11);
  // 14. D11A.
  if (st.forceType == 2) {
    xmsput(currentSession(), kCatX12, 8401, {});
    st.forceType = 0;
  }
  std::copy(SA + 1, SA + N + 1, st.forcedSeasAdj + 1);
  if (st.forceType >= 1) {
    const double* source = st.forceTarget == 0   ? O
                           : st.forceTarget == 1 ? st.x11SeriesCopy3
                                                 : st.x11SeriesCopy2;
    std::copy(source + 1, source + L + 1, w.target + 1);
    int ys = 0, ye = 0;
    if (frctot(st.scratchPool, w.target, SA, st.forcedSeasAdj, F, L, s, ys, ye,
               st.forceStart) == 0) {
      for (int t = ye + 1; t <= L; ++t)
        st.forcedSeasAdj[t] = SA[t] + (st.forcedSeasAdj[ye] - SA[ye]);
      for (int t = F; t < ys; ++t)
        st.forcedSeasAdj[t] = SA[t] + (st.forcedSeasAdj[ys] - SA[ys]);
    }
    if (!passOut(st, out, st.forcedSeasAdj, F, L, 11, 2, 2, kTableD11A,
                 P(kTableD11A)))
      return false;
    seasft(st, st.forcedSeasAdj, F, L, s, 1,
           P(kTableD11A) && P(kTableResidualSeasonality), outstat, kTableD11A);
    for (int t = F; t <= L; ++t)
      w.toForced[t] = removeBy(mode, SA[t], st.forcedSeasAdj[t]);
    if (!passOut(st, out, w.toForced, F, L, 11, 6, 1, kTableD11F,
                 P(kTableD11F)))
      return false;
  }
  // 15. D11R.
  if (st.forceRound) {
    int ok = 1;
    rndtot(st, st.forcedSeasAdj, st.roundedSeasAdj, F, L, s, ok);
    if (ok == 1) {
      if (!passOut(st, out, st.roundedSeasAdj, F, L, 11, 3, 2, kTableD11R,
                   P(kTableD11R)))
        return false;
      seasft(st, st.roundedSeasAdj, F, L, s, 1,
             P(kTableD11R) && P(kTableResidualSeasonality), outstat,
             kTableD11R);
    } else {
      st.forceRound = 0;
    }
  }
  return true;
}

// 16.-17. D12 and its statistics, D13.  TT is the trend shown.
bool d12d13Tables(x12MainStructure& st, const dPassOut& out,
                  const dPassLayout& a, int mode, double* withOutliers,
                  int trendPositive, const double*& TT) {
  const int W = a.W, B = a.B, F = a.F, L = a.L, N = a.N;
  const double* T = st.x11Trend;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  // 16. D12 and its statistics.
  // With level shifts removed but not left in the adjusted series, the
  // trend shown carries them again.
  const bool shiftsInTrend = st.x11FinalLS == 0 && st.effLs == 1;
  if (shiftsInTrend) {
    std::copy(T, T + W + 1, st.x11TrendLS);
    for (int t = B; t <= N; ++t)
      st.x11TrendLS[t] = combine(mode, st.regFactorLS[t], T[t]);
  }
  TT = shiftsInTrend ? st.x11TrendLS : T;
  x12stat(st, st, "TMA", 3, "NUM", 3, st.trendFilterLength, "", 0);
  x12stat(st, st, "ICRatio", 7, "NUM", 3, st.x11ICRatio, "", 0);
  if (P(kTableD12)) prttfilt(st, st.trendFilterLength, st.x11ICRatio);
  if (!passOut(st, out, TT, F, L, 12, 1, 2, kTableD12, P(kTableD12)))
    return false;
  if (!trendPositive) trendReplacedNote(st, kTableD12);
  // 17. D13.
  const double* irregular = st.x11Irregular;
  if (st.effAo == 1 || st.effTc == 1) {
    std::copy(st.x11Irregular, st.x11Irregular + N + 1, withOutliers);
    for (int t = B; t <= N; ++t) {
      if (st.effAo == 1)
        withOutliers[t] = combine(mode, withOutliers[t], st.regFactorAO[t]);
      if (st.effTc == 1)
        withOutliers[t] = combine(mode, withOutliers[t], st.regFactorTC[t]);
    }
    irregular = withOutliers;
  }
  return passOut(st, out, irregular, F, L, 13, 1, 3, kTableD13,
                 P(kTableD13) || P(kTableD13Shown));
}

// 18. D16 and the inputs of the E tables.
bool d16Tables(x12MainStructure& st, const dPassOut& out, const dPassLayout& a,
               int mode, const dPassScratch& w, const double* TT,
               double neutral, bool calendarOn, int factorFirst,
               int factorLast) {
  const int W = a.W, B = a.B, F = a.F, L = a.L, N = a.N;
  double* SA = st.x11SeasAdj;
  const double* O = st.originalSeries;
  auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  if (!passOut(st, out, w.combined, factorFirst, factorLast, 16, 1, 1,
               kTableD16, P(kTableD16) || P(kTableD16Shown)))
    return false;
  if (st.pseudoAdditive != 0 && st.x11Type < 2) {
    for (int t = B; t <= N; ++t) w.pseudoComponent[t] = O[t] - SA[t];
    if (!passOut(st, out, w.pseudoComponent, F,
                 st.outExtendForward && st.forecastCount > 0 ? N : L, 10, 2, 1,
                 kTableD16B, P(kTableD16B)))
      return false;
  }
  if (calendarOn && !passOut(st, out, st.regFactorCombined, factorFirst,
                             factorLast, 18, 1, 1, kTableD18, P(kTableD18)))
    return false;
  st.x11Pass = 5;
  for (int t = B; t <= N; ++t) {
    st.x11ModOriginal[t] = O[t];
    if (st.x11IrregWeights[t] > 0) {
      st.x11ModIrregular[t] = st.x11Irregular[t];
      st.x11ModSeasAdj[t] = SA[t];
    } else {
      st.x11ModSeasAdj[t] = TT[t];
      st.x11ModIrregular[t] = neutral;
      st.x11ModOriginal[t] = removeBy(mode, O[t], st.x11Irregular[t]);
      if (st.priorAdjCount > 0 && st.priorAdjApplied)
        st.x11ModSeasAdj[t] =
            combine(mode, st.x11ModSeasAdj[t], st.priorAdjFactors[t]);
      if (st.x11FinalLS)
        st.x11ModSeasAdj[t] =
            removeBy(mode, st.x11ModSeasAdj[t], st.regFactorLS[t]);
    }
  }
  // Outliers leave the modified original, and the modified adjusted series
  // unless they stay there.
  const std::tuple<std::int32_t, std::int32_t, const double*> outliers[] = {
      {st.effAo, st.x11FinalAO, st.regFactorAO},
      {st.effTc, st.x11FinalTC, st.regFactorTC}};
  for (const auto& [on, final, factors] : outliers) {
    if (on != 1) continue;
    removeEffects(st.x11ModOriginal, factors, B, N, mode);
    if (final == 0) removeEffects(st.x11ModSeasAdj, factors, B, N, mode);
  }
  if (st.effLs == 1 || st.effUser == 1 || st.effAo == 1 || st.effTc == 1) {
    std::copy(w.workPrior, w.workPrior + W + 1, st.priorAdjFactors);
    if (st.priorAdjCount == 0) st.priorAdjCount = 1;
  }
  return true;
}

}  // namespace

int x11pt3(x12MainStructure& st) {
  const int W = st.workArrayLength;
  const int s = st.x11Period;
  const int B = st.posFirstBackcast, F = st.posFirstObs, L = st.posLastObs,
            N = st.posLastForecast;
  const dPassLayout layout{W, s, B, F, L, N};
  // 1. Work series: those the E pass and OUT= read stay in the state.
  dPassScratch w;
  if (!allocateDPass(st, W, s, w)) return 0;
  std::copy(st.priorAdjFactors, st.priorAdjFactors + W + 1, w.workPrior);
  st.forecastCount = N - L;
  int trendPositive = 1;
  auto factorLast = st.outExtendForward == 0 ? L
                    : st.forecastCount > 0   ? N
                                             : L + s;
  const int factorFirst = st.outExtendBackward ? st.posX11Start : F;
  const dPassOut out{F, L};
  // 2.-6. The seasonal filter choice and the final seasonal factors, D8,
  // D8A, D8B.
  if (!d8Tables(st, out, layout, w.bias)) return 0;
  // 7.-9. D9, D9A and one year of factors ahead.
  double neutral = st.decompositionMode == 0 ? 1 : 0;
  if (!d9Tables(st, out, layout, neutral)) return 0;
  // 10. D10.
  if (!d10Tables(st, out, layout, w, neutral, factorFirst, factorLast))
    return 0;
  // 11. D12.
  const int extEnd = st.forecastCount >= 1 ? L + st.forecastCount : L + s;
  const int mode = d12Trend(st, layout, w, neutral, trendPositive);
  // 12. D11, D16, D13.
  const bool calendarOn =
      d11Series(st, layout, mode, w.combined, extEnd, neutral);
  // 13.-15. Print D11 and test it for residual seasonality; D11A, D11R.
  if (!d11Tables(st, out, layout, mode, w)) return 0;
  // 16.-17. D12 and its statistics, D13.
  const double* TT = nullptr;
  if (!d12d13Tables(st, out, layout, mode, w.withOutliers, trendPositive, TT))
    return 0;
  // 18. D16 and the inputs of the E tables.
  d16Tables(st, out, layout, mode, w, TT, neutral, calendarOn, factorFirst,
            factorLast);
  return 0;
}

}  // namespace zov
