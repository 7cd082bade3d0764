// Custom intervals through the interval routines: a name registered in
// INTERVALDS parses, prints, steps, counts, aligns and numbers periods from
// its CSV data set, including dates before its first and after its last
// row.  Table MYCAL: BEGIN 0, 31, 60, 91 (1 January, 1 February, 1 March,
// 1 April 1960), SEASON 1..4, no END, so periods are 0..30, 31..59,
// 60..90 and 91.. (open); period 0 is the time before day 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/data/data_testing.h"
#include "host_fixture.h"
#include "interval/cycle.h"
#include "interval/step.h"

namespace zov {
namespace {

const double kM = specialMissing('M');
const double kI = specialMissing('I');

class IntCustom : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_.write("mycal", "begin,season\n0,1\n31,2\n60,3\n91,4\n");
    lib_.write("empty", "begin,season\n");
    ASSERT_TRUE(host_.live().setOption(
        "INTERVALDS",
        "(MyCal=testlib.mycal MY_CAL=TESTLIB.MYCAL EMPTY=TESTLIB.EMPTY)"));
  }

  intervalHost host_;
  host::data::testing::tempLibrary lib_;
};

TEST_F(IntCustom, NamesParseAndPrint) {
  struct Case {
    const char* name;
    int multiplier, shift;
  };
  const Case cases[] = {
      {"MYCAL", 1, 0},  {"mycal", 1, 0},  {"MYCAL2.2", 2, 1},
      {"MYCAL3", 3, 0}, {"MY_CAL", 1, 0}, {"MY_CAL2", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const intervalDescriptor d = parse(c.name);
    EXPECT_EQ(d.code, kIntCustom);
    EXPECT_EQ(d.kind, 'd');  // BEGIN has no format; its values are days
    EXPECT_EQ(d.multiplier, c.multiplier);
    EXPECT_EQ(d.shift, c.shift);
    char text[32];
    int len = sizeof text;
    ASSERT_EQ(zinttxt(text, &len, &d), 0);
    EXPECT_STREQ(text, c.name);  // printed as it was written
  }
  intervalDescriptor d;
  EXPECT_EQ(zintprs("OTHER", -1, &d), 103);
  EXPECT_EQ(zintprs("MYCAL2.3", -1, &d), 2);  // shift 3 > 2 x 1
  // A registered name whose data set has no rows cannot be loaded.
  EXPECT_EQ(zintprs("EMPTY", -1, &d), -1);

  // Format, shift interval, relation.
  const intervalDescriptor m = parse("MYCAL2.2");
  char fmt[kFormatNameMax];
  std::int16_t flen = 0, width = 0, shortWidth = 0;
  zintfmt(&m, fmt, &flen, &width, &shortWidth);
  EXPECT_EQ(std::string(fmt, static_cast<std::size_t>(flen)), "DATE");
  EXPECT_EQ(width, 9);
  EXPECT_EQ(shortWidth, 7);
  intervalDescriptor s;
  ASSERT_EQ(zintshf(&m, &s), 0);
  EXPECT_EQ(s.code, kIntCustom);
  EXPECT_EQ(s.multiplier, 1);
  EXPECT_STREQ(s.name, "MYCAL");
  const intervalDescriptor one = parse("MYCAL"), month = parse("MONTH");
  EXPECT_EQ(zintc(&one, &one), 0);
  EXPECT_TRUE(sameBits(zintc(&one, &month), kMissing));
}

TEST_F(IntCustom, StepsCountsAndAlignment) {
  const intervalDescriptor d = parse("MYCAL");
  struct Case {
    double value, n;
    const char* align;
    double expected;  // compared bit for bit
  };
  const Case cases[] = {
      {40, 0, "B", 31},       {40, 1, "B", 60},  {40, 2, "B", 91},
      {40, 3, "B", kMissing},                     // beyond the open period
      {40, 0, "E", 59},       {40, 2, "E", kI},   // the last period is open
      {40, -2, "E", -1},      {40, -2, "B", kM},  // period 0: before the data
      {40, 0, "M", 45},       {-5, 1, "B", 0},   {200, 0, "B", 91},
      {kM, 1, "B", 0},        {kI, -1, "B", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.value << " " << c.n << " " << c.align);
    EXPECT_TRUE(
        sameBits(zintnxa(&d, c.value, c.n, c.align, nullptr), c.expected));
  }
  EXPECT_EQ(zintnx2(&d, 40, 1), 60);
  EXPECT_EQ(zintck2(&d, 5, 95), 3);
  EXPECT_EQ(zintck2(&d, -5, 40), 2);
  EXPECT_EQ(zintck2(&d, 200, 0), -3);
  // Stepping and counting agree across the table and beyond it.
  for (double x = -20; x <= 130; x += 7) {
    for (double n = -1; n <= 1; ++n) {
      const double b = zintnx2(&d, x, n);
      if (notFinite(b)) continue;
      EXPECT_EQ(zintck2(&d, x, b), n) << x << " " << n;
    }
  }
  // The cycle: the largest SEASON value.
  intervalDescriptor cyc;
  int seasons = 0;
  EXPECT_EQ(zintsea(&d, 0, &cyc, &seasons), 0);
  EXPECT_EQ(seasons, 4);
  EXPECT_EQ(cyc.code, kIntCustom);
  EXPECT_EQ(cyc.multiplier, 4);
}

TEST_F(IntCustom, PeriodNumbers) {
  const intervalDescriptor d = parse("MYCAL");
  const std::vector<double> dates = {0, 40, 40, 10};
  std::vector<double> values = dates;
  std::int64_t numbers[4];
  std::int64_t largest = -1;
  double first = 0, last = 0;
  EXPECT_EQ(zintpn64(&d, "B", values.data(), 4, 0, 0, numbers, &largest, &first,
                     &last),
            3);  // a tie and a decrease
  EXPECT_EQ(numbers[0], 0);
  EXPECT_EQ(numbers[1], 1);
  EXPECT_EQ(numbers[2], 1);
  EXPECT_EQ(numbers[3], 0);
  EXPECT_EQ(largest, 1);
  EXPECT_EQ(first, 0);  // begin of the smallest number's period
  EXPECT_EQ(last, 31);  // begin of the largest number's period
  // The caller's dates are not replaced by their aligned dates.
  EXPECT_EQ(values, dates);

  std::int32_t n32[2];
  std::int32_t big = 0;
  const double ordered[] = {31, 60};
  EXPECT_EQ(zintpn32(&d, "B", ordered, 2, 0, 0, n32, &big, nullptr, nullptr),
            1);
  EXPECT_EQ(n32[0], 1);
  EXPECT_EQ(n32[1], 2);
  EXPECT_EQ(big, 2);
  // Dates before the first row lie in period 0, whose begin is unknown, and
  // dates after the last begin lie in the open period, whose end is not:
  // neither can be placed.
  const double late[] = {40, 95};
  EXPECT_EQ(
      zintpn64(&d, "B", late, 2, 0, 0, numbers, nullptr, nullptr, nullptr), -2);
  const double early[] = {-5, 40};
  EXPECT_EQ(
      zintpn64(&d, "B", early, 2, 0, 0, numbers, nullptr, nullptr, nullptr),
      -2);
}

}  // namespace
}  // namespace zov
