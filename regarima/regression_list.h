// The regression-variable list of the regARIMA model: up to 80 regressors,
// each with a label code (a 637 message number), an integer parameter (an
// outlier's observation, a holiday window, a stock day), a type code, a
// fixed flag and a coefficient, gathered into groups that carry a group code,
// with one design-matrix column per regressor and the series last.
//
// Type families: constant 1; seasonal 2, 3, 19, 20, 30, 31, 38; trading day
// 4, 8, 21, 25, 32, 36, 41-43, 46-48; length of month 5, 9, 22, 26, 33, 37;
// length of quarter 6, 23, 34; leap year 7, 24, 35; holiday 10-12, 27, 29,
// 49-53; AO 13, 16; LS and ramps 14, 15, 17, 44, 45, 54; TC 39, 40; user 18;
// missing value 28; SO 55.  Types 13, 14, 15, 39 count their observation from
// seriesStart, types 16, 17, 28, 40 from the start of the model span.
//
// Arrays of the state are indexed from 1 (by slot or by regressor number).
// Every operation returns at once when a call it makes sets the fatal flag.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "regarima/regressor_codes.h"

namespace zov {

// The most regressors the model holds.
inline constexpr int kMostRegressors = 80;

// Empties the regression-variable list, the held-out lists and the list of
// user-defined regressor variables, and clears the model flags that the
// predefined regressors keep.
int regclr(regarimaWork& regarima, seriesPrepResults& prep);

// Inserts one regressor in its place and group.  Every duplicate is refused
// (637/798 with its label; the list is unchanged) before anything is
// inserted; an 81st regressor gives 637/799 and the fatal flag (the list is
// unchanged).
int addreg(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, double coefficient, std::int32_t label,
           std::int32_t parameter, std::int32_t group, std::int32_t type,
           std::int32_t fixed);

// Deletes regressors first..first+count-1 with their design-matrix columns
// (rows rows); a group left empty is removed.
int delreg(regressionLists& regression, stepControl& control, int first,
           int rows, int count);

// Deletes user-defined regressor variable k from the user-regressor data.
int delusr(userRegressorTables& userTables, userRegressorSettings& userSettings,
           stepControl& control, int k);

// Moves the fixed regressors (kind 1) or all regressors (kind 2) to the
// held-out list and removes their effect from series[1..modelSpanLength]
// (series[0] is observation 1; the effect is read from position i + offset).
int fixout(groupLayout& groupLayout, regarimaWork& regarima,
           seriesContext& seriesRec, stepControl& control, double* series,
           int offset, int rows, int kind);

// Returns the held-out regressors of that kind and adds their effect back.
int fixback(groupLayout& groupLayout, outputLabels& labels,
            regarimaWork& regarima, seriesContext& seriesRec,
            stepControl& control, double* series, int offset, int set,
            int kind);

// Restores the saved user-defined regressor set `set` (0 or 1).
int rstusr(groupLayout& groupLayout, outputLabels& labelsRec,
           regarimaWork& regarima, seriesContext& series, stepControl& control,
           int set, int kind);

// Deletes every length-of-month, length-of-quarter and leap-year regressor;
// an adjustmentKind of 0 becomes 4.
int dellpy(regressionLists& regression, stepControl& control,
           std::int32_t& adjustmentKind, int rows);

// regressorFixedSummary := 0 no regressor has a value, 1 none of those with a
// value is fixed, 2 some are, 3 all have values and all are fixed.  Returns
// the summary.
int fixsumm(regressionLists& state);

// Adds the calendar regressors of a trading-day kind or a holiday.
int addcal(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, int stockDay, seriesDate date, int skip,
           int window, int period, int tradingDayKind, int holiday,
           int windowEnd);

// Fills the design-matrix columns of outlier regressors first..last (rows
// rows, observation 1 at `start`, span offset `offset`); an outlier outside
// the span is reported (637/800, 801) and deleted, and last decreases.
int otlcols(outputLabels& labels, regarimaWork& regarima, seriesContext& series,
            stepControl& control, seriesDate start, int rows, int offset,
            int first, int& last);

// result[i] := a[i] + b[i] (additive decomposition) or a[i] * b[i] for
// i = first..last (arrays indexed from 1).
int cmbsrs(seriesSelections& state, double* result, const double* a,
           const double* b, int first, int last);

// The first group whose code is `code`; 0 when none (also for an empty
// list).
int findGroup(regressionLists& state, std::int32_t code);

// 1 when any regressor of group g is fixed.
int groupAnyFixed(regressionLists& state, int g);

// 1 for the outlier types kept in date order among the groups.
bool datedOutlierType(int type);

// Regressor i belongs to the user-defined group.
bool inUserGroup(const regressionLists& state, int i);

// The type by which the effect of regressor i is judged when the user
// variables carry user types.  The user variables take the entries of the
// list of user types in model order, u counting them (from 0): every member
// of the user-defined group, whatever type it was given, and every
// user-seasonal or user-holiday variable takes the next entry, and a plain
// user variable (type 18) is judged by that entry.  Other regressors keep
// their own type.
int userJudgedType(const regressionLists& regression,
                   const userRegressorSettings& userSettings, int i, int& u);

}  // namespace zov
