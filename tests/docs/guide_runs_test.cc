// What the user's guide says zov writes, against what the zov command
// writes: the OUTSTAT= rows of each kind of run (docs/guide/datasets.md),
// Q and Q2 recomputed from table F3 by the guide's weights and rules, the
// X-11 mode of each row of the guide's table (docs/guide/tables.md), B1 in
// the forecast rows of OUT= and the forecast tables of the listing, the
// MDLINFOOUT= columns and the stored model held fixed (docs/guide/howto.md),
// and the identities of the SEATS component data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/guide_text.h"
#include "tests/examples/examples_fixture.h"

namespace zov::examples_testing {
namespace {

namespace fs = std::filesystem;
using zov::testing::backticked;

std::string guidePage(const std::string& page) {
  return zov::testing::readFile(fs::path(ZOV_SOURCE_DIR) / "docs" / "guide" /
                                page);
}

// The rows of the markdown table that follows `marker` on `page`, split
// into trimmed cells (header and rule rows left out).
std::vector<std::vector<std::string>> tableAfter(const std::string& page,
                                                 const std::string& marker) {
  const std::string text = guidePage(page);
  std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  std::vector<std::vector<std::string>> rows;
  if (at == std::string::npos) return rows;
  std::istringstream in(text.substr(at + marker.size()));
  std::string line;
  std::getline(in, line);  // the rest of the marker's line
  int seen = 0;
  while (std::getline(in, line) && !line.empty() && line[0] == '|') {
    if (seen++ < 2) continue;  // header and rule
    std::vector<std::string> cells;
    std::size_t from = 1;
    for (std::size_t to; (to = line.find(" |", from)) != std::string::npos;
         from = to + 2) {
      std::string c = line.substr(from, to - from);
      c.erase(0, c.find_first_not_of(' '));
      cells.push_back(c);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The text with every run of white space made one blank.
std::string flat(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

class GuideRuns : public Examples {
 protected:
  // Writes and runs a one-step program on data/<data>.csv.
  int runStep(const std::string& name, const std::string& data,
              const std::string& var, const std::string& procOptions,
              const std::string& statements) {
    std::ofstream(folder_ / (name + ".zov"))
        << "libname ex \"data\";\nlibname res \"out\";\n"
        << "proc x13 data=ex." << data << " date=date " << procOptions
        << ";\n  var " << var << ";\n  " << statements << "\nrun;\n";
    return run(name + ".zov");
  }

  // Writes data/<member>.csv: the first `count` months of the airline
  // series, each multiplied by `factor` from `from` (an ISO date) on.
  void writeAirline(const std::string& member, std::size_t count,
                    double factor = 1, const std::string& from = "9999") {
    const table airline = readData("airline");
    std::ofstream out(folder_ / "data" / (member + ".csv"));
    out << "date,passengers\n";
    for (std::size_t i = 1; i < airline.size() && i <= count; ++i)
      out << airline[i][0] << ","
          << std::stod(airline[i][1]) * (airline[i][0] >= from ? factor : 1)
          << "\n";
  }

  // Writes data/<member>.csv: the airline series (empty at `gap`) and a
  // year past it for the forecasts, then the columns `header` names after
  // passengers, whose cells `cells` writes for month i (0 = January 1949).
  void writeAirlineWith(
      const std::string& member, const std::string& header,
      const std::function<void(std::ostream&, std::size_t, int, int)>& cells,
      std::size_t gap = std::string::npos) {
    const table airline = readData("airline");
    std::ofstream out(folder_ / "data" / (member + ".csv"));
    out << "date,passengers," << header << "\n";
    const std::size_t n = airline.size() - 1;
    for (std::size_t i = 0; i < n + 12; ++i) {
      const int year = 1949 + static_cast<int>(i / 12);
      const int month = static_cast<int>(i % 12) + 1;
      out << year << "-" << (month < 10 ? "0" : "") << month << "-01,"
          << (i < n && i != gap ? airline[i + 1][1] : "") << ",";
      cells(out, i, year, month);
      out << "\n";
    }
  }

  std::vector<std::string> statNames(const std::string& member) const {
    std::vector<std::string> out;
    for (const auto& r : read(member))
      if (r.size() > 1 && r[1] != "STAT") out.push_back(r[1]);
    return out;
  }

  std::map<std::string, std::string> stats(const std::string& member) const {
    std::map<std::string, std::string> out;
    for (const auto& r : read(member))
      if (r.size() > 4) out[r[1]] = r[2] == "NUM" ? r[3] : r[4];
    return out;
  }

  std::string listing() const {
    return zov::testing::readFile(folder_ / "listing.txt");
  }

  // The column `name` of a data set, by the value of its first column.
  std::map<std::string, std::string> column(const std::string& member,
                                            const std::string& name) const {
    const table t = read(member);
    std::map<std::string, std::string> out;
    if (t.empty()) return out;
    const auto c = std::find(t[0].begin(), t[0].end(), name);
    EXPECT_NE(c, t[0].end()) << member << " has no column " << name;
    if (c == t[0].end()) return out;
    const auto k = static_cast<std::size_t>(c - t[0].begin());
    for (std::size_t i = 1; i < t.size(); ++i) out[t[i][0]] = t[i].at(k);
    return out;
  }
};

// ---- OUTSTAT=
// ----------------------------------------------------------------

const std::vector<std::string> kFirstRows = {
    "Period", "Mode",   "Start",         "End",
    "NbBcst", "NbFcst", "SigmaLimLower", "SigmaLimUpper"};

std::vector<std::string> join(std::vector<std::string> a,
                              const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each kind of run writes exactly the rows the guide's table gives it, and
// the table names every row some run writes and nothing else.
TEST_F(GuideRuns, OutstatRowsOfEachKindOfRun) {
  writeAirline("airline39", 39);
  writeAirline("airline40", 40);
  const std::vector<std::string> x11Rows = {
      "D8Fs",    "D8Fm", "ISRatio", "SMA_ALL", "RSF", "RSF3", "TMA",
      "ICRatio", "E5sd", "E6sd",    "MCD",     "Q",   "Q2"};
  std::vector<std::string> perPeriod = {"D8Fs", "D8Fm", "ISRatio"};
  for (int k = 1; k <= 12; ++k) perPeriod.push_back("SMA_" + std::to_string(k));
  for (const char* r :
       {"RSF", "RSF3", "TMA", "ICRatio", "E5sd", "E6sd", "MCD", "Q", "Q2"})
    perPeriod.push_back(r);
  const std::string model =
      "transform function=log; "
      "arima model=((0,1,1)(0,1,1)); ";
  struct Case {
    const char* name;
    const char* data;
    std::string statements;
    std::vector<std::string> rows;
  } const cases[] = {
      // FUNCTION=AUTO: the transformation test writes Mode after the
      // first rows; CHECK on a monthly series gives pLBQ_24.
      {"auto", "airline",
       "transform function=auto; automdl; outlier; check; x11;",
       join({"Period", "Start", "End", "NbBcst", "NbFcst", "SigmaLimLower",
             "SigmaLimUpper", "Mode", "pLBQ_24"},
            x11Rows)},
      // A quarterly series with CHECK: no p-value row.
      {"quarterly", "ukgas", model + "check; x11;", join(kFirstRows, x11Rows)},
      {"maxlag12", "airline", model + "check maxlag=12; x11;",
       join(kFirstRows, x11Rows)},
      {"force", "airline", "x11 force=both;",
       join(kFirstRows, {"D8Fs", "D8Fm", "ISRatio", "SMA_ALL", "RSF", "RSF3",
                         "RSFA", "RSF3A", "RSFR", "RSF3R", "TMA", "ICRatio",
                         "E5sd", "E6sd", "E6Asd", "MCD", "Q", "Q2"})},
      {"perperiod", "airline",
       "x11 seasonalma=(s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 "
       "s3x3 s3x9);",
       join(kFirstRows, perPeriod)},
      {"trend", "airline", "x11 type=trend;",
       join(kFirstRows, {"D8Fs", "D8Fm", "RSF", "RSF3", "TMA", "ICRatio",
                         "E5sd", "MCD", "Q", "Q2"})},
      {"seats", "airline", model + "check; seatsdecomp out=res.seats_only;",
       join(kFirstRows, {"pLBQ_24"})},
      // RSF3 needs 40 months.
      {"short39", "airline39", "x11;",
       join(kFirstRows, {"D8Fs", "D8Fm", "ISRatio", "SMA_ALL", "RSF", "TMA",
                         "ICRatio", "E5sd", "E6sd", "MCD", "Q", "Q2"})},
      {"short40", "airline40", "x11;", join(kFirstRows, x11Rows)},
  };
  std::set<std::string> written;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string member = std::string(c.name) + "_stat";
    ASSERT_EQ(runStep(c.name, c.data,
                      std::string(c.data) == "ukgas" ? "gas" : "passengers",
                      "outstat=res." + member, c.statements),
              0)
        << log_;
    const std::vector<std::string> rows = statNames(member);
    EXPECT_EQ(rows, c.rows);
    written.insert(rows.begin(), rows.end());
  }

  // The guide's table: the first cell of each row names its statistics.
  std::set<std::string> documented;
  for (const auto& row : tableAfter("datasets.md", "<!-- outstat rows -->"))
    for (const std::string& name : backticked(row.at(0)))
      documented.insert(name);
  ASSERT_GE(documented.size(), 20u);
  for (const std::string& name : written) {
    const bool perPeriodName = std::regex_match(name, std::regex("SMA_\\d+"));
    EXPECT_TRUE(documented.count(name) ||
                (perPeriodName &&
                 guidePage("datasets.md").find("`SMA_1` to `SMA_12`") !=
                     std::string::npos))
        << name << " is written but not in the guide's table";
  }
  for (const std::string& name : documented)
    EXPECT_TRUE(written.count(name)) << name << " is in the guide's table "
                                     << "but no run writes it";
  for (const char* absent : {"M1", "M6", "M11", "QCD", "pLBQ_12"})
    EXPECT_FALSE(documented.count(absent)) << absent;
}

// Q and Q2 from the M statistics of table F3, by the weights and rules of
// the guide: M6 counts only when every period uses the 3x5 filter, and a
// series of fewer than six years has M1 to M7 with M7, M1 and M2 taking
// the places of M8 to M11.
TEST_F(GuideRuns, QAndQ2FromTableF3) {
  std::vector<double> w;
  {
    const std::string text = guidePage("datasets.md");
    const std::size_t at = text.find("| M1 | M2 | M3 |");
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(text.substr(at));
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(in, line);
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '|'))
      if (cell.find_first_not_of(' ') != std::string::npos)
        w.push_back(std::stod(cell));
  }
  ASSERT_EQ(w.size(), 11u);
  writeAirline("airline60", 60);
  struct Case {
    const char* name;
    const char* data;
    const char* statements;
    const char* filter;
    bool withM6;
    std::size_t count;  // M statistics printed
  } const cases[] = {
      {"chosen3x3", "airline", "transform function=log; x11;", "3x3", false,
       11},
      {"given3x5", "airline", "transform function=log; x11 seasonalma=s3x5;",
       "3x5", true, 11},
      // Fewer than five years left for the choice: the 3x5 filter is taken,
      // but not chosen by the ratio, and M6 does not count.
      {"fiveyears", "airline60", "transform function=log; x11;", "3x5", false,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runStep(c.name, c.data, "passengers",
                      "outstat=res." + std::string(c.name), c.statements),
              0)
        << log_;
    const auto st = stats(c.name);
    EXPECT_EQ(st.at("SMA_ALL"), std::string(c.filter) + " moving average");
    std::vector<double> m;
    std::istringstream in(listing());
    bool inF3 = false;
    for (std::string line; std::getline(in, line);) {
      if (line.find("F 3: Monitoring and Quality Assessment") !=
          std::string::npos)
        inF3 = true;
      std::istringstream words(line);
      std::vector<std::string> word;
      for (std::string x; words >> x;) word.push_back(x);
      if (inF3 && word.size() >= 3 &&
          word[word.size() - 2] == "M" + std::to_string(m.size() + 1))
        m.push_back(std::stod(word.back()));
    }
    ASSERT_EQ(m.size(), c.count);
    if (c.count == 7) m.insert(m.end(), {m[6], m[6], m[0], m[1]});
    double sum = 0, total = 0;
    for (std::size_t k = 0; k < 11; ++k) {
      if (k == 5 && !c.withM6) continue;
      sum += w[k] * m[k];
      total += w[k];
    }
    EXPECT_EQ(total, c.withM6 ? 100 : 90);
    const double q = sum / total;
    const double m2Weight = c.count == 7 ? 15 : 11;
    EXPECT_NEAR(q, std::stod(st.at("Q")), 2e-5);
    EXPECT_NEAR((q * total - m2Weight * m[1]) / (total - m2Weight),
                std::stod(st.at("Q2")), 2e-5);
  }
}

// RSF and RSF3 as the guide's rows say: the F of a one-way analysis of
// variance, between the periods of the year, of the changes of D11 over
// three months (one quarter), over the span and over its last three years;
// the same under an additive and a multiplicative decomposition.
TEST_F(GuideRuns, ResidualSeasonalityFromTheChangesOfD11) {
  struct Case {
    const char* name;
    const char* data;
    const char* var;
    const char* statements;
    int period;
  } const cases[] = {
      {"rsfmult", "airline", "passengers", "x11;", 12},
      {"rsfadd", "airline", "passengers", "x11 mode=add;", 12},
      {"rsfqtr", "ukgas", "gas", "x11;", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    ASSERT_EQ(runStep(name, c.data, c.var, "outstat=res." + name + "_stat",
                      std::string(c.statements) + " output out=res." + name +
                          "_out d11;"),
              0)
        << log_;
    const table out = read(name + "_out");
    std::vector<double> d11;
    for (std::size_t i = 1; i < out.size(); ++i)
      d11.push_back(std::stod(out[i].at(1)));
    const int lag = c.period / 4;
    // The F of the changes from position `from` (0-based) to the end; the
    // series starts at the first period of a year.
    auto f = [&](std::size_t from) {
      std::vector<double> sum(c.period), count(c.period);
      std::vector<std::pair<int, double>> x;
      for (std::size_t t = std::max<std::size_t>(from, lag); t < d11.size();
           ++t)
        x.push_back({static_cast<int>(t % c.period), d11[t] - d11[t - lag]});
      double mean = 0;
      for (const auto& [k, v] : x) sum[k] += v, count[k] += 1, mean += v;
      mean /= static_cast<double>(x.size());
      double between = 0, within = 0;
      for (int k = 0; k < c.period; ++k)
        between += count[k] * std::pow(sum[k] / count[k] - mean, 2);
      for (const auto& [k, v] : x) within += std::pow(v - sum[k] / count[k], 2);
      const double df1 = c.period - 1;
      const double df2 = static_cast<double>(x.size()) - c.period;
      return between / df1 / (within / df2);
    };
    const auto st = stats(name + "_stat");
    EXPECT_NEAR(std::stod(st.at("RSF")) / f(0), 1, 1e-6);
    EXPECT_NEAR(std::stod(st.at("RSF3")) / f(d11.size() - 3 * c.period), 1,
                1e-6);
  }
}

// ---- the X-11 mode
// -----------------------------------------------------------

// Each row of the guide's table of the mode without MODE=: the statements
// run on the airline series, and OUTSTAT= and the seasonal factors show
// the mode the row gives.
TEST_F(GuideRuns, ModeWithoutModeOption) {
  const auto rows = tableAfter("tables.md", "<!-- mode table -->");
  ASSERT_GE(rows.size(), 8u);
  int n = 0;
  for (const auto& row : rows) {
    const std::string& cell = row.at(0);
    const std::size_t open = cell.find("<code>"), close = cell.find("</code>");
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos)
        << cell;
    const std::string statements = cell.substr(open + 6, close - open - 6);
    const std::string mode = row.at(1).substr(0, row.at(1).find_first_of(" :"));
    SCOPED_TRACE(statements + " -> " + mode);
    ASSERT_TRUE(mode == "MULT" || mode == "ADD") << row.at(1);
    const std::string name = "mode" + std::to_string(++n);
    ASSERT_EQ(runStep(name, "airline", "passengers", "outstat=res." + name,
                      statements + "\n  output out=res." + name + "_out d10;"),
              0)
        << log_;
    EXPECT_EQ(stats(name).at("Mode"), mode);
    double lowest = 1e300, highest = -1e300;
    for (const auto& [date, v] : column(name + "_out", "passengers_D10")) {
      if (v.empty()) continue;
      lowest = std::min(lowest, std::stod(v));
      highest = std::max(highest, std::stod(v));
    }
    if (mode == "MULT") {
      EXPECT_GT(lowest, 0.5);  // factors around 1
      EXPECT_LT(highest, 1.5);
    } else {
      EXPECT_LT(lowest, -20);  // differences in passengers
      EXPECT_GT(highest, 20);
    }
  }
}

// ---- forecasts
// ---------------------------------------------------------------

// The forecasts of a listing table (title), by date, from the rows whose
// "Data" is missing.
std::map<std::string, double> listedForecasts(const std::string& listing,
                                              const std::string& title,
                                              std::size_t* rowCount = nullptr) {
  std::map<std::string, double> out;
  // The title may go on ("... with Prior Factors Applied").
  std::size_t at = listing.find("\n" + title);
  EXPECT_NE(at, std::string::npos) << title;
  if (at == std::string::npos) return out;
  std::istringstream in(listing.substr(at + 1));
  static const std::regex row(R"(^ *([A-Z]{3}\d{4}|\d{4}Q\d) +(\S+) +(\S+).*)");
  std::size_t rows = 0;
  bool started = false, withData = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!started && std::regex_match(line, std::regex(" *Date .*")))
      withData = line.find(" Data ") != std::string::npos;
    if (std::regex_match(line, m, row)) {
      started = true;
      ++rows;
      // Without a Data column every row is a forecast.
      if (!withData)
        out[m[1]] = std::stod(m[2]);
      else if (m[2] == ".")
        out[m[1]] = std::stod(m[3]);
    } else if (started) {
      break;
    }
  }
  if (rowCount != nullptr) *rowCount = rows;
  return out;
}

// OUT= past the last observation: B1 is the forecast divided by the
// regression factors of the row (A6 trading day, A7 Easter, A8 outliers),
// 3.4% below it in March 1961 as the guide says; without regressors B1 is
// the forecast itself.
TEST_F(GuideRuns, B1InTheForecastRows) {
  std::string program =
      zov::testing::readFile(folder_ / "airline_calendar.zov");
  const std::string search = "  outlier;\n";
  ASSERT_NE(program.find(search), std::string::npos);
  program.insert(program.find(search) + search.size(),
                 "  forecast lead=12 outfcst;\n");
  std::ofstream(folder_ / "calendar_forecasts.zov") << program;
  ASSERT_EQ(run("calendar_forecasts.zov"), 0) << log_;
  const auto forecasts =
      listedForecasts(listing(), "Forecasts on the Original Scale");
  ASSERT_EQ(forecasts.size(), 12u);
  const auto b1 = column("airline_calendar_out", "passengers_B1");
  const auto a6 = column("airline_calendar_out", "passengers_A6");
  const auto a7 = column("airline_calendar_out", "passengers_A7");
  const auto a8 = column("airline_calendar_out", "passengers_A8");
  const auto a1 = column("airline_calendar_out", "passengers_A1");
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int k = 0; k < 12; ++k) {
    char date[16];
    std::snprintf(date, sizeof date, "1961-%02d-01", k + 1);
    SCOPED_TRACE(date);
    const double f = forecasts.at(std::string(months[k]) + "1961");
    EXPECT_EQ(a1.at(date), "");
    const double b = std::stod(b1.at(date));
    EXPECT_NEAR(b * std::stod(a6.at(date)) * std::stod(a7.at(date)) *
                    std::stod(a8.at(date)),
                f, 2e-8 * f);
    if (k == 2) {
      const std::string guide = flat(guidePage("datasets.md"));
      char text[64];
      std::snprintf(text, sizeof text, "forecasts %.2f passengers", f);
      EXPECT_NE(guide.find(text), std::string::npos) << text;
      std::snprintf(text, sizeof text, "B1 there is %.2f, %.1f%% lower", b,
                    100 * (1 - b / f));
      EXPECT_NE(guide.find(text), std::string::npos) << text;
    }
  }

  ASSERT_EQ(run("ukgas_forecasts.zov"), 0) << log_;
  const auto gas =
      listedForecasts(listing(), "Forecasts on the Original Scale");
  ASSERT_EQ(gas.size(), 8u);
  const auto gasB1 = column("ukgas_fcst", "gas_B1");
  for (int k = 0; k < 8; ++k) {
    char date[16], label[16];
    std::snprintf(date, sizeof date, "%d-%02d-01", 1987 + k / 4,
                  3 * (k % 4) + 1);
    std::snprintf(label, sizeof label, "%dQ%d", 1987 + k / 4, k % 4 + 1);
    SCOPED_TRACE(date);
    EXPECT_NEAR(std::stod(gasB1.at(date)), gas.at(label), 2e-8 * gas.at(label));
  }
}

// The guide's recipe for the forecasts: B1 times the factors of the row
// that the run has (A2, A6, A7, A8, A9, A10; plus them in an additive run)
// gives the forecasts of the listing back on the forecast rows, and the
// series on the rows of the observations.  Each length-of-period factor is
// in one of A2 and A6, whichever the passes take it as.
TEST_F(GuideRuns, FactorRecipeGivesTheSeriesAndForecastsBack) {
  // The airline series with a user seasonal regressor from 1955 on, a year
  // past the series for the forecasts.
  writeAirlineWith("seasonal", "us",
                   [](std::ostream& out, std::size_t, int year, int month) {
                     out << (year >= 1955 ? (month == 1) - (month == 12) : 0);
                   });
  const std::string arima = "arima model=((0,1,1)(0,1,1)); ";
  const std::string forecast = "forecast lead=12 outfcst; ";
  const struct {
    const char* name;
    std::string statements;
    bool log, forecasts;
  } runs[] = {
      {"td_log", "transform function=log; regression predefined=(td); " +
                     arima + forecast,
       true, true},
      {"lpyear_log", "transform function=log; adjust predefined=lpyear; " +
                         arima + forecast,
       true, true},
      {"lom_tdnolpyear_log",
       "transform function=log; adjust predefined=lom; "
       "regression predefined=(tdnolpyear); " + arima + forecast,
       true, true},
      {"calendar_outliers_log",
       "transform function=log; regression predefined=(td easter(8)); "
       "event ao01jun1953d ls01jan1955d; " + arima + "outlier; " + forecast,
       true, true},
      {"td_noapply_log",
       "transform function=log; regression predefined=(td) noapply=td; " +
           arima + forecast,
       true, true},
      {"calendar_additive",
       "transform function=none; regression predefined=(td easter(8)); "
       "event ao01jun1953d; " + arima + forecast,
       false, true},
      {"td_log_observations",
       "transform function=log; regression predefined=(td); " + arima, true,
       false},
      {"calendar_additive_observations",
       "transform function=none; regression predefined=(td easter(8)); " +
           arima,
       false, false},
      {"td_log_without_model", "transform function=log; "
                               "regression predefined=(td); ",
       true, false},
      {"user_seasonal_log",
       "transform function=log; regression predefined=(td); "
       "input us / usertype=seasonal; " + arima + forecast,
       true, true},
  };
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    const bool seasonal = std::string(r.name) == "user_seasonal_log";
    ASSERT_EQ(runStep(r.name, seasonal ? "seasonal" : "airline", "passengers",
                      "",
                      r.statements + "x11; output out=res." + r.name +
                          " a1 a2 a6 a7 a8 a9 a10 b1;"),
              0)
        << log_;
    const table out = read(r.name);
    ASSERT_EQ(out.size(), r.forecasts ? 157u : 145u);
    const auto forecasts =
        r.forecasts ? listedForecasts(listing(), r.log
                                                     ? "Forecasts on the Original Scale"
                                                     : "Forecasts of the Series")
                    : std::map<std::string, double>{};
    // The columns by name (an EVENT adds columns of its own).
    std::map<std::string, std::size_t> col;
    for (const char* t : {"A1", "A2", "A6", "A7", "A8", "A9", "A10", "B1"}) {
      const auto c = std::find(out[0].begin(), out[0].end(),
                               std::string("passengers_") + t);
      ASSERT_NE(c, out[0].end()) << t;
      col[t] = static_cast<std::size_t>(c - out[0].begin());
    }
    bool a2 = false, a6 = false, a10 = false;
    for (std::size_t i = 1; i < out.size(); ++i) {
      const auto& row = out[i];
      SCOPED_TRACE(row[0]);
      double x = std::stod(row.at(col["B1"]));
      for (const char* t : {"A2", "A6", "A7", "A8", "A9", "A10"}) {
        const std::string& v = row.at(col[t]);
        if (v.empty()) continue;
        a2 = a2 || std::string(t) == "A2";
        a6 = a6 || std::string(t) == "A6";
        a10 = a10 || std::string(t) == "A10";
        x = r.log ? x * std::stod(v) : x + std::stod(v);
      }
      if (i <= 144) {
        const double a1 = std::stod(row.at(col["A1"]));
        EXPECT_NEAR(x, a1, 1e-9 * a1);
      } else {
        const int month = std::stoi(row[0].substr(5, 2));
        const double f = forecasts.at(std::string(months[month - 1]) +
                                      row[0].substr(0, 4));
        EXPECT_NEAR(x, f, 2e-8 * f);
      }
    }
    // No run holds the length-of-period factors in both tables.
    EXPECT_FALSE(a2 && a6) << log_;
    EXPECT_EQ(a10, seasonal);
  }
}

// The forecast tables start with the observations and their one-step
// predictions when the forecast graphs are drawn (the default), the first
// 13 empty for the airline model; with PLOTS=NONE they hold the forecasts
// alone.  The line before them gives the origin and the number of leads.
TEST_F(GuideRuns, ForecastTablesWithAndWithoutTheObservations) {
  for (const bool plots : {true, false}) {
    SCOPED_TRACE(plots ? "default plots" : "plots=none");
    const std::string name = plots ? "fc_plots" : "fc_none";
    ASSERT_EQ(runStep(name, "airline", "passengers", plots ? "" : "plots=none",
                      "transform function=log; arima "
                      "model=((0,1,1)(0,1,1)); forecast lead=12;"),
              0)
        << log_;
    const std::string text = listing();
    EXPECT_NE(text.find("Forecasts from DEC1960 for 12 periods"),
              std::string::npos);
    std::size_t rows = 0;
    const auto f =
        listedForecasts(text, "Forecasts on the Original Scale", &rows);
    EXPECT_EQ(f.size(), 12u);
    EXPECT_EQ(rows, plots ? 144u + 12 : 12u);
    if (plots) {
      const std::size_t at = text.find("\nForecasts on the Original Scale\n");
      EXPECT_NE(text.find("DEC1949   118           .", at), std::string::npos);
      EXPECT_NE(text.find("JAN1950   115           .", at), std::string::npos);
      EXPECT_EQ(text.find("FEB1950   126           .", at), std::string::npos);
    }
  }
  const std::string guide = flat(guidePage("tables.md"));
  EXPECT_NE(guide.find("`Forecasts from DEC1960 for 12 periods`"),
            std::string::npos);
  EXPECT_NE(guide.find("13 for the airline model"), std::string::npos);
}

// ---- stored models
// -----------------------------------------------------------

// The MDLINFOOUT= rows the guide describes: NOISEVAR in _STDERR_, the
// seasonal MA with _LAG_ 1 in years and _FACTOR_ 2, one DIF row per
// difference, a level shift found by the search named CBLS...; read back,
// the stored level shift is a User-Defined regressor whose effect goes to
// A8, not A9.
TEST_F(GuideRuns, StoredModelColumns) {
  writeAirline("airline_shift", 144, 1.25, "1956-01-01");
  ASSERT_EQ(runStep("identify", "airline_shift", "passengers",
                    "mdlinfoout=res.shift_model",
                    "transform function=log; arima model=((0,1,1)(0,1,1)); "
                    "outlier; x11;\n  output out=res.found_out a8;"),
            0)
      << log_;
  const table model = read("shift_model");
  ASSERT_FALSE(model.empty());
  std::map<std::string, std::size_t> col;
  for (std::size_t k = 0; k < model[0].size(); ++k) col[model[0][k]] = k;
  auto cell = [&](const std::vector<std::string>& r, const char* name) {
    return r.at(col.at(name));
  };
  int dif = 0, seasonalMa = 0, noise = 0, shift = 0;
  for (std::size_t i = 1; i < model.size(); ++i) {
    const auto& r = model[i];
    const std::string type = cell(r, "_PARMTYPE_");
    if (type == "NOISEVAR") {
      ++noise;
      EXPECT_EQ(cell(r, "_EST_"), "");
      EXPECT_GT(std::stod(cell(r, "_STDERR_")), 0);
    } else if (type == "DIF") {
      ++dif;
      EXPECT_EQ(cell(r, "_LAG_"), "1");
    } else if (type == "MA" && cell(r, "_COMPONENT_") == "SEASONAL") {
      ++seasonalMa;
      EXPECT_EQ(cell(r, "_LAG_"), "1");
      EXPECT_EQ(cell(r, "_FACTOR_"), "2");
      EXPECT_EQ(cell(r, "_VALUE_"), "");
    } else if (type == "LS") {
      ++shift;
      EXPECT_EQ(cell(r, "_DSVAR_"), "CBLS01JAN1956D");
      EXPECT_EQ(cell(r, "_MODELTYPE_"), "REG");
      EXPECT_EQ(cell(r, "_MODELPART_"), "EVENT");
    }
  }
  EXPECT_EQ(noise, 1);
  EXPECT_EQ(dif, 2);
  EXPECT_EQ(seasonalMa, 1);
  EXPECT_EQ(shift, 1);

  ASSERT_EQ(runStep("reuse", "airline_shift", "passengers",
                    "mdlinfoin=res.shift_model",
                    "estimate; x11;\n  output out=res.reuse_out a8 a9;"),
            0)
      << log_;
  EXPECT_TRUE(std::regex_search(
      listing(), std::regex("\nUser-Defined +CBLS01JAN1956D +0 ")))
      << "the stored level shift is a user-defined regressor";
  const auto a8 = column("reuse_out", "passengers_A8");
  const auto a9 = column("reuse_out", "passengers_A9");
  EXPECT_NEAR(std::stod(a8.at("1955-12-01")), 0.8, 0.01);
  EXPECT_EQ(std::stod(a8.at("1956-01-01")), 1.0);
  for (const auto& [date, v] : a9) EXPECT_EQ(v, "") << date;

  // The outlier has no OUT= column in the run that found it nor read back;
  // named in an EVENT statement of the later step it gets one, is fitted
  // once, and the tables stay as they were.
  const table found = read("found_out");
  const table reused = read("reuse_out");
  ASSERT_FALSE(found.empty());
  ASSERT_FALSE(reused.empty());
  EXPECT_EQ(std::count(found[0].begin(), found[0].end(), "CBLS01JAN1956D"), 0);
  EXPECT_EQ(std::count(reused[0].begin(), reused[0].end(), "CBLS01JAN1956D"),
            0);
  ASSERT_EQ(runStep("named", "airline_shift", "passengers",
                    "mdlinfoin=res.shift_model",
                    "event CBLS01JAN1956D; estimate; x11;\n"
                    "  output out=res.named_out a8 a9;"),
            0)
      << log_;
  const table named = read("named_out");
  ASSERT_EQ(named.size(), reused.size());
  EXPECT_EQ(std::count(named[0].begin(), named[0].end(), "CBLS01JAN1956D"), 1);
  EXPECT_EQ(column("named_out", "passengers_A8"), a8);
  EXPECT_EQ(column("named_out", "passengers_A9"), a9);
  const auto shiftColumn = column("named_out", "CBLS01JAN1956D");
  EXPECT_NE(shiftColumn.at("1955-12-01"), shiftColumn.at("1956-01-01"));
  const std::string namedListing = listing();
  const std::regex namedRow("\nUser-Defined +CBLS01JAN1956D +0 ");
  EXPECT_EQ(std::distance(std::sregex_iterator(namedListing.begin(),
                                               namedListing.end(), namedRow),
                          std::sregex_iterator()),
            1)
      << "the named event and the stored regressor are one regressor";

  const std::string guide = flat(guidePage("datasets.md"));
  for (const char* claim :
       {"`CBLS01JAN1956D`", "`User-Defined`", "is in `_STDERR_`",
        "has `_LAG_` 1", "No OUT= columns for stored regressors.",
        "name the regressors in an EVENT statement of the later step"})
    EXPECT_NE(guide.find(claim), std::string::npos) << claim;
}

// The how-to's yearly practice: the model identified on the data of last
// year, its coefficients fixed by fix_model.py, then used on the data of
// this year: the coefficients come back unchanged, marked fixed.  The
// fixed model shipped in examples/data is what the two steps make of the
// whole series.
TEST_F(GuideRuns, StoredModelHeldFixed) {
  const table shipped = readData("ukgas_fixed_model");
  ASSERT_GT(shipped.size(), 5u);
  auto coefficients = [](const table& t) {
    std::map<std::string, std::pair<std::string, double>> out;
    for (std::size_t i = 1; i < t.size(); ++i)
      if (t[i][1] == "REG" || t[i][4] == "AR" || t[i][4] == "MA")
        out[t[i][4] + " " + t[i][5] + " " + t[i][3] + " " + t[i][8]] = {
            t[i][10], std::stod(t[i][11])};
    return out;
  };
  std::string output;
  auto identifyAndFix = [&] {
    ASSERT_EQ(run("ukgas_identify.zov"), 0) << log_;
    ASSERT_EQ(zov::testing::runCommand(
                  "cd " + folder_.string() +
                      " && python3 fix_model.py out/gas_identified.csv "
                      "data/ukgas_fixed_model.csv 2>&1",
                  output),
              0)
        << output;
  };
  identifyAndFix();
  const auto fromWhole = coefficients(readData("ukgas_fixed_model"));
  const auto fromShipped = coefficients(shipped);
  ASSERT_EQ(fromWhole.size(), fromShipped.size());
  for (const auto& [key, value] : fromWhole) {
    SCOPED_TRACE(key);
    EXPECT_EQ(value.first, "1");
    EXPECT_NEAR(fromShipped.at(key).second, value.second,
                1e-6 * std::fabs(value.second));
  }

  // Last year's data: the series without its last four quarters.
  const table gas = readData("ukgas");
  {
    std::ofstream out(folder_ / "data" / "ukgas.csv");
    for (std::size_t i = 0; i + 4 < gas.size(); ++i)
      out << gas[i][0] << "," << gas[i][1] << "\n";
  }
  identifyAndFix();
  const auto fixed = coefficients(readData("ukgas_fixed_model"));
  {
    std::ofstream out(folder_ / "data" / "ukgas.csv");
    for (const auto& r : gas) out << r[0] << "," << r[1] << "\n";
  }
  ASSERT_EQ(run("ukgas_fixed.zov"), 0) << log_;
  const auto used = coefficients(read("gas_used"));
  EXPECT_EQ(used, fixed);
  EXPECT_GE(used.size(), 4u);  // AR, MA, the constant and the outliers
  EXPECT_NE(listing().find("Fixed ARMA parameters are not estimated"),
            std::string::npos);
  EXPECT_EQ(read("gas_fixed_out").size(), gas.size());
}

// ---- SEATS
// -------------------------------------------------------------------

// _TC x _SC x _IC is the series without a transitory component (the
// airline model, in logs and without), and misses it with one: an AR
// coefficient of -0.34 or of 0.2, or an MA part longer than the AR part; _SA x
// _SC is the series always; with trading day and Easter in the model _SC
// carries their factors: _TC x _IC x _SC / (A6 A7) is B1, the series SEATS
// decomposes.
TEST_F(GuideRuns, SeatsComponentIdentities) {
  struct Case {
    const char* name;
    const char* statements;
    bool logs;
    double largestMiss;  // of TC SC IC against OS, relative
  } const cases[] = {
      {"airline_logs", "transform function=log; arima model=((0,1,1)(0,1,1));",
       true, 0},
      {"airline_sums", "transform function=none; arima model=((0,1,1)(0,1,1));",
       false, 0},
      {"transitory",
       "transform function=log; arima model=((1,1,0)(0,1,1)); estimate;", true,
       0.016},
      // A positive AR coefficient below 0.5 is transitory too.
      {"positive_ar",
       "transform function=log; arima model=((1,1,1)(0,1,1)); estimate;", true,
       0.014},
      // No AR part, but an MA part of degree 14 over differences of 13.
      {"long_ma",
       "transform function=log; arima model=((0,1,2)(0,1,1)); estimate;", true,
       0.0067},
      {"calendar",
       "transform function=log; regression predefined=(td easter(8)); "
       "arima model=((0,1,1)(0,1,1)); x11;\n  output out=res.calendar_out a6 "
       "a7 b1;",
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    ASSERT_EQ(runStep(name, "airline", "passengers",
                      "mdlinfoout=res." + name + "_model",
                      std::string(c.statements) + "\n  seatsdecomp out=res." +
                          name + "_seats;"),
              0)
        << log_;
    const table t = read(name + "_seats");
    ASSERT_GT(t.size(), 144u);
    std::map<std::string, std::string> a6, a7, b1;
    if (name == "calendar") {
      a6 = column("calendar_out", "passengers_A6");
      a7 = column("calendar_out", "passengers_A7");
      b1 = column("calendar_out", "passengers_B1");
    }
    double largest = 0;
    int rows = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
      if (t[i][5].empty()) continue;  // the forecast rows have no irregular
      ++rows;
      const double os = std::stod(t[i][1]), sc = std::stod(t[i][2]),
                   tc = std::stod(t[i][3]), sa = std::stod(t[i][4]),
                   ic = std::stod(t[i][5]);
      EXPECT_NEAR(c.logs ? sa * sc : sa + sc, os, 1e-9 * os) << t[i][0];
      const double product = c.logs ? tc * sc * ic : tc + sc + ic;
      largest = std::max(largest, std::fabs(product / os - 1));
      if (name == "calendar") {
        const auto& date = t[i][0];
        const double calendar = std::stod(a6.at(date)) * std::stod(a7.at(date));
        EXPECT_NEAR(tc * ic * sc / calendar, std::stod(b1.at(date)), 1e-9 * os)
            << date;
      }
    }
    EXPECT_EQ(rows, 144);
    if (c.largestMiss == 0) {
      EXPECT_LT(largest, 1e-12);
    } else {
      EXPECT_GT(largest, 0.001);
      EXPECT_NEAR(largest, c.largestMiss, 0.001);
    }
    if (name == "transitory") {
      for (const auto& r : read(name + "_model")) {
        if (r.size() > 11 && r[4] == "AR") {
          EXPECT_NEAR(std::stod(r[11]), -0.34, 0.005);
        }
      }
    }
  }
  const std::string guide = flat(guidePage("datasets.md"));
  for (const char* claim : {"coefficient of -0.34", "up to 1.6%", "up to 0.7%",
                            "**The calendar effects are in `_SC`.**"})
    EXPECT_NE(guide.find(claim), std::string::npos) << claim;
}

// ---- The tables list, as a run gives it
// ----------------------------------------------------------------

namespace tables_list {

// The listing's label of a table: the name, but for the few tables that
// share a shorter label (the guide's "Labels in the listing").
std::string listingLabel(const std::string& name) {
  static const std::map<std::string, std::string> shorter = {
      {"A8AO", "A8A"}, {"A8LS", "A8L"}, {"A8TC", "A8T"}, {"D10B", "D10"},
      {"D10D", "D10"}, {"D11A", "D11"}, {"D11F", "D11"}, {"D11R", "D11"},
      {"D16B", "D16"}};
  const auto s = shorter.find(name);
  return s == shorter.end() ? name : s->second;
}

// The labels that open a line of the listing ("D11  Final seasonally ...").
std::set<std::string> listedLabels(const std::string& listing) {
  std::set<std::string> out;
  static const std::regex label(R"(^\s*([A-G][0-9]+[A-Z0-9]*|MV1)  \S)");
  std::istringstream in(listing);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, label)) out.insert(m[1]);
  return out;
}

}  // namespace tables_list

// Every row of the guide's list of tables that OUTPUT names, against a run
// that meets each table's condition: a column with values in OUT=, the
// listing's label printed by default exactly for the rows marked printed,
// the rows marked TABLES printed when TABLES names them (and nothing
// printed under NOPRINT), and what the columns hold where the guide says it (D11F the forcing
// factors, D11R the rounded forced series under FORCE=BOTH, E18 a ratio in
// an additive run too, D10D and D16B in the pseudo-additive mode only).
TEST_F(GuideRuns, TablesListAsRun) {
  using namespace tables_list;
  const auto rows = tableAfter("tables.md", "## Tables that OUTPUT and TABLES name\n");
  ASSERT_GT(rows.size(), 40u);

  // The airline series with one missing month, a user regressor, a user
  // seasonal regressor, an AO, an LS and a TC regressor, the regressors
  // a year past the series for the forecasts.
  writeAirlineWith(
      "full", "u,us,ao,ls,tc",
      [](std::ostream& out, std::size_t i, int year, int month) {
        const int seasonal = year >= 1955 ? (month == 1) - (month == 12) : 0;
        out << std::sin(static_cast<double>(i) / 7) << "," << seasonal << ","
            << (i == 60) << "," << (i >= 90) << ","
            << (i >= 40 ? std::pow(0.7, static_cast<double>(i - 40)) : 0.0);
      },
      30);
  std::vector<std::string> mainRows, pseudoRows;
  for (const auto& r : rows) {
    ASSERT_GE(r.size(), 6u);
    const std::string name = r[0].substr(1, r[0].size() - 2);
    (r[1].find("MODE=PSEUDOADD") != std::string::npos ? pseudoRows : mainRows)
        .push_back(name);
    EXPECT_EQ(r[3], "yes") << name;
  }
  auto keywords = [](const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += " " + n;
    return out;
  };
  const std::string model =
      "transform function=log;\n  adjust predefined=lom;\n"
      "  regression predefined=(tdnolpyear easter(8));\n  input u;\n"
      "  input us / usertype=seasonal;\n  input ao / usertype=ao;\n"
      "  input ls / usertype=ls;\n  input tc / usertype=tc;\n"
      "  arima model=((0,1,1)(0,1,1));\n  ";
  ASSERT_EQ(runStep("full", "full", "passengers", "",
                    model + "x11 force=both;\n  output out=res.full" +
                        keywords(mainRows) + ";"),
            0)
      << log_;
  const table full = read("full");
  const std::set<std::string> labels = listedLabels(listing());
  auto hasValues = [](const table& t, const std::string& column) {
    const auto c = std::find(t[0].begin(), t[0].end(), column);
    if (c == t[0].end()) return false;
    const auto k = static_cast<std::size_t>(c - t[0].begin());
    for (std::size_t i = 1; i < t.size(); ++i)
      if (!t[i].at(k).empty()) return true;
    return false;
  };
  // The length-of-month factors of that run join its trading-day factors
  // (A6), so A2 has a run of its own: the prior adjustment without a
  // trading-day regressor.
  ASSERT_EQ(runStep("prior", "full", "passengers", "",
                    "transform function=log;\n  adjust predefined=lom;\n"
                    "  arima model=((0,1,1)(0,1,1));\n  x11;\n"
                    "  output out=res.prior a2;"),
            0)
      << log_;
  const table prior = read("prior");
  const std::set<std::string> priorLabels = listedLabels(listing());
  for (const auto& r : rows) {
    const std::string name = r[0].substr(1, r[0].size() - 2);
    SCOPED_TRACE(name);
    if (std::find(mainRows.begin(), mainRows.end(), name) == mainRows.end())
      continue;
    const std::string col = name == "D8B" ? "passengers_D8BX"
                                          : "passengers_" + name;
    const bool a2 = name == "A2";
    EXPECT_TRUE(hasValues(a2 ? prior : full, col))
        << "OUT= has no values for " << col;
    EXPECT_EQ((a2 ? priorLabels : labels).count(listingLabel(name)) > 0,
              r[5] == "yes")
        << "printed by default: " << r[5];
  }
  EXPECT_FALSE(hasValues(full, "passengers_A2"));

  // TABLES prints the rows marked so, and NOPRINT prints no table at all.
  std::string asked;
  for (const auto& r : rows)
    if (r[4] == "yes") asked += " " + r[0].substr(1, r[0].size() - 2);
  ASSERT_EQ(runStep("tables", "full", "passengers", "",
                    model + "x11;\n  tables" + asked + ";"),
            0)
      << log_;
  const std::set<std::string> tabled = listedLabels(listing());
  std::istringstream names(asked);
  for (std::string name; names >> name;)
    EXPECT_TRUE(tabled.count(listingLabel(name))) << "TABLES " << name;
  ASSERT_EQ(runStep("quiet", "full", "passengers", "noprint",
                    model + "x11;\n  tables" + asked + ";"),
            0)
      << log_;
  EXPECT_TRUE(listedLabels(listing()).empty());

  // What the forced and rounded columns hold under FORCE=BOTH.
  const auto d11 = column("full", "passengers_D11");
  const auto d11a = column("full", "passengers_D11A");
  const auto d11f = column("full", "passengers_D11F");
  const auto d11r = column("full", "passengers_D11R");
  for (const char* date : {"1950-06-01", "1958-11-01"}) {
    SCOPED_TRACE(date);
    EXPECT_NEAR(std::stod(d11f.at(date)),
                std::stod(d11.at(date)) / std::stod(d11a.at(date)), 1e-12);
    EXPECT_NEAR(std::stod(d11r.at(date)), std::stod(d11a.at(date)), 1.0);
    EXPECT_EQ(std::stod(d11r.at(date)), std::round(std::stod(d11r.at(date))));
  }

  // The pseudo-additive tables, and E18 and D11F of an additive run.
  ASSERT_EQ(runStep("pseudo", "airline", "passengers", "",
                    "arima model=((0,1,1)(0,1,1));\n  x11 mode=pseudoadd;\n"
                    "  output out=res.pseudo" + keywords(pseudoRows) + ";"),
            0)
      << log_;
  const table pseudo = read("pseudo");
  const std::set<std::string> pseudoLabels = listedLabels(listing());
  for (const auto& name : pseudoRows) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(hasValues(pseudo, "passengers_" + name));
    EXPECT_TRUE(pseudoLabels.count(listingLabel(name)));
    EXPECT_FALSE(hasValues(full, "passengers_" + name) &&
                 std::find(mainRows.begin(), mainRows.end(), name) !=
                     mainRows.end());
  }
  ASSERT_EQ(runStep("additive", "airline", "passengers", "",
                    "x11 mode=add force=totals;\n"
                    "  output out=res.additive a1 d11 d11a d11f e18;"),
            0)
      << log_;
  const auto a1 = column("additive", "passengers_A1");
  const auto sa = column("additive", "passengers_D11");
  const auto forced = column("additive", "passengers_D11A");
  const auto factors = column("additive", "passengers_D11F");
  const auto e18 = column("additive", "passengers_E18");
  for (const char* date : {"1952-03-01", "1959-08-01"}) {
    SCOPED_TRACE(date);
    EXPECT_NEAR(std::stod(e18.at(date)),
                std::stod(a1.at(date)) / std::stod(sa.at(date)), 1e-12);
    EXPECT_NEAR(std::stod(factors.at(date)),
                std::stod(sa.at(date)) - std::stod(forced.at(date)), 1e-9);
  }
}

// Claims of the guide that runs showed false once, each against a run: the
// page's text and what zov does.
TEST_F(GuideRuns, ClaimsOnceFalse) {
  using namespace tables_list;
  const std::string statements = flat(guidePage("statements.md"));
  const std::string tables = flat(guidePage("tables.md"));
  // The airline series with a user regressor u and AO, LS and TC
  // regressors, a year past the series for the forecasts.
  writeAirlineWith("regs", "u,ao,ls,tc",
                   [](std::ostream& out, std::size_t i, int, int) {
                     out << std::sin(static_cast<double>(i) / 7) << ","
                         << (i == 60) << "," << (i >= 90) << ","
                         << (i >= 40 ? std::pow(0.7, static_cast<double>(i - 40))
                                     : 0.0);
                   });
  const std::string model =
      "transform function=log;\n  arima model=((0,1,1)(0,1,1));\n  ";

  // USERVAR= in a REGRESSION statement of its own, beside PREDEFINED=.
  EXPECT_NE(statements.find("`regression predefined=(td); regression "
                            "uservar=(u);`, and both are read"),
            std::string::npos);
  ASSERT_EQ(runStep("uservar", "regs", "passengers", "",
                    model + "regression predefined=(td);\n"
                            "  regression uservar=(u);"),
            0)
      << log_;
  EXPECT_TRUE(std::regex_search(listing(), std::regex("Trading Day +Mon ")));
  EXPECT_TRUE(std::regex_search(listing(), std::regex("User-Defined +u ")));
  EXPECT_EQ(runStep("together", "regs", "passengers", "",
                    model + "regression predefined=(td) uservar=(u);"),
            4)
      << log_;

  // Under the log, TD's leap year is taken out by the leap-year factors
  // (February over its mean length 28.25), which join the trading-day
  // factors A6: a February of 28 days has no day-of-week effect, so A6 is
  // its leap-year factor alone, and A2 is empty.
  EXPECT_NE(statements.find("under the log transformation the leap year is "
                            "taken out by the leap-year factors"),
            std::string::npos);
  ASSERT_EQ(runStep("td", "airline", "passengers", "",
                    model + "regression predefined=(td);\n"
                            "  x11;\n  output out=res.td a2 a6;"),
            0)
      << log_;
  const auto a2 = column("td", "passengers_A2");
  const auto a6 = column("td", "passengers_A6");
  EXPECT_NEAR(std::stod(a6.at("1949-02-01")), 28 / 28.25, 1e-12);
  EXPECT_NEAR(std::stod(a6.at("1951-02-01")), 28 / 28.25, 1e-12);
  for (const auto& [date, v] : a2) EXPECT_EQ(v, "") << date;

  // D8BX marks the extreme values (the dates D9 replaces), D8BL the
  // level-shift neighbours.
  EXPECT_NE(tables.find("`D8BX` | The D8B extreme-value marks"),
            std::string::npos);
  EXPECT_NE(tables.find("`D8BL` | The D8B level-shift marks"),
            std::string::npos);
  ASSERT_EQ(runStep("d8b", "regs", "passengers", "",
                    model + "input ls / usertype=ls;\n  x11;\n"
                            "  output out=res.d8b d8bx d8bl d9;"),
            0)
      << log_;
  const auto d8bx = column("d8b", "passengers_D8BX");
  const auto d8bl = column("d8b", "passengers_D8BL");
  const auto d9 = column("d8b", "passengers_D9");
  int extremes = 0, neighbours = 0;
  for (const auto& [date, mark] : d8bx) {
    SCOPED_TRACE(date);
    EXPECT_EQ(mark == "1", !d9.at(date).empty());
    extremes += mark == "1";
    neighbours += d8bl.at(date) != "0";
  }
  EXPECT_GT(extremes, 0);
  EXPECT_GT(neighbours, 0);
  EXPECT_EQ(d8bl.at("1949-01-01"), "0");

  // A8TC is printed beside another kind of outlier only; A8 alone shows a
  // single kind.
  for (const char* kinds : {"tc", "ao tc"}) {
    SCOPED_TRACE(kinds);
    std::string inputs;
    std::istringstream names(kinds);
    for (std::string k; names >> k;)
      inputs += "input " + k + " / usertype=" + k + ";\n  ";
    ASSERT_EQ(runStep("a8", "regs", "passengers", "",
                      model + inputs + "x11;\n  tables a19;"),
              0)
        << log_;
    const std::set<std::string> labels = listedLabels(listing());
    EXPECT_TRUE(labels.count("A8"));
    EXPECT_EQ(labels.count("A8T") > 0, std::string(kinds) != "tc");
    // A19 is titled for what the guide says it holds.
    EXPECT_NE(listing().find("A19  Original series adjusted for the "
                             "regression outliers"),
              std::string::npos);
  }
  EXPECT_NE(tables.find("A8AO, A8LS and A8TC are printed only when the model "
                        "holds outliers of at least two of the three kinds"),
            std::string::npos);

  // The AICCs the transformation test compares are in the two likelihood
  // tables before it.
  ASSERT_EQ(runStep("auto", "airline", "passengers", "",
                    "transform function=auto;\n"
                    "  arima model=((0,1,1)(0,1,1));"),
            0)
      << log_;
  const std::string text = listing();
  const std::size_t test = text.find("Automatic Transformation Test");
  ASSERT_NE(test, std::string::npos);
  const std::size_t log = text.rfind("model of the log-transformed series", test);
  ASSERT_NE(log, std::string::npos);
  EXPECT_NE(text.find("AICC (Corrected AIC)", log), std::string::npos);
  EXPECT_LT(text.find("AICC (Corrected AIC)", log), test);
  EXPECT_EQ(text.find("AICC", test), text.find("AICC difference limit", test));
  EXPECT_NE(tables.find("the AICCs it compares are in the two `Likelihood "
                        "Statistics` tables just before it"),
            std::string::npos);

  // An outlier-style key gives the event its kind, and an LS lasts to the
  // end; a DATEKEY event combines by OR.
  std::ofstream(folder_ / "keys.zov")
      << "libname ex \"data\";\nlibname res \"out\";\n"
         "proc event data=ex.airline;\n  id date interval=month;\n"
         "  eventkey ls01jan1955d;\n  eventdata out=res.ev;\nrun;\n"
         "proc datekey data=ex.airline;\n  id date interval=month;\n"
         "  datekeykey christmas;\n  datekeydata out=res.dk;\nrun;\n";
  ASSERT_EQ(run("keys.zov"), 0) << log_;
  EXPECT_EQ(column("ev", "_TYPE_").at("."), "LS");
  EXPECT_EQ(column("ev", "_DUR_AFTER_").at("."), ".A");
  EXPECT_EQ(column("dk", "_RULE_").at("."), "OR");
  EXPECT_NE(statements.find("`POINT`; for an outlier-style key, its kind "
                            "(`LS01JAN1955D` an `LS`"),
            std::string::npos);
  EXPECT_NE(statements.find("| `OR` | As DATEKEYDEF. |"), std::string::npos);

  // R's NA is not a missing value: the guide says how to write the file.
  EXPECT_NE(flat(guidePage("datasets.md")).find("na = \"\")"),
            std::string::npos);
  writeAirline("na", 36);
  {
    std::ofstream out(folder_ / "data" / "na.csv", std::ios::app);
    out << "1952-01-01,NA\n";
  }
  EXPECT_NE(runStep("na", "na", "passengers", "", "x11;"), 0) << log_;
  EXPECT_NE(log_.find("\"NA\" is not a number"), std::string::npos) << log_;
}

// An event's effect goes to A9 without USERTYPE=, whatever its type, and
// to the factor of its kind with one; EVENTDEF gives a TC event the duration
// ALL (.A) as an LS event; MDLINFOOUT= writes the trading-day regressors'
// type name as `td`.
TEST_F(GuideRuns, EventFactorsAndStoredTypeNames) {
  std::ofstream(folder_ / "events.zov")
      << "libname ex \"data\";\nlibname res \"out\";\n"
         "proc event data=ex.airline;\n  id date interval=month;\n"
         "  eventdef shift = '01jan1955'd / type=ls;\n"
         "  eventdef change = '01jan1956'd / type=tc;\n"
         "  eventdata out=res.defs;\nrun;\n"
         "proc x12 data=ex.airline date=date inevent=res.defs "
         "mdlinfoout=res.model;\n  var passengers;\n"
         "  transform function=log;\n  regression predefined=(td);\n"
         "  event shift;\n  arima model=((0,1,1)(0,1,1));\n  x11;\n"
         "  output out=res.plain a8 a9;\nrun;\n"
         "proc x12 data=ex.airline date=date inevent=res.defs;\n"
         "  var passengers;\n  transform function=log;\n"
         "  event shift / usertype=(ls);\n  arima model=((0,1,1)(0,1,1));\n"
         "  x11;\n  output out=res.typed a8 a9;\nrun;\n";
  ASSERT_EQ(run("events.zov"), 0) << log_;
  const table defs = read("defs");
  ASSERT_EQ(defs.size(), 3u);
  const auto after = std::find(defs[0].begin(), defs[0].end(), "_DUR_AFTER_");
  ASSERT_NE(after, defs[0].end());
  for (std::size_t i = 1; i < defs.size(); ++i)
    EXPECT_EQ(defs[i].at(static_cast<std::size_t>(after - defs[0].begin())),
              ".A")
        << defs[i].at(1);
  const auto plainA8 = column("plain", "passengers_A8");
  const auto plainA9 = column("plain", "passengers_A9");
  EXPECT_EQ(plainA8.at("1955-01-01"), "");
  EXPECT_NE(std::stod(plainA9.at("1955-01-01")), 1.0);
  const auto typedA8 = column("typed", "passengers_A8");
  const auto typedA9 = column("typed", "passengers_A9");
  EXPECT_NE(std::stod(typedA8.at("1955-01-01")), 1.0);
  EXPECT_EQ(typedA9.at("1955-01-01"), "");
  int td = 0;
  for (const auto& r : read("model"))
    if (r.size() > 5 && r[4] == "td") ++td;
  EXPECT_EQ(td, 6);

  const std::string statements = flat(guidePage("statements.md"));
  EXPECT_NE(statements.find("0 (`ALL`, written `.A`, for an `LS` or `TC` "
                            "event)"),
            std::string::npos);
  EXPECT_NE(statements.find("Without `USERTYPE=` every event's effect goes "
                            "to the user factors A9"),
            std::string::npos);
  EXPECT_NE(flat(guidePage("datasets.md")).find("`td` for the trading-day "
                                                "regressors"),
            std::string::npos);
}

// Trailing missing values keep their rows of OUT=: the forecast rows take
// their dates, and rows past the forecasts are empty; forecasts that reach
// past the last row of DATA= add rows.
TEST_F(GuideRuns, TrailingMissingValuesKeepTheirRows) {
  const table gas = readData("ukgas");
  ASSERT_EQ(gas.size(), 109u);  // a header and 108 quarters
  {
    std::ofstream out(folder_ / "data" / "gas_trailing.csv");
    out << "date,gas\n";
    for (std::size_t i = 1; i < gas.size(); ++i)
      out << gas[i][0] << "," << (i + 8 < gas.size() ? gas[i][1] : "") << "\n";
  }
  const std::string model =
      "transform function=log; arima model=((0,1,1)(0,1,1)); x11;\n  ";
  struct Case {
    const char* name;
    const char* forecast;
    std::size_t rows;
  };
  const Case cases[] = {{"no forecasts", "", 108},
                        {"eight forecasts", "forecast lead=8 outfcst;", 108},
                        {"twelve forecasts", "forecast lead=12 outfcst;", 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(runStep("trailing", "gas_trailing", "gas", "",
                      model + c.forecast + "\n  output out=res.trailing b1 d11;"),
              0)
        << log_;
    const table out = read("trailing");
    ASSERT_EQ(out.size(), c.rows + 1);
    EXPECT_EQ(out[100][0], "1984-10-01");
    EXPECT_NE(out[100][2], "");  // D11 of the last observation
    EXPECT_EQ(out[101][2], "");  // the first trailing missing value
    EXPECT_EQ(out[108][0], "1986-10-01");
    EXPECT_EQ(out[108][1] != "", c.rows > 108 || c.forecast[0] != '\0');
  }
  EXPECT_NE(flat(guidePage("datasets.md"))
                .find("A quarterly series of 127 rows whose last 8 are missing "
                      "thus has 127 rows in OUT= for a span of 119 quarters"),
            std::string::npos);
}

// A DATEKEY event's regressor is 0/1 whatever its type, so a TC DATEKEY
// event lasts at full height where an EVENTDEF TC event decays; a
// hand-written TC row without `_DUR_AFTER_`, or with it blank, lasts one
// period, with `.A` it decays to the end; without a model the year-ahead rows of B1 are empty.
TEST_F(GuideRuns, EventShapesOfKeysAndRowsAndB1WithoutForecasts) {
  std::ofstream(folder_ / "data" / "tcrows.csv")
      << "_NAME_,_STARTDATE_,_TYPE_,_DUR_AFTER_\n"
         "tcdecays,1955-01-01,TC,.A\ntcblank,1955-01-01,TC,\n";
  std::ofstream(folder_ / "data" / "tcrow.csv")
      << "_NAME_,_STARTDATE_,_TYPE_\ntcpulse,1955-01-01,TC\n";
  std::ofstream(folder_ / "shapes.zov")
      << "libname ex \"data\";\nlibname res \"out\";\n"
         "proc datekey data=ex.airline;\n  id date interval=month;\n"
         "  datekeydef dktc = '01jan1955'd / type=tc;\n"
         "  datekeykey tc01mar1955d;\n"
         "  datekeydata out=res.dk;\n  datekeycalendar out=res.dkcal;\nrun;\n"
         "proc event data=ex.airline;\n  id date interval=month;\n"
         "  eventdef evtc = '01jan1955'd / type=tc;\n"
         "  eventdummy out=res.evcal;\nrun;\n"
         "proc event data=ex.airline;\n  id date interval=month;\n"
         "  eventdata in=ex.tcrows;\n  eventdummy out=res.rowcal;\nrun;\n"
         "proc x12 data=ex.airline date=date inevent=ex.tcrow;\n"
         "  var passengers;\n  transform function=log;\n  event tcpulse;\n"
         "  arima model=((0,1,1)(0,1,1));\n  x11;\n"
         "  output out=res.pulse a8;\nrun;\n"
         "proc x12 data=ex.airline date=date inevent=ex.tcrows;\n"
         "  var passengers;\n  transform function=log;\n  event tcdecays;\n"
         "  arima model=((0,1,1)(0,1,1));\n  x11;\n"
         "  output out=res.decays a8;\nrun;\n"
         "proc x12 data=ex.airline date=date;\n  var passengers;\n"
         "  x11 outfcst;\n  output out=res.nomodel b1 d10;\nrun;\n";
  ASSERT_EQ(run("shapes.zov"), 0) << log_;
  const auto dktc = column("dkcal", "dktc");
  const auto key = column("dkcal", "tc01mar1955d");
  const auto evtc = column("evcal", "evtc");
  const auto pulse = column("pulse", "tcpulse");
  const auto decays = column("decays", "tcdecays");
  const auto blank = column("rowcal", "tcblank");
  struct Row {
    const char* date;
    const char *datekey, *key, *eventdef, *pulse, *decays;
  };
  const Row rows[] = {{"1954-12-01", "0", "0", "0", "0", "0"},
                      {"1955-01-01", "1", "0", "1", "1", "1"},
                      {"1955-02-01", "1", "0", "0.5", "0", "0.5"},
                      {"1955-03-01", "1", "1", "0.25", "0", "0.25"},
                      {"1960-12-01", "1", "1", "", "0", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.date);
    EXPECT_EQ(dktc.at(r.date), r.datekey);
    EXPECT_EQ(key.at(r.date), r.key);
    EXPECT_EQ(pulse.at(r.date), r.pulse);
    EXPECT_EQ(blank.at(r.date), r.pulse);
    if (r.eventdef[0] != '\0') {
      EXPECT_EQ(evtc.at(r.date), r.eventdef);
      EXPECT_EQ(decays.at(r.date), r.decays);
    } else {  // 0.5^71, as EVENTDEF gives it
      EXPECT_NEAR(std::stod(evtc.at(r.date)), std::ldexp(1.0, -71), 1e-30);
      EXPECT_NEAR(std::stod(decays.at(r.date)), std::ldexp(1.0, -71), 1e-30);
    }
  }
  const table dk = read("dk");
  EXPECT_EQ(std::find(dk[0].begin(), dk[0].end(), "_TYPE_"), dk[0].end());
  EXPECT_EQ(column("dk", "_DUR_AFTER_").at("."), ".A");

  const auto b1 = column("nomodel", "passengers_B1");
  const auto d10 = column("nomodel", "passengers_D10");
  EXPECT_EQ(b1.at("1960-12-01"), "432");
  for (const char* date : {"1961-01-01", "1961-06-01", "1961-12-01"}) {
    SCOPED_TRACE(date);
    EXPECT_EQ(b1.at(date), "");
    EXPECT_NE(d10.at(date), "");
  }

  const std::string statements = flat(guidePage("statements.md"));
  const std::string datasets = flat(guidePage("datasets.md"));
  EXPECT_NE(statements.find("a `TC` DATEKEY event gives 1, 1, 1, ... from its "
                            "date on where EVENTDEF `TYPE=TC` gives 1, 0.5, "
                            "0.25, ..."),
            std::string::npos);
  EXPECT_NE(datasets.find("a `TC` or `LS` row without a `_DUR_AFTER_` column, "
                          "or with it blank, lasts one period (a `TC` row "
                          "gives 1, 0, 0, ...)"),
            std::string::npos);
  EXPECT_NE(datasets.find("and so is B1 past the model's last forecast: on "
                          "every row without a model (`x11 outfcst;` alone)"),
            std::string::npos);
}

// AICTEST keeps the trading day of the monthly gas series by AICC; the
// automatic model's t-test then removes it, as the guide's example says.
TEST_F(GuideRuns, AicTestKeepsWhatTheTTestRemoves) {
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "tests" / "corpus" / "series" /
                    "gas.csv",
                folder_ / "data" / "gas.csv");
  ASSERT_EQ(runStep("gas", "gas", "gas", "",
                    "transform function=log; regression aictest=(td); "
                    "automdl; x11;"),
            0)
      << log_;
  const std::string text = flat(listing());
  EXPECT_NE(text.find("AICC (Corrected AIC) 7272.3530 7265.5897"),
            std::string::npos);
  EXPECT_NE(text.find("AICC difference limit (0) Trading Day"),
            std::string::npos);
  EXPECT_NE(text.find("The Trading Day effect is not significant and was "
                      "removed from the model."),
            std::string::npos);
  EXPECT_NE(flat(guidePage("howto.md"))
                .find("AICC keeps the trading day (AICC 7265.59 against "
                      "7272.35 without it), the t-test then removes it"),
            std::string::npos);
}

}  // namespace
}  // namespace zov::examples_testing
