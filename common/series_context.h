// The series context: one analysis variable, from its settings to the layout
// of its extended series.
#pragma once

#include <cstdint>
#include <vector>

#include "common/series_date.h"
#include "common/series_settings.h"

namespace zov {

// The series of the driver: the placement of the OUT= and SEATS rows and the
// counts that size the series' time values.
struct seriesPlacement {
  std::int32_t currentVariable = 0;         // index in analysisVars
  std::int32_t* currentOutFlags = nullptr;  // row of outFlags
  // Placement of the OUT= and SEATS rows, left by the series set-up and the
  // engine for the last analysis variable of the group.
  std::int32_t outputOffset = 0;     // axis start to the first output row
  std::int32_t timeOffset = 0;       // index of the series' axis in timeValues
  std::int32_t seriesBackcasts = 0;  // output rows before the observations
  std::int32_t seriesForecasts = 0;  // output rows after them
  std::int64_t outColumnsWritten = 0;  // OUT= columns of the group written
  std::int32_t outNotes[7] = {};       // category notes issued (savout)
  // Where savout places a table's values in its column: element l + o for
  // position l, o = outRowBase - outRowShift (+ backcastLimit -
  // backcastCount when fewer backcasts than the limit); set by the series
  // preparation.
  std::int32_t outRowBase = 0;
  std::int32_t outRowShift = 0;
  std::int32_t backcastLimit = 0;
  // The OUT= rows the series' columns fill (from the first backcast slot):
  // the group's rows, or more with its forecast rows; set by the series
  // preparation.  Values past it are not written.
  std::int32_t outRowEnd = 0;
  // Counts of the current series that size its time values (the driver):
  // observations as read, after preparation, the extension and the offset of
  // the series start in the group's axis.
  std::int64_t seriesObsRead = 0;
  std::int64_t seriesObsPrepared = 0;
  std::int64_t seriesExtension = 0;
  std::int64_t seriesStartOffset = 0;
  std::int32_t seatsResult = 0;  // set by the SEATS run, cleared per series
  // The spectrum of the unadjusted series has seasonal peaks and SEATS is to
  // adjust it: the SEATS stage says what its decomposition made of them.
  std::int32_t seatsSeasonalPeaks = 0;
};

// The current series and its spans: set by the per-variable driver and the
// series set-up (specset, x12span), read by the writers of output tables.
struct seriesSpans {
  // -- the series and its spans: the series set-up (specset, x12span) --
  double* workSeries = nullptr;       // the values modelled, 1..n (index 0
                                      // unused)
  std::int32_t workSeriesLength = 0;  // n
  seriesDate dataStart;               // date of observation 1 of workSeries
  seriesDate seriesStart;             // the span analysed
  std::int32_t modelSpanLength = 0;
  std::int32_t spanOffset = 0;  // periods from dataStart to seriesStart
  std::int32_t spanObs = 0;     // span length before leading missing cut
  std::int32_t leadingMissing = 0;
  std::int32_t allMissing = 0;  // the span holds no value
  seriesDate modelSpanStart;
  seriesDate modelSpanEnd;
  seriesDate spectrumStart;  // the last 96 periods at most
  std::int64_t backcastSkip = 0;
  std::int32_t regarimaNeeded = 0;   // the regARIMA stage has work to do
  std::int32_t seatsForecasts = 0;   // the forecasts SEATS raised the count to
  std::int32_t seatsBackcasts = 0;   // the backcasts SEATS raised the count to
  std::int32_t modelChoiceFlag = 0;  // the ARIMA model is still to be chosen
  std::int32_t pickFromList = 0;
  std::int32_t selectMethod = 0;
  PriorFactorMode adjustmentMode = PriorFactorMode::kOpen;  // prior factors
  std::int32_t checkMaxLag = 0;
  std::int32_t priorSeriesCount = 0;  // prior-adjustment series (set-up)
  std::int32_t priorSeriesFlags[8][2] = {};
};

// Series preparation (regarima/series_prep.h): EDITOR lays the series out;
// the names are those of the engine stages.
struct seriesLayout {
  seriesDate seriesEnd;
  seriesDate backcastStart;          // seriesStart less backcastCount periods
  seriesDate backcastYearStart;      // (year of backcastStart, 1)
  std::int32_t seriesObsCount = 0;   // observations of the series span
  std::int32_t seriesPosInData = 0;  // 1-based position in workSeries
  std::int32_t dataObsFromSeriesStart = 0;
  std::int32_t extForecastCount = 0;  // forecasts that extend the series
  std::int32_t modelSeriesLength = 0;
  std::int32_t seriesObsPlusBeyond = 0;  // seriesObsCount + extForecastCount
  std::int32_t extTotalLength = 0;       // seriesObsPlusBeyond + backcasts
  std::int32_t spanLength = 0;
  std::int32_t fcstTestHoldout = 0;  // observations held back (none so far)
  std::int32_t yearStartLead = 0;    // positions from backcastYearStart
  std::int32_t x11LeadIn = 0;        // the same, for the X-11 positions
  std::int32_t x11BackcastRoom = 0;  // base of every position: 1
  // Positions of the extended layout (1-based, workArrayLength at most).
  std::int32_t posFirstBackcast = 0;
  std::int32_t posFirstObs = 0;
  std::int32_t posLastObs = 0;
  std::int32_t posLastForecast = 0;
  std::int32_t posX11Start = 0;
  std::int32_t outRowCount = 0;      // OUT= rows without the forecasts
  std::int32_t outRowCountFcst = 0;  // and with them
};

// The positions of seriesPrepResults::regCounts, the regressors of the model
// counted by effect family.
enum regCountIndex : int {
  regCountAO,
  regCountLS,
  regCountRamp,
  regCountTC,
  regCountHoliday,
  regCountLengthOfPeriod,
  regCountLeapYear,
  regCountTd,
};

// The values of a series that the inverse of its power transformation
// could not take back, gathered over the tables of the series so that one
// WARNING counts them and names the first (the earliest by date).
struct inverseRefusals {
  std::int32_t count = 0;
  seriesDate first{};  // of the earliest
  std::int32_t period = 0;
  double firstValue = 0;
  double inversePower = 0;
};

// What EDITOR finds checking the series, the calendar settings of the
// series and its work arrays.
struct seriesPrepResults {
  double seriesMax = 0;  // of the valid values; missing beyond 80 missing
  double seriesMin = 0;
  std::int32_t missingObsCount = 0;  // 1 when a value was replaced
  std::int32_t missingBeyondSpan = 0;
  std::int32_t nonPositiveBeyondSpan = 0;
  // Leads after the observations that the forecast table took back to the
  // data scale, saying which of them have no value there.
  std::int32_t forecastLeadsSaid = 0;
  inverseRefusals inverseRefused;
  std::int32_t seriesConstant = 0;
  std::int32_t priorAdjApplied = 0;  // adjsrs applied prior factors
  std::int32_t priorAdjFlag = 0;
  PriorFactorMode priorFactorMode = PriorFactorMode::kOpen;
  std::int32_t priorCopyPos = 0;     // where priorFactors start in the layout
  std::int32_t x11StartYear = 0;     // year of position 1 of the layout
  std::int32_t x11LastYear = 0;
  std::int32_t x11LastPeriod = 0;
  std::int32_t x11Period = 0;  // 12 or 4
  std::int32_t x11StableUsed = 0;
  std::int32_t x11FilterGroup = 0;  // every period uses code 0 or 2
  std::int32_t x11MsrChoice = 0;    // 6: the filter is chosen by the MSR
  double trendIcRatio = 0;          // I/C ratio of the Henderson end weights
  std::int32_t x11SfStepFlag = 0;
  double tdPriorWeights[7] = {};
  std::int32_t x11TdMode = 0;
  std::int32_t x11FinalHol = 0;
  std::int32_t easterWindowCount = 0;
  std::int32_t* easterWindows = nullptr;  // easterWindowCount entries
  std::int32_t stockTdDay = 0;
  std::int32_t leapYearInTd = 0;   // set by the predefined-regressor set-up
  std::int32_t regCounts[8] = {};  // by regCountIndex
  // Work arrays of the series (1-based, workArrayLength + 1 elements, from
  // the series scratch memory; null until EDITOR has them).
  double* originalSeries = nullptr;
  double* preparedSeries = nullptr;  // the data from seriesStart on
  double* preparedSeries2 = nullptr;
  std::int32_t* missingObsFlags = nullptr;
  std::int32_t* obsUsable = nullptr;
};

// The series context: one analysis variable, its settings and its spans,
// layout and preparation results restored before every series
// (restoreSeriesState, entry/stmt_settings.h).
struct seriesContext : seriesSettings,
                       seriesPlacement,
                       seriesSpans,
                       seriesLayout,
                       seriesPrepResults {};

}  // namespace zov
