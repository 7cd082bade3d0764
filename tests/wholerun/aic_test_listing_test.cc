// The AICC tests of a model the user gives (REGRESSION AICTEST=TD or
// USER with ESTIMATE) show what they compared: the likelihood statistics
// of the fits without and with the group side by side, on the scale of the
// data, and the model kept; with ITPRINT the estimation after the decision
// shows its iteration history.  A TREND adjustment tests the trading day
// with the length of month.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/files.h"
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

// The cells of a comparison or summary row: the text after `label`, split
// at runs of two or more blanks (a model's name may hold single blanks).
std::vector<std::string> cells(const std::string& line,
                               const std::string& label) {
  std::vector<std::string> out;
  std::string rest = line.substr(std::min(line.size(), label.size()));
  std::size_t at = rest.find_first_not_of(' ');
  while (at != std::string::npos) {
    std::size_t end = rest.find("  ", at);
    out.push_back(rest.substr(at, end == std::string::npos ? end : end - at));
    at = end == std::string::npos ? end : rest.find_first_not_of(' ', end);
  }
  return out;
}

// Every line of `listing` that begins with `label`.
std::vector<std::string> listingLines(const std::string& listing,
                                      const std::string& label) {
  std::vector<std::string> lines;
  for (std::size_t at = listing.find("\n" + label); at != std::string::npos;
       at = listing.find("\n" + label, at + 1))
    lines.push_back(listing.substr(at + 1, listing.find('\n', at + 1) - at - 1));
  return lines;
}

// The comparison of an AICC test in `listing` against the final model's
// summary: every column's transformation adjustment is the summary's, and
// the column of the model kept has the summary's AICC.
void expectComparisonAsSummary(const std::string& listing) {
  const std::vector<std::string> models =
      cells(listingLine(listing, "Regression Model "), "Regression Model");
  const std::vector<std::string> kept =
      cells(listingLine(listing, "AICC difference limit (0)"),
            "AICC difference limit (0)");
  ASSERT_GE(models.size(), 2u) << listing;
  ASSERT_EQ(kept.size(), 1u) << listing;
  std::size_t column = 0;
  while (column < models.size() && models[column] != kept[0]) ++column;
  ASSERT_LT(column, models.size()) << kept[0];
  // The comparison first, the final model's summary (one column) last.
  const auto adjustments = listingLines(listing, "Transformation Adjustment ");
  const auto aiccs = listingLines(listing, "AICC (Corrected AIC) ");
  ASSERT_GE(adjustments.size(), 2u);
  ASSERT_GE(aiccs.size(), 2u);
  const auto compared = cells(adjustments.front(), "Transformation Adjustment");
  const auto summary = cells(adjustments.back(), "Transformation Adjustment");
  ASSERT_EQ(compared.size(), models.size());
  ASSERT_EQ(summary.size(), 1u);
  for (const std::string& v : compared) EXPECT_EQ(v, summary[0]);
  const auto comparedAicc = cells(aiccs.front(), "AICC (Corrected AIC)");
  const auto summaryAicc = cells(aiccs.back(), "AICC (Corrected AIC)");
  ASSERT_EQ(comparedAicc.size(), models.size());
  ASSERT_EQ(summaryAicc.size(), 1u);
  EXPECT_EQ(comparedAicc[column], summaryAicc[0]);
}

// With a month of 1953 missing (each calendar month in turn), each AICC
// test compares its fits as the final model's summary counts the data: the
// missing month at the value that stands for it in the model series, the
// month before it over its prior factor, times the missing month's own (it
// counted at 1e9, the X-11 passes' mark, in the holiday and trading-day
// tests: transformation adjustment -750.7394 against -735.2840 and AICC
// 1018.2486 against 987.3378 with January missing; with February missing
// the trading-day test counted it at January's value without the leap-year
// factor of February: -735.2943 against -735.2854 and AICC 978.5331
// against 978.5153).  Every column's transformation adjustment is the
// summary's (the same data under the same log), and the column of the
// model kept has the summary's AICC.
TEST(AicTestListing, EveryComparisonCountsAMissingMonthAsTheModelDoes) {
  scratchRun run("aic-test-missing");
  const struct {
    const char* what;
    const char* statements;
  } cases[] = {
      {"Easter windows", " regression aictest=(easter);\n"},
      {"trading day", " regression predefined=td aictest=(td);\n"},
      {"trading day added", " regression aictest=(td);\n"},
      {"user variable", " input u;\n regression aictest=(user);\n"},
  };
  for (int month = 1; month <= 12; ++month) {
    const std::string date =
        "1953-" + std::string(month < 10 ? "0" : "") + std::to_string(month);
    SCOPED_TRACE(date + " missing");
    std::string data = airlineWithMonthDummy("1955-06", 1.15);
    const std::size_t row = data.find("\n" + date + "-01,");
    ASSERT_NE(row, std::string::npos);
    const std::size_t cell = row + 12;
    data.erase(cell, data.find(',', cell) - cell);
    run.writeText("miss", data);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      std::string log;
      ASSERT_EQ(
          run.run(std::string("proc x12 data=d.miss date=date;\n var y;\n") +
                      c.statements +
                      " transform function=log;\n"
                      " arima model=((0,1,1)(0,1,1));\n estimate;\n"
                      "run;\n",
                  log),
          0)
          << log;
      expectComparisonAsSummary(run.listing());
    }
  }
}

// A group kept (or a window chosen) by an AICC test is the same model as
// the group given without the test, and has its estimates: the estimation
// after the test starts from the values the model had before the test's
// first fit, as the model given alone does (the kept trading day stopped
// after 2 iterations at Mon -2.7608069 and seasonal MA 0.67685221, started
// from the first fit's estimates, where the model given alone stops after
// 21 at -2.7658184 and 0.67659668).  The rows of the estimates tables and
// the summary are the same line for line.
TEST(AicTestListing, ModelKeptHasTheEstimatesOfTheModelGiven) {
  scratchRun run("aic-test-estimates");
  run.writeSeries("deaths", 12, testing::sampleSeries("usaccdeaths.csv"), 1973);
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  const struct {
    const char* what;
    const char* data;
    const char* tested;
    const char* given;
  } cases[] = {
      {"trading day kept", "deaths",
       " regression predefined=td aictest=(td);\n",
       " regression predefined=td;\n"},
      {"trading day added", "deaths", " regression aictest=(td);\n",
       " regression predefined=td;\n"},
      {"Easter window chosen", "air", " regression aictest=(easter);\n",
       " regression predefined=easter(1);\n"},
  };
  const char* const labels[] = {"Trading Day  ",    "Easter  ",
                                "Nonseasonal MA ",  "Seasonal MA ",
                                "ARMA Iterations ", "AICC (Corrected AIC) "};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tested, given;
    for (auto [statements, into] :
         {std::pair{c.tested, &tested}, std::pair{c.given, &given}}) {
      std::string log;
      ASSERT_EQ(run.run(std::string("proc x12 data=d.") + c.data +
                            " date=date;\n var y;\n" + statements +
                            " transform function=log;\n"
                            " arima model=((0,1,1)(0,1,1));\n estimate;\n"
                            "run;\n",
                        log),
                0)
          << log;
      *into = run.listing();
    }
    // Under each label the tested run's lines end with the model kept's
    // (before them, the comparison's AICC row).
    for (const char* label : labels) {
      SCOPED_TRACE(label);
      const auto mine = listingLines(tested, label);
      const auto alone = listingLines(given, label);
      ASSERT_GE(mine.size(), alone.size());
      EXPECT_EQ(std::vector<std::string>(mine.end() - alone.size(), mine.end()),
                alone);
    }
    EXPECT_FALSE(listingLines(given, "Seasonal MA ").empty());
  }
}

// A holiday trial of a specified model that stops the test (no
// convergence within MAXITER=1) fails the series: the caller reports the
// estimation's reason once, as an ERROR, and no selection goes on.
TEST(AicTestListing, FailedHolidayTrialEndsTheSeries) {
  scratchRun run("aic-test-holiday-failure");
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  EXPECT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                    " regression predefined=easter(8) aictest=(easter);\n"
                    " transform function=log;\n"
                    " arima model=((0,1,1)(0,1,1));\n estimate maxiter=1;\n"
                    " x11;\nrun;\n",
                    log),
            1)
      << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;
  EXPECT_EQ(testing::occurrences(
                log, "ERROR: The regARIMA model of the series y could not be "
                     "estimated: the nonlinear estimation did not converge "
                     "within MAXITER= iterations"),
            1)
      << log;
  EXPECT_EQ(log.find("goes on without this model"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR: The series y is not adjusted."), std::string::npos)
      << log;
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
