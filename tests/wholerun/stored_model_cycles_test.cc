// A model saved with MDLINFOOUT= and used again with MDLINFOIN= month after
// month: every regressor it was read with (the outlier the search found,
// an event, trading day, Easter) is written again with its kind and name,
// so any number of save-and-reuse cycles give the same model and the same
// adjusted series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "whole_run.h"

namespace zov {
namespace {

using testing::agree;
using testing::columnOf;
using testing::csvTable;
using testing::numberAt;
using testing::scratchRun;

std::string column(const csvTable& t, std::size_t row, const char* name) {
  const int c = columnOf(t, name);
  return c < 0 ? std::string("<no column>") : t[row][static_cast<size_t>(c)];
}

// The rows of model-information data set `later` are those of `first`: the
// same text in each of `keys`, the estimates within the estimation's
// tolerance (or missing in both).
void expectSameModelRows(const csvTable& later, const csvTable& first,
                         std::initializer_list<const char*> keys) {
  ASSERT_EQ(later.size(), first.size());
  for (std::size_t i = 1; i < first.size(); ++i) {
    for (const char* key : keys)
      EXPECT_EQ(column(later, i, key), column(first, i, key))
          << "row " << i << " " << key;
    EXPECT_TRUE(agree(numberAt(later, i, "_EST_"), numberAt(first, i, "_EST_"),
                      1e-3) ||
                (std::isnan(numberAt(later, i, "_EST_")) &&
                 std::isnan(numberAt(first, i, "_EST_"))))
        << "row " << i;
  }
}

// Step 1 fits the model and finds its outlier (an AO in May 1951 on the
// airline passengers); steps 2 and 3 read the model the step before wrote
// and only estimate it.
TEST(StoredModelCycles, ThreeCyclesKeepEveryRegressor) {
  scratchRun run("stored-cycles");
  std::filesystem::copy_file(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
      run.folder() / "air.csv");
  const std::string common =
      "proc x13 data=d.air date=date inevent=d.ev";
  const std::string steps =
      "proc event; eventdef promo = '01mar1955'd '01mar1956'd '01mar1957'd;\n"
      "  eventdata out=d.ev; run;\n" +
      common +
      " mdlinfoout=d.gen1; var passengers; transform function=log;\n"
      "  regression predefined=(td easter(8)); event promo;\n"
      "  arima model=((0,1,1)(0,1,1)); outlier; x11;\n"
      "  output out=d.out1 b1 d11; run;\n" +
      common +
      " mdlinfoin=d.gen1 mdlinfoout=d.gen2; var passengers; estimate; x11;\n"
      "  output out=d.out2 b1 d11; run;\n" +
      common +
      " mdlinfoin=d.gen2 mdlinfoout=d.gen3; var passengers; estimate; x11;\n"
      "  output out=d.out3 b1 d11; run;\n";
  std::string log;
  ASSERT_EQ(run.run(steps, log), 0) << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;

  const csvTable first = run.read("gen1");
  // The regressors of the first model, by kind and name.
  const struct {
    const char* part;
    const char* type;
    const char* name;
  } kRegressors[] = {{"PREDEFINED", "td", "Mon"},
                     {"PREDEFINED", "easter", "easter"},
                     {"EVENT", "user", "promo"},
                     {"EVENT", "AO", "AO01MAY1951D"}};
  for (const auto& r : kRegressors) {
    bool found = false;
    for (std::size_t i = 1; i < first.size(); ++i)
      found = found || (column(first, i, "_MODELPART_") == r.part &&
                        column(first, i, "_PARMTYPE_") == r.type &&
                        column(first, i, "_DSVAR_") == r.name);
    EXPECT_TRUE(found) << r.name;
  }
  // Every cycle writes the same rows: the same kinds, names, keys and lags,
  // the estimates within the estimation's tolerance; the columns that
  // carry nothing stay blank.
  for (const char* member : {"gen2", "gen3"}) {
    SCOPED_TRACE(member);
    expectSameModelRows(run.read(member), first,
                        {"_MODELTYPE_", "_MODELPART_", "_COMPONENT_",
                         "_PARMTYPE_", "_DSVAR_", "_VALUE_", "_FACTOR_",
                         "_LAG_", "_NOEST_", "_SCORE_", "_LABEL_"});
  }
  // The same seasonally adjusted series in every cycle.
  const csvTable out1 = run.read("out1");
  for (const char* member : {"out2", "out3"}) {
    SCOPED_TRACE(member);
    const csvTable out = run.read(member);
    ASSERT_EQ(out.size(), out1.size());
    for (std::size_t i = 1; i < out1.size(); ++i) {
      EXPECT_TRUE(agree(numberAt(out, i, "passengers_D11"),
                        numberAt(out1, i, "passengers_D11"), 1e-4))
          << "row " << i;
      EXPECT_TRUE(agree(numberAt(out, i, "passengers_B1"),
                        numberAt(out1, i, "passengers_B1"), 1e-4))
          << "row " << i;
    }
  }
}


// A model read back (with ESTIMATE, the stored estimates as the start, and
// without it) is estimated to the point the run that stored it ended at:
// its refinement makes there the test that ended the first one, so the
// estimates, standard errors, t-values, p-values and the noise variance's
// standard error written again are the first run's to the last digit.
// The first two models used to come back a step further (some 3e-8: the
// refinement's last step was not checked), their standard errors 1e-9
// apart.
TEST(StoredModelCycles, ReadBackKeepsTheEstimatesAndTheirStandardErrors) {
  const struct {
    const char* series;
    const char* statements;
  } kCases[] = {
      {"airpassengers_72",
       "transform function=none; arima model=((2,1,2)(0,1,1));"},
      {"seatbelts_kms_72",
       "transform function=none; arima model=((2,1,2)(0,1,1));"},
      {"airpassengers", "transform function=log; arima model=((0,1,1)(0,1,1));"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.series);
    scratchRun run("stored-readback");
    const std::string name = c.series;
    std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) /
                                   "tests/corpus/series" / (name + ".csv"),
                               run.folder() / (name + ".csv"));
    const std::string head =
        "proc x12 data=d." + name + " date=date mdlinfoout=d.m";
    std::string log;
    ASSERT_EQ(run.run(head + "0;\n var " + name + "; " + c.statements +
                          "\nrun;\n" + head + "1 mdlinfoin=d.m0;\n var " +
                          name + "; estimate;\nrun;\n" + head +
                          "2 mdlinfoin=d.m0;\n var " + name + ";\nrun;\n",
                      log),
              0)
        << log;
    const csvTable first = run.read("m0");
    ASSERT_GT(first.size(), 2u);
    for (const char* member : {"m1", "m2"}) {
      SCOPED_TRACE(member);
      const csvTable later = run.read(member);
      ASSERT_EQ(later.size(), first.size());
      for (std::size_t i = 1; i < first.size(); ++i)
        for (const char* key : {"_EST_", "_STDERR_", "_TVALUE_", "_PVALUE_"})
          EXPECT_EQ(column(later, i, key), column(first, i, key))
              << "row " << i << " " << key;
    }
  }
}

// A model data set whose columns are of the other type read as their own:
// written again with _SCORE_ and _LABEL_ blank in every row without quotes
// (so the data set holds them as numbers) and the lags quoted (so _LAG_ is
// text), the model read back is the one saved, and MDLINFOOUT= writes the
// blank columns blank and the lags as numbers.
TEST(StoredModelCycles, ColumnsOfTheOtherTypeReadAsTheirOwn) {
  scratchRun run("stored-types");
  std::filesystem::copy_file(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
      run.folder() / "air.csv");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoout=d.gen1;\n"
                    "  var passengers; transform function=log;\n"
                    "  regression predefined=td;\n"
                    "  arima model=((0,1,1)(0,1,1)); estimate; run;\n",
                    log),
            0)
      << log;
  const csvTable first = run.read("gen1");
  ASSERT_GT(first.size(), 1u);
  const int lag = columnOf(first, "_LAG_");
  ASSERT_GE(lag, 0);
  std::string mixed;
  for (std::size_t i = 0; i < first.size(); ++i) {
    for (std::size_t c = 0; c < first[i].size(); ++c) {
      if (c > 0) mixed += ",";
      const std::string& v = first[i][c];
      if (i > 0 && static_cast<int>(c) == lag && !v.empty())
        mixed += "\"" + v + "\"";
      else if (v.find(',') != std::string::npos)
        mixed += "\"" + v + "\"";
      else
        mixed += v;
    }
    mixed += "\n";
  }
  run.writeText("mixed", mixed);
  ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoin=d.mixed"
                    " mdlinfoout=d.gen2;\n  var passengers; estimate; run;\n",
                    log),
            0)
      << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;
  expectSameModelRows(run.read("gen2"), first,
                      {"_MODELPART_", "_PARMTYPE_", "_DSVAR_", "_LAG_",
                       "_SCORE_", "_LABEL_"});
}

// The regressors of stored events are those the EVENT statement builds, on
// a monthly and on a quarterly series, for a dated event, an Easter event
// and an event whose pulse is a custom interval of INTERVALDS=: with their
// coefficients fixed, the user-defined regression factors (A9) of the
// statement's step and of the stored model's step are the same.
TEST(StoredModelCycles, StoredEventsEqualTheStatementsRegressors) {
  scratchRun run("stored-events");
  const std::string airline = zov::testing::readFile(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
  std::vector<std::pair<std::string, double>> months;
  for (std::size_t at = airline.find('\n') + 1; at < airline.size();) {
    std::size_t end = airline.find('\n', at);
    if (end == std::string::npos) end = airline.size();
    const std::string line = airline.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const std::size_t comma = line.find(',');
    months.push_back({line.substr(0, comma),
                      std::strtod(line.c_str() + comma + 1, nullptr)});
  }
  std::string monthly = "date,y\n", quarterly = "date,y\n";
  for (std::size_t k = 0; k < months.size(); ++k) {
    monthly += months[k].first + "," + testing::cell(months[k].second) + "\n";
    if (k % 3 == 0 && k + 2 < months.size())
      quarterly += months[k].first + "," +
                   testing::cell(months[k].second + months[k + 1].second +
                                 months[k + 2].second) +
                   "\n";
  }
  run.writeText("monthly", monthly);
  run.writeText("quarterly", quarterly);
  // A custom interval of about a month whose periods begin on the 1st to
  // the 9th: its periods are not the months of the series.
  std::string custom = "begin,season\n";
  for (int year = 1948; year <= 1962; ++year)
    for (int month = 1; month <= 12; ++month) {
      char row[32];
      std::snprintf(row, sizeof row, "%04d-%02d-%02d,%d\n", year, month,
                    (year * 7 + month * 3) % 9 + 1, (month - 1) / 3 + 1);
      custom += row;
    }
  run.writeText("myint", custom);
  for (const char* series : {"monthly", "quarterly"}) {
    SCOPED_TRACE(series);
    const std::string data = std::string("proc x13 data=d.") + series +
                             " date=date inevent=d.ev";
    std::string log;
    ASSERT_EQ(
        run.run("options intervalds=(myint=d.myint);\n"
                "proc event; eventdef cm = '10mar1955'd / pulse=myint;\n"
                "  eventdef promo = '01mar1955'd '01apr1956'd;\n"
                "  eventdef hol = easter / before=(duration=1);\n"
                "  eventdata out=d.ev; run;\n" +
                    data +
                    " mdlinfoout=d.stored; var y; transform function=log;\n"
                    "  event cm promo hol / b=(0.03 f 0.02 f 0.01 f);\n"
                    "  arima model=((0,1,1)(0,1,1)); estimate; x11;\n"
                    "  output out=d.bystatement a9; run;\n" +
                    data +
                    " mdlinfoin=d.stored; var y; estimate; x11;\n"
                    "  output out=d.bystored a9; run;\n",
                log),
        0)
        << log;
    const csvTable a = run.read("bystatement"), b = run.read("bystored");
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 1u);
    bool effect = false;
    for (std::size_t i = 1; i < a.size(); ++i) {
      EXPECT_EQ(numberAt(b, i, "y_A9"), numberAt(a, i, "y_A9")) << "row " << i;
      effect = effect || numberAt(a, i, "y_A9") != 1.0;
    }
    EXPECT_TRUE(effect);  // the events have an effect to compare
  }
}

// A corpus series as rows "date,value" (its header left out).
std::vector<std::string> readBackCorpusLines(const std::string& name) {
  return testing::sourceDataLines("tests/corpus/series/" + name + ".csv");
}

// A made-up monthly series of ten years from January 1990: level, trend,
// a seasonal pattern that grows with the level, and a fixed irregular.
std::vector<std::string> readBackMadeUpLines(double userEffect = 0.0) {
  std::vector<std::string> lines;
  for (int k = 0; k < 120; ++k) {
    const double level = 200.0 + 1.5 * k;
    const double v = level * (1.0 + 0.08 * std::sin(2.0 * M_PI * k / 12.0)) +
                     3.0 * std::sin(k * 2.7) +
                     userEffect * std::sin(2.0 * M_PI * (1990 * 12 + k) / 29.0);
    lines.push_back(testing::observationDate(12, k) + "," + testing::cell(v));
  }
  return lines;
}

// The rows of an OUTSTAT= data set keyed by their statistic and how-manyth
// of that name each is: the rows a run writes, whatever their order.
// A stored model whose seasonal MA (its last row) the fit left beside the
// unit circle, within the distance at which the estimation holds it.
void expectSeasonalMaBesideTheCircle(const csvTable& mdl) {
  ASSERT_GT(mdl.size(), 2u);
  const double ma = std::fabs(numberAt(mdl, mdl.size() - 1, "_EST_"));
  EXPECT_GT(ma, 0.999);
  EXPECT_LT(ma, 1.0);
}

std::map<std::string, std::size_t> readBackStatRows(const csvTable& t) {
  std::map<std::string, std::size_t> rows;
  std::map<std::string, int> seen;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const std::string stat = column(t, i, "STAT");
    rows[stat + " " + std::to_string(++seen[stat])] = i;
  }
  return rows;
}

// TRANSFORM FUNCTION=AUTO stores the transform it chose; read back, the
// model has that transform.  The first run's transformation test writes
// the Mode row after the series' own rows, the read-back run writes it
// among them: the same statistics, one Mode row each, the same values.
// Cases where the test chooses the log and where it chooses none.
TEST(StoredModelCycles, AutomaticTransformReadBackWritesTheSameStatistics) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    const char* mode;
  } kCases[] = {{"usaccdeaths", readBackCorpusLines("usaccdeaths"), "MULT"},
                {"nino3", readBackCorpusLines("nino3"), "ADD"},
                {"madeup", readBackMadeUpLines(), "ADD"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    scratchRun run("auto-transform-readback");
    std::string data = "date,y\n";
    for (const std::string& line : c.lines) data += line + "\n";
    run.writeText("series", data);
    const std::string proc =
        "proc x13 data=d.series date=date outstat=d.stat";
    std::string log;
    ASSERT_EQ(run.run(proc + "0 mdlinfoout=d.mdl0; var y;\n"
                          " transform function=auto;\n"
                          " regression predefined=(td easter(8))"
                          " aictest=(td easter);\n"
                          " arima model=((0,1,1)(0,1,1)); x11;\n"
                          " output out=d.out0 d11; run;\n" +
                          proc +
                          "1 mdlinfoin=d.mdl0; var y; estimate; x11;\n"
                          " output out=d.out1 d11; run;\n",
                      log),
              0)
        << log;
    // The texts exactly; the numbers to the estimation's tolerance, which
    // the read-back fit starts from the stored estimates to reach again.
    const csvTable first = run.read("stat0"), again = run.read("stat1");
    const auto rows = readBackStatRows(first), rowsAgain = readBackStatRows(again);
    ASSERT_EQ(rowsAgain.size(), rows.size());
    for (const auto& [key, i] : rows) {
      ASSERT_EQ(rowsAgain.count(key), 1u) << key;
      const std::size_t j = rowsAgain.at(key);
      EXPECT_EQ(column(again, j, "FMT"), column(first, i, "FMT")) << key;
      EXPECT_EQ(column(again, j, "CValue"), column(first, i, "CValue"))
          << key;
      EXPECT_TRUE(agree(numberAt(again, j, "Value"), numberAt(first, i, "Value"),
                        1e-9) ||
                  (std::isnan(numberAt(again, j, "Value")) &&
                   std::isnan(numberAt(first, i, "Value"))))
          << key;
    }
    EXPECT_EQ(rows.count("Mode 1"), 1u);
    EXPECT_EQ(rows.count("Mode 2"), 0u);
    EXPECT_EQ(testing::statistic(first, "Mode"), c.mode);
    const csvTable out0 = run.read("out0"), out1 = run.read("out1");
    ASSERT_EQ(out1.size(), out0.size());
    for (std::size_t i = 1; i < out0.size(); ++i)
      EXPECT_TRUE(agree(numberAt(out1, i, "y_D11"), numberAt(out0, i, "y_D11"),
                        1e-9))
          << "row " << i;
  }
}

// A user regressor of a stored model is read back from the column the
// later step names (USERDEFINED); read so, the model and the adjusted
// series are those of the run that stored it.  Without the statement the
// WARNING says which statement to add, and the model has no such row.  On
// a corpus series and on a made-up one that the regressor moves.
TEST(StoredModelCycles, StoredUserRegressorReadBackFromTheColumnNamed) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } kCases[] = {{"airpassengers", readBackCorpusLines("airpassengers")},
                {"madeup", readBackMadeUpLines(20.0)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    scratchRun run("stored-user-regressor");
    // The regressor u: a cycle of 29 months, three years past the series.
    std::string data = "date,y,u\n";
    int year = 0, month = 0;
    for (const std::string& line : c.lines) {
      year = std::stoi(line.substr(0, 4));
      month = std::stoi(line.substr(5, 2));
      data += line + "," +
              testing::cell(std::sin(2.0 * M_PI * (year * 12 + month - 1) /
                                     29.0)) +
              "\n";
    }
    for (int k = 1; k <= 36; ++k) {
      const int index = year * 12 + month - 1 + k;
      char date[32];
      std::snprintf(date, sizeof date, "%04d-%02d-01", index / 12,
                    index % 12 + 1);
      data += std::string(date) + ",," +
              testing::cell(std::sin(2.0 * M_PI * index / 29.0)) + "\n";
    }
    run.writeText("series", data);
    const std::string proc = "proc x13 data=d.series date=date mdlinfoout=d.mdl";
    std::string log;
    ASSERT_EQ(run.run(proc + "0; var y; transform function=log; input u;\n"
                          " arima model=((0,1,1)(0,1,1)); x11;\n"
                          " output out=d.out0 d11; run;\n" +
                          proc +
                          "1 mdlinfoin=d.mdl0; var y; userdefined u;"
                          " estimate; x11;\n output out=d.out1 d11; run;\n" +
                          proc +
                          "2 mdlinfoin=d.mdl0; var y; estimate; x11;\n"
                          " output out=d.out2 d11; run;\n",
                      log),
              0)
        << log;
    const csvTable mdl0 = run.read("mdl0"), mdl1 = run.read("mdl1"),
                   mdl2 = run.read("mdl2");
    bool stored = false;
    for (std::size_t i = 1; i < mdl0.size(); ++i)
      stored = stored || (column(mdl0, i, "_MODELPART_") == "INPUT" &&
                          column(mdl0, i, "_DSVAR_") == "u");
    ASSERT_TRUE(stored);
    EXPECT_EQ(mdl1, mdl0);
    const csvTable out0 = run.read("out0"), out1 = run.read("out1");
    ASSERT_EQ(out1.size(), out0.size());
    for (std::size_t i = 1; i < out0.size(); ++i)
      EXPECT_EQ(column(out1, i, "y_D11"), column(out0, i, "y_D11"))
          << "row " << i;
    // Not named: skipped, and the WARNING says what to write.
    EXPECT_EQ(mdl2.size() + 1, mdl0.size());
    EXPECT_NE(log.find("WARNING: The stored regressor U is skipped: the step "
                       "names no user variable U"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("add the statement USERDEFINED U; to the step."),
              std::string::npos)
        << log;
  }
}

// A fit whose seasonal MA ends within 1e-3 of the unit circle (the
// likelihood's maximum lies on the circle, flat towards it), read back with
// ESTIMATE twice: each reading is the model stored, its estimates, variance
// and adjusted series the same to the last digit, where each reading moved
// the seasonal MA on towards the circle before.  The airline model on a
// corpus series and on a made-up one of a fixed seasonal pattern.
TEST(StoredModelCycles, MaAtTheUnitCircleReadBackIsTheModelStored) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } kCases[] = {{"frozenjuice_price", readBackCorpusLines("frozenjuice_price")},
                {"madeup", readBackMadeUpLines()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    scratchRun run("ma-circle-readback");
    std::string data = "date,y\n";
    for (const std::string& line : c.lines) data += line + "\n";
    run.writeText("series", data);
    const std::string proc = "proc x13 data=d.series date=date mdlinfoout=d.mdl";
    std::string steps = proc +
                        "0; var y; transform function=none;\n"
                        " arima model=((0,1,1)(0,1,1)); x11 mode=add;\n"
                        " output out=d.out0 d10 d11; run;\n";
    for (const char* k : {"1", "2"})
      steps += proc + k + " mdlinfoin=d.mdl" + (k[0] == '1' ? "0" : "1") +
               "; var y; estimate; x11 mode=add;\n output out=d.out" + k +
               " d10 d11; run;\n";
    std::string log;
    ASSERT_EQ(run.run(steps, log), 0) << log;
    const csvTable mdl0 = run.read("mdl0"), out0 = run.read("out0");
    expectSeasonalMaBesideTheCircle(mdl0);
    for (const char* k : {"1", "2"}) {
      SCOPED_TRACE(k);
      EXPECT_EQ(run.read(std::string("mdl") + k), mdl0);
      EXPECT_EQ(run.read(std::string("out") + k), out0);
    }
  }
}

// A model with regressors whose seasonal MA the fit held beside the unit
// circle: read back three times, each reading from the model the one
// before stored (with ESTIMATE and without: both estimate the free ARMA
// coefficients from the stored start), it is the model stored and gives
// the same series, cell for cell.
TEST(StoredModelCycles, HeldMaWithRegressorsReadBackIsTheModelStored) {
  scratchRun run("held-ma-regressors-readback");
  std::string data = "date,y\n";
  for (const std::string& line : readBackCorpusLines("usmacrog_consumption"))
    data += line + "\n";
  run.writeText("series", data);
  const std::string proc = "proc x13 data=d.series date=date mdlinfoout=d.mdl";
  std::string steps = proc +
                      "0; var y; transform function=log;\n"
                      " event AO01OCT1965D LS01APR1974D;\n"
                      " arima model=((0,1,1)(0,1,1)); x11;\n"
                      " output out=d.out0 d10 d11; run;\n";
  const char* const kReadings[] = {"1", "2", "3"};
  for (const char* k : kReadings)
    steps += proc + k + " mdlinfoin=d.mdl" + std::to_string(k[0] - '1') +
             "; var y;" + (k[0] == '2' ? "" : " estimate;") +
             " x11;\n output out=d.out" + k + " d10 d11; run;\n";
  std::string log;
  ASSERT_EQ(run.run(steps, log), 0) << log;
  const csvTable mdl0 = run.read("mdl0"), out0 = run.read("out0");
  expectSeasonalMaBesideTheCircle(mdl0);
  // The first step writes the event regressors beside the tables; the
  // readings, whose events come with the stored model, write the tables.
  const auto tables = [](const csvTable& t) {
    csvTable kept;
    for (std::size_t i = 0; i < t.size(); ++i)
      kept.push_back({column(t, i, "date"), column(t, i, "y_D10"),
                      column(t, i, "y_D11")});
    return kept;
  };
  ASSERT_GT(out0.size(), 1u);
  for (const char* k : kReadings) {
    SCOPED_TRACE(k);
    EXPECT_EQ(run.read(std::string("mdl") + k), mdl0);
    EXPECT_EQ(tables(run.read(std::string("out") + k)), tables(out0));
  }
}

// The regression estimates a fit writes are the least squares of the
// regression at the ARMA coefficients it writes beside them: the stored
// model read back with its ARMA coefficients fixed (so nothing is
// estimated again but the regression) writes the same model, the same
// statistics and the same series, cell for cell.  Two event regressors on
// a corpus series under the log and on one additive with Easter too; both
// fits end with the seasonal MA beside the unit circle.
TEST(StoredModelCycles, StoredRegressionIsTheLeastSquaresAtTheStoredArma) {
  const struct {
    const char* name;
    const char* model;
    const char* x11;
  } kCases[] = {
      {"usmacrog_consumption",
       " transform function=log; event AO01OCT1965D LS01APR1974D;\n"
       " arima model=((0,1,1)(0,1,1));\n",
       " x11;\n"},
      {"sunspot_month",
       " transform function=none; event AO01OCT1953D LS01JUL1956D easter;\n"
       " arima model=((0,1,1)(0,1,1));\n",
       " x11 mode=add;\n"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    scratchRun run("stored-regression-gls");
    std::string data = "date,y\n";
    for (const std::string& line : readBackCorpusLines(c.name))
      data += line + "\n";
    run.writeText("series", data);
    const std::string proc = "proc x13 data=d.series date=date";
    std::string log;
    ASSERT_EQ(run.run(proc + " outstat=d.stat0 mdlinfoout=d.mdl0; var y;\n" +
                          c.model + c.x11 +
                          " output out=d.out0 b1 d10 d11 d12 d13; run;\n",
                      log),
              0)
        << log;
    // The stored model with every ARMA coefficient fixed at its estimate.
    const csvTable mdl0 = run.read("mdl0");
    const int noest = columnOf(mdl0, "_NOEST_"), type = columnOf(mdl0, "_PARMTYPE_");
    ASSERT_GE(noest, 0);
    ASSERT_GE(type, 0);
    const std::string text = testing::readFile(run.folder() / "mdl0.csv");
    std::string fixed;
    std::size_t arma = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      std::vector<std::string> fields;
      for (std::size_t f = at;;) {
        const std::size_t comma = std::min(text.find(',', f), end);
        fields.push_back(text.substr(f, comma - f));
        if (comma == end) break;
        f = comma + 1;
      }
      if (fields.size() > static_cast<std::size_t>(std::max(noest, type)) &&
          (fields[type] == "MA" || fields[type] == "AR")) {
        fields[noest] = "1";
        ++arma;
      }
      for (std::size_t f = 0; f < fields.size(); ++f)
        fixed += (f ? "," : "") + fields[f];
      fixed += "\n";
      at = end + 1;
    }
    ASSERT_EQ(arma, 2u);
    run.writeText("fixed", fixed);
    ASSERT_EQ(run.run(proc + " outstat=d.stat1 mdlinfoin=d.fixed"
                             " mdlinfoout=d.mdl1; var y;\n" +
                          c.x11 + " output out=d.out1 b1 d10 d11 d12 d13; run;\n",
                      log),
              0)
        << log;
    // The same rows; the ARMA rows differ only in being fixed (no standard
    // error or test of a fixed coefficient).
    const csvTable mdl1 = run.read("mdl1");
    ASSERT_EQ(mdl1.size(), mdl0.size());
    ASSERT_EQ(mdl1[0], mdl0[0]);
    for (std::size_t i = 1; i < mdl0.size(); ++i) {
      const bool isArma = mdl0[i][static_cast<std::size_t>(type)] == "MA" ||
                          mdl0[i][static_cast<std::size_t>(type)] == "AR";
      for (std::size_t f = 0; f < mdl0[0].size(); ++f) {
        const std::string& name = mdl0[0][f];
        if (isArma && (name == "_NOEST_" || name == "_STDERR_" ||
                       name == "_TVALUE_" || name == "_PVALUE_"))
          continue;
        EXPECT_EQ(mdl1[i][f], mdl0[i][f]) << "row " << i << " " << name;
      }
    }
    EXPECT_EQ(run.read("stat1"), run.read("stat0"));
    // The series' tables (the step with the statements writes the event
    // regressors too).
    const csvTable out0 = run.read("out0"), out1 = run.read("out1");
    ASSERT_EQ(out1.size(), out0.size());
    for (const char* table : {"date", "y_B1", "y_D10", "y_D11", "y_D12", "y_D13"}) {
      SCOPED_TRACE(table);
      ASSERT_GE(columnOf(out1, table), 0);
      for (std::size_t i = 1; i < out0.size(); ++i)
        EXPECT_EQ(column(out1, i, table), column(out0, i, table)) << "row " << i;
    }
  }
}

}  // namespace
}  // namespace zov
