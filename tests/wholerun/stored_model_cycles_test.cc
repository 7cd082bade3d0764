// A model saved with MDLINFOOUT= and used again with MDLINFOIN= month after
// month: every regressor it was read with (the outlier the search found,
// an event, trading day, Easter) is written again with its kind and name,
// so any number of save-and-reuse cycles give the same model and the same
// adjusted series.
#include <gtest/gtest.h>

#include <cstdlib>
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
  const char* kKeys[] = {"_MODELTYPE_", "_MODELPART_", "_COMPONENT_",
                         "_PARMTYPE_",  "_DSVAR_",     "_VALUE_",
                         "_FACTOR_",    "_LAG_",       "_NOEST_",
                         "_SCORE_",     "_LABEL_"};
  for (const char* member : {"gen2", "gen3"}) {
    SCOPED_TRACE(member);
    const csvTable later = run.read(member);
    ASSERT_EQ(later.size(), first.size());
    for (std::size_t i = 1; i < first.size(); ++i) {
      for (const char* key : kKeys)
        EXPECT_EQ(column(later, i, key), column(first, i, key))
            << "row " << i << " " << key;
      EXPECT_TRUE(agree(numberAt(later, i, "_EST_"), numberAt(first, i, "_EST_"),
                        1e-3) ||
                  (std::isnan(numberAt(later, i, "_EST_")) &&
                   std::isnan(numberAt(first, i, "_EST_"))))
          << "row " << i;
    }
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

}  // namespace
}  // namespace zov
