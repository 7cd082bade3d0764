// Timings repeated by a period, DATEKEY seasons of a custom interval, date
// sequences, outlier regressors by time value and the fill of prepared
// values.
//
// Day numbers (days from 1 January 1960) from Python:
//   /usr/bin/python3 -c "
//   from datetime import date
//   d=lambda y,m,dd:(date(y,m,dd)-date(1960,1,1)).days
//   print([d(y,7,4) for y in (1999,2000,2001,2002)], d(1999,1,1))
//   print([d(2000,m,1) for m in range(1,13)])
//   print(d(2000,1,31),d(2000,2,29),d(2000,3,31),d(2000,4,30),d(2000,1,16),
//         d(2000,4,15),d(2000,7,31),d(2000,10,31))"
//   -> [14429, 14795, 15160, 15525] 14245
//      [14610, 14641, 14670, 14701, 14731, 14762, 14792, 14823, 14854,
//       14884, 14915, 14945]
//      14640 14669 14700 14730 14625 14715 14822 14914
#include <algorithm>
#include <cmath>
#include <vector>

#include "event_fixture.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/session.h"

namespace zov::testing {
namespace {

class EventExpand : public eventFixture {
 protected:
  allocatorOps* pool = xmpmake(0, 1024, 6);
  ~EventExpand() override { xmpdel(pool); }

  static eventTimeIndex index(const char* interval, double first,
                              std::int64_t n) {
    eventTimeIndex x;
    zintprs(interval, -1, &x.interval.interval);
    x.first = first;
    x.count = n;
    return x;
  }
  // Fails each allocation of evregr for `name` in turn: null with at least
  // 1016 until the build needs no more, then the whole regressor again.
  void failEach(const char* name, const eventTimeIndex& x) {
    allocatorOps* slot = pool;
    int status = -1;
    eventRegressor* r = evregr(name, set, &x, &slot, &status);
    ASSERT_NE(r, nullptr);
    const std::vector<double> whole(r->values, r->values + r->count);
    for (int k = 1;; ++k) {
      host.failAllocation(k);
      r = evregr(name, set, &x, &slot, &status);
      host.failAllocation(0);
      if (status == 0) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::vector<double>(r->values, r->values + r->count), whole);
        EXPECT_GT(k, 2) << name;
        break;
      }
      EXPECT_EQ(r, nullptr) << k;
      EXPECT_GE(status, 1016) << k;
      ASSERT_LT(k, 100);
    }
  }
  static intervalDescriptor interval(const char* name) {
    intervalDescriptor d;
    zintprs(name, -1, &d);
    return d;
  }
  // The repetitions with their kind, or empty with the status.
  std::vector<double> expand(double timing, int* kind, const eventTimeIndex& x,
                             const char* period, const eventDefinition& attrs,
                             int* status) {
    std::int64_t count = -1;
    const intervalDescriptor p = interval(period);
    double* list = evexpand(timing, &x, &p, &attrs, &count, kind, pool, status);
    if (list == nullptr) return {};
    return {list, list + count};
  }
};

eventDefinition attrs(int before, int after, int shift) {
  eventDefinition d;
  d.durBefore = before;
  d.durAfter = after;
  d.shift = shift;
  return d;
}

TEST_F(EventExpand, RepetitionsInTheSpan) {
  const eventTimeIndex monthly = index("MONTH", 14245, 48);  // 1999-2002
  const eventDefinition alone = attrs(1, 1, 0);
  int kind = kTimeDate, status = -1;
  // July 4 2001 repeated yearly: the July 4s of the series' years.
  EXPECT_EQ(expand(15160, &kind, monthly, "YEAR", alone, &status),
            (std::vector<double>{14429, 14795, 15160, 15525}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, kTimeDate);
  // A datetime period: the same days in seconds.
  kind = kTimeDate;
  EXPECT_EQ(expand(15160, &kind, monthly, "DTYEAR", alone, &status),
            (std::vector<double>{14429. * 86400, 14795. * 86400, 15160. * 86400,
                                 15525. * 86400}));
  EXPECT_EQ(kind, kTimeDatetime);
  // Observation 3 with a monthly period: the first day of every month.
  kind = kTimeObs;
  const eventTimeIndex year2000 = index("MONTH", 14610, 12);
  EXPECT_EQ(expand(3, &kind, year2000, "MONTH", alone, &status),
            (std::vector<double>{14610, 14641, 14670, 14701, 14731, 14762,
                                 14792, 14823, 14854, 14884, 14915, 14945}));
  EXPECT_EQ(kind, kTimeDate);
  // An observation-numbered index: the span 0..10 from the durations.
  const eventTimeIndex obs = index("OBS", 1, 10);
  kind = kTimeObs;
  const std::vector<double> ten =
      expand(3, &kind, obs, "OBS", attrs(1, 2, 0), &status);
  EXPECT_EQ(ten.size(), 11u);
  EXPECT_EQ(ten.front(), 0);
  EXPECT_EQ(ten.back(), 10);
  EXPECT_EQ(kind, kTimeObs);
}

TEST_F(EventExpand, StatusesOfUnusablePeriods) {
  const eventTimeIndex obs = index("OBS", 1, 10);
  const eventTimeIndex monthly = index("MONTH", 14610, 12);
  const eventDefinition alone = attrs(1, 1, 0);
  struct Case {
    const char* what;
    const eventTimeIndex* x;
    double timing;
    int kind;
    const char* period;
    int status;
  };
  const Case cases[] = {
      {"date period on observations", &obs, 3, kTimeObs, "MONTH", 22},
      {"a date on observations", &obs, 14610, kTimeDate, "OBS", 15},
      {"missing timing", &monthly, kMissing, kTimeDate, "YEAR", 15},
  };
  for (const Case& c : cases) {
    int kind = c.kind, status = 0;
    EXPECT_TRUE(expand(c.timing, &kind, *c.x, c.period, alone, &status).empty())
        << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  int kind = kTimeDate, status = 0;
  std::int64_t count = 0;
  const intervalDescriptor year = interval("YEAR");
  EXPECT_EQ(
      evexpand(14610, &monthly, &year, &alone, &count, &kind, nullptr, &status),
      nullptr);
  EXPECT_EQ(status, 1);
}

TEST_F(EventExpand, PeriodicEventsAsRegressors) {
  load("periodic",
       "_NAME_,_CLASS_,_STARTDATE_,_TYPE_,_VALUE_,_PERIOD_\n"
       "july,SIMPLE,2001-07-04,POINT,1,YEAR\n"
       "obsmonth,SIMPLE,2001-07-04,POINT,1,OBS\n");
  ASSERT_NE(set, nullptr);
  const eventTimeIndex monthly = index("MONTH", 14245, 48);
  allocatorOps* slot = pool;
  int status = -1;
  eventRegressor* r = evregr("july", set, &monthly, &slot, &status);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(status, 0);
  for (std::int64_t i = 0; i < 48; ++i)
    EXPECT_EQ(r->values[i], i % 12 == 6 ? 1.0 : 0.0) << i;
  // An OBS period on a date index repeats every observation.
  r = evregr("obsmonth", set, &monthly, &slot, &status);
  ASSERT_NE(r, nullptr);
  for (std::int64_t i = 0; i < 48; ++i) EXPECT_EQ(r->values[i], 1.0) << i;
  failEach("july", monthly);
  // The occurrences themselves: the July 4s of the span, as dates.
  double* values = nullptr;
  int* kinds = nullptr;
  std::int64_t count = 0;
  int flag = -1;
  EXPECT_EQ(evtimes(find("july"), set, &monthly, pool, &values, &count, &kinds,
                    0, &flag),
            0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(std::vector<double>(values, values + count),
            (std::vector<double>{14429, 14795, 15160, 15525}));
  EXPECT_EQ(std::vector<int>(kinds, kinds + count),
            (std::vector<int>(4, kTimeDate)));
}

TEST_F(EventExpand, DatekeySeasonsOfACustomInterval) {
  // HOLIDAYS: periods from 1 January, 10 March, 12 March, 4 July and
  // 5 July 2000, and 1 January 2001; season 7 on 10 March and 4 July.
  lib.write("hol",
            "begin,season\n14610,1\n14679,7\n14681,1\n14795,7\n14796,1\n"
            "15006,1\n");
  ASSERT_TRUE(host.setOption("INTERVALDS", "(HOLIDAYS=EVLIB.HOL)"));
  const eventTimeIndex monthly = index("MONTH", 14610, 12);
  eventKey key;
  key.length = 10;
  std::memcpy(key.text, "HOLIDAYS_7", 10);
  std::int64_t count = 0;
  int kind = 0, status = -1;
  double* list =
      evdkocc(10007, &key, nullptr, &monthly, &count, &kind, pool, &status);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<double>(list, list + count),
            (std::vector<double>{14679, 14795}));
  EXPECT_EQ(kind, kTimeDate);
  // No underscore, or no custom interval before it: 13.
  key.length = 8;
  EXPECT_EQ(
      evdkocc(10007, &key, nullptr, &monthly, &count, &kind, pool, &status),
      nullptr);
  EXPECT_EQ(status, 13);
  std::memcpy(key.text, "MONTHS_7  ", 10);
  key.length = 8;
  evdkocc(10007, &key, nullptr, &monthly, &count, &kind, pool, &status);
  EXPECT_EQ(status, 13);
  // As the key of an event: the months of those periods.
  load("dkkey",
       "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_TYPE_,_VALUE_\n"
       "hol7,SIMPLE,HOLIDAYS_7,,POINT,1\n");
  ASSERT_NE(set, nullptr);
  allocatorOps* slot = pool;
  eventRegressor* r = evregr("hol7", set, &monthly, &slot, &status);
  ASSERT_NE(r, nullptr) << status;
  EXPECT_EQ(std::vector<double>(r->values, r->values + 12),
            (std::vector<double>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  failEach("hol7", monthly);
}

// A series on a custom interval (the months of 2000 as periods): the span
// of the occurrences ends at the last period, and the end alignment that
// falls after it leaves the bound where it was.  A holiday is found and
// placed; a widening by durations without a pulse keeps its bound too.
TEST_F(EventExpand, OccurrencesOnACustomInterval) {
  lib.write("mym",
            "begin\n14610\n14641\n14670\n14701\n14731\n14762\n14792\n"
            "14823\n14854\n14884\n14915\n14945\n14976\n");
  ASSERT_TRUE(host.setOption("INTERVALDS", "(MYMON=EVLIB.MYM)"));
  const eventTimeIndex custom = index("MYMON", 14610, 12);
  std::int64_t count = 0;
  int kind = 0, status = -1;
  double* v = evoccur(24, nullptr, &custom, &count, &kind, pool, &status);
  ASSERT_NE(v, nullptr) << status;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<double>(v, v + count), std::vector<double>{14969});
  eventDefinition attrs;
  attrs.durBefore = 1;
  attrs.durAfter = 3;
  v = evoccur(24, &attrs, &custom, &count, &kind, pool, &status);
  ASSERT_NE(v, nullptr) << status;
  EXPECT_NE(std::find(v, v + count, 14969.0), v + count);
  // As a regressor: 1 in the December period.
  load("none", "_NAME_,_STARTDATE_\nx,2000-01-01\n");
  ASSERT_NE(set, nullptr);
  allocatorOps* slot = pool;
  eventRegressor* r = evregr("CHRISTMAS", set, &custom, &slot, &status);
  ASSERT_NE(r, nullptr) << status;
  EXPECT_EQ(std::vector<double>(r->values, r->values + 12),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  // A seasonal dummy of the custom interval, made on demand, has its pulse
  // resolved at once.
  int made = -1;
  const eventDefinition* dummy =
      evpdmake(set, nullptr, nullptr, "MYMON_3", &made);
  ASSERT_NE(dummy, nullptr) << made;
  EXPECT_EQ(dummy->pulse.code, kIntCustom);
}

TEST_F(EventExpand, DateSequences) {
  struct Case {
    const char* interval;
    const char* align;
    double start, end;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"MONTH", "S", 14640, 14730, {14640, 14669, 14700, 14730}},
      {"MONTH", "E", 14610, 14701, {14640, 14669, 14700, 14730}},
      {"MONTH", "M", 14610, 14701, {14625, 14655, 14685, 14715}},
      {"MONTH", "B", 14620, 14701, {14610, 14641, 14670, 14701}},
      {"QTR", "S", 14640, 14914, {14640, 14730, 14822, 14914}},
      {"DAY", "S", 14610, 14612, {14610, 14611, 14612}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interval) + " " + c.align);
    std::int64_t count = 0;
    int status = -1;
    const intervalDescriptor d = interval(c.interval);
    double* v = evdtseq(&d, c.align, c.start, c.end, &count, pool, &status);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::vector<double>(v, v + count), c.want);
  }
  // Retail months step by themselves: the same distance from each begin
  // (not the start's own month again and again).
  const intervalDescriptor retail = interval("R445MON");
  const double b0 = zintnx2(&retail, 14610, 0);
  std::int64_t n = 0;
  int st = 0;
  double* r =
      evdtseq(&retail, "S", b0 + 3, zintnx2(&retail, b0, 2), &n, pool, &st);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], zintnx2(&retail, b0, i) + 3) << i;
  // A datetime interval keeps the start's time of day; the end of a short
  // month is its last second.
  const intervalDescriptor dt = interval("DTMONTH");
  std::int64_t count = 0;
  int status = 0;
  const double start = 14640. * 86400 + 3600;  // 31 January 2000, 01:00
  double* v = evdtseq(&dt, "S", start, 14700. * 86400, &count, pool, &status);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(v[0], start);
  EXPECT_EQ(v[1], 14670. * 86400 - 1);  // the end of February
  EXPECT_EQ(v[2], 14700. * 86400 + 3600);
  EXPECT_EQ(evdtseq(&dt, "S", start, start, &count, nullptr, &status), nullptr);
  EXPECT_EQ(status, 1);
  // No count of intervals between a missing end and the start: no list.
  EXPECT_EQ(evdtseq(&dt, "S", start, kMissing, &count, pool, &status), nullptr);
  EXPECT_EQ(status, 22);
  EXPECT_EQ(count, 0);
}

TEST_F(EventExpand, OutlierRegressorsAndPreparedFills) {
  load("outl",
       "_NAME_,_CLASS_,_STARTDATE_,_TYPE_,_VALUE_\n"
       "p,SIMPLE,2000-03-15,POINT,2\n");
  ASSERT_NE(set, nullptr);
  const eventTimeIndex monthly = index("MONTH", 14610, 12);
  allocatorOps* slot = pool;
  char name[kEventNameMax + 1];
  int status = -1;
  eventRegressor* r =
      evrego(2, 14670, kTimeDate, name, set, &monthly, &slot, &status);
  EXPECT_STREQ(name, "LS01MAR2000D");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(status, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r->values[i], i >= 2 ? 1 : 0) << i;
  r = evrego(1, 3, kTimeObs, name, set, &monthly, &slot, &status);
  EXPECT_STREQ(name, "AO3OBS");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->values[2], 1);
  EXPECT_EQ(evrego(3, 14670, kTimeDate, name, set, &monthly, &slot, &status),
            nullptr);
  EXPECT_EQ(status, 21);
  // An outlier-style key is placed at the time its name spells, not read as
  // the season of an observation-numbered series its code shares.
  load("outk",
       "_NAME_,_CLASS_,_KEYNAME_\n"
       "k,SIMPLE,AO01MAR2000D\n");
  ASSERT_NE(set, nullptr);
  r = evregr("k", set, &monthly, &slot, &status);
  ASSERT_NE(r, nullptr) << status;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r->values[i], i == 2 ? 1 : 0) << i;
  ASSERT_NE(load("outl",
                 "_NAME_,_CLASS_,_STARTDATE_,_TYPE_,_VALUE_\n"
                 "p,SIMPLE,2000-03-15,POINT,2\n"),
            nullptr);

  // The fill leaves untouched values as the caller set them.
  std::vector<double> v(12, 5.0);
  eventDefinition* p = find("p");
  EXPECT_EQ(evsimfill(p, set->predefined, &monthly, v.data()), 0);
  EXPECT_EQ(v[2], 7.0);  // ADD onto the prepared 5
  EXPECT_EQ(v[0], 5.0);
  p->type = 0;
  EXPECT_EQ(evsimfill(p, set->predefined, &monthly, v.data()), 21);
  p->type = 1;
  p->eventClass = kClassComb;
  EXPECT_EQ(evsimfill(p, set->predefined, &monthly, v.data()), 31);
  p->eventClass = kClassSimple;
  const int timings = p->timingCount;
  p->timingCount = 0;
  EXPECT_EQ(evsimfill(p, set->predefined, &monthly, v.data()), 16);
  EXPECT_TRUE(isMissing(v[0]));
  p->timingCount = timings;
}

}  // namespace
}  // namespace zov::testing
