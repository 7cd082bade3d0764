// Relation of two intervals (zintc).  Single cases: the relation worked by
// hand from where each interval's boundaries fall (noted per row).  Grid:
// every numeric relation is confirmed by stepping, so each claimed multiple
// really holds that many of the other intervals with shared boundaries.
#include <gtest/gtest.h>

#include <cmath>

#include "host_fixture.h"
#include "interval/step.h"

namespace zov {
namespace {

using IntRelate = intervalHostTest;

// A result: a number, or a letter for a special missing value ('.' the
// ordinary one).
struct Expect {
  double number;
  char letter;
};
constexpr Expect N(double v) { return {v, 0}; }
constexpr Expect L(char c) { return {0, c}; }

struct Case {
  const char* a;
  const char* b;
  Expect expected;
};

const Case kCases[] = {
    {"MONTH", "MONTH", N(0)},
    {"QTR", "MONTH", N(3)},
    {"MONTH", "QTR", N(-3)},
    {"YEAR", "QTR.2", L('S')},  // quarters from February
    {"MONTH2", "MONTH3", L('M')},
    {"MONTH", "DAY", N(1)},  // months hold 28 to 31 days
    {"DAY", "MONTH", N(-1)},
    {"MONTH", "WEEK", L('B')},
    {"HOUR", "DAY", N(-24)},
    {"DTHOUR5", "DAY", L('M')},
    {"WEEK.2", "R445MON", N(-1)},  // retail months begin on Mondays
    {"WEEK", "R445MON", L('S')},
    {"WEEK2", "R445MON", L('M')},
    {"R445QTR", "R454MON", N(3)},  // retail quarters agree
    {"R445MON", "R454MON", L('M')},
    {"YEARV", "WEEKV", N(1)},  // 52 or 53 ISO weeks
    {"WEEKV", "YEARV", N(-1)},
    {"WEEKV.2", "YEARV", L('S')},
    {"WEEK", "WEEKV", L('S')},  // Sunday and Monday starts
    {"WEEK.2", "WEEKV", N(0)},
    {"DAY7.4", "WEEKV", N(0)},     // seven days from Monday 4 January 1960
    {"WEEKDAY5", "HOUR", N(168)},  // a working week spans 7 days
    {"WEEKDAY", "DAY", N(1)},
    {"WEEKDAY23456W", "WEEKDAY", L('W')},  // Sat+Sun against Mon..Fri
    {"OBS4", "OBS2", N(2)},
    {"OBS", "DAY", L('B')},
    {"TENDAY", "MONTH", N(-3)},
    {"SEMIMONTH", "TENDAY", L('B')},
    {"YEAR", "HOUR", N(1)},
    // Weeks against hours: WEEK begins on Sunday, two days after the
    // Friday (1 January 1960) from which hours are counted.
    {"DTHOUR168", "WEEK", L('S')},
    {"DTHOUR168.49", "WEEK", N(0)},
    {"WEEK", "DTHOUR168", L('S')},
    {"WEEK", "DTHOUR168.49", N(0)},
    {"WEEK", "HOUR", N(168)},
    // ISO weeks begin on Monday 4 January 1960, 72 hours after the origin:
    // 168-hour intervals from there are the ISO weeks themselves.
    {"DTHOUR168.73", "WEEKV", N(0)},
    {"WEEKV", "DTHOUR168.73", N(0)},
    {"DTHOUR168", "WEEKV", L('S')},
    // TENDAY periods have 8 to 11 days: hours only divide them.
    {"HOUR", "TENDAY", N(-1)},
    {"DTHOUR240", "TENDAY", L('.')},
    // One working day a week (Saturday), every other week: Saturdays
    // 26 December 1959 (day -6), 9 January 1960 (day 8), ...: even days.
    {"WEEKDAY123456W2", "DAY2", N(7)},
    {"WEEKDAY123456W2", "DAY2.2", L('S')},
};

TEST_F(IntRelate, SingleCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
    const intervalDescriptor a = parse(c.a), b = parse(c.b);
    const double r = zintc(&a, &b);
    if (c.expected.letter == 0) {
      EXPECT_FALSE(notFinite(r));
      EXPECT_EQ(r, c.expected.number);
    } else {
      EXPECT_TRUE(isMissing(r));
      EXPECT_EQ(missingName(r), c.expected.letter);
    }
  }
}

TEST_F(IntRelate, UnknownCodesAreLogged) {
  intervalDescriptor a = parse("MONTH"), b = parse("MONTH");
  b.code = 99;
  EXPECT_TRUE(sameBits(zintc(&a, &b), kMissing));
  EXPECT_TRUE(host_.live().logContains("zintc: forgot a B code: 99"));
  a.code = 98;
  EXPECT_TRUE(sameBits(zintc(&a, &b), kMissing));
  EXPECT_TRUE(host_.live().logContains("zintc: forgot A code: 98"));
}

// Every numeric answer is confirmed on the calendar: for r = k >= 2 each A
// interval holds k B intervals and begins on a B boundary; for r = 0 the
// begins are the same; for r = 1 each A begin is a B begin.  Negative
// answers are checked with the roles exchanged.
TEST_F(IntRelate, NumericAnswersHoldOnTheCalendar) {
  const char* const names[] = {
      "DAY",     "DAY2",    "DAY7.4",   "WEEK",      "WEEK.2",   "WEEK2",
      "WEEKV",   "WEEKDAY", "WEEKDAY5", "WEEKDAY10", "TENDAY",   "SEMIMONTH",
      "MONTH",   "MONTH3",  "QTR",      "QTR.2",     "SEMIYEAR", "YEAR",
      "R445MON", "R454MON", "R445QTR",  "R544YR",    "YEARV",    "YEARV2"};
  int checked = 0;
  for (const char* an : names) {
    for (const char* bn : names) {
      const intervalDescriptor a = parse(an), b = parse(bn);
      const double r = zintc(&a, &b);
      if (notFinite(r)) continue;
      SCOPED_TRACE(::testing::Message() << an << " vs " << bn << " = " << r);
      const bool swap = r < 0;
      const intervalDescriptor& big = swap ? b : a;
      const intervalDescriptor& small = swap ? a : b;
      const double k = std::fabs(r);
      for (double x = -3000; x <= 3000; x += 211) {
        const double s = zintnx2(&big, x, 0);
        const double e = zintnx2(&big, x, 1);
        EXPECT_EQ(zintnx2(&small, s, 0), s);
        if (k >= 2) {
          EXPECT_EQ(zintck2(&small, s, e), k);
        } else if (r == 0) {
          EXPECT_EQ(zintnx2(&small, x, 0), s);
          EXPECT_EQ(zintnx2(&small, x, 1), e);
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace zov
