#include "x11/ef_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "output/f2_f4_tables.h"
#include "output/objects.h"
#include "tsdata/step_data.h"
#include "x11/forcing.h"
#include "x11/quality.h"
#include "x11/seasonal_filters.h"
#include "x11/seasonality_tests.h"
#include "x11/table_printer.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// Labels of the two output groups and the notes on constant components.
constexpr int kLabelETables = 1913, kLabelFTables = 1914;
constexpr int kMsgConstantComponent = 1915;
constexpr int kMsgConstantModOriginal = 1916;
constexpr int kMsgConstantTrend = 1917;
constexpr int kMsgConstantUserAndOutliers = 1918;
constexpr int kMsgConstantOutliersOnly = 1919;
constexpr int kMsgConstantUserOnly = 1920;
constexpr int kMsgConstantOriginal = 1921;
constexpr int kMsgNoDetrendedVariation = 1922;
constexpr int kMsgConstantIrregular = 1923;

// The regression effects that the F2 measures take out of a series: each
// of LS, AO, TC and user-defined whose effect was removed, and that the
// series still carries.  The adjusted series carries only those that the
// final adjustment did not take out (finalOnly); the series modified for
// extremes (E1, E2) have lost the AO and TC effects already in the D pass
// (E2 those that the final adjustment keeps), and are not divided by them
// twice.
struct effectFactors {
  const double* factors[4] = {};
  int count = 0;
  bool user = false, outliers = false;
};

effectFactors switchedEffects(const seriesSettings& settings,
                              const x11WorkArrays& x11Arrays, bool finalOnly,
                              bool modified) {
  effectFactors e;
  const struct {
    std::int32_t on, final;
    const double* factors;
    bool user, outOfModified;
  } kinds[4] = {
      {settings.effLs, settings.x11FinalLS, x11Arrays.regFactorLS, false,
       false},
      {settings.effAo, settings.x11FinalAO, x11Arrays.regFactorAO, false, true},
      {settings.effTc, settings.x11FinalTC, x11Arrays.regFactorTC, false, true},
      {settings.effUser, settings.x11FinalUser, x11Arrays.regFactorUser, true,
       false}};
  for (const auto& k : kinds) {
    if (k.on != 1 || k.factors == nullptr || (finalOnly && k.final != 0) ||
        (modified && k.outOfModified))
      continue;
    e.factors[e.count++] = k.factors;
    (k.user ? e.user : e.outliers) = true;
  }
  return e;
}

// x without the effects (ratios or differences by the mode) into `into`,
// over first..last; x itself is left as it is.
const double* withoutEffects(const seriesSelections& st, const double* x,
                             const effectFactors& e, double* into, int first,
                             int last) {
  if (e.count == 0) return x;
  std::copy(x + first, x + last + 1, into + first);
  for (int i = 0; i < e.count; ++i)
    divsub(st, into, into, e.factors[i], first, last);
  return into;
}

void logMessage(int number) { xmsput(currentSession(), kCatX12, number, {}); }

}  // namespace

void irregularAutocorrelations(const double* irregular, int first, int last,
                               DecompositionMode mode, int lags, double* acf) {
  const bool additive = mode == DecompositionMode::kAdditive;
  const double c = additive ? 0 : 1;
  const int n = last - first + 1;
  const double sigma2 =
      n > 0 ? ssqdev(irregular, first, last, additive ? 1 : 2) / n : 0;
  for (int k = 1; k <= lags; ++k) {
    // An irregular without variation (a constant series) has no
    // autocorrelations: they are missing, not 0/0.
    if (!(sigma2 > 0) || notFinite(sigma2) || n - k <= 0) {
      acf[k - 1] = kMissing;
      continue;
    }
    double sum = 0;
    for (int t = first + k; t <= last; ++t)
      sum += (irregular[t] - c) * (irregular[t - k] - c);
    acf[k - 1] = sum / (sigma2 * (n - k));
  }
}

int pctchg(const seriesContext& s, const double* x, double* out, int first,
           int last) {
  for (int i = first; i <= last; ++i) {
    if (s.decompositionMode == DecompositionMode::kAdditive)
      out[i] = x[i] - x[i - 1];
    else
      out[i] = s.obsUsable == nullptr || s.obsUsable[i - 1] != 0
                   ? (x[i] - x[i - 1]) / x[i - 1]
                   : kMissing;
  }
  return 0;
}

int posflg(const seriesContext& s, const double* o, const double* sa,
           const double* forced, const double* rounded, const double* copy3,
           int first, int last, int adjustType) {
  if (s.obsUsable == nullptr) return 0;
  for (int i = first; i <= last; ++i) {
    if (s.obsUsable[i] == 0) continue;
    // A missing observation (missing in the copy taken before the model
    // estimated it) is judged by its estimate in o.
    bool keep = o[i] > 0 && sa[i] > 0 &&
                (copy3[i] > 0 || isMissing(copy3[i])) && adjustType == 0;
    if (s.forceType > 0) keep = keep && forced[i] > 0;
    if (s.forceRound) keep = keep && rounded[i] > 0;
    if (!keep) s.obsUsable[i] = 0;
  }
  return 0;
}

namespace {

// Prints a table of the E or F pass (when asked) and saves it for OUT=;
// false once the run has failed.
bool passTable(groupContext& group, outputContext& out, seriesContext& series,
               stepContext& step, x11Work& x11, const double* x, int first,
               int last, int kind, int variant, int iopt, int number) {
  if (step.fatal == 0)
    printAndSave(group, out, series, step, x11, x, first, last, kind, variant,
                 iopt, nullptr, number);
  return step.fatal == 0;
}

// E4: ratios (differences in additive mode) of the yearly totals of the
// original and the adjusted series, unmodified and modified, over the
// complete years.
bool e4Table(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, int F, int L, int s) {
  const double* O = series.originalSeries;
  int ys = 0, ye = 0;
  const int years = completeYears(F, L, s, 1, ys, ye);
  if (years > 0) {
    std::vector<double> unmod(static_cast<std::size_t>(years) + 1),
        mod(static_cast<std::size_t>(years) + 1);
    for (int j = 0; j < years; ++j) {
      double so = 0, ssa = 0, se1 = 0, se2 = 0;
      for (int t = ys + j * s; t < ys + (j + 1) * s; ++t) {
        so += O[t];
        ssa += x11.x11SeasAdj[t];
        se1 += x11.x11ModOriginal[t];
        se2 += x11.x11ModSeasAdj[t];
      }
      const bool add = series.decompositionMode == DecompositionMode::kAdditive;
      unmod[j + 1] = add ? so - ssa : 100 * so / ssa;
      mod[j + 1] = add ? se1 - se2 : 100 * se1 / se2;
    }
    const int y0 = series.x11StartYear;
    series.x11StartYear = y0 + (ys - 1) / s;
    table(group, out, series, step, x11, unmod.data(), 1, years, 4, 1, 1,
          mod.data(), kTableE4);
    series.x11StartYear = y0;
    if (step.fatal) return false;
  }
  return true;
}

// The root mean square of the values of x over first..last that are not
// missing (missing when none is).
double rmsOfFormed(const double* x, int first, int last) {
  double sum = 0;
  int n = 0;
  for (int t = first; t <= last; ++t)
    if (!isMissing(x[t])) sum += x[t] * x[t], ++n;
  return n > 0 ? std::sqrt(sum / n) : kMissing;
}

// E5-E8: the changes of the original, the adjusted series (and its forced
// and rounded forms), the trend-cycle and the series of table E8.
bool e5e8Tables(groupContext& group, outputContext& out,
                seriesContext& seriesRec, stepContext& step, x11Work& x11,
                int F, int L) {
  const int type = seriesRec.x11Type;
  // The changes of the forced and rounded series (E6A, E6R) divide by
  // values that may be 0: missing there, with a note, and the OUTSTAT row
  // taken over the changes that could be formed.
  auto changes = [&](const double* x, int number, int kind, int variant,
                     const char* row, bool mayDivideByZero = false) {
    double* c = x11.x11WorkSeries;
    pctchg(seriesRec, x, c, F + 1, L);
    int notFormed =
        mayDivideByZero
            ? missingWhereNotFormed(out, seriesRec, c, F + 1, L, number)
            : 0;
    // A series that keeps its missing observations (E8's) has no change
    // into or out of them: the value there only marks the observation.
    if (seriesRec.missingObsCount)
      for (int t = F + 1; t <= L; ++t)
        if (isMissing(x[t]) || isMissing(x[t - 1])) {
          c[t] = kMissing;
          ++notFormed;
        }
    if (row != nullptr)
      outstatRow(
          out, step, row,
          notFormed > 0 ? rmsOfFormed(c, F + 1, L) : rmsdev(c, F + 1, L, 1, 1));
    return passTable(group, out, seriesRec, step, x11, c, F + 1, L, kind,
                     variant, 1, number);
  };
  if (!changes(seriesRec.originalSeries, kTableE5, 5, 1, "E5sd")) return false;
  if (type == 0) {
    if (!changes(x11.x11SeasAdj, kTableE6, 6, 1, "E6sd")) return false;
    if (seriesRec.forceType >= 1 &&
        !changes(x11.forcedSeasAdj, kTableE6A, 6, 2, "E6Asd", true))
      return false;
    if (seriesRec.forceRound &&
        !changes(x11.roundedSeasAdj, kTableE6R, 6, 3, nullptr, true))
      return false;
  }
  // E7 follows the trend-cycle that D12 shows: with the level shifts put
  // back when they were removed and are not left in the adjusted series.
  const double* trendShown = seriesRec.effLs == 1 &&
                                     seriesRec.x11FinalLS == 0 &&
                                     x11.x11TrendLS != nullptr
                                 ? x11.x11TrendLS
                                 : x11.x11Trend;
  return changes(trendShown, kTableE7, 7, 3, nullptr) &&
         changes(x11.x11SeriesCopy3, kTableE8, 8, 1, nullptr);
}

// E11 and E18.
bool e11e18Tables(groupContext& group, outputContext& out,
                  seriesContext& seriesRec, stepContext& step, x11Work& x11,
                  double* values, int F, int L, int N, int s) {
  const double* O = seriesRec.originalSeries;
  for (int i = F; i <= L; ++i)
    values[i] = O[i] - x11.x11ModOriginal[i] + x11.x11ModSeasAdj[i];
  if (!passTable(group, out, seriesRec, step, x11, values, F, L, 11, 1, 2,
                 kTableE11))
    return false;
  // A ratio is formed where the adjusted series is not zero in units of the
  // original series (its largest magnitude over the span), so that a series
  // in units of 1e-25 has the ratios it has in its own unit.
  double unit = 0;
  for (int i = F; i <= L; ++i)
    if (!isMissing(O[i]) && std::isfinite(O[i]))
      unit = std::fmax(unit, std::fabs(O[i]));
  if (!(unit > 0)) unit = 1;
  for (int i = F; i <= N; ++i) {
    const double sa = x11.x11SeasAdj[i];
    if (!dbleq(sa / unit, 0.0))
      values[i] = isMissing(O[i]) ? kMissing : O[i] / sa;
    else
      values[i] = O[i] == 0 ? 1 : kMissing;
  }
  // With OUTFCST the OUT= data set holds E18 over the forecasts, or one
  // year past the last observation without them (no ratio is formed
  // there: those rows are missing).
  int e18End = L;
  if (x11.outExtendForward) e18End = seriesRec.forecastCount < 1 ? L + s : N;
  for (int i = N + 1; i <= e18End; ++i) values[i] = kMissing;
  // Beyond the last observation a ratio of two zeros is no adjustment
  // ratio: the series were not formed there.
  for (int i = L + 1; i <= N; ++i)
    if (O[i] == 0 && dbleq(x11.x11SeasAdj[i] / unit, 0.0)) values[i] = kMissing;
  tabpair2(group, out, seriesRec, step, x11, values, F, L, F, e18End, 18, 1, 1,
           1, kTableE18, kTableE18Alt, nullptr);
  return step.fatal == 0;
}

// A constant component is reported once (1915) with what is constant;
// the shares are then left as they are.
struct constantComponents {
  bool constant = false;
  void operator()(int what) {
    if (!constant) logMessage(kMsgConstantComponent);
    constant = true;
    logMessage(what);
  }
};

// Outputs of the F2 averages that no table shows, and the average changes
// of the modified original that the shares by span divide by.
struct f2Scratch {
  double a[12], b[12], c[12], modA2[12];
};

// The units in which constancy is judged.
struct f2Units {
  double unit, component;
};

// The F2 average changes of the prior, calendar, irregular, modified
// original, seasonal and trend components.
void f2Components(seriesContext& series, x11Work& x11, double* f2,
                  double* values, f2Scratch& x, const f2Units& u,
                  constantComponents& constantComponent) {
  const int B = series.posFirstBackcast, F = series.posFirstObs,
            L = series.posLastObs, N = series.posLastForecast;
  std::fill(x11.f2PriorAvgChange, x11.f2PriorAvgChange + 12, 0.0);
  std::fill(x11.f2PriorShare, x11.f2PriorShare + 12, 0.0);
  f2[351] = 0;
  // The prior factors as the D pass left them: the prior adjustment with
  // the level shifts, outliers and user effects that X-11 removed (the D
  // pass counts those as prior factors even without a prior adjustment).
  if (x11.priorAdjCount > 0) {
    avgchg(series, x11.priorAdjFactors, x11.f2PriorAvgChange, nullptr,
           x11.f2PriorShare, nullptr, 2, F, L);
    f2[351] = ssqmod(series, x11.priorAdjFactors, F, L, 0);
  }
  // The calendar column: the combined trading-day and holiday factors.
  if ((series.effTd > 0 || series.effHol == 1) &&
      x11.regFactorCombined != nullptr) {
    avgchg(series, x11.regFactorCombined, f2, nullptr, f2 + 12, nullptr, 2, F,
           L);
    f2[352] = ssqmod(series, x11.regFactorCombined, F, L, 1);
  } else {
    std::fill(f2, f2 + 24, 0.0);
    f2[352] = 0;
  }
  avgchg(series, x11.x11Irregular, f2 + 72, f2 + 84, f2 + 96, f2 + 108, 0, F,
         L);
  f2[355] = adrun(x11.x11Irregular, F, L);
  // The modified original is measured without the outliers and
  // user-defined effects that the model removed.
  const double* modOriginal =
      withoutEffects(series, x11.x11ModOriginal,
                     switchedEffects(series, x11, false, true), values, B, N);
  avgchg(series, modOriginal, f2 + 276, x.a, x.modA2, x.b, 0, F, L);
  if (iscnst(modOriginal, F, L, u.unit))
    constantComponent(kMsgConstantModOriginal);
  avgchg(series, x11.x11ModIrregular, f2 + 120, x.a, f2 + 96, x.b, 0, F, L);
  f2[348] = ssqmod(series, x11.x11ModIrregular, F, L, 1);
  if (dbleq(f2[348] / (u.component * u.component), 0.0) ||
      iscnst(x11.x11Irregular, F, L, u.component))
    constantComponent(kMsgConstantIrregular);
  if (series.x11Type == 2) {
    std::fill(f2 + 24, f2 + 72, 0.0);
    f2[350] = 0;
  } else {
    avgchg(series, x11.x11SeasonalFactors, f2 + 24, f2 + 36, f2 + 48, f2 + 60,
           0, F, L);
    f2[350] = ssqmod(series, x11.x11SeasonalFactors, F, L, 1);
  }
  avgchg(series, x11.x11Trend, f2 + 132, f2 + 144, f2 + 156, f2 + 168, 0, F, L);
  if (iscnst(x11.x11Trend, F, L, u.unit)) constantComponent(kMsgConstantTrend);
}

// The trend line of the (log) trend-cycle, the original series, and the
// variance shares (F2 F) and contributions by span (F2 B).
void f2Shares(seriesContext& seriesRec, x11Work& x11, double* f2,
              double* values, double* line, const double* modA2,
              const f2Units& u, constantComponents& constantComponent) {
  const int B = seriesRec.posFirstBackcast, F = seriesRec.posFirstObs,
            L = seriesRec.posLastObs, N = seriesRec.posLastForecast;
  const int s = seriesRec.x11Period;
  // The trend line of the (log) trend-cycle.
  const bool logs = seriesRec.decompositionMode != DecompositionMode::kAdditive;
  if (logs) veclog(x11.x11Trend, F, L);
  const int n = L - F + 1;
  double slope = 0;
  if (n > 1) {
    for (int i = F; i <= L; ++i) slope += (2.0 * i - F - L) * x11.x11Trend[i];
    slope = 6 * slope / (n * (static_cast<double>(n) * n - 1));
  }
  for (int i = F; i <= N; ++i) line[i] = slope * (i - B + 1);
  if (logs) {
    vecexp(x11.x11Trend, F, L);
    vecexp(line, F, L);
  }
  divsub(seriesRec, x11.x11WorkSeries, x11.x11Trend, line, F, L);
  f2[356] = adrun(x11.x11Trend, F, L);
  f2[349] = ssqmod(seriesRec, x11.x11WorkSeries, F, L, 0);
  // The original series (the outliers and user-defined effects that the
  // model removed taken out for the measure).
  const effectFactors removed = switchedEffects(seriesRec, x11, false, false);
  const double* original = withoutEffects(seriesRec, seriesRec.originalSeries,
                                          removed, values, B, N);
  if (iscnst(original, F, L, u.unit))
    constantComponent(removed.user && removed.outliers
                          ? kMsgConstantUserAndOutliers
                      : removed.outliers ? kMsgConstantOutliersOnly
                      : removed.user     ? kMsgConstantUserOnly
                                         : kMsgConstantOriginal);
  avgchg(seriesRec, original, f2 + 180, f2 + 192, f2 + 204, f2 + 216, 0, F, L);
  // Variance shares (F2 F) and contributions by span (F2 B).
  divsub(seriesRec, x11.x11WorkSeries, x11.x11ModOriginal, line, F, L);
  const double v = ssqmod(seriesRec, x11.x11WorkSeries, F, L, 0) / 100;
  if (dbleq(v / (u.component * u.component), 0.0)) {
    if (!constantComponent.constant) logMessage(kMsgConstantComponent);
    constantComponent.constant = true;
    logMessage(kMsgNoDetrendedVariation);
  } else if (!constantComponent.constant) {
    f2[353] = 0;
    for (int k = 348; k <= 352; ++k) {
      f2[k] /= v;
      f2[353] += f2[k];
    }
    for (int k = 1; k <= s; ++k) {
      double* parts[5] = {&f2[95 + k], &f2[155 + k], &f2[47 + k], &f2[11 + k],
                          &x11.f2PriorShare[k - 1]};
      if (!notFinite(f2[95 + k]) && !notFinite(f2[155 + k]) &&
          !notFinite(f2[47 + k]) && !notFinite(x11.f2PriorShare[k - 1])) {
        double total = 0;
        for (double* p : parts) total += *p;
        for (double* p : parts) *p /= total;
        f2[227 + k] = total / modA2[k - 1];
      } else {
        for (double* p : parts)
          if (!notFinite(*p)) *p = kMissing;
        f2[227 + k] = kMissing;
      }
    }
  }
  // The I/C ratios by span are formed with the contributions: where a
  // component is constant (or the detrended series has no variation) they
  // would be rounding noise over rounding noise, and stay missing.  A ratio
  // that is not finite (a trend-cycle without change at a span) is missing
  // too.
  for (int k = 1; k <= s; ++k) {
    const double ratio = constantComponent.constant || notFinite(f2[71 + k]) ||
                                 notFinite(f2[131 + k])
                             ? kMissing
                             : f2[71 + k] / f2[131 + k];
    f2[335 + k] = std::isfinite(ratio) ? ratio : kMissing;
  }
}

// The seasonally adjusted series in F2, the MCD and F1.  Without I/C ratios
// by span (a constant component) the MCD is not computed: it is missing in
// OUTSTAT= and F2E has no footnote of it (mcdSpan 0), and F1 is the
// one-term average, as for a series whose ratios are all below 1.
bool mcdTables(groupContext& group, outputContext& out,
               seriesContext& seriesRec, stepContext& step, x11Work& x11,
               double* f2, double* values, double* mcdAverage, f2Scratch& x,
               bool ratiosFormed) {
  const int B = seriesRec.posFirstBackcast, F = seriesRec.posFirstObs,
            L = seriesRec.posLastObs, N = seriesRec.posLastForecast;
  const int s = seriesRec.x11Period;
  // The seasonally adjusted series, without the outliers and user-defined
  // effects that were removed and that it still carries.
  const double* seasAdj = withoutEffects(
      seriesRec, x11.x11SeasAdj, switchedEffects(seriesRec, x11, true, false),
      values, B, N);
  avgchg(seriesRec, seasAdj, f2 + 300, f2 + 312, x.c, f2 + 324, 1, F, L);
  f2[354] = adrun(seasAdj, F, L);
  const double* modSeasAdj =
      withoutEffects(seriesRec, x11.x11ModSeasAdj,
                     switchedEffects(seriesRec, x11, true, true), values, B, N);
  avgchg(seriesRec, modSeasAdj, f2 + 288, x.a, x.b, x.c, 3, F, L);
  // MCD and F1.
  int m = 1;
  for (int k = s; k >= 1; --k)
    if (f2[335 + k] >= 1) {
      m = std::min(s, k + 1);
      break;
    }
  x11.mcdSpan = ratiosFormed ? m : 0;
  outstatRow(out, step, "MCD", ratiosFormed ? m : kMissing);
  const int span = std::min(m, 6);
  const int b = span % 2 == 1 ? 1 : 2;
  if (span == 1)
    std::copy(x11.x11SeasAdj + B, x11.x11SeasAdj + N + 1, mcdAverage + B);
  else
    cmpma(x11.x11SeasAdj, mcdAverage, B, N, b, span);
  const int f1First = F + span / 2, f1Last = L - span / 2;
  avgchg(seriesRec, mcdAverage, f2 + 240, f2 + 252, x.c, f2 + 264, 1, f1First,
         f1Last);
  f2[357] = adrun(mcdAverage, f1First, f1Last);
  return passTable(group, out, seriesRec, step, x11, mcdAverage, f1First,
                   f1Last, 1, 1, 2, 104);
}

}  // namespace

int x11pt4(groupContext& group, outputContext& outRec, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& stepRec, x11Work& x11) {
  const int W = group.workArrayLength, s = seriesRec.x11Period;
  const int B = seriesRec.posFirstBackcast, F = seriesRec.posFirstObs,
            L = seriesRec.posLastObs, N = seriesRec.posLastForecast;
  const std::size_t bytes =
      static_cast<std::size_t>(W + s + 2) * sizeof(double);
  auto* line = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto* values = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto* mcdAverage = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto* work = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto* f2 = static_cast<double*>(
      opsalloc(group.scratchPool, kF2RecordSize * sizeof(double)));
  if (!line || !values || !mcdAverage || !work || !f2) {
    scratchDoubles(nullptr, 0);  // reports the condition, 1016
    return 0;
  }
  // Every entry a step does not compute stays missing.
  std::fill(f2, f2 + kF2RecordSize, kMissing);
  if (x11.x11WorkSeries == nullptr) x11.x11WorkSeries = work;
  struct workSeriesBack {
    workSeriesBack(x11QualityStats& s, double* w) : st(s), work(w) {}
    x11QualityStats& st;
    double* work;
    ~workSeriesBack() {
      if (st.x11WorkSeries == work) st.x11WorkSeries = nullptr;
    }
  } const giveBack{x11, work};
  const double* O = seriesRec.originalSeries;
  const int type = seriesRec.x11Type;
  auto P = [&](int n) { return seriesRec.tablePrintFlags[n] != 0; };
  outputGroup eTables(outRec, "ETables", kLabelETables);
  // E1-E3 and the residual seasonality of E2.
  if (!passTable(group, outRec, seriesRec, stepRec, x11, x11.x11ModOriginal, F,
                 L, 1, 1, 2, 103) ||
      !passTable(group, outRec, seriesRec, stepRec, x11, x11.x11ModSeasAdj, F,
                 L, 2, 1, 2, kTableE2))
    return 0;
  seasft(outRec, seriesRec, stepRec, x11, x11.x11ModSeasAdj, F, L, s, 1,
         P(kTableE2), 0, kTableE2);
  if (!passTable(group, outRec, seriesRec, stepRec, x11, x11.x11ModIrregular, F,
                 L, 3, 1, 3, kTableE3))
    return 0;
  // E4: ratios of the yearly totals.
  if (type == 0 && P(kTableE4) &&
      !e4Table(group, outRec, seriesRec, stepRec, x11, F, L, s))
    return 0;
  if (seriesRec.decompositionMode != DecompositionMode::kAdditive &&
      seriesRec.pseudoAdditive)
    posflg(seriesRec, O, x11.x11SeasAdj, x11.forcedSeasAdj, x11.roundedSeasAdj,
           x11.x11SeriesCopy3, B, N, type);
  // E5-E8.
  if (!e5e8Tables(group, outRec, seriesRec, stepRec, x11, F, L)) return 0;
  if (seriesRec.decompositionMode != DecompositionMode::kAdditive &&
      seriesRec.obsUsable != nullptr)
    std::fill(seriesRec.obsUsable, seriesRec.obsUsable + W + 1, 1);
  // E11 and E18.
  if (!e11e18Tables(group, outRec, seriesRec, stepRec, x11, values, F, L, N, s))
    return 0;
  eTables.release();
  // F2 measures.
  outputGroup fTables(outRec, "FTables", kLabelFTables);
  x11.x11Pass = 6;
  f2Scratch scratch;
  // Constancy is judged in units of the series (its largest magnitude over
  // F..L, missing observations left out), ratios about 1 in
  // units of 1: a series measured in units of 1e-20 is not constant for
  // being small.
  double unit = 0;
  for (int i = F; i <= L; ++i)
    if (!isMissing(O[i])) unit = std::fmax(unit, std::fabs(O[i]));
  if (!(unit > 0) || !std::isfinite(unit)) unit = 1;
  const f2Units units{
      unit,
      seriesRec.decompositionMode == DecompositionMode::kAdditive ? unit : 1.0};
  constantComponents constantComponent;
  f2Components(seriesRec, x11, f2, values, scratch, units, constantComponent);
  f2Shares(seriesRec, x11, f2, values, line, scratch.modA2, units,
           constantComponent);
  // MCD and F1.
  if (!mcdTables(group, outRec, seriesRec, stepRec, x11, f2, values, mcdAverage,
                 scratch, !constantComponent.constant))
    return 0;
  // Autocorrelations of the irregular (F2 G); a constant irregular (637/1923
  // above) has none: its rounding noise would give values without meaning.
  if (iscnst(x11.x11Irregular, F, L, units.component))
    std::fill_n(x11.irregularAcf, std::min(s + 2, 14), kMissing);
  else
    irregularAutocorrelations(x11.x11Irregular, F, L,
                              seriesRec.decompositionMode, std::min(s + 2, 14),
                              x11.irregularAcf);
  if (type < 2) qstats(seriesRec, x11, f2);
  outstatRow(outRec, stepRec, "Q", x11.qStat);
  outstatRow(outRec, stepRec, "Q2", x11.qStat2);
  // F2 and the F3 table of the quality statistics.
  if (P(kTableF2) || P(kTableF3))
    prtf2f3(outRec, x11,
            {seriesRec.decompositionMode, seriesRec.x11Type,
             seriesRec.x11Period},
            f2, x11.priorAdjCount, P(kTableF2), P(kTableF3));
  if (stepRec.fatal) return 0;
  if (regarima.f4Mode >= 1 && P(kTableF4))
    prtf4(outRec, regarima.f4Weights, regarima.f4WeightsAlt,
          regarima.tdWithLeapYear, seriesRec.priorAdjKind, regarima.f4Mode,
          seriesRec.decompositionMode, seriesRec.x11Period);
  return 0;
}

}  // namespace zov
