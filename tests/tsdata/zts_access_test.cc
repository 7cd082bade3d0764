// Series access through the series-input object: the observation cache,
// accumulation into periods with replacement, runs of zeros and the cut at
// the extension date, the accumulated store, and the extension of the
// index.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numeric/missing.h"
#include "tests/tsdata/zts_fixture.h"
#include "tsdata/utility_files.h"
#include "tsdata/zts_helpers.h"
#include "zov/codes.h"

namespace zov::ztstest {
namespace {

constexpr double M = kMissing;

using ZtsAccess = objectTest;

// A series asked for twice is copied from the cache the second time: with
// the store's file emptied in between, the same series still comes out and
// another one fails in the read.  Indexes outside the series are refused.
TEST_F(ZtsAccess, CacheServesTheSeriesItHolds) {
  define("date,a,b,c\n1949-01,1,2,3\n1949-02,4,5,6\n", {"a", "b", "c"}, "date",
         "MONTH");
  prepare();
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(series(2), (std::vector<double>{3, 6}));
  ASSERT_EQ(ztreset(o.observations.source), 0);
  EXPECT_EQ(series(2), (std::vector<double>{3, 6}));
  std::vector<double> out(2);
  EXPECT_EQ(o.methods->ztsGetSeries(&o, 0, out.data()), zts::kFileFailed);
  // The failed load left the cache marked empty: series 2 is not served
  // from the cleared buffer.
  EXPECT_EQ(o.methods->ztsGetSeries(&o, 2, out.data()), zts::kFileFailed);
  EXPECT_EQ(o.methods->ztsGetSeries(&o, -1, out.data()), zts::kBadCall);
  // An index past the series asks for a row the store does not hold: the
  // failed read (16), as a row lost from the file gives.
  EXPECT_EQ(o.methods->ztsGetSeries(&o, 3, out.data()), zts::kFileFailed);
  double* p = nullptr;
  EXPECT_EQ(o.methods->ztsGetSeriesPtr(&o, 3, &p), zts::kBadCall);
  EXPECT_EQ(o.methods->ztsGetSeries(nullptr, 0, out.data()), zts::kNullObject);
}

// Accumulation of a monthly series with two observations in January and
// none in March, per series with its own replacement, zero mode and kind:
//   x: 1, 2 (Jan), 0 (Feb), 5 (Apr) -> TOTAL 3, 0, ., 5
//   y: all missing -> AVERAGE fill finds no value: stays missing
//   z: all missing, fill method 1 with 8 -> 8 everywhere
//   w: 0, 0 (Jan), 5 (Feb), 0 (Apr) -> zero mode 3 -> ., 5, ., .
TEST_F(ZtsAccess, AccumulatedSeries) {
  define(
      "date,x,y,z,w\n1949-01-01,1,,,0\n1949-01-20,2,,,0\n1949-02-01,0,,,5\n"
      "1949-04-01,5,,,0\n",
      {"x", "y", "z", "w"}, "date", "MONTH");
  o.methods->ztsSetAccumulate(&o, kAccumTotal);
  prepare();
  ASSERT_EQ(readGroup(), 0);
  ASSERT_EQ(o.periods.size, 4);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, 0, 0, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, kAccumAverage, 0, 0, 1),
            0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, 1, 8, 0, 2), 0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, 0, 0, 3, 3), 0);
  const std::vector<std::vector<double>> want = {
      {3, 0, M, 5}, {M, M, M, M}, {8, 8, 8, 8}, {M, 5, M, M}};
  for (int k = 3; k >= 0; --k) {  // any order once written
    std::vector<double> got(4);
    ASSERT_EQ(o.methods->ztsGetAccSeries(&o, k, got.data()), 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(doubleBits(got[i]), doubleBits(want[k][i]))
          << "series " << k << " period " << i;
  }
}

// The extension date two months before the last period cuts the last three
// periods of a series of kind 1 (periods after = -3); a series of another
// kind keeps them.
TEST_F(ZtsAccess, CutAtTheExtensionDate) {
  define("date,a,b\n1949-01,1,1\n1949-02,2,2\n1949-03,3,3\n1949-04,4,4\n",
         {"a", "b"}, "date", "MONTH");
  entries[0].kind = 1;
  o.methods->ztsSetExtendTo(&o, kFeb1949, 0);
  prepare();
  ASSERT_EQ(readGroup(), 0);
  EXPECT_EQ(o.periodsAfter, -3);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumNone, 0, 0, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumNone, 0, 0, 0, 1), 0);
  std::vector<double> a(4), b(4);
  ASSERT_EQ(o.methods->ztsGetAccSeries(&o, 0, a.data()), 0);
  ASSERT_EQ(o.methods->ztsGetAccSeries(&o, 1, b.data()), 0);
  EXPECT_EQ(a[0], 1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(doubleBits(a[i]), kMissingBits) << i;
  EXPECT_EQ(b, (std::vector<double>{1, 2, 3, 4}));
}

// Extending the index: numbers continue 11, 12, 13 after ten periods
// without an interval (and 4, 5 after three numbered monthly periods
// without a time ID); a monthly index ending in March gets April and May.
// The period count does not change.
TEST_F(ZtsAccess, ExtendIndex) {
  define("x\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", {"x"}, "", "");
  prepare();
  ASSERT_EQ(readGroup(), 0);
  ASSERT_EQ(o.methods->ztsExtendIndex(&o, 3), 0);
  EXPECT_EQ(o.periods.size, 10);
  EXPECT_EQ(std::vector<double>(o.periods.values + 10, o.periods.values + 13),
            (std::vector<double>{11, 12, 13}));

  ZTSInRelease(&o);
  o = ZTSInObject{};
  define("date,x\n1949-01,1\n1949-02,2\n1949-03,3\n", {"x"}, "date", "MONTH");
  prepare();
  ASSERT_EQ(readGroup(), 0);
  ASSERT_EQ(o.methods->ztsExtendIndex(&o, 2), 0);
  EXPECT_EQ(o.periods.size, 3);
  EXPECT_EQ(o.periods.values[3], kApr1949);
  EXPECT_EQ(o.periods.values[4], kMay1949);

  // An interval without a time ID variable: the read numbers the periods
  // 1, 2, 3, and the extension goes on numbering them (no dates after
  // numbers).
  ZTSInRelease(&o);
  o = ZTSInObject{};
  define("x\n1\n2\n3\n", {"x"}, "", "MONTH");
  prepare();
  ASSERT_EQ(readGroup(), 0);
  ASSERT_EQ(periodValues(), (std::vector<double>{1, 2, 3}));
  ASSERT_EQ(o.methods->ztsExtendIndex(&o, 2), 0);
  EXPECT_EQ(std::vector<double>(o.periods.values + 3, o.periods.values + 5),
            (std::vector<double>{4, 5}));
}

// The accumulated-pointer operation lends the accumulated series from the
// object's cache; before a read it has nothing to lend.
TEST_F(ZtsAccess, AccumulatedPointer) {
  define("date,x,y\n1949-01,1,4\n1949-01,2,5\n1949-02,3,\n", {"x", "y"}, "date",
         "MONTH");
  o.methods->ztsSetAccumulate(&o, kAccumTotal);
  double dummy = 0;
  double* p = &dummy;
  EXPECT_NE(o.methods->ztsGetAccVarPtr(&o, 0, &p), 0);
  EXPECT_EQ(p, nullptr);
  prepare();
  ASSERT_EQ(readGroup(), 0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, 0, 0, 0, 0), 0);
  ASSERT_EQ(o.methods->ztsAccumSeries(&o, kAccumTotal, 0, 0, 0, 1), 0);
  ASSERT_EQ(o.methods->ztsGetAccVarPtr(&o, 1, &p), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 9);
  EXPECT_TRUE(isMissing(p[1]));
  ASSERT_EQ(o.methods->ztsGetAccVarPtr(&o, 0, &p), 0);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 3);
  EXPECT_EQ(o.methods->ztsGetAccVarPtr(&o, 2, &p), zts::kBadCall);
  // The copying getter: an index past the series (5) asks for a row the
  // accumulated store does not hold (16); a negative one is refused (64).
  std::vector<double> copy(2);
  EXPECT_EQ(o.methods->ztsGetAccSeries(&o, 5, copy.data()), zts::kFileFailed);
  EXPECT_EQ(o.methods->ztsGetAccSeries(&o, -1, copy.data()), zts::kBadCall);
  EXPECT_EQ(host.returnCode(), 0);
}

// Runs of (nearly) zero values at the ends become missing; a missing value
// or a larger value ends a run; a series of zeros and missing values only
// is left alone.
TEST(ZtsEndZeros, Runs) {
  struct row {
    std::vector<double> values;
    int mode;
    std::vector<double> want;
  };
  const row kRows[] = {
      {{0, 0, 5, 0, 7, 0, 0}, 3, {M, M, 5, 0, 7, M, M}},
      {{0, 0, 5, 0}, 1, {M, M, 5, 0}},
      {{0, 0, 5, 0}, 2, {0, 0, 5, M}},
      {{0, M, 0, 5}, 1, {M, M, 0, 5}},
      {{1e-155, 5}, 1, {M, 5}},
      {{1e-150, 5}, 1, {1e-150, 5}},
      {{0, M, 0}, 3, {0, M, 0}},
  };
  for (const row& r : kRows) {
    std::vector<double> v = r.values;
    EXPECT_EQ(ZTSInEndZeros(v.data(), static_cast<int>(v.size()), r.mode), 0);
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_EQ(doubleBits(v[i]), doubleBits(r.want[i])) << i;
  }
}

}  // namespace
}  // namespace zov::ztstest
