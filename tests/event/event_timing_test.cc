// Timing lists from start, end and interval.
#include <cstring>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/session.h"

namespace zov::testing {
namespace {

class EventTiming : public eventFixture {
 protected:
  allocatorOps* pool = xmpmake(0, 1024, 6);
  ~EventTiming() override { xmpdel(pool); }

  static eventRow row() {
    eventRow r;
    evrowdflt(&r);
    return r;
  }
  static const intervalDescriptor& row2day() {
    static intervalDescriptor d;
    zintprs("DAY", 3, &d);
    return d;
  }
  static void text(char* field, const char* value) {
    std::memset(field, ' ', 32);
    std::memcpy(field, value, std::strlen(value));
  }
  std::vector<double> list(const eventRow& r, int* status, int* kind) {
    std::int64_t count = -1;
    double* values = nullptr;
    *status = evtmlist(&r, &count, &values, kind, pool);
    std::vector<double> out;
    if (values != nullptr) out.assign(values, values + count);
    return out;
  }
};

TEST_F(EventTiming, DatesDatetimesAndObservations) {
  // Reference days:
  //   python3 -c "from datetime import date; import calendar;
  //     e=date(1960,1,1); print([(date(2020,m,d)-e).days for m,d in
  //     [(1,31),(2,29),(3,31),(4,30)]])"          -> 21945 21974 22005 22035
  //   the same for 2021 with (2,28)               -> 22311 22339 22370 22400
  //   QTR from 15 Feb 2020: (2|5|8|11, 15)         -> 21960 22050 22142 22234
  //   WEEK from 1 Jan 2020: days 1, 8, ..., 29     -> 21915 ... 21943
  //   datetime(2020,1,1,h,30) for h = 10..13, seconds from 1960
  struct datesCase {
    const char* interval;
    double start, end;
    std::vector<double> expected;
  };
  const datesCase cases[] = {
      {"MONTH", 21945, 22035, {21945, 21974, 22005, 22035}},
      {"MONTH", 22311, 22400, {22311, 22339, 22370, 22400}},
      {"QTR", 21960, 22234, {21960, 22050, 22142, 22234}},
      {"WEEK", 21915, 21943, {21915, 21922, 21929, 21936, 21943}},
      {"NOTANINTERVAL", 21915, 21917, {21915, 21916, 21917}},  // days
      {"MONTH", 21945, 21945, {21945}}};
  for (const datesCase& c : cases) {
    eventRow r = row();
    r.startDate = c.start;
    r.endDate = c.end;
    text(r.dateInterval, c.interval);
    int status = 0, kind = 0;
    EXPECT_EQ(list(r, &status, &kind), c.expected) << c.interval;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kind, kTimeDate);
  }
  // HOUR from 10:30 to 13:00: three boundaries, four timings at the same
  // minute of each hour.
  eventRow r = row();
  r.startDt = 1893493800;
  r.endDt = 1893502800;
  text(r.dtInterval, "HOUR");
  int status = 0, kind = 0;
  EXPECT_EQ(
      list(r, &status, &kind),
      (std::vector<double>{1893493800, 1893497400, 1893501000, 1893504600}));
  EXPECT_EQ(kind, kTimeDatetime);
  // DTMONTH from 31 January 2020, 09:00: the 31st at 09:00, and the last
  // second of a month that has no 31st (February and April; the days as
  // for MONTH above).
  r = row();
  r.startDt = 21945. * 86400 + 32400;
  r.endDt = 22036. * 86400 - 1;
  text(r.dtInterval, "DTMONTH");
  EXPECT_EQ(list(r, &status, &kind),
            (std::vector<double>{21945. * 86400 + 32400, 21975. * 86400 - 1,
                                 22005. * 86400 + 32400,
                                 22036. * 86400 - 1}));
  EXPECT_EQ(status, 0);
  // Observations 3 to 9 every 2.
  r = row();
  r.startObs = 3;
  r.endObs = 9;
  r.obsInterval = 2;
  EXPECT_EQ(list(r, &status, &kind), (std::vector<double>{3, 5, 7, 9}));
  EXPECT_EQ(kind, kTimeObs);
}

TEST_F(EventTiming, EachTimingLiesInItsInterval) {
  // count = zintck2 + 1, and timing i lies i intervals from the start's,
  // for intervals that step by months, by themselves, or by retail and
  // week-based years.
  const char* intervals[] = {
      "DAY",  "WEEK",    "TENDAY",  "SEMIMONTH", "MONTH", "QTR",    "SEMIYEAR",
      "YEAR", "R445MON", "R454QTR", "R445YR",    "YEARV", "MONTH2", "QTR.2"};
  for (const char* name : intervals) {
    intervalDescriptor d;
    ASSERT_EQ(zintprs(name, -1, &d), 0) << name;
    eventRow r = row();
    r.startDate = 21960;  // 15 Feb 2020
    r.endDate = 23500;
    text(r.dateInterval, name);
    int status = 0, kind = 0;
    const std::vector<double> v = list(r, &status, &kind);
    ASSERT_EQ(status, 0) << name;
    const double steps = zintck2(&d, r.startDate, r.endDate);
    ASSERT_EQ(static_cast<double>(v.size()), steps + 1) << name;
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_EQ(zintck2(&d, r.startDate, v[i]), static_cast<double>(i))
          << name << " timing " << i;
  }
}

TEST_F(EventTiming, Statuses) {
  struct statusCase {
    const char* what;
    double startDate, endDate, startObs;
    const char* dateInterval;
    int status, kind;
    std::size_t count;
  };
  const double m = kMissing;
  const statusCase cases[] = {
      {"start only, any interval", 21915, m, m, "BOGUS", 0, 8, 1},
      {"end without interval", 21915, 21945, m, ".", 12, 0, 0},
      {"two groups", 21915, m, 3, ".", 11, 0, 0},
      {"end only", m, 21945, m, ".", -4, 0, 0},
      {"end before start", 21945, 21915, m, "MONTH", 15, 8, 0}};
  for (const statusCase& c : cases) {
    eventRow r = row();
    r.startDate = c.startDate;
    r.endDate = c.endDate;
    r.startObs = c.startObs;
    text(r.dateInterval, c.dateInterval);
    int status = 0, kind = -1;
    EXPECT_EQ(list(r, &status, &kind).size(), c.count) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
  }
  std::int64_t count = 0;
  double* values = nullptr;
  int kind = 0;
  eventRow r = row();
  r.startDate = 0;
  EXPECT_EQ(evtmlist(&r, &count, &values, &kind, nullptr), 1);
  // A count that cannot be formed (an end past the calendar's last day) is
  // a missing interval: no timings.
  r = row();
  r.startDate = 0;
  r.endDate = 1e7;
  text(r.dateInterval, "DAY");
  int status = 0;
  EXPECT_TRUE(isMissing(zintck2(&row2day(), 0, 1e7)));
  EXPECT_TRUE(list(r, &status, &kind).empty());
  EXPECT_EQ(status, 12);
  // More than 1e8 timings (a second step over more than three years) are
  // refused as the pool refuses them: status 7, nothing made.
  r = row();
  r.startDt = 0;
  r.endDt = 2e8;
  text(r.dtInterval, "DTSECOND");
  EXPECT_TRUE(list(r, &status, &kind).empty());
  EXPECT_EQ(status, 7);
  // A datetime interval text that names no interval gives the start alone.
  r = row();
  r.startDt = 86400.0 * 21915;
  r.endDt = 86400.0 * 21916;
  text(r.dtInterval, "NOPE");
  EXPECT_EQ(list(r, &status, &kind), std::vector<double>{86400.0 * 21915});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, kTimeDatetime);
}

}  // namespace
}  // namespace zov::testing

namespace zov::testing {
namespace {

TEST(EventRegressorSummary, FlagsAndMagnitudes) {
  struct summaryCase {
    std::vector<double> values;
    int status, allZero, constant;
    double largest, smallestNonzero;
  };
  const summaryCase cases[] = {{{0, 0, 0}, 0, 1, 1, 0, 0},
                               {{2, -3, 0}, 0, 0, 0, 3, 2},
                               {{5, 5}, 0, 0, 1, 5, 5},
                               {{}, 10, 1, 1, 0, 0}};
  for (const summaryCase& c : cases) {
    std::vector<double> v = c.values;
    eventRegressor r;
    r.values = v.data();
    r.count = static_cast<std::int64_t>(v.size());
    r.largestMagnitude = r.smallestNonzeroMagnitude = 99;
    EXPECT_EQ(evregsum(&r), c.status);
    EXPECT_EQ(r.allZero, c.allZero);
    EXPECT_EQ(r.constant, c.constant);
    EXPECT_EQ(r.largestMagnitude, c.largest);
    EXPECT_EQ(r.smallestNonzeroMagnitude, c.smallestNonzero);
  }
}

}  // namespace
}  // namespace zov::testing
