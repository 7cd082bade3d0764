// Seasonal cycles (zintsea, zintseax, zintsetc, zintscal) and stepping and
// counting within week-based years (zintnxw, zintckw).  Expected cycles and
// counts follow from the calendar (12 months a year, 24 hours a day, 52
// weeks a year, 5 working days a week, ...); the week-year checks run over
// every day of 1990-2040 and test the properties that define the rule.
#include "interval/cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"
#include "interval/step.h"

namespace zov {
namespace {

using testcal::daysFromCivil;

using IntCycles = intervalHostTest;

std::string text(const intervalDescriptor& d) {
  char buf[32];
  int len = sizeof buf;
  if (zinttxt(buf, &len, &d) != 0) return "?";
  return buf;
}

struct SeaCase {
  const char* interval;
  int status;
  const char* cycle;  // as printed
  int seasons;
};

const SeaCase kSeaCases[] = {
    {"MONTH", 0, "YEAR", 12},       {"MONTH3", 0, "YEAR", 4},
    {"MONTH12", 0, "YEAR", 1},  // derived: a period per year
    {"MONTH5", 1, "NONE", 0},   // never starts two consecutive years
    {"QTR", 0, "YEAR", 4},          {"SEMIYEAR", 0, "YEAR", 2},
    {"TENDAY", 0, "YEAR", 36},      {"SEMIMONTH2", 0, "YEAR", 12},
    {"DTHOUR", 0, "DTDAY", 24},     {"HOUR8", 0, "DTDAY", 3},
    {"HOUR5", 1, "NONE", 0},  // 24 is not a multiple of 5
    {"MINUTE", 0, "HOUR", 60},      {"DAY", 0, "WEEK1.", 7},
    {"WEEKDAY17W", 0, "WEEK1.", 5}, {"WEEKDAY1W", 0, "WEEK1.", 6},
    {"WEEK", 0, "YEAR", 52},        {"WEEKV", 0, "YEARV", 52},
    {"R445MON", 0, "R445YR", 12},   {"R454QTR", 0, "R454YR", 4},
    {"R544YR", 0, "R544YR", 1},     {"YEARV", 0, "YEARV", 1},
    {"OBS", 1, "NONE", 0},          {"NONE", 2, "NONE", 0},
};

TEST_F(IntCycles, CyclesOfDescriptors) {
  for (const SeaCase& c : kSeaCases) {
    SCOPED_TRACE(c.interval);
    const intervalDescriptor d = parse(c.interval);
    intervalDescriptor cyc;
    cyc.code = 77;
    int n = -1;
    EXPECT_EQ(zintsea(&d, 0, &cyc, &n), c.status);
    EXPECT_EQ(n, c.seasons);
    if (c.status == 0)
      EXPECT_EQ(text(cyc), c.cycle);
    else
      EXPECT_EQ(cyc.code, 0);
  }
  EXPECT_EQ(zintsea(nullptr, 0, nullptr, nullptr), 2);
}

TEST_F(IntCycles, CyclesOfExtendedIntervals) {
  struct Case {
    const char* interval;
    int in;
    const char* cycle;
    int seasons;
  };
  const Case cases[] = {
      {"WEEK", 0, "YEAR", 52},   {"WEEK", 53, "YEAR", 53},
      {"WEEKV", 0, "YEARV", 53}, {"WEEKV", 52, "YEARV", 52},
      {"WEEK2", 53, "YEAR", 26}, {"OBS", 0, "OBS", 1},
      {"OBS4", 0, "OBS4.", 1},   {"MONTH", 0, "YEAR", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    extendedInterval x;
    x.interval = parse(c.interval);
    intervalDescriptor cyc;
    int n = c.in;
    EXPECT_EQ(zintseax(&x, 0, &cyc, &n), 0);
    EXPECT_EQ(text(cyc), c.cycle);
    EXPECT_EQ(n, c.seasons);
  }
}

TEST_F(IntCycles, EstablishedCycles) {
  struct Case {
    const char* interval;
    const char* cycle;  // requested, or null
    int seasons;        // requested, 0 none
    int status;
    const char* result;  // cycle record as printed
    int resultSeasons;
  };
  const Case cases[] = {
      {"WEEK", nullptr, 52, 0, "YEAR", 52},
      {"WEEK", nullptr, 104, 0, "YEAR2.", 104},
      {"R445MON", nullptr, 3, 0, "R445QTR", 3},
      {"R445MON", nullptr, 12, 0, "R445YR", 12},
      {"R445QTR", nullptr, 4, 0, "R445YR", 4},
      {"MONTH", "YEAR", 11, 2, nullptr, 0},
      {"MONTH", "YEAR", 12, 0, "YEAR", 12},
      {"MONTH", "OBS12", 11, 2, nullptr, 0},
      {"MONTH", "OBS12", 0, 0, "YEAR", 12},  // MONTH taken 12 times
      {"MONTH", nullptr, 1, 0, "MONTH", 1},
      {"MONTH", nullptr, 0, 0, "YEAR", 12},  // derived
      {"MONTH2", "QTR", 0, 1, nullptr, 0},   // QTR is not tiled by MONTH2
      {"WEEK", "YEAR", 0, 0, "YEAR", 52},
      {"HOUR", nullptr, 24, 0, "DTDAY", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.interval << " " << (c.cycle ? c.cycle : "-") << " "
                 << c.seasons);
    extendedInterval cycle;
    extendedInterval x;
    x.interval = parse(c.interval);
    x.cycle = &cycle;
    intervalDescriptor want;
    if (c.cycle != nullptr) want = parse(c.cycle);
    const int n = c.seasons;
    EXPECT_EQ(zintsetc(&x, 0, c.cycle ? &want : nullptr, n ? &n : nullptr),
              c.status);
    if (c.status == 0) {
      EXPECT_EQ(text(cycle.interval), c.result);
      EXPECT_EQ(x.seasons, c.resultSeasons);
    }
  }
  EXPECT_EQ(zintsetc(nullptr, 0, nullptr, nullptr), 2);
}

TEST_F(IntCycles, Multiples) {
  struct Case {
    const char* interval;
    int factor;
    unsigned flags;
    const char* result;
    int seasons;  // of the result's cycle (flags 1: derived)
  };
  const Case cases[] = {
      {"MONTH", 3, 1, "QTR", 4},  // the multiple is a quarter
      {"MONTH", 12, 1, "YEAR", 1},
      {"WEEK", 52, 1, "YEAR", 1},
      {"WEEK", 52, 1 | kScalNoWeekYear, "WEEK52.", 0},  // no cycle
      {"R445MON", 3, 1, "R445QTR", 4},
      {"R445MON", 3, 1 | kScalNoConvert, "R445MON3.", 4},
      {"DTHOUR", 24, 1, "DTDAY", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.interval << " x " << c.factor);
    extendedInterval src;
    src.interval = parse(c.interval);
    extendedInterval cycle;
    extendedInterval dst;
    dst.cycle = &cycle;
    EXPECT_EQ(zintscal(&src, c.factor, &dst, c.flags), 0);
    EXPECT_EQ(text(dst.interval), c.result);
    EXPECT_EQ(dst.seasons, c.seasons);
  }
  extendedInterval src;
  src.interval = parse("MONTH");
  extendedInterval dst;
  EXPECT_EQ(zintscal(&src, 0, &dst, 1), 2);
  EXPECT_EQ(zintscal(nullptr, 2, &dst, 1), 2);
}

// WEEK within YEAR (52 seasons): stepping by 0 never moves past the date,
// stepping n and counting back agree, and seasons are one week apart except
// the first season after a 53-week year, which spans two weeks.
TEST_F(IntCycles, WeeksWithinYears) {
  for (const char* name : {"WEEK", "WEEK.2", "WEEK2"}) {
    SCOPED_TRACE(name);
    extendedInterval year;
    year.interval = parse("YEAR");
    extendedInterval x;
    x.interval = parse(name);
    x.cycle = &year;
    ASSERT_EQ(zintsetc(&x, 0, &year.interval, nullptr), 0);
    const int c = x.seasons;
    EXPECT_EQ(c, std::string(name) == "WEEK2" ? 26 : 52);
    const double from = static_cast<double>(daysFromCivil(1990, 1, 1));
    const double to = static_cast<double>(daysFromCivil(2040, 12, 31));
    for (double d = from; d <= to; d += 1) {
      const double s0 = zintnxw(&x, d, 0, nullptr);
      ASSERT_LE(s0, d) << d;
      ASSERT_GT(s0, d - 21) << d;
      ASSERT_EQ(zintnxw(&x, s0, 0, nullptr), s0) << d;
      for (double n : {-1.0, 1.0, double(c), double(c + 1)}) {
        const double t = zintnxw(&x, d, n, nullptr);
        ASSERT_EQ(zintckw(&x, d, t, nullptr), n) << d << " " << n;
      }
    }
  }
  // WEEK2 counts by its blocks of two weeks from week 1, not by the week
  // difference halved: week 1 of 1990 begins Sunday 31 December 1989 (it
  // holds 4 January), so weeks 1-2 are season 1 and weeks 3-4 season 2.
  extendedInterval year;
  year.interval = parse("YEAR");
  extendedInterval x;
  x.interval = parse("WEEK2");
  x.cycle = &year;
  ASSERT_EQ(zintsetc(&x, 0, &year.interval, nullptr), 0);
  struct CountCase {
    int y1, m1, d1, y2, m2, d2;
    double count;  // the halved week difference in brackets
  };
  const CountCase kCounts[] = {
      {1990, 1, 7, 1990, 1, 14, 1},     // week 2 to week 3 (0)
      {1989, 12, 31, 1990, 1, 7, 0},    // week 1 to week 2 (0)
      {1989, 12, 31, 1990, 1, 14, 1},   // week 1 to week 3 (1)
      {1990, 1, 14, 1990, 1, 27, 0},    // within weeks 3-4 (0)
      {1990, 1, 7, 1990, 1, 28, 2},     // week 2 to week 5 (1)
  };
  for (const CountCase& c : kCounts) {
    const double d1 = static_cast<double>(daysFromCivil(c.y1, c.m1, c.d1));
    const double d2 = static_cast<double>(daysFromCivil(c.y2, c.m2, c.d2));
    EXPECT_EQ(zintckw(&x, d1, d2, nullptr), c.count) << c.m1 << "/" << c.d1;
    EXPECT_EQ(zintckw(&x, d2, d1, nullptr), -c.count) << c.m1 << "/" << c.d1;
  }
}

// YEAR over weeks: the year of a date begins with week 1 (the week that
// holds 4 January), or a week earlier after a 53-week year.
TEST_F(IntCycles, YearsOfWeeks) {
  extendedInterval week;
  week.interval = parse("WEEK");
  week.seasons = 52;
  extendedInterval year;
  year.interval = parse("YEAR");
  const double from = static_cast<double>(daysFromCivil(1990, 1, 1));
  const double to = static_cast<double>(daysFromCivil(2040, 12, 31));
  for (double d = from; d <= to; d += 3) {
    const double s = zintnxw(&year, d, 0, &week);
    ASSERT_LE(s, d);
    ASSERT_GT(s, d - 371 - 7);
    EXPECT_EQ(testcal::weekday(static_cast<std::int64_t>(s)), 0);
    const double next = zintnxw(&year, d, 1, &week);
    ASSERT_GT(next, d);
    EXPECT_EQ(zintckw(&year, d, next, &week), 1);
    EXPECT_EQ(zintckw(&year, s, d, &week), 0);
  }
  // Week 1 of 2022 (4 January is a Tuesday) begins Sunday 2 January 2022,
  // and 2021 has 52 weeks: 2022 begins there.  2020 has 53 weeks (from
  // Sunday 29 December 2019 to Sunday 3 January 2021), so 2021 begins a
  // week before its week 1, on 27 December 2020.
  EXPECT_EQ(
      zintnxw(&year, static_cast<double>(daysFromCivil(2022, 1, 10)), 0, &week),
      static_cast<double>(daysFromCivil(2022, 1, 2)));
  EXPECT_EQ(
      zintnxw(&year, static_cast<double>(daysFromCivil(2021, 1, 10)), 0, &week),
      static_cast<double>(daysFromCivil(2020, 12, 27)));
}

// WEEKV within YEARV with 52 seasons: ISO week 53 is season 52.
TEST_F(IntCycles, IsoWeeksWithinIsoYears) {
  extendedInterval yearv;
  extendedInterval x;
  x.interval = parse("WEEKV");
  x.cycle = &yearv;
  const int want = 52;
  ASSERT_EQ(zintsetc(&x, 0, nullptr, &want), 0);
  ASSERT_EQ(yearv.interval.code, kIntYearv);
  const double from = static_cast<double>(daysFromCivil(1998, 12, 1));
  const double to = static_cast<double>(daysFromCivil(2010, 1, 31));
  for (double d = from; d <= to; d += 1) {
    const double s0 = zintnxw(&x, d, 0, nullptr);
    ASSERT_LE(s0, d) << d;
    EXPECT_EQ(testcal::weekday(static_cast<std::int64_t>(s0)), 1);
    for (double n : {-1.0, 1.0, 52.0}) {
      const double t = zintnxw(&x, d, n, nullptr);
      ASSERT_EQ(zintckw(&x, d, t, nullptr), n) << d << " " << n;
    }
  }
  // 2004 has 53 ISO weeks: 27 December 2004 (week 53) is season 52, which
  // begins with week 52 on 20 December.
  const double dec27 = static_cast<double>(daysFromCivil(2004, 12, 27));
  EXPECT_EQ(zintnxw(&x, dec27, 0, nullptr),
            static_cast<double>(daysFromCivil(2004, 12, 20)));
}

TEST_F(IntCycles, WorkingDayWeeks) {
  // WEEK over WEEKDAY12W (weekend Sunday and Monday): weeks begin on the
  // first working day counted from Sunday, the Tuesday.
  extendedInterval week;
  week.interval = parse("WEEK");
  extendedInterval wd;
  wd.interval = parse("WEEKDAY12W");  // weekend Sunday and Monday
  const double wed = static_cast<double>(daysFromCivil(2021, 1, 6));
  EXPECT_EQ(zintnxw(&week, wed, 0, &wd),
            static_cast<double>(daysFromCivil(2021, 1, 5)));  // Tuesday
  // SEMIMONTH over WEEKDAY: 16 January 2021 is a Saturday, so the period
  // begins on Monday 18 January.
  extendedInterval semi;
  semi.interval = parse("SEMIMONTH");
  wd.interval = parse("WEEKDAY");
  const double jan20 = static_cast<double>(daysFromCivil(2021, 1, 20));
  EXPECT_EQ(zintnxw(&semi, jan20, 0, &wd),
            static_cast<double>(daysFromCivil(2021, 1, 18)));
}

}  // namespace
}  // namespace zov
