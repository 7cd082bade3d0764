// PICKMDL candidates that cannot be estimated: the selection says so in a
// note and goes on without them, and the step writes what it adjusted
// whatever the unit of the series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The lines of the log that hold `what`.
int count(const std::string& log, const std::string& what) {
  int n = 0;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    if (log.substr(at, end - at).find(what) != std::string::npos) ++n;
    at = end + 1;
  }
  return n;
}

// The oil price series of tests/wholerun/data (mostly zeros) times `unit`,
// as D.OIL (date,y).
void writeOil(const scratchRun& run, double unit) {
  std::string text = "date,y\n";
  for (const std::string& line : zov::testing::sourceDataLines(
           "tests/wholerun/data/usmacroswm_oil.csv")) {
    const std::size_t comma = line.find(',');
    const std::string value = line.substr(comma + 1);
    text += line.substr(0, comma) + ',' +
            (value.empty()
                 ? std::string()
                 : zov::testing::cell(std::strtod(value.c_str(), nullptr) *
                                      unit)) +
            '\n';
  }
  run.writeText("oil", text);
}

TEST(PickmdlCandidates, FailedCandidateDoesNotFailTheStepAtAnyUnit) {
  // At units 1, 1e-3, 1e3 and 1e5 the fourth default candidate's estimate
  // is not invertible; at 10 it is not.  No candidate passes at any unit,
  // so the additive X-11 adjusts the series as it stands, and D11 is the
  // same in every unit.
  const double units[] = {1, 1e-3, 10, 1e3, 1e5};
  std::vector<double> d11AtOne;
  for (const double unit : units) {
    SCOPED_TRACE(unit);
    scratchRun run("pickmdl-unit");
    writeOil(run, unit);
    std::string log;
    const int status =
        run.run("proc x13 data=d.oil date=date outstat=d.stat;\n var y;\n"
                " transform function=none; pickmdl;\n x11 mode=add;\n"
                " output out=d.out a1 d11;\nrun;\n",
                log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(count(log, "No candidate model passed the checks"), 1) << log;
    ASSERT_TRUE(run.exists("out")) << log;
    EXPECT_TRUE(run.exists("stat")) << log;
    const zov::testing::csvTable out = run.read("out");
    ASSERT_EQ(out.size(), 685u);  // 1948 to 2004: 1947 is missing
    std::vector<double> d11;
    for (std::size_t row = 1; row < out.size(); ++row)
      d11.push_back(zov::testing::numberAt(out, row, "y_D11") / unit);
    if (d11AtOne.empty()) {
      d11AtOne = d11;
      continue;
    }
    for (std::size_t k = 0; k < d11.size(); ++k) {
      if (std::isnan(d11AtOne[k])) {
        EXPECT_TRUE(std::isnan(d11[k])) << "row " << k;
        continue;
      }
      EXPECT_TRUE(zov::testing::agree(d11[k], d11AtOne[k], 1e-9))
          << "row " << k << ": " << d11[k] << " against " << d11AtOne[k];
    }
  }
}

TEST(PickmdlCandidates, ZeroDifferencesSaidOnceAndTheSeriesAdjusted) {
  // Five years of one fixed pattern: every candidate's differenced series
  // is zero.  One note says so; X-11 adjusts the series without a model,
  // as when no candidate passes, and writes its data sets.
  scratchRun run("pickmdl-zero-differences");
  std::vector<double> pattern;
  for (int k = 0; k < 60; ++k) pattern.push_back(10.0 + k % 12);
  run.writeSeries("s", 12, pattern);
  std::string log;
  const int status =
      run.run("proc x13 data=d.s date=date outstat=d.stat;\n var y;\n"
              " transform function=log; pickmdl;\n x11;\n"
              " output out=d.out a1 d11;\nrun;\n",
              log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(count(log, "zero throughout"), 1) << log;
  EXPECT_EQ(count(log, "No candidate model passed the checks"), 1) << log;
  ASSERT_TRUE(run.exists("out")) << log;
  EXPECT_TRUE(run.exists("stat")) << log;
  const zov::testing::csvTable out = run.read("out");
  ASSERT_EQ(out.size(), 61u);
  // The pattern is the seasonal factor: the adjusted series is its level.
  for (std::size_t row = 1; row < out.size(); ++row)
    EXPECT_NEAR(zov::testing::numberAt(out, row, "y_D11"), 15.5, 0.5)
        << "row " << row;
}

}  // namespace
