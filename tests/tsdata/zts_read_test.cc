// Reading BY groups through the series-input object: the stores and the
// time index of a group, the checks of the time IDs, the START/END window,
// series without a time ID variable, and groups of different lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/series_input.h"
#include "host/data/data_service.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "tests/tsdata/zts_fixture.h"
#include "tsdata/zts_helpers.h"
#include "zov/host_context.h"

namespace zov::ztstest {
namespace {

using ZtsRead = objectTest;

// Four months; b holds a value beyond the read limit (1e153 > 2^512/100,
// read as missing and counted once) and one just inside it (-1e152).
TEST_F(ZtsRead, MonthlyGroupIntoStoresAndIndex) {
  define(
      "date,a,b\n1949-01,1,1e153\n1949-02,2,-1e152\n1949-03,3,\n1949-04,4,7\n",
      {"a", "b"}, "date", "MONTH");
  prepare();
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(o.rowsRead, 4);
  EXPECT_EQ(o.rowsWithValue, 4);
  EXPECT_EQ(o.beyondLimit, 1);
  EXPECT_EQ(o.repeatedIds, 0);
  EXPECT_EQ(o.gaps, 0);
  EXPECT_EQ(periodValues(),
            (std::vector<double>{kJan1949, kFeb1949, kMar1949, kApr1949}));
  EXPECT_EQ(std::vector<std::int32_t>(o.rowPeriods, o.rowPeriods + 4),
            (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(series(0), (std::vector<double>{1, 2, 3, 4}));
  const std::vector<double> b = series(1);
  EXPECT_EQ(doubleBits(b[0]), kMissingBits);
  EXPECT_EQ(b[1], -1e152);
  EXPECT_EQ(doubleBits(b[2]), kMissingBits);
  EXPECT_EQ(b[3], 7);
  EXPECT_EQ(entries[1].values, 2);
  EXPECT_EQ(entries[1].missing, 2);
  EXPECT_EQ(entries[1].firstRow, 1);
  EXPECT_EQ(entries[1].lastRow, 3);
  EXPECT_EQ(entries[1].lastId, kApr1949);
}

// Time IDs: a repeated month is counted and accepted (periods share rows),
// a gap is counted, an ID before the previous one or a missing ID ends the
// read; one observation gives an index of one period.
TEST_F(ZtsRead, TimeIdChecks) {
  struct row {
    const char* csv;
    int status;
    int repeated, gaps, periods;
  };
  const row kRows[] = {
      {"date,x\n1949-01-01,1\n1949-01-15,2\n1949-02-01,3\n", 0, 1, 0, 2},
      {"date,x\n1949-01,1\n1949-03,2\n", 0, 0, 1, 3},
      {"date,x\n1949-02,1\n1949-01,2\n", zts::kOutOfOrder, 0, 0, 0},
      {"date,x\n1949-01,1\n,2\n1949-03,3\n", zts::kMissingId, 0, 0, 0},
      {"date,x\n1949-01,1\n", zts::kOnePeriod, 0, 0, 1},
  };
  for (const row& r : kRows) {
    SCOPED_TRACE(r.csv);
    ZTSInRelease(&o);
    o = ZTSInObject{};
    define(r.csv, {"x"}, "date", "MONTH");
    prepare();
    EXPECT_EQ(readGroup(), r.status);
    EXPECT_EQ(o.repeatedIds, r.repeated);
    EXPECT_EQ(o.gaps, r.gaps);
    if (r.status == 0 || r.status == zts::kOnePeriod) {
      EXPECT_EQ(o.periods.size, r.periods);
    }
  }
}

// START one month before the first ID adds one period in front (its date
// first, the rows numbered from 1); END before the last ID leaves the later
// rows out; a window that holds no row ends the read with 1024, although
// the series' counts saw the rows.
TEST_F(ZtsRead, StartAndEndWindow) {
  const char* csv = "date,x\n1949-02,2\n1949-03,3\n1949-04,4\n";
  define(csv, {"x"}, "date", "MONTH");
  o.methods->ztsSetStart(&o, kJan1949, 0);
  o.methods->ztsSetEnd(&o, kMar1949, 0);
  prepare();
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(o.rowsRead, 2);
  EXPECT_EQ(o.periodsBefore, 1);
  EXPECT_EQ(periodValues(),
            (std::vector<double>{kJan1949, kFeb1949, kMar1949}));
  EXPECT_EQ(std::vector<std::int32_t>(o.rowPeriods, o.rowPeriods + 2),
            (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(series(0), (std::vector<double>{2, 3}));

  ZTSInRelease(&o);
  o = ZTSInObject{};
  define(csv, {"x"}, "date", "MONTH");
  o.methods->ztsSetStart(&o, kJan1950, 0);
  prepare();
  EXPECT_EQ(readGroup(), zts::kNoPeriods);
  EXPECT_EQ(o.rowsRead, 0);
  EXPECT_EQ(entries[0].values, 3);
}

// Without a time ID variable the periods are numbered 1, 2, 3, with or
// without an interval; without an interval an END date does not drop rows.
TEST_F(ZtsRead, WithoutTimeId) {
  for (const char* name : {"MONTH", ""}) {
    SCOPED_TRACE(name);
    ZTSInRelease(&o);
    o = ZTSInObject{};
    define("x\n5\n6\n7\n", {"x"}, "", name);
    if (name[0] == 0) o.methods->ztsSetEnd(&o, kJan1949, 0);
    prepare();
    ASSERT_EQ(readGroup(), 0);
    EXPECT_EQ(periodValues(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(series(0), (std::vector<double>{5, 6, 7}));
    // The rows' time values: interval begins from the one holding day 0
    // (1 Jan, 1 Feb, 1 Mar 1960 are days 0, 31, 60), or row numbers.
    const std::vector<double> times(o.timeId.values, o.timeId.values + 3);
    const std::vector<double> want = name[0] != 0
                                         ? std::vector<double>{0, 31, 60}
                                         : std::vector<double>{1, 2, 3};
    EXPECT_EQ(times, want);
  }
}

// Two BY groups, the second longer than the first: each group's series come
// out whole (the caches grow with the group) and the series' counts are
// those of the group.
TEST_F(ZtsRead, ByGroupsOfDifferentLengths) {
  define(
      "region,date,x\nA,1949-01,1\nA,1949-02,2\n"
      "B,1949-01,10\nB,1949-02,20\nB,1949-03,30\nB,1949-04,40\nB,1949-05,50\n",
      {"x"}, "date", "MONTH");
  const std::vector<std::string> by = {"region"};
  const bool descending[] = {false};
  ASSERT_EQ(host::data::current()->setByNames(ds, by, descending, false), 0);
  prepare();
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(series(0), (std::vector<double>{1, 2}));
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumNone, 0, 0, 0, 0), 0);
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(series(0), (std::vector<double>{10, 20, 30, 40, 50}));
  EXPECT_EQ(entries[0].values, 5);
  EXPECT_EQ(periodValues().back(), kMay1949);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumNone, 0, 0, 0, 0), 0);
  std::vector<double> acc(5);
  ASSERT_EQ(o.methods->ztsGetAccSeries(&o, 0, acc.data()), 0);
  EXPECT_EQ(acc, (std::vector<double>{10, 20, 30, 40, 50}));
  EXPECT_EQ(readGroup(), -1);  // no more groups
}

// The bookkeeping of each observation's time ID, row by row, on an object
// whose time-value array holds one ID to begin with (it doubles as rows
// come).  Ascending IDs: Jan, Jan (repeated), Mar (a gap), then Feb (out of
// order).  IDs in any order: Mar, Jan, Feb, Mar: the extent grows to Jan and
// the second Mar repeats the largest.
TEST(ZtsAddTime, AscendingAndAnyOrder) {
  host::testing::liveHost host(&host::installDataServices);
  for (int anyOrder : {0, 1}) {
    SCOPED_TRACE(anyOrder);
    ZTSInObject o;
    o.allocator = host.session()->allocator;
    o.timeId.idBound = 1;
    o.timeId.idNumber = 1;
    o.timeId.anyOrder = anyOrder;
    EXPECT_EQ(zintprs("MONTH", -1, &o.timeId.interval), 0);
    o.timeId.values = static_cast<double*>(
        o.allocator->allocate(o.allocator, sizeof(double), kAllocWork));
    o.timeValueCapacity = 1;
    ZTSInClearCounts(&o);
    o.observationNumbersFromHost = 0;
    const std::vector<double> ids =
        anyOrder == 0
            ? std::vector<double>{kJan1949, kJan1949, kMar1949, kFeb1949}
            : std::vector<double>{kMar1949, kJan1949, kFeb1949, kMar1949};
    const std::vector<int> want =
        anyOrder == 0 ? std::vector<int>{0, 0, 0, zts::kOutOfOrder}
                      : std::vector<int>{0, 0, 0, 0};
    for (std::size_t i = 0; i < ids.size(); ++i) {
      o.timeId.current = ids[i];
      const int status = ZTSInAddTime(&o);
      EXPECT_EQ(status, want[i]) << i;
      if (status == 0) ++o.rowsRead;
    }
    EXPECT_GE(o.timeValueCapacity, o.rowsRead);
    EXPECT_EQ(o.timeId.values[0], ids[0]);
    EXPECT_EQ(o.timeId.values[2], ids[2]);
    EXPECT_EQ(o.currentObservation, 4);
    EXPECT_EQ(o.firstObservation, 1);
    EXPECT_EQ(o.repeatedIds, 1);
    if (anyOrder == 0) {
      EXPECT_EQ(o.gaps, 1);
      EXPECT_EQ(o.firstTimeId, kJan1949);
      EXPECT_EQ(o.lastTimeId, kMar1949);
    } else {
      EXPECT_EQ(o.extentChanged, 1);
      EXPECT_EQ(o.firstTimeId, kJan1949);
      EXPECT_EQ(o.lastTimeId, kMar1949);
    }
    o.allocator->release(o.allocator, o.timeId.values, -1, 4);
  }
}

// Rows without a time ID are dated by consecutive interval begins: from
// START= when it is given (so that the rows are dated as the index counts
// them), else from the interval that holds 1 January 1960.  The time-value
// array starts empty here and grows as rows come.
TEST(ZtsAddTime, RowsWithoutAnIdFollowStart) {
  host::testing::liveHost host(&host::installDataServices);
  for (const double start : {kMissing, kFeb1949}) {
    SCOPED_TRACE(start);
    ZTSInObject o;
    o.allocator = host.session()->allocator;
    EXPECT_EQ(zintprs("MONTH", -1, &o.timeId.interval), 0);
    ZTSInClearCounts(&o);
    o.observationNumbersFromHost = 0;
    o.start = start;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(ZTSInAddTime(&o), 0) << i;
      ++o.rowsRead;
    }
    const double first = isMissing(start) ? 0.0 : kFeb1949;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(o.timeId.values[i], zintnx2(&o.timeId.interval, first, i)) << i;
    o.allocator->release(o.allocator, o.timeId.values, -1, 4);
  }
  // Without an interval the rows are numbered from 1, as the period index
  // of such an object starts at 1.
  ZTSInObject o;
  o.allocator = host.session()->allocator;
  ZTSInClearCounts(&o);
  o.observationNumbersFromHost = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(ZTSInAddTime(&o), 0) << i;
    ++o.rowsRead;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o.timeId.values[i], i + 1.0) << i;
  EXPECT_EQ(ZTSInCountPeriods(&o), 3);
  EXPECT_EQ(o.firstPeriod, 1.0);
  o.allocator->release(o.allocator, o.timeId.values, -1, 4);
}

// The number of periods of the time index: from START= to END= around the
// IDs read.  A count that cannot be held in 32 bits (seconds from 1650 to
// 1960) makes the index impossible to form: -1, not a wrapped count.
TEST(ZtsCountPeriods, StartAndEndAroundTheIds) {
  host::testing::liveHost host(&host::installDataServices);
  ZTSInObject o;
  ASSERT_EQ(zintprs("MONTH", -1, &o.timeId.interval), 0);
  o.rowsRead = 3;
  o.firstTimeId = kJan1949;
  o.lastTimeId = kMar1949;
  EXPECT_EQ(ZTSInCountPeriods(&o), 3);
  o.start = kFeb1949 - 31;  // January 1949: no period added before
  o.end = kMar1949 + 31;    // April 1949: one added after
  EXPECT_EQ(ZTSInCountPeriods(&o), 4);
  EXPECT_EQ(o.periodsBefore, 0);
  EXPECT_EQ(o.periodsAfter, 1);

  ZTSInObject s;
  ASSERT_EQ(zintprs("DTSECOND", -1, &s.timeId.interval), 0);
  s.rowsRead = 1;
  s.firstTimeId = s.lastTimeId = 0;
  s.start = -310.0 * 365.25 * 86400;
  EXPECT_EQ(ZTSInCountPeriods(&s), -1);
}

}  // namespace
}  // namespace zov::ztstest
