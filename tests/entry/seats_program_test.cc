// SEATSDECOMP through whole steps: the models SEATS refuses or cannot
// decompose (one message each, the series in levels as read, the
// components missing, the step going on), the decomposition of a reversed
// series, and the forecasts of a quarterly series.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/data_testing.h"
#include "run_fixture.h"
#include "tests/common/files.h"
#include "zov/codes.h"

namespace zov {
namespace {

using table = std::vector<std::vector<std::string>>;

table readCsv(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return host::data::testing::csvRows(text.str());
}

// The example data set `member` (date and one value a row).
table exampleData(const std::string& member) {
  return readCsv(std::filesystem::path(ZOV_SOURCE_DIR) / "examples" / "data" /
                 (member + ".csv"));
}

using zov::testing::occurrences;

// The airline values, repeated to n months from January 1900.
std::string airlineCsv(int n) {
  const table data = exampleData("airline");
  return "date,y\n" + testing::monthlyCsvRows(n, 1900, "", [&](int k) {
           return data[1 + static_cast<std::size_t>(k % 144)][1];
         });
}

struct SeatsProgram : ::testing::Test {
  testing::programFixture f;

  // Runs the log airline model `model` on T.member with SEATSDECOMP
  // (24 forecasts, 12 backcasts) into T.c; the step's return code.
  int run(const std::string& member, const std::string& model,
          const std::string& extra = "") {
    return f
        .run("proc x13 data=t." + member +
             " date=date; var y; transform function=log; arima model=" + model +
             "; " + extra + " seatsdecomp out=t.c lead=24 backcast=12; run;")
        .steps[0]
        .returnCode;
  }
};

// Every model SEATS cannot take, fitted in the run: its message once, its
// result, the series column holding the values as read over the
// observations and every component missing; the step writes all its rows
// and ends normally, except after a span too long for SEATS, an error that
// fails the group: that step, in which SEATS decomposed nothing, leaves the
// component data set that was there.
TEST_F(SeatsProgram, RefusedModelsKeepTheSeriesAndGoOn) {
  struct Case {
    const char* name;
    int months;
    const char* model;
    const char* text;
    int result;
    const char* extra = "";
    int returnCode = 0;
  };
  // The seasonal AR estimate of (0,1,1)(1,1,0) is negative, R:
  //   arima(log(AirPassengers), order=c(0,1,1), seasonal=c(1,1,0))
  // gives sar1 = -0.4743.  (0,1,1)(0,0,1) with a constant on the same
  // series leaves a component with a negative spectrum.
  const Case kCases[] = {
      {"p = 4", 144, "((4,1,1)(0,1,1))",
       "has regular AR lags up to 4, and SEATS treats at most 3", -1001},
      {"(0,0,1)(0,0,1)", 144, "((0,0,1)(0,0,1))", "has neither an AR part",
       -1004},
      {"P = 2", 144, "((0,1,1)(2,0,0))", "has 2 seasonal AR terms", -1004},
      // 1 + (2 + 1) 12 = 37.
      {"AR lags beyond 32", 144, "((0,1,1)(2,1,0))",
       "reaches lag 37 with its AR part and differences together, and SEATS "
       "treats at most lag 31",
       -1001},
      {"P = 1 with D = 2", 144, "((0,1,1)(1,2,0))",
       "has a seasonal AR term with two seasonal differences", -1001},
      {"negative seasonal AR", 144, "((0,1,1)(1,1,0))",
       "the seasonal AR coefficient of its model", -1004},
      {"overlong span", 720, "((0,1,1)(0,1,1))", "is too long for SEATS", -1001,
       "", kRcByGroupFailed},
      {"no admissible decomposition", 144, "((0,1,1)(0,0,1))",
       "has no admissible SEATS decomposition", -1004,
       "regression predefined=const;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.host().clearLog();
    f.csv("a", airlineCsv(c.months));
    const std::string before = testing::readFile(f.folder() / "c.csv");
    ASSERT_EQ(run("a", c.model, c.extra), c.returnCode) << f.logText();
    const std::string log = f.logText();
    EXPECT_EQ(occurrences(log, c.text), 1u) << log;
    EXPECT_EQ(f.state(f.statesCaptured() - 1).seatsResult, c.result);
    if (c.returnCode != 0) {
      EXPECT_EQ(occurrences(log, "SEATS decomposed no series of the step"), 1u);
      EXPECT_EQ(testing::readFile(f.folder() / "c.csv"), before);
      continue;
    }
    const table t = readCsv(f.folder() / "c.csv");
    const table data = readCsv(f.folder() / "a.csv");
    ASSERT_EQ(t.size(), 1u + 12 + c.months + 24);
    for (std::size_t i = 1; i < t.size(); ++i) {
      SCOPED_TRACE(t[i][0]);
      if (i > 12 && i <= 12u + c.months) {
        EXPECT_EQ(t[i][1], data[i - 12][1]);
      }
      for (std::size_t k = 2; k <= 5; ++k) EXPECT_EQ(t[i][k], "");
    }
  }
}

// A series that failed before the regARIMA stage (values too large for the
// preparation) gets the warning of a failed series and five empty columns; the next variable
// of the step is decomposed in its own columns.
TEST_F(SeatsProgram, FailedSeriesLeavesTheNextVariableItsColumns) {
  const table data = exampleData("airline");
  f.csv("b",
        "date,big,y\n" + testing::monthlyCsvRows(144, 1900, "", [&](int k) {
          const std::string& v = data[1 + static_cast<std::size_t>(k)][1];
          return v + "e300," + v;
        }));
  const int rc =
      f.run(
           "proc x13 data=t.b date=date; var big y; transform function=log;"
           " arima model=((0,1,1)(0,1,1)); seatsdecomp out=t.c lead=24"
           " backcast=12; run;")
          .steps[0]
          .returnCode;
  EXPECT_EQ(rc, kRcByGroupFailed);
  // The failure is named as such (not as a series without a model).
  EXPECT_EQ(occurrences(f.logText(), "Series big failed in an earlier stage"),
            1u)
      << f.logText();
  EXPECT_EQ(occurrences(f.logText(), "SEATS does not decompose series big"), 0u)
      << f.logText();
  const table t = readCsv(f.folder() / "c.csv");
  ASSERT_EQ(t.size(), 1u + 12 + 144 + 24);
  EXPECT_EQ(t[0][1], "big_OS");
  EXPECT_EQ(t[0][6], "y_OS");
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    for (std::size_t k = 1; k <= 5; ++k) EXPECT_EQ(t[i][k], "");
    for (std::size_t k = 6; k <= 9; ++k) EXPECT_NE(t[i][k], "");
    EXPECT_EQ(t[i][10].empty(), i <= 12 || i > 156);
    if (i > 12 && i <= 156) {
      EXPECT_EQ(t[i][6], data[i - 12][1]);
    }
  }
}

// A series whose settings are refused is not adjusted: the log says
// nothing of the forecasts and backcasts SEATS would have raised.  A series
// that is adjusted gets both NOTEs, after the checks of its settings.
TEST_F(SeatsProgram, NoExtensionNotesForARefusedSeries) {
  f.csv("a", airlineCsv(144));
  const char* raised[] = {"forecasts; the number of forecasts is raised",
                          "backcasts; the number of backcasts is raised"};
  f.run(
      "proc x13 data=t.a date=date; var y;"
      " arima model=((36,1,36)(36,1,36)); seatsdecomp; run;");
  std::string log = f.logText();
  ASSERT_NE(log.find("cannot use its specification for the series y"),
            std::string::npos)
      << log;
  for (const char* note : raised)
    EXPECT_EQ(log.find(note), std::string::npos) << log;
  f.host().clearLog();
  f.run(
      "proc x13 data=t.a date=date; var y; transform function=log;"
      " arima model=((0,1,1)(0,1,1)); seatsdecomp; run;");
  log = f.logText();
  for (const char* note : raised) EXPECT_EQ(occurrences(log, note), 1u) << log;
}

// A failed series whose model is also beyond what SEATS treats: the model
// is named first, then the failure.
TEST_F(SeatsProgram, FailedSeriesNamesItsModelFirst) {
  const table data = exampleData("airline");
  f.csv("b",
        "date,big\n" + testing::monthlyCsvRows(144, 1900, "", [&](int k) {
          return data[1 + static_cast<std::size_t>(k)][1] + "e300";
        }));
  f.run(
      "proc x13 data=t.b date=date; var big; transform function=log;"
      " arima model=((4,1,1)(0,1,1)); seatsdecomp out=t.c; run;");
  const std::string log = f.logText();
  const std::size_t model =
      log.find("SEATS does not decompose series big: its model");
  const std::size_t failed = log.find("Series big failed in an earlier stage");
  ASSERT_NE(model, std::string::npos) << log;
  ASSERT_NE(failed, std::string::npos) << log;
  EXPECT_LT(model, failed);
  EXPECT_EQ(occurrences(log, "Series big failed in an earlier stage"), 1u);
}

// The series reversed in time (same dates, values in reverse order) has
// the same likelihood, so the same model, and its span estimates are those
// of the series read backwards.  Under the reversal the differenced series
// changes sign when d + D is odd, and so does its constant.
TEST_F(SeatsProgram, ReversedSeriesMirrorsTheEstimates) {
  // With a constant the two fits agree only to the estimation's
  // convergence tolerance.
  struct Case {
    const char *model, *extra;
    double tolerance;
  } const kCases[] = {
      {"((0,1,1)(0,1,1))", "", 1e-6},
      {"((0,1,1)(0,1,1))", "regression predefined=const;", 1e-5},
      {"((1,0,0)(0,1,1))", "regression predefined=const;", 1e-5}};
  const table data = exampleData("airline");
  f.csv("a", airlineCsv(144));
  f.csv("r", "date,y\n" + testing::monthlyCsvRows(144, 1900, "", [&](int k) {
               return data[144 - static_cast<std::size_t>(k)][1];
             }));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.extra);
    ASSERT_EQ(run("a", c.model, c.extra), 0) << f.logText();
    const table forward = readCsv(f.folder() / "c.csv");
    ASSERT_EQ(run("r", c.model, c.extra), 0) << f.logText();
    const table backward = readCsv(f.folder() / "c.csv");
    ASSERT_EQ(forward.size(), 1u + 12 + 144 + 24);
    ASSERT_EQ(backward.size(), forward.size());
    for (std::size_t t = 0; t < 144; ++t)
      for (std::size_t k = 1; k <= 5; ++k) {
        ASSERT_NE(forward[13 + t][k], "");
        const double a = std::stod(forward[13 + t][k]);
        const double b = std::stod(backward[156 - t][k]);
        EXPECT_NEAR(a, b, c.tolerance * std::fabs(a)) << t << " " << k;
      }
  }
}

// UK gas, quarterly, 24 SEATS forecasts: all finite, and beyond the
// model's memory (leads 6 to 24) the logs of the series satisfy
// (1 - B)(1 - B^4) log x = 0.
TEST_F(SeatsProgram, QuarterlyForecastsFollowTheModel) {
  const table data = exampleData("ukgas");
  std::string text = "date,y\n";
  for (std::size_t i = 1; i < data.size(); ++i)
    text += data[i][0] + "," + data[i][1] + "\n";
  f.csv("g", text);
  ASSERT_EQ(f.run("proc x13 data=t.g date=date; var y; transform "
                  "function=log; arima model=((0,1,1)(0,1,1)); seatsdecomp "
                  "out=t.c lead=24; run;")
                .steps[0]
                .returnCode,
            0)
      << f.logText();
  const table t = readCsv(f.folder() / "c.csv");
  const std::size_t n = data.size() - 1;
  ASSERT_EQ(t.size(), 1u + n + 24);
  EXPECT_EQ(t[n + 1][0], "1987-01-01");
  auto l = [&](std::size_t h) { return std::log(std::stod(t[n + h][1])); };
  for (std::size_t h = 1; h <= 24; ++h)
    for (std::size_t k = 1; k <= 4; ++k) {
      ASSERT_NE(t[n + h][k], "") << h;
      EXPECT_TRUE(std::isfinite(std::stod(t[n + h][k])));
    }
  for (std::size_t h = 6; h <= 24; ++h)
    EXPECT_NEAR(l(h) - l(h - 1) - l(h - 4) + l(h - 5), 0.0, 1e-10) << h;
}

// A span that leaves no degrees of freedom once the differences and the
// parameters are taken (three years of UK gas, quarterly, under
// (2,1,0)(1,1,0): 12 - 1 - 4 - 2 - 4 - 3 = -2) is refused with its count
// before either pass; the step goes on, the series column holds the series
// as read and its regARIMA forecasts, and the components are missing.
TEST_F(SeatsProgram, ShortSpanLeavesNoDegreesOfFreedom) {
  const table data = exampleData("ukgas");
  std::string text = "date,y\n";
  for (std::size_t i = 1; i <= 12; ++i)
    text += data[i][0] + "," + data[i][1] + "\n";
  f.csv("g", text);
  ASSERT_EQ(f.run("proc x13 data=t.g date=date; var y; transform "
                  "function=log; arima model=((2,1,0)(1,1,0)); seatsdecomp "
                  "out=t.c lead=4; run;")
                .steps[0]
                .returnCode,
            0)
      << f.logText();
  const std::string log = f.logText();
  EXPECT_EQ(occurrences(log, "its 12 observations leave no degrees of freedom"),
            1u)
      << log;
  EXPECT_EQ(f.state(f.statesCaptured() - 1).seatsResult, -1001);
  const table t = readCsv(f.folder() / "c.csv");
  ASSERT_EQ(t.size(), 1u + 12 + 4);
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    if (i <= 12) {
      EXPECT_EQ(t[i][1], data[i][1]);
    }
    EXPECT_NE(t[i][1], "");
    for (std::size_t k = 2; k <= 5; ++k) EXPECT_EQ(t[i][k], "");
  }
}

// A value missing inside the span: the series column holds there the value
// the model put in its place (that of B1, the series SEATS decomposes), and
// the components decompose it as every other place.
TEST_F(SeatsProgram, MissingValueKeepsTheModelsEstimate) {
  std::string text = airlineCsv(144);
  const std::size_t row = text.find("1905-02-01,");
  ASSERT_NE(row, std::string::npos);
  const std::size_t end = text.find('\n', row);
  text.replace(row, end - row, "1905-02-01,");
  f.csv("m", text);
  ASSERT_EQ(f.run("proc x13 data=t.m date=date; var y; transform "
                  "function=log; arima model=((0,1,1)(0,1,1)); seatsdecomp "
                  "out=t.c; output out=t.o a1 b1; run;")
                .steps[0]
                .returnCode,
            0)
      << f.logText();
  const table c = readCsv(f.folder() / "c.csv");
  const table o = readCsv(f.folder() / "o.csv");
  ASSERT_EQ(c.size(), 145u);
  ASSERT_EQ(o.size(), 145u);
  std::size_t seen = 0;
  for (std::size_t i = 1; i < c.size(); ++i) {
    SCOPED_TRACE(c[i][0]);
    ASSERT_EQ(c[i][0], o[i][0]);
    EXPECT_EQ(c[i][1], o[i][2]);  // _OS is B1
    if (o[i][1] == "") {
      ++seen;
      EXPECT_EQ(c[i][0], "1905-02-01");
    }
    const double os = std::stod(c[i][1]), sc = std::stod(c[i][2]),
                 sa = std::stod(c[i][4]);
    EXPECT_NEAR(sa * sc, os, 1e-9 * os);
  }
  EXPECT_EQ(seen, 1u);
}

}  // namespace
}  // namespace zov
