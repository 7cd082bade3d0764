// Calendar and holiday columns against an independent calendar: the script
// beside this test computes every column for each month and quarter of
// 1901-2100 with Python's datetime (Easter by the anonymous Gregorian
// computus):
//   python3 tests/regarima/calendar_reference.py
// and the columns built here match it to 1e-12.  Further tables check the
// long-run means, the published edge cases and the LOMSTOCK start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "regarima/calendar_columns.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using testing::engineFixture;
using reference = std::map<std::string, std::vector<std::vector<double>>>;

// family key "s family parameter" -> rows (1901 onwards) of values.
reference readReference() {
  reference out;
  const std::string command =
      "python3 " ZOV_SOURCE_DIR "/tests/regarima/calendar_reference.py";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    int s = 0, param = 0, y = 0, p = 0;
    std::string family;
    in >> s >> family >> param >> y >> p;
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    out[std::to_string(s) + " " + family + " " + std::to_string(param)]
        .push_back(values);
  }
  pclose(pipe);
  return out;
}

struct calendarCheck : engineFixture {
  static constexpr int kWidth = 14;
  int rows = 0;
  std::vector<double> X;
  std::vector<std::int32_t> mask;
  explicit calendarCheck(int s) : engineFixture(s) {
    rows = 200 * s;
    X.assign(static_cast<std::size_t>(rows) * kWidth, 0.0);
    mask.assign(rows, 1);
  }
  // Compares columns 1..m with values first..first+m-1 of the reference.
  void compare(const reference& ref, const std::string& key, int first, int m) {
    const auto it = ref.find(key);
    ASSERT_NE(it, ref.end()) << key;
    ASSERT_EQ(static_cast<int>(it->second.size()), rows) << key;
    double worst = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < m; ++c)
        worst = std::max(
            worst, std::fabs(X[r * kWidth + c] - it->second[r][first + c]));
    EXPECT_LT(worst, 1e-12) << key;
  }
};

TEST(CalendarColumns, MatchAnIndependentCalendar) {
  const reference ref = readReference();
  if (ref.empty()) GTEST_SKIP() << "python3 is not available";
  const seriesDate start{1901, 1};
  for (int s : {12, 4}) {
    calendarCheck f(s);
    const std::string S = std::to_string(s) + " ";
    double* X = f.X.data();
    const std::int32_t* mask = f.mask.data();
    const int W = calendarCheck::kWidth;
    for (int i = 1; i <= 6; ++i)
      addreg(f.s, f.s, f.s, f.s, 0, 537 + i, 0, 303, 4, 0);
    tdreg(f.s, f.s, start, s, f.rows, W, 1, 6, 0, X, mask, 0);
    f.compare(ref, S + "td 0", 0, 6);
    tdreg(f.s, f.s, start, s, f.rows, W, 1, 1, 0, X, mask, 1);
    f.compare(ref, S + "td 0", 6, 1);
    lomreg(start, s, f.rows, W, 1, 1, 0, 0, X, mask);
    lomreg(start, s, f.rows, W, 2, 1, 0, 1, X, mask);
    f.compare(ref, S + "lom 0", 0, 2);
    lomreg(start, s, f.rows, W, 1, 0, 0, 0, X, mask);
    lomreg(start, s, f.rows, W, 2, 0, 0, 1, X, mask);
    f.compare(ref, S + "lpy 0", 0, 2);
    seasreg(f.s, f.s, f.s, start, f.rows, W, 1, s - 1, X, mask);
    f.compare(ref, S + "seas 0", 0, s - 1);
    for (int k = 1; k <= s / 2; ++k) {
      regclr(f.s, f.s);
      addreg(f.s, f.s, f.s, f.s, 0, 352, k, 302, 3, 0);
      addreg(f.s, f.s, f.s, f.s, 0, 353, k, 302, 3, 0);
      trigreg(f.s, f.s, start, s, f.rows, W, 1, 2, X, mask);
      f.compare(ref, S + "trig " + std::to_string(k), 0, 2);
    }
    for (int w = 1; w <= 25; ++w) {
      easreg(start, f.rows, W, s, 1, w, 0, X, 0, nullptr, 0);
      f.compare(ref, S + "easter0 " + std::to_string(w), 0, 1);
      if (w == 25) continue;
      easreg(start, f.rows, W, s, 1, w, 1, X, 0, nullptr, 0);
      f.compare(ref, S + "easter1 " + std::to_string(w), 0, 1);
    }
    if (s != 12) continue;
    regclr(f.s, f.s);
    addreg(f.s, f.s, f.s, f.s, 0, 516, 0, 301, 2, 0);
    addreg(f.s, f.s, f.s, f.s, 0, 519, 0, 301, 2, 0);
    seasreg(f.s, f.s, f.s, start, f.rows, W, 1, 2, X, mask);
    f.compare(ref, "12 pseas 0", 0, 2);
    regclr(f.s, f.s);
    for (int i = 1; i <= 6; ++i)
      addreg(f.s, f.s, f.s, f.s, 0, 537 + i, 0, 307, 8, 0);
    const int days[] = {1, 15, 28, 29, 30, 31};
    for (int d = 0; d < 6; ++d) {
      tdreg(f.s, f.s, start, 12, f.rows, W, 1, 6, days[d], X, mask, 0);
      f.compare(ref, "12 stock 0", 6 * d, 6);
    }
    lomreg(start, 12, f.rows, W, 1, 1, 1, 0, X, mask);
    f.compare(ref, "12 lomstock 0", 0, 1);
    for (int w = 1; w <= 25; ++w) {
      labreg(start, f.rows, W, 1, w, X, 0);
      f.compare(ref, "12 labor " + std::to_string(w), 0, 1);
    }
    for (int w = -8; w <= 17; ++w) {
      thkreg(start, f.rows, W, 1, w, X, 0);
      f.compare(ref, "12 thank " + std::to_string(w), 0, 1);
    }
  }
}

TEST(CalendarColumns, LongRunMeansFromTheirDefinitions) {
  // Labor Day falls on each of 1..7 September alike; the August share of a
  // window of w days is the mean over those days of max(0, w - d + 1) / w.
  for (int w = 1; w <= 25; ++w) {
    double sum = 0;
    for (int d = 1; d <= 7; ++d) sum += std::max(0, w - d + 1) / double(w);
    double aug = 0, sep = 0;
    laborMeans(w, aug, sep);
    EXPECT_NEAR(aug, sum / 7, 5e-5) << w;
    EXPECT_NEAR(aug + sep, 1.0, 1e-12);
  }
  double aug = 0, sep = 0;
  laborMeans(1, aug, sep);
  EXPECT_NEAR(aug, 1.0 / 7, 5e-5);
  laborMeans(8, aug, sep);
  EXPECT_EQ(aug, 0.625);
  // Thanksgiving on the 22nd..28th alike; the November share of the window
  // from w days before it to 24 December is max(0, 31 - T + w) / (55 - T + w).
  for (int w = -8; w <= 17; ++w) {
    double sum = 0;
    for (int T = 22; T <= 28; ++T)
      sum += std::max(0, 31 - T + w) / double(55 - T + w);
    double nov = 0, dec = 0;
    thanksgivingMeans(w, nov, dec);
    EXPECT_NEAR(nov, sum / 7, 5e-5) << w;
  }
  double nov = 0, dec = 0;
  thanksgivingMeans(0, nov, dec);
  EXPECT_EQ(nov, 0.1964);
  EXPECT_EQ(dec, 0.8036);
}

TEST(CalendarColumns, PublishedEdgeCases) {
  engineFixture f;
  std::vector<double> X(24);
  std::vector<std::int32_t> mask(24, 1);
  // Easter 2024 (31 March), w = 8, centred with table A: March 0.618,
  // April -0.618.
  double means[13] = {};
  eastmean(f.s, f.s, {2024, 1}, 12, 12, 8, 1, means, 0);
  EXPECT_EQ(means[3], 0.382);
  easreg({2024, 1}, 12, 1, 12, 1, 8, 0, X.data(), 1, means, 0);
  EXPECT_NEAR(X[2], 0.618, 1e-15);
  EXPECT_NEAR(X[3], -0.618, 1e-15);
  EXPECT_EQ(X[1], 0.0);
  // Easter 2019 (21 April), w = 25: March 0.2, April 0.8.
  easreg({2019, 3}, 2, 1, 12, 1, 25, 0, X.data(), 0, nullptr, 0);
  EXPECT_NEAR(X[0], 0.2, 1e-15);
  EXPECT_NEAR(X[1], 0.8, 1e-15);
  // The fold: March carries February's share, April is 0 (Easter 2008 on
  // 23 March, w = 25: February 2/25, March 23/25).
  easreg({2008, 2}, 3, 1, 12, 1, 25, 0, X.data(), 0, nullptr, 1);
  EXPECT_NEAR(X[1], 1.0, 1e-15);
  EXPECT_EQ(X[2], 0.0);
  // Computed means over 40 years use the first 29 only.
  double m40[13] = {}, m29[13] = {};
  eastmean(f.s, f.s, {1950, 1}, 480, 12, 8, 0, m40, 0);
  eastmean(f.s, f.s, {1950, 1}, 348, 12, 8, 0, m29, 0);
  EXPECT_EQ(m40[3], m29[3]);
  EXPECT_EQ(m40[4], m29[4]);
  // Holiday dates come from the Gregorian rules outside 1901..2100 too.
  EXPECT_EQ(easterDay(2101), 107);        // 17 April 2101
  EXPECT_EQ(laborDay(1900), 246);         // 3 September 1900
  EXPECT_EQ(thanksgivingDay(2150), 330);  // 26 November 2150
}

TEST(CalendarColumns, StockLengthOfMonthDoesNotDependOnTheStart) {
  std::vector<std::int32_t> mask(48, 1);
  std::vector<double> a(24), b(12);
  lomreg({2000, 1}, 12, 24, 1, 1, 1, 1, 0, a.data(), mask.data());
  lomreg({2001, 1}, 12, 12, 1, 1, 1, 1, 0, b.data(), mask.data());
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a[12 + i], b[i], 1e-12);
  double sum = 0;  // mean 0 over the four years 2000-2003
  std::vector<double> c(48);
  lomreg({2000, 1}, 12, 48, 1, 1, 1, 1, 0, c.data(), mask.data());
  for (double v : c) sum += v;
  EXPECT_NEAR(sum / 48, 0.0, 1e-12);
}

}  // namespace
}  // namespace zov
