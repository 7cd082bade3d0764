// The outlier search in whole runs: every level of the OUTLIER statement
// gives a critical value, the limit of 80 regressors is the user's error
// whichever way outliers are added.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

namespace fs = std::filesystem;
using zov::testing::csvTable;
using zov::testing::scratchRun;

// The number of outliers of the model chosen (last column of the first row
// of the listing's last "Final Automatic Model Choice" table; -1 when there
// is none).
int finalOutlierCount(const std::string& listing) {
  const std::size_t table = listing.rfind("\nFinal Automatic Model Choice");
  if (table == std::string::npos) return -1;
  const std::size_t rule = listing.find("\n---", table);
  const std::size_t start = listing.find('\n', rule + 1) + 1;
  const std::string row = listing.substr(start, listing.find('\n', start) - start);
  return std::stoi(row.substr(row.find_last_of(' ') + 1));
}

// The default program of the whole run with the outlier search: D.<member>
// by `by` (none when empty) into D.OUT.
std::string defaultRun(const std::string& member, const std::string& by) {
  return "proc x13 data=d." + member + " date=date outstat=d.stat;" +
         (by.empty() ? "" : " by " + by + ";") +
         " var " + (by.empty() ? "y" : "value") +
         ";\n transform function=auto; automdl; outlier; check;"
         " forecast lead=12; x11;\n output out=d.out d11;\nrun;\n";
}

// The log airline series with the outlier statement of each row: the levels
// far below the spacing of doubles near 1 (their quantile of 1 - alpha/2
// used to be missing and the series failed with no reason), and a critical
// value so low that every date is an outlier, added one at a time or all at
// once (both end on the 80-regressor limit with the outlier named).
TEST(OutlierSearchRun, LevelsAndRegressorLimit) {
  struct Case {
    const char* outlier;
    int exit;
    const char* expected;  // in the listing when the exit is 0, else the log
  } const cases[] = {
      {"outlier alpha=1e-16;", 0, "AO critical value      14.68766"},
      {"outlier alpha=1e-300;", 0, "LS critical value"},
      {"outlier alpha=0.1;", 0, "AO critical value      3.66"},
      {"outlier cv=0.01 type=(ao ls tc) method=addone;", 1,
       "is not added: the model already holds 80 regressors"},
      {"outlier cv=0.01 type=(ao ls tc) method=addall;", 1,
       "is not added: the model already holds 80 regressors"},
  };
  scratchRun run("outlier-levels");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlier);
    const std::string step =
        "proc x13 data=d.air date=date; var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n " +
        std::string(c.outlier) + " x11;\n output out=d.out d11;\nrun;\n";
    std::string log;
    EXPECT_EQ(run.run(step, log), c.exit) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    if (c.exit == 0) {
      EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
      EXPECT_NE(run.listing().find(c.expected), std::string::npos);
    } else {
      EXPECT_NE(log.find(c.expected), std::string::npos) << log;
      EXPECT_NE(log.find("ERROR: The series y is not adjusted."),
                std::string::npos)
          << log;
    }
  }
}

// The search on a model that AUTOMDL chose is the search on that model
// given by ARIMA: the robust standard deviation leaves out the pre-sample
// residuals of the exact MA likelihood of the model being searched, also
// when the series was set up without a model.  On the log airline series
// AUTOMDL keeps the airline model: the candidates of the almost pass and
// the largest t-value are those of the run that names the model.
TEST(OutlierSearchRun, ChosenModelSearchedAsGivenModel) {
  scratchRun run("outlier-chosen");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  // The rows of the Potential Outliers table (date and type) and the
  // largest absolute t-value of the search.
  const auto search = [&](const std::string& model, std::string& rows,
                          double& largest) {
    std::string log;
    ASSERT_EQ(run.run("proc x13 data=d.air date=date; var y;\n"
                      " transform function=log; " +
                          model + " outlier; x11;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const std::size_t table = listing.find("\nPotential Outliers");
    ASSERT_NE(table, std::string::npos) << listing;
    std::size_t at = listing.find("\n---", table);
    at = listing.find('\n', at + 1) + 1;
    rows.clear();
    for (std::size_t end; (end = listing.find('\n', at)) != at; at = end + 1)
      rows += listing.substr(at, 14) + "\n";
    const std::string key =
        "largest absolute t-value of the outlier search is ";
    const std::size_t t = listing.find(key);
    ASSERT_NE(t, std::string::npos) << listing;
    largest = std::stod(listing.substr(t + key.size()));
  };
  std::string chosenRows, givenRows;
  double chosen = 0, given = 0;
  search("automdl;", chosenRows, chosen);
  search("arima model=((0,1,1)(0,1,1));", givenRows, given);
  EXPECT_EQ(chosenRows, givenRows);
  EXPECT_NE(givenRows.find("MAR1960  AO"), std::string::npos) << givenRows;
  // The two estimates of the airline model stop at their own tolerances.
  EXPECT_NEAR(chosen, given, 1e-3 * std::fabs(given));
}

// A series of many equal values (freezing degree days: zero but for some
// winter months) leaves at least half of its residuals at zero, so their
// robust standard deviation is zero and no outlier can be searched: the
// ERROR says so and what to do, and doing it (no OUTLIER statement, an
// outlier as an EVENT) adjusts the series.
TEST(OutlierSearchRun, ManyEqualResidualsSayWhatToDo) {
  std::vector<double> fdd;
  for (int k = 0; k < 51 * 12; ++k) {
    const int month = k % 12 + 1;
    const bool winter = month == 12 || month <= 2;
    fdd.push_back(winter && k * 37 % 10 < 3 ? 1 + k * 7919 % 23 : 0);
  }
  scratchRun run("outlier-equal-residuals");
  run.writeSeries("fdd", 12, fdd, 1950);
  struct Case {
    const char* model;
    int exit;
  } const cases[] = {
      {"automdl; outlier;", 1},
      {"arima model=((0,1,1)(0,1,1)); outlier;", 1},
      {"automdl;", 0},
      {"arima model=((0,1,1)(0,1,1)); event AO01FEB1951D;", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    std::string log;
    EXPECT_EQ(run.run("proc x13 data=d.fdd date=date; var y;\n " +
                          std::string(c.model) + " x11 mode=add;\nrun;\n",
                      log),
              c.exit)
        << log;
    const bool said =
        log.find("robust standard deviation of zero (at least half of them "
                 "are zero, as for a series with many equal values): the "
                 "outlier search is not possible. Leave out the OUTLIER "
                 "statement, and give the outliers the series needs in an "
                 "EVENT statement.") != std::string::npos;
    EXPECT_EQ(said, c.exit != 0) << log;
  }
}

// Each series shows how its search is set up: the OutlierDetection factoid
// is written once per series, for the second BY group and the second
// variable of a step as for the first (it was written for the first only).
TEST(OutlierSearchRun, EverySeriesShowsItsSearch) {
  const std::vector<double> air = zov::testing::sampleSeries("airline.csv");
  std::vector<double> doubled;
  for (double v : air) doubled.push_back(2 * v);
  scratchRun run("outlier-info");
  run.writeText("g", "series,date,value\n" +
                         zov::testing::groupRows("a", 12, air) +
                         zov::testing::groupRows("b", 12, doubled));
  std::string pair = "date,y,z\n";
  for (std::size_t k = 0; k < air.size(); ++k)
    pair += zov::testing::observationDate(12, static_cast<int>(k), 1990) +
            "," + zov::testing::cell(air[k]) + "," +
            zov::testing::cell(doubled[k]) +
            "\n";
  run.writeText("p", pair);
  const char* const steps[] = {"data=d.g date=date; by series; var value;",
                               "data=d.p date=date; var y z;"};
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    std::string log;
    EXPECT_EQ(run.run(std::string("proc x13 ") + step +
                          "\n transform function=log;"
                          " arima model=((0,1,1)(0,1,1)); outlier;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(zov::testing::occurrences(run.listing(), "Outlier detection from"),
              2u);
  }
}

// A block of missing values: each value's regressor fits its date exactly,
// so its residual is about 0.  Counted in the robust deviation of the
// residuals, the block lowered it, additive outliers (their residuals about
// 0 too) came in at the lower limits, and the search ended with "no residual
// variation" or with the robust deviation 0 or 80 regressors.  The same
// cascade on a series without missing values (the accidental deaths series
// with small noise added) took 26 outliers into a model of 72 observations,
// its residual deviation a seventh of the series' noise.  Each series is adjusted now: no ERROR,
// D11 at every date, and the outliers that the data hold.
TEST(OutlierSearchRun, MissingBlocksAndCascades) {
  struct Case {
    const char* file;  // in tests/wholerun/data
    const char* by;
    int rows;          // OUT= rows
    int mostOutliers;  // in the model chosen
  } const cases[] = {
      // A noisy monthly series, six months missing (January-June 1995).
      {"missing_block.csv", "", 144, 5},
      {"deaths_outliers72.csv", "series", 72, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    scratchRun run("outlier-cascade");
    fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "tests/wholerun/data" / c.file,
                  run.folder() / "s.csv");
    std::string log;
    EXPECT_EQ(run.run(defaultRun("s", c.by), log), 0) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const int outliers = finalOutlierCount(run.listing());
    EXPECT_GE(outliers, 0);
    EXPECT_LE(outliers, c.mostOutliers);
    ASSERT_TRUE(run.exists("out"));
    const csvTable out = run.read("out");
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.rows) + 1);
    const int d11 = zov::testing::columnOf(out, *c.by ? "value_D11" : "y_D11");
    ASSERT_GE(d11, 0);
    for (std::size_t i = 1; i < out.size(); ++i)
      EXPECT_FALSE(out[i][static_cast<std::size_t>(d11)].empty()) << "row " << i;
  }
}

// Noisy monthly series with blocks of missing values, in BY groups (each
// from its own draw of a fixed generator): every group is adjusted.  A
// larger run of the same kind (2,000 groups) is a check made by hand.
TEST(OutlierSearchRun, NoisyGroupsWithMissingBlocks) {
  unsigned long long x = 20261215;
  auto uniform = [&x] {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return ((x >> 11) + 0.5) / 9007199254740992.0;
  };
  auto normal = [&uniform] {
    const double u1 = uniform(), u2 = uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  };
  constexpr int kGroups = 24;
  std::string text = "series,date,value\n";
  for (int g = 0; g < kGroups; ++g) {
    const int n = 72 + 24 * static_cast<int>(uniform() * 4);
    const double level = std::pow(10.0, 1 + 4 * uniform());
    const double growth = -0.002 + 0.012 * uniform();
    const double amplitude = 0.02 + 0.28 * uniform();
    const double noise = 0.005 + 0.055 * uniform();
    const double phase = 6.283185307179586 * uniform();
    // One or two blocks of 1 to 12 months; the first group has 18 months
    // missing in two blocks.
    std::vector<bool> missing(static_cast<std::size_t>(n), false);
    const int blocks = g == 0 ? 2 : 1 + static_cast<int>(uniform() * 2);
    for (int b = 0; b < blocks; ++b) {
      const int length = g == 0 ? 9 : 1 + static_cast<int>(uniform() * 12);
      const int start = static_cast<int>(uniform() * (n - length));
      for (int t = start; t < start + length; ++t)
        missing[static_cast<std::size_t>(t)] = true;
    }
    double walk = 0;
    char name[16];
    std::snprintf(name, sizeof name, "G%02d", g);
    std::vector<double> values;
    for (int t = 0; t < n; ++t) {
      walk += noise / 3 * normal();
      const double season =
          amplitude * std::sin(6.283185307179586 * t / 12 + phase) +
          0.5 * amplitude * std::cos(12.566370614359172 * t / 12);
      values.push_back(missing[static_cast<std::size_t>(t)]
                           ? zov::testing::kMissing
                           : level * std::exp(growth * t + walk + season +
                                              noise * normal()));
    }
    text += zov::testing::groupRows(name, 12, values);
  }
  scratchRun run("outlier-groups");
  run.writeText("s", text);
  std::string log;
  EXPECT_EQ(run.run(defaultRun("s", "series"), log), 0) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
}

}  // namespace

// The almost table after a backward deletion: the deletion refits the model
// and no forward pass follows it, so a candidate can come out above its
// critical value without being added.  Each row of the table above the
// critical value of its type is counted, and a note after the table gives
// that count and the first of them; a table with none has no note.
TEST(OutlierSearchRun, AlmostRowsAboveTheCriticalValueAreExplained) {
  struct Case {
    const char* file;
    int period;
    int year;
    const char* transform;
    const char* outlier;
    bool above;  // the table holds a row above the critical value
  } const cases[] = {
      {"jj_earnings.csv", 4, 1960, "none", "outlier;", true},
      {"jj_earnings.csv", 4, 1960, "none", "outlier type=(ao ls tc);", false},
      {"airline.csv", 12, 1949, "log", "outlier;", false},
  };
  const std::string kTitle =
      "Candidates within the almost margin of the critical value";
  const std::string kNote =
      "Candidates of the almost outlier table above the critical value: ";
  scratchRun run("outlier-almost");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.outlier);
    run.writeSeries("s", c.period, zov::testing::sampleSeries(c.file), c.year);
    const std::string step =
        "proc x13 data=d.s date=date; var y;\n transform function=" +
        std::string(c.transform) + "; arima model=((0,1,1)(0,1,1)); " +
        c.outlier + "\nrun;\n";
    std::string log;
    ASSERT_EQ(run.run(step, log), 0) << log;
    const std::string listing = run.listing();
    const std::size_t table = listing.find(kTitle);
    ASSERT_NE(table, std::string::npos) << listing;
    // The critical value of each type, from the search's description.
    std::map<std::string, double> critical;
    for (const char* type : {"AO", "LS", "TC"}) {
      const std::size_t at =
          listing.rfind(std::string(type) + " critical value", table);
      if (at != std::string::npos)
        critical[type] = std::stod(listing.substr(at + 18, 30));
    }
    // The header names the t-value columns in order.
    const std::size_t header = listing.find("  Date  Type", table);
    std::istringstream head(
        listing.substr(header, listing.find('\n', header) - header));
    std::vector<std::string> columns;
    for (std::string word; head >> word;)
      if (word == "AO" || word == "LS" || word == "TC") columns.push_back(word);
    // The rows, up to the blank line after the table.
    std::size_t line = listing.find('\n', listing.find("\n---", table) + 1) + 1;
    int above = 0;
    std::string first;
    while (line < listing.size() && listing[line] != '\n') {
      const std::size_t end = listing.find('\n', line);
      std::istringstream row(listing.substr(line, end - line));
      std::string date, type;
      row >> date >> type;
      std::vector<std::string> cells(columns.size());
      for (std::string& cell : cells) row >> cell;
      for (std::size_t j = 0; j < columns.size(); ++j)
        if (columns[j] == type && cells[j] != "." &&
            std::fabs(std::stod(cells[j])) > critical.at(type)) {
          if (above++ == 0) first = type + date;
        }
      line = end + 1;
    }
    EXPECT_EQ(above > 0, c.above);
    const std::size_t note = listing.find(kNote, table);
    if (above == 0) {
      EXPECT_EQ(note, std::string::npos) << listing;
    } else {
      ASSERT_NE(note, std::string::npos) << listing;
      const std::string expected =
          std::to_string(above) + ", the first " + first + " ";
      EXPECT_EQ(listing.compare(note + kNote.size(), expected.size(), expected),
                0)
          << listing.substr(note, 200);
    }
  }
}

// An OUTLIER SPAN= date that cannot be read as a month of the series does
// not fall back on the whole series: the series is refused with the date
// named, at either end, while a span that reads runs.
TEST(OutlierSearchRun, UnreadableSpanDateRefusesTheSeries) {
  struct Case {
    const char* span;
    int exit;
    const char* says;  // in the log
  } const cases[] = {
      {"(xx, dec1955)", 1,
       "ERROR: The start date xx of the OUTLIER span cannot be read"},
      {"(jan1950, 1955q4)", 1,
       "ERROR: The end date 1955q4 of the OUTLIER span cannot be read"},
      {"(jan1950, dec1955)", 0, "return code 0"},
  };
  scratchRun run("outlier-span-dates");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    const std::string step =
        "proc x13 data=d.air date=date; var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n"
        " outlier span=" +
        std::string(c.span) + "; x11;\n output out=d.out d11;\nrun;\n";
    std::string log;
    EXPECT_EQ(run.run(step, log), c.exit) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    if (c.exit != 0) {
      EXPECT_NE(log.find("cannot use its specification for the series y"),
                std::string::npos)
          << log;
    }
  }
}
