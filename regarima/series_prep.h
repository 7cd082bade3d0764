// Series preparation (EDITOR): lays one series out for the modelling stage
// and the X-11 decomposition and checks its settings against its data.
//
// It derives the positions of the extended layout (backcasts, observations,
// forecasts; position 1 is the first period of the first year), replaces
// every missing value and every value beyond 1e13 in magnitude by the
// missing replacement (1e9) with a missing-value regressor for the model to
// estimate, reports them in the MissingExtreme factoid, forces the additive
// decomposition where the data or the settings need it, and runs the
// settings checks.  A failed check clears `ok` (the driver then issues
// 637/51 and goes on with the next variable); every later check still runs.
#pragma once

#include <array>
#include <cstdint>

#include "common/procstate.h"

namespace zov {

// x11Requested: the X11 statement was given; modelRequested: some regARIMA
// statement was given.  Never sets ok to 1.  A set fatal-error flag after
// the regression list or the prior adjustment ends it at once.
int EDITOR(x12MainStructure& state, int x11Requested, int modelRequested,
           std::int32_t& ok);

// 1 when both are host missing values, 0 when exactly one is, else
// |a - b| < 3.834e-20.
int dbleqm(double a, double b);

// The double work arrays of a series: the preparation's and the X-11 work
// area.
inline std::array<double**, 33> seriesWorkArrays(x12MainStructure& st) {
  return {&st.originalSeries,     &st.preparedSeries,    &st.preparedSeries2,
          &st.priorFactors,       &st.extendedSeries,    &st.x11ModSeries,
          &st.x11Trend,           &st.x11SIRatios,       &st.x11SeasonalFactors,
          &st.x11SeasAdj,         &st.x11Irregular,      &st.x11IrregWeights,
          &st.x11ExtremeFactors,  &st.x11YearSigma,      &st.x11TdFactors,
          &st.x11OutlierAdjusted, &st.x11AuxFactorsA,    &st.x11AuxFactorsB,
          &st.priorAdjFactors,    &st.regFactorTd,       &st.regFactorHol,
          &st.regFactorAO,        &st.regFactorLS,       &st.regFactorTC,
          &st.regFactorUser,      &st.regFactorUserSeas, &st.regFactorCombined,
          &st.x11SeriesCopy1,     &st.x11SeriesCopy2,    &st.x11SeriesCopy3,
          &st.periodLengths,      &st.adjustedLengths,   &st.leapDeviations};
}

// The work arrays of the series, workArrayLength + 1 elements each (1-based)
// from the series scratch memory; false (1016 reported) when it has none.
bool allocateSeriesWork(x12MainStructure& state);

// Saves the user-defined regressors in backup slot `slot` of
// userRegressorSets, from which the regression engine restores them
// (rstusr): the coefficient and fixed flag of each regressor of the
// user-defined group (code 317) under its label code, and, when copyValues
// is nonzero, the regressor values (rows x columns cells, at most
// workArrayLength x 52), the 52 user types, the count and the 52 label
// codes.  fatal is set (1016 reported) when no block for the values can be
// had.
int usrsave(x12MainStructure& state, const double* values, int rows,
            int columns, const std::int32_t* types, int count,
            const std::int32_t* labels, int slot, int copyValues);

// The Easter windows of the holiday AIC test: 0 (no Easter effect) and then
// the given windows, in an array sized for them.
bool setEasterWindows(x12MainStructure& state, const std::int32_t* windows,
                      int count);

// The trend filter's I/C ratio for the end weights from its length (0: the
// default length) and the periods per year.
double icRatioOfLength(int length, int period);

}  // namespace zov
