// One description of the columns of a data set the system reads: per
// column its canonical name, what its cells hold, their range, what a blank
// cell means and what a cell outside its rule does to its row.  Every
// reader of a data set keeps a table of columnRule (or of a record that
// starts with one: the event data sets add their place in the row and
// their writer's label, a stored model the row kind a rule holds for),
// judges each cell it reads with judgeCell, and the generated tests walk
// the same table, so that a column added to a table is read, checked and
// tested alike.
//
// Usage:
//   inline constexpr std::string_view kPulseWords[] = {"DAY", "MONTH"};
//   inline constexpr columnRule kColumns[] = {
//       {"DATE", cellHolds::date, -kColumnAnyNumber, kColumnAnyNumber, {},
//        blankMeans::rowSkipped, badCell::rowSkipped},
//       {"_PULSE_", cellHolds::word, 0, 0, kPulseWords,
//        blankMeans::notGiven, badCell::notUsed},
//   };
//   switch (judgeCell(kColumns[0], value)) {
//     case cellVerdict::taken: ... use it;
//     case cellVerdict::blank: ... what rule.blank says;
//     default: a WARNING naming the data set, the row, the column, the value
//              (columnCellText), columnRuleText(rule) and what rule.bad does.
//   }
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zov {

// What the cells of a column hold.
enum class cellHolds : std::uint8_t {
  name,      // a text taken as written: a name, a key, a label
  word,      // a text: one of the column's closed set of words, any case
  whole,     // a whole number from low to high
  flag,      // 0 or 1
  real,      // a finite number from low to high
  date,      // a date: a whole number of days from low to high
  datetime,  // a datetime: a finite number of seconds from low to high
  rate,      // a finite number strictly between low and high
};

// What a blank cell (a missing value, or an empty or "." text) means.
enum class blankMeans : std::uint8_t {
  nothing,     // a value to come (a statistic, an estimate to start from)
  notGiven,    // not given: what the cell sets keeps its default
  zero,        // 0, as the column left out gives
  estimated,   // the flag 0: the coefficient is estimated
  lagOne,      // lag 1, said in a WARNING
  factorOne,   // factor 1 (every unnumbered row of a component in one factor)
  seasons,     // the series' number of seasons
  missing,     // a missing value of the series the column holds
  rowSkipped,  // the row cannot be used: skipped with a WARNING
};

// What a cell outside its rule does.
enum class badCell : std::uint8_t {
  notUsed,     // taken as blank, named in a WARNING
  rowSkipped,  // the row is skipped, named in a WARNING
  refused,     // an ERROR: what needs the column is not done
};

struct columnRule {
  const char* name;  // canonical: read in any case, written as here
  cellHolds holds;
  double low;
  double high;
  std::span<const std::string_view> words;  // cellHolds::word: the set
  blankMeans blank;
  badCell bad;
  // A word column whose set is a family of names (the names of intervals,
  // with a multiplier and a shift): true for a name of the family.  The
  // first word then names the family and the others are its common names,
  // as the messages give them.
  bool (*known)(std::string_view) = nullptr;
};

// The range of a number cell that any finite number may take.
inline constexpr double kColumnAnyNumber = 1.7976931348623157e308;

// The judgement of one cell against its column's rule.
enum class cellVerdict : std::uint8_t {
  taken,        // the value is used as written
  blank,        // what the rule's blank means
  fractional,   // a fraction where a whole number (or a flag) is held
  outOfRange,   // outside the range, or not a finite number
  unknownWord,  // a text that is none of the column's words
};

// A number cell: blank when it is a missing value; a NaN or an infinity
// that is not a missing value, and a missing value read from a cell written
// as no number (nan, inf, a text in a text column bound as numbers: its
// text kept, missingWrittenText), are out of range.  A text column's
// number cell (none is read) is taken.
cellVerdict judgeCell(const columnRule& rule, double value);
// A text cell: blank when empty, all blanks or "."; a word column takes
// one of its words in any case (leading and trailing blanks ignored).
cellVerdict judgeCell(const columnRule& rule, std::string_view text);

// What the column's cells hold, as the messages say it: "a whole number
// from 1 to 36", "one of DECAY or GROWTH", "the name of an interval, such
// as DAY, WEEK or MONTH".
std::string columnRuleText(const columnRule& rule);
// The text of a missing value read from a cell written as no number: nan
// or inf as written (missingWrittenText), a text of a text column bound as
// numbers as the host read it (xdsmtext); "" for any other value.
std::string columnWrittenText(double value);
// A number cell as the messages give it: every digit it needs to be told
// from its neighbours (1.000000000001 is not 1); a missing value read from
// a number no value holds, or a text that is no number, as it was written
// (nan, -Inf, abc).
std::string columnCellText(double value);

}  // namespace zov
