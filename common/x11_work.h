// The work record of the X-11 decomposition (x11/).  Declared here, below
// every folder, while the procedure state that composes it is.
#pragma once

#include <cstdint>

namespace zov {

// The work area of x11ini and the passes (extendedSeries is the regARIMA
// engine's).
struct x11WorkArrays {
  double* x11ModSeries = nullptr;
  double* x11Trend = nullptr;
  double* x11SIRatios = nullptr;
  double* x11SeasonalFactors = nullptr;
  double* x11SeasAdj = nullptr;
  double* x11Irregular = nullptr;
  double* x11IrregWeights = nullptr;
  double* x11ExtremeFactors = nullptr;
  double* x11YearSigma = nullptr;  // workArrayLength / s + 2 elements
  // The layout year (0 for positions 1..s) of x11YearSigma[1], set with
  // the sigmas, so that a printed table finds the sigma of each row.
  std::int32_t x11YearSigmaFirstYear = 0;
  double* x11TdFactors = nullptr;
  double* x11OutlierAdjusted = nullptr;
  double* x11AuxFactorsA = nullptr;
  double* x11AuxFactorsB = nullptr;
  double* priorAdjFactors = nullptr;
  double* regFactorTd = nullptr;
  double* regFactorHol = nullptr;
  double* regFactorAO = nullptr;
  double* regFactorLS = nullptr;
  double* regFactorTC = nullptr;
  double* regFactorUser = nullptr;
  double* regFactorUserSeas = nullptr;
  double* regFactorCombined = nullptr;
  double* x11SeriesCopy1 = nullptr;
  double* x11SeriesCopy2 = nullptr;
  double* x11SeriesCopy3 = nullptr;
  // The copy of the B-pass input series that SEATS decomposes (position k
  // at element k - 1, posLastForecast values); null when no SEATS component
  // data set is written.  Series scratch memory, missing until the B pass.
  double* seriesCopyForSeats = nullptr;
};

// The state of the passes: the pass, the filters chosen and what the passes
// leave for each other and for the regARIMA stage.
struct x11PassState {
  std::int32_t x11Pass = 0;             // 1 first pass .. 6 F tables
  std::int32_t x11PassStep = 0;         // 1 or 2: the half of the B pass
  std::int32_t seasonalFilterKind = 0;  // 2 3x3 .. 6 stable, 7 3x1
  double globalMsr = 0;
  // Average irregular change, average seasonal change and the moving
  // seasonality ratio of each period: three runs of s values, one after the
  // other (the printer reads them as one block of 3s values).
  double msrValues[36] = {};
  std::int32_t trendFilterLength = 0;
  double x11ICRatio = 0;
  std::int32_t roundDecimals = 0;
  std::int32_t dataHasMissing = 0;
  std::int32_t priorAdjCount = 0;
  std::int32_t x11IrregRegression = 0;
  std::int32_t x11SavedRegression[2] = {};
  std::int32_t outExtendForward = 0;
  std::int32_t outExtendBackward = 0;
  // The positions of x11ModSeries from which the regARIMA stage took the
  // regression effects that X-11 removes (first > last: none), set by x11ini
  // and the stage for every series.
  std::int32_t regEffectsFirst = 0;
  std::int32_t regEffectsLast = -1;
  // Set by the first X-11 pass when the tables of the prior factors and of
  // the prior-adjusted series wait for the regARIMA stage (x11/first_pass.h).
  std::int32_t priorTablesPending = 0;
};

// Seasonality tests and quality statistics of the B to F passes.  Every
// statistic is missing until this series computes it
// (resetSeriesStatistics).
struct x11QualityStats {
  double* x11WorkSeries = nullptr;  // values tested (when allocated)
  // Left by the D pass for the E and F pass and OUT= (from the series
  // scratch memory, workArrayLength + 1 elements).
  double* x11SIUnmodified = nullptr;  // D8
  double* x11TrendLS = nullptr;       // D12 with level shifts put back
  double* forcedSeasAdj = nullptr;    // D11A
  double* roundedSeasAdj = nullptr;   // D11R
  double* x11ModOriginal = nullptr;   // E1
  double* x11ModSeasAdj = nullptr;    // E2
  double* x11ModIrregular = nullptr;  // E3
  void* kwTableSlot = nullptr;          // the Kruskal-Wallis data object
  double stableF = 0, stableP = 0;      // D8A stable seasonality, p in %
  double siStableF = 0, siStableP = 0;  // the same on the B pass
  double movingF = 0, movingP = 0;      // moving seasonality
  double kwStatistic = 0, kwP = 0;      // Kruskal-Wallis, p in %
  double idsT1 = 0, idsT2 = 0;          // combined test: 7/Fs, 3Fm/Fs
  std::int32_t idsResult = 0;           // 2: no identifiable seasonality
  double mStat[11] = {};                // M1..M11
  double qStat = 0, qStat2 = 0;
  std::int32_t mStatCount = 0;  // 7 or 11
  std::int32_t mStatAboveOne = 0;
  std::int32_t mStatShort = 0;  // compute M1..M7 only (never set today)
  std::int32_t spanYears = 0;
  std::int32_t mcdSpan = 0;
  double f2PriorAvgChange[12] = {};
  double f2PriorShare[12] = {};
  double irregularAcf[14] = {};
};

// The work record of the X-11 decomposition (x11/).
struct x11Work : x11WorkArrays, x11PassState, x11QualityStats {};

}  // namespace zov
