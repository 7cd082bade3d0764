// The host calendar and the date services.
#include "host/data/host_calendar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/host_missing.h"
#include "zov/bind/dates.h"

namespace zov::host::data {
namespace {

struct civilCase {
  int year, month, day;
  std::int64_t days;
  int isoWeekday;
};
// Python 3.11: (date(y, m, d) - date(1960, 1, 1)).days and
// date(y, m, d).isoweekday(), up to 3999.  From 4000 on this calendar
// drops the leap day of years divisible by 4000: 1 March 4000 is one day
// after 31 December 3999 (745094) plus 59; 31 December 9999 is Python's
// 2936549 less the leap days of 4000 and 8000; 31 December 20000 is the
// last valid day, 6589335.
constexpr civilCase kCivil[] = {
    {1582, 1, 1, -138061, 5},  {1582, 10, 15, -137774, 5},
    {1600, 2, 29, -131428, 2}, {1900, 3, 1, -21855, 4},
    {1959, 12, 31, -1, 4},     {1960, 1, 1, 0, 5},
    {1960, 3, 1, 60, 2},       {2000, 2, 29, 14669, 2},
    {2024, 12, 31, 23741, 2},  {9999, 12, 31, 2936547, 0},
    {4000, 3, 1, 745154, 0},   {20000, 12, 31, 6589335, 0},
};

TEST(HostDataCalendar, CivilDatesAndDayNumbers) {
  for (const civilCase& c : kCivil) {
    SCOPED_TRACE(::testing::Message()
                 << c.year << "-" << c.month << "-" << c.day);
    std::int64_t d = 0;
    ASSERT_TRUE(daysFromCivil(c.year, c.month, c.day, &d));
    EXPECT_EQ(d, c.days);
    civilDate back;
    ASSERT_TRUE(civilFromDays(c.days, &back));
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    if (c.isoWeekday != 0) {
      EXPECT_EQ(isoWeekday(c.days), c.isoWeekday);
    }
  }
}

TEST(HostDataCalendar, LeapRulesAndRange) {
  std::int64_t d = 0;
  EXPECT_FALSE(daysFromCivil(4000, 2, 29, &d));  // divisible by 4000
  EXPECT_FALSE(daysFromCivil(1900, 2, 29, &d));
  EXPECT_TRUE(daysFromCivil(2000, 2, 29, &d));
  EXPECT_FALSE(daysFromCivil(1581, 12, 31, &d));
  EXPECT_FALSE(daysFromCivil(20001, 1, 1, &d));
  civilDate c;
  EXPECT_FALSE(civilFromDays(kFirstDate - 1, &c));
  EXPECT_FALSE(civilFromDays(kLastDate + 1, &c));
  // Every 37th day of the range goes round trip and steps by one day.
  std::int64_t previous = kFirstDate - 37;
  for (std::int64_t k = kFirstDate; k <= kLastDate; k += 37) {
    ASSERT_TRUE(civilFromDays(k, &c));
    ASSERT_TRUE(daysFromCivil(c.year, c.month, c.day, &d));
    ASSERT_EQ(d, k);
    ASSERT_EQ(k - previous, 37);
    previous = k;
  }
}

TEST(HostDataDates, ThroughTheBindings) {
  testing::liveHost host(&installDataServices);
  EXPECT_EQ(xdtmake(3, 1, 1960), 60.0);
  EXPECT_EQ(xdtmdy(2, 29, 2000), 14669.0);
  EXPECT_TRUE(isMissing(xdtmdy(2, 30, 2000)));
  EXPECT_TRUE(isMissing(xdtmake(2, 29, 4000)));
  int m = 0, d = 0, y = 0;
  EXPECT_EQ(xdtparts(&m, &d, &y, 14669.75), 0);  // the day holds the fraction
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(y, 2000);
  EXPECT_NE(xdtparts(&m, &d, &y, ordinaryMissing()), 0);
  EXPECT_EQ(xdtmonth(-1), 12.0);
  EXPECT_EQ(xdtyear(-1), 1959.0);
  EXPECT_EQ(xdtyyq(1960, 2), 91.0);  // 1 April 1960: 31 + 29 + 31 days
  EXPECT_TRUE(isMissing(xdtyyq(1960, 5)));
  // 1955-06-30T06:00:00 is -142192800 s (Python: datetime difference).
  EXPECT_EQ(xdttime(-142192800.0), 21600.0);
  EXPECT_EQ(xdttime(45015.0), 45015.0);
  // A special missing value comes back as it is.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(xdtyear(missingOf('A'))),
            std::bit_cast<std::uint64_t>(missingOf('A')));
  // Two-digit years take the window of the cutoff.
  host.setOption("YEARCUTOFF", "1950");
  EXPECT_EQ(xdtmdy(1, 1, 49), xdtmdy(1, 1, 2049));
  EXPECT_EQ(xdtmdy(1, 1, 50), xdtmdy(1, 1, 1950));
}

}  // namespace
}  // namespace zov::host::data
