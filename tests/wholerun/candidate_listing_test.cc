// What the automatic model choice shows and says: PICKMDL's candidates
// with their forecast errors and Ljung-Box p-values, the chosen one marked;
// the regressor tests of the identifying candidate; and warnings about a
// fit only for the model chosen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace {

namespace fs = std::filesystem;

void copyData(const scratchRun& run, const fs::path& from,
              const std::string& member) {
  fs::copy_file(from, run.folder() / (member + ".csv"));
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

// The rows of the table titled `title` (after its rule), as words.
std::vector<std::vector<std::string>> tableRows(const std::string& listing,
                                                const std::string& title) {
  std::vector<std::vector<std::string>> rows;
  const std::size_t at = listing.find(title + "\n");
  if (at == std::string::npos) return rows;
  std::istringstream in(listing.substr(at));
  std::string line;
  bool body = false;
  while (std::getline(in, line)) {
    if (!body) {
      body = line.rfind("-----", 0) == 0;
      continue;
    }
    if (line.empty()) break;
    std::istringstream words(line);
    rows.emplace_back();
    for (std::string w; words >> w;) rows.back().push_back(w);
  }
  return rows;
}

TEST(PickmdlListing, EveryCandidateShownWithTheChosenOneMarked) {
  scratchRun run("pickmdl-listing");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                    " transform function=log; pickmdl method=best;\n"
                    " estimate;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  // METHOD=BEST tries all five defaults; (0 1 2)(0 1 1) wins (the unit
  // test of the selection has R's numbers): the rows give each
  // candidate's four average forecast errors and Ljung-Box p-value, and
  // only the winner is marked.
  const auto rows = tableRows(listing, "Candidate Models");
  ASSERT_EQ(rows.size(), 5u) << listing;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    // Name, the model's six orders as five words, four errors, the
    // p-value, overdifferenced, seasonally overdifferenced, chosen.
    const auto& r = rows[static_cast<std::size_t>(k)];
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[0], "DEFAULT" + std::to_string(k + 1));
    for (int c = 6; c <= 10; ++c) EXPECT_GT(std::stod(r[c]), 0.0) << c;
    EXPECT_EQ(r[12], "No");  // seasonal MA 0.55 to 0.56
    EXPECT_EQ(r[13], k == 1 ? "Yes" : "No");
  }
  // DEFAULT4 and DEFAULT5 sum their MA coefficients past 0.9.
  EXPECT_EQ(rows[1][11], "No");
  EXPECT_EQ(rows[3][11], "Yes");
  EXPECT_EQ(rows[4][11], "Yes");
  EXPECT_NEAR(std::stod(rows[0][9]), 5.626, 0.01);
  // Each candidate's description, forecast errors and ARMA estimates; the
  // errors once more for the chosen model after its estimation.
  EXPECT_EQ(count(listing,
                  "Average Absolute Percentage Error in "
                  "Within-Sample Forecasts"),
            6);
  EXPECT_EQ(count(listing, "ARIMA Model  (0 2 2)(0 1 1)"), 1);
  // The final choice names the candidate, with its own statistics.
  const auto final = tableRows(listing, "Final Automatic Model Choice");
  ASSERT_EQ(final.size(), 1u);
  EXPECT_EQ(final[0][0], "Candidate");
  EXPECT_EQ(final[0][1], "DEFAULT2");
  EXPECT_NE(final[0][8], ".");
  EXPECT_NE(final[0][9], ".");
}

TEST(PickmdlListing, RegressorTestsRunForTheIdentifyingCandidate) {
  // AICTEST=(EASTER) with PICKMDL chooses the Easter window that the
  // ARIMA statement's run of the model PICKMDL picks chooses (Easter[1] on
  // log airline passengers), rather than dropping the test.
  scratchRun run("pickmdl-aictest");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  auto easterRow = [&](const std::string& model) {
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                      " transform function=log; regression "
                      "aictest=(easter);\n " +
                          model + "\n estimate;\nrun;\n",
                      log),
              0)
        << log;
    for (const auto& r :
         tableRows(run.listing(), "Regression Model Parameter Estimates"))
      if (!r.empty() && r[0] == "Easter") return r[1];
    return std::string("none");
  };
  const std::string picked = easterRow("pickmdl method=first;");
  EXPECT_EQ(picked, "Easter[1]");
  EXPECT_EQ(picked, easterRow("arima model=((0,1,1)(0,1,1));"));
}

TEST(PickmdlListing, DroppedBackcastsLeaveTheObservedSpan) {
  // When the chosen model's backcast error exceeds BCSTLIM the series is
  // not extended backwards: the adjustment is that of a run without
  // backcasts, not one that reads backcasts never made (a trend at or
  // below zero and a failed D8 on log airline passengers).
  scratchRun run("pickmdl-bcstlim");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  auto d11 = [&](const std::string& forecast, const std::string& member) {
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                      " transform function=log;\n"
                      " pickmdl method=first bcstlim=0;\n " +
                          forecast +
                          "\n x11 mode=mult;\n output out=d." + member +
                          " d11;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("at or below zero"), std::string::npos) << log;
    return run.read(member);
  };
  const csvTable dropped = d11("forecast lead=12 backcast=12;", "dropped");
  const csvTable none = d11("forecast lead=12;", "none");
  ASSERT_EQ(dropped.size(), none.size());
  ASSERT_GT(none.size(), 140u);
  for (std::size_t i = 1; i < none.size(); ++i) EXPECT_EQ(dropped[i], none[i]);
}

TEST(PickmdlListing, BackcastErrorsShowTheModelAsItsForecastErrors) {
  // The model chosen is described above its forecast errors and above its
  // backcast errors: both descriptions have its regression rows.
  scratchRun run("pickmdl-backcast-model");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                    " transform function=log; regression predefined=td;\n"
                    " pickmdl method=first; forecast backcast=12 lead=12;\n"
                    " x11 mode=mult;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::string description =
      "Summary of the model\nSeries passengers\n\nEffects      Trading Day\n"
      "ARIMA Model  (0 1 1)(0 1 1)\n";
  EXPECT_EQ(count(listing, description), 2) << listing;
  // The backcast errors are titled as backcasts of the first three years;
  // the forecast errors are the candidate's and the model's.
  EXPECT_EQ(count(listing,
                  "Average Absolute Percentage Error in Within-Sample "
                  "Backcasts\nSeries passengers\n\nFirst Year "),
            1)
      << listing;
  EXPECT_EQ(count(listing, "First Three Years "), 1);
  EXPECT_EQ(count(listing,
                  "Average Absolute Percentage Error in Within-Sample "
                  "Forecasts\nSeries passengers\n\nLast Year "),
            2);
}

TEST(PickmdlListing, SeasonalOverdifferencingIsShownAndDoesNotReject) {
  // Log female lung deaths: the seasonal MA of four candidates sums to the
  // OVERDIFF= limit of 0.9 or more (0.944, 0.980, 0.997, 0.912; DEFAULT4
  // 0.840), which the table shows; the nonseasonal sum rejects all but
  // DEFAULT3, which is chosen though it is seasonally overdifferenced.
  scratchRun run("pickmdl-seasonal-overdiff");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "tests/corpus/series/fdeaths.csv",
           "fdeaths");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.fdeaths date=date; var fdeaths;\n"
                    " transform function=log; pickmdl method=best;\nrun;\n",
                    log),
            0)
      << log;
  const auto rows = tableRows(run.listing(), "Candidate Models");
  ASSERT_EQ(rows.size(), 5u);
  const char* const expected[5][3] = {{"Yes", "Yes", "No"},
                                      {"Yes", "Yes", "No"},
                                      {"No", "Yes", "Yes"},
                                      {"Yes", "No", "No"},
                                      {"Yes", "Yes", "No"}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(rows[k].size(), 14u);
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_EQ(rows[k][11 + c], expected[k][c]) << c;
  }
}

TEST(PickmdlListing, ALastCandidateThatFailedLeavesTheSeriesNotAdjusted) {
  // No candidate passes FCSTLIM=0.001 on log airline passengers.  With
  // MAXITER=30 the last one, (2 1 2)(0 1 1), does not converge: the
  // selection ends without a model after a failed estimation, and the
  // series is not adjusted.  With MAXITER=200 every candidate is
  // estimated: the series is adjusted without a regARIMA model.
  scratchRun run("pickmdl-last-failed");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  struct Case {
    int maxiter;
    bool adjusted;
  } const cases[] = {{30, false}, {200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxiter);
    const std::string member = "o" + std::to_string(c.maxiter);
    std::string log;
    const int status = run.run(
        "proc x12 data=d.airline date=date; var passengers;\n"
        " transform function=log; estimate maxiter=" +
            std::to_string(c.maxiter) +
            ";\n pickmdl fcstlim=0.001;\n x11 mode=mult;\n output out=d." +
            member + " d11;\nrun;\n",
        log);
    EXPECT_FALSE(internalFault(log)) << log;
    EXPECT_NE(log.find("No candidate model passed the checks for series "
                       "passengers"),
              std::string::npos)
        << log;
    const auto rows = tableRows(run.listing(), "Candidate Models");
    ASSERT_EQ(rows.size(), 5u);
    // The last candidate has forecast errors (the word after its model)
    // only when it was estimated.
    ASSERT_GT(rows[4].size(), 6u);
    EXPECT_EQ(rows[4][0], "DEFAULT5");
    EXPECT_EQ(rows[4][6] == ".", !c.adjusted);
    if (c.adjusted) {
      EXPECT_EQ(status, 0) << log;
      EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
      EXPECT_EQ(run.read(member).size(), 145u);
    } else {
      EXPECT_NE(status, 0) << log;
      EXPECT_NE(log.find("NOTE: PICKMDL passes over the candidate model "
                         "DEFAULT5 (2 1 2)(0 1 1) of series passengers: the "
                         "nonlinear estimation did not converge"),
                std::string::npos)
          << log;
      EXPECT_NE(log.find("ERROR: The series passengers is not adjusted."),
                std::string::npos)
          << log;
      EXPECT_FALSE(run.exists(member));
    }
  }
}

TEST(AutomaticChoice, TrialFitsKeepTheirCovarianceWarnings) {
  // An intermediate fit of the order search on this series has a
  // covariance matrix short of full rank; the model chosen, (1 0 2)(0 1 1)
  // with a constant, has standard errors for all its estimates and no
  // warning.  Its full fit reaches 270.4004 (AR -0.930, MA -0.845, 0.119)
  // from the other starts, where every coefficient but the second
  // MA is significant; the default start's maximum, 270.3251 (AR 0.010,
  // MA 0.102, 0.059), had the final checks cut the model to (0 0 1)(0 1 1).
  // R, on the differenced logs w <- diff(log(x), 12):
  //   arima(w, c(1,0,2), list(order = c(0,0,1), period = 12), method =
  //     "ML", init = c(-0.9302, 0.8447, -0.1193, -0.9034, NA),
  //     transform.pars = FALSE)$loglik   270.4005 (best of 20 random
  //     starts 270.3251)
  scratchRun run("covariance-rank");
  copyData(run,
           fs::path(ZOV_SOURCE_DIR) / "tests/wholerun/data/covariance_rank.csv",
           "series");
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.series date=date; var value;\n"
                    " transform function=auto; automdl; outlier; check; "
                    "x11;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(log.find("not of full rank"), std::string::npos) << log;
  const std::string listing = run.listing();
  EXPECT_EQ(listing.find("not of full rank"), std::string::npos);
  EXPECT_NE(listing.find("Model: ARIMA Model (1 0 2)(0 1 1)"),
            std::string::npos);
  const auto arma = tableRows(listing, "Estimates of the ARMA Parameters");
  ASSERT_EQ(arma.size(), 4u);
  for (const auto& r : arma) EXPECT_NE(r[r.size() - 3], ".");
}

TEST(AutomaticChoice, OrderSearchRanksCleanEstimatesOnly) {
  // Two candidates of the order search on this series, (1 0 1)(0 1 1)
  // (AR1 1.0 against MA1 0.99: the roots cancel) and (1 0 1)(0 1 0), end
  // their estimation with a covariance matrix short of full rank: they are
  // not ranked, so they have no rows among the models compared and none
  // among the best five, which (1 0 2)(0 1 1) leads.
  scratchRun run("clean-candidates");
  copyData(run,
           fs::path(ZOV_SOURCE_DIR) / "tests/wholerun/data/covariance_rank.csv",
           "series");
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.series date=date; var value;\n"
                    " transform function=auto;\n"
                    " automdl print=(autochoicemdl best5model); outlier; "
                    "check; x11;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const auto orders = [](const std::vector<std::string>& r, std::size_t at) {
    std::string text;
    for (std::size_t c = at; c < at + 6 && c < r.size(); ++c)
      text += (text.empty() ? "" : " ") + r[c];
    return text;
  };
  const auto compared =
      tableRows(listing, "Models Compared by the Order Search");
  ASSERT_GT(compared.size(), 40u);
  for (const auto& r : compared) {
    EXPECT_NE(orders(r, 1), "1 0 1 0 1 1");
    EXPECT_NE(orders(r, 1), "1 0 1 0 1 0");
  }
  const auto best = tableRows(listing, "Best Five Models");
  ASSERT_EQ(best.size(), 5u);
  EXPECT_EQ(orders(best[0], 1), "1 0 2 0 1 1");
  for (const auto& r : best) {
    EXPECT_NE(orders(r, 1), "1 0 1 0 1 1");
    EXPECT_NE(orders(r, 1), "1 0 1 0 1 0");
  }
}

TEST(AutomaticChoice, FixedSeasonalRegressorsKeepTheSeasonalPartOut) {
  // Seasonal dummies in the regression: the order search ranks regular
  // orders only, and the model chosen has no seasonal factor.
  scratchRun run("fixed-seasonal");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                    " transform function=log;\n"
                    " regression predefined=(seasonal);\n"
                    " automdl print=(best5model);\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const auto best = tableRows(listing, "Best Five Models");
  ASSERT_EQ(best.size(), 5u) << listing;
  for (const auto& r : best) {
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[4] + r[5] + r[6], "000");
  }
  const std::size_t model = listing.find("Model: ARIMA Model (");
  ASSERT_NE(model, std::string::npos) << listing;
  EXPECT_EQ(listing.substr(listing.find(')', model) + 1, 7), "(0 0 0)");
  // Every row of the model choice names the model set: the airline
  // passengers fail the Ljung-Box check and take the fallback (3 1 1), no
  // seasonal MA order beside the dummies.  A row ends with P D Q, the
  // Ljung-Box confidence, the standard error and the number of outliers.
  int rows = 0;
  for (const char* title :
       {"Automatic Model Choice", "Final Automatic Model Choice"})
    for (const auto& r : tableRows(listing, title)) {
      ASSERT_GE(r.size(), 9u);
      const std::size_t n = r.size();
      EXPECT_EQ(r[n - 6] + r[n - 5] + r[n - 4], "000") << title;
      ++rows;
    }
  EXPECT_GE(rows, 3);
  EXPECT_NE(listing.find("Model: ARIMA Model (3 1 1)(0 0 0)"),
            std::string::npos);
}

// The limits of the checks that PICKMDL options set: the candidate chosen
// (marked "Yes" in its last column) on log airline passengers, or none.
// By default the first candidate, DEFAULT1 (Ljung-Box p 31.69789 %,
// nonseasonal MA 0.40), passes; the p must be above QLIM= (31 passes it,
// 31.7 and 99 pass none: the other p are 30.2, 13.0, 26.4 and 16.2);
// FCSTLIM=3 asks an average forecast error of at most 3 % (the smallest is
// 4.70 %); OVERDIFF=0.3 counts DEFAULT1 and DEFAULT2 (MA sums 0.40 and
// 0.44) as overdifferenced, so DEFAULT3 is the first that passes.
TEST(PickmdlListing, LimitsOfTheChecksChooseTheCandidate) {
  scratchRun run("pickmdl-limits");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  const struct {
    const char* options;
    const char* chosen;  // empty: none passes
  } cases[] = {{"", "DEFAULT1"},
               {"qlim=99", ""},
               {"fcstlim=3", ""},
               {"overdiff=0.3", "DEFAULT3"},
               {"qlim=31", "DEFAULT1"},
               {"qlim=31.7", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.airline date=date;"
                                  " var passengers;\n transform function=log;"
                                  " pickmdl method=first ") +
                          c.options + ";\n x11 mode=mult;\nrun;\n",
                      log),
              0)
        << log;
    std::string chosen;
    for (const auto& row : tableRows(run.listing(), "Candidate Models"))
      if (!row.empty() && row.back() == "Yes") chosen = row[0];
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(log.find("No candidate model passed the checks") ==
                  std::string::npos,
              *c.chosen != '\0')
        << log;
  }
}

// The first candidate identifies the regressors: its trading-day AICC test
// fails at MAXITER=1, and that failure is reported once, as a NOTE of the
// selection that passes the candidate over (as a failure of the
// candidate's own fit is), not as an ERROR of the series nor again when
// the candidate is then passed over.
TEST(PickmdlListing, FailedRegressorTestReportedOnce) {
  scratchRun run("pickmdl-aictest");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  std::string log;
  run.run("proc x12 data=d.airline date=date; var passengers;\n"
          " transform function=log; regression predefined=td aictest=(td);\n"
          " estimate maxiter=1; pickmdl method=first;\n x11 mode=mult;\nrun;\n",
          log);
  EXPECT_FALSE(internalFault(log)) << log;
  EXPECT_EQ(count(log, "The regARIMA model of the series passengers could not "
                       "be estimated"),
            0)
      << log;
  EXPECT_EQ(count(log, "passes over the candidate model DEFAULT1"), 1) << log;
  // One reason for each of the five candidates.
  EXPECT_EQ(count(log, "within MAXITER= iterations"), 5) << log;
  EXPECT_EQ(count(log, "goes on without this model"), 0) << log;
}

// The holiday window test of the first candidate fails at MAXITER=6 and a
// later candidate passes: the selection goes on without the first (a NOTE
// names it), the series is adjusted with the candidate chosen and the step
// ends well (an ERROR for the first candidate's fit made it end with 1012,
// exit 3, its series adjusted).
TEST(PickmdlListing, FailedHolidayTestPassesTheCandidateOver) {
  scratchRun run("pickmdl-easter");
  copyData(run, fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
           "airline");
  std::string log;
  EXPECT_EQ(run.run("proc x12 data=d.airline date=date; var passengers;\n"
                    " transform function=log;\n"
                    " regression predefined=easter(8) aictest=(easter);\n"
                    " estimate maxiter=6; pickmdl;\n x11;\n"
                    " output out=d.out d11;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_FALSE(internalFault(log)) << log;
  EXPECT_EQ(count(log, "ERROR"), 0) << log;
  EXPECT_EQ(count(log, "passes over the candidate model DEFAULT1"), 1) << log;
  std::string chosen;
  for (const auto& row : tableRows(run.listing(), "Candidate Models"))
    if (!row.empty() && row.back() == "Yes") chosen = row[0];
  EXPECT_NE(chosen, "");
  EXPECT_NE(chosen, "DEFAULT1");
  EXPECT_EQ(run.read("out").size(), 145u);
}

}  // namespace
}  // namespace zov::testing
