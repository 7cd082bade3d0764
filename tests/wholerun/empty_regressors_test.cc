// A user regressor that is 0 at every observation of the span (an event
// after the series or of value 0, a stored outlier dated outside the span)
// is left out of the model with a warning that names it, as an outlier
// outside the span is; the series is adjusted with the other regressors.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "whole_run.h"

namespace zov {
namespace {

using testing::scratchRun;

TEST(EmptyRegressors, RegressorsZeroOverTheSpanAreLeftOut) {
  const struct Case {
    const char* what;
    const char* steps;
    const char* dropped;  // the regressor named in the warning
    const char* kept;     // a regressor the model still has
  } kCases[] = {
      {"an event after the series",
       "proc x13 data=d.air date=date inevent=d.ev mdlinfoout=d.m; var y;\n"
       "  transform function=log; event late ok;\n"
       "  arima model=((0,1,1)(0,1,1)); estimate; x11; run;\n",
       "late", ",ok,"},
      {"an event of value 0",
       "proc x13 data=d.air date=date inevent=d.ev mdlinfoout=d.m; var y;\n"
       "  transform function=log; event zero ok;\n"
       "  arima model=((0,1,1)(0,1,1)); estimate; x11; run;\n",
       "zero", ",ok,"},
      {"a stored outlier outside the span",
       "proc x13 data=d.air date=date mdlinfoin=d.stored mdlinfoout=d.m;\n"
       "  var y; estimate; x11; run;\n",
       "AO01MAY1975D", ",AO01MAY1951D,"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    scratchRun run("empty-regressors");
    // The airline passengers as y.
    std::string air = zov::testing::readFile(
        std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
    run.writeText("air", "date,y" + air.substr(air.find('\n')));
    run.writeText(
        "stored",
        "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
        "_VALUE_,_FACTOR_,_LAG_,_NOEST_,_EST_\n"
        "y,REG,EVENT,SCALE,AO,AO01MAY1951D,,,,0,0.1\n"
        "y,REG,EVENT,SCALE,AO,AO01MAY1975D,,,,0,0.1\n"
        "y,ARIMA,FORECAST,TRANSFORM,LOG,y,,,,,\n"
        "y,ARIMA,FORECAST,NONSEASONAL,DIF,y,,,1,,\n"
        "y,ARIMA,FORECAST,SEASONAL,DIF,y,,,1,,\n"
        "y,ARIMA,FORECAST,NONSEASONAL,MA,y,,1,1,0,0.4\n"
        "y,ARIMA,FORECAST,SEASONAL,MA,y,,2,1,0,0.6\n");
    std::string log;
    const int status = run.run(
        "proc event; eventdef late = '01mar1975'd;\n"
        "  eventdef zero = '01mar1955'd / value=0;\n"
        "  eventdef ok = '01mar1955'd; eventdata out=d.ev; run;\n" +
            std::string(c.steps),
        log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find(std::string("WARNING: The regressor ") + c.dropped +
                       " is 0 at every observation of the span of the "
                       "series y and is left out of the model."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("singular"), std::string::npos) << log;
    ASSERT_TRUE(run.exists("m")) << log;
    const std::string model = zov::testing::readFile(run.folder() / "m.csv");
    EXPECT_EQ(model.find(c.dropped), std::string::npos) << model;
    EXPECT_NE(model.find(c.kept), std::string::npos) << model;
  }
}

// A series with more user regressors than a model holds (53; at most 52)
// fails alone, and the series after it runs: y has 53 usable variables,
// z (which starts two years later) 52, as x53 is 0 over z's span.  Listed
// after y, z is adjusted as it is when listed first.
TEST(EmptyRegressors, TooManyRegressorsFailTheirSeriesOnly) {
  for (const char* order : {"y z", "z y"}) {
    SCOPED_TRACE(order);
    scratchRun run("too-many-regressors");
    std::string air = zov::testing::readFile(
        std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
    std::string text = "date,y,z";
    for (int j = 1; j <= 53; ++j) text += ",x" + std::to_string(j);
    text += '\n';
    std::istringstream rows(air.substr(air.find('\n') + 1));
    std::string row;
    for (int k = 0; std::getline(rows, row) && !row.empty(); ++k) {
      const std::string value = row.substr(row.find(',') + 1);
      text += row + "," + (k < 24 ? "" : value);
      for (int j = 1; j <= 53; ++j) {
        const bool zero = j == 53 && k >= 24;
        // Values that no other column repeats (a hash of k and j).
        const std::uint32_t h = (static_cast<std::uint32_t>(k) * 73856093u) ^
                                (static_cast<std::uint32_t>(j) * 19349663u);
        text += "," + std::to_string(zero ? 0 : static_cast<int>(h % 1000) - 500);
      }
      text += '\n';
    }
    run.writeText("air", text);
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.air date=date "
                                           "mdlinfoout=d.m; var ") +
                                   order +
                                   ";\n  input x1-x53;\n"
                                   "  arima model=((0,1,1)(0,1,1)); estimate;"
                                   " run;\n",
                               log);
    EXPECT_EQ(status, 1) << log;  // the group failed (1008)
    EXPECT_NE(log.find("at most 52 user regression variables"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The series y is not adjusted."), std::string::npos)
        << log;
    EXPECT_EQ(log.find("cannot use its specification"), std::string::npos)
        << log;
    EXPECT_NE(log.find("The regressor x53 is 0 at every observation of the "
                       "span of the series z"),
              std::string::npos)
        << log;
    ASSERT_TRUE(run.exists("m")) << log;
    const std::string model = zov::testing::readFile(run.folder() / "m.csv");
    EXPECT_NE(model.find("\nz,ARIMA"), std::string::npos) << model;
    EXPECT_EQ(model.find("\ny,"), std::string::npos) << model;
  }
}

}  // namespace
}  // namespace zov
