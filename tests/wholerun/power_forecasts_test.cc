// Forecasts that a negative power cannot take back to the scale of the data:
// missing where only the tables show them, a failed series where X-11
// extends the series with them, said with their date and value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

TEST(PowerForecasts, ValuesWithoutAnInverseFailOnlyWhereTheyAreNeeded) {
  // POWER=-3 on airline passengers: the airline model's forecasts from
  // JUL1962 on lie past the bound of the inverse power (9 + 1/3 on the
  // scale of the model).  The model has no regression effects.
  scratchRun run("power-forecasts");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  const struct {
    const char* statements;
    int status;
    const char* said;  // a piece of the message that must be in the log
    bool error;
  } cases[] = {
      // The forecasts alone: missing in the tables, the step succeeds.
      {" forecast lead=24;", 0,
       "values cannot be taken back from the power transformation, the "
       "first of them at JUN1951",
       false},
      // X-11 extends the series with the forecasts: the one it cannot
      // have is named.
      {" forecast lead=24; x11;", 1,
       "ERROR: The forecast of the series y at JUL1962 (9.33", true},
      // A year of forecasts stays inside the bound: adjusted.
      {" x11;", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    std::string log;
    const int status = run.run(
        std::string("proc x13 data=d.air date=date;\n var y;\n"
                    " transform power=-3; arima model=((0,1,1)(0,1,1));\n") +
            c.statements + "\nrun;\n",
        log);
    EXPECT_EQ(status, c.status) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR") != std::string::npos, c.error) << log;
    EXPECT_EQ(log.find("without its regression effects"), std::string::npos)
        << log;
  }
}

TEST(PowerForecasts, ValuesWithoutAnInverseSaidInOneWarningPerSeries) {
  // The forecasts, their limits and the extended series of each series
  // hold values the inverse power cannot take back (the upper limits of
  // the fitted values from JUN1951 on, the forecasts from JUL1962 on):
  // one WARNING per series counts them all and names the earliest.  The
  // shortened spans of the forecast-error check are in no table and say
  // nothing by their position.
  const std::vector<double> air = zov::testing::sampleSeries("airline.csv");
  std::string data = "date,y,z\n";
  for (std::size_t k = 0; k < air.size(); ++k)
    data += std::to_string(1949 + k / 12) + "-" +
            (k % 12 < 9 ? "0" : "") + std::to_string(k % 12 + 1) + "-01," +
            std::to_string(air[k]) + "," + std::to_string(air[k]) + "\n";
  scratchRun run("power-once");
  run.writeText("air", data);
  std::string log;
  const int status = run.run(
      "proc x13 data=d.air date=date;\n var y z;\n"
      " transform power=-3; arima model=((0,1,1)(0,1,1)); forecast lead=24;"
      "\nrun;\n",
      log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  EXPECT_EQ(zov::testing::occurrences(log, "cannot be taken back"), 2u) << log;
  EXPECT_EQ(zov::testing::occurrences(
                log, "WARNING: 107 values cannot be taken back from the power "
                     "transformation, the first of them at JUN1951 "
                     "(9.333333347)"),
            2u)
      << log;
  EXPECT_EQ(log.find("forecasts or limits"), std::string::npos) << log;
}

}  // namespace
