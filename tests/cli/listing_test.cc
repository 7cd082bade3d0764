// The listing of the default run of the airline series (every stage asked
// for with its statements' defaults), read as a whole: its tables in the
// order of the run, each titled once, with catalogue texts for every title
// and numbers in their columns' displays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class DefaultListing : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-listing-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const char* member : {"airline", "ukgas"})
      fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples/data" /
                        (std::string(member) + ".csv"),
                    folder_ / (std::string(member) + ".csv"));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the default program under PROC `procedure`; the listing's lines.
  std::vector<std::string> run(const std::string& procedure,
                               const std::string& member = "airline",
                               const std::string& series = "passengers") {
    std::ofstream(folder_ / "p.zov")
        << "libname d '" << folder_.string() << "';\n"
        << "proc " << procedure << " data=d." << member
        << " date=date outstat=d.stat;\n"
        << "  var " << series
        << ";\n  transform function=auto;\n  automdl;\n"
           "  outlier;\n  check;\n  x11;\n"
           "  output out=d.out a1 b1 d8 d10 d11 d12 d13;\nrun;\n";
    std::string log;
    const std::string command = std::string(ZOV_COMMAND) + " " +
                                (folder_ / "p.zov").string() + " --listing " +
                                (folder_ / "p.lst").string() + " 2>&1";
    EXPECT_EQ(zov::testing::runCommand(command, log), 0) << log;
    return linesOf(zov::testing::readFile(folder_ / "p.lst"));
  }

  fs::path folder_;
};

// The titles in the order the run writes them: the transformation test,
// A1, the regARIMA stage (automatic model, estimates, checks, forecasts),
// the B and C, D, E and F tables, then the spectra.  Each is the start of
// one line of the listing, and no other line starts with it.
constexpr const char* kTitles[] = {
    "Likelihood statistics for the model of the untransformed series",
    "Likelihood statistics for the model of the log-transformed series",
    "Automatic Transformation Test",
    "A1  Time series data (for the span analyzed)",
    "Model Estimation",
    "Potential Outliers",
    "Automatic Model Choice",
    "Final Automatic Model Choice",
    "Estimates of the ARMA Parameters",
    "Diagnostic Checks of the Residuals",
    "Autocorrelations of the Residuals",
    "Autocorrelations of the Squared Residuals",
    "Normality Statistics of the Residuals",
    "G  AR Spectrum of the Model Residuals",
    "Forecasts from DEC1960 for 12 periods",
    "Forecasts on the Original Scale",
    "X11 Tables",
    "B and C Tables",
    "B1  Original series (adjusted for prior effects and forecast extended)",
    "B1  Original series (adjusted for prior effects): forecast extension",
    "C17  Final weights for the irregular component",
    "D Tables",
    "D8  Final unmodified SI ratios",
    "D8A  Test for the Presence of Seasonality Assuming Stability",
    "D8A  Nonparametric Test for the Presence of Seasonality",
    "D8A  Moving Seasonality Test",
    "D8A  Combined Test for the Presence of Identifiable Seasonality",
    "D8B  Final unmodified SI ratios, with labels",
    "D9  Final replacement values for the SI ratios",
    "D9A  Moving Seasonality Ratio",
    "D10  Final seasonal factors (",
    "D10  Final seasonal factors, one year ahead",
    "D11  Final seasonally adjusted series",
    "D12  Final trend-cycle",
    "D13  Final irregular series",
    "D16  Combined seasonal and calendar adjustment factors",
    "D16  Combined adjustment factors, one year ahead",
    "E4  Ratios of yearly totals",
    "E5  Original series: percent changes",
    "E6  Final seasonally adjusted series: percent changes",
    "E7  Final trend-cycle: percent changes",
    "E8  Original series adjusted for calendar factors",
    "E18  Final adjustment ratios (original series divided by",
    "F 2: Summary Measures",
    "F2A  Average Percent Change",
    "F2B  Relative Contributions to the Variance",
    "F2C  Average and Standard Deviation by Span",
    "F2D  Average Duration of Run",
    "F2E  MCD Moving Average (Months)",
    "F2F  Relative Contribution of the Components",
    "F2G  Autocorrelations of the Irregular Component",
    "F 2.H: Final I/C and I/S Ratios",
    "F2I  Tests for Stable and Moving Seasonality",
    "F 3: Monitoring and Quality Assessment Statistics",
    "Spectral Analysis",
    "G  AR Spectrum of the Series Entering the B Tables (B1)",
    "G  AR Spectrum of the Modified Seasonally Adjusted Series (E2)",
    "G  AR Spectrum of the Modified Irregular (E3)",
};

TEST_P(DefaultListing, TablesOnceInTheOrderOfTheRun) {
  const std::vector<std::string> lines = run(GetParam());
  ASSERT_FALSE(lines.empty());
  std::size_t at = 0;
  for (const char* title : kTitles) {
    const std::string t = title;
    auto starts = [&](const std::string& l) { return l.rfind(t, 0) == 0; };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), starts), 1) << t;
    const auto found = std::find_if(lines.begin() + static_cast<long>(at),
                                    lines.end(), starts);
    ASSERT_NE(found, lines.end()) << t << " missing or out of order";
    at = static_cast<std::size_t>(found - lines.begin());
  }
}

TEST_P(DefaultListing, TextsAndNumbersAsShown) {
  const std::vector<std::string> lines = run(GetParam());
  ASSERT_FALSE(lines.empty());
  // More than ten decimals is the full precision of a double left in a
  // column that the table displays with fewer.
  const std::regex raw("[0-9]\\.[0-9]{11,}");
  // A model without regressors has no regression estimates to list.
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("has no text"), std::string::npos) << l;
    EXPECT_FALSE(std::regex_search(l, raw)) << l;
    EXPECT_NE(l, "Regression Model Parameter Estimates");
    EXPECT_NE(l.rfind("F2H  ", 0), 0u) << l;
    // E18 has no block beyond the observations (no forecasts of the
    // original series to form its ratios from).
    EXPECT_NE(l.rfind("E18  Final adjustment ratios beyond", 0), 0u) << l;
  }
  // The ARMA estimates in 10 characters, as the regression estimates: R 4.2
  // arima(log(AirPassengers), order = c(0,1,1), seasonal = c(0,1,1),
  // method = "ML") gives ma1 = -0.4018 (0.4018 in the table's signs).
  const auto row = std::find_if(lines.begin(), lines.end(), [](auto& l) {
    return l.rfind("Nonseasonal MA", 0) == 0;
  });
  ASSERT_NE(row, lines.end());
  EXPECT_TRUE(std::regex_search(*row, std::regex("  0\\.4018[0-9]{4}  ")))
      << *row;
}

// The seasonal filter factoid names the filter that made the final
// seasonal factors, as the title of D10 does.
TEST_P(DefaultListing, SeasonalFilterAsInTheTitleOfD10) {
  const std::vector<std::string> lines = run(GetParam());
  const std::string d10 = "D10  Final seasonal factors (";
  const auto title = std::find_if(lines.begin(), lines.end(), [&](auto& l) {
    return l.rfind(d10, 0) == 0;
  });
  ASSERT_NE(title, lines.end());
  const std::string filter =
      title->substr(d10.size(), title->find(" of the SI") - d10.size());
  const auto row = std::find_if(lines.begin(), lines.end(), [](auto& l) {
    return l.rfind("All Periods", 0) == 0;
  });
  ASSERT_NE(row, lines.end());
  EXPECT_NE(row->find(filter), std::string::npos) << *row << " / " << filter;
}

// What a reader of the listing needs to read a table: headings over the
// critical values of the normality statistics, no empty spacer column, the
// forecasts on the scale of the data under their own title, the spans of
// the seasonality ratio said in words, the E format with the digits of its
// width, and quarterly dates in texts without the padding of a column.
TEST_P(DefaultListing, HeadingsTitlesAndDatesAReaderCanRead) {
  const std::vector<std::string> lines = run(GetParam());
  ASSERT_FALSE(lines.empty());
  auto after = [&](const std::string& title) {
    return std::find(lines.begin(), lines.end(), title);
  };
  for (const std::string& l : lines) EXPECT_NE(l.rfind("Space", 0), 0u) << l;
  const auto normality = after("Normality Statistics of the Residuals");
  ASSERT_LT(normality + 3, lines.end());
  EXPECT_EQ(normality[3],
            "Statistic   Value   Lower critical value  Upper critical value  "
            "Result");
  const auto original = after("Forecasts on the Original Scale");
  ASSERT_NE(original, lines.end());
  EXPECT_NE(original[-1], "Forecasts of the Transformed Series");
  const auto msr = after("Seasonal Filter Choice");
  ASSERT_LT(msr + 5, lines.end());
  EXPECT_EQ(msr[5].rfind("All complete years ", 0), 0u) << msr[5];
  const std::regex e("^(Variance Estimate|Standard Deviation Estimate|"
                     "Standard Error of the Variance) +-?[0-9]\\.[0-9]{2}E"
                     "[-+][0-9]{2}$");
  int scientific = 0;
  for (const std::string& l : lines)
    if (l.rfind("Standard Deviation Estimate", 0) == 0) {
      ++scientific;
      EXPECT_TRUE(std::regex_match(l, e)) << l;
    }
  EXPECT_GT(scientific, 0);

  const std::vector<std::string> quarterly = run(GetParam(), "ukgas", "gas");
  int spans = 0;
  const std::regex padded("[0-9]Q[1-4](  +to| +:)");
  for (const std::string& l : quarterly) {
    EXPECT_FALSE(std::regex_search(l, padded)) << l;
    if (l.rfind("Spectrum span: ", 0) == 0) {
      ++spans;
      EXPECT_TRUE(std::regex_match(l, std::regex("Spectrum span: [0-9]{4}Q[1-4]"
                                                  " to [0-9]{4}Q[1-4]")))
          << l;
    }
  }
  EXPECT_GT(spans, 0);
}

INSTANTIATE_TEST_SUITE_P(Procedures, DefaultListing,
                         ::testing::Values("x12", "x13"));

}  // namespace
