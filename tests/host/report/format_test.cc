// Display of values: BEST and fixed numbers, missing values, date formats.
#include "host/report/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "host/data/host_calendar.h"

namespace zov::host::report {
namespace {

double bits(std::uint64_t b) { return std::bit_cast<double>(b); }

TEST(OdsFormat, BestAndFixedNumbers) {
  struct Case {
    double v;
    int width;
    const char* best;
  };
  // Expected texts: python3 '%.*f' / '%.*E' with trailing zeros dropped.
  const Case kCases[] = {
      {0, 8, "0"},
      {112, 8, "112"},
      {0.5, 8, "0.5"},
      {-0.40182, 8, "-0.40182"},
      {1234.56789, 8, "1234.568"},      // '%.3f' % 1234.56789
      {0.000012345, 8, "1.23E-05"},     // '%.2E' % 0.000012345
      {123456789012.0, 8, "1.23E+11"},  // too wide for 8 as an integer
      {1e20, 12, "1E+20"},
      // Rounding that carries into a new integer digit: python3
      // '%.5f' % 9.99999999 == '10.00000', '%.3f' % -99.9999999 ==
      // '-100.000', '%.6f' % 0.0012345678 == '0.001235'.
      {9.99999999, 8, "10"},
      {-99.9999999, 8, "-100"},
      {0.0012345678, 8, "0.001235"},
      {bits(0xFFFFD10000000000ULL), 8, "."},   // the ordinary missing value
      {bits(0xFFFFBE0000000000ULL), 8, ".A"},  // .A: complement of 'A' = 0xBE
      {bits(0xFFFFD20000000000ULL), 8, ""},    // ._ shows as a blank cell
  };
  for (const Case& c : kCases)
    EXPECT_EQ(formatBest(c.v, c.width), c.best) << c.v;
  // python3: repr(0.0123 * 100) == '1.23' at two decimals; no "-0.00".
  EXPECT_EQ(formatFixed(0.0123 * 100, 2), "1.23");
  EXPECT_EQ(formatFixed(-0.0001, 2), "0.00");
  EXPECT_EQ(formatFixed(1234.56789, 4), "1234.5679");
}

// Fixed and E texts are those of the C library's "%.*f" and "%.*E" (the
// exactly rounded decimal, ties to even), over magnitudes from 1e-12 to
// 1e16, every number of decimals, and values that lie exactly half way.
TEST(OdsFormat, NumbersRoundAsTheCLibraryPrintsThem) {
  auto printed = [](const char* format, int precision, double v) {
    char b[400];
    std::snprintf(b, sizeof b, format, precision, v);
    return std::string(b);
  };
  // Ties: C printf("%.2f", 0.125) == "0.12", ("%.2f", 0.375) == "0.38",
  // ("%.0f", 2.5) == "2", ("%.0f", 3.5) == "4", ("%.1E", 1.25) == "1.2E+00".
  EXPECT_EQ(formatFixed(0.125, 2), "0.12");
  EXPECT_EQ(formatFixed(0.375, 2), "0.38");
  EXPECT_EQ(formatFixed(2.5, 0), "2");
  EXPECT_EQ(formatFixed(3.5, 0), "4");
  EXPECT_EQ(formatFixed(-0.5, 0), "0");  // no "-0"
  EXPECT_EQ(formatScientific(1.25, 7), "1.2E+00");
  EXPECT_EQ(formatScientific(-1.25e-300, 8), "-1.2E-300");
  // Every value (2k + 1) / 2^(d + 1) lies exactly half way between two
  // numbers of d decimals; subnormal and the largest fixed magnitudes too.
  for (int d = 0; d <= 15; ++d) {
    for (int k = 0; k < 2000; ++k) {
      const double v = std::ldexp(2.0 * k + 1, -(d + 1)) * (k % 2 ? -1 : 1);
      ASSERT_EQ(formatFixed(v, d), printed("%.*f", d, v)) << v << " " << d;
    }
    for (double v : {9.999999999999998e16, 5e-324, 2.2250738585072014e-308})
      ASSERT_EQ(formatFixed(v, d), printed("%.*f", d, v)) << v << " " << d;
    // appendPrinted keeps what printf writes for these: "-0.00", "nan",
    // "-nan" (a missing value), "inf", and the digits of 1e300.
    for (double v : {-0.0, -0.001, std::nan(""), bits(0xFFFFD10000000000ULL),
                     -HUGE_VAL, 1e300}) {
      std::string appended;
      appendPrinted(appended, v, d);
      ASSERT_EQ(appended, printed("%.*f", d, v)) << v << " " << d;
    }
  }
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-12, 16);
  for (int i = 0; i < 4000; ++i) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    for (int d = 0; d <= 15; ++d) {
      const std::string f = printed("%.*f", d, v);
      if (f.find_first_not_of("-0.") != std::string::npos) {
        ASSERT_EQ(formatFixed(v, d), f) << v << " " << d;
      }
      std::string appended;
      appendPrinted(appended, v, d);
      ASSERT_EQ(appended, f) << v << " " << d;
      const int width = d + (v < 0 ? 7 : 6);
      ASSERT_EQ(formatScientific(v, width), printed("%.*E", d, v))
          << v << " " << d;
    }
  }
}

TEST(OdsFormat, DatesInTheirFormats) {
  struct Case {
    double v;
    const char* format;
    const char* text;
  };
  // Day numbers from python3: (date(y, m, d) - date(1960, 1, 1)).days.
  const Case kCases[] = {
      {10958, "MONYY7.", "JAN1990"},
      {10958, "MONYY5.", "JAN90"},
      {10958, "MONYY", "JAN1990"},
      {14670, "YYQ6.", "2000Q1"},
      {14670, "DATE9.", "01MAR2000"},
      {15000, "YYMMDD10.", "2001-01-25"},
      {-138061, "DATE9.", "01JAN1582"},
      {-1, "DATE9.", "31DEC1959"},
      {10958.0 * 86400 + 3723, "DATETIME20.", "01JAN1990:01:02:03"},
      {2.5, "8.3", "2.500"},
      {0.00012345, "E8.", "1.23E-04"},
      // The width's digits, trailing zeros kept.
      {35.04, "E8.", "3.50E+01"},
      {0.1, "E8.", "1.00E-01"},
  };
  for (const Case& c : kCases) {
    std::string out;
    ASSERT_TRUE(formatNamed(c.v, c.format, out)) << c.format;
    EXPECT_EQ(out, c.text) << c.format;
  }
  std::string out;
  EXPECT_FALSE(formatNamed(1, "NOSUCH.", out));
  EXPECT_TRUE(isDateFormat("MONYY7."));
  EXPECT_FALSE(isDateFormat("10.2"));
  EXPECT_FALSE(isDateFormat("BEST12."));
}

TEST(OdsFormat, CivilDatesRoundTrip) {
  // Every 97th day from 1582 to 2100 comes back to itself.
  for (long long d = -138061; d < 51000; d += 97) {
    const civilDate c = civilFromDays(d);
    EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), d);
  }
  EXPECT_EQ(daysFromCivil(1961, 1, 1), 366);  // 1960 is a leap year
  // The data sets' calendar keeps no leap day in 4000 or 8000: 1 January
  // 10000 is the day the data sets give it, shown as JAN10000.
  std::int64_t jan10000 = 0;
  ASSERT_TRUE(data::daysFromCivil(10000, 1, 1, &jan10000));
  EXPECT_EQ(daysFromCivil(10000, 1, 1), jan10000);
  std::string out;
  ASSERT_TRUE(formatNamed(static_cast<double>(jan10000), "MONYY7.", out));
  EXPECT_EQ(out, "JAN10000");
}

TEST(OdsFormat, BoundFieldsAreReadByColumnType) {
  column text8;
  text8.type = 6;
  text8.textLength = 8;
  const char padded[8] = {'A', 'R', 'M', 'A', ' ', ' ', ' ', ' '};
  EXPECT_EQ(readField(text8, padded).str, "ARMA");
  column terminated;
  terminated.type = 6;
  terminated.textLength = -8;
  const char z[8] = "Root 1";
  EXPECT_EQ(readField(terminated, z).str, "Root 1");
  column dateCol;
  dateCol.type = 5;
  dateCol.variables.push_back({"dt_fmt", cell::ofText("YYQ     ")});
  EXPECT_EQ(formatCell(cell::ofNumber(14670), dateCol), "2000Q1");
}

}  // namespace
}  // namespace zov::host::report
