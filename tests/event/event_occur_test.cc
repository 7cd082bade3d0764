// Occurrences of recurring codes within a series' span.
//
// Reference values: python3 tests/event/occurrences_reference.py, which
// computes
//   import datetime as dt, calendar; E = dt.date(1960, 1, 1)
//   dn = lambda d: (d - E).days
//   n-th weekday of code c: month c//35+1, weekday (c%35)//5+1 (1 Sunday),
//     n c%5+1 (5 the last), each of 2019..2021, count and sum of dn
//   weeks: strftime('%U') / ('%W'), week 0 taken from 31 December of the
//     previous year, summed over 1990..2040 as week*1000 + year%1000
//   Sunday-week seasons 1 and 53 from strftime('%U') over 2017..2018
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "event/event.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "interval/holiday.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

class EventOccur : public ::testing::Test {
 protected:
  host::testing::liveHost host{&host::installAllServices};
  allocatorOps* pool = xmpmake(0, 1024, 6);
  ~EventOccur() override { xmpdel(pool); }

  static eventTimeIndex index(const char* interval, double first,
                              std::int64_t n, int seasons = 0) {
    eventTimeIndex x;
    zintprs(interval, -1, &x.interval.interval);
    x.interval.seasons = seasons;
    x.first = first;
    x.count = n;
    return x;
  }
  // The occurrences (within [lo, hi] when given), and the status and kind.
  std::vector<double> occur(int code, const eventTimeIndex& x, int* status,
                            int* kind = nullptr,
                            const eventDefinition* attrs = nullptr,
                            double lo = -1e18, double hi = 1e18) {
    std::int64_t count = -1;
    int k = -1;
    double* v = evoccur(code, attrs, &x, &count, &k, pool, status);
    if (kind != nullptr) *kind = k;
    std::vector<double> out;
    for (std::int64_t i = 0; v != nullptr && i < count; ++i)
      if (v[i] >= lo && v[i] <= hi) out.push_back(v[i]);
    if (v != nullptr) pool->release(pool, v, -1, 4);
    return out;
  }
};

TEST_F(EventOccur, StatusesAndHolidaySpan) {
  int status = 0, kind = 0;
  // Monthly January 2000 .. March 2001: Christmas 2000 only (1999 and 2001
  // lie outside the span although their years are visited).
  const eventTimeIndex month = index("MONTH", 14610, 15);
  EXPECT_EQ(occur(24, month, &status, &kind), std::vector<double>{14969});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, kTimeDate);
  // A duration after of two months with a monthly pulse reaches back to
  // Christmas 1999.
  eventDefinition attrs;
  attrs.durBefore = 1;
  attrs.durAfter = 3;
  zintprs("MONTH", -1, &attrs.pulse);
  EXPECT_EQ(occur(24, month, &status, &kind, &attrs),
            (std::vector<double>{14603, 14969}));
  const eventTimeIndex obs = index("OBS", 1, 40, 12);
  EXPECT_TRUE(occur(20, obs, &status).empty());
  EXPECT_EQ(status, 22);
  EXPECT_TRUE(occur(150, obs, &status).empty());
  EXPECT_EQ(status, 13);
  EXPECT_TRUE(occur(250, month, &status).empty());
  EXPECT_EQ(status, 13);
  eventTimeIndex noFirst = month;
  noFirst.first = kMissing;
  EXPECT_TRUE(occur(24, noFirst, &status).empty());
  EXPECT_EQ(status, -4);
  std::int64_t count = 0;
  EXPECT_EQ(evoccur(24, nullptr, &month, &count, &kind, nullptr, &status),
            nullptr);
  EXPECT_EQ(status, 1);
  // Seasons of an observation-numbered series, one cycle beyond each end.
  const std::vector<double> fifth = occur(105, obs, &status, &kind);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, kTimeObs);
  for (double v : {5.0, 17.0, 29.0, 41.0})
    EXPECT_NE(std::find(fifth.begin(), fifth.end(), v), fifth.end()) << v;
}

TEST_F(EventOccur, NthWeekdaysAgainstCalendar) {
  struct Row {
    int code, count;
    double sum;
  };
  const Row rows[] = {
      {9000, 3, 65757}, {9007, 3, 65802}, {9014, 3, 65826}, {9021, 3, 65776},
      {9028, 3, 65814}, {9035, 3, 65848}, {9042, 3, 65886}, {9049, 3, 65910},
      {9056, 3, 65874}, {9063, 3, 65912}, {9070, 3, 65932}, {9077, 3, 65970},
      {9084, 3, 66008}, {9091, 3, 65958}, {9098, 3, 65996}, {9105, 3, 66030},
      {9112, 3, 66068}, {9119, 3, 66099}, {9126, 3, 66042}, {9133, 3, 66087},
      {9140, 3, 66114}, {9147, 3, 66159}, {9154, 3, 66183}, {9161, 3, 66140},
      {9168, 3, 66178}, {9175, 3, 66212}, {9182, 3, 66250}, {9189, 3, 66281},
      {9196, 3, 66231}, {9203, 3, 66276}, {9210, 3, 66303}, {9217, 3, 66341},
      {9224, 3, 66372}, {9231, 3, 66315}, {9238, 3, 66360}, {9245, 3, 66387},
      {9252, 3, 66432}, {9259, 3, 66463}, {9266, 3, 66413}, {9273, 3, 66458},
      {9280, 3, 66485}, {9287, 3, 66530}, {9294, 3, 66554}, {9301, 3, 66504},
      {9308, 3, 66549}, {9315, 3, 66576}, {9322, 3, 66621}, {9329, 3, 66645},
      {9336, 3, 66595}, {9343, 3, 66633}, {9350, 3, 66667}, {9357, 3, 66705},
      {9364, 3, 66736}, {9371, 3, 66693}, {9378, 3, 66731}, {9385, 3, 66758},
      {9392, 3, 66803}, {9399, 3, 66834}, {9406, 3, 66777}, {9413, 3, 66822},
  };
  const double first = 21550, last = 22645;  // 2019-01-01 .. 2021-12-31
  const eventTimeIndex day =
      index("DAY", first, static_cast<std::int64_t>(last - first + 1));
  for (const Row& r : rows) {
    int status = 0;
    const std::vector<double> v = occur(r.code, day, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(static_cast<int>(v.size()), r.count) << r.code;
    double sum = 0;
    for (double d : v) sum += d;
    EXPECT_EQ(sum, r.sum) << r.code;
  }
  // Tuesdays (code 703) of a daily January 2020.
  int status = 0;
  EXPECT_EQ(occur(703, index("DAY", 21915, 31), &status, nullptr, nullptr,
                  21915, 21945),
            (std::vector<double>{21921, 21928, 21935, 21942}));
  // Months: the third month of each year on a monthly series.
  EXPECT_EQ(occur(1203, index("MONTH", 14610, 24), &status),
            (std::vector<double>{14670, 15035}));
}

TEST_F(EventOccur, WeekNumbersAndWeekSeasons) {
  // evweekno equals %U (w = 1) and %W (w = 2) with week 0 taken from the
  // previous year's last week, on every day 1990..2040.
  const double sums[] = {499270279, 499271284};
  for (int w = 1; w <= 2; ++w) {
    double sum = 0;
    for (double d = xdtmdy(1, 1, 1990); d <= xdtmdy(12, 31, 2040); ++d) {
      double week = 0, year = 0;
      ASSERT_EQ(evweekno(d, w, &week, &year, 1), 0);
      sum += week * 1000 + std::fmod(year, 1000);
    }
    EXPECT_EQ(sum, sums[w - 1]) << w;
  }
  // Sunday weeks on a daily 2017..2018: week 53 of 2017 (31 December)
  // belongs to season 53 only, not to season 1 of 2018 as well.
  const double first = 20820, last = 21549;
  const eventTimeIndex day =
      index("DAY", first, static_cast<std::int64_t>(last - first + 1));
  int status = 0;
  EXPECT_EQ(occur(5301, day, &status, nullptr, nullptr, first, last),
            (std::vector<double>{20820, 21191}));
  EXPECT_EQ(occur(5353, day, &status, nullptr, nullptr, first, last),
            std::vector<double>{21184});
}

// ISO-week seasons (WEEKV_1 .. WEEKV_53) on a daily 1990..2040: season k
// recurs on the Monday of ISO week k of every year from the first day's
// calendar or ISO year to the last day's (31 December 2040 lies in ISO
// year 2041), and only there.  Reference:
//   /usr/bin/python3 -c "import datetime as dt; E=dt.date(1960,1,1)
//   a,b=dt.date(1990,1,1),dt.date(2040,12,31)
//   Y0=min(a.year,a.isocalendar()[0]); Y1=max(b.year,b.isocalendar()[0])
//   c=[0]*54; s=[0]*54
//   for y in range(Y0,Y1+1):
//     for k in range(1,54):
//       try: d=dt.date.fromisocalendar(y,k,1)
//       except ValueError: continue
//       c[k]+=1; s[k]+=(d-E).days
//   print(Y0,Y1,sum(c[1:]), c[1], c[52], c[53], sum(s[1:]),
//         sum(k*s[k] for k in range(54)))"
//   -> 1990 2041 2713 52 52 9 55480850 1479364090
TEST_F(EventOccur, IsoWeekSeasonsFollowTheIsoCalendar) {
  const double first = xdtmdy(1, 1, 1990), last = xdtmdy(12, 31, 2040);
  const eventTimeIndex day =
      index("DAY", first, static_cast<std::int64_t>(last - first + 1));
  double total = 0, sum = 0, weighted = 0;
  std::vector<std::size_t> counts(54);
  for (int k = 1; k <= 53; ++k) {
    SCOPED_TRACE(k);
    int status = -1;
    const std::vector<double> dates = occur(5200 + k, day, &status);
    counts[static_cast<std::size_t>(k)] = dates.size();
    for (double d : dates) {
      // Mondays only (1 January 1990 is one).
      EXPECT_EQ(std::fmod(d - xdtmdy(1, 1, 1990) + 7000, 7), 0) << d;
      total += 1;
      sum += d;
      weighted += k * d;
    }
  }
  EXPECT_EQ(total, 2713);
  EXPECT_EQ(counts[1], 52u);
  EXPECT_EQ(counts[52], 52u);
  EXPECT_EQ(counts[53], 9u);
  EXPECT_EQ(sum, 55480850);
  EXPECT_EQ(weighted, 1479364090);  // each date under its own week
}

// Retail months: month k of the 4-4-5, 4-5-4 and 5-4-4 calendars begins on
// the Monday of ISO week 1 + the weeks of months 1 .. k - 1 (the cumulative
// sums of the pattern), here over ISO year 2020 on a daily axis:
//   /usr/bin/python3 -c "import datetime as dt, itertools
//   E=dt.date(1960,1,1)
//   for pat in ((4,4,5),(4,5,4),(5,4,4)):
//     off=[0]+list(itertools.accumulate(pat*4))[:11]
//     print([(dt.date.fromisocalendar(2020,o+1,1)-E).days for o in off])"
TEST_F(EventOccur, RetailMonthsBeginAfterTheirCalendarsWeeks) {
  struct calendar {
    int base;
    double begins[12];
  } const calendars[] = {{1300,
                          {21913, 21941, 21969, 22004, 22032, 22060, 22095,
                           22123, 22151, 22186, 22214, 22242}},
                         {1350,
                          {21913, 21941, 21976, 22004, 22032, 22067, 22095,
                           22123, 22158, 22186, 22214, 22249}},
                         {1400,
                          {21913, 21948, 21976, 22004, 22039, 22067, 22095,
                           22130, 22158, 22186, 22221, 22249}}};
  const double first = 21913, last = first + 371 - 1;  // ISO year 2020
  const eventTimeIndex day = index("DAY", first, 371);
  for (const calendar& c : calendars)
    for (int k = 1; k <= 12; ++k) {
      SCOPED_TRACE(c.base + k);
      int status = -1;
      EXPECT_EQ(occur(c.base + k, day, &status, nullptr, nullptr, first, last),
                std::vector<double>{c.begins[k - 1]});
    }
}

}  // namespace
}  // namespace zov
