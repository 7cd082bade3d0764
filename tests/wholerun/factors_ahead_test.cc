// X11 OUTFCST on a series without a model: no forecasts extend it, so
// OUT= carries one year of seasonal factors past the last observation
// (the year ahead the listing prints under D10).  Those rows carry their
// dates and D10's factors; the adjusted series is empty there, and the
// rows of the observations are those of the run without OUTFCST.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::numberAt;
using zov::testing::observationDate;
using zov::testing::scratchRun;

TEST(FactorsAhead, OutfcstWithoutAModelSavesAYearOfDatedFactors) {
  struct Case {
    const char* name;
    int period;
    int count;
  } const cases[] = {{"monthly", 12, 144}, {"quarterly", 4, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("factorsahead");
    run.writeSeries("s", c.period,
                    zov::testing::airlineSeries(c.count, 0.4, 0.6, 0.04, 7));
    const std::string head = "proc x12 data=d.s date=date; var y;\n x11";
    const std::string tail = ";\n output out=d.";
    std::string log;
    ASSERT_EQ(run.run(head + tail + "a d10 d11;\nrun;\n", log), 0) << log;
    ASSERT_EQ(run.run(head + " outfcst" + tail + "b d10 d11;\nrun;\n", log), 0)
        << log;
    const csvTable a = run.read("a"), b = run.read("b");
    ASSERT_EQ(a.size(), static_cast<std::size_t>(c.count) + 1);
    ASSERT_EQ(b.size(), a.size() + static_cast<std::size_t>(c.period));
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    for (int k = c.count; k < c.count + c.period; ++k) {
      const std::size_t row = static_cast<std::size_t>(k) + 1;
      EXPECT_EQ(b[row][0], observationDate(c.period, k)) << row;
      const double factor = numberAt(b, row, "y_D10");
      EXPECT_TRUE(std::isfinite(factor) && factor > 0) << row;
      EXPECT_TRUE(std::isnan(numberAt(b, row, "y_D11"))) << row;
    }
  }
}

// FORECAST OUTFCST in a step without an ARIMA part makes no forecast, as
// its WARNING says: OUT= is that of the step without it.  X11 OUTFCST beside
// it still saves the year of factors ahead, as it does alone.
TEST(FactorsAhead, ForecastOutfcstWithoutAModelAddsNoRow) {
  scratchRun run("forecastoutfcst");
  run.writeSeries("s", 12, zov::testing::airlineSeries(144, 0.4, 0.6, 0.04, 7));
  const std::string head =
      "proc x12 data=d.s date=date; var y; transform function=log;\n x11";
  std::string log;
  const auto out = [&](const std::string& x11, const std::string& forecast,
                       const std::string& member) {
    EXPECT_EQ(run.run(head + x11 + ";\n" + forecast + " output out=d." +
                          member + " a1 d10 d11;\nrun;\n",
                      log),
              0)
        << log;
    return run.read(member);
  };
  const csvTable none = out("", "", "none");
  ASSERT_EQ(none.size(), 145u);
  EXPECT_EQ(out("", " forecast outfcst;\n", "fc"), none);
  EXPECT_NE(log.find("no forecast or backcast is made"), std::string::npos)
      << log;
  const csvTable x11 = out(" outfcst", "", "x11");
  ASSERT_EQ(x11.size(), 157u);
  EXPECT_EQ(out(" outfcst", " forecast outfcst;\n", "both"), x11);
}

}  // namespace
