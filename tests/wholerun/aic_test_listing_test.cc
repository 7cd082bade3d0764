// The AICC tests of a model the user gives (REGRESSION AICTEST=TD or
// USER with ESTIMATE) show what they compared: the likelihood statistics
// of the fits without and with the group side by side, on the scale of the
// data, and the model kept; with ITPRINT the estimation after the decision
// shows its iteration history.  A TREND adjustment tests the trading day
// with the length of month.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::csvTable;
using testing::scratchRun;

// The airline passengers from January 1949 with a user variable u, 1 in
// the month `dummy` ("YYYY-MM"), and twelve more months of u alone for the
// forecasts; the passengers of that month times `bump`.
std::string airlineWithMonthDummy(const std::string& dummy, double bump) {
  const std::vector<double> y = testing::sampleSeries("airline.csv");
  std::string text = "date,y,u\n";
  for (int k = 0; k < 156; ++k) {
    const std::string date = testing::observationDate(12, k, 1949);
    const bool on = date.compare(0, 7, dummy) == 0;
    const std::string value =
        k < 144 ? testing::cell(y[static_cast<std::size_t>(k)] *
                                (on ? bump : 1.0))
                : "";
    text += date + "," + value + "," + (on ? "1" : "0") + "\n";
  }
  return text;
}

// The text of the line of `listing` that begins with `label` ("" when
// there is none).
std::string listingLine(const std::string& listing, const std::string& label) {
  const std::size_t at = listing.find("\n" + label);
  if (at == std::string::npos) return "";
  const std::size_t end = listing.find('\n', at + 1);
  return listing.substr(at + 1, end - at - 1);
}

TEST(AicTestListing, ComparisonOnTheDataScaleAndTheModelKept) {
  // AICCs of the airline model on the log airline passengers, with the
  // Jacobian of the log: 987.3845 without regressors and 976.5274 with the
  // six day contrasts (R, as tests/automdl/regressor_tests_test.cc has them,
  // 987.384531 and, with the leap-year prior, 976.527401).  A dummy for
  // November 1954 adds nothing (the fit without it stays); one for a June
  // 1955 raised by 15 % stays.
  scratchRun run("aic-test-listing");
  run.writeText("plain", airlineWithMonthDummy("1954-11", 1.0));
  run.writeText("bump", airlineWithMonthDummy("1955-06", 1.15));
  const struct Case {
    const char* what;
    const char* data;
    const char* statements;
    const char* header;  // the names of the two fits compared
    const char* aicc;    // their AICCs
    const char* kept;    // the model kept
    bool history;        // the iteration history of the estimation after it
  } cases[] = {
      {"trading day present and kept", "plain",
       " regression predefined=td aictest=(td);\n estimate;\n",
       "Regression Model                  No trading day  Trading Day",
       "AICC (Corrected AIC)              987.3845        976.5274",
       "Trading Day",
       false},
      {"the same, with the iteration history", "plain",
       " regression predefined=td aictest=(td);\n estimate itprint;\n",
       "Regression Model                  No trading day  Trading Day",
       "AICC (Corrected AIC)              987.3845        976.5274",
       "Trading Day",
       true},
      {"user variable dropped", "plain",
       " input u;\n regression aictest=(user);\n estimate;\n",
       "Regression Model                  No user-defined regressors  User-Defined",
       "AICC (Corrected AIC)              987.3845                    989.4660",
       "No user-defined regressors", false},
      {"user variable kept, with the iteration history", "bump",
       " input u;\n regression aictest=(user);\n estimate itprint;\n",
       "Regression Model                  No user-defined regressors  User-Defined",
       "AICC (Corrected AIC)              1010.7858                   989.7853", "User-Defined",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.") + c.data +
                                   " date=date;\n var y;\n" + c.statements +
                                   " transform function=log;\n"
                                   " arima model=((0,1,1)(0,1,1));\n x11;\n"
                                   "run;\n",
                               log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(testing::internalFault(log)) << log;
    const std::string listing = run.listing();
    EXPECT_EQ(listingLine(listing, "Regression Model "), c.header);
    EXPECT_EQ(listingLine(listing, "AICC (Corrected AIC)  "), c.aicc);
    EXPECT_EQ(listingLine(listing, "AICC difference limit (0)"),
              std::string("AICC difference limit (0)  ") + c.kept);
    const std::size_t history = listing.find("Iteration History");
    EXPECT_EQ(history != std::string::npos, c.history);
    if (c.history) {
      EXPECT_GT(history, listing.find("AICC difference limit"));
    }
  }
}

TEST(AicTestListing, TrendAdjustmentTestsWithTheLengthOfMonth) {
  // Log airline passengers without trading day, AICTEST=TD: the trading
  // day is added and kept, and its length-of-period effect goes into the
  // prior factors, which the passes join to the trading-day factors (A6; A2
  // stays empty).  A TREND adjustment (no seasonal factors) takes the
  // length of month, a seasonal adjustment the leap year: in a February of
  // 28 days, which has no day-of-week effect, A6 is 28 / 30.4375 or
  // 28 / 28.25.
  scratchRun run("aic-test-trend");
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  const struct {
    const char* x11;
    double february;
  } cases[] = {{"x11 type=trend;", 28 / 30.4375}, {"x11;", 28 / 28.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x11);
    std::string log;
    const int status = run.run(
        std::string("proc x12 data=d.air date=date;\n var y;\n"
                    " transform function=log;\n regression aictest=(td);\n"
                    " arima model=((0,1,1)(0,1,1));\n estimate;\n ") +
            c.x11 + "\n output out=d.out a2 a6;\nrun;\n",
        log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(testing::internalFault(log)) << log;
    const csvTable out = run.read("out");
    ASSERT_GE(out.size(), 39u);
    // Rows 2 and 26: February 1949 and 1951.
    for (const int r : {2, 26}) {
      EXPECT_NEAR(testing::numberAt(out, r, "y_A6"), c.february, 1e-12);
      EXPECT_TRUE(std::isnan(testing::numberAt(out, r, "y_A2")));
    }
  }
}

TEST(AicTestListing, FixedRegressorsComeBackWhenTheTradingDayIsAdded) {
  // A fixed Easter effect is held out of the fits; the trading day that the
  // test adds and keeps leaves it held out, so it comes back into the
  // model after the estimation, with its fixed value.
  scratchRun run("aic-test-fixed");
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  const int status = run.run(
      "proc x12 data=d.air date=date;\n var y;\n transform function=log;\n"
      " regression predefined=easter(8) aictest=(td) / b=(0.02 f);\n"
      " arima model=((0,1,1)(0,1,1));\n estimate;\n x11;\nrun;\n",
      log);
  ASSERT_EQ(status, 0) << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;
  const std::string listing = run.listing();
  EXPECT_NE(listing.find("AICC difference limit (0)  Trading Day"),
            std::string::npos);
  EXPECT_NE(listing.find("\nTrading Day  Mon"), std::string::npos);
  EXPECT_EQ(listingLine(listing, "Easter       Easter[8]"),
            "Easter       Easter[8]          1        0.02               .  "
            "       .         .");
}

}  // namespace
}  // namespace zov
