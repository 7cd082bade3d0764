// The data sets of a step end to end: BY groups read from DATA=, OUT= and
// OUTSTAT= rows, the trimming of missing ends, time-ID problems, counts that
// do not fit, an interrupt during a series, and the model-information
// output columns.  Expected dates, counts and labels are worked out by hand
// from the small data sets below.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/runtime.h"
#include "host/data/data_testing.h"
#include "run_fixture.h"
#include "tests/common/files.h"

namespace zov {
namespace {

using table = std::vector<std::vector<std::string>>;

using testing::readCsv;

using testing::monthDate;

// Monthly rows "prefix,date,value" from month `firstMonth` of `year`, n
// rows; value k is 100 + k, or empty when k is in `missing`.
std::string monthlyRows(const std::string& prefix, int year, int firstMonth,
                        int n, const std::vector<int>& missing = {}) {
  return testing::monthlyCsvRows(
      n, year, prefix,
      [&](int k) {
        const bool gap = std::count(missing.begin(), missing.end(), k) > 0;
        return gap ? std::string() : std::to_string(100 + k);
      },
      firstMonth);
}

// The STAT column and the value or character value of the OUTSTAT= rows of
// one series.
struct statRow {
  std::string stat, value;
};

class StepGroups : public ::testing::Test {
 protected:
  testing::programFixture f;
};

TEST_F(StepGroups, ByGroupsGiveOneOutAndOneOutstatWithEveryGroup) {
  // Group a: Jan 2000 .. Dec 2002 (36 months);
  // group b: Jul 2010 .. Jun 2013.
  f.csv("pair", "g,date,y\n" + monthlyRows("a,", 2000, 1, 36) +
                    monthlyRows("b,", 2010, 7, 36));
  auto out = f.run(
      "proc x12 data=t.pair date=date outstat=t.st; by g; var y;"
      " x11 mode=add; output out=t.o a1 d11 yearseas; run;");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();

  const table o = readCsv(f.folder() / "o.csv");
  ASSERT_EQ(o.size(), 73u);  // header + 36 + 36
  EXPECT_EQ(o[0], (std::vector<std::string>{"g", "date", "_YEAR_", "_SEASON_",
                                            "y_A1", "y_D11"}));
  struct Case {
    std::size_t row;
    const char *g, *date, *year, *season, *a1;
  } const cases[] = {{1, "a", "2000-01-01", "2000", "1", "100"},
                     {36, "a", "2002-12-01", "2002", "12", "135"},
                     {37, "b", "2010-07-01", "2010", "7", "100"},
                     {72, "b", "2013-06-01", "2013", "6", "135"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_EQ(o[c.row].size(), 6u);
    EXPECT_EQ(o[c.row][0], c.g);
    EXPECT_EQ(o[c.row][1], c.date);
    EXPECT_EQ(o[c.row][2], c.year);
    EXPECT_EQ(o[c.row][3], c.season);
    // A1 is the series itself; D11 is filled by the D pass.
    EXPECT_EQ(o[c.row][4], c.a1);
    EXPECT_FALSE(o[c.row][5].empty());
  }

  const table st = readCsv(f.folder() / "st.csv");
  // Per series 8 rows of its description, then its test statistics.
  std::size_t firstB = 1;
  while (firstB < st.size() && st[firstB][0] == "a") ++firstB;
  ASSERT_GT(st.size(), firstB + 8);
  EXPECT_EQ(st[0], (std::vector<std::string>{"g", "NAME", "STAT", "FMT",
                                             "Value", "CValue"}));
  const statRow a[] = {{"Period", "12"},         {"Mode", "ADD"},
                       {"Start", "JAN2000"},     {"End", "DEC2001"},
                       {"NbBcst", "0"},          {"NbFcst", "0"},
                       {"SigmaLimLower", "1.5"}, {"SigmaLimUpper", "2.5"}};
  for (int group = 0; group < 2; ++group)
    for (int i = 0; i < 8; ++i) {
      const auto& row = st[(group == 0 ? 1 : firstB) + i];
      SCOPED_TRACE(row[2]);
      EXPECT_EQ(row[0], group == 0 ? "a" : "b");
      EXPECT_EQ(row[1], "y");
      EXPECT_EQ(row[2], a[i].stat);
      const bool character = row[3] == "CHAR";
      std::string expected = a[i].value;
      if (i == 3) expected = "DEC2002";
      if (group == 1 && i == 2) expected = "JUL2010";
      if (group == 1 && i == 3) expected = "JUN2013";
      EXPECT_EQ(character ? row[5] : row[4], expected);
    }
}

// A BY or ID statement naming a variable already named (in the same list
// or an earlier statement): the name is taken once, with a WARNING naming
// it, and the data sets are those of the step that names it once.
TEST_F(StepGroups, NameRepeatedInByOrIdIsTakenOnce) {
  f.csv("two", "g1,g2,date,y\n" + monthlyRows("a,x,", 2000, 1, 36) +
                   monthlyRows("b,x,", 2010, 7, 36));
  struct Case {
    const char* statements;
    const char* name;
  };
  const Case kCases[] = {{"by g1 g2; by g1;", "g1"},
                         {"by g1 g1 g2;", "g1"},
                         {"by g1; id g2; id g2;", "g2"}};
  const std::string tail = " var y; x11 mode=add; output out=t.o d11; run;";
  f.run("proc x12 data=t.two date=date outstat=t.st_once; by g1 g2;" + tail);
  const table once = readCsv(f.folder() / "o.csv");
  const table statOnce = readCsv(f.folder() / "st_once.csv");
  f.run("proc x12 data=t.two date=date; by g1; id g2;" + tail);
  const table idOnce = readCsv(f.folder() / "o.csv");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.statements);
    const bool id = std::string(c.statements).find("id") != std::string::npos;
    const std::string said = std::string("The variable ") + c.name +
                             " is named more than once in the " +
                             (id ? "ID" : "BY") + " statements";
    auto count = [&] {
      const std::string log = f.logText();
      std::size_t n = 0;
      for (std::size_t at = log.find(said); at != std::string::npos;
           at = log.find(said, at + 1))
        ++n;
      return n;
    };
    const std::size_t before = count();
    auto out =
        f.run(std::string("proc x12 data=t.two date=date outstat=t.st; ") +
              c.statements + tail);
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    EXPECT_EQ(count(), before + 1) << f.logText();
    EXPECT_EQ(readCsv(f.folder() / "o.csv"), id ? idOnce : once);
    if (!id) {
      EXPECT_EQ(readCsv(f.folder() / "st.csv"), statOnce);
    }
  }
}

TEST_F(StepGroups, MissingEndsAreTrimmedUnlessNoTrimMiss) {
  // 41 months from Jan 2000 without a date variable; months 1-2 and 39-41
  // have no value, the last value is in month 38 (Feb 2003).
  f.csv(
      "s", "y\n" + [] {
        std::string t;
        for (int k = 0; k < 41; ++k)
          t += (k < 2 || k > 37) ? "\n" : std::to_string(100 + k) + "\n";
        return t;
      }());
  struct Case {
    const char* option;
    std::size_t rows;
    const char *firstDate, *start, *end;
    int returnCode;
  } const cases[] = {
      // Leading empty rows are dropped, so the dates start in March.
      {"", 39, "2000-03", "MAR2000", "FEB2003", 0},
      // The kept missing values need a regARIMA model to estimate them and
      // the step has none: the series is not adjusted, its group failed.
      {"notrimmiss", 41, "2000-01", "JAN2000", "MAY2003", 1008}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    auto out =
        f.run(std::string("proc x12 data=t.s start=jan2000 ") + c.option +
              " outstat=t.st; var y; output out=t.o a1; run;");
    EXPECT_EQ(out.steps[0].returnCode, c.returnCode) << f.logText();
    if (c.returnCode != 0) {
      EXPECT_TRUE(f.logContains("a regARIMA model is needed to estimate them"))
          << f.logText();
      continue;
    }
    const table o = readCsv(f.folder() / "o.csv");
    ASSERT_EQ(o.size(), c.rows + 1);
    EXPECT_EQ(o[0][0], "_DATE_");
    EXPECT_EQ(o[1][0].substr(0, 7), c.firstDate);
    const table st = readCsv(f.folder() / "st.csv");
    ASSERT_GE(st.size(), 5u);
    EXPECT_EQ(st[3][1], "Start");
    EXPECT_EQ(st[3][4], c.start);
    EXPECT_EQ(st[4][1], "End");
    EXPECT_EQ(st[4][4], c.end);
  }
}

TEST_F(StepGroups, TimeIdProblemsSkipTheirGroupAndTheOthersRun) {
  std::string rows = monthlyRows("a,", 2000, 1, 36);
  // b: March 2000 twice; c: April before March; d: May missing.
  rows += "b,2000-01-01,1\nb,2000-02-01,2\nb,2000-03-01,3\nb,2000-03-01,4\n";
  rows += "c,2000-01-01,1\nc,2000-02-01,2\nc,2000-04-01,3\nc,2000-03-01,4\n";
  rows +=
      "d,2000-01-01,1\nd,2000-02-01,2\nd,2000-03-01,3\nd,2000-04-01,4\n"
      "d,2000-06-01,5\n";
  rows += monthlyRows("e,", 2001, 1, 36);
  f.csv("g", "g,date,y\n" + rows);
  auto out =
      f.run("proc x12 data=t.g date=date outstat=t.st; by g; var y; run;");
  EXPECT_EQ(out.steps[0].returnCode, 108);
  EXPECT_TRUE(f.logContains(
      "The date 01MAR2000 of the time ID variable date appears twice"));
  EXPECT_TRUE(f.logContains(
      "The values of the time ID variable date are not in ascending order"));
  EXPECT_TRUE(
      f.logContains("The values of the time ID variable date have gaps"));
  const table st = readCsv(f.folder() / "st.csv");
  ASSERT_EQ(st.size(), 17u);  // groups a and e only
  EXPECT_EQ(st[1][0], "a");
  EXPECT_EQ(st[9][0], "e");
}

TEST_F(StepGroups, GroupWithoutValuesFailsWithoutBy1008) {
  f.csv("s", "date,y\n" + monthlyRows("", 2000, 1, 12,
                                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  auto out = f.run("proc x12 data=t.s date=date; var y; run;");
  EXPECT_EQ(out.steps[0].returnCode, 1008);
  EXPECT_TRUE(f.logContains("No observation read for these series has a value"));
}

TEST_F(StepGroups, IntervalOrPeriodThatDoesNotFitTheData) {
  f.csv("s", "date,y\n" + monthlyRows("", 2000, 1, 36));
  struct Case {
    const char* statements;
    const char* says;
  } const cases[] = {
      {"proc x12 data=t.s date=date interval=qtr; var y; run;",
       "recorded at interval MONTH"},
      {"proc x12 data=t.s date=date interval=qtr seasons=4; var y; run;",
       "do not have the seasonal period 4"},
      {"proc x12 data=t.s date=date; var y; arima model=((0,1,1)(0,1,1)4);"
       " run;",
       "seasonal period 4 does not fit the procedure's seasonal period 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    auto out = f.run(c.statements);
    EXPECT_EQ(out.steps[0].returnCode, 1008) << f.logText();
    EXPECT_TRUE(f.logContains(c.says)) << f.logText();
  }
}

TEST_F(StepGroups, LaterLongerGroupIsReadWhole) {
  // The second group is eight times as long as the first: every series
  // array of a group is sized for that group.
  f.csv("g", "g,date,y\n" + monthlyRows("a,", 2000, 1, 36) +
                 monthlyRows("b,", 1980, 1, 300));
  auto out = f.run(
      "proc x12 data=t.g date=date; by g; var y; output out=t.o a1; run;");
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table o = readCsv(f.folder() / "o.csv");
  ASSERT_EQ(o.size(), 337u);
  EXPECT_EQ(o[37][1], "1980-01-01");
  EXPECT_EQ(o[336][1], "2004-12-01");  // 300 months from January 1980
}

TEST_F(StepGroups, UserVariablesKeepTheirValues) {
  // Three years; x repeats four values of different sizes and signs.
  const double x[] = {1.25, -3.5, 1000000.5, 0.001};
  const char* cells[] = {"1.25", "-3.5", "1000000.5", "0.001"};
  std::string rows;
  for (int k = 0; k < 36; ++k)
    rows += monthDate(2000, k + 1) + "," + std::to_string(100 + k) + "," +
            cells[k % 4] + "\n";
  f.csv("s", "date,y,x\n" + rows);
  auto out = f.run(
      "proc x12 data=t.s date=date; var y; userdefined x;"
      " output out=t.o a1; run;");
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table o = readCsv(f.folder() / "o.csv");
  ASSERT_EQ(o.size(), 37u);
  EXPECT_EQ(o[0], (std::vector<std::string>{"date", "x", "y_A1"}));
  for (int i = 0; i < 36; ++i) EXPECT_EQ(std::stod(o[1 + i][1]), x[i % 4]);
}

TEST_F(StepGroups, BackcastsAndForecastsBeyondTheSpareRoomAreRefused) {
  f.csv("s", "date,y\n" + monthlyRows("", 2000, 1, 36));
  auto out = f.run(
      "proc x12 data=t.s date=date; var y; forecast lead=200 backcast=60;"
      " run;");
  EXPECT_EQ(out.steps[0].returnCode, 1012);
  EXPECT_TRUE(
      f.logContains("60 backcasts and 200 forecasts do not fit the "
                    "240 places"))
      << f.logText();
}

TEST_F(StepGroups, InterruptAbandonsOneSeriesAndTheNextRuns) {
  f.csv(
      "s", "date,y,z\n" + [] {
        std::string t;
        for (int k = 1; k <= 36; ++k)
          t += monthDate(2000, k) + "," + std::to_string(k) + "," +
               std::to_string(2 * k) + "\n";
        return t;
      }());
  host::runtime::requestInterrupt();  // arrives when the engine first polls
  auto out = f.run("proc x12 data=t.s date=date outstat=t.st; var y z; run;");
  // The interrupted series fails its group (no BY variables: 1008).
  EXPECT_EQ(out.steps[0].returnCode, 1008) << f.logText();
  EXPECT_TRUE(f.logContains("was interrupted while it adjusted the series y"));
  EXPECT_TRUE(f.logContains("The series y is not adjusted."));
  EXPECT_FALSE(f.logContains("adjusted the series z"));
  const table st = readCsv(f.folder() / "st.csv");
  EXPECT_EQ(st.size(), 17u);  // both series have their rows
}

TEST_F(StepGroups, EveryAllocationFailureOfAReadingStepEndsCleanly) {
  // Fail the n-th host allocation of a step that sets up its data sets,
  // reads two BY groups and writes OUT= and OUTSTAT=: no crash, and the
  // failure is never a silent success.
  f.csv("g", "g,date,y\n" + monthlyRows("a,", 2000, 1, 36) +
                 monthlyRows("b,", 2001, 1, 36));
  // With a second variable, an ID variable, SEATS components and a user
  // variable, the same data read twice over.
  f.csv(
      "h", "g,date,y,k,x\n" + [] {
        std::string t;
        for (int k = 0; k < 72; ++k)
          t += std::string(k < 36 ? "a," : "b,") +
               monthDate(k < 36 ? 2000 : 2001, k < 36 ? 1 + k : k - 35) + "," +
               std::to_string(k) + "," + std::to_string(k % 3) + "," +
               std::to_string(k * 0.5) + "\n";
        return t;
      }());
  for (const char* program :
       {"proc x12 data=t.g date=date outstat=t.st; by g; var y;"
        " output out=t.o a1 d11; run;",
        "proc x12 data=t.h date=date outstat=t.st; by g; id k; var y x;"
        " userdefined x; seatsdecomp out=t.c; output out=t.o a1; run;"}) {
    SCOPED_TRACE(program);
    constexpr int kFar = 1000000;
    f.host().failAllocation(kFar);
    ASSERT_EQ(f.run(program).steps[0].returnCode, 0) << f.logText();
    int left = 1;
    while (f.host().rt().allocationAllowed()) ++left;
    const int made = kFar - left;
    ASSERT_GT(made, 10);
    for (int n = 1; n <= made; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                   std::to_string(made));
      f.host().clearLog();
      f.host().failAllocation(n);
      const int rc = f.run(program).steps[0].returnCode;
      f.host().failAllocation(0);
      // A failure that was recovered from leaves complete data sets and a 0;
      // one that was reported ends the step with 1016.
      const bool reported = f.logContains("Out of memory");
      if (rc == 0) {
        EXPECT_FALSE(reported) << f.logText();
        EXPECT_EQ(readCsv(f.folder() / "o.csv").size(), 73u);
      } else {
        EXPECT_TRUE(rc == 1016 || rc < 0) << rc << "\n" << f.logText();
      }
    }
  }
}

TEST_F(StepGroups, ModelInformationOutputHasItsColumns) {
  f.csv("s", "g,date,y\n" + monthlyRows("a,", 2000, 1, 36));
  auto out =
      f.run("proc x12 data=t.s date=date mdlinfoout=t.m; by g; var y;"
            " arima model=((1,0,0)); run;");
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table m = readCsv(f.folder() / "m.csv");
  ASSERT_GE(m.size(), 1u);
  // BY variables first, then the columns in their order; _SELECT_ is never
  // written and _MODEL_ only with PICKMDL or an input _MODEL_ column.
  EXPECT_EQ(m[0],
            (std::vector<std::string>{
                "g", "_NAME_", "_MODELTYPE_", "_MODELPART_", "_COMPONENT_",
                "_PARMTYPE_", "_DSVAR_", "_VALUE_", "_FACTOR_", "_LAG_",
                "_SHIFT_", "_NOEST_", "_EST_", "_STDERR_", "_TVALUE_",
                "_PVALUE_", "_STATUS_", "_SCORE_", "_LABEL_"}));
}

// The rows of the model of each BY group carry that group's BY values: the
// group has been read to its end when its models are written, so the BY
// columns take the values kept for the group, not the input's current row.
TEST_F(StepGroups, ModelInformationRowsCarryTheirGroup) {
  f.csv("s", "g,date,y\n" + monthlyRows("a,", 2000, 1, 36) +
                 monthlyRows("b,", 2000, 1, 36));
  auto out = f.run(
      "proc x12 data=t.s date=date mdlinfoout=t.m; by g; var y;"
      " arima model=((0,1,1)); estimate; run;");
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
  const table m = readCsv(f.folder() / "m.csv");
  ASSERT_GE(m.size(), 3u);
  int a = 0, b = 0;
  for (std::size_t r = 1; r < m.size(); ++r) {
    EXPECT_TRUE(m[r][0] == "a" || m[r][0] == "b") << r << ": " << m[r][0];
    a += m[r][0] == "a";
    b += m[r][0] == "b";
    if (b > 0) {
      EXPECT_EQ(m[r][0], "b") << "the groups in order";
    }
  }
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace zov
