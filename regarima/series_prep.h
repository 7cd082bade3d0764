// Series preparation (EDITOR): lays one series out for the modelling stage
// and the X-11 decomposition and checks its settings against its data.
//
// It derives the positions of the extended layout (backcasts, observations,
// forecasts; position 1 is the first period of the first year), replaces
// every missing value and every value beyond 1e13 in magnitude by the
// ordinary missing value, flags its position (missingObsFlags) and gives it
// a missing-value regressor for the model to estimate, reports them in the
// MissingExtreme factoid, forces the additive decomposition where the data or
// the settings need it, and runs the settings checks.  A failed check clears
// `ok` (the driver then issues 637/51 and goes on with the next variable);
// every later check still runs.
#pragma once

#include <array>
#include <cstdint>

#include "common/procstate.h"

namespace zov {

// x11Requested: the X11 statement was given; modelRequested: some regARIMA
// statement was given.  Never sets ok to 1.  A set fatal-error flag after
// the regression list or the prior adjustment ends it at once.
int EDITOR(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
           seatsWork& seats, seriesContext& seriesRec, stepContext& step,
           x11Work& x11, int x11Requested, int modelRequested,
           std::int32_t& ok);

// Whether the regARIMA stage fits a model for the series: a model statement
// asked for one and an ARIMA part will come (the ARIMA statement or a stored
// model, AUTOMDL, or a candidate list).  Without an ARIMA part the stage
// fits nothing, so no missing value is estimated and no regression effect
// is removed.
inline bool regArimaFitted(const regarimaWork& regarima,
                           const seriesContext& series, int modelRequested) {
  return modelRequested != 0 &&
         (regarima.arimaSetCount > 0 || series.autoModelOn != 0 ||
          series.pickFromList != 0);
}

// 1 when both are host missing values, 0 when exactly one is, else
// |a - b| < 3.834e-20.
int dbleqm(double a, double b);

// The double work arrays of a series: the preparation's and the X-11 work
// area.
inline std::array<double**, 33> seriesWorkArrays(calendarWork& calendar,
                                                 seriesPrepResults& prep,
                                                 x11WorkArrays& x11Arrays) {
  return {&prep.originalSeries,          &prep.preparedSeries,
          &prep.preparedSeries2,         &calendar.priorFactors,
          &calendar.extendedSeries,      &x11Arrays.x11ModSeries,
          &x11Arrays.x11Trend,           &x11Arrays.x11SIRatios,
          &x11Arrays.x11SeasonalFactors, &x11Arrays.x11SeasAdj,
          &x11Arrays.x11Irregular,       &x11Arrays.x11IrregWeights,
          &x11Arrays.x11ExtremeFactors,  &x11Arrays.x11YearSigma,
          &x11Arrays.x11TdFactors,       &x11Arrays.x11OutlierAdjusted,
          &x11Arrays.x11AuxFactorsA,     &x11Arrays.x11AuxFactorsB,
          &x11Arrays.priorAdjFactors,    &x11Arrays.regFactorTd,
          &x11Arrays.regFactorHol,       &x11Arrays.regFactorAO,
          &x11Arrays.regFactorLS,        &x11Arrays.regFactorTC,
          &x11Arrays.regFactorUser,      &x11Arrays.regFactorUserSeas,
          &x11Arrays.regFactorCombined,  &x11Arrays.x11SeriesCopy1,
          &x11Arrays.x11SeriesCopy2,     &x11Arrays.x11SeriesCopy3,
          &calendar.periodLengths,       &calendar.adjustedLengths,
          &calendar.leapDeviations};
}

// The work arrays of the series, workArrayLength + 1 elements each (1-based)
// from the series scratch memory; false (1016 reported) when it has none.
bool allocateSeriesWork(groupContext& group, calendarWork& calendarRec,
                        seatsWork& seats, seriesPrepResults& prep,
                        statementOptions& options, x11WorkArrays& x11Arrays);

// Saves the user-defined regressors in backup slot `slot` of
// userRegressorSets, from which the regression engine restores them
// (rstusr): the coefficient and fixed flag of each regressor of the
// user-defined group (code 317) under its label code, and, when copyValues
// is nonzero, the regressor values (rows x columns cells, at most
// workArrayLength x 52), the 52 user types, the count and the 52 label
// codes.  fatal is set (1016 reported) when no block for the values can be
// had.
int usrsave(groupContext& group, regarimaWork& regarima, stepControl& control,
            const double* values, int rows, int columns,
            const std::int32_t* types, int count, const std::int32_t* labels,
            int slot, int copyValues);

// The Easter windows of the holiday AIC test: 0 (no Easter effect) and then
// the given windows, in an array sized for them.
bool setEasterWindows(groupPools& pools, seriesPrepResults& prep,
                      const std::int32_t* windows, int count);

// The trend filter's I/C ratio for the end weights from its length (0: the
// default length) and the periods per year.
double icRatioOfLength(int length, int period);

}  // namespace zov
