// CHECK PRINT= in whole runs of the log airline series: each item shows its
// output of the residual checks and a list hides every output it does not
// name; CHECK alone shows the default outputs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// Whether the listing holds `text` as a line of its own.
bool hasLine(const std::string& listing, const std::string& text) {
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line == text) return true;
  return false;
}

// The headings of the outputs, in the order of the PRINT= keywords.
constexpr const char* kHeadings[] = {
    "Autocorrelations of the Residuals",                           // ACF
    "Partial Autocorrelations of the Residuals",                   // PACF
    "Autocorrelations of the Squared Residuals",  // ACFSQUARED
    "Normality Statistics of the Residuals",      // NORM
    "G  AR Spectrum of the Model Residuals",      // SPECRESIDUAL
    "Residual Statistics",                        // RESIDUALSTATISTICS
    "Residual Outliers",                          // RESIDUALOUTLIER
};

TEST(CheckPrint, EachItemShowsItsOutput) {
  struct Case {
    const char* plots;  // PROC options
    const char* check;
    const char* shown;  // per heading: 1 shown, 0 not
  } const cases[] = {
      // The residual ACF, squared ACF and spectrum print by default; CHECK
      // adds the normality statistics and the residual factoids.
      {"", "check;", "1011111"},
      {"", "check print=none;", "0000000"},
      {"", "check print=all;", "1111111"},
      {"", "check print=acf;", "1000000"},
      {"", "check print=(resstat norm);", "0001010"},
      {"", "check print=(pacf acfsquared specresidual resoutlier);",
       "0110101"},
      // Without the residual histogram plot the residual factoids still
      // show when the list names them.
      {" plots=none", "check print=(resstat resoutlier);", "0000011"},
      {" plots=none", "check print=none;", "0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plots) + " " + c.check);
    scratchRun run("check-print");
    run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"),
                    1949);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date" + std::string(c.plots) +
                          ";\n var y;\n transform function=log;\n"
                          " arima model=((0,1,1)(0,1,1));\n estimate;\n " +
                          c.check + "\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(hasLine(listing, kHeadings[i]), c.shown[i] == '1')
          << kHeadings[i];
  }
}

// IDENTIFY shows the residual autocorrelations for every pair of the
// orders DIFF= and SDIFF= list, nonseasonal orders outermost; without the
// lists the residuals are not differenced.
TEST(IdentifyPrint, EachListedPairOfOrdersIsShown) {
  const std::string none = "Residuals of the regression, not differenced";
  const std::string seasonal =
      "Residuals of the regression, seasonal differencing of order 1";
  const std::string both =
      "Residuals of the regression, differencing of order 1 and seasonal "
      "differencing of order 1";
  struct Case {
    const char* identify;
    std::vector<std::string> pairs;
  } const cases[] = {
      {"identify;", {none}},
      {"identify diff=(0,1) sdiff=(1);", {seasonal, both}},
      {"identify diff=(1) sdiff=(0,1);",
       {"Residuals of the regression, differencing of order 1", both}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identify);
    scratchRun run("identify-print");
    run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"),
                    1949);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                      " transform function=log;\n " +
                          std::string(c.identify) +
                          "\n arima model=((0,1,1)(0,1,1));\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    std::vector<std::string> shown;
    std::istringstream in(listing);
    // Each pair's group shows its label, then the label cut to 64
    // characters over its rule: one entry per pair.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Residuals of the regression", 0) == 0 &&
          (shown.empty() || shown.back().rfind(line, 0) != 0))
        shown.push_back(line);
    EXPECT_EQ(shown, c.pairs) << listing;
    // The partial autocorrelations of each pair are titled once.
    std::size_t titles = 0;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.find("Partial Autocorrelations Sample"), std::string::npos)
          << line;
      titles += line == "PACF  Partial Sample Autocorrelations";
    }
    EXPECT_EQ(titles, c.pairs.size());
  }
}

// IDENTIFY PRINTREG shows the ordinary regression of the differenced
// series with its standard errors, the derived row and the footnote that
// names the regression; the constant, which that regression leaves out, is
// shown as not estimated.  Reference (R 4, log airline passengers, the
// February values adjusted for leap years by log(days / 28.25), trading-day
// contrasts of day counts against Sundays, both differenced at lags 1 and
// 12; the standard error on the m residuals' mean square, m = 131):
//   f <- lm(Y ~ X - 1); summary(f)$coefficients[1, 1:2] * c(1, sqrt(125/131))
//   -0.006323141 0.003714913
TEST(IdentifyPrint, RegressionEstimatesOfTheDifferencedSeries) {
  struct Case {
    const char* regression;
    const char* constantRow;  // "" when there is no constant
    bool statistics = true;
  } const cases[] = {
      {"predefined=td", ""},
      {"predefined=(td const)", "Constant Constant 1 0 . . ."},
      // Monday's coefficient fixed: taken out of the series before the
      // regression, it would be missing from the derived row's sum.
      {"predefined=td / b=(-0.006 F 0 0 0 0 0 0)", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regression);
    scratchRun run("identify-printreg");
    run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"),
                    1949);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                      " transform function=log;\n regression " +
                          std::string(c.regression) +
                          ";\n identify diff=(1) sdiff=(1) printreg;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    EXPECT_EQ(listing.find("(derived)") != std::string::npos, c.statistics);
    EXPECT_EQ(listing.find("Ordinary least squares") != std::string::npos,
              c.statistics);
    std::vector<std::string> mon, constant;
    bool derived = false;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.size() > 2 && w[0] == "Trading" && w[2] == "Mon") mon = w;
      if (w.size() > 2 && w[2] == "Sun(derived)*") derived = w.size() == 8;
      if (!w.empty() && w[0] == "Constant" && w.size() == 7) constant = w;
    }
    if (!c.statistics) continue;
    ASSERT_EQ(mon.size(), 8u) << listing;
    EXPECT_NEAR(std::stod(mon[4]), -0.006323141, 1e-7);
    EXPECT_NEAR(std::stod(mon[5]), 0.003714913, 1e-8);
    EXPECT_TRUE(derived) << listing;
    EXPECT_TRUE(hasLine(listing,
                        "Ordinary least squares estimates of the differenced "
                        "series y."))
        << listing;
    std::string shown;
    for (const std::string& w : constant) shown += (shown.empty() ? "" : " ") + w;
    EXPECT_EQ(shown, c.constantRow);
  }
}

// A model with no ARMA factor is named under its estimates, as any other.
TEST(EstimatesPrint, ModelWithoutArmaFactorIsNamed) {
  scratchRun run("estimates-white-noise");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                    " regression predefined=const;\n"
                    " arima model=((0,0,0)(0,0,0));\n estimate;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_TRUE(hasLine(run.listing(), "Model: ARIMA Model (0 0 0)(0 0 0)"))
      << run.listing();
}

}  // namespace
