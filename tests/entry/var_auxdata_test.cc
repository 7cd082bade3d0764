// The series a VAR statement names are variables of DATA=: a name found in
// AUXDATA= is DATA='s variable of that name, and a name only AUXDATA= holds
// is refused with a message naming it (never replaced by another series).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

// The analysis variables of each step that read its statements, taken
// while the step's memory is still there.
std::vector<std::vector<int>> gSeries;
void inspect(const x12MainStructure& s) {
  gSeries.emplace_back(s.analysisNumbers,
                       s.analysisNumbers + std::max(s.analysisCount, 0));
}

TEST(VarWithAuxdata, EachNamedSeriesIsAdjustedOrRefused) {
  programFixture f;
  // DATA=: date y w (y is variable 2, w variable 3); AUXDATA=: date u z y.
  f.csv("main", "date,y,w\n" + monthlyCsvRows(36, 2000, "", [](int k) {
                  return seasonalValue(k) + "," + seasonalValue(k + 5);
                }));
  f.csv("aux", "date,u,z,y\n" + monthlyCsvRows(36, 2000, "", [](int k) {
                 return std::to_string(k) + "," + seasonalValue(k) + ",1";
               }));
  struct varCase {
    const char* var;
    bool refused;
    std::vector<int> series;  // DATA= numbers of the analysis variables
    const char* message;      // in the log, when refused
  };
  const varCase kCases[] = {
      {"y", false, {2}, nullptr},       // in DATA= only as far as VAR goes
      {"w y", false, {3, 2}, nullptr},  // y is in both: DATA='s y
      {"z",
       true,
       {},
       "the VAR statement names z, which is a variable of "
       "AUXDATA= but not of DATA="},
      {"w z", true, {}, "names z, which is a variable of AUXDATA="},
      {"q",
       true,
       {},
       "Variable q named in the VAR statement is not in any "
       "input data set"},
  };
  for (const varCase& c : kCases) {
    SCOPED_TRACE(c.var);
    f.host().clearLog();
    gSeries.clear();
    stepInspector = &inspect;
    host::programOutcome out =
        f.run(std::string("proc x12 data=t.main auxdata=t.aux date=date; "
                          "var ") +
              c.var + "; x11; run;");
    ASSERT_EQ(out.steps.size(), 1u);
    if (c.refused) {
      EXPECT_NE(out.steps[0].returnCode, 0);
      EXPECT_TRUE(f.logContains(c.message)) << f.logText();
      // No series of the step was adjusted in the named one's place.
      for (const std::vector<int>& series : gSeries)
        EXPECT_TRUE(series.empty());
      continue;
    }
    EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
    ASSERT_EQ(gSeries.size(), 1u);
    EXPECT_EQ(gSeries[0], c.series);
    // DATA='s y is the series adjusted: the log does not say it is left out.
    EXPECT_FALSE(f.logContains("is left out")) << f.logText();
  }
  stepInspector = nullptr;
}

// A user variable is taken from the first data set that has it, AUXDATA=
// before DATA=, and DATA='s variable of that name is said to be left out;
// the same name in the VAR list is DATA='s series and is not.
TEST(VarWithAuxdata, LeftOutIsSaidOfUserVariablesOnly) {
  programFixture f;
  f.csv("main", "date,y,w\n" + monthlyCsvRows(36, 2000, "", [](int k) {
                  return seasonalValue(k) + "," + seasonalValue(k + 5);
                }));
  f.csv("aux", "date,u,z,y\n" + monthlyCsvRows(36, 2000, "", [](int k) {
                 return std::to_string(k) + "," + seasonalValue(k) + ",1";
               }));
  f.run("proc x12 data=t.main auxdata=t.aux date=date; var w y; input y; "
        "arima model=((0,1,1)); estimate; run;");
  const std::string log = f.logText();
  const std::string said = "Variable y of T.MAIN (DATA) is left out";
  const std::size_t at = log.find(said);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(said, at + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace zov::testing
