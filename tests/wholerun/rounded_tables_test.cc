// X11 FORCE= on a quarterly series of small values (the quarterly earnings
// per share of Johnson & Johnson, 1960-1980; R: cat(JohnsonJohnson,
// sep = ",")).  Rounded to whole units, the adjusted series is 0 where it
// is below one half, and the percent changes of E6R cannot be formed after
// such a quarter: E6R is missing there with a note naming the table and the
// dates, and the series is adjusted, its X-11 tables as without FORCE=.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::numberAt;
using zov::testing::occurrences;
using zov::testing::scratchRun;

const std::vector<double> kEarnings = {
    0.71,  0.63,  0.85, 0.44,  0.61,  0.69,  0.92,  0.55,  0.72,  0.77, 0.92,
    0.6,   0.83,  0.8,  1,     0.77,  0.92,  1,     1.24,  1,     1.16, 1.3,
    1.45,  1.25,  1.26, 1.38,  1.86,  1.56,  1.53,  1.59,  1.83,  1.86, 1.53,
    2.07,  2.34,  2.25, 2.16,  2.43,  2.7,   2.25,  2.79,  3.42,  3.69, 3.6,
    3.6,   4.32,  4.32, 4.05,  4.86,  5.04,  5.04,  4.41,  5.58,  5.85, 6.57,
    5.31,  6.03,  6.39, 6.93,  5.85,  6.93,  7.74,  7.83,  6.12,  7.74, 8.91,
    8.28,  6.84,  9.54, 10.26, 9.54,  8.73,  11.88, 12.06, 12.15, 8.91, 14.04,
    12.96, 14.85, 9.99, 16.2,  14.67, 16.02, 11.61};

std::string forceStep(const std::string& x11Options, const std::string& out,
                      const std::string& tables) {
  return "proc x13 data=d.s date=date; var y;\n x11" + x11Options +
         ";\n output out=d." + out + " d10 d11 d12 d13 " + tables + ";\nrun;\n";
}

TEST(RoundedTables, ChangesThatCannotBeFormedAreMissingWithANote) {
  struct Case {
    const char* options;  // of the X11 statement
    const char* tables;   // the forced or rounded tables asked of OUT=
    const char* mode;     // the same without FORCE=
    bool noted;           // E6R has quarters after a rounded 0
  } const cases[] = {
      {" force=round", "d11r e6r", "", true},
      {" force=both", "d11a d11r e6a e6r", "", true},
      {" force=round mode=add", "d11r e6r", " mode=add", false},
      {" force=totals", "d11a e6a", "", false},
  };
  const char* const kNote = "Table E6R of series y cannot be formed at ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    scratchRun run("roundedtables");
    run.writeSeries("s", 4, kEarnings, 1960);
    std::string log, plainLog;
    ASSERT_EQ(run.run(forceStep(c.options, "f", c.tables), log), 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
    EXPECT_EQ(occurrences(log, kNote), c.noted ? 1u : 0u) << log;
    // The X-11 tables as without FORCE=.
    ASSERT_EQ(run.run(forceStep(c.mode, "p", ""), plainLog), 0) << plainLog;
    const csvTable f = run.read("f"), p = run.read("p");
    ASSERT_EQ(f.size(), kEarnings.size() + 1);
    ASSERT_EQ(p.size(), f.size());
    for (const char* name : {"y_D10", "y_D11", "y_D12", "y_D13"})
      for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_EQ(numberAt(f, i, name), numberAt(p, i, name))
            << name << " " << f[i][0];
    // E6R: missing exactly in the quarters after a rounded 0, which the
    // note names; E6A is formed everywhere after the first quarter.
    std::string dates;
    const bool rounded = std::string(c.tables).find("e6r") != std::string::npos;
    const bool forced = std::string(c.tables).find("e6a") != std::string::npos;
    for (std::size_t i = 2; i < f.size(); ++i) {
      SCOPED_TRACE(f[i][0]);
      if (forced) {
        EXPECT_TRUE(std::isfinite(numberAt(f, i, "y_E6A")));
      }
      if (!rounded) continue;
      const bool afterZero = numberAt(f, i - 1, "y_D11R") == 0;
      const double e6r = numberAt(f, i, "y_E6R");
      EXPECT_EQ(std::isnan(e6r), afterZero && c.noted);
      if (std::isnan(e6r) && afterZero) {
        const std::string& d = f[i][0];  // YYYY-MM-01
        dates += (dates.empty() ? "" : ", ") + d.substr(0, 4) + "Q" +
                 std::to_string((std::stoi(d.substr(5, 2)) - 1) / 3 + 1);
      }
    }
    if (c.noted) {
      EXPECT_FALSE(dates.empty());
      EXPECT_EQ(occurrences(log, kNote + dates + ": it would divide"), 1u)
          << dates << "\n"
          << log;
    }
  }
}

// Rounding works in whole units that a 32-bit integer holds: a year whose
// total is beyond 2147483647 units in magnitude leaves D11R out, whether the
// values are positive or negative, and whichever value of the year takes
// the total past the limit (here the twelfth).
TEST(RoundedTables, YearsBeyondTheIntegerUnitsLeaveD11ROutWhateverTheirSign) {
  for (const double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    // 1.8e8 a month: eleven months stay within the limit, twelve do not.
    std::vector<double> values;
    for (int t = 0; t < 96; ++t)
      values.push_back(sign * (1.8e8 + 2e6 * std::sin(2 * M_PI * t / 12.0) +
                               1e5 * (t % 7)));
    scratchRun run("roundedlimit");
    run.writeSeries("s", 12, values, 2000);
    std::string log;
    ASSERT_EQ(run.run(forceStep(" mode=add force=round", "f", "d11r"), log), 0)
        << log;
    EXPECT_EQ(occurrences(log, "Table D11R of the series y was not produced"),
              1u)
        << log;
    const csvTable f = run.read("f");
    ASSERT_EQ(f.size(), values.size() + 1);
    for (std::size_t i = 1; i < f.size(); ++i) {
      EXPECT_TRUE(std::isnan(numberAt(f, i, "y_D11R"))) << f[i][0];
      EXPECT_TRUE(std::isfinite(numberAt(f, i, "y_D11"))) << f[i][0];
    }
  }
}

}  // namespace
