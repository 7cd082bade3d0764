// The per-variable driver and a series that cannot be fetched from the
// group's utility file: the series fails and is not analysed from what the
// series buffer held before; the next variable is tried.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "entry/series_setup.h"
#include "numeric/missing.h"
#include "stages/variable_driver.h"
#include "stmt_fixture.h"
#include "tsdata/step_data.h"
#include "zov/codes.h"

namespace zov {
namespace {

using DriverFetch = testing::statementTest;

TEST_F(DriverFetch, UnreadableSeriesFailsWithoutBeingAnalysed) {
  x12MainStructure& s = state();
  stepVariable vars[2];
  const char* names[2] = {"SALES", "COST"};
  for (int k = 0; k < 2; ++k) {
    std::memset(vars[k].name, ' ', sizeof vars[k].name);
    vars[k].nameLength = static_cast<std::int16_t>(std::strlen(names[k]));
    std::memcpy(vars[k].name, names[k], std::strlen(names[k]));
    vars[k].position = k;
  }
  s.analysisVars = vars;
  s.analysisCount = 2;
  s.groupObservations = 12;
  // What an earlier series left in the buffer; the transposed file is not
  // there, so no row of it can be read.
  std::vector<double> buffer(12, 100.0);
  s.seriesBuffer = buffer.data();
  s.inputPair[1] = nullptr;

  x12vdrv(s, &setUpSeries);

  // Both variables were tried and failed; nothing was set up for them (no
  // specification message), and the step records an internal error.
  EXPECT_EQ(s.currentVariable, 1);
  EXPECT_EQ(s.seriesFailed, 1);
  EXPECT_STREQ(s.seriesName, "COST");
  EXPECT_TRUE(testing::recorded().empty());
  EXPECT_EQ(host().returnCode(), kRcInternal);
  EXPECT_TRUE(host().logContains("Error in ztget. Error code is 2"));
  s.analysisVars = nullptr;
  s.seriesBuffer = nullptr;
}

}  // namespace
}  // namespace zov
