// Predefined calendar events as regressors on a daily axis from 1950 to
// 2100: every holiday is 1 exactly on its dates, every n-th weekday rule
// exactly on its days, month, quarter and weekday dummies follow the
// calendar.  The calendar of reference is the standard library's
// (std::chrono), which shares no code with the interval routines; day 0 is
// 1 January 1960, a Friday:
//   /usr/bin/python3 -c "import datetime;
//   print(datetime.date(1960,1,1).weekday())"
//   -> 4   (Monday = 0)
#include <chrono>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "interval/holiday.h"
#include "zov/bind/session.h"

namespace zov::testing {
namespace {

using namespace std::chrono;

constexpr double kFirstDay = -3652;    // 1 January 1950
constexpr std::int64_t kDays = 55152;  // to 31 December 2100

year_month_day civil(double day) {
  return year_month_day{sys_days{1960y / January / 1} +
                        days{static_cast<int>(day)}};
}

class EventCalendar : public eventFixture {
 protected:
  eventTimeIndex daily;
  void SetUp() override {
    zintprs("DAY", 3, &daily.interval.interval);
    daily.first = kFirstDay;
    daily.count = kDays;
    newSet();
  }
  // The regressor of a predefined name, compared with the days `want`
  // marks; the number of days that differ.
  int differences(const std::string& name, const std::vector<char>& want) {
    allocatorOps* pool = xmpmake(0, 1024, 6);
    allocatorOps* slot = pool;
    int status = -1;
    eventRegressor* r = evregr(name.c_str(), set, &daily, &slot, &status);
    int bad = 0;
    if (r == nullptr) {
      bad = -1;
    } else {
      for (std::int64_t i = 0; i < kDays; ++i)
        if (r->values[i] != (want[static_cast<std::size_t>(i)] ? 1.0 : 0.0))
          ++bad;
    }
    xmpdel(pool);
    return bad;
  }
};

TEST_F(EventCalendar, HolidaysAndNthWeekdaysOnTheirDays) {
  ASSERT_NE(set, nullptr);
  std::vector<char> want(static_cast<std::size_t>(kDays));
  const auto mark = [&](double d) {
    if (d >= kFirstDay && d < kFirstDay + static_cast<double>(kDays))
      want[static_cast<std::size_t>(d - kFirstDay)] = 1;
  };
  for (int code = kFirstHoliday; code <= kLastHoliday; ++code) {
    std::fill(want.begin(), want.end(), 0);
    for (int y = 1950; y <= 2100; ++y) mark(holdate(code, y));
    EXPECT_EQ(differences(holname(code), want), 0) << holname(code);
  }
  // n-th weekday rules: X<n>W<d><MON>YR, n 1..5 (5 the last), d 1 Sunday.
  static const char* const kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 7; ++d)
      for (int n = 1; n <= 5; ++n) {
        std::fill(want.begin(), want.end(), 0);
        // The calendar's own n-th (or last) weekday d of month m.
        for (int y = 1950; y <= 2100; ++y) {
          const year_month ym{year{y}, month{static_cast<unsigned>(m)}};
          const weekday wd{static_cast<unsigned>(d - 1)};
          const sys_days day =
              n == 5 ? sys_days{ym / weekday_last{wd}}
                     : sys_days{ym /
                                weekday_indexed{wd, static_cast<unsigned>(n)}};
          mark((day - sys_days{1960y / January / 1}).count());
        }
        const std::string name = "X" + std::to_string(n) + "W" +
                                 std::to_string(d) + kMon[m - 1] + "YR";
        EXPECT_EQ(differences(name, want), 0) << name;
      }
}

TEST_F(EventCalendar, MonthAndWeekdayDummies) {
  ASSERT_NE(set, nullptr);
  daily.first = 21550;  // 1 January 2019
  daily.count = 1096;   // to 31 December 2021
  std::vector<char> want(static_cast<std::size_t>(daily.count));
  static const char* const kMonths[] = {
      "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  static const char* const kWeekdays[] = {"SUNDAY",    "MONDAY",   "TUESDAY",
                                          "WEDNESDAY", "THURSDAY", "FRIDAY",
                                          "SATURDAY"};
  auto check = [&](const char* name, auto holds) {
    allocatorOps* pool = xmpmake(0, 1024, 6);
    allocatorOps* slot = pool;
    int status = -1;
    eventRegressor* r = evregr(name, set, &daily, &slot, &status);
    ASSERT_NE(r, nullptr) << name << " " << status;
    int bad = 0;
    for (std::int64_t i = 0; i < daily.count; ++i)
      if (r->values[i] !=
          (holds(daily.first + static_cast<double>(i)) ? 1.0 : 0.0))
        ++bad;
    EXPECT_EQ(bad, 0) << name;
    xmpdel(pool);
  };
  for (unsigned m = 1; m <= 12; ++m)
    check(kMonths[m - 1],
          [m](double d) { return civil(d).month() == month{m}; });
  for (unsigned q = 1; q <= 4; ++q)
    check(("QUARTER" + std::to_string(q)).c_str(), [q](double d) {
      return (static_cast<unsigned>(civil(d).month()) - 1) / 3 + 1 == q;
    });
  for (unsigned w = 0; w < 7; ++w)
    check(kWeekdays[w], [w](double d) {
      return weekday{sys_days{1960y / January / 1} +
                     days{static_cast<int>(d)}} == weekday{w};
    });
}

// The months that the window from 21 days before Easter Sunday to Easter
// Sunday touches, as bits (1 January .. 2048 December) for 1950..2100:
//   /usr/bin/python3 -c "
//   def e(y):
//       a=y%19;b,c=divmod(y,100);d,f=divmod(b,4);g=(b+8)//25;h=(b-g+1)//3
//       i=(19*a+b-d-h+15)%30;k,l=divmod(c,4);m=(32+2*f+2*k-i-l)%7
//       n=(a+11*i+22*m)//451;mo,da=divmod(i+m-7*n+114,31);return mo*100+da+1
//   import datetime
//   out=[]
//   for y in range(1950,2101):
//       md=e(y); E=datetime.date(y,md//100,md%100); S=E-datetime.timedelta(21)
//       out.append((1<<(S.month-1))|(1<<(E.month-1)))
//   print(','.join(map(str,out)))"
constexpr int kEasterMonths[151] = {
    12, 4, 12, 12, 12, 12, 12, 12, 12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12,
    12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12, 12, 12, 12, 12, 8,  12, 4, 12,
    12, 4, 12, 4,  12, 12, 12, 12, 12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12,
    12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12, 12, 12, 12, 12, 12, 12, 4, 12,
    12, 4, 12, 12, 12, 12, 4,  12, 12, 4, 12, 12, 8,  12, 12, 12, 12, 4, 12,
    12, 4, 12, 12, 12, 12, 12, 12, 12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12,
    12, 4, 12, 12, 8,  12, 4,  12, 12, 4, 12, 12, 12, 12, 12, 8,  12, 4, 12,
    12, 4, 12, 4,  12, 12, 12, 12, 12, 4, 12, 12, 8,  12, 4,  12, 12, 4};

TEST_F(EventCalendar, EasterWindowMonths) {
  ASSERT_NE(set, nullptr);
  eventTimeIndex monthly;
  zintprs("MONTH", 5, &monthly.interval.interval);
  monthly.first = kFirstDay;
  monthly.count = 151 * 12;
  allocatorOps* pool = xmpmake(0, 1024, 6);
  allocatorOps* slot = pool;
  int status = -1;
  eventRegressor* r = evregr("WEASTER", set, &monthly, &slot, &status);
  ASSERT_NE(r, nullptr) << status;
  int bad = 0;
  for (int y = 0; y < 151; ++y)
    for (int m = 0; m < 12; ++m) {
      const bool touched = ((kEasterMonths[y] >> m) & 1) != 0;
      if ((r->values[y * 12 + m] != 0) != touched) ++bad;
    }
  EXPECT_EQ(bad, 0);
  xmpdel(pool);
}

}  // namespace
}  // namespace zov::testing
