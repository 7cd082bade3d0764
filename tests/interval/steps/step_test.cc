// Stepping (zintnx2, zintnxa) and counting (zintck2) by interval.
// Day numbers of the single cases were computed with Python's datetime
// (date(y, m, d) - date(1960, 1, 1)); the grid checks the begins of each
// family against an independent civil calendar (host_fixture.h) and checks
// that counting the boundaries between a date and its n-th step gives n.
#include "interval/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host_fixture.h"

namespace zov {
namespace {

using testcal::civilFromDays;
using testcal::daysFromCivil;

using IntSteps = intervalHostTest;

struct StepCase {
  const char* interval;
  double value, n;
  double expected;  // NaN: the ordinary missing value
};

const double kNo = std::nan("");

const StepCase kStepCases[] = {
    {"WEEK", 0, 0, -5},    // Sunday 27 December 1959
    {"WEEK.2", 0, 0, -4},  // Monday 28 December 1959
    {"WEEKV", 0, 0, -4},
    {"WEEK.6", 0, 0, 0},  // weeks from Friday
    {"DAY2", 1, 0, 0},
    {"DAY3.2", 0, 0, -2},               // begins at day numbers = 1 (mod 3)
    {"MONTH", 30, 1, 31},               // 1 February 1960
    {"MONTH", 0, 2.9999999999999, 91},  // steps 3: 1 April 1960
    {"QTR.2", 14, 0, -61},              // 15 Jan 1960 -> 1 November 1959
    {"YEARV", 0, 0, -368},   // ISO week 1 of 1959 begins 29 December 1958
    {"YEARV", 3, 0, 3},      // 4 January 1960, ISO week 1 of 1960
    {"R445MON", 0, 0, -39},  // retail month 12 of 1959: ISO week 48
    {"WEEKDAY", 1, 0, 0},    // Saturday -> the Friday before
    {"WEEKDAY", 0, 1, 3},    // Friday -> the Monday after
    {"WEEKDAY2", 5, 0, 4},  // working days 1 Jan=0, 4=1, 5=2, 6=3: pairs from 0
    {"WEEKDAY2", 5, 1, 6},
    {"WEEKDAY", 0, -1, -1},  // Thursday 31 December 1959
    {"OBS3", 7, 1, 9},
    {"OBS2.2", 2, 0, 1},  // begins at odd numbers: 2 lies in [1, 3)
    {"NONE", 7.5, 2, 9},  // floored, then the sum
    {"MONTH", 0, 2147483648.0, kNo},
    {"MONTH", -138062, 0, kNo},
    {"MONTH", 6589335, 1, kNo},      // beyond 31 December 20000
    {"MONTH", 6589335, 0, 6589305},  // 1 December 20000 (civil calendar)
};

TEST_F(IntSteps, SingleSteps) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.interval << " " << c.value << " " << c.n);
    const intervalDescriptor d = parse(c.interval);
    const double r = zintnx2(&d, c.value, c.n);
    if (std::isnan(c.expected))
      EXPECT_TRUE(sameBits(r, kMissing));
    else
      EXPECT_EQ(r, c.expected);
  }
  // A datetime interval of a date family answers in seconds: the midnight
  // of the first of the month.
  const intervalDescriptor dm = parse("DTMONTH");
  EXPECT_EQ(zintnx2(&dm, 45 * 86400.0 + 43200, 0), 31 * 86400.0);
  // Missing values give "."; so does a kind that does not fit the code.
  const intervalDescriptor m = parse("MONTH");
  EXPECT_TRUE(sameBits(zintnx2(&m, specialMissing('A'), 0), kMissing));
  intervalDescriptor obs = parse("OBS");
  obs.kind = 'd';
  EXPECT_TRUE(sameBits(zintnx2(&obs, 3, 1), kMissing));
}

struct AlignCase {
  const char* interval;
  double value, n;
  const char* align;
  double expected;
};

const AlignCase kAlignCases[] = {
    {"MONTH", 0, 0, "M", 15},  // 16 January 1960
    {"MONTH", 0, 0, "E", 30},
    {"MONTH", 0, 0, "x", 0},    // any other letter: begin
    {"MONTH", 30, 1, "S", 59},  // 31 Jan -> 29 February 1960
    {"YEAR", 59, 1, "S", 424},  // 29 Feb 1960 -> 28 February 1961
    {"QTR", 45, 1, "S", 135},   // 15 Feb 1960 -> 15 May 1960
    {"WEEK", 1, 1, "S", 8},     // Saturday -> Saturday
    // The end is found from the next begin even when the begin lies before
    // 1582: 31 December 1581.
    {"MONTH", -138061, -1, "E", -138062},
    {"MONTH", -138061, -1, "B", kNo},
};

TEST_F(IntSteps, Alignment) {
  for (const AlignCase& c : kAlignCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.interval << " " << c.value << " " << c.align);
    const intervalDescriptor d = parse(c.interval);
    const double r = zintnxa(&d, c.value, c.n, c.align, nullptr);
    if (std::isnan(c.expected))
      EXPECT_TRUE(sameBits(r, kMissing));
    else
      EXPECT_EQ(r, c.expected);
  }
  // A zeroed shift descriptor is filled with the shift interval.
  const intervalDescriptor q = parse("QTR");
  intervalDescriptor shift;
  EXPECT_EQ(zintnxa(&q, 45, 1, "S", &shift), 135);
  EXPECT_EQ(shift.code, kIntMonth);
  // Datetime: the time of day is kept when the day is moved back.
  const intervalDescriptor dm = parse("DTMONTH");
  const double jan31noon = 30 * 86400.0 + 43200;
  EXPECT_EQ(zintnxa(&dm, jan31noon, 1, "S", nullptr), 59 * 86400.0 + 43200);
}

struct CountCase {
  const char* interval;
  double from, to;
  double expected;
};

const CountCase kCountCases[] = {
    {"MONTH", 30, 31, 1},
    {"MONTH", 31, 30, -1},
    {"MONTH", 0, 30, 0},
    {"WEEK", 1, 2, 1},          // Saturday 2 -> Sunday 3 January 1960
    {"WEEK.2", 1, 2, 0},        // weeks from Monday
    {"YEARV", -4, 3, 1},        // ISO week 53 of 1959 -> week 1 of 1960
    {"YEARV.52", -12, -11, 1},  // ISO week 51 -> 52 of 1959
    {"YEARV.52", -11, -4, 0},   // week 53 counts as week 52
    {"DTHOUR", 38700, 38700 + 5400, 2},  // 10:45 -> 12:15
    {"DTHOUR", 36900, 36900 + 5400, 1},  // 10:15 -> 11:45
    {"OBS2", 3, 4, 1},                   // boundaries at multiples of 2
    {"OBS2.2", 3, 4, 0},                 // with the shift, at odd numbers
    {"NONE", 2, 7.5, 5},                 // values are floored first
    {"MONTH", 2e152, 0, kNo},
    {"MONTH", 0, 6589336, kNo},
};

TEST_F(IntSteps, SingleCounts) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(::testing::Message()
                 << c.interval << " " << c.from << " " << c.to);
    const intervalDescriptor d = parse(c.interval);
    const double r = zintck2(&d, c.from, c.to);
    if (std::isnan(c.expected))
      EXPECT_TRUE(sameBits(r, kMissing));
    else
      EXPECT_EQ(r, c.expected);
  }
  // HOUR on date values counts 24 a day.
  intervalDescriptor h = parse("HOUR");
  h.kind = 'd';
  EXPECT_EQ(zintck2(&h, 0, 2), 48);
}

// A WEEKDAY interval whose weekend takes the whole week has nothing to step
// or count: the routines answer "." instead of looping.
TEST_F(IntSteps, WeekdayWithoutWorkingDays) {
  intervalDescriptor d = parse("WEEKDAY");
  for (auto& f : d.weekend) f = 1;
  d.workingDays = 5;  // inconsistent with the flags
  EXPECT_TRUE(sameBits(zintnx2(&d, 10, 1), kMissing));
  EXPECT_TRUE(sameBits(zintck2(&d, 10, 20), kMissing));
  EXPECT_TRUE(sameBits(wkdaynx(&d, 10, 1, 1, 0), kMissing));
}

TEST_F(IntSteps, RetailParts) {
  // 4 January 1960 is the Monday of ISO week 1 of 1960: retail month 1,
  // day 1.  23 November 1959 is the Monday of ISO week 48 of 1959: retail
  // month 12 of the 4-4-5 calendar (offset 47).
  int m = 0, d = 0, y = 0;
  EXPECT_EQ(retparts(&m, &d, &y, 3, 445), 0);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(y, 1960);
  EXPECT_EQ(retparts(&m, &d, &y, -39, 445), 0);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(y, 1959);
  // 1 January 1960: Friday of ISO week 53 of 1959 -> month 12, day
  // 5 + 7 x (53 - 1 - 47) = 40 of the 4-4-5 calendar.
  EXPECT_EQ(retparts(&m, &d, &y, 0, 445), 0);
  EXPECT_EQ(d, 40);
  EXPECT_EQ(retparts(&m, &d, &y, 0, 0), 0);  // calendar month
  EXPECT_EQ(m, 1);
  EXPECT_EQ(y, 1960);
  EXPECT_EQ(retparts(&m, &d, &y, 0, 446), -2);
  EXPECT_EQ(y, 1959);
}

TEST_F(IntSteps, Magnitudes) {
  struct Case {
    double value, limit;
    int expected, counted;
  };
  const Case cases[] = {
      {kMissing, 10, 1, 0}, {std::nan(""), 10, 1, 0}, {INFINITY, 10, 1, 0},
      {-11, 10, -1, 1},     {10, 10, 0, 0},           {-10, 10, 0, 0},
  };
  for (const Case& c : cases) {
    int counter = 0;
    EXPECT_EQ(chkmag(c.value, c.limit, &counter), c.expected) << c.value;
    EXPECT_EQ(counter, c.counted);
  }
  const double values[] = {1, 20, kMissing};
  int counter = 0;
  EXPECT_EQ(chkmagv(values, 3, 10, &counter), -1);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(chkmagv(values, 0, 10, &counter), 0);
  EXPECT_EQ(chkmagv(values + 2, 1, 10, nullptr), 1);
}

// ---- grid
// --------------------------------------------------------------------

enum class check { none, month, weekday, isoYear, tenday, semimonth, retail };

struct Family {
  const char* name;
  check what;
  int arg;  // months per period / weekday index / calendar
};

const Family kFamilies[] = {
    {"DAY", check::none, 0},
    {"DAY3.2", check::none, 0},
    {"WEEKDAY", check::none, 0},
    {"WEEKDAY2", check::none, 0},
    {"WEEKDAY3.2", check::none, 0},
    {"WEEKDAY56W", check::none, 0},
    {"WEEKDAY1W4.3", check::none, 0},
    {"WEEK", check::weekday, 0},
    {"WEEK.4", check::weekday, 3},
    {"WEEK2.9", check::weekday, 1},
    {"WEEKV", check::weekday, 1},
    {"WEEKV3.5", check::weekday, 5},
    {"TENDAY", check::tenday, 0},
    {"TENDAY2.2", check::tenday, 0},
    {"SEMIMONTH", check::semimonth, 0},
    {"SEMIMONTH3.3", check::semimonth, 0},
    {"MONTH", check::month, 1},
    {"MONTH5.3", check::month, 5},
    {"QTR", check::month, 3},
    {"QTR.2", check::month, 3},
    {"SEMIYEAR.4", check::month, 6},
    {"YEAR", check::month, 12},
    {"YEAR2.7", check::month, 24},
    {"R445MON", check::retail, 445},
    {"R454QTR", check::retail, 454},
    {"R544YR.3", check::retail, 544},
    {"R445MON2.2", check::retail, 445},
    {"YEARV", check::isoYear, 1},
    {"YEARV2.30", check::weekday, 1},
    {"DTMONTH", check::month, 1},
    {"DTWEEK", check::weekday, 0},
    {"DTDAY", check::none, 0},
    {"HOUR", check::none, 0},
    {"DTHOUR2.2", check::none, 0},
    {"MINUTE15.7", check::none, 0},
    {"SECOND", check::none, 0},
    {"OBS", check::none, 0},
    {"OBS3.2", check::none, 0},
};

// Begins of the families checked on the civil calendar.
void checkBegin(const Family& f, std::int64_t day, std::int64_t from,
                double n) {
  const testcal::ymd c = civilFromDays(day);
  const testcal::ymd c0 = civilFromDays(from);
  switch (f.what) {
    case check::month: {
      EXPECT_EQ(c.d, 1);
      const int months = (c.y - c0.y) * 12 + c.m - c0.m;
      EXPECT_LE(months - f.arg * n, 0);
      EXPECT_GT(months - f.arg * n, -f.arg);
      break;
    }
    case check::weekday:
      EXPECT_EQ(testcal::weekday(day), f.arg);
      break;
    case check::isoYear: {
      int y = 0, w = 0, y0 = 0, w0 = 0;
      testcal::isoWeek(day, &y, &w);
      testcal::isoWeek(from, &y0, &w0);
      EXPECT_EQ(testcal::weekday(day), 1);
      EXPECT_EQ(w, 1);
      EXPECT_EQ(y - y0, n);
      break;
    }
    case check::tenday:
      EXPECT_TRUE(c.d == 1 || c.d == 11 || c.d == 21);
      break;
    case check::semimonth:
      EXPECT_TRUE(c.d == 1 || c.d == 16);
      break;
    case check::retail: {
      // Retail months begin on the Monday of ISO weeks 1 + offset.
      static const int k445[] = {0, 4, 8, 13, 17, 21, 26, 30, 34, 39, 43, 47};
      static const int k454[] = {0, 4, 9, 13, 17, 22, 26, 30, 35, 39, 43, 48};
      static const int k544[] = {0, 5, 9, 13, 18, 22, 26, 31, 35, 39, 44, 48};
      const int* off = f.arg == 445 ? k445 : f.arg == 454 ? k454 : k544;
      int y = 0, w = 0;
      testcal::isoWeek(day, &y, &w);
      EXPECT_EQ(testcal::weekday(day), 1);
      bool found = false;
      for (int i = 0; i < 12; ++i) found = found || off[i] + 1 == w;
      EXPECT_TRUE(found) << "ISO week " << w;
      break;
    }
    case check::none:
      break;
  }
}

TEST_F(IntSteps, StepsAndCountsAgreeOnAGrid) {
  const double ns[] = {-5, -1, 0, 1, 2, 7};
  const char* const aligns[] = {"B", "M", "E", "S"};
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    const intervalDescriptor d = parse(f.name);
    std::vector<double> values;
    if (d.kind == 'o') {
      for (int v = -20; v <= 20; v += 3) values.push_back(v);
    } else {
      for (std::int64_t day = -60000; day <= 60000; day += 997) {
        values.push_back(d.kind == 's' ? day * 86400.0 + 37811 : double(day));
      }
    }
    for (double x : values) {
      const double b0 = zintnx2(&d, x, 0);
      const double b1 = zintnx2(&d, x, 1);
      ASSERT_FALSE(notFinite(b0)) << x;
      EXPECT_LE(b0, x);
      EXPECT_GT(b1, x);
      EXPECT_EQ(zintnx2(&d, b0, 0), b0);
      for (double n : ns) {
        SCOPED_TRACE(::testing::Message() << "x=" << x << " n=" << n);
        const double b = zintnx2(&d, x, n);
        ASSERT_FALSE(notFinite(b));
        EXPECT_EQ(zintck2(&d, x, b), n);
        EXPECT_EQ(zintnx2(&d, b, 0), b);
        const double e = zintnxa(&d, x, n, "E", nullptr);
        EXPECT_EQ(e, zintnx2(&d, x, n + 1) - 1);
        for (const char* a : aligns) {
          const double r = zintnxa(&d, x, n, a, nullptr);
          EXPECT_EQ(zintck2(&d, x, r), n) << a;
          EXPECT_GE(r, b) << a;
          EXPECT_LE(r, e) << a;
        }
        if (n == 0) {
          EXPECT_EQ(zintnxa(&d, x, 0, "S", nullptr), x);
        }
        if (d.kind != 'o') {
          const double scale = d.kind == 's' ? 86400.0 : 1.0;
          if (d.code >= kIntDay)
            checkBegin(f, static_cast<std::int64_t>(std::floor(b / scale)),
                       static_cast<std::int64_t>(std::floor(x / scale)), n);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zov
