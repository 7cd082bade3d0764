#include "diag/spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "diag/spectrum.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "output/spectrum_table.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// No statement sets the taper or the AR order of the spectra.
constexpr double kSpectrumTaper = 0.0;
constexpr double kX11PeakLevel = 6.0;
// Seasonal peaks in the spectrum of a series that X-11 did not adjust
// (1757, the same adjusted by SEATS, is the SEATS stage's).
constexpr int kMsgSeasonalUnadjusted = 1756;

// One spectrum of the drivers, with its peaks.
struct spectrumResult {
  double values[kSpectrumPoints] = {};
  int ok = 0;
  int tradingDay = 0, seasonal = 0;
  bool missing = false;  // not formed: the span holds a missing value
};

// The spectrum of x over [first, last] (1-based).  A span that holds a
// missing value (a series with missing months and no model to estimate
// them) gives no spectrum: neither estimator is defined there.
void estimate(groupPools& pools, automdlSettings& automdlSettings,
              const double* x, const double* f, int first, int last, int period,
              spectrumResult& r) {
  for (int i = first; i <= last; ++i)
    if (!std::isfinite(x[i - 1])) {
      r.ok = 0;
      r.missing = true;
      return;
    }
  r.ok = 1;
  if (automdlSettings.spectrumPeriodogram != 0)
    pgram(x, r.values, f, first, last);
  else
    arspec(pools, x, r.values, f, kSpectrumTaper, first, last, period,
           kUnsetArOrder, r.ok);
}

void countPeaks(spectrumResult& r, double level, int kind, bool big) {
  double threshold = 0, median = 0;
  peakThreshold(r.values, level, threshold, median);
  r.tradingDay = big ? peakcnt(r.values, kind, threshold, median) : 0;
  r.seasonal = peakcnt(r.values, kind + 2, threshold, median);
}

// The warning in the log and the note "G" on the manager.
void nonPositiveNote(const outputContext& s, int number) {
  xmsput(currentSession(), kCatX12, number, {s.seriesName});
  rvkSend(s.outputManager, rvk::kNote,
          {attrLit(rvk::kName, "G"),
           attrText(rvk::kNoteText, xtvmsga(kCatX12, number, {s.seriesName}))});
}

// Whether a value of first..last is zero or negative.  A missing value is
// neither: the spectrum leaves it to the check for missing values, which
// names it as missing.
bool anyNotPositive(const double* x, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!isMissing(x[i - 1]) && !(x[i - 1] > 0)) return true;
  return false;
}

// The Box-Cox family of the model's transformation: log for power 0, none
// for power 1, logit for code 3.  False for a value it cannot take.
bool transformValue(int code, double power, double v, double& out) {
  if (code == 3) {
    if (!(v > 0 && v < 1)) return false;
    out = std::log(v / (1 - v));
  } else if (power == 1) {
    out = v;
  } else if (power == 0) {
    if (!(v > 0)) return false;
    out = std::log(v);
  } else {
    if (!(v > 0)) return false;
    out = power * power + (std::pow(v, power) - 1) / power;
  }
  return true;
}

// The span of the spectra: the values first..last (from 1), their
// differences from firstDiff on.
struct spectrumSpan {
  int first, firstDiff, last;
  bool additive;
};

void removeFactor(double* w, const double* factor, const spectrumSpan& sp) {
  for (int i = sp.first; i <= sp.last; ++i)
    w[i - 1] =
        sp.additive ? w[i - 1] - factor[i - 1] : w[i - 1] / factor[i - 1];
}

void differences(double* w, const spectrumSpan& sp, bool logs) {
  for (int i = sp.last; i >= sp.firstDiff; --i)
    w[i - 1] =
        logs ? std::log(w[i - 1]) - std::log(w[i - 2]) : w[i - 1] - w[i - 2];
}

// The spectrum of the original series (or of the prior-adjusted one, with
// the outliers removed or the extreme-value adjustment undone, as the
// SERIES option says).  code gains 2 when logs are differenced;
// outlierRemoved says whether outlier effects left the series.
void originalSpectrum(groupPools& pools, outputContext& out,
                      automdlSettings& automdlSettings,
                      const x11SpectrumInput& in, double* w, const double* f,
                      const spectrumSpan& sp, int period, spectrumResult& orig,
                      int& code, bool& outlierRemoved) {
  const int first = sp.first, firstDiff = sp.firstDiff, last = sp.last;
  const bool sa = in.saFlag != 0;
  const int series = automdlSettings.spectrumSeries;
  const double* source = series <= 1 ? in.inputSeries : in.priorAdjusted;
  for (int i = 1; i <= last; ++i) w[i - 1] = source[i - 1];
  if (series == 1) {
    if (in.lsEffect == 1) removeFactor(w, in.lsFactors, sp);
    if (in.aoEffect == 1) removeFactor(w, in.aoFactors, sp);
    if (in.tcEffect == 1) removeFactor(w, in.tcFactors, sp);
    outlierRemoved = in.lsEffect == 1 || in.aoEffect == 1 || in.tcEffect == 1;
  } else if (series == 2 && sa) {
    // Undo the extreme-value adjustment of the B-table pass.
    if (in.logAddMode != 0) {
      for (int i = in.extendedSpanStart; i <= last; ++i)
        w[i - 1] = (in.seasonalFactors[i - 1] - 1 + in.irregular[i - 1]) *
                   in.trend[i - 1];
    } else {
      for (int i = std::max(in.extendedStart, 1); i <= last; ++i)
        w[i - 1] = sp.additive ? w[i - 1] + in.extremeFactor[i - 1]
                               : w[i - 1] * in.extremeFactor[i - 1];
    }
  }
  if (in.decompMode == DecompositionMode::kMultiplicative &&
      anyNotPositive(w, first, last)) {
    nonPositiveNote(out, msgno::kSpectrumNotPositive);
  } else if (sa) {
    const bool logs = in.decompMode != DecompositionMode::kAdditive;
    if (logs) code += 2;
    differences(w, sp, logs);
    estimate(pools, automdlSettings, w, f, firstDiff, last, period, orig);
  } else {
    bool transformed = true;
    for (int i = first; i <= last && transformed; ++i)
      transformed = isMissing(w[i - 1]) ||
                    transformValue(in.transformCode, in.transformPower,
                                   w[i - 1], w[i - 1]);
    if (dbleq(in.transformPower, 0.0)) code += 2;
    if (!transformed) {
      nonPositiveNote(out, msgno::kSpectrumNotPositive);
    } else {
      differences(w, sp, false);
      estimate(pools, automdlSettings, w, f, firstDiff, last, period, orig);
    }
  }
  if (in.workSeries != nullptr)
    for (int i = first; i <= last; ++i) in.workSeries[i - 1] = w[i - 1];
}

// The warnings of the peaks found: trading-day peaks, seasonal peaks, or
// both.  Seasonal peaks of a series that SEATS is to adjust are left to the
// SEATS stage (seatsPeaks := 1), which runs later and knows whether the
// model gave SEATS a seasonal component to remove.
void peakMessages(const outputLabels& labels, bool seatsDecomposes, bool sa,
                  bool printOn, const spectrumResult& orig,
                  const spectrumResult& adj, const spectrumResult& irr,
                  std::int32_t& seatsPeaks) {
  const bool tdFound = (orig.ok && orig.tradingDay > 0) ||
                       (adj.ok && adj.tradingDay > 0) ||
                       (irr.ok && irr.tradingDay > 0);
  const bool seasFound = (!sa && orig.ok && orig.seasonal > 0) ||
                         (adj.ok && adj.seasonal > 0) ||
                         (irr.ok && irr.seasonal > 0);
  if (!sa) {
    // Without an X-11 adjustment the seasonal peaks are those of the
    // unadjusted series: they say that the series is seasonal, not
    // that an adjustment failed.  With SEATS asked for (and not refused
    // for want of a model), the SEATS stage says what comes of them.
    if (printOn && tdFound) {
      char what[40] = {};
      messageText(kCatX12, 1724, what, sizeof what);
      xmsput(currentSession(), kCatX12, msgno::kSpectralPeaks,
             {labels.seriesName, what});
    }
    if (printOn && seasFound && seatsDecomposes)
      seatsPeaks = 1;
    else if (printOn && seasFound)
      xmsput(currentSession(), kCatX12, kMsgSeasonalUnadjusted,
             {labels.seriesName});
  } else if (printOn && tdFound && seasFound) {
    xmsput(currentSession(), kCatX12, 1726, {labels.seriesName});
  } else if (printOn && (tdFound || seasFound)) {
    char what[40] = {};
    messageText(kCatX12, tdFound ? 1724 : 1725, what, sizeof what);
    xmsput(currentSession(), kCatX12, 1727, {labels.seriesName, what});
  }
}

// The title of the spectrum of the original series, by the series it was
// taken of.
int originalTitle(const automdlSettings& s, const x11SpectrumInput& in,
                  bool outlierRemoved) {
  const int series = s.spectrumSeries;
  const bool effects =
      in.tdEffect == 1 || in.holidayEffect == 1 || in.aoEffect == 1 ||
      in.lsEffect == 1 || in.tcEffect == 1 || in.seasonalEffect == 1 ||
      in.userEffect == 1 || in.priorFactorKind > 0 || in.priorTdCode > 0 ||
      (in.x11RegressionMode > 0 && in.x11RegressionOn);
  return series == 0   ? 1713
         : series == 1 ? (outlierRemoved ? 1712 : 1752)
         : series == 2 ? (effects ? 1753 : 1754)
                       : 1755;
}

}  // namespace

int x11spc(groupPools& pools, outputContext& out, seriesContext& seriesRec,
           stepContext& step, const x11SpectrumInput& in, int period) {
  const int last = in.extendedSpanEnd;
  scratchBlocks work(pools.scratchPool);
  double* w = work.doubles(static_cast<std::size_t>(std::max(last, 1)));
  if (work.reportPending()) return 0;

  outputAttribute group[] = {
      attrHandle(rvk::kHandleOut, nullptr), attrLit(rvk::kName, "Spectra"),
      attrInt(rvk::kBegin, 0), attrMsg(rvk::kLabel, 1705)};
  rvkSend(out.outputManager, rvk::kOpenGroup, group);
  void* spectraGroup = group[0].value.handle;

  const int m = in.aggregationKind;
  const bool sa = in.saFlag != 0;
  const auto p = [&](int item) { return seriesRec.tablePrintFlags[item] != 0; };
  const bool saItem = sa && p(kTableSpectrumSeasAdj);
  const bool irrItem = sa && p(kTableSpectrumIrregular);
  const bool wantSa = m < 4    ? p(kTableSpectrumSeasAdjAlt) || saItem
                      : m == 4 ? p(kTableSpectrumAggregate) || saItem
                               : saItem;
  const bool wantIrr = m < 4    ? p(kTableSpectrumIrregularAlt) || irrItem
                       : m == 4 ? p(kTableSpectrumAggregate) || irrItem
                                : irrItem;
  const bool wantOrig = m < 3    ? p(kTableSpectrumOriginal)
                        : m == 3 ? p(kTableSpectrumOriginalAlt)
                                 : false;

  double f[kSpectrumPoints];
  spectrumGrid(period, f);
  const int kind = period == 12 ? 1 : 2;
  // A span starting before the arrays is taken from their start.
  const int j = std::max(
      0, dtdiff(seriesRec.spectrumStart, in.extendedStartDate, period));
  const int first = j + 1, firstDiff = j + 2;  // the spectra are differenced
  int code = 1;                                // differenced levels
  const bool big = last - firstDiff + 1 > 60;
  const bool additive = in.decompMode != DecompositionMode::kMultiplicative;
  const spectrumSpan sp{first, firstDiff, last, additive};

  spectrumResult orig, adj, irr;
  bool outlierRemoved = false;
  bool finished = false;
  // The original series.
  // A span of fewer than three values gives no spectrum.
  const bool enough = last - firstDiff + 1 >= 2;
  if (m <= 3 && enough && in.inputSeries != nullptr &&
      in.priorAdjusted != nullptr)
    originalSpectrum(pools, out, seriesRec, in, w, f, sp, period, orig, code,
                     outlierRemoved);
  // The seasonally adjusted series.
  if (sa && enough && in.modSa != nullptr) {
    for (int i = 1; i <= last; ++i) w[i - 1] = in.modSa[i - 1];
    if (in.decompMode == DecompositionMode::kMultiplicative &&
        anyNotPositive(w, first, last)) {
      nonPositiveNote(out, 1748);
    } else {
      if (in.lsEffect == 1) removeFactor(w, in.lsFactors, sp);
      differences(w, sp, in.decompMode != DecompositionMode::kAdditive);
      estimate(pools, seriesRec, w, f, firstDiff, last, period, adj);
    }
  }
  // The irregular, not differenced.
  if (sa && enough && in.modIrregular != nullptr) {
    for (int i = first; i <= last; ++i)
      w[i - 1] = additive ? in.modIrregular[i - 1] : in.modIrregular[i - 1] - 1;
    estimate(pools, seriesRec, w, f, first, last, period, irr);
  }

  if (orig.missing || adj.missing || irr.missing)
    nonPositiveNote(out, msgno::kSpectrumMissingValues);
  if (orig.ok || adj.ok || irr.ok) {
    for (spectrumResult* r : {&orig, &adj, &irr})
      if (r->ok) countPeaks(*r, kX11PeakLevel, kind, big);
    if (in.x11RegressionOn != 0 || in.tdEffect == 1 || in.priorTdCode > 0)
      orig.tradingDay = 0;
    const bool printOn = out.printOff == 0;
    const bool showAdj =
        wantSa ? adj.ok != 0
               : adj.ok && (adj.tradingDay > 0 || adj.seasonal > 0) && printOn;
    const bool showIrr =
        wantIrr ? irr.ok != 0
                : irr.ok && (irr.tradingDay > 0 || irr.seasonal > 0) && printOn;
    const bool showOrig =
        wantOrig
            ? orig.ok != 0
            : orig.ok && (orig.tradingDay > 0 || (orig.seasonal > 0 && !sa)) &&
                  printOn;

    char subtitle[29] = {}, startLabel[kDateLabelRoom] = {},
         endLabel[kDateLabelRoom] = {};
    messageText(kCatX12, msgno::kTextTradingDayLower + code, subtitle,
                sizeof subtitle);
    datlbl(seriesRec.spectrumStart, period, startLabel);
    datlbl(in.fitSpanEnd, period, endLabel);
    finished = step.fatal != 0;
    if (!finished) {
      // SEATS runs after X-11: a result already set is the set-up's refusal
      // (no model to decompose).
      peakMessages(out, step.seatsGiven != 0 && seriesRec.seatsResult == 0, sa,
                   printOn, orig, adj, irr, seriesRec.seatsSeasonalPeaks);
      char method[21] = {};
      messageText(kCatX12, seriesRec.spectrumPeriodogram != 0 ? 1715 : 1714,
                  method, sizeof method);
      if (showOrig)
        prtspec(out, step, seriesRec,
                originalTitle(seriesRec, in, outlierRemoved), 1711, method,
                subtitle, startLabel, endLabel, orig.values, 120, period,
                orig.tradingDay, orig.seasonal);
      if (sa && showAdj)
        prtspec(out, step, seriesRec, m > 3 ? 1717 : 1716, 1718, method,
                subtitle, startLabel, endLabel, adj.values, 120, period,
                adj.tradingDay, adj.seasonal);
      if (sa && showIrr)
        prtspec(out, step, seriesRec, m > 3 ? 1720 : 1719, 1721, method,
                subtitle, startLabel, endLabel, irr.values, 120, period,
                irr.tradingDay, irr.seasonal);
    }
  }
  if (spectraGroup != nullptr) rvkSend(spectraGroup, rvk::kClose, {});
  return 0;
}

int x11spc(groupPools& pools, outputContext& out, seriesContext& seriesRec,
           stepContext& step, x11Work& x11, DecompositionMode decompMode,
           int aggregationKind, int priorTdCode, int period, int saFlag) {
  // The X-11 arrays are indexed by position from 1 (element 0 unused); the
  // spectra read x(i) at x[i - 1].
  const auto at = [](double* a) -> const double* {
    return a != nullptr ? a + 1 : nullptr;
  };
  x11SpectrumInput in;
  in.decompMode = decompMode;
  in.aggregationKind = aggregationKind;
  in.priorTdCode = priorTdCode;
  in.saFlag = saFlag;
  in.logAddMode = seriesRec.pseudoAdditive != 0 ? 1 : 0;
  in.transformCode = seriesRec.transformCode;
  in.transformPower = seriesRec.transformPower;
  // Position 1 of the layout lies posFirstObs - 1 periods before the series.
  in.extendedStartDate =
      dtadd(seriesRec.seriesStart, period, 1 - seriesRec.posFirstObs);
  in.extendedStart = seriesRec.posFirstBackcast;
  in.extendedSpanStart = seriesRec.posFirstObs;
  in.extendedSpanEnd = seriesRec.posLastObs;
  in.extendedForeEnd = seriesRec.posLastForecast;
  in.fitSpanEnd = seriesRec.seriesEnd;
  in.inputSeries = at(seriesRec.originalSeries);
  in.priorAdjusted = at(x11.x11ModSeries);
  in.extremeFactor = at(x11.x11ExtremeFactors);
  in.seasonalFactors = at(x11.x11SeasonalFactors);
  in.irregular = at(x11.x11Irregular);
  in.trend = at(x11.x11Trend);
  in.modSa = at(x11.x11ModSeasAdj);
  in.modIrregular = at(x11.x11ModIrregular);
  in.aoFactors = at(x11.regFactorAO);
  in.lsFactors = at(x11.regFactorLS);
  in.tcFactors = at(x11.regFactorTC);
  in.aoEffect = seriesRec.effAo;
  in.lsEffect = seriesRec.effLs;
  in.tcEffect = seriesRec.effTc;
  in.tdEffect = seriesRec.effTd;
  in.holidayEffect = seriesRec.effHol;
  in.seasonalEffect = seriesRec.effUserSeas;
  in.userEffect = seriesRec.effUser;
  // The X-11 irregular regression is both the switch and the mode of the
  // trading-day regression on the irregular (no statement sets it).
  in.x11RegressionOn = x11.x11IrregRegression;
  in.x11RegressionMode = x11.x11IrregRegression;
  in.priorFactorKind = seriesRec.priorAdjApplied;
  in.workSeries =
      x11.x11WorkSeries != nullptr ? x11.x11WorkSeries + 1 : nullptr;
  return x11spc(pools, out, seriesRec, step, in, period);
}

residualSpectrum residualSpectrumOf(groupPools& pools, seriesContext& series,
                                    stepControl& control,
                                    const double* residuals, int n,
                                    seriesDate residualStart, int period,
                                    seriesDate residualEnd) {
  residualSpectrum out;
  if (period != 12 && period != 4) return out;
  const int kind = period == 12 ? 1 : 2;
  double f[kSpectrumPoints];
  spectrumGrid(period, f);
  const int j = dtdiff(series.spectrumStart, residualStart, period);
  if (j < 0) {
    out.first = 1;
    datlbl(residualStart, period, out.startLabel);
  } else {
    out.first = j + 1;
    datlbl(series.spectrumStart, period, out.startLabel);
  }
  datlbl(residualEnd, period, out.endLabel);
  if (control.fatal != 0 || n - out.first + 1 < 2) return out;
  spectrumResult r;
  estimate(pools, series, residuals, f, out.first, n, period, r);
  if (r.ok == 0) return out;
  countPeaks(r, series.spectrumPeakLevel, kind, n - out.first + 1 > 60);
  std::copy(r.values, r.values + kSpectrumPoints, out.values);
  out.tradingDay = r.tradingDay;
  out.seasonal = r.seasonal;
  out.computed = true;
  return out;
}

int resspc(groupPools& pools, outputContext& out, seriesContext& series,
           stepContext& step, const double* residuals, int n,
           seriesDate residualStart, int period, seriesDate residualEnd,
           int printItem) {
  const residualSpectrum r = residualSpectrumOf(
      pools, series, step, residuals, n, residualStart, period, residualEnd);
  if (!r.computed) return 0;
  if (series.tablePrintFlags[printItem] == 0 &&
      step.proc.plots.residualSpectrum == 0)
    return 0;
  char method[24] = {};
  messageText(kCatX12, series.spectrumPeriodogram != 0 ? 1715 : 1714, method,
              sizeof method);
  prtspec(out, step, series, 1736, 1737, method, "", r.startLabel, r.endLabel,
          r.values, 120, period, r.tradingDay, r.seasonal);
  return 0;
}

}  // namespace zov
