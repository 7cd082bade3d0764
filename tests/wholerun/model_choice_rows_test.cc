// The rows of the automatic-model tables describe the model they name: the
// Ljung-Box confidence and residual standard error of a row are those of
// that model estimated alone with the ARIMA statement, whether the row is
// the fallback model of the order search, the first candidate of PICKMDL
// or a later one (taken back from its snapshot, or the last one tried).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace {

// A monthly log series the automatic order search cannot whiten: a
// seasonal random walk with drift whose innovations carry a moving
// average at lag 9 (coefficient 0.9), which no model of the search has.
// Box-Muller on mt19937 (the engine's sequence is fixed by the standard).
std::vector<double> unwhitenableSeries() {
  std::mt19937 engine(1u);
  auto uniform = [&] { return (engine() + 0.5) / 4294967296.0; };
  const int n = 144, burn = 30;
  std::vector<double> e(n + burn);
  for (double& v : e)
    v = 0.03 * std::sqrt(-2 * std::log(uniform())) *
        std::cos(6.283185307179586 * uniform());
  std::vector<double> logs(n), y(n);
  for (int t = 0; t < n; ++t) {
    const double w = e[t + burn] + 0.9 * e[t + burn - 9];
    logs[t] = t >= 12 ? logs[t - 12] + 0.005 + w
                      : 5.0 + 0.1 * std::sin(6.283185307179586 * t / 12) + w;
    y[t] = std::exp(logs[t]);
  }
  return y;
}

// The row of the table titled `title`: the text before the orders and the
// values after them.
struct choiceRow {
  std::string source;
  int orders[6] = {};  // p d q P D Q
  double confidence = 0, se = 0;
};

bool rowOf(const std::string& listing, const std::string& title,
           choiceRow& row) {
  std::istringstream in(listing.substr(listing.find(title + "\n")));
  std::string line;
  int afterRule = -1;
  while (std::getline(in, line)) {
    if (afterRule < 0) {
      if (line.rfind("-----", 0) == 0) afterRule = 0;
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 10) return false;
    const std::size_t k = w.size();
    row.se = std::stod(w[k - 2]);
    row.confidence = std::stod(w[k - 3]);
    for (int i = 0; i < 6; ++i) row.orders[i] = std::stoi(w[k - 9 + i]);
    row.source.clear();
    for (std::size_t i = 0; i + 9 < k; ++i) row.source += (i ? " " : "") + w[i];
    return true;
  }
  return false;
}

// The residual standard deviation and the Ljung-Box confidence (1 - p at
// lag 24) of the model estimated alone.
struct aloneFit {
  double sd = 0, confidence = 0;
};

bool aloneOf(const std::string& listing, aloneFit& fit) {
  const std::size_t sd = listing.find("Standard Deviation Estimate");
  const std::size_t acf = listing.find("Autocorrelations of the Residuals");
  if (sd == std::string::npos || acf == std::string::npos) return false;
  std::istringstream(listing.substr(sd + 27)) >> fit.sd;
  std::istringstream in(listing.substr(acf));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() > 3 && w[0] == "24") {
      fit.confidence = 1 - std::stod(w.back());
      return true;
    }
  }
  return false;
}

TEST(ModelChoiceRows, EachRowShowsTheStatisticsOfItsModel) {
  scratchRun run("choice-rows");
  run.writeSeries("fallback", 12, unwhitenableSeries());
  for (const char* file : {"airline.csv", "usaccdeaths.csv"})
    std::filesystem::copy_file(
        std::filesystem::path(ZOV_SOURCE_DIR) / "examples" / "data" / file,
        run.folder() / file);
  struct Case {
    const char* name;
    const char* data;        // member and variable
    const char* spec;        // the statements of the choice
    const char* regression;  // shared by the choice and the alone fit
    const char* table;
    const char* source;  // the row's model source
  };
  const Case cases[] = {
      // The order search fails the Ljung-Box limit and falls back.
      {"fallback", "data=d.fallback date=date; var y", "automdl;", "",
       "Initial Automatic Model Choice", "Fallback model"},
      // The first default candidate passes at once.
      {"first candidate", "data=d.airline date=date; var passengers",
       "pickmdl method=first;", "", "Final Automatic Model Choice",
       "Candidate DEFAULT1"},
      // The best is the second of five: taken back from its snapshot and
      // estimated again.
      {"restored candidate", "data=d.airline date=date; var passengers",
       "pickmdl method=best;", "", "Final Automatic Model Choice",
       "Candidate DEFAULT2"},
      // On the accidental deaths with the Easter regressor the best is the
      // last one tried.  (On the airline series with Easter the last one,
      // (2 1 2)(0 1 1), was best only while its fit stopped short of its
      // maximum: at the maximum its MA factor has a unit root, the model
      // is overdifferenced and the second candidate is chosen.)
      {"last candidate", "data=d.usaccdeaths date=date; var deaths",
       "pickmdl method=best;", "regression predefined=easter(8);",
       "Final Automatic Model Choice", "Candidate DEFAULT5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 ") + c.data +
                          ";\n transform function=log; " + c.regression +
                          "\n " + c.spec + "\n estimate;\nrun;\n",
                      log),
              0)
        << log;
    choiceRow row;
    ASSERT_TRUE(rowOf(run.listing(), c.table, row)) << run.listing();
    EXPECT_EQ(row.source, c.source);
    const int* o = row.orders;
    std::ostringstream model;
    model << "arima model=((" << o[0] << "," << o[1] << "," << o[2] << ")("
          << o[3] << "," << o[4] << "," << o[5] << "));";
    ASSERT_EQ(run.run(std::string("proc x12 ") + c.data +
                          ";\n transform function=log; " + c.regression +
                          "\n " + model.str() + "\n estimate; check;\nrun;\n",
                      log),
              0)
        << log;
    aloneFit alone;
    ASSERT_TRUE(aloneOf(run.listing(), alone)) << run.listing();
    // The alone fit prints its standard deviation to three digits (0.13%
    // at most off); the fallback row once showed the model it replaced,
    // 1.7% off on this series.
    EXPECT_NEAR(row.se, alone.sd, 0.0025 * alone.sd) << model.str();
    EXPECT_NEAR(row.confidence, alone.confidence, 2e-3) << model.str();
  }
}

// The second pass of the order search (outliers found after the first
// Ljung-Box check) compares its model with the first pass's: each row is
// named by the pass that identified its model.
TEST(ModelChoiceRows, SecondPassRowsNameTheirPass) {
  scratchRun run("pass-rows");
  run.writeSeries("fallback", 12, unwhitenableSeries());
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.fallback date=date; var y;\n"
                    " transform function=log; automdl; outlier; estimate;\n"
                    "run;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::string title = "Automatic Model Choice\n";
  const std::size_t first = listing.find(title);
  ASSERT_NE(first, std::string::npos) << listing;
  const std::size_t second = listing.find(title, first + 1);
  ASSERT_NE(second, std::string::npos) << listing;
  const std::string table = listing.substr(
      second, listing.find("\n\n", second + title.size() + 20) - second);
  EXPECT_NE(table.find("\nIdentification of pass 2 "), std::string::npos)
      << table;
  EXPECT_NE(table.find("\nIdentification of pass 1 "), std::string::npos)
      << table;
  EXPECT_EQ(table.find("Automatic identification"), std::string::npos) << table;
}

// A monthly log series of a straight trend, a fixed seasonal pattern and
// white noise: the order search differences it twice and the final checks
// take one difference and the nonseasonal MA order back out.  `spike`
// scales month 60, an additive outlier the search identifies.
std::vector<double> overdifferencedSeries(double spike) {
  std::mt19937 engine(7u);
  auto uniform = [&] { return (engine() + 0.5) / 4294967296.0; };
  std::vector<double> y(144);
  for (int t = 0; t < 144; ++t) {
    const double noise = 0.03 * std::sqrt(-2 * std::log(uniform())) *
                         std::cos(6.283185307179586 * uniform());
    y[static_cast<std::size_t>(t)] =
        std::exp(4.6 + 0.0084 * t +
                 0.226 * std::sin(6.283185307179586 * (t % 12) / 12) + noise);
  }
  y[60] *= spike;
  return y;
}

// The last row of the final choice after the final checks changed the
// orders: its Ljung-Box values are not those of the new model (missing),
// but its number of outliers is the count the new model holds.
TEST(ModelChoiceRows, AlteredOrdersRowCountsTheOutliersOfItsModel) {
  struct Case {
    const char* name;
    double spike;
    const char* outliers;  // the row's last column
  };
  const Case cases[] = {{"no outlier", 1.0, "0"}, {"one outlier", 1.4, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("altered-row");
    run.writeSeries("s", 12, overdifferencedSeries(c.spike));
    std::string log;
    ASSERT_EQ(run.run("proc x13 data=d.s date=date;\n var y;\n"
                      " transform function=auto; automdl; outlier; check;"
                      " x11;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const std::size_t table = listing.find("Final Automatic Model Choice\n");
    ASSERT_NE(table, std::string::npos) << listing;
    std::istringstream in(listing.substr(table));
    std::string line;
    while (std::getline(in, line) && line.rfind("-----", 0) != 0) {
    }
    ASSERT_TRUE(std::getline(in, line)) << listing;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // Iteration, the source in two words, Orders Altered, six orders and
    // the three values.
    ASSERT_EQ(w.size(), 13u) << line;
    EXPECT_EQ(w[3], "YES") << line;
    EXPECT_EQ(w[10], ".") << line;
    EXPECT_EQ(w[11], ".") << line;
    EXPECT_EQ(w[12], c.outliers) << line;
  }
}

}  // namespace
}  // namespace zov::testing
