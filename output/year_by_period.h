// Year-by-period tables: one row per calendar year and one column per month
// or quarter, with an optional statistic for each year (STAT), an optional
// summary row over the years and up to two footnotes.
//
// The rows go through three data objects of the BY group, named "MTs"
// (monthly) or "QTs" (quarterly), which share one row record in the
// procedure state (ybyYear, ybyValues, the three mark arrays, ybyStat,
// controlVar, emptyText):
//   yearByPeriod[0]  YEAR, the periods, control_var, STAT
//   yearByPeriod[1]  YEAR, the periods, control_var
//   yearByPeriod[2]  Space1, Space2, YEAR, then per period its value and its
//                    Extremes, Outliers and LevelShifts marks
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// Creates the three objects of the current BY group from the group's
// period as read (12 monthly, anything else quarterly): the PROC statement's,
// or the one the time ID variable shows when none was given.
void defmts(outputContext& state, int period);
// Creates the marks object of a monthly group (defmts calls it last).
void defmarks(outputContext& state);
// Each object alone, with the calls of the matching part of defmts.
void defmstat(outputContext& state);   // monthly, with STAT
void defmvals(outputContext& state);   // monthly, without STAT
void defqstat(outputContext& state);   // quarterly, with STAT
void defqvals(outputContext& state);   // quarterly, without STAT
void defqmarks(outputContext& state);  // quarterly marks

// Row statistics (the STAT column) and summary rows of prtsrs.
enum ybyRowStat : int {
  kStatNone = 0,
  kStatTotal = 1,
  kStatMean = 2,
  kStatRms = 3,
  kStatYearArray = 4,  // nothing fills the array: shown as kStatNone
  kStatCaller = 5,
  kStatStdDev = 6,
  kStatRmsAbout1 = 7,
};
enum ybySummary : int {
  kSumNone = 0,
  kSumTotal = 1,
  kSumMean = 2,
  kSumRms = 3,
  kSumRootMean = 4,
  kSumRmsAbout1 = 5,
};

struct ybyTable {
  int title = 0;        // catalogue 637 message of the title
  int nameMessage = 0;  // message whose text (<= 3 characters) names it
  int rowStat = 0;      // 0..7
  int summary = 0;      // 0..5
  int footnote = 0;     // 0 none, 1 grand total (637/262), 2 (637/261)
  int grandStat = 0;    // footnote 2: 0 RMS, 1 RMS about 1, else std dev
  int firstYear = 0;
  int start = 0;  // 0-based position of the first value in its year
  int count = 0;
  const double* values = nullptr;
  double extra1 = 0;  // shown in footnote 637/261
  double extra2 = 0;
  int percent = 0;  // nonzero: values times 100, percent template
  const double* yearValues = nullptr;  // STAT of each row for rowStat 5
  int titleArgs[3] = {-1, -1, -1};     // -1 none, 0 empty, n the text of 637/n
  // The argument of the second label's text when that text takes one (the
  // list of per-period seasonal filters of table D10), or none.
  const char* secondTitleArg = nullptr;
};

// Shows one numbered table of the current series as a year-by-period table
// (the 18 arguments of the writer, gathered in a record).
void prtsrs(outputContext& state, const ybyTable& t);
// The same with the arguments in the writer's order.
void prtsrs(outputContext& state, int title, int nameMessage, int rowStat,
            int summary, int footnote, int grandStat, int firstYear, int start,
            int count, const double* values, double extra1, double extra2,
            int percent, const double* yearValues, int titleArg1, int titleArg2,
            int titleArg3, const char* secondTitleArg = nullptr);

// A series whose dates carry extreme-value, outlier and level-shift marks,
// shown through the marks object: the template shows the positive marks as
// notes on their dates, and each footnote (message 637/footnote with the
// count as a real) counts the dates with a positive mark.  No row statistic
// and no summary row.
struct ybyNotesTable {
  int title = 0;
  int nameMessage = 0;
  int footnotes[3] = {};  // extremes, outliers, level shifts; 0 for none
  int firstYear = 0;
  int start = 0;
  int count = 0;
  const double* values = nullptr;
  const std::int32_t* marks[3] = {};  // one mark per value, each kind
  int percent = 0;
  int titleArgs[3] = {-1, -1, -1};
};
void prtsrsn(outputContext& state, const ybyNotesTable& t);

}  // namespace zov
