// savout: puts one numbered table of the current series into the OUT= data
// set of the BY group.
//
// The OUT= data set is built column by column: every (analysis variable,
// selected table) pair is one column, numbered across the variables in the
// order of the variables and of the tables' OUT= slots (the plan that the
// data-set set-up keeps in outSlotColumns).  The columns go to the first
// file of the input pair in that order, one after the other; the OUT=
// writer later turns them into rows.  A column that no pass fills is written
// as missing values with a note, either when a later column is saved or
// when the group ends (table number 0).
#pragma once

#include "common/procstate.h"

namespace zov {

// Writes the column of table `table` from series positions first..last (the
// value at position l goes to row l + o of the column, see the procedure
// state's outRowBase), after the missing columns before it.  Table 0
// completes every remaining column of the group.  Nothing is written while
// the X-11 printing switch is off (the trials of the transformation test).
int savout(groupLayout& groupLayout, outputLabels& labels,
           seriesContext& seriesRec, stepContext& step, const double* series,
           int first, int last, int table);

// savout with table 0: the OUT= writer's completion of a group.
void savoutComplete(groupLayout& groupLayout, outputLabels& labels,
                    seriesContext& series, stepContext& step);

// The OUT= columns of the current series, which is not adjusted (and with
// `later` those of the series after it in the group, which are not adjusted
// either), written missing at once and without the notes of a table not
// produced: the series' ERROR already says that it has no result, and a note
// that its columns hold missing values would be untrue when the step then
// adjusts no series and does not write OUT= at all.  Columns of earlier
// series still to be written get their notes as at any other time.
void savoutNotAdjusted(groupLayout& groupLayout, outputLabels& labels,
                       seriesContext& seriesRec, stepContext& step,
                       bool later);

}  // namespace zov
