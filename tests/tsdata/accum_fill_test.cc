// Replacement of missing period values: the statistics of the values
// present, carrying forward and backward, a given value, series without any
// value, and the failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "numeric/missing.h"
#include "tsdata/zts_accumulate.h"

namespace zov {
namespace {

constexpr double M = kMissing;
const double kA = specialMissing('A');
constexpr double kBig = 1.7976931348623157e308;

class AccumFill : public ::testing::Test {
 protected:
  host::testing::liveHost host;
};

// Each row: series, code, given value, expected series, fill, replaced,
// status.  Expected values by hand from the rule of each code.
TEST_F(AccumFill, Codes) {
  struct row {
    std::vector<double> values;
    std::uint32_t code;
    double given;
    std::vector<double> want;
    double fill;
    int replaced;
    int status;
  };
  const row kRows[] = {
      // mean of {1, 3} = 2 over "." and ".A"
      {{1, M, 3, kA}, kAccumAverage, 0, {1, 2, 3, 2}, 2, 2, 0},
      {{M, 5, M, 7, M}, kFillPrevious, 0, {M, 5, 5, 7, 7}, 7, 3, 0},
      {{M, 5, M, 7, M}, kFillNext, 0, {5, 5, 7, 7, M}, 5, 3, 0},
      // a leading .A carried forward from nothing: the ordinary missing value
      {{kA, 4}, kFillPrevious, 0, {M, 4}, 4, 1, 0},
      {{M, 5, M, 7, M}, kAccumFirst, 0, {5, 5, 5, 7, 5}, 5, 3, 0},
      {{M, 5, M, 7, M}, kAccumLast, 0, {7, 5, 7, 7, 7}, 7, 3, 0},
      {{2, M, 8, 4}, kAccumMedian, 0, {2, 4, 8, 4}, 4, 1, 0},  // middle of
                                                               // 2,4,8
      {{2, M, 8, 4, 6}, kAccumMedian, 0, {2, 5, 8, 4, 6}, 5, 1, 0},  // (4+6)/2
      {{kBig, M}, kAccumMinimum, 0, {kBig, kBig}, kBig, 1, 0},
      {{3, M, -2}, kAccumMaximum, 0, {3, 3, -2}, 3, 1, 0},
      // codes that are not statistics of the values write the given value
      {{1, M}, 1, 9.5, {1, 9.5}, 9.5, 1, 0},
      {{M, M}, 8, 9.5, {9.5, 9.5}, 9.5, 2, 1},
      {{M, 2}, 11, kA, {kA, 2}, kA, 1, 0},
      {{M, 2}, 0, -1, {-1, 2}, -1, 1, 0},
  };
  for (const row& r : kRows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    std::vector<double> out(r.values.size(), 123.0);
    double fill = 0;
    std::int32_t replaced = 0;
    EXPECT_EQ(ZTSFillMissing(r.values.data(), static_cast<int>(r.values.size()),
                             r.code, r.given, out.data(), &fill, &replaced),
              r.status);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(doubleBits(out[i]), doubleBits(r.want[i])) << "element " << i;
    EXPECT_EQ(doubleBits(fill), doubleBits(r.fill));
    EXPECT_EQ(replaced, r.replaced);
  }
}

// A series with no value: every value, whatever its kind of missing value,
// becomes the ordinary missing value under the statistics codes (status 1,
// all replaced); in place, with the output the series itself.
TEST_F(AccumFill, NoValueAtAll) {
  for (std::uint32_t code : std::initializer_list<std::uint32_t>{
           kAccumAverage, kAccumFirst, kAccumLast, kAccumMinimum, kAccumMaximum,
           kAccumMedian, kFillPrevious, kFillNext}) {
    std::vector<double> values = {kA, M, specialMissing('Z')};
    double fill = 0;
    std::int32_t replaced = 0;
    EXPECT_EQ(ZTSFillMissing(values.data(), 3, code, 7, values.data(), &fill,
                             &replaced),
              1)
        << code;
    for (double v : values) EXPECT_EQ(doubleBits(v), kMissingBits) << code;
    EXPECT_EQ(doubleBits(fill), kMissingBits);
    EXPECT_EQ(replaced, 3);
  }
}

// Null values or n below 1: -1 with the optional outputs set; MEDIAN without
// memory: -2 with the output untouched; the 64-bit form agrees.
TEST_F(AccumFill, Failures) {
  double fill = 0;
  std::int32_t replaced = 0;
  EXPECT_EQ(
      ZTSFillMissing(nullptr, 3, kAccumAverage, 0, nullptr, &fill, &replaced),
      -1);
  EXPECT_EQ(doubleBits(fill), kMissingBits);
  EXPECT_EQ(replaced, -1);
  const double values[] = {1, M};
  EXPECT_EQ(
      ZTSFillMissing(values, 0, kAccumAverage, 0, nullptr, nullptr, nullptr),
      -1);
  double out[2] = {5, 5};
  host.failAllocation(1);
  EXPECT_EQ(ZTSFillMissing(values, 2, kAccumMedian, 0, out, &fill, &replaced),
            -2);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 5);

  std::int64_t replaced64 = 0;
  EXPECT_EQ(
      ZTSFillMissing64(values, 2, kAccumMedian, 0, out, &fill, &replaced64), 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(replaced64, 1);
}

}  // namespace
}  // namespace zov
