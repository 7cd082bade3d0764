/*
 * Checks the holiday and week routines against answers reached by other means: literal day
 * numbers, a day-by-day scan of the month, and counts rebuilt from weekdays. The helpers nth,
 * last, moved and oudin feed expected(), which a sweep over years and codes compares with holdate.
 * The week tests likewise rebuild each result from the calendar functions or a table of ISO year
 * starts. Dates are day counts from 1 January 1960, and weekdays run from 1 for Sunday to 7 for
 * Saturday.
 */
#include "interval/holiday.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "interval/calendar.h"
#include "numeric/missing.h"

namespace zov {
namespace {

// Compares bit patterns, not values, because a NaN is unequal even to itself under ==. Results
// expected to be missing go through this instead of EXPECT_EQ.
bool same(double a, double b) { return doubleBits(a) == doubleBits(b); }

// Published dates (python3: (date(y, m, d) - date(1960, 1, 1)).days).
struct HolidayCase {
  int code;
  int year;
  double date;
};
// The dates are literals, so an error shared by holdate and the calendar helpers behind expected()
// would still show here.
constexpr HolidayCase kPublished[] = {
    {21, 2023, 23337},  // Thanksgiving 2023-11-23
    {21, 2018, 21510},  // 2018-11-22 (1 November a Thursday)
    {29, 2021, 22431},  // Memorial Day 2021-05-31
    {29, 2017, 20968},  // 2017-05-29 (1 May a Monday)
    {35, 2018, 21367},  // Canada Day observed 2018-07-02
    {39, 2017, 21133},  // Veterans Day (federal) 2017-11-10
    {44, 2022, 22816},  // Juneteenth (postal) 2022-06-20
    {36, 2024, 23390},  // MLK Day 2024-01-15
    {29, 2024, 23523},  // Memorial Day 2024-05-27
    {28, 2024, 23621},  // Labor Day 2024-09-02
    {41, 2024, 23663},  // Columbus Day 2024-10-14
    {32, 2024, 23663},  // Thanksgiving (Canada) 2024-10-14
    {37, 2024, 23425},  // Presidents Day 2024-02-19
    {34, 2024, 23516},  // Victoria Day 2024-05-20
    {30, 2024, 23508},  // Mother's Day 2024-05-12
    {25, 2024, 23543},  // Father's Day 2024-06-16
    {20, 2024, 23466},  // Easter 2024-03-31
};

TEST(Holidays, PublishedDates) {
  for (const HolidayCase& c : kPublished)
    EXPECT_EQ(holdate(c.code, c.year), c.date)
        << holname(c.code) << " " << c.year;
}

// Independent holiday rules by scanning the days of a month.
double nth(int y, int m, int weekday, int n) {
  int seen = 0;
  for (int d = 1; d <= daysInMonth(y, m); ++d) {
    const double date = ymddt(y, m, d);
    // The count rises only on a matching weekday, since && skips ++seen otherwise. For nth(2018,
    // 11, 5, 4) the Thursdays are 1, 8, 15 and 22 November, so the 22nd is returned.
    if (wdayofdt(date) == weekday && ++seen == n) return date;
  }
  // Reached when the month has fewer than n such weekdays; unlike nthwkday, there is no fallback
  // to the last one.
  return kMissing;
}
double last(int y, int m, int weekday) {
  // Scanning back from the month's end makes the first match the last such weekday, whether the
  // month holds four or five.
  for (int d = daysInMonth(y, m); d >= 1; --d) {
    const double date = ymddt(y, m, d);
    if (wdayofdt(date) == weekday) return date;
  }
  return kMissing;
}
// Moved off a weekend: Sunday to Monday, and (federal) Saturday to Friday.
double moved(double date, bool federal) {
  // At most one shift applies. Sunday 1 July 2018 becomes the 2nd; Saturday 11 November 2017
  // becomes the 10th if federal and otherwise stays.
  if (wdayofdt(date) == 1) return date + 1;
  if (federal && wdayofdt(date) == 7) return date - 1;
  return date;
}
// Easter by Oudin's algorithm (1940, as in Tondering's calendar FAQ).
double oudin(int y) {
  // All divisions here must truncate as integers. For 2024: g = 10, c = 20, h = 214 % 30 = 4, i =
  // 4, j = 2521 % 7 = 1 and l = 3, giving 31 March.
  const int g = y % 19, c = y / 100;
  const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
  // Changes h only when it is 28 or 29: 29 becomes 28, and 28 becomes 27 only if g is above 10.
  const int i = h - (h / 28) * (1 - (29 / (h + 1)) * ((21 - g) / 11));
  const int j = (y + y / 4 + i + 2 - c + c / 4) % 7;
  const int l = i - j;
  // l + 28 is a day counted from the start of March. From l = 4 on the month becomes 4 and 31 is
  // taken off, so l = 4 gives 1 April.
  const int month = 3 + (l + 40) / 44;
  return ymddt(y, month, l + 28 - 31 * (month / 4));
}
double expected(int code, int y) {
  switch (code) {
    case 20:
      return oudin(y);
    case 21:
      return nth(y, 11, 5, 4);
    case 22:
      return ymddt(y, 12, 26);
    case 23:
      return ymddt(y, 7, 1);
    case 24:
      return ymddt(y, 12, 25);
    case 25:
      return nth(y, 6, 1, 3);
    case 26:
      return ymddt(y, 10, 31);
    case 27:
      return ymddt(y, 7, 4);
    case 28:
      return nth(y, 9, 2, 1);
    case 29:
      return last(y, 5, 2);
    case 30:
      return nth(y, 5, 1, 2);
    case 31:
      return ymddt(y, 1, 1);
    case 32:
      return nth(y, 10, 2, 2);
    case 33:
      return ymddt(y, 2, 14);
    case 34:
      // Picks the Monday within 18 to 24 May. In 2024 the third Monday is the 20th and stands; in
      // 2023 it is the 15th, so the fourth, the 22nd, is used.
      return nth(y, 5, 2, 3) >= ymddt(y, 5, 18) ? nth(y, 5, 2, 3)
                                                : nth(y, 5, 2, 4);
    case 35:
      return moved(ymddt(y, 7, 1), false);
    case 36:
      return nth(y, 1, 2, 3);
    case 37:
      return nth(y, 2, 2, 3);
    case 38:
      return ymddt(y, 11, 11);
    case 39:
      // Codes 39 and 40 share a base date and differ only when it falls on a Saturday, as do 43
      // and 44.
      return moved(ymddt(y, 11, 11), true);
    case 40:
      return moved(ymddt(y, 11, 11), false);
    case 41:
      return nth(y, 10, 2, 2);
    case 42:
      return ymddt(y, 6, 19);
    case 43:
      return moved(ymddt(y, 6, 19), true);
    case 44:
      return moved(ymddt(y, 6, 19), false);
  }
  return kMissing;
}

TEST(Holidays, EveryHolidayOfEveryYear) {
  // The span takes in 2000, a leap year, and 2100, which is not one. ASSERT stops at the first
  // mismatch.
  for (int y = 1950; y <= 2100; ++y)
    for (int code = kFirstHoliday; code <= kLastHoliday; ++code)
      ASSERT_EQ(holdate(code, y), expected(code, y))
          << holname(code) << " " << y;
}

TEST(Holidays, NamesCodesAndYears) {
  for (int code = kFirstHoliday; code <= kLastHoliday; ++code) {
    const char* name = holname(code);
    const int length = static_cast<int>(std::strlen(name));
    // The round trip also requires names to be distinct: two codes sharing a name could not both
    // come back.
    EXPECT_EQ(holcode(name, length), code) << name;
    EXPECT_EQ(holnamdt(name, length, 2024), holdate(code, 2024)) << name;
  }
  EXPECT_EQ(holcode("MLK", 3), 36);
  // Matching is exact, so a counted trailing blank or lower case gives code 0.
  EXPECT_EQ(holcode("MLK ", 4), 0);
  EXPECT_EQ(holcode("mlk", 3), 0);
  EXPECT_EQ(holcode("THANKSGIVINGX", 12), 21);  // the length decides
  EXPECT_TRUE(same(holnamdt("XMAS", 4, 2024), kMissing));

  // Two-digit years go through the cutoff; others out of range are missing.
  const double widened =
      static_cast<double>(widenYear(21, twoDigitYearCutoff()));
  // The expected year is widened with the cutoff in force, so the check does not depend on its
  // setting.
  EXPECT_EQ(holdate(31, 21), ymddt(widened, 1, 1));
  EXPECT_TRUE(same(holdate(31, 1581), kMissing));
  EXPECT_TRUE(same(holdate(19, 2020), kMissing));
  EXPECT_TRUE(same(holdate(45, 2020), kMissing));
  EXPECT_TRUE(same(holdate(31, kMissing), kMissing));
  EXPECT_EQ(holdate(24, 20000), ymddt(20000, 12, 25));
}

TEST(Holidays, NthWeekday) {
  // python3 dates: 2021-02-26 is 22337, 2021-05-31 is 22431.
  EXPECT_EQ(nthwkday(5, 6, 2, 2021), 22337);  // no fifth Friday: the fourth
  EXPECT_EQ(nthwkday(9, 2, 5, 2021), 22431);  // n above 5 is 5: last Monday
  EXPECT_EQ(nthwkday(1, 2, 2, 2021), nth(2021, 2, 2, 1));
  // Arguments are n, weekday, month, year. Only n above the range is clamped; n of 0, weekdays 0
  // and 8, and month 13 give missing.
  EXPECT_TRUE(same(nthwkday(1, 0, 2, 2021), kMissing));
  EXPECT_TRUE(same(nthwkday(1, 8, 2, 2021), kMissing));
  EXPECT_TRUE(same(nthwkday(0, 2, 2, 2021), kMissing));
  EXPECT_TRUE(same(nthwkday(1, 2, 13, 2021), kMissing));
}

TEST(Weeks, SundayWeekDates) {
  EXPECT_EQ(weekdt(2021, 1, 1), 22283);  // python3: 2021-01-03
  for (int y = 1990; y <= 2040; ++y) {
    // Week 1 starts on the Sunday on or before 4 January.
    const double jan4 = ymddt(y, 1, 4);
    // 4 January 2021 is a Monday, weekday 2, so one day comes off and week 1 starts on the 3rd.
    const double start = jan4 - (wdayofdt(jan4) - 1);
    const double next = ymddt(y + 1, 1, 4) - (wdayofdt(ymddt(y + 1, 1, 4)) - 1);
    EXPECT_EQ(weekdt(y, 1, 1), start) << y;
    EXPECT_EQ(weekdt(y, 2, 7), start + 13) << y;
    for (int d = 1; d <= 7; ++d) {
      const double r = start + 52 * 7 + (d - 1);
      // Week 53 exists only if it begins before the next year's week 1. The starts for 2020 and
      // 2021 are 371 days apart, so 2020 has one; 2021 spans 364 days and gives missing.
      EXPECT_TRUE(same(weekdt(y, 53, d), r < next ? r : kMissing)) << y;
    }
  }
  EXPECT_TRUE(same(weekdt(2021, 0, 1), kMissing));
  EXPECT_TRUE(same(weekdt(2021, 54, 1), kMissing));
  EXPECT_TRUE(same(weekdt(2021, 1, 8), kMissing));
}

// Monday of ISO week 1 of 1989 .. 2042 (python3:
// date.fromisocalendar(y, 1, 1) - date(1960, 1, 1)).
constexpr double kIsoWeekOne[] = {
    10594, 10958, 11322, 11686, 12057, 12421, 12785, 13149, 13513, 13877, 14248,
    14612, 14976, 15340, 15704, 16068, 16439, 16803, 17167, 17531, 17895, 18266,
    18630, 18994, 19358, 19722, 20086, 20457, 20821, 21185, 21549, 21913, 22284,
    22648, 23012, 23376, 23740, 24104, 24475, 24839, 25203, 25567, 25931, 26295,
    26666, 27030, 27394, 27758, 28122, 28493, 28857, 29221, 29585, 29949};

TEST(Weeks, IsoWeeksOfEveryDay) {
  // The last day, 31 December 2040, is itself the start of ISO year 2041, so the search reads the
  // 2042 entry; extending this range needs a longer table.
  for (double x = ymddt(1990, 1, 1); x <= ymddt(2040, 12, 31); ++x) {
    int k = 0;
    while (kIsoWeekOne[k + 1] <= x) ++k;
    const double isoYear = 1989 + k;
    // For 22281 the year start is 21913, 368 days earlier: floor(368 / 7) + 1 = 53, and the day is
    // 368 - 364 + 1 = 5.
    const double isoWeek = std::floor((x - kIsoWeekOne[k]) / 7) + 1;
    const double isoDay = x - kIsoWeekOne[k] - 7 * (isoWeek - 1) + 1;
    double y, w, d;
    ASSERT_EQ(weeknum(x, 'V', 1, &y, &w, &d), 0);
    ASSERT_TRUE(y == isoYear && w == isoWeek && d == isoDay)
        << x << ": " << y << " " << w << " " << d;
    ASSERT_EQ(
        isowkdt(static_cast<int>(y), static_cast<int>(w), static_cast<int>(d)),
        x);
  }
}

TEST(Weeks, SundayAndMondayWeeks) {
  // Rule U counts the Sundays from 1 January to the date, rule W the
  // Mondays; python3 strftime %U and %W of the dates below agree.
  for (double x = ymddt(1990, 1, 1); x <= ymddt(2040, 12, 31); ++x) {
    double cy, cm, cd;
    dtymd(&cy, &cm, &cd, x);
    int sundays = 0, mondays = 0;
    // Both ends are included, so a date that is itself a Sunday or Monday already belongs to the
    // new week; days before the first one get week 0.
    for (double t = ymddt(cy, 1, 1); t <= x; ++t) {
      sundays += wdayofdt(t) == 1;
      mondays += wdayofdt(t) == 2;
    }
    double y, w, d;
    weeknum(x, 'U', 1, &y, &w, &d);
    ASSERT_TRUE(y == cy && w == sundays && d == wdayofdt(x)) << x;
    weeknum(x, 'W', 1, &y, &w, &d);
    // Renumbers weekdays from Monday as 1 to Sunday as 7, so Friday goes from 6 to 5.
    const double monday = wdayofdt(x) == 1 ? 7 : wdayofdt(x) - 1;
    ASSERT_TRUE(y == cy && w == mondays && d == monday) << x;
  }
  // Edge cases: 2021-01-01 (Friday) and 2024-12-31.
  double y, w, d;
  weeknum(22281, 'U', 1, &y, &w, &d);
  EXPECT_TRUE(y == 2021 && w == 0 && d == 6);
  weeknum(22281, 'W', 1, &y, &w, &d);
  EXPECT_TRUE(y == 2021 && w == 0 && d == 5);
  weeknum(22281, 'V', 1, &y, &w, &d);
  EXPECT_TRUE(y == 2020 && w == 53 && d == 5);
  // 31 December 2024 is a Tuesday whose week began on Monday the 30th, the start of ISO year 2025.
  weeknum(23741, 'V', 1, &y, &w, &d);
  EXPECT_TRUE(y == 2025 && w == 1 && d == 2);
  EXPECT_EQ(isowkdt(2021, 1, 1), 22284);   // 2021-01-04
  EXPECT_EQ(isowkdt(2020, 53, 7), 22283);  // 2021-01-03
  // An unknown rule letter still yields the year but sets the week to -1.
  weeknum(22281, 'X', 1, &y, &w, &d);
  EXPECT_TRUE(y == 2021 && w == -1);
  weeknum(kMissing, 'V', 1, &y, &w, &d);
  EXPECT_TRUE(y == -1 && w == -1 && d == -1);
}

TEST(Weeks, DayCountsAndYearFractions) {
  struct Case {
    int m1, d1, y1, m2, d2, y2;
    std::int32_t days;
    double fraction;
  } const cases[] = {
      // python3: (date(2020,7,1) - date(2019,7,1)).days = 366; 184 days of
      // 2019 and 182 of 2020.
      {7, 1, 2019, 7, 1, 2020, 366, 184.0 / 365 + 182.0 / 366},
      {1, 1, 2020, 1, 1, 2021, 366, 1.0},
      {3, 1, 2023, 3, 1, 2023, 0, 0.0},
      {2, 28, 1900, 3, 1, 1900, 1, 1.0 / 365},  // 1900 has no 29 February
      {2, 28, 4000, 3, 1, 4000, 1, 1.0 / 365},  // nor does 4000
      {2, 28, 2000, 3, 1, 2000, 2, 2.0 / 366},
  };
  for (const Case& c : cases) {
    // No case expects -9, so an output that ymddiff leaves unset fails the check.
    std::int32_t days = -9;
    double fraction = -9;
    ymddiff(c.m1, c.d1, c.y1, c.m2, c.d2, c.y2, &days, &fraction);
    EXPECT_EQ(days, c.days) << c.y1;
    // Each part of the span is divided by the length of its own year, so rounding may differ
    // slightly and a small tolerance is allowed.
    EXPECT_NEAR(fraction, c.fraction, 1e-15) << c.y1;
  }
}

}  // namespace
}  // namespace zov
