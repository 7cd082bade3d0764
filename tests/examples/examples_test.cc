// The example programs, run by the zov command as a user runs them, on a
// copy of examples/ (the outputs go to its out/ folder).  Expected rows,
// dates and statistics are read off the example data by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/data/testing.h"
#include "tests/common/command.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;
using table = std::vector<std::vector<std::string>>;

class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-examples-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(fs::path(ZOV_SOURCE_DIR) / "examples", folder_,
             fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(folder_ / "out"))
      if (e.path().extension() == ".csv") fs::remove(e.path());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs one program; its exit status, with the log in `log_`.
  int run(const std::string& program) {
    const std::string command = std::string(ZOV_COMMAND) + " " +
                                (folder_ / program).string() + " --listing " +
                                (folder_ / "listing.txt").string() + " 2>&1";
    return zov::testing::runCommand(command, log_);
  }

  table read(const std::string& member) const {
    return zov::testing::readCsv(folder_ / "out" / (member + ".csv"));
  }

  table readData(const std::string& member) const {
    return zov::testing::readCsv(folder_ / "data" / (member + ".csv"));
  }

  fs::path folder_;
  std::string log_;
};

// The OUTSTAT= rows of one series: STAT and its value (Value or CValue).
std::vector<std::pair<std::string, std::string>> stats(const table& t,
                                                       std::size_t first,
                                                       std::size_t statColumn) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = first; i < first + 8 && i < t.size(); ++i) {
    const auto& r = t[i];
    const bool character = r[statColumn + 1] == "CHAR";
    out.emplace_back(r[statColumn], r[statColumn + (character ? 3 : 2)]);
  }
  return out;
}

TEST_F(Examples, ByGroupProgramWritesBothGroups) {
  ASSERT_EQ(run("bygroup.zov"), 0) << log_;
  const table out = read("pair_out");
  // 144 airline months (1949-1960) and 72 accidental-death months
  // (1973-1978).
  ASSERT_EQ(out.size(), 1u + 144 + 72);
  const table data = readData("monthly_pair");
  ASSERT_EQ(data.size(), out.size());
  EXPECT_EQ(out[0],
            (std::vector<std::string>{"series", "date", "_YEAR_", "_SEASON_",
                                      "value_A1", "value_D10", "value_D11"}));
  struct Case {
    std::size_t row;
    const char *series, *date, *year, *season;
  } const cases[] = {{1, "airline", "1949-01-01", "1949", "1"},
                     {144, "airline", "1960-12-01", "1960", "12"},
                     {145, "deaths", "1973-01-01", "1973", "1"},
                     {216, "deaths", "1978-12-01", "1978", "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto& r = out[c.row];
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0], c.series);
    EXPECT_EQ(r[1], c.date);
    EXPECT_EQ(r[2], c.year);
    EXPECT_EQ(r[3], c.season);
    // A1 is the series itself; D11 = A1 / D10 without prior or calendar
    // factors.
    EXPECT_EQ(r[4], data[c.row][2]);
    EXPECT_NEAR(std::stod(r[5]) * std::stod(r[6]), std::stod(r[4]),
                1e-9 * std::stod(r[4]));
  }

  const table st = read("pair_stat");
  // Eight rows of each series' description, then its test statistics.
  std::size_t firstDeaths = 1;
  while (firstDeaths < st.size() && st[firstDeaths][0] == "airline")
    ++firstDeaths;
  ASSERT_GT(st.size(), firstDeaths + 8);
  const std::vector<std::pair<std::string, std::string>> airline = {
      {"Period", "12"},         {"Mode", "MULT"},        {"Start", "JAN1949"},
      {"End", "DEC1960"},       {"NbBcst", "0"},         {"NbFcst", "0"},
      {"SigmaLimLower", "1.5"}, {"SigmaLimUpper", "2.5"}};
  auto deaths = airline;
  deaths[2].second = "JAN1973";
  deaths[3].second = "DEC1978";
  EXPECT_EQ(stats(st, 1, 2), airline);
  EXPECT_EQ(stats(st, firstDeaths, 2), deaths);
  for (std::size_t i = firstDeaths; i < st.size(); ++i)
    EXPECT_EQ(st[i][0], "deaths");
}

TEST_F(Examples, MonthlyAndQuarterlyPrograms) {
  struct Case {
    const char *program, *out, *stat;
    std::size_t rows;
    const char *first, *last, *period, *start, *end, *forecasts;
  } const cases[] = {
      {"airline.zov", "airline_out", "airline_stat", 144, "1949-01-01",
       // A regARIMA model with X-11 forecasts one year by default.
       "1960-12-01", "12", "JAN1949", "DEC1960", "12"},
      {"ukgas.zov", "ukgas_out", "ukgas_stat", 108, "1960-01-01", "1986-10-01",
       "4", "1960Q1", "1986Q4", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(run(c.program), 0) << log_;
    const table out = read(c.out);
    ASSERT_EQ(out.size(), c.rows + 1);
    EXPECT_EQ(out[1][0], c.first);
    EXPECT_EQ(out[c.rows][0], c.last);
    const auto st = stats(read(c.stat), 1, 1);
    ASSERT_EQ(st.size(), 8u);
    EXPECT_EQ(st[0],
              std::make_pair(std::string("Period"), std::string(c.period)));
    EXPECT_EQ(st[2].second, c.start);
    EXPECT_EQ(st[3].second, c.end);
    EXPECT_EQ(st[5],
              std::make_pair(std::string("NbFcst"), std::string(c.forecasts)));
  }
}

TEST_F(Examples, EventsProgramReportsOnlyItsFaultyEvents) {
  ASSERT_EQ(run("events.zov"), 0) << log_;
  // The bad row, the unknown name and the repeat are reported; every other
  // event is known and gets its regressor.
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = log_.find(text); at != std::string::npos;
         at = log_.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("The event badrow ends (_ENDDATE_) before it starts"), 1u)
      << log_;
  EXPECT_EQ(count("is not an event of the step"), 1u) << log_;
  EXPECT_EQ(count("nosuchevent is not an event of the step"), 1u);
  EXPECT_EQ(count("The event easter is named twice"), 1u);
  EXPECT_EQ(count("cannot be computed for this BY group"), 0u) << log_;
}

// SEATSDECOMP on the airline: the component data set has its five columns
// over the 12 backcasts and the observations, decomposed from the model the
// regARIMA stage fitted to the log series.  Over the span the series column
// is the input in levels, and trend x seasonal x irregular and SA x
// seasonal give it back (the airline model has no transitory); the
// backcast rows carry the series, seasonal, trend and SA with the
// irregular missing.
TEST_F(Examples, SeatsComponentsOfTheAirline) {
  ASSERT_EQ(run("airline_seats.zov"), 0) << log_;
  EXPECT_EQ(log_.find("The SEATS decomposition of a series without"),
            std::string::npos)
      << log_;
  const table t = read("airline_seats");
  ASSERT_EQ(t.size(), 1u + 12 + 144);
  EXPECT_EQ(t[0], (std::vector<std::string>{"date", "passengers_OS",
                                            "passengers_SC", "passengers_TC",
                                            "passengers_SA", "passengers_IC"}));
  EXPECT_EQ(t[1][0], "1948-01-01");
  EXPECT_EQ(t[156][0], "1960-12-01");
  const table input = readData("airline");
  ASSERT_EQ(input.size(), 1u + 144);
  auto near = [](double a, double b) { return std::fabs(a / b - 1.0) < 1e-8; };
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    for (std::size_t c = 1; c <= 4; ++c) ASSERT_NE(t[i][c], "");
    const double os = std::stod(t[i][1]), sc = std::stod(t[i][2]),
                 tc = std::stod(t[i][3]), sa = std::stod(t[i][4]);
    EXPECT_TRUE(near(sa * sc, os)) << sa * sc << " " << os;
    if (i <= 12) {
      EXPECT_EQ(t[i][5], "");
      continue;
    }
    ASSERT_NE(t[i][5], "");
    EXPECT_EQ(os, std::stod(input[i - 12][1]));
    EXPECT_TRUE(near(tc * sc * std::stod(t[i][5]), os));
  }
}

// The model SEATS decomposes is the one fitted in the run: (theta, Theta)
// within 1e-3 of R's
//   arima(log(AirPassengers), order=c(0,1,1), seasonal=c(0,1,1))
// (ma1 = -0.4018, sma1 = -0.5569 in R's sign convention).  Without the log
// transformation the components add up to the series.
TEST_F(Examples, SeatsComponentsOfTheAirlineInLevels) {
  ASSERT_EQ(run("airline_seats.zov"), 0) << log_;
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  for (const auto& [label, value] :
       {std::pair{"Nonseasonal MA    1  ", 0.4018},
        std::pair{"Seasonal MA      12  ", 0.5569}}) {
    const std::size_t at = listing.find(label);
    ASSERT_NE(at, std::string::npos) << label;
    EXPECT_NEAR(std::stod(listing.substr(at + std::strlen(label), 24)), value,
                1e-3)
        << label;
  }
  std::string program = zov::testing::readFile(folder_ / "airline_seats.zov");
  const std::string log = "transform function=log;";
  ASSERT_NE(program.find(log), std::string::npos);
  program.replace(program.find(log), log.size(), "transform function=none;");
  std::ofstream(folder_ / "airline_sums.zov") << program;
  ASSERT_EQ(run("airline_sums.zov"), 0) << log_;
  const table t = read("airline_seats");
  ASSERT_EQ(t.size(), 1u + 12 + 144);
  const table input = readData("airline");
  for (std::size_t i = 13; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    for (std::size_t c = 1; c <= 5; ++c) ASSERT_NE(t[i][c], "");
    const double os = std::stod(t[i][1]), sc = std::stod(t[i][2]),
                 tc = std::stod(t[i][3]), sa = std::stod(t[i][4]),
                 ic = std::stod(t[i][5]);
    EXPECT_EQ(os, std::stod(input[i - 12][1]));
    EXPECT_NEAR(sa + sc, os, 1e-8 * std::fabs(os));
    EXPECT_NEAR(tc + sc + ic, os, 1e-8 * std::fabs(os));
  }
}

// MDLINFOOUT= keeps each BY group's fitted model; a later step without a
// model of its own reads it back and fits the same model again.
TEST_F(Examples, StoredModelsRoundTrip) {
  ASSERT_EQ(run("stored_models.zov"), 0) << log_;
  const table t = read("pair_models");
  ASSERT_EQ(t.size(), 1u + 2 * 5) << log_;
  EXPECT_EQ(t[0][0], "series");
  const std::vector<std::vector<std::string>> parts = {{"TRANSFORM", "LOG"},
                                                       {"NONSEASONAL", "DIF"},
                                                       {"SEASONAL", "DIF"},
                                                       {"NONSEASONAL", "MA"},
                                                       {"SEASONAL", "MA"}};
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i][0], i <= 5 ? "airline" : "deaths");
    EXPECT_EQ(t[i][4], parts[(i - 1) % 5][0]);
    EXPECT_EQ(t[i][5], parts[(i - 1) % 5][1]);
  }
  // The airline's MA estimates (R: arima(log(AirPassengers), c(0,1,1),
  // list(order = c(0,1,1)), method = "ML") gives 0.4018, 0.5569).
  EXPECT_NEAR(std::stod(t[4][12]), 0.4018, 1e-3);
  EXPECT_NEAR(std::stod(t[5][12]), 0.5569, 1e-3);
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  std::size_t models = 0;
  for (std::size_t at = listing.find("Model: ARIMA Model (0 1 1)(0 1 1)");
       at != std::string::npos;
       at = listing.find("Model: ARIMA Model (0 1 1)(0 1 1)", at + 1))
    ++models;
  EXPECT_EQ(models, 4u);  // both series in both steps
}

}  // namespace
