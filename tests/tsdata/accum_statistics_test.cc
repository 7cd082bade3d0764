// Accumulation of observations into periods: every statistic on one small
// table, the edge cases of empty and all-missing periods, overflow, bad
// arguments, memory, several series, the 64-bit and one-observation forms,
// and the statistics' names and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "numeric/missing.h"
#include "tsdata/zts_accumulate.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr double M = kMissing;
const double kD = specialMissing('D');
const double kA = specialMissing('A');

// Equal as numbers, or the same missing value.
void expectSame(const std::vector<double>& got, const std::vector<double>& want,
                const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (isMissing(want[i]))
      EXPECT_EQ(doubleBits(got[i]), doubleBits(want[i]))
          << what << " element " << i;
    else
      EXPECT_DOUBLE_EQ(got[i], want[i]) << what << " element " << i;
  }
}

class AccumStatistics : public ::testing::Test {
 protected:
  host::testing::liveHost host;
};

// Period numbers 0, 0, 1, 2, 2 with values 1, ., 4, 2, 6 over 3 periods.
// Expected values by hand: period 0 holds {1} (and one missing value),
// period 1 {4}, period 2 {2, 6}.  STD of {2, 6}: mean 4, squares 4 + 4,
// sqrt(8 / 1) = 2.8284271247461903 (python3: math.sqrt(8)).  CSS of {2, 6}
// = 8; USS = 4 + 36 = 40.  NONE of two values is .D.
TEST_F(AccumStatistics, EveryStatisticOnOneTable) {
  const std::int32_t periods[] = {0, 0, 1, 2, 2};
  const double values[] = {1, M, 4, 2, 6};
  struct row {
    std::uint32_t code;
    std::vector<double> want;
  };
  const row kRows[] = {
      {kAccumNone, {1, 4, kD}},
      {kAccumTotal, {1, 4, 8}},
      {kAccumAverage, {1, 4, 4}},
      {kAccumFirst, {1, 4, 2}},
      {kAccumLast, {1, 4, 6}},
      {kAccumMinimum, {1, 4, 2}},
      {kAccumMaximum, {1, 4, 6}},
      {kAccumMedian, {1, 4, 4}},
      {kAccumStd, {M, M, 2.8284271247461903}},
      {kAccumUss, {1, 16, 40}},
      {kAccumCss, {0, 0, 8}},
      {kAccumNobs, {2, 1, 2}},
      {kAccumN, {1, 1, 2}},
      {kAccumNmiss, {1, 0, 0}},
  };
  for (const row& r : kRows) {
    std::vector<double> out(3, 99.0);
    ASSERT_EQ(ZTSAccumulate(periods, 5, values, 1, 0, 3, 1, r.code, out.data()),
              0)
        << r.code;
    expectSame(out, r.want, ("code " + std::to_string(r.code)).c_str());
  }
}

// A period without observations, and one whose observations are all missing
// (of two kinds): codes 0 to 10 give the ordinary missing value; NOBS counts
// the observations, N none, NMISS all of them.
TEST_F(AccumStatistics, EmptyAndAllMissingPeriods) {
  const std::int32_t periods[] = {1, 1};
  const double values[] = {M, kA};
  for (std::uint32_t code = 0; code <= 13; ++code) {
    std::vector<double> out(2, 5.0);
    ASSERT_EQ(ZTSAccumulate(periods, 2, values, 1, 0, 2, 1, code, out.data()),
              0);
    std::vector<double> want = {M, M};
    if (code == kAccumNobs) want = {0, 2};
    if (code == kAccumN) want = {0, 0};
    if (code == kAccumNmiss) want = {0, 2};
    expectSame(out, want, ("code " + std::to_string(code)).c_str());
  }
}

// One value v: NONE..MEDIAN give v, USS v squared, CSS 0, STD missing; a
// third value under NONE keeps .D; FIRST and LAST follow observation order
// across a missing value; medians of even and odd counts; STD of three
// equal values 0.1 is 0 although the rounded variance is -1.7e-18 (python3:
// (0.1*0.1*3 - 0.30000000000000004**2/3)/2).
TEST_F(AccumStatistics, SmallPeriods) {
  struct row {
    std::uint32_t code;
    std::vector<double> values;
    double want;
  };
  const row kRows[] = {
      {kAccumNone, {2.5}, 2.5},        {kAccumTotal, {2.5}, 2.5},
      {kAccumAverage, {2.5}, 2.5},     {kAccumMedian, {2.5}, 2.5},
      {kAccumUss, {2.5}, 6.25},        {kAccumCss, {2.5}, 0},
      {kAccumStd, {2.5}, M},           {kAccumNone, {1, 2, 3}, kD},
      {kAccumFirst, {M, 9, M, 1}, 9},  {kAccumLast, {9, 1, M}, 1},
      {kAccumMedian, {1, 9, 2, 8}, 5}, {kAccumMedian, {7, 1, 4}, 4},
      {kAccumStd, {0.1, 0.1, 0.1}, 0}, {kAccumMinimum, {3, -1, 2}, -1},
      {kAccumMaximum, {3, -1, 2}, 3},  {kAccumAverage, {1, M, 2, 6}, 3},
  };
  for (const row& r : kRows) {
    const std::vector<std::int32_t> periods(r.values.size(), 0);
    double out = 0;
    ASSERT_EQ(ZTSAccumulate(periods.data(), static_cast<int>(periods.size()),
                            r.values.data(), 1, 0, 1, 1, r.code, &out),
              0);
    expectSame({out}, {r.want}, ("code " + std::to_string(r.code)).c_str());
  }
}

// Sums beyond 2^1023 and squares beyond it fail with -2 at the value that
// would overflow, keeping the partial result; a single 1e308 is fine;
// period numbers outside the range change nothing.
TEST_F(AccumStatistics, OverflowAndRange) {
  const std::int32_t same[] = {0, 0};
  const double big[] = {1e308, 1e308};
  double out = 0;
  EXPECT_EQ(ZTSAccumulate(same, 2, big, 1, 0, 1, 1, kAccumTotal, &out), -2);
  EXPECT_EQ(out, 1e308);
  EXPECT_EQ(ZTSAccumulate(same, 1, big, 1, 0, 1, 1, kAccumTotal, &out), 0);
  EXPECT_EQ(out, 1e308);
  const double square[] = {2e154};
  EXPECT_EQ(ZTSAccumulate(same, 1, square, 1, 0, 1, 1, kAccumUss, &out), -2);
  EXPECT_EQ(ZTSAccumulate(same, 1, square, 1, 0, 1, 1, kAccumStd, &out), -2);

  const std::int32_t outside[] = {-1, 3, 1};
  const double values[] = {5, 6, 7};
  std::vector<double> sums(3);
  EXPECT_EQ(
      ZTSAccumulate(outside, 3, values, 1, 0, 3, 1, kAccumTotal, sums.data()),
      0);
  expectSame(sums, {M, 7, M}, "outside");
}

// Bad arguments (-99) and a work array that cannot be had (-1) leave the
// output untouched.
TEST_F(AccumStatistics, RefusalsWriteNothing) {
  const std::int32_t periods[] = {0};
  const double values[] = {1};
  double out = 42;
  EXPECT_EQ(ZTSAccumulate(nullptr, 1, values, 1, 0, 1, 1, 1, &out), -99);
  EXPECT_EQ(ZTSAccumulate(periods, 0, values, 1, 0, 1, 1, 1, &out), -99);
  EXPECT_EQ(ZTSAccumulate(periods, 1, values, 0, 0, 1, 1, 1, &out), -99);
  EXPECT_EQ(ZTSAccumulate(periods, 1, values, 1, -1, 1, 1, 1, &out), -99);
  EXPECT_EQ(ZTSAccumulate(periods, 1, values, 1, 0, 0, 1, 1, &out), -99);
  host.failAllocation(1);
  EXPECT_EQ(ZTSAccumulate(periods, 1, values, 1, 0, 1, 1, kAccumAverage, &out),
            -1);
  EXPECT_EQ(out, 42);
}

// Two series, a first period above 0, in both layouts: series 0 holds 1, 2,
// 3 and series 1 holds 10, 20, 30 in periods 5, 5, 6 (first period 5, two
// periods).  Totals: series 0 {3, 3}, series 1 {30, 30}.
TEST_F(AccumStatistics, SeveralSeriesInBothLayouts) {
  const std::int32_t periods[] = {5, 5, 6};
  const double byObservation[] = {1, 10, 2, 20, 3, 30};
  const double bySeries[] = {1, 2, 3, 10, 20, 30};
  std::vector<double> out(4);
  ASSERT_EQ(ZTSAccumulate(periods, 3, byObservation, 2, 5, 2, 0, kAccumTotal,
                          out.data()),
            0);
  expectSame(out, {3, 30, 3, 30}, "layout 0");
  ASSERT_EQ(
      ZTSAccumulate(periods, 3, bySeries, 2, 5, 2, 1, kAccumMedian, out.data()),
      0);
  expectSame(out, {1.5, 3, 15, 30}, "layout 1, median");
}

// The 64-bit form: the same results as the 32-bit one on the table above,
// except that NONE keeps the first of two values.
TEST_F(AccumStatistics, SixtyFourBitForm) {
  const std::int64_t periods[] = {0, 0, 1, 2, 2};
  const double values[] = {1, M, 4, 2, 6};
  std::vector<double> out(3);
  ASSERT_EQ(
      ZTSAccumulate64(periods, 5, values, 1, 0, 3, 1, kAccumNone, out.data()),
      0);
  expectSame(out, {1, 4, 2}, "NONE");
  ASSERT_EQ(
      ZTSAccumulate64(periods, 5, values, 1, 0, 3, 1, kAccumStd, out.data()),
      0);
  expectSame(out, {M, M, 2.8284271247461903}, "STD");
  ASSERT_EQ(
      ZTSAccumulate64(periods, 5, values, 1, 0, 3, 1, kAccumMedian, out.data()),
      0);
  expectSame(out, {1, 4, 4}, "MEDIAN");
}

// One observation at a time into prepared arrays, then the final pass: the
// same averages and standard deviations as the table above; the result
// says when a value was missing or a second value was kept out.
TEST_F(AccumStatistics, OneObservationAtATime) {
  const std::int32_t periods[] = {0, 0, 1, 2, 2};
  const double values[] = {1, M, 4, 2, 6};
  const int kMissingFlag[] = {0, 1, 0, 0, 0};
  for (std::uint32_t code : {kAccumAverage, kAccumStd}) {
    std::vector<double> out(3), squares(3);
    std::vector<std::int32_t> counts(3);
    ZTSAccumStart(3, code, out.data());
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(ZTSAccumObs(periods[k], 3, &values[k], 1, 0, 3, 1, code,
                            out.data(), squares.data(), counts.data()),
                kMissingFlag[k]);
    ZTSAccumFinish(3, code, out.data(), squares.data(), counts.data());
    expectSame(out,
               code == kAccumAverage
                   ? std::vector<double>{1, 4, 4}
                   : std::vector<double>{M, M, 2.8284271247461903},
               "incremental");
  }
  double median = M;
  const double a = 3, b = 8;
  EXPECT_EQ(ZTSAccumObs(0, 1, &a, 1, 0, 1, 1, kAccumMedian, &median, nullptr,
                        nullptr),
            0);
  EXPECT_EQ(ZTSAccumObs(0, 1, &b, 1, 0, 1, 1, kAccumMedian, &median, nullptr,
                        nullptr),
            1);
  EXPECT_EQ(median, 3);
  EXPECT_EQ(
      ZTSAccumObs(4, 1, &b, 1, 0, 1, 1, kAccumTotal, &median, nullptr, nullptr),
      0);  // outside the range: nothing changes
  EXPECT_EQ(median, 3);
  double none = M;
  std::vector<std::int64_t> counts(1);
  EXPECT_EQ(ZTSAccumObs64(0, 1, &a, 1, 0, 1, 1, kAccumNone, &none, nullptr,
                          counts.data()),
            0);
  EXPECT_EQ(ZTSAccumObs64(0, 1, &b, 1, 0, 1, 1, kAccumNone, &none, nullptr,
                          counts.data()),
            1);
  EXPECT_EQ(none, 3);
}

// Names and labels.  Labels are catalogue 762 texts 1300 + code (1350 for an
// unknown code); a negative code is unknown (taken as unsigned).
TEST_F(AccumStatistics, NamesAndLabels) {
  struct row {
    std::uint32_t code;
    const char* name;
    int result;
    int label;
  };
  const row kRows[] = {{12, "N", 0, 1312},
                       {0, "NONE", 0, 1300},
                       {7, "MEDIAN", 0, 1307},
                       {14, "UNKNOWN", -1, 1350},
                       {static_cast<std::uint32_t>(-1), "UNKNOWN", -1, 1350}};
  for (const row& r : kRows) {
    std::int16_t nameLength = 0, labelLength = 0;
    char name[32], label[256];
    EXPECT_EQ(ZTSAccumName(r.code, &nameLength, name, &labelLength, label),
              r.result);
    EXPECT_EQ(std::string(name, nameLength), r.name);
    EXPECT_EQ(std::string(name + nameLength, 32 - nameLength),
              std::string(32 - nameLength, ' '));
    const auto* entry = host.rt().messages().find(kCatAccum, r.label);
    ASSERT_NE(entry, nullptr) << r.label;
    EXPECT_EQ(std::string(label, labelLength), entry->text) << r.code;
  }
  // Without a label record only the name changes.
  std::int16_t nameLength = 0;
  char name[32];
  EXPECT_EQ(ZTSAccumName(3, &nameLength, name, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(name, nameLength), "FIRST");
}

}  // namespace
}  // namespace zov
