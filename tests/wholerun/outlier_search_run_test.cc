// The outlier search in whole runs: every level of the OUTLIER statement
// gives a critical value, the limit of 80 regressors is the user's error
// whichever way outliers are added.
#include <gtest/gtest.h>

#include <string>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The log airline series with the outlier statement of each row: the levels
// far below the spacing of doubles near 1 (their quantile of 1 - alpha/2
// used to be missing and the series failed with no reason), and a critical
// value so low that every date is an outlier, added one at a time or all at
// once (both end on the 80-regressor limit with the outlier named).
TEST(OutlierSearchRun, LevelsAndRegressorLimit) {
  struct Case {
    const char* outlier;
    int exit;
    const char* expected;  // in the listing when the exit is 0, else the log
  } const cases[] = {
      {"outlier alpha=1e-16;", 0, "AO critical value      14.68766"},
      {"outlier alpha=1e-300;", 0, "LS critical value"},
      {"outlier alpha=0.1;", 0, "AO critical value      3.66"},
      {"outlier cv=0.01 type=(ao ls tc) method=addone;", 1,
       "is not added: the model already holds 80 regressors"},
      {"outlier cv=0.01 type=(ao ls tc) method=addall;", 1,
       "is not added: the model already holds 80 regressors"},
  };
  scratchRun run("outlier-levels");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlier);
    const std::string step =
        "proc x13 data=d.air date=date; var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n " +
        std::string(c.outlier) + " x11;\n output out=d.out d11;\nrun;\n";
    std::string log;
    EXPECT_EQ(run.run(step, log), c.exit) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    if (c.exit == 0) {
      EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
      EXPECT_NE(run.listing().find(c.expected), std::string::npos);
    } else {
      EXPECT_NE(log.find(c.expected), std::string::npos) << log;
      EXPECT_NE(log.find("ERROR: The series y is not adjusted."),
                std::string::npos)
          << log;
    }
  }
}

}  // namespace
