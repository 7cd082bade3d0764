// Interval inference on generated series and on the edge cases of the
// method.  Expected intervals are what a user would name for each series
// (the interval names of the statements); dates are built with ymddt.
// The tests run a live host, whose date services the stepping routines use.

#include "interval/infer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "interval/calendar.h"
#include "numeric/missing.h"

namespace zov {
namespace {

// The month-counted intervals split dates through the host's date services.
class Inference : public testing::Test {
 protected:
  host::testing::liveHost host_{&host::installDataServices};
};

std::string nameOf(const intervalDescriptor& d) {
  return std::string(d.name, d.nameLength);
}

double date(int y, int m, int d) { return ymddt(y, m, d); }

// Day d of every k-th month from (y, m), n values; d = 0 means the last day.
std::vector<double> months(int y, int m, int d, int k, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    const int mm = (m - 1 + i * k) % 12 + 1, yy = y + (m - 1 + i * k) / 12;
    v.push_back(date(yy, mm, d == 0 ? daysInMonth(yy, mm) : d));
  }
  return v;
}

std::vector<double> steps(double start, double step, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(start + step * i);
  return v;
}

struct SeriesCase {
  const char* what;
  std::vector<double> values;
  int status;
  const char* name;
};

TEST_F(Inference, GeneratedSeries) {
  const double monday = date(1990, 1, 1);  // a Monday
  std::vector<double> weekdays;
  for (double x = monday; weekdays.size() < 70; ++x)
    if (wdayofdt(x) != 1 && wdayofdt(x) != 7) weekdays.push_back(x);
  // Saturday to Wednesday, the week of a Thursday-Friday weekend.
  std::vector<double> thursdayWeekend;
  for (double x = monday; thursdayWeekend.size() < 40; ++x)
    if (wdayofdt(x) != 5 && wdayofdt(x) != 6) thursdayWeekend.push_back(x);

  const SeriesCase cases[] = {
      {"first of each month", months(1990, 1, 1, 1, 48), 0, "MONTH"},
      {"fifteenth of each month", months(1990, 1, 15, 1, 48), 0, "MONTH"},
      {"last day of each month", months(1990, 1, 0, 1, 48), 0, "MONTH"},
      {"quarters", months(1990, 1, 1, 3, 20), 0, "QTR"},
      {"January, March, May", months(1990, 1, 1, 2, 20), 0, "MONTH2"},
      {"February, April, June", months(1990, 2, 1, 2, 20), 0, "MONTH2.2"},
      {"first of July each year", months(1990, 7, 1, 12, 10), 0, "YEAR.7"},
      {"first of January each year", months(1990, 1, 1, 12, 10), 0, "YEAR"},
      {"half years", months(1990, 1, 1, 6, 10), 0, "SEMIYEAR"},
      {"days", steps(monday, 1, 100), 0, "DAY"},
      {"Mondays", steps(monday, 7, 60), 0, "WEEK.2"},
      {"Sundays", steps(monday - 1, 7, 60), 0, "WEEK"},
      {"working days", weekdays, 0, "WEEKDAY"},
      {"Saturday to Wednesday", thursdayWeekend, 0, "WEEKDAY56W"},
      {"hours at half past", steps(monday * 86400 + 1800, 3600, 200), 0,
       "HOUR"},
      {"datetimes at midnight", steps(monday * 86400, 86400, 50), 0, "DTDAY"},
      {"datetimes monthly",
       [] {
         std::vector<double> v = months(1990, 1, 1, 1, 24);
         for (double& x : v) x *= 86400;
         return v;
       }(),
       0, "DTMONTH"},
      {"irregular", {0, 40, 95, 170, 300}, 2, ""},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.what);
    intervalDescriptor d;
    EXPECT_EQ(zintinf(c.values.data(), static_cast<int>(c.values.size()), &d,
                      nullptr),
              c.status);
    if (c.status == 0) {
      EXPECT_EQ(nameOf(d), c.name);
      // Every inferred interval checks clean against its own series.
      EXPECT_EQ(
          zintchka(c.values.data(), static_cast<int>(c.values.size()), &d), 0);
    }
  }
}

TEST_F(Inference, StatusesOfArrays) {
  struct Case {
    std::vector<double> values;
    int status;
  } const cases[] = {
      {{1, 2, 2, 3}, 21},
      {{1, 3, 2}, 20},
      {{1, 2}, 30},
      {{1, 2, 3, kMissing}, 10},
      {{1, 2, 3, specialMissing('A')}, 10},
  };
  for (const Case& c : cases) {
    intervalDescriptor d;
    EXPECT_EQ(zintinf(c.values.data(), static_cast<int>(c.values.size()), &d,
                      nullptr),
              c.status);
    EXPECT_EQ(d.code, 0);
  }
  // A weekend day at the front is found like any other.
  const double saturday = date(1990, 1, 6);
  const double mixed[] = {saturday, saturday + 2, saturday + 3, saturday + 4};
  intervalDescriptor weekday;
  ASSERT_EQ(zintprs("WEEKDAY", -1, &weekday), 0);
  EXPECT_EQ(zintchka(mixed, 4, &weekday), 2);
  EXPECT_EQ(zintchka(mixed + 1, 3, &weekday), 0);
  // A gap is status 1.
  const double gap[] = {saturday + 2, saturday + 4};
  EXPECT_EQ(zintchka(gap, 2, &weekday), 1);
}

TEST_F(Inference, FridayToMonday) {
  // Friday, Monday .. Friday, Monday: the closest triple names DAY, the
  // check finds the weekend gap and the working-day week passes.
  const double friday = date(1990, 1, 5);
  const std::vector<double> v = {friday,     friday + 3, friday + 4, friday + 5,
                                 friday + 6, friday + 7, friday + 10};
  intervalDescriptor d;
  intervalDetail detail;
  EXPECT_EQ(zintinf(v.data(), 7, &d, &detail), 0);
  EXPECT_EQ(nameOf(d), "WEEKDAY");
  EXPECT_EQ(d.code, kIntWeekday);
}

TEST_F(Inference, ThreeValues) {
  intervalDescriptor d;
  EXPECT_EQ(zintinf3(1, 2, 3, &d, nullptr), 0);
  EXPECT_EQ(d.code, kIntObs);
  EXPECT_EQ(d.kind, kKindObs);
  EXPECT_EQ(d.multiplier, 1);
  EXPECT_EQ(nameOf(d), "1");
  EXPECT_EQ(zintinf3(2, 4, 8, &d, nullptr), 0);
  EXPECT_EQ(nameOf(d), "2");  // steps of 2 and 4: a multiple of 2
  EXPECT_EQ(zintinf3(0, 1, 2, &d, nullptr), 0);
  EXPECT_EQ(nameOf(d), "DAY");
  EXPECT_EQ(zintinf3(0, 40, 95, &d, nullptr), 1);
  EXPECT_EQ(d.kind, kKindNone);
  EXPECT_EQ(d.multiplier, 1);
  // A small first value, but steps far too long for observation numbers:
  // not OBS (nor a cleared descriptor); the search goes on to hours.
  EXPECT_EQ(zintinf3(500, 500 + 86400 * 12, 500 + 86400 * 24, &d, nullptr), 0);
  EXPECT_EQ(nameOf(d), "HOUR288");
  EXPECT_EQ(zintinf3(0, 0.5, 3, &d, nullptr), 3);
  EXPECT_EQ(zintinf3(0, kMissing, 3, &d, nullptr), 2);
  EXPECT_EQ(d.kind, 0);

  // Monthly with a detail: the cycle is YEAR in 12 seasons.
  intervalDetail detail;
  EXPECT_EQ(zintinf3(date(2000, 1, 1), date(2000, 2, 1), date(2000, 3, 1), &d,
                     &detail),
            0);
  EXPECT_EQ(nameOf(d), "MONTH");
  EXPECT_EQ(detail.seasons, 12);
  EXPECT_EQ(detail.cycle.code, kIntYear);
  EXPECT_EQ(std::string(detail.formatName, detail.formatLength), "MONYY");
}

TEST_F(Inference, TwoValues) {
  struct Case {
    const char* what;
    double x, y;
    char kind;
    int status;
    const char* name;
  } const cases[] = {
      {"Friday to Monday", date(2021, 1, 29), date(2021, 2, 1), 'd', 0,
       "WEEKDAY"},
      {"15th to 15th", date(2021, 1, 15), date(2021, 2, 15), 'd', 0, "MONTH"},
      {"January to July", date(2021, 1, 1), date(2021, 7, 1), 'd', 0,
       "SEMIYEAR"},
      {"one day", date(2021, 1, 1), date(2021, 1, 2), 'd', 0, "DAY"},
      {"a week of Mondays", date(2021, 3, 1), date(2021, 3, 8), 'd', 0,
       "WEEK.2"},
      {"same time of day", date(2021, 1, 15) * 86400 + 3600,
       date(2021, 2, 15) * 86400 + 3600, 's', 0, "DTMONTH"},
      {"two hours", 7200, 14400, 's', 0, "DTHOUR2"},
      {"observations", 1, 3, 'o', 0,
       "OBS2.2"},  // OBS2 periods start at 0, 2, 4
      {"too close", 1, 1.5, 'd', 3, ""},
      {"missing", kMissing, 3, 'd', 2, ""},
      {"unknown kind", 1, 3, 'x', 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    intervalDescriptor d;
    EXPECT_EQ(zintinf2(c.x, c.y, c.kind, &d, nullptr), c.status);
    if (c.status == 0) {
      EXPECT_EQ(nameOf(d), c.name);
    }
    if (c.status == 1) {
      EXPECT_EQ(d.kind, kKindNone);
    }
  }
}

TEST_F(Inference, VariablesOfDataSets) {
  host::data::testing::tempLibrary lib;
  lib.write("months",
            "date,name,sales\n1990-01-01,a,1\n1990-02-01,b,2\n"
            "1990-03-01,c,3\n1990-04-01,d,4\n1990-06-01,e,5\n");
  lib.write("few", "date\n1990-01-01\n1990-02-01\n");
  intervalDescriptor d;
  intervalDetail detail;
  // A gap (May is missing): the interval with status 1.
  EXPECT_EQ(zintinfn("TESTLIB.MONTHS", 14, "date", 4, &d, &detail), 1);
  EXPECT_EQ(nameOf(d), "MONTH");
  EXPECT_EQ(detail.seasons, 12);
  double pair[2];
  EXPECT_EQ(zintchkn("TESTLIB.MONTHS", 14, "DATE", 4, &d, pair), 1);
  EXPECT_EQ(pair[0], date(1990, 1, 1));
  EXPECT_EQ(pair[1], date(1990, 6, 1));
  EXPECT_EQ(zintinfn("TESTLIB.FEW", 11, "date", 4, &d, nullptr), 30);
  struct Case {
    const char *ds, *var;
    int status;
  } const failures[] = {
      {"", "date", 102},
      {"TOOLONGLIB.MONTHS", "date", 102},
      // A member name beyond the 32 characters of an open request.
      {"TESTLIB.M23456789012345678901234567890123", "date", 102},
      {"TESTLIB.NOTHERE", "date", 103},
      {"TESTLIB.MONTHS", "nosuch", 104},
      {"TESTLIB.MONTHS", "", 104},
      {"TESTLIB.MONTHS", "name", 105},
  };
  for (const Case& c : failures)
    EXPECT_EQ(zintinfn(c.ds, static_cast<int>(std::strlen(c.ds)), c.var,
                       static_cast<int>(std::strlen(c.var)), &d, nullptr),
              c.status)
        << c.ds << " " << c.var;
  // The data set opens and the variable is there, but the host cannot
  // begin reading it: 106 from both routines, and the data set is closed
  // (a later request opens it again).
  genericRoutine* slots = gModule.context->services->groups[grpDataSets];
  const genericRoutine begin = slots[slot::xdsbegin];
  slots[slot::xdsbegin] =
      reinterpret_cast<genericRoutine>(+[](dataSetHandle*) { return -1; });
  EXPECT_EQ(zintinfn("TESTLIB.MONTHS", 14, "date", 4, &d, nullptr), 106);
  EXPECT_EQ(zintchkn("TESTLIB.MONTHS", 14, "date", 4, &d, pair), 106);
  slots[slot::xdsbegin] = begin;
  EXPECT_EQ(zintinfn("TESTLIB.MONTHS", 14, "date", 4, &d, nullptr), 1);
}

// The first pass over a variable's values, as over an array: fewer than
// three values give 30 whatever they are; otherwise a missing value gives
// 10, a decrease 20, a repeat 21.  Working days with the weekends left out
// give DAY with gaps, and the weekday retry over the data set WEEKDAY.
TEST_F(Inference, FirstPassOverAVariable) {
  host::data::testing::tempLibrary lib;
  struct Case {
    const char* member;
    const char* text;
    int status;
    const char* name;  // nullptr: not looked at
  } const cases[] = {
      {"SHORTMISS", "date,n\n1990-01-01,1\n.,2\n", 30, nullptr},
      {"SHORTBACK", "date,n\n1990-02-01,1\n1990-01-01,2\n", 30, nullptr},
      {"HOLES",
       "date,n\n1990-01-01,1\n.,2\n1990-03-01,3\n1990-04-01,4\n", 10,
       nullptr},
      {"LASTMISS", "date,n\n1990-01-01,1\n1990-02-01,2\n.,3\n", 10,
       nullptr},
      {"BACKWARDS", "date,n\n1990-03-01,1\n1990-02-01,2\n1990-04-01,3\n",
       20, nullptr},
      {"REPEAT", "date,n\n1990-03-01,1\n1990-03-01,2\n1990-04-01,3\n", 21,
       nullptr},
      {"WORKDAYS",
       "date,n\n2021-01-29,1\n2021-02-01,2\n2021-02-02,3\n2021-02-03,4\n"
       "2021-02-04,5\n2021-02-05,6\n2021-02-08,7\n",
       0, "WEEKDAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    std::string lower(c.member);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
    lib.write(lower, c.text);
    const std::string ds = std::string("TESTLIB.") + c.member;
    intervalDescriptor d;
    intervalDetail detail;
    EXPECT_EQ(zintinfn(ds.c_str(), static_cast<int>(ds.size()), "date", 4, &d,
                       &detail),
              c.status);
    if (c.name != nullptr) {
      EXPECT_EQ(nameOf(d), c.name);
      EXPECT_EQ(detail.seasons, 5);
    }
  }
}

}  // namespace
}  // namespace zov
