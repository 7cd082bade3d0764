// REGRESSION NOAPPLY=: an effect that is estimated but not applied stays in
// the seasonally adjusted series, also when its regressors are predefined
// ones and not user variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::csvTable;
using zov::testing::numberAt;
using zov::testing::scratchRun;

TEST(NotAppliedEffects, PredefinedTradingDayIsEstimatedAndLeftIn) {
  const std::vector<double> y = zov::testing::sampleSeries("airline.csv");
  scratchRun run("not-applied");
  run.writeSeries("series", 12, y);
  const struct {
    const char* noApply;
    bool applied;  // the trading-day factors leave the series
  } cases[] = {{"", true}, {" noapply=(td)", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noApply);
    std::string log;
    const int status =
        run.run(std::string("proc x12 data=d.series date=date;\n var y;\n"
                            " transform function=log;\n"
                            " regression predefined=(td)") +
                    c.noApply +
                    ";\n arima model=((0,1,1)(0,1,1));\n estimate;\n x11;\n"
                    " output out=d.out a6 d10 d16 d18;\nrun;\n",
                log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    // The coefficients are estimated either way.
    EXPECT_NE(run.listing().find("Trading Day  Mon"), std::string::npos);
    const csvTable out = run.read("out");
    ASSERT_EQ(out.size(), y.size() + 1);
    for (int r = 1; r <= static_cast<int>(y.size()); ++r) {
      const double d10 = numberAt(out, r, "y_D10"),
                   d16 = numberAt(out, r, "y_D16"),
                   d18 = numberAt(out, r, "y_D18");
      if (c.applied) {
        // D16 = D10 x D18, the calendar factors of the trading day.
        ASSERT_FALSE(std::isnan(d18)) << "row " << r;
        EXPECT_NEAR(d16, d10 * d18, 1e-9 * d16) << "row " << r;
      } else {
        // No calendar factor leaves the series: D16 is D10.
        EXPECT_TRUE(std::isnan(d18)) << "row " << r;
        EXPECT_NEAR(d16, d10, 1e-12 * d16) << "row " << r;
      }
    }
  }
}

}  // namespace
