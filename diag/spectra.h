// The spectra of the X-11 stage (original, seasonally adjusted and
// irregular series) and of the model residuals, their peaks, peak messages
// and output.
#pragma once

#include "common/procstate.h"
#include "common/series_date.h"

namespace zov {

// What the spectra of the X-11 stage read; the X-11 driver fills it.
// Series are 1-based on the extended axis (x(i) is x[i - 1]).
struct x11SpectrumInput {
  // The decomposition mode: 0 multiplicative (the pseudo-additive
  // decomposition included), 1 additive, 2 log-additive.  Factors are
  // removed by ratios in mode 0 and by differences otherwise; logarithms are
  // taken in every mode but 1.  The D pass leaves a log-additive
  // decomposition in mode 0, its series and factors back in levels.
  DecompositionMode decompMode = DecompositionMode::kMultiplicative;
  int aggregationKind = 0;
  int priorTdCode = 0;
  int saFlag = 0;  // the seasonal adjustment ran (and the type is SA)
  // Set when the X11 statement's MODE= is PSEUDOADD: the passes replaced the
  // extreme values as trend x (seasonal - 1 + irregular), so the series
  // entering the B tables is rebuilt from those components, not by the
  // extreme-value factors.
  int logAddMode = 0;
  int transformCode = 0;
  double transformPower = 1;
  seriesDate extendedStartDate;  // date of position 1
  int extendedStart = 0, extendedSpanStart = 0, extendedSpanEnd = 0,
      extendedForeEnd = 0;
  seriesDate fitSpanEnd;
  const double* inputSeries = nullptr;
  const double* priorAdjusted = nullptr;
  const double* extremeFactor = nullptr;
  const double* seasonalFactors = nullptr;
  const double* irregular = nullptr;
  const double* trend = nullptr;
  const double* modSa = nullptr;
  const double* modIrregular = nullptr;
  const double* aoFactors = nullptr;
  const double* lsFactors = nullptr;
  const double* tcFactors = nullptr;
  int aoEffect = 0, lsEffect = 0, tcEffect = 0, tdEffect = 0, holidayEffect = 0,
      seasonalEffect = 0, userEffect = 0;
  int x11RegressionOn = 0, x11RegressionMode = 0, priorFactorKind = 0;
  double* workSeries = nullptr;  // receives the series last analysed
};

// The spectra the X-11 stage shows: over the spectrum span (from
// spectrumStart to the end of the fitted data), differenced (log
// differences in multiplicative mode) for the original and adjusted series;
// peaks at the seasonal and trading-day frequencies; the peak messages; each
// computed spectrum that is asked for, or that has peaks, to the spectrum
// writer, inside the group "Spectra".  A span value that is zero or negative
// where logarithms are needed gives 637/1747 (1748) and the note "G", and
// that spectrum is skipped.  Returns 0.
int x11spc(groupPools& pools, outputContext& out, seriesContext& seriesRec,
           stepContext& step, const x11SpectrumInput& in, int period);

// The spectra at the end of the X-11 stage, read from the procedure state:
// the series, factors and positions that the passes left, with the mode,
// the aggregation kind (0 for an ordinary series) and the trading-day prior
// code given.  saFlag is 1 when the seasonal adjustment passes ran with a
// full adjustment.  Returns 0.
int x11spc(groupPools& pools, outputContext& out, seriesContext& seriesRec,
           stepContext& step, x11Work& x11, DecompositionMode decompMode,
           int aggregationKind, int priorTdCode, int period, int saFlag);

// The residual spectrum and its peaks: computed false for a period other
// than 12 or 4, a span without variance, or a fatal-error flag set by the
// date labels.
struct residualSpectrum {
  bool computed = false;
  int first = 0;  // first residual of the span
  double values[61] = {};
  int tradingDay = 0, seasonal = 0;
  char startLabel[kDateLabelRoom] = {}, endLabel[kDateLabelRoom] = {};
};
residualSpectrum residualSpectrumOf(groupPools& pools, seriesContext& series,
                                    stepControl& control,
                                    const double* residuals, int n,
                                    seriesDate residualStart, int period,
                                    seriesDate residualEnd);

// The residual spectrum (period 12 or 4 only) over the spectrum span of the
// n residuals, its peaks at the level spectrumPeakLevel, and, with print
// item `printItem` or the residual spectrum plot requested, the writer.
// Returns 0.
int resspc(groupPools& pools, outputContext& out, seriesContext& series,
           stepContext& step, const double* residuals, int n,
           seriesDate residualStart, int period, seriesDate residualEnd,
           int printItem);

}  // namespace zov
