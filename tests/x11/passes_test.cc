// The B, C and D passes end to end: the zov command adjusts the example
// series in every decomposition mode, and the OUT= columns must satisfy the
// identities of the decomposition on every observed row; forced totals and
// rounding; prior factors by date; the OUT= columns under random
// selections and print requests.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/data_testing.h"
#include "tests/common/command.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

class X11Passes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-x11-passes-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    fs::copy(fs::path(ZOV_SOURCE_DIR) / "examples" / "data", folder_ / "data",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder_); }

  int run(const std::string& text) {
    std::ofstream(folder_ / "p.zov") << text;
    const std::string command =
        std::string(ZOV_COMMAND) + " " + (folder_ / "p.zov").string() + " 2>&1";
    return zov::testing::runCommand(command, log_);
  }

  // The OUT= columns by table name, rows with an A1 value only.
  std::map<std::string, std::vector<double>> columns(const std::string& var) {
    const auto rows = zov::testing::readCsv(folder_ / "out" / "o.csv");
    std::map<std::string, std::vector<double>> out;
    if (rows.empty()) return out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (rows[r][1].empty()) continue;
      for (std::size_t c = 1; c < rows[0].size(); ++c) {
        const std::string name = rows[0][c].substr(var.size() + 1);
        out[name].push_back(rows[r][c].empty() ? NAN : std::stod(rows[r][c]));
      }
    }
    return out;
  }

  fs::path folder_;
  std::string log_;
};

bool close(double a, double b) {
  return std::fabs(a - b) <= 1e-10 * std::max(1.0, std::fabs(b));
}

TEST_F(X11Passes, DecompositionIdentitiesInEveryMode) {
  struct Case {
    const char *data, *var, *mode, *transform;
  } const cases[] = {
      {"airline", "passengers", "mult", "log"},
      {"airline", "passengers", "add", "none"},
      {"airline", "passengers", "pseudoadd", "log"},
      {"airline", "passengers", "logadd", "log"},
      {"ukgas", "gas", "mult", "log"},
      {"ukgas", "gas", "add", "none"},
      {"ukgas", "gas", "pseudoadd", "log"},
      {"ukgas", "gas", "logadd", "log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " " + c.mode);
    const std::string program =
        std::string("libname ex \"") + (folder_ / "data").string() +
        "\"; libname res \"" + (folder_ / "out").string() +
        "\"; proc x12 data=ex." + c.data + " date=date outstat=res.s; var " +
        c.var + "; transform function=" + c.transform + "; x11 mode=" + c.mode +
        "; output out=res.o a1 b1 d8 d10 d11 d12 d13 d16 e1 e2; run;";
    ASSERT_EQ(run(program), 0) << log_;
    // The test and quality statistics in OUTSTAT=, Q and Q2 within [0, 3].
    std::map<std::string, double> stat;
    {
      for (const auto& r : zov::testing::readCsv(folder_ / "out" / "s.csv"))
        if (r.size() > 3 && r[2] == "NUM") stat[r[1]] = std::stod(r[3]);
    }
    for (const char* name :
         {"D8Fs", "D8Fm", "RSF", "TMA", "ICRatio", "E5sd", "MCD", "Q", "Q2"})
      EXPECT_EQ(stat.count(name), 1u) << name;
    for (const char* name : {"Q", "Q2"}) {
      EXPECT_GE(stat[name], 0) << name;
      EXPECT_LE(stat[name], 3) << name;
    }
    auto col = columns(c.var);
    ASSERT_FALSE(col["A1"].empty()) << log_;
    const std::string mode = c.mode;
    for (std::size_t t = 0; t < col["A1"].size(); ++t) {
      const double a1 = col["A1"][t], b1 = col["B1"][t], d10 = col["D10"][t],
                   d11 = col["D11"][t], d12 = col["D12"][t],
                   d13 = col["D13"][t], d16 = col["D16"][t];
      ASSERT_FALSE(std::isnan(d10) || std::isnan(d11) || std::isnan(d12) ||
                   std::isnan(d13))
          << t;
      // E1 and E2 are the original and adjusted series but at extremes.
      EXPECT_FALSE(std::isnan(col["E1"][t]) || std::isnan(col["E2"][t])) << t;
      if (mode == "add") {
        EXPECT_TRUE(close(d11, a1 - d16)) << t;
        EXPECT_TRUE(close(d11 + d10, b1)) << t;
        EXPECT_TRUE(close(d12 + d13, d11)) << t;
      } else if (mode == "pseudoadd") {
        EXPECT_TRUE(close(d11, a1 - (d10 - 1) * d12)) << t;
        EXPECT_TRUE(close(d12 * d13, d11)) << t;
      } else {
        EXPECT_TRUE(close(d11, a1 / d16)) << t;
        EXPECT_TRUE(close(d16, d10)) << t;  // no prior or calendar factors
        EXPECT_TRUE(close(d11 * d10, b1)) << t;
        EXPECT_TRUE(close(d12 * d13, d11)) << t;
      }
    }
  }
}

TEST_F(X11Passes, ForcedTotalsAndRounding) {
  for (const std::string force : {"totals", "both"}) {
    SCOPED_TRACE(force);
    const std::string program =
        "libname ex \"" + (folder_ / "data").string() + "\"; libname res \"" +
        (folder_ / "out").string() +
        "\"; proc x12 data=ex.airline date=date; var passengers;"
        " transform function=log; x11 mode=mult force=" +
        force + "; output out=res.o a1 d11 d11a d11r; run;";
    ASSERT_EQ(run(program), 0) << log_;
    auto col = columns("passengers");
    ASSERT_EQ(col["A1"].size(), 144u);
    for (std::size_t year = 0; year < 12; ++year) {
      double a1 = 0, forced = 0, rounded = 0;
      for (std::size_t t = 12 * year; t < 12 * year + 12; ++t) {
        a1 += col["A1"][t];
        forced += col["D11A"][t];
        rounded += col["D11R"][t];
        if (force == "both") {
          EXPECT_EQ(col["D11R"][t], std::round(col["D11R"][t])) << t;
        }
      }
      EXPECT_NEAR(forced, a1, 1e-6 * a1) << year;
      if (force == "both") {
        EXPECT_EQ(rounded, std::round(forced)) << year;
      }
    }
  }
}

// A series that falls a thousandfold gives final trend values at or below
// zero (the Henderson weights reach back over the fall).  The log says so
// whether D12 is printed or not; the note after the table names it in the
// listing when D12 is printed, and NOPRINT shows neither table nor note.
TEST_F(X11Passes, ReplacedFinalTrendIsNotedAfterItsPrintedTable) {
  {
    std::ofstream csv(folder_ / "data" / "fall.csv");
    csv << "date,y\n";
    for (int k = 0; k < 96; ++k) {
      const int month = k % 12 + 1;
      const double v = (k < 60 ? 100.0 : 0.05) *
                       (1 + 0.1 * std::sin(2 * M_PI * month / 12)) *
                       (1 + 0.01 * std::sin(1.7 * k));
      char line[48];
      std::snprintf(line, sizeof line, "%d-%02d-01,%.6f\n", 1990 + k / 12,
                    month, v);
      csv << line;
    }
  }
  const std::string note = "Values of table D12 at or below zero were replaced";
  for (const std::string option : {"", " noprint"}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(run("libname ex \"" + (folder_ / "data").string() +
                  "\"; proc x12 data=ex.fall date=date" + option +
                  "; var y; x11 mode=mult; run;"),
              0)
        << log_;
    EXPECT_EQ(zov::testing::occurrences(
                  log_, "The trend of table D12 has values at or below zero"),
              1u);
    EXPECT_EQ(zov::testing::occurrences(log_, "NOTE: " + note), 1u);
    EXPECT_EQ(zov::testing::occurrences(log_, note), option.empty() ? 2u : 1u);
  }
}

TEST_F(X11Passes, PriorFactorsOfCombinedFactorsByDate) {
  // A length-of-month prior adjustment with five backcasts asked for: the
  // first backcast (August 1948) is not in period 1, and D16 must still
  // take each month's own factor: A2 = days / 30.4375 (365.25 / 12) by the
  // calendar, D16 = D10 x A2, D11 = A1 / D16 on every row.
  const std::string program =
      "libname ex \"" + (folder_ / "data").string() + "\"; libname res \"" +
      (folder_ / "out").string() +
      "\"; proc x12 data=ex.airline date=date; var passengers;"
      " transform function=log; adjust predefined=lom;"
      " arima model=((0,1,1)(0,1,1)); forecast lead=12 backcast=5;"
      " x11 mode=mult; output out=res.o a1 a2 d10 d11 d16; run;";
  ASSERT_EQ(run(program), 0) << log_;
  auto col = columns("passengers");
  ASSERT_EQ(col["A1"].size(), 144u);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (std::size_t t = 0; t < 144; ++t) {
    const int year = 1949 + static_cast<int>(t / 12), month = t % 12;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const double days = kDays[month] + (month == 1 && leap ? 1 : 0);
    EXPECT_TRUE(close(col["A2"][t], days / 30.4375)) << t;
    EXPECT_TRUE(close(col["D16"][t], col["D10"][t] * col["A2"][t])) << t;
    EXPECT_TRUE(close(col["D11"][t], col["A1"][t] / col["D16"][t])) << t;
  }
}

// The OUT= bookkeeping under random selections: random OUTPUT lists with
// random print requests (NOPRINT, TABLES lists, NOSUM) on one series and on
// two BY groups.  Every selected column comes once, in the order of its
// OUT= slot, with the values of the run that selects every table and
// prints the defaults; no column is written twice, out of its order or
// without its plan.
TEST_F(X11Passes, OutColumnsWhateverIsSelectedOrPrinted) {
  // The OUTPUT keywords in the order of their slots (D8B is D8 and its
  // three mark columns).
  const std::vector<std::string> keywords = {
      "A1",  "A2",   "MV1",  "A6",  "A7",   "A8",   "A8AO", "A8LS", "A8TC",
      "A9",  "A10",  "A19",  "B1",  "B7",   "B13",  "B17",  "B20",  "C1",
      "C17", "C20",  "D1",   "D7",  "D8",   "D8BX", "D8BO", "D8BL", "D9",
      "D10", "D10B", "D10D", "D11", "D11A", "D11F", "D11R", "D12",  "D13",
      "D16", "D16B", "D18",  "E1",  "E2",   "E3",   "E5",   "E6",   "E6A",
      "E6R", "E7",   "E8",   "E18"};
  const std::vector<std::string> printing = {
      "", "noprint", "tables a19 b7 c20 d1 e2;",
      "noprint|tables b13 d7 e1 e3 nosum;", "tables nosum;"};
  struct Data {
    const char *set, *var, *statements;
  } const sets[] = {{"airline", "passengers", "transform function=log; "},
                    {"monthly_pair", "value", "by series; "}};
  std::mt19937 random(20261214);  // fixed: the same selections every run
  for (const Data& d : sets) {
    SCOPED_TRACE(d.set);
    const auto program = [&](const std::vector<std::string>& selected,
                             const std::string& print) {
      const auto bar = print.find('|');
      const std::string procOption =
          print.substr(0, bar == std::string::npos ? 0 : bar);
      const std::string statement = bar == std::string::npos
                                        ? (print == "noprint" ? "" : print)
                                        : print.substr(bar + 1);
      std::string text =
          "libname ex \"" + (folder_ / "data").string() + "\"; libname res \"" +
          (folder_ / "out").string() + "\"; proc x12 data=ex." + d.set +
          " date=date " + (print == "noprint" ? "noprint" : procOption) + "; " +
          d.statements + "var " + d.var + "; x11 mode=mult force=both; " +
          statement + " output out=res.o";
      for (const std::string& k : selected) text += " " + k;
      return text + "; run;";
    };
    const auto table = [&] {
      return zov::testing::readCsv(folder_ / "out" / "o.csv");
    };
    ASSERT_EQ(run(program(keywords, "")), 0) << log_;
    const auto reference = table();
    ASSERT_FALSE(reference.empty());
    const std::size_t lead = reference[0].size() - keywords.size();
    for (std::size_t k = 0; k < keywords.size(); ++k)
      ASSERT_EQ(reference[0][lead + k], std::string(d.var) + "_" + keywords[k]);
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<std::string> selected;
      std::vector<std::size_t> at;
      for (std::size_t k = 0; k < keywords.size(); ++k)
        if (random() % 4 == 0) selected.push_back(keywords[k]), at.push_back(k);
      if (selected.empty()) selected.push_back("D11"), at.push_back(30);
      // Given in a shuffled order: the columns still follow their slots.
      std::vector<std::string> given = selected;
      std::shuffle(given.begin(), given.end(), random);
      const std::string& print = printing[random() % printing.size()];
      SCOPED_TRACE(program(given, print));
      ASSERT_EQ(run(program(given, print)), 0) << log_;
      EXPECT_EQ(log_.find("written twice or out of its order"),
                std::string::npos);
      EXPECT_EQ(log_.find("has no OUT= column"), std::string::npos);
      EXPECT_EQ(log_.find("ERROR"), std::string::npos) << log_;
      const auto rows = table();
      ASSERT_EQ(rows.size(), reference.size());
      ASSERT_EQ(rows[0].size(), lead + selected.size());
      for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < lead; ++c)
          EXPECT_EQ(rows[r][c], reference[r][c]) << r;
        for (std::size_t j = 0; j < selected.size(); ++j)
          EXPECT_EQ(rows[r][lead + j], reference[r][lead + at[j]])
              << r << " " << selected[j];
      }
    }
  }
}

// NOPRINT prints no table, those a TABLES statement names included: the
// listing of the same step without NOPRINT shows each named table, with it
// none of them and no year of any table, and OUT= is the same.
TEST_F(X11Passes, NoprintPrintsNoTableThatTablesNames) {
  const fs::path listing = folder_ / "p.lst";
  const std::vector<std::string> named = {"B13", "D7", "E1", "E3"};
  std::vector<std::vector<std::string>> outs;
  for (const std::string option : {"", " noprint"}) {
    SCOPED_TRACE(option);
    fs::remove(listing);
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"" << (folder_ / "data").string()
        << "\"; libname res \"" << (folder_ / "out").string()
        << "\"; proc x12 data=ex.airline date=date" << option
        << "; var passengers; x11 mode=mult; tables b13 d7 e1 e3;"
           " output out=res.o d10 d11; run;";
    ASSERT_EQ(zov::testing::runCommand(std::string(ZOV_COMMAND) + " " +
                                           (folder_ / "p.zov").string() +
                                           " --listing " + listing.string() +
                                           " 2>&1",
                                       log_),
              0)
        << log_;
    EXPECT_EQ(log_.find("ERROR"), std::string::npos) << log_;
    std::ifstream in(listing);
    std::string line;
    std::size_t titles = 0, years = 0;
    while (std::getline(in, line)) {
      for (const std::string& name : named)
        if (line.rfind(name + "  ", 0) == 0) ++titles;
      // A row of a year-by-period table starts with its year.
      if (line.size() > 5 && (line.rfind("19", 0) == 0) &&
          std::isdigit(static_cast<unsigned char>(line[2])) &&
          std::isdigit(static_cast<unsigned char>(line[3])) && line[4] == ' ')
        ++years;
    }
    if (option.empty()) {
      EXPECT_GE(titles, named.size());
      EXPECT_GT(years, 0u);
    } else {
      EXPECT_EQ(titles, 0u);
      EXPECT_EQ(years, 0u);
    }
    std::vector<std::string> cells;
    for (const auto& row : zov::testing::readCsv(folder_ / "out" / "o.csv"))
      cells.insert(cells.end(), row.begin(), row.end());
    outs.push_back(cells);
  }
  EXPECT_EQ(outs[0], outs[1]);
}

// A log-additive decomposition runs the B, C and D passes in logarithms;
// its tables are shown in multiplicative terms, in the listing as in OUT=:
// every printed value is the saved one (times 100 where the table says it
// shows percentages, to the decimals printed), a value missing in one is
// missing in the other.  Levels (B7, C1, D1, D7), factors and ratios (B20,
// D8, D9) and the extreme-value weights (B17, C17), which are no
// logarithms.
TEST_F(X11Passes, LogAdditiveTablesArePrintedAsTheyAreSaved) {
  const fs::path listing = folder_ / "p.lst";
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"" << (folder_ / "data").string() << "\"; libname res \""
      << (folder_ / "out").string()
      << "\"; proc x12 data=ex.ukgas date=date; var gas; x11 mode=logadd;"
         " tables b7 b17 b20 c1 d1 d7;"
         " output out=res.o a1 b7 b17 b20 c1 c17 d1 d7 d8 d9; run;";
  ASSERT_EQ(zov::testing::runCommand(std::string(ZOV_COMMAND) + " " +
                                         (folder_ / "p.zov").string() +
                                         " --listing " + listing.string() +
                                         " 2>&1",
                                     log_),
            0)
      << log_;
  auto col = columns("gas");
  for (const std::string name :
       {"B7", "B17", "B20", "C1", "C17", "D1", "D7", "D8", "D9"}) {
    SCOPED_TRACE(name);
    const std::vector<double>& saved = col[name];
    ASSERT_GE(saved.size(), 8u);
    // The quarterly rows of the printed table, from 1960 on: "." is a
    // missing value; a column past the fourth is the row's summary.
    std::ifstream in(listing);
    std::string line;
    bool inside = false;
    double scale = 1;
    std::size_t compared = 0, formed = 0;
    while (std::getline(in, line)) {
      if (line.rfind(name + "  ", 0) == 0) inside = true;
      if (!inside) continue;
      if (line.find("shown as percentages") != std::string::npos) scale = 100;
      if (compared > 0 && line.empty()) break;
      if (line.size() < 5 || line[0] < '1' || line[0] > '2') continue;
      const int year = std::stoi(line.substr(0, 4));
      std::istringstream row(line.substr(5));
      std::string cell;
      for (int q = 0; q < 4 && row >> cell; ++q) {
        const std::size_t at = static_cast<std::size_t>(year - 1960) * 4 + q;
        ASSERT_LT(at, saved.size()) << line;
        ++compared;
        if (cell == ".") {
          EXPECT_TRUE(std::isnan(saved[at])) << line;
          continue;
        }
        ++formed;
        const std::size_t point = cell.find('.');
        const double half =
            0.5 * std::pow(10.0, point == std::string::npos
                                     ? 0.0
                                     : -static_cast<double>(cell.size() -
                                                            point - 1));
        EXPECT_NEAR(std::stod(cell), scale * saved[at], half + 1e-9) << line;
      }
    }
    EXPECT_GE(compared, saved.size() - 3);
    EXPECT_GE(formed, 8u);
  }
}

// Under OUTBKCST the OUT= data set has rows for the backcasts; the changes
// E5 to E8 are formed over the observations only, and their backcast rows
// stay missing (no value of another series fills them) while the tables
// that reach back, such as B1 and D10, hold values there.
TEST_F(X11Passes, ChangesHaveNoBackcastRows) {
  ASSERT_EQ(run("libname ex \"" + (folder_ / "data").string() +
                "\"; libname res \"" + (folder_ / "out").string() +
                "\"; proc x12 data=ex.airline date=date; var passengers;"
                " transform function=log; arima model=((0,1,1)(0,1,1));"
                " forecast lead=12 backcast=12 outbkcst; x11;"
                " output out=res.o b1 d10 e5 e6 e7 e8; run;"),
            0)
      << log_;
  auto col = columns("passengers");
  ASSERT_GE(col["B1"].size(), 156u);
  for (std::size_t t = 0; t < 13; ++t) {
    EXPECT_FALSE(std::isnan(col["B1"][t])) << t;
    EXPECT_FALSE(std::isnan(col["D10"][t])) << t;
    for (const char* name : {"E5", "E6", "E7", "E8"})
      EXPECT_TRUE(std::isnan(col[name][t])) << name << " " << t;
  }
  for (const char* name : {"E5", "E6", "E7", "E8"})
    EXPECT_FALSE(std::isnan(col[name][13])) << name;
}

}  // namespace
