#include "x11/bc_pass.h"

#include <algorithm>
#include <cmath>

#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "regarima/regression_list.h"
#include "x11/extremes.h"
#include "x11/henderson.h"
#include "x11/out_saver.h"
#include "x11/seasonal_filters.h"
#include "x11/seasonal_step.h"
#include "x11/seasonality_tests.h"
#include "x11/table_printer.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

int sfextend(double* x, int first, int last, int end, int s, int order,
             double weight, double damping) {
  const double b = dbleq(damping, 1.0) ? weight
                                       : weight * (damping - 1) /
                                             (std::pow(damping, order) - 1);
  auto fill = [&](int d, int dir) {
    double v = x[d + dir * s];
    for (int j = 1; j <= order; ++j)
      v += std::pow(damping, order - j) * b *
           (x[d + dir * j * s] - x[d + dir * (j + 1) * s]);
    x[d] = v;
  };
  const int m = end - last;
  for (int i = 1; i <= m; ++i) fill(last + i, -1);
  if (first > 1)
    for (int i = 1; i <= m && first - i >= 1; ++i) fill(first - i, 1);
  return 0;
}

int trendpos(seriesContext& s, double* x, int pass, int index,
             std::int32_t* marks, int extend, int& ok) {
  const int e =
      extend && s.forecastCount > 0 ? s.posLastForecast : s.posLastObs;
  bool replaced = false;
  for (int i = s.posFirstBackcast; i <= s.posLastForecast; ++i) {
    marks[i] = 0;
    if (x[i] > 0) continue;
    marks[i] = 1;
    if (!replaced) {
      const char letter[2] = {static_cast<char>('A' + pass - 1), 0};
      xmsput(currentSession(), kCatX12, 825, {msgArg::chars(1, letter), index});
    }
    replaced = true;
    if (i >= s.posFirstObs && i <= e) ok = 0;
    int before = 0, after = 0;
    for (int j = i - 1; j >= s.posFirstObs && before == 0; --j)
      if (j <= s.posLastObs && x[j] > 0) before = j;
    for (int j = i + 1; j <= s.posLastObs && after == 0; ++j)
      if (j >= s.posFirstObs && x[j] > 0) after = j;
    if (before && after)
      x[i] = (x[before] + x[after]) / 2;
    else if (before || after)
      x[i] = x[before ? before : after];
  }
  if (ok && replaced)
    xmsput(currentSession(), kCatX12, 826, {});
  else if (!ok)
    xmsput(currentSession(), kCatX12,
           s.forecastCount > 0 || s.backcastCount > 0 ? 827 : 828, {});
  return 0;
}

bool priorFactorsMove(const seriesContext& series) {
  return series.priorAdjKind > 1 && series.regCounts[regCountTd] > 0 &&
         (dbleq(series.transformPower, 0.0) ||
          dbleq(series.transformPower, 1.0));
}

int lopmove(seriesContext& seriesRec, x11PassState& pass, double* series,
            double* prior, double* regTd, int first, int last,
            DecompositionMode /*mode*/, int tdOn) {
  const double u =
      seriesRec.priorFactorMode == PriorFactorMode::kAdditive ? 0.0 : 1.0;
  const int p = seriesRec.priorCopyPos, n = pass.priorAdjCount;
  if (tdOn == 1) {
    cmbsrs(seriesRec, regTd, regTd, prior, first, last);
    if (n > 0) std::fill(prior + p, prior + p + n, u);
    seriesRec.priorAdjKind = -seriesRec.priorAdjKind;
  } else {
    // The series carries the prior factors again; with the factors neutral
    // the removal that follows changes nothing over p .. p + n - 1.
    cmbsrs(seriesRec, series, series, prior, first, last);
    if (n > 0) std::fill(prior + p, prior + p + n, u);
    seriesRec.priorAdjKind = 0;
  }
  return 0;
}

namespace {

// The regression effects that the decomposition removes (trading day,
// holiday, outliers, user-defined), printed and saved as the regARIMA stage
// left them, with the trading-day and holiday factors combined into
// regFactorCombined; then the outlier-adjusted series (table 8).  h is the
// last position of the factor arrays, w the last of the series without the
// forecasts that only the model needs, save the OUT= range of the tables
// that reach beyond the observations.  Returns false once fatal is set.
bool regressionTables(groupContext& group, outputContext& out,
                      seriesContext& seriesRec, stepContext& step, x11Work& x11,
                      std::int32_t modelRequested, bool effects, int h, int w,
                      int saveFirst, int saveLast, double* outliers) {
  const int fb = seriesRec.posFirstBackcast, fo = seriesRec.posFirstObs,
            lo = seriesRec.posLastObs, lf = seriesRec.posLastForecast;
  const auto P = [&](int n) { return seriesRec.tablePrintFlags[n] != 0; };
  // One table: printed when asked, saved over its own range when its OUT=
  // flag is set.
  const auto show = [&](const double* x, int last, int sf, int sl, int kind,
                        int variant, int number, bool print) {
    if (print)
      table(group, out, seriesRec, step, x11, x, fo, last, kind, variant, 1,
            nullptr, number);
    if (step.fatal == 0 && tableSaved(seriesRec, number))
      savout(group, out, seriesRec, step, x, sf, sl, number);
    return step.fatal == 0;
  };
  if (effects) {
    if (seriesRec.effTd == 1) {
      if (!show(x11.regFactorTd, w, saveFirst, saveLast, 6, 1, kTableA6,
                P(kTableA6)))
        return false;
      cmbsrs(seriesRec, x11.regFactorCombined, x11.regFactorCombined,
             x11.regFactorTd, fb, h);
    }
    if ((seriesRec.effHol == 1 ||
         (seriesRec.x11FinalHol && seriesRec.regCounts[regCountHoliday] > 0)) &&
        modelRequested) {
      if (!show(x11.regFactorHol, w, saveFirst, saveLast, 7, 1, kTableA7,
                P(kTableA7)))
        return false;
      cmbsrs(seriesRec, x11.regFactorCombined, x11.regFactorCombined,
             x11.regFactorHol, fb, h);
    }
    // The outlier effects, combined (table 24) and by type (25-27).  A
    // single type asked for on its own table is shown as the combined one.
    struct kind {
      bool on;
      const double* factors;
      int number, variant, last, saveFirst, saveLast;
    } const kinds[3] = {
        {seriesRec.effAo == 1 || seriesRec.x11FinalAO != 0, x11.regFactorAO,
         kTableA8AO, 2, lo, fo, lo},
        {seriesRec.effLs == 1 || seriesRec.x11FinalLS != 0, x11.regFactorLS,
         kTableA8LS, 3, lo, fo, lo},
        {seriesRec.effTc == 1 || seriesRec.x11FinalTC != 0, x11.regFactorTC,
         kTableA8TC, 4, w, saveFirst, saveLast}};
    int k = 0, only = 0;
    for (const kind& o : kinds) {
      if (!o.on) continue;
      if (k++ == 0) {
        const double u =
            seriesRec.decompositionMode == DecompositionMode::kAdditive ? 0.0
                                                                        : 1.0;
        std::fill(outliers + 1, outliers + lf + 1, u);
      }
      cmbsrs(seriesRec, outliers, outliers, o.factors, fo, lf);
      only = o.number;
    }
    if (k > 0) {
      if (!show(outliers, w, saveFirst, saveLast, 8, 1, kTableA8,
                P(kTableA8) || (k == 1 && P(only))))
        return false;
      for (const kind& o : kinds)
        if (o.on && !show(o.factors, o.last, o.saveFirst, o.saveLast, 8,
                          o.variant, o.number, k > 1 && P(o.number)))
          return false;
    }
    if ((seriesRec.effUser == 1 || seriesRec.x11FinalUser != 0) &&
        !show(x11.regFactorUser, w, saveFirst, saveLast, 9, 1, kTableA9,
              P(kTableA9)))
      return false;
    if (seriesRec.effUserSeas == 1 &&
        !show(x11.regFactorUserSeas, w, saveFirst, saveLast, 10, 1, kTableA10,
              P(kTableA10)))
      return false;
  }
  // Table 8, the series adjusted for the outliers.
  if ((tableSaved(seriesRec, kTableA19) || P(kTableA19)) &&
      (seriesRec.effAo == 1 || seriesRec.effLs == 1 || seriesRec.effTc == 1)) {
    if (P(kTableA19))
      table(group, out, seriesRec, step, x11, x11.x11OutlierAdjusted, fo, lo,
            19, 1, 2, nullptr, kTableA19);
    if (step.fatal == 0 && tableSaved(seriesRec, kTableA19))
      savout(group, out, seriesRec, step, x11.x11OutlierAdjusted, fo, lo,
             kTableA19);
  }
  return step.fatal == 0;
}

// Table 9, the input of the B iteration, printed when asked and saved for
// OUT=.  Returns false once fatal is set.
bool tableB1(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, std::int32_t modelRequested,
             int w, int saveFirst, int saveLast) {
  if (series.tablePrintFlags[kTableB1] != 0 &&
      (modelRequested || x11.priorAdjCount > 0 || series.x11TdMode > 0))
    table(group, out, series, step, x11, x11.x11ModSeries,
          series.posFirstBackcast, w, 1, 1, 2, nullptr, kTableB1);
  // Past the observations B1 holds the model's forecasts: the rows beyond
  // the last forecast (all of them without a model) stay empty.
  if (step.fatal == 0 && tableSaved(series, kTableB1))
    savout(group, out, series, step, x11.x11ModSeries, saveFirst,
           std::min(saveLast, series.posLastForecast), kTableB1);
  return step.fatal == 0;
}

// SEATS decomposes the same series, without the prior factors and the
// regression effects, and gives both back to its components.  It keeps
// the prior factors that the series went without as they stand here (the
// D pass later folds the outlier effects into them), missing elsewhere.
// The copies hold position t at element t - 1.
void seatsCopies(const seatsWork& seats, const seriesContext& series,
                 const x11Work& x11, int lf) {
  if (x11.seriesCopyForSeats == nullptr) return;
  std::copy(x11.x11ModSeries + 1, x11.x11ModSeries + lf + 1,
            x11.seriesCopyForSeats);
  if (seats.seatsPriorFactors != nullptr) {
    std::fill_n(seats.seatsPriorFactors, lf, kMissing);
    if (series.priorAdjKind > 1 && series.priorAdjApplied)
      for (int t = std::max(series.priorCopyPos, 1);
           t <= std::min(series.priorCopyPos + x11.priorAdjCount - 1, lf); ++t)
        seats.seatsPriorFactors[t - 1] = x11.priorAdjFactors[t];
  }
}

// Positions of the layout and the choices that stay fixed over the passes.
struct bcPassLayout {
  int s, L, fb, fo, lo, lf, T1, T2, adjustType;
  bool pseudo;
};

// Prints and saves a table of the pass; false once the run has failed.
bool passOut(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, const double* x, int first,
             int last, int kind, int iopt, const double* extra, int number) {
  if (step.fatal == 0)
    printAndSave(group, out, series, step, x11, x, first, last, kind, 1, iopt,
                 extra, number);
  return step.fatal == 0;
}

// a-h. Centred 2 x s trend, SI ratios, seasonal factors and the seasonally
// adjusted series of pass p.  Returns false once the pass must stop.
bool seasonalStep(groupContext& group, outputContext& out,
                  seriesContext& seriesRec, stepContext& step, x11Work& x11,
                  const bcPassLayout& a, int p) {
  const int s = a.s, L = a.L, fb = a.fb, fo = a.fo, lo = a.lo, lf = a.lf,
            T1 = a.T1, T2 = a.T2, adjustType = a.adjustType;
  // a-b. Centred 2 x s trend and SI ratios.
  cmpma(x11.x11ModSeries, x11.x11Trend, fb, lf, 2, s);
  divsub(seriesRec, x11.x11SIRatios, x11.x11ModSeries, x11.x11Trend, T1, T2);
  if (p == 2)
    seasft(out, seriesRec, step, x11, x11.x11SIRatios, L + fo, lo - L, s, 2, 0,
           0, kTableBSeasonalityTest);
  if (!passOut(group, out, seriesRec, step, x11, x11.x11Trend, L + fo,
               seriesRec.forecastCount > 0 ? lo : lo - L, 2, 2, nullptr,
               kPassCentredTrend + p))
    return false;
  // e. Seasonal factors.
  if (p == 2) {
    sfstep(group, out, seriesRec, step, x11, 1, T1, T2, s, fo, lo, adjustType,
           T1, T2);
    if (step.fatal) return false;
  } else {
    if (adjustType < 2) sesfil(group, seriesRec, x11, T1, T2, s);
    const bool fc = seriesRec.forecastCount > 0;
    if (!passOut(group, out, seriesRec, step, x11, x11.x11SIRatios,
                 fc ? fo : L + fo, fc ? lo : lo - L, 4, 1, nullptr,
                 kPassSIRatios + p))
      return false;
  }
  sfextend(x11.x11SeasonalFactors, T1, T2, lf, s, 1, 0, 1);
  // g. Seasonally adjusted series.
  if (a.pseudo) {
    for (int i = fb; i <= lf; ++i)
      x11.x11SeasAdj[i] =
          i < T1 || i > T2
              ? x11.x11ModSeries[i] / x11.x11SeasonalFactors[i]
              : x11.x11ModSeries[i] -
                    (x11.x11SeasonalFactors[i] - 1) * x11.x11Trend[i];
  } else {
    divsub(seriesRec, x11.x11SeasAdj, x11.x11ModSeries, x11.x11SeasonalFactors,
           fb, lf);
  }
  if (adjustType < 2 &&
      !passOut(group, out, seriesRec, step, x11, x11.x11SeasonalFactors, fo, lo,
               5, 1, nullptr, kPassSeasonalFactors + p))
    return false;
  return passOut(group, out, seriesRec, step, x11, x11.x11SeasAdj, fo, lo, 6, 2,
                 nullptr, kPassSeasAdj + p);
}

// i-j. Henderson trend of pass p; a trend that is not positive has its
// values replaced (marks is their work array).  Returns false once the
// pass must stop.
bool hendersonStep(groupContext& group, outputContext& out,
                   seriesContext& series, stepContext& step, x11Work& x11,
                   int p, std::int32_t* marks) {
  const int fo = series.posFirstObs, lo = series.posLastObs;
  x11.x11PassStep = 2;
  trdsel(series, step, x11, p);
  if (step.fatal) return false;
  int ok = 1;
  if (series.decompositionMode == DecompositionMode::kMultiplicative)
    trendpos(series, x11.x11Trend, p, 7, marks, 0, ok);
  if (!passOut(group, out, series, step, x11, x11.x11Trend, fo, lo, 7, 2,
               nullptr, kPassHendersonTrend + p))
    return false;
  if (ok == 0) {
    const char name[3] = {static_cast<char>('A' + p - 1), '7', 0};
    trendReplacedNote(out, series, kPassHendersonTrend + p, name);
  }
  return true;
}

// m-s. Final seasonally adjusted series and irregular of pass p, the
// extreme values, and the modified series that is the next pass's input.
// Returns false once the pass must stop.
bool irregularStep(groupContext& group, outputContext& out,
                   calendarWork& calendar, seriesContext& series,
                   stepContext& step, x11Work& x11, const bcPassLayout& a,
                   int p) {
  const int s = a.s, fb = a.fb, fo = a.fo, lo = a.lo, lf = a.lf,
            adjustType = a.adjustType;
  const bool pseudo = a.pseudo;
  // m-n.
  if (adjustType == 2) {
    std::copy(calendar.extendedSeries + 1, calendar.extendedSeries + lf + 1,
              x11.x11SeasAdj + 1);
  } else if (pseudo) {
    for (int i = fb; i <= lf; ++i)
      x11.x11SeasAdj[i] = calendar.extendedSeries[i] -
                          (x11.x11SeasonalFactors[i] - 1) * x11.x11Trend[i];
  } else {
    divsub(series, x11.x11SeasAdj, calendar.extendedSeries,
           x11.x11SeasonalFactors, fb, lf);
  }
  divsub(series, x11.x11Irregular, x11.x11SeasAdj, x11.x11Trend, fb, lf);
  if (adjustType < 2 &&
      !passOut(group, out, series, step, x11, x11.x11SeasonalFactors, fo, lo,
               10, 1, nullptr, kPassFinalSeasonal + p))
    return false;
  if (!passOut(group, out, series, step, x11, x11.x11SeasAdj, fo, lo, 11, 2,
               nullptr, kPassFinalSeasAdj + p) ||
      !passOut(group, out, series, step, x11, x11.x11Irregular, fo, lo, 13, 3,
               x11.x11YearSigma, kPassIrregular + p))
    return false;
  // p-r. Extreme values.
  xtrwgt(series, step, x11, x11.x11Irregular, fb, lf, fb, lf, s);
  if (step.fatal || !passOut(group, out, series, step, x11, x11.x11IrregWeights,
                             fo, lo, 17, 4, x11.x11YearSigma, kPassWeights + p))
    return false;
  for (int i = fb; i <= lf; ++i) {
    const double I = x11.x11Irregular[i], wt = x11.x11IrregWeights[i];
    x11.x11ExtremeFactors[i] =
        series.decompositionMode == DecompositionMode::kMultiplicative
            ? I / ((I - 1) * wt + 1)
            : (1 - wt) * I;
  }
  // s. The next input.
  std::copy(calendar.extendedSeries + fb, calendar.extendedSeries + lf + 1,
            x11.x11ModSeries + fb);
  if (pseudo) {
    for (int i = fb; i <= lf; ++i) {
      const double I = x11.x11Irregular[i], E = x11.x11ExtremeFactors[i];
      const double S = adjustType == 2 ? 1.0 : x11.x11SeasonalFactors[i];
      x11.x11ModSeries[i] = ((I - 1) * E + S) * x11.x11Trend[i];
    }
  } else {
    divsub(series, x11.x11ModSeries, x11.x11ModSeries, x11.x11ExtremeFactors,
           fb, lf);
  }
  if (!passOut(group, out, series, step, x11, x11.x11ExtremeFactors, fo, lo, 20,
               3, nullptr, kPassExtremeFactors + p))
    return false;
  x11.x11PassStep = 1;
  return passOut(group, out, series, step, x11, x11.x11ModSeries, fo, lo, 1, 2,
                 nullptr, kPassModifiedSeries + p);
}

}  // namespace

int x11pt2(groupContext& group, outputContext& out, calendarWork& calendar,
           seatsWork& seats, seriesContext& series, stepContext& step,
           x11Work& x11, std::int32_t modelRequested,
           std::int32_t x11Requested) {
  const int W = group.workArrayLength;
  const int s = series.x11Period, L = s / 2;
  const int fb = series.posFirstBackcast, fo = series.posFirstObs,
            lo = series.posLastObs, lf = series.posLastForecast;
  const int w =
      series.extForecastCount != 0 ? lf - series.extForecastCount : lo;
  auto* marks = static_cast<std::int32_t*>(
      opsalloc(group.scratchPool,
               static_cast<std::size_t>(W + 2) * sizeof(std::int32_t)));
  if (marks == nullptr) {
    scratchDoubles(nullptr, 0);  // reports the condition, 1016
    return 0;
  }
  scratchArray outliers(group.scratchPool, W);
  if (outliers.get() == nullptr) {
    opsfree(group.scratchPool, marks,
            static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
    return 0;
  }
  series.spanLength = lo - fo + 1;
  auto finish = [&] {
    opsfree(group.scratchPool, marks,
            static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
    return 0;
  };
  // The factor arrays reach h; the tables that reach beyond the
  // observations are saved over saveFirst..saveLast.
  const int h = series.forecastCount < s ? lo + s : lf;
  const int saveFirst = x11.outExtendBackward ? series.posX11Start : fo;
  const int saveLast = x11.outExtendForward ? h : w;
  const bool effects =
      dbleq(series.transformPower, 0.0) || dbleq(series.transformPower, 1.0);
  if (priorFactorsMove(series))
    lopmove(series, x11, x11.x11ModSeries, x11.priorAdjFactors, x11.regFactorTd,
            fb, h, series.decompositionMode, series.effTd);
  if (!regressionTables(group, out, series, step, x11, modelRequested, effects,
                        h, w, saveFirst, saveLast, outliers.get()))
    return finish();
  // Table 9, the input of the B iteration, and the copy SEATS decomposes.
  x11.x11Pass = 2;
  x11.x11PassStep = 1;
  if (!tableB1(group, out, series, step, x11, modelRequested, w, saveFirst,
               saveLast))
    return finish();
  seatsCopies(seats, series, x11, lf);
  if (!x11Requested) return finish();
  series.decompositionMode = series.decompositionModeSpec;
  if (series.decompositionMode == DecompositionMode::kLogAdditive)
    veclog(x11.x11ModSeries, fb, lf);
  std::copy(x11.x11ModSeries + fb, x11.x11ModSeries + lf + 1,
            calendar.extendedSeries + fb);
  if (series.x11TdMode != 0 && series.forecastCount != 0 && series.effTd != 1)
    for (int i = lo + 1; i <= std::min(lo + s, W); ++i)
      series.originalSeries[i] *= x11.x11TdFactors[i];
  const bcPassLayout layout{s,
                            L,
                            fb,
                            fo,
                            lo,
                            lf,
                            L + fb,
                            lf - L,
                            series.x11Type,
                            series.pseudoAdditive != 0};
  const int adjustType = layout.adjustType;
  for (;;) {
    const int p = x11.x11Pass;
    if (!seasonalStep(group, out, series, step, x11, layout, p))
      return finish();
    if (!hendersonStep(group, out, series, step, x11, p, marks))
      return finish();
    // k-l.
    divsub(series, x11.x11SIRatios, x11.x11ModSeries, x11.x11Trend, fb, lf);
    if (p == 2) {
      sfstep(group, out, series, step, x11, 2, fb, lf, s, fo, lo, adjustType,
             fb, lf);
      if (step.fatal) return finish();
    } else if (p == 4) {
      break;
    } else {
      if (adjustType < 2) {
        msrcmp(group, series, x11, fb, lo, s);
        sesfil(group, series, x11, fb, lf, s);
      }
      if (!passOut(group, out, series, step, x11, x11.x11SIRatios, fo, lo, 9, 1,
                   nullptr, kTableC9))
        return finish();
    }
    if (!irregularStep(group, out, calendar, series, step, x11, layout, p))
      return finish();
    x11.x11Pass = p + 1;
  }
  return finish();
}

}  // namespace zov
