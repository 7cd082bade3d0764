// The judgement of a cell against its column's rule, shared by every reader
// of a data set and the tests generated from the column tables.
#include "common/column_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "common/missing_value.h"

namespace zov {
namespace {

// The rule text lists the words in this order.
constexpr std::string_view kWords[] = {"DAY", "MONTH"};
constexpr columnRule kWhole{"_LAG_",
                            cellHolds::whole,
                            1,
                            36,
                            {},
                            blankMeans::lagOne,
                            badCell::rowSkipped};
// For a flag both bounds are themselves allowed values.
constexpr columnRule kFlag{
    "_NOEST_",          cellHolds::flag, 0, 1, {}, blankMeans::estimated,
    badCell::rowSkipped};
// These bounds stand for no limit: the rule text leaves them out, yet an infinity still falls
// outside.
constexpr columnRule kReal{
    "X", cellHolds::real,     -kColumnAnyNumber, kColumnAnyNumber,
    {},  blankMeans::missing, badCell::refused};
// For a rate the bounds are open: 0.7 is taken, but 0 and 1 are both out of range.
constexpr columnRule kRate{"_TCPARM_",           cellHolds::rate, 0, 1, {},
                           blankMeans::notGiven, badCell::notUsed};
// The two zeros are no limits here; a word is judged against the list alone.
constexpr columnRule kWord{
    "_PULSE_",       cellHolds::word, 0, 0, kWords, blankMeans::notGiven,
    badCell::notUsed};

TEST(ColumnTable, NumberCells) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const columnRule* rule;
    double value;
    cellVerdict expected;
  };
  // The order of the checks shows in the verdicts. Missing values, special ones included, are
  // blank before any range applies, while an ordinary NaN is out of range. The range comes before
  // wholeness: 36.5 is out of range, 1.5 is fractional. There is no tolerance at a bound, so a
  // flag of 1.000000000001 is out of range and not rounded to 1.
  const Case cases[] = {
      {&kWhole, 3, cellVerdict::taken},
      {&kWhole, kMissing, cellVerdict::blank},
      {&kWhole, specialMissing('A'), cellVerdict::blank},
      {&kWhole, 1.5, cellVerdict::fractional},
      {&kWhole, 37, cellVerdict::outOfRange},
      {&kWhole, 36.5, cellVerdict::outOfRange},
      {&kWhole, 0, cellVerdict::outOfRange},
      {&kWhole, nan, cellVerdict::outOfRange},
      {&kFlag, 1, cellVerdict::taken},
      {&kFlag, 0, cellVerdict::taken},
      {&kFlag, 1.000000000001, cellVerdict::outOfRange},
      {&kFlag, 0.5, cellVerdict::fractional},
      {&kFlag, -1, cellVerdict::outOfRange},
      {&kReal, -1e300, cellVerdict::taken},
      {&kReal, inf, cellVerdict::outOfRange},
      {&kReal, -inf, cellVerdict::outOfRange},
      {&kReal, nan, cellVerdict::outOfRange},
      {&kRate, 0.7, cellVerdict::taken},
      {&kRate, 1, cellVerdict::outOfRange},
      {&kRate, 0, cellVerdict::outOfRange},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judgeCell(*c.rule, c.value), c.expected)
        << c.rule->name << " " << columnCellText(c.value);
}

TEST(ColumnTable, TextCellsAndTheirRuleText) {
  // Case and trailing blanks do not count, so "month  " matches MONTH. A lone "." is a blank cell,
  // as an empty one is, and not an unknown word.
  EXPECT_EQ(judgeCell(kWord, std::string_view("month  ")), cellVerdict::taken);
  EXPECT_EQ(judgeCell(kWord, std::string_view("  ")), cellVerdict::blank);
  EXPECT_EQ(judgeCell(kWord, std::string_view(".")), cellVerdict::blank);
  EXPECT_EQ(judgeCell(kWord, std::string_view("WEEK")),
            cellVerdict::unknownWord);
  EXPECT_EQ(columnRuleText(kWord), "one of DAY or MONTH");
  EXPECT_EQ(columnRuleText(kWhole), "a whole number from 1 to 36");
  EXPECT_EQ(columnRuleText(kReal), "a finite number");
  // All the digits are kept, since a message showing 1 for this refused flag would hide why it was
  // refused.
  EXPECT_EQ(columnCellText(1.000000000001), "1.000000000001");
}

}  // namespace
}  // namespace zov
