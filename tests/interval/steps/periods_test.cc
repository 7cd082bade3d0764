// Period numbers of arrays of dates (zintpn64, zintpn32).  Day numbers:
// Python's date(y, m, d) - date(1960, 1, 1).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host_fixture.h"
#include "interval/step.h"

namespace zov {
namespace {

using IntPeriods = intervalHostTest;

struct Case {
  const char* what;
  const char* interval;
  const char* align;
  std::vector<double> values;
  int order;
  int result;
  std::vector<std::int64_t> numbers;  // checked when the result is positive
};

const double kBase = kMissing;  // the first aligned date

const std::vector<Case> kCases = {
    // 1 January, 1 February, 1 March 1960.
    {"ascending", "MONTH", "B", {0, 31, 60}, 0, 1, {0, 1, 2}},
    {"tie", "MONTH", "B", {0, 31, 45, 60}, 0, 2, {0, 1, 1, 2}},
    {"descending", "MONTH", "B", {0, 60, 31}, 0, 3, {0, 2, 1}},
    {"caller's order", "MONTH", "B", {0, 60, 31}, 1, 1, {0, 2, 1}},
    {"single value", "MONTH", "E", {45}, 7, 1, {0}},
    {"missing first", "MONTH", "B", {kMissing, 6589336}, 0, -1, {}},
    {"range first", "MONTH", "B", {6589336, kMissing}, 0, -2, {}},
    {"no values", "MONTH", "B", {}, 0, 1, {}},
    {"end alignment", "QTR", "E", {0, 100, 200}, 0, 1, {0, 1, 2}},
};

TEST_F(IntPeriods, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const intervalDescriptor d = parse(c.interval);
    std::vector<std::int64_t> numbers(c.values.size(), -99);
    std::int64_t largest = -1;
    double first = 0, last = 0;
    const std::vector<double> before = c.values;
    const int r = zintpn64(&d, c.align, c.values.data(),
                           static_cast<std::int64_t>(c.values.size()), kBase,
                           c.order, numbers.data(), &largest, &first, &last);
    EXPECT_EQ(r, c.result);
    if (c.result > 0 && !c.values.empty()) {
      EXPECT_EQ(numbers, c.numbers);
      std::int64_t big = 0;
      for (std::int64_t k : c.numbers) big = k > big ? k : big;
      EXPECT_EQ(largest, big);
    }
    if (c.values.empty()) {
      EXPECT_TRUE(sameBits(first, kMissing));
      EXPECT_TRUE(sameBits(last, kMissing));
      EXPECT_EQ(largest, 0);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_TRUE(sameBits(c.values[i], before[i]));
  }
}

TEST_F(IntPeriods, FirstAndLastDates) {
  const intervalDescriptor d = parse("MONTH");
  const double values[] = {45, 0, 75};  // 15 Feb, 1 Jan, 16 Mar 1960
  double first = 0, last = 0;
  std::int64_t largest = 0;
  EXPECT_EQ(
      zintpn64(&d, "B", values, 3, kBase, 0, nullptr, &largest, &first, &last),
      3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 60);
  EXPECT_EQ(largest, 2);
  // A base a year before: numbers count from it.
  std::int64_t numbers[3];
  EXPECT_EQ(
      zintpn64(&d, "B", values, 3, -365, 2, numbers, nullptr, nullptr, nullptr),
      2);
  EXPECT_EQ(numbers[0], 13);
  EXPECT_EQ(numbers[1], 12);
  EXPECT_EQ(numbers[2], 14);
}

TEST_F(IntPeriods, Ranges) {
  // DAY from 1 January 1582: the largest possible number, 6727396, fits 32
  // bits.
  const intervalDescriptor day = parse("DAY");
  const double span[] = {-138061, 6589335};
  std::int32_t n32[2];
  std::int32_t big32 = 0;
  EXPECT_EQ(
      zintpn32(&day, "B", span, 2, -138061, 0, n32, &big32, nullptr, nullptr),
      1);
  EXPECT_EQ(n32[1], 6727396);
  EXPECT_EQ(big32, 6727396);
  // DTSECOND over 70 years: more than 2^31 seconds.
  const intervalDescriptor sec = parse("DTSECOND");
  const double secs[] = {0, 2.2e9};
  EXPECT_EQ(
      zintpn32(&sec, "B", secs, 2, kBase, 0, n32, nullptr, nullptr, nullptr),
      -4);
  std::int64_t n64[2];
  EXPECT_EQ(
      zintpn64(&sec, "B", secs, 2, kBase, 0, n64, nullptr, nullptr, nullptr),
      1);
  EXPECT_EQ(n64[1], 2200000000);
  // WEEK ending after 31 December 20000 (a Tuesday): the last date output
  // is that date itself, and numbering it fails.
  const intervalDescriptor week = parse("WEEK");
  const double late[] = {6589300, 6589335};
  double first = 0, last = 0;
  EXPECT_EQ(
      zintpn64(&week, "E", late, 2, kBase, 0, n64, nullptr, &first, &last), -2);
  EXPECT_EQ(last, 6589335);
}

}  // namespace
}  // namespace zov
