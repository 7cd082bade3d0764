// The numbered-table printer of the X-11 passes and the regARIMA stage.
//
// `table` shows positions first..last of a series as the year-by-period
// table of its number (title, short name and OUT= slot from the table
// dictionary), with the row statistic and summary that the option `iopt`
// chooses, and, for tables with a continuation heading, a second block of
// the values beyond the last observation (the forecasts, or one year of
// projected values).  Missing values (a missing observation among them)
// print as missing;
// in the log-additive mode values other than extreme-value weights print
// exponentiated.  Nothing is printed while the X-11 printing switch is off
// (the trials of the transformation test).
//
// Table kinds 1-22 are the kinds the passes give with each table; kind
// selects whether the values are factors or levels, the percent display,
// the continuation and the summary.
#pragma once

#include "common/procstate.h"

namespace zov {

int table(groupContext& group, outputContext& out, seriesContext& seriesRec,
          stepContext& step, x11Work& x11, const double* series, int first,
          int last, int kind, int variant, int iopt, const double* extra,
          int tableNumber);

// Prints table A (selector <= 3) or B (selector 4) over first..last when its
// print flag is set and then saves it when its OUT= flag is set; a selector
// above 4 does nothing.  tabpair saves from posX11Start when the OUT= data
// set extends backward; tabpair2 over the union of two spans where the
// OUT= data set extends that way.
int tabpair(groupContext& group, outputContext& out, seriesContext& seriesRec,
            stepContext& step, x11Work& x11, const double* series, int first,
            int last, int kind, int variant, int iopt, int selector, int tableA,
            int tableB, const double* extra);
int tabpair2(groupContext& group, outputContext& out, seriesContext& seriesRec,
             stepContext& step, x11Work& x11, const double* series, int first,
             int last, int first2, int last2, int kind, int variant, int iopt,
             int selector, int tableA, int tableB, const double* extra);

// The OUT= flag of table n for the current variable (0 without a plan).
bool tableSaved(const seriesPlacement& state, int n);

// Prints (when its print flag is set) and saves (when its OUT= flag is set)
// one table; the save is skipped once the fatal-error flag is set.
int printAndSave(groupContext& group, outputContext& out,
                 seriesContext& seriesRec, stepContext& step, x11Work& x11,
                 const double* series, int first, int last, int kind,
                 int variant, int iopt, const double* extra, int tableNumber);

// Saves one table for OUT= (savout) as the printer shows it: the values of
// a log-additive decomposition other than extreme-value weights (kind 17)
// are taken out of their logarithms first.
int saveTable(groupContext& group, outputContext& out, seriesContext& seriesRec,
              stepContext& step, const double* series, int first, int last,
              int kind, int tableNumber);

// The note 821 after a printed trend table (B7, C7, D7, D12) whose values
// at or below zero were replaced inside the span of the series: the table's
// short name and the message, when the table is printed.
void trendReplacedNote(const outputContext& out,
                       const seriesSelections& selections, int tableNumber,
                       const char* name);

}  // namespace zov
