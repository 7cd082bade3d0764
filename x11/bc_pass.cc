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

int lopmove(x12MainStructure& st, double* series, double* prior, double* regTd,
            int first, int last, int /*mode*/, int tdOn) {
  const double u = st.priorFactorMode == 2 ? 0.0 : 1.0;
  const int p = st.priorCopyPos, n = st.priorAdjCount;
  if (tdOn == 1) {
    cmbsrs(st, regTd, regTd, prior, first, last);
    if (n > 0) std::fill(prior + p, prior + p + n, u);
    st.priorAdjKind = -st.priorAdjKind;
  } else {
    // The series carries the prior factors again; with the factors neutral
    // the removal that follows changes nothing over p .. p + n - 1.
    cmbsrs(st, series, series, prior, first, last);
    if (n > 0) std::fill(prior + p, prior + p + n, u);
    st.priorAdjKind = 0;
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
bool regressionTables(x12MainStructure& st, std::int32_t modelRequested,
                      bool effects, int h, int w, int saveFirst, int saveLast,
                      double* outliers) {
  const int fb = st.posFirstBackcast, fo = st.posFirstObs, lo = st.posLastObs,
            lf = st.posLastForecast;
  const auto P = [&](int n) { return st.tablePrintFlags[n] != 0; };
  // One table: printed when asked, saved over its own range when its OUT=
  // flag is set.
  const auto show = [&](const double* x, int last, int sf, int sl, int kind,
                        int variant, int number, bool print) {
    if (print) table(st, x, fo, last, kind, variant, 1, nullptr, number);
    if (st.fatal == 0 && tableSaved(st, number)) savout(st, x, sf, sl, number);
    return st.fatal == 0;
  };
  if (effects) {
    if (st.effTd == 1) {
      if (!show(st.regFactorTd, w, saveFirst, saveLast, 6, 1, kTableA6,
                P(kTableA6)))
        return false;
      cmbsrs(st, st.regFactorCombined, st.regFactorCombined, st.regFactorTd, fb,
             h);
    }
    if ((st.effHol == 1 ||
         (st.x11FinalHol && st.regCounts[regCountHoliday] > 0)) &&
        modelRequested) {
      if (!show(st.regFactorHol, w, saveFirst, saveLast, 7, 1, kTableA7,
                P(kTableA7)))
        return false;
      cmbsrs(st, st.regFactorCombined, st.regFactorCombined, st.regFactorHol,
             fb, h);
    }
    // The outlier effects, combined (table 24) and by type (25-27).  A
    // single type asked for on its own table is shown as the combined one.
    struct kind {
      bool on;
      const double* factors;
      int number, variant, last, saveFirst, saveLast;
    } const kinds[3] = {{st.effAo == 1 || st.x11FinalAO != 0, st.regFactorAO,
                         kTableA8AO, 2, lo, fo, lo},
                        {st.effLs == 1 || st.x11FinalLS != 0, st.regFactorLS,
                         kTableA8LS, 3, lo, fo, lo},
                        {st.effTc == 1 || st.x11FinalTC != 0, st.regFactorTC,
                         kTableA8TC, 4, w, saveFirst, saveLast}};
    int k = 0, only = 0;
    for (const kind& o : kinds) {
      if (!o.on) continue;
      if (k++ == 0) {
        const double u = st.decompositionMode == 1 ? 0.0 : 1.0;
        std::fill(outliers + 1, outliers + lf + 1, u);
      }
      cmbsrs(st, outliers, outliers, o.factors, fo, lf);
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
    if ((st.effUser == 1 || st.x11FinalUser != 0) &&
        !show(st.regFactorUser, w, saveFirst, saveLast, 9, 1, kTableA9,
              P(kTableA9)))
      return false;
    if (st.effUserSeas == 1 && !show(st.regFactorUserSeas, w, saveFirst,
                                     saveLast, 10, 1, kTableA10, P(kTableA10)))
      return false;
  }
  // Table 8, the series adjusted for the outliers.
  if ((tableSaved(st, kTableA19) || P(kTableA19)) &&
      (st.effAo == 1 || st.effLs == 1 || st.effTc == 1)) {
    if (P(kTableA19))
      table(st, st.x11OutlierAdjusted, fo, lo, 19, 1, 2, nullptr, kTableA19);
    if (st.fatal == 0 && tableSaved(st, kTableA19))
      savout(st, st.x11OutlierAdjusted, fo, lo, kTableA19);
  }
  return st.fatal == 0;
}

// Table 9, the input of the B iteration, printed when asked and saved for
// OUT=.  Returns false once fatal is set.
bool tableB1(x12MainStructure& st, std::int32_t modelRequested, int w,
             int saveFirst, int saveLast) {
  if (st.tablePrintFlags[kTableB1] != 0 &&
      (modelRequested || st.priorAdjCount > 0 || st.x11TdMode > 0))
    table(st, st.x11ModSeries, st.posFirstBackcast, w, 1, 1, 2, nullptr,
          kTableB1);
  if (st.fatal == 0 && tableSaved(st, kTableB1))
    savout(st, st.x11ModSeries, saveFirst, saveLast, kTableB1);
  return st.fatal == 0;
}

// SEATS decomposes the same series, without the prior factors and the
// regression effects, and gives both back to its components.  It keeps
// the prior factors that the series went without as they stand here (the
// D pass later folds the outlier effects into them), missing elsewhere.
// The copies hold position t at element t - 1.
void seatsCopies(x12MainStructure& st, int lf) {
  if (st.seriesCopyForSeats == nullptr) return;
  std::copy(st.x11ModSeries + 1, st.x11ModSeries + lf + 1,
            st.seriesCopyForSeats);
  if (st.seatsPriorFactors != nullptr) {
    std::fill_n(st.seatsPriorFactors, lf, kMissing);
    if (st.priorAdjKind > 1 && st.priorAdjApplied)
      for (int t = std::max(st.priorCopyPos, 1);
           t <= std::min(st.priorCopyPos + st.priorAdjCount - 1, lf); ++t)
        st.seatsPriorFactors[t - 1] = st.priorAdjFactors[t];
  }
}

// Positions of the layout and the choices that stay fixed over the passes.
struct bcPassLayout {
  int s, L, fb, fo, lo, lf, T1, T2, adjustType;
  bool pseudo;
};

// Prints and saves a table of the pass; false once the run has failed.
bool passOut(x12MainStructure& st, const double* x, int first, int last,
             int kind, int iopt, const double* extra, int number) {
  if (st.fatal == 0)
    printAndSave(st, x, first, last, kind, 1, iopt, extra, number);
  return st.fatal == 0;
}

// a-h. Centred 2 x s trend, SI ratios, seasonal factors and the seasonally
// adjusted series of pass p.  Returns false once the pass must stop.
bool seasonalStep(x12MainStructure& st, const bcPassLayout& a, int p) {
  const int s = a.s, L = a.L, fb = a.fb, fo = a.fo, lo = a.lo, lf = a.lf,
            T1 = a.T1, T2 = a.T2, adjustType = a.adjustType;
  // a-b. Centred 2 x s trend and SI ratios.
  cmpma(st.x11ModSeries, st.x11Trend, fb, lf, 2, s);
  divsub(st, st.x11SIRatios, st.x11ModSeries, st.x11Trend, T1, T2);
  if (p == 2)
    seasft(st, st.x11SIRatios, L + fo, lo - L, s, 2, 0, 0,
           kTableBSeasonalityTest);
  if (!passOut(st, st.x11Trend, L + fo, st.forecastCount > 0 ? lo : lo - L, 2,
               2, nullptr, kPassCentredTrend + p))
    return false;
  // e. Seasonal factors.
  if (p == 2) {
    sfstep(st, 1, T1, T2, s, fo, lo, adjustType, T1, T2);
    if (st.fatal) return false;
  } else {
    if (adjustType < 2) sesfil(st, T1, T2, s);
    const bool fc = st.forecastCount > 0;
    if (!passOut(st, st.x11SIRatios, fc ? fo : L + fo, fc ? lo : lo - L, 4, 1,
                 nullptr, kPassSIRatios + p))
      return false;
  }
  sfextend(st.x11SeasonalFactors, T1, T2, lf, s, 1, 0, 1);
  // g. Seasonally adjusted series.
  if (a.pseudo) {
    for (int i = fb; i <= lf; ++i)
      st.x11SeasAdj[i] =
          i < T1 || i > T2
              ? st.x11ModSeries[i] / st.x11SeasonalFactors[i]
              : st.x11ModSeries[i] -
                    (st.x11SeasonalFactors[i] - 1) * st.x11Trend[i];
  } else {
    divsub(st, st.x11SeasAdj, st.x11ModSeries, st.x11SeasonalFactors, fb, lf);
  }
  if (adjustType < 2 && !passOut(st, st.x11SeasonalFactors, fo, lo, 5, 1,
                                 nullptr, kPassSeasonalFactors + p))
    return false;
  return passOut(st, st.x11SeasAdj, fo, lo, 6, 2, nullptr, kPassSeasAdj + p);
}

// i-j. Henderson trend of pass p; a trend that is not positive has its
// values replaced (marks is their work array).  Returns false once the
// pass must stop.
bool hendersonStep(x12MainStructure& st, int p, std::int32_t* marks) {
  const int fo = st.posFirstObs, lo = st.posLastObs;
  st.x11PassStep = 2;
  trdsel(st, p);
  if (st.fatal) return false;
  int ok = 1;
  if (st.decompositionMode == 0) trendpos(st, st.x11Trend, p, 7, marks, 0, ok);
  if (!passOut(st, st.x11Trend, fo, lo, 7, 2, nullptr, kPassHendersonTrend + p))
    return false;
  if (ok == 0) {
    const char name[3] = {static_cast<char>('A' + p - 1), '7', 0};
    trendReplacedNote(st, kPassHendersonTrend + p, name);
  }
  return true;
}

// m-s. Final seasonally adjusted series and irregular of pass p, the
// extreme values, and the modified series that is the next pass's input.
// Returns false once the pass must stop.
bool irregularStep(x12MainStructure& st, const bcPassLayout& a, int p) {
  const int s = a.s, fb = a.fb, fo = a.fo, lo = a.lo, lf = a.lf,
            adjustType = a.adjustType;
  const bool pseudo = a.pseudo;
  // m-n.
  if (adjustType == 2) {
    std::copy(st.extendedSeries + 1, st.extendedSeries + lf + 1,
              st.x11SeasAdj + 1);
  } else if (pseudo) {
    for (int i = fb; i <= lf; ++i)
      st.x11SeasAdj[i] = st.extendedSeries[i] -
                         (st.x11SeasonalFactors[i] - 1) * st.x11Trend[i];
  } else {
    divsub(st, st.x11SeasAdj, st.extendedSeries, st.x11SeasonalFactors, fb, lf);
  }
  divsub(st, st.x11Irregular, st.x11SeasAdj, st.x11Trend, fb, lf);
  if (adjustType < 2 && !passOut(st, st.x11SeasonalFactors, fo, lo, 10, 1,
                                 nullptr, kPassFinalSeasonal + p))
    return false;
  if (!passOut(st, st.x11SeasAdj, fo, lo, 11, 2, nullptr,
               kPassFinalSeasAdj + p) ||
      !passOut(st, st.x11Irregular, fo, lo, 13, 3, st.x11YearSigma,
               kPassIrregular + p))
    return false;
  // p-r. Extreme values.
  xtrwgt(st, st.x11Irregular, fb, lf, fb, lf, s);
  if (st.fatal || !passOut(st, st.x11IrregWeights, fo, lo, 17, 4,
                           st.x11YearSigma, kPassWeights + p))
    return false;
  for (int i = fb; i <= lf; ++i) {
    const double I = st.x11Irregular[i], wt = st.x11IrregWeights[i];
    st.x11ExtremeFactors[i] =
        st.decompositionMode == 0 ? I / ((I - 1) * wt + 1) : (1 - wt) * I;
  }
  // s. The next input.
  std::copy(st.extendedSeries + fb, st.extendedSeries + lf + 1,
            st.x11ModSeries + fb);
  if (pseudo) {
    for (int i = fb; i <= lf; ++i) {
      const double I = st.x11Irregular[i], E = st.x11ExtremeFactors[i];
      const double S = adjustType == 2 ? 1.0 : st.x11SeasonalFactors[i];
      st.x11ModSeries[i] = ((I - 1) * E + S) * st.x11Trend[i];
    }
  } else {
    divsub(st, st.x11ModSeries, st.x11ModSeries, st.x11ExtremeFactors, fb, lf);
  }
  if (!passOut(st, st.x11ExtremeFactors, fo, lo, 20, 3, nullptr,
               kPassExtremeFactors + p))
    return false;
  st.x11PassStep = 1;
  return passOut(st, st.x11ModSeries, fo, lo, 1, 2, nullptr,
                 kPassModifiedSeries + p);
}

}  // namespace

int x11pt2(x12MainStructure& st, std::int32_t modelRequested,
           std::int32_t x11Requested) {
  const int W = st.workArrayLength;
  const int s = st.x11Period, L = s / 2;
  const int fb = st.posFirstBackcast, fo = st.posFirstObs, lo = st.posLastObs,
            lf = st.posLastForecast;
  const int w = st.extForecastCount != 0 ? lf - st.extForecastCount : lo;
  auto* marks = static_cast<std::int32_t*>(opsalloc(
      st.scratchPool, static_cast<std::size_t>(W + 2) * sizeof(std::int32_t)));
  if (marks == nullptr) {
    scratchDoubles(nullptr, 0);  // reports the condition, 1016
    return 0;
  }
  scratchArray outliers(st.scratchPool, W);
  if (outliers.get() == nullptr) {
    opsfree(st.scratchPool, marks,
            static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
    return 0;
  }
  st.spanLength = lo - fo + 1;
  auto finish = [&] {
    opsfree(st.scratchPool, marks,
            static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
    return 0;
  };
  // The factor arrays reach h; the tables that reach beyond the
  // observations are saved over saveFirst..saveLast.
  const int h = st.forecastCount < s ? lo + s : lf;
  const int saveFirst = st.outExtendBackward ? st.posX11Start : fo;
  const int saveLast = st.outExtendForward ? h : w;
  const bool effects =
      dbleq(st.transformPower, 0.0) || dbleq(st.transformPower, 1.0);
  if (st.priorAdjKind > 1 && st.regCounts[regCountTd] > 0 && effects)
    lopmove(st, st.x11ModSeries, st.priorAdjFactors, st.regFactorTd, fb, h,
            st.decompositionMode, st.effTd);
  if (!regressionTables(st, modelRequested, effects, h, w, saveFirst, saveLast,
                        outliers.get()))
    return finish();
  // Table 9, the input of the B iteration, and the copy SEATS decomposes.
  st.x11Pass = 2;
  st.x11PassStep = 1;
  if (!tableB1(st, modelRequested, w, saveFirst, saveLast)) return finish();
  seatsCopies(st, lf);
  if (!x11Requested) return finish();
  st.decompositionMode = st.decompositionModeSpec;
  if (st.decompositionMode == 2) veclog(st.x11ModSeries, fb, lf);
  std::copy(st.x11ModSeries + fb, st.x11ModSeries + lf + 1,
            st.extendedSeries + fb);
  if (st.x11TdMode != 0 && st.forecastCount != 0 && st.effTd != 1)
    for (int i = lo + 1; i <= std::min(lo + s, W); ++i)
      st.originalSeries[i] *= st.x11TdFactors[i];
  const bcPassLayout layout{
      s, L, fb, fo, lo, lf, L + fb, lf - L, st.x11Type, st.pseudoAdditive != 0};
  const int adjustType = layout.adjustType;
  for (;;) {
    const int p = st.x11Pass;
    if (!seasonalStep(st, layout, p)) return finish();
    if (!hendersonStep(st, p, marks)) return finish();
    // k-l.
    divsub(st, st.x11SIRatios, st.x11ModSeries, st.x11Trend, fb, lf);
    if (p == 2) {
      sfstep(st, 2, fb, lf, s, fo, lo, adjustType, fb, lf);
      if (st.fatal) return finish();
    } else if (p == 4) {
      break;
    } else {
      if (adjustType < 2) {
        msrcmp(st, fb, lo, s);
        sesfil(st, fb, lf, s);
      }
      if (!passOut(st, st.x11SIRatios, fo, lo, 9, 1, nullptr, kTableC9))
        return finish();
    }
    if (!irregularStep(st, layout, p)) return finish();
    st.x11Pass = p + 1;
  }
  return finish();
}

}  // namespace zov
