// The example programs, run by the zov command as a user runs them, on a
// copy of examples/ (the outputs go to its out/ folder).  Expected rows,
// dates and statistics are read off the example data by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/data/data_testing.h"
#include "tests/common/files.h"
#include "tests/examples/examples_fixture.h"

namespace {

namespace fs = std::filesystem;
using zov::examples_testing::Examples;
using zov::examples_testing::occurrences;
using zov::examples_testing::table;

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

// Table F3 in the listing of a default X-11 run, checked by hand against
// the statistics it is built from (OUTSTAT= keeps them in full):
// M3 = (I/C e - 1)/2, M6 = |I/S - 4|/2.5, M7 = sqrt((7/Fs + 3 Fm/Fs)/2),
// each limited to [0, 3]; Q the weighted mean with the weights 10, 11, 10,
// 8, 11, 10, 18, 7, 7, 4, 4 (M6 in it or not, total 100 or 90) and Q2 the
// same without M2; the first footnote gives Q's verdict.
TEST_F(Examples, QualityStatisticsTable) {
  struct Case {
    const char *program, *stat;
    int e;  // 12 / period
    const char* verdict;
  } const cases[] = {
      {"airline.zov", "airline_stat", 1, "Accepted at the level"},
      {"ukgas.zov", "ukgas_stat", 3, "ccepted at the level"},
      // The default runs: automatic model, outliers, checks and X-11.
      {"airline_default.zov", "airline_default_stat", 1,
       "Accepted at the level"},
      {"ukgas_default.zov", "ukgas_default_stat", 3, "Accepted at the level"},
      {"airline_calendar.zov", "airline_calendar_stat", 1,
       "Accepted at the level"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(run(c.program), 0) << log_;
    std::ifstream in(folder_ / "listing.txt");
    std::string line;
    std::vector<double> m;
    bool inF3 = false;
    std::string footnote;
    while (std::getline(in, line)) {
      if (line.find("F 3: Monitoring and Quality Assessment") !=
          std::string::npos)
        inF3 = true;
      if (!inF3) continue;
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() >= 3 &&
          w[w.size() - 2] == "M" + std::to_string(m.size() + 1))
        m.push_back(std::stod(w.back()));
      else if (m.size() == 11 && footnote.empty() && !w.empty())
        footnote = line;
    }
    ASSERT_EQ(m.size(), 11u);
    std::map<std::string, double> st;
    for (const auto& r : read(c.stat))
      if (r.size() > 3 && r[2] == "NUM") st[r[1]] = std::stod(r[3]);
    auto limited = [](double v) { return std::clamp(v, 0.0, 3.0); };
    for (double v : m) EXPECT_TRUE(v >= 0 && v <= 3) << v;
    EXPECT_NEAR(m[2], limited((st["ICRatio"] * c.e - 1) / 2), 1e-5);
    EXPECT_NEAR(m[5], limited(std::fabs(st["ISRatio"] - 4) / 2.5), 1e-5);
    EXPECT_NEAR(m[6],
                limited(std::sqrt(
                    0.5 * (7 / st["D8Fs"] + 3 * st["D8Fm"] / st["D8Fs"]))),
                1e-5);
    const double w[] = {10, 11, 10, 8, 11, 10, 18, 7, 7, 4, 4};
    double sum = 0;
    for (int k = 0; k < 11; ++k) sum += w[k] * m[k];
    const double total = std::fabs(sum / 100 - st["Q"]) < 1e-5 ? 100 : 90;
    const double q = (sum - (total == 90 ? w[5] * m[5] : 0)) / total;
    EXPECT_NEAR(q, st["Q"], 1e-5);
    EXPECT_NEAR((q * total - w[1] * m[1]) / (total - w[1]), st["Q2"], 1e-5);
    EXPECT_NE(footnote.find(c.verdict), std::string::npos) << footnote;
    char level[16];
    std::snprintf(level, sizeof level, "%.2f", st["Q"]);
    EXPECT_NE(footnote.find(level), std::string::npos) << footnote;
  }
}

TEST_F(Examples, EventsProgramReportsOnlyItsFaultyEvents) {
  ASSERT_EQ(run("events.zov"), 0) << log_;
  // The bad row, the unknown name and the repeat are reported; every other
  // event is known and gets its regressor.
  auto count = [&](const std::string& text) { return occurrences(log_, text); };
  EXPECT_EQ(count("The event badrow ends (_ENDDATE_) before it starts"), 1u)
      << log_;
  EXPECT_EQ(count("is not an event of the step"), 1u) << log_;
  EXPECT_EQ(count("nosuchevent is not an event of the step"), 1u);
  EXPECT_EQ(count("The event easter is named twice"), 1u);
  EXPECT_EQ(count("cannot be computed for the dates of these series"), 0u) << log_;
}

// SEATSDECOMP on the airline: the component data set has its five columns
// over the 12 backcasts, the observations and the 24 forecasts, decomposed
// from the model the regARIMA stage fitted to the log series.  Over the span
// the series column is the input in levels, and trend x seasonal x
// irregular and SA x seasonal give it back (the airline model has no
// transitory); the backcast and forecast rows carry the series, seasonal,
// trend and SA with the irregular missing.  The forecasts of the series are
// the regARIMA stage's forecasts in levels, R:
//   p <- predict(arima(log(AirPassengers), order=c(0,1,1),
//                      seasonal=c(0,1,1)), n.ahead=24); exp(p$pred)
// at h = 1, 2, 12 and 24 (log values 6.11018563, 6.05377492, 6.16802444,
// 6.26427336).
TEST_F(Examples, SeatsComponentsOfTheAirline) {
  ASSERT_EQ(run("airline_seats.zov"), 0) << log_;
  EXPECT_EQ(log_.find("The SEATS decomposition of a series without"),
            std::string::npos)
      << log_;
  const table t = read("airline_seats");
  ASSERT_EQ(t.size(), 1u + 12 + 144 + 24);
  EXPECT_EQ(t[0], (std::vector<std::string>{"date", "passengers_OS",
                                            "passengers_SC", "passengers_TC",
                                            "passengers_SA", "passengers_IC"}));
  EXPECT_EQ(t[1][0], "1948-01-01");
  EXPECT_EQ(t[156][0], "1960-12-01");
  EXPECT_EQ(t[157][0], "1961-01-01");
  EXPECT_EQ(t[180][0], "1962-12-01");
  const table input = readData("airline");
  ASSERT_EQ(input.size(), 1u + 144);
  auto near = [](double a, double b) { return std::fabs(a / b - 1.0) < 1e-8; };
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    for (std::size_t c = 1; c <= 4; ++c) ASSERT_NE(t[i][c], "");
    const double os = std::stod(t[i][1]), sc = std::stod(t[i][2]),
                 tc = std::stod(t[i][3]), sa = std::stod(t[i][4]);
    EXPECT_TRUE(near(sa * sc, os)) << sa * sc << " " << os;
    if (i <= 12 || i > 156) {
      EXPECT_EQ(t[i][5], "");
      continue;
    }
    ASSERT_NE(t[i][5], "");
    EXPECT_EQ(os, std::stod(input[i - 12][1]));
    EXPECT_TRUE(near(tc * sc * std::stod(t[i][5]), os));
  }
  const std::pair<std::size_t, double> leads[] = {
      {1, 6.11018563}, {2, 6.05377492}, {12, 6.16802444}, {24, 6.26427336}};
  for (const auto& [h, logForecast] : leads)
    EXPECT_NEAR(std::stod(t[156 + h][1]), std::exp(logForecast),
                2e-6 * std::exp(logForecast))
        << h;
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
  ASSERT_EQ(t.size(), 1u + 12 + 144 + 24);
  const table input = readData("airline");
  for (std::size_t i = 13; i <= 156; ++i) {
    SCOPED_TRACE(t[i][0]);
    for (std::size_t c = 1; c <= 5; ++c) ASSERT_NE(t[i][c], "");
    const double os = std::stod(t[i][1]), sc = std::stod(t[i][2]),
                 tc = std::stod(t[i][3]), sa = std::stod(t[i][4]),
                 ic = std::stod(t[i][5]);
    EXPECT_EQ(os, std::stod(input[i - 12][1]));
    EXPECT_NEAR(sa + sc, os, 1e-8 * std::fabs(os));
    EXPECT_NEAR(tc + sc + ic, os, 1e-8 * std::fabs(os));
  }
  for (std::size_t i = 157; i < t.size(); ++i) {
    SCOPED_TRACE(t[i][0]);
    EXPECT_EQ(t[i][5], "");
    EXPECT_NEAR(std::stod(t[i][4]) + std::stod(t[i][2]), std::stod(t[i][1]),
                1e-8 * std::fabs(std::stod(t[i][1])));
  }
}

// MDLINFOOUT= keeps each BY group's fitted model; a later step without a
// model of its own reads it back and fits the same model again.
TEST_F(Examples, StoredModelsRoundTrip) {
  ASSERT_EQ(run("stored_models.zov"), 0) << log_;
  const table t = read("pair_models");
  ASSERT_EQ(t.size(), 1u + 2 * 6) << log_;
  EXPECT_EQ(t[0][0], "series");
  const std::vector<std::vector<std::string>> parts = {
      {"MODEL", "NOISEVAR"}, {"TRANSFORM", "LOG"},  {"NONSEASONAL", "DIF"},
      {"SEASONAL", "DIF"},   {"NONSEASONAL", "MA"}, {"SEASONAL", "MA"}};
  for (std::size_t i = 1; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i][0], i <= 6 ? "airline" : "deaths");
    EXPECT_EQ(t[i][4], parts[(i - 1) % 6][0]);
    EXPECT_EQ(t[i][5], parts[(i - 1) % 6][1]);
  }
  // The airline's MA estimates and noise variance (R:
  // f <- arima(log(AirPassengers), c(0,1,1), list(order = c(0,1,1)),
  // method = "ML"); f$coef, f$sigma2 gives 0.4018, 0.5569, 0.001348034).
  EXPECT_NEAR(std::stod(t[5][12]), 0.4018, 1e-3);
  EXPECT_NEAR(std::stod(t[6][12]), 0.5569, 1e-3);
  EXPECT_NEAR(std::stod(t[1][13]), 0.001348034, 1e-6);
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  // Both series in both steps.
  EXPECT_EQ(occurrences(listing, "Model: ARIMA Model (0 1 1)(0 1 1)"), 4u);
}

// A stored model with trading day (its leap year a prior adjustment of the
// log series) and a user variable: step 1 writes them to MDLINFOOUT=, step 2
// reads them back and refits them without a REGRESSION or INPUT statement of
// its own (the user variable is only read, by USERDEFINED).  Both steps end
// with the same estimates, so every stored regressor went into step 2's model.
TEST_F(Examples, StoredRegressorsAreRefitted) {
  {
    writeAirlineWith("airline_user", "shift", [](const std::string& date) {
      return date >= "1955-01-01";
    });
    std::ofstream program(folder_ / "stored_regressors.zov");
    program << "libname ex \"data\"; libname res \"out\";\n"
               "proc x12 data=ex.airline_user date=date "
               "mdlinfoout=res.user_models;\n"
               "  var passengers; transform function=log;\n"
               "  regression predefined=td; input shift;\n"
               "  arima model=((0,1,1)(0,1,1)); estimate;\nrun;\n"
               "proc x12 data=ex.airline_user date=date "
               "mdlinfoin=res.user_models;\n"
               "  var passengers; userdefined shift; estimate;\nrun;\n";
  }
  ASSERT_EQ(run("stored_regressors.zov"), 0) << log_;
  EXPECT_EQ(log_.find("WARNING: The stored regressor"), std::string::npos)
      << log_;
  const table t = read("user_models");
  // With the log, the leap-year regressor leaves the model and the leap
  // year becomes a prior adjustment (ADJUST rows, as prior and for the
  // forecasts); the regression rows follow: origin (_MODELPART_),
  // _PARMTYPE_ and _DSVAR_.
  const std::vector<std::vector<std::string>> rows = {
      {"ADJUST", "PREDEFINED", "PRIOR", "LPYEAR"},
      {"ADJUST", "PREDEFINED", "FCST", "LPYEAR"},
      {"REG", "PREDEFINED", "td", "Mon"},
      {"REG", "PREDEFINED", "td", "Tue"},
      {"REG", "PREDEFINED", "td", "Wed"},
      {"REG", "PREDEFINED", "td", "Thu"},
      {"REG", "PREDEFINED", "td", "Fri"},
      {"REG", "PREDEFINED", "td", "Sat"},
      {"REG", "INPUT", "user", "shift"}};
  ASSERT_GE(t.size(), 1 + rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i + 1][1], rows[i][0]);
    EXPECT_EQ(t[i + 1][2], rows[i][1]);
    EXPECT_EQ(t[i + 1][4], rows[i][2]);
    EXPECT_EQ(t[i + 1][5], rows[i][3]);
  }
  // The estimates of both steps in the listing's RegParameterEstimates: the
  // last number but three of each row is the estimate.
  std::ifstream in(folder_ / "listing.txt");
  std::vector<std::vector<double>> steps(2);
  std::string line;
  int step = -1;
  while (std::getline(in, line)) {
    if (line.starts_with("Regression Model Parameter Estimates")) ++step;
    if (step < 0 || step > 1) continue;
    if (!(line.starts_with("Trading Day  ") ||
          line.starts_with("Leap Year  ") ||
          line.starts_with("User-Defined  ")))
      continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 7) continue;  // a row of the chi-squared tests
    steps[step].push_back(std::stod(w[w.size() - 4]));
  }
  ASSERT_EQ(steps[0].size(), 8u);  // six days, Sunday derived, shift
  ASSERT_EQ(steps[1].size(), 8u);
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_NEAR(steps[1][i], steps[0][i], 1e-5) << i;
  // The estimates of step 1 are those of MDLINFOOUT=.
  EXPECT_NEAR(std::stod(t[3][11]), steps[0][0], 1e-6);
  EXPECT_NEAR(std::stod(t[9][11]), steps[0][7], 1e-6);
}

// PROC EVENT on the airline, then PROC X12 with its events.  The dummy
// data set equals the columns a Python script computes from the calendar
// (tests/examples/airline_events_reference.py, its command there), the
// summary column is the sum of the event columns, and the model of the
// second step has a regressor for each event the EVENT statement names,
// with the estimates of the same model given the dummy columns as INPUT
// variables.
TEST_F(Examples, EventProcedureFeedsTheModel) {
  ASSERT_EQ(run("airline_events.zov"), 0) << log_;
  const table dummies = read("airline_dummies");
  std::ifstream in(fs::path(ZOV_SOURCE_DIR) / "tests" / "examples" /
                       "airline_events_dummies.csv",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const table expected = zov::host::data::testing::csvRows(text.str());
  ASSERT_EQ(dummies.size(), expected.size());
  ASSERT_EQ(dummies[0], expected[0]);
  for (std::size_t i = 1; i < dummies.size(); ++i) {
    SCOPED_TRACE(dummies[i][0]);
    ASSERT_EQ(dummies[i].size(), 7u);
    EXPECT_EQ(dummies[i][0], expected[i][0]);
    double sum = 0;
    for (std::size_t c = 1; c < 7; ++c) {
      const double v = std::stod(dummies[i][c]);
      EXPECT_NEAR(v, std::stod(expected[i][c]), 1e-12) << dummies[0][c];
      if (c < 6) sum += v;
    }
    EXPECT_NEAR(std::stod(dummies[i][6]), sum, 1e-12);
  }
  // The event data set: name, class, key and type of each row.
  const table events = read("airline_eventdefs");
  const std::vector<std::vector<std::string>> rows = {
      {"shift1955", "SIMPLE", ".", "LS"},
      {"strike1951", "SIMPLE", ".", "POINT"},
      {"ramp1957", "SIMPLE", ".", "RAMP"},
      {"holy", "SIMPLE", "EASTER", "POINT"},
      {"both", "COMB", "strike1951", "."},
      {"both", "COMB", "ramp1957", "."}};
  ASSERT_EQ(events.size(), rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i + 1][1], rows[i][0]);
    EXPECT_EQ(events[i + 1][2], rows[i][1]);
    EXPECT_EQ(events[i + 1][3], rows[i][2]);
    EXPECT_EQ(events[i + 1][13], rows[i][3]);
  }
  for (const char* fault :
       {"is not an event of the step", "cannot be computed"})
    EXPECT_EQ(log_.find(fault), std::string::npos) << log_;
  std::ifstream listing(folder_ / "listing.txt");
  std::ostringstream all;
  all << listing.rdbuf();
  for (const char* name : {"shift1955", "both", "easter"})
    EXPECT_NE(all.str().find(std::string("User-Defined  ") + name),
              std::string::npos)
        << name;

  // The model's event columns are the dummy columns: the same model with
  // the dummy columns as user variables (the dummies carry the series)
  // gives the same estimates, row for row.
  std::ofstream program(folder_ / "events_as_inputs.zov");
  program << "libname ex \"data\"; libname res \"out\";\n"
             "proc event data=ex.airline; id date interval=month;\n"
             "  var passengers;\n"
             "  eventdef shift1955 = '01jan1955'd / type=ls;\n"
             "  eventdef strike1951 = '01jul1951'd;\n"
             "  eventdef ramp1957 = '01jul1957'd / type=ramp "
             "after=(duration=5);\n"
             "  eventkey holy = easter;\n"
             "  eventcomb both = strike1951 ramp1957;\n"
             "  eventdata out=res.in_events; eventdummy out=res.in_dummies;\n"
             "run;\n";
  for (const char* step :
       {"proc x12 data=ex.airline date=date inevent=res.in_events;\n"
        "  event shift1955 both easter;\n",
        "proc x12 data=res.in_dummies date=date;\n"
        "  input shift1955 both holy;\n"})
    program << step
            << "  var passengers; transform function=log;\n"
               "  arima model=((0,1,1)(0,1,1)); estimate;\nrun;\n";
  program.close();
  ASSERT_EQ(run("events_as_inputs.zov"), 0) << log_;
  std::ifstream both(folder_ / "listing.txt");
  std::vector<std::vector<std::string>> estimates(2);
  int step = -1;
  for (std::string line; std::getline(both, line);) {
    if (line.starts_with("Regression Model Parameter Estimates")) ++step;
    if (step >= 0 && step < 2 && line.starts_with("User-Defined  ") &&
        line.find(" 0 ") != std::string::npos)
      estimates[step].push_back(line.substr(line.find(" 0 ")));
  }
  ASSERT_EQ(estimates[0].size(), 3u);
  EXPECT_EQ(estimates[1], estimates[0]);
}

// The point, level-shift, ramp, temporary-ramp and TC shapes with no
// pulse and pulses DAY, WEEK, MONTH, QTR and OBS2, shifts -1, 0 and 2, no,
// a zero and a two-period duration after, at a date in the series and at
// one in its first period, and two timings under each combination rule, on
// monthly, quarterly, daily and observation-numbered axes: PROC EVENT's
// dummy columns equal those a Python script computes from the calendar
// (tests/examples/event_shapes_reference.py, run here for each axis; its
// commands are in the script).  A column's name says its event.
TEST_F(Examples, EventShapesMatchTheCalendar) {
  const std::string script = (fs::path(ZOV_SOURCE_DIR) / "tests" / "examples" /
                              "event_shapes_reference.py")
                                 .string();
  {
    std::ofstream daily(folder_ / "data" / "daily.csv");
    daily << "date,x\n";
    for (int d = 0; d < 1096; ++d) {
      // 1 January 2019 is day 21550 from 1 January 1960.
      const std::time_t t = static_cast<std::time_t>(d) * 86400 + 1546300800;
      std::tm tm{};
      gmtime_r(&t, &tm);
      char text[16];
      std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
      daily << text << "," << d << "\n";
    }
    std::ofstream obs(folder_ / "data" / "obs.csv");
    obs << "t,x\n";
    for (int i = 1; i <= 40; ++i) obs << i << "," << i << "\n";
  }
  struct Axis {
    const char *name, *data, *id;
  } const axes[] = {{"monthly", "airline", "date interval=month"},
                    {"quarterly", "ukgas", "date interval=qtr"},
                    {"daily", "daily", "date interval=day"},
                    {"obs", "obs", "t interval=obs"}};
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.name);
    std::string definitions, csv;
    ASSERT_EQ(zov::testing::runCommand(
                  "/usr/bin/python3 " + script + " " + axis.name + " --program",
                  definitions),
              0);
    ASSERT_EQ(zov::testing::runCommand(
                  "/usr/bin/python3 " + script + " " + axis.name, csv),
              0);
    const table expected = zov::host::data::testing::csvRows(csv);
    ASSERT_GT(expected.size(), 1u);
    std::ofstream program(folder_ / "shapes.zov");
    program << "libname ex \"data\"; libname res \"out\";\n"
            << "proc event data=ex." << axis.data << "; id " << axis.id << ";\n"
            << definitions << "  eventdummy out=res.shapes;\nrun;\n";
    program.close();
    ASSERT_EQ(run("shapes.zov"), 0) << log_;
    const table t = read("shapes");
    ASSERT_EQ(t.size(), expected.size());
    ASSERT_EQ(t[0].size(), expected[0].size());
    int mismatches = 0;
    for (std::size_t c = 1; c < t[0].size(); ++c) {
      EXPECT_EQ(t[0][c], expected[0][c]);
      for (std::size_t i = 1; i < t.size() && mismatches < 40; ++i) {
        // strtod: the far tail of a TC pattern is subnormal, which stod
        // refuses.
        const double got = std::strtod(t[i][c].c_str(), nullptr);
        const double want = std::strtod(expected[i][c].c_str(), nullptr);
        if (std::fabs(got - want) <= 1e-12) continue;
        ++mismatches;
        ADD_FAILURE() << t[0][c] << " at " << expected[i][0] << ": " << got
                      << " against " << want;
      }
    }
  }
}

}  // namespace
