// The columns of a custom interval's data set (named through INTERVALDS):
// what each cell holds, its range, what a blank cell means and what a cell
// outside its rule does.  The reader judges every cell of every row by this
// table, on the table path and on the direct path alike, and the generated
// check among the tests walks it.
//
// The rows are the periods of the interval, in order, one a row: a row
// cannot be skipped without moving every period after it, so a BEGIN or an
// END that cannot be used refuses the data set (the interval is not used)
// and names the row; a SEASON that cannot be used is not used, and the
// row's period has no season.
#pragma once

#include <iterator>

#include "common/column_table.h"
#include "interval/calendar.h"

namespace zov {

// The largest season number: the largest cycle an interval may have.
inline constexpr double kCustomSeasonMost = 2147483647;

// Dates of the calendar; BEGIN and END hold datetimes (seconds of the same
// calendar) when BEGIN has a datetime format or, without a format, when its
// values are too large to be days (see customColumn).
inline constexpr columnRule kCustomColumns[] = {
    // The first day of the row's period.
    {"BEGIN", cellHolds::date, kFirstDate, kLastDate, {},
     blankMeans::rowSkipped, badCell::refused},
    // The last day of the row's period; without the column, the day before
    // the next row's BEGIN (the last row's period is open).
    {"END", cellHolds::date, kFirstDate, kLastDate, {}, blankMeans::rowSkipped,
     badCell::refused},
    // The season number of the row's period; blank: the period has none.
    {"SEASON", cellHolds::whole, 1, kCustomSeasonMost, {},
     blankMeans::notGiven, badCell::notUsed},
};
inline constexpr int kCustomBegin = 0;
inline constexpr int kCustomEnd = 1;
inline constexpr int kCustomSeason = 2;
inline constexpr int kCustomColumnCount =
    static_cast<int>(std::size(kCustomColumns));

// A column's rule for data sets of dates or of datetimes.
constexpr columnRule customColumn(int column, bool datetime) {
  columnRule rule = kCustomColumns[column];
  if (datetime && rule.holds == cellHolds::date) {
    rule.holds = cellHolds::datetime;
    rule.low = kFirstDate * 86400;
    rule.high = kLastDate * 86400 + 86399;
  }
  return rule;
}

}  // namespace zov
