// The prior-factor table (A2) of a run whose regARIMA stage moves the
// leap-year factors into or out of the prior adjustment: OUT= and the
// listing hold the factors the passes divide by, not those the first pass
// started from.  Factors that the passes take as trading-day factors (A6)
// are not shown again as prior factors.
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

// Occurrences of `text` in `listing`.
int count(const std::string& listing, const std::string& text) {
  int n = 0;
  for (auto at = listing.find(text); at != std::string::npos;
       at = listing.find(text, at + 1))
    ++n;
  return n;
}

TEST(PriorTables, FollowTheTradingDayTests) {
  // Airline passengers dated from January 1990 (D.SERIES) and as published,
  // from January 1949 (D.AIR49); a copy of D.SERIES with June 1995 missing
  // (D.GAP) has its missing-value column (MV1) saved after A2.
  const std::vector<double> y = zov::testing::sampleSeries("airline.csv");
  scratchRun run("prior-tables");
  run.writeSeries("series", 12, y);
  std::vector<double> gap = y;
  gap[65] = zov::testing::kMissing;
  run.writeSeries("gap", 12, gap);
  run.writeSeries("air49", 12, y, 1949);
  const struct {
    const char* data;
    int firstYear;
    const char* model;
    bool td;     // the trading day (and its leap-year factors) stays
    bool prior;  // the leap-year factors are prior factors of the passes
  } cases[] = {
      // No prior factor before the stage: the AICC test brings in TD and
      // with it the leap-year factors (as in leap_year_prior_test.cc),
      // which join the trading-day factors.
      {"series", 1990, " regression aictest=td;\n automdl;\n", true, false},
      // TD given without a test, with June 1995 missing: the leap-year
      // factors are prior factors at the first pass and trading-day factors
      // in the later passes.
      {"gap", 1990,
       " regression predefined=td;\n arima model=((0,1,1)(0,1,1));\n", true,
       false},
      // The leap year adjusted for without trading day, with June 1995
      // missing: A2 still waits for the stage, whose missing-value column
      // comes after it.
      {"gap", 1990,
       " adjust predefined=lpyear;\n arima model=((0,1,1)(0,1,1));\n",
       false, true},
      // The leap-year factors of TD are prior factors at the first pass; the
      // calendar t-tests drop TD and the factors with it.
      {"air49", 1949, " regression predefined=td aictest=td;\n automdl;\n",
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.") + c.data +
                                   " date=date;\n var y;\n" +
                                   " transform function=log;\n" + c.model +
                                   " estimate exact=arma;\n x11;\n"
                                   " output out=d.out a1 a2 a6 mv1 b1;\nrun;\n",
                               log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const std::string listing = run.listing();
    const csvTable out = run.read("out");
    ASSERT_EQ(out.size(), y.size() + 1);
    bool td = false;  // trading-day factors (A6) in the passes
    for (int r = 1; r <= static_cast<int>(y.size()); ++r)
      td = td || !std::isnan(numberAt(out, r, "y_A6"));
    ASSERT_EQ(td, c.td) << c.data;
    // Where the leap-year factors went, said when OUT= asks for A2.
    EXPECT_EQ(log.find("its leap-year factors are part of its trading-day "
                       "factors (table A6)") != std::string::npos,
              c.td)
        << log;
    const bool gap = std::string(c.data) == "gap";
    for (int r = 1; r <= static_cast<int>(y.size()); ++r) {
      const int month = (r - 1) % 12 + 1, year = c.firstYear + (r - 1) / 12;
      const double leap = month != 2      ? 1.0
                          : year % 4 == 0 ? 29 / 28.25
                                          : 28 / 28.25;
      const double a1 = numberAt(out, r, "y_A1"), a2 = numberAt(out, r, "y_A2"),
                   a6 = numberAt(out, r, "y_A6"), b1 = numberAt(out, r, "y_B1"),
                   mv1 = numberAt(out, r, "y_MV1");
      // The prior factors the passes used; without any, the column is left
      // empty.
      if (c.prior)
        EXPECT_DOUBLE_EQ(a2, leap) << c.data << " row " << r;
      else
        EXPECT_TRUE(std::isnan(a2)) << c.data << " row " << r;
      // With TD the passes take the leap-year factors as trading-day
      // factors (A6), which in a 28-day February are the leap-year factor
      // alone.
      if (c.td && month == 2 && year % 4 != 0) {
        EXPECT_NEAR(a6, leap, 1e-12) << c.data << " row " << r;
      }
      // With a missing value, the series with its estimate in place (MV1,
      // saved by the stage after A2) is what B1 divides: B1 is the series
      // over the factors of its row.
      const double series = gap ? mv1 : a1;
      const double factors =
          (std::isnan(a6) ? 1.0 : a6) * (std::isnan(a2) ? 1.0 : a2);
      EXPECT_NEAR(b1, series / factors, 1e-9 * series)
          << c.data << " row " << r;
    }
    // The listing shows A2 once, after the model's tables and before the B
    // tables; without prior factors it shows none.
    const std::string a2 = "\nA2  Prior-adjustment factors";
    EXPECT_EQ(count(listing, a2), c.prior ? 1 : 0) << c.data;
    if (c.prior) {
      const auto at = listing.find(a2);
      EXPECT_LT(listing.find("Forecasts of the Transformed"), at) << c.data;
      EXPECT_LT(at, listing.find(gap ? "\nMV1  " : "\nB1  ")) << c.data;
    }
  }
}

// D16, the combined adjustment factors, holds the prior factor of its own
// date: A1 = D11 x D16 and D16 = D10 x A2 at every observation, with and
// without backcasts before the series.
TEST(PriorTables, CombinedFactorsHoldEachDatesOwnPriorFactor) {
  struct Case {
    const char* prior;     // ADJUST PREDEFINED=
    const char* forecast;  // a FORECAST statement, or none
  } const cases[] = {
      {"lom", ""},
      {"lom", " forecast lead=12 backcast=12;\n"},
      {"lpyear", " forecast backcast=12;\n"},
  };
  const std::string airline =
      zov::testing::readFile(std::string(ZOV_SOURCE_DIR) +
                             "/examples/data/airline.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prior) + c.forecast);
    scratchRun run("priord16");
    run.writeText("air", airline);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.air date=date;\n"
                                  " var passengers;\n"
                                  " transform function=log;\n"
                                  " adjust predefined=") +
                          c.prior +
                          ";\n arima model=((0,1,1)(0,1,1));\n" +
                          c.forecast +
                          " x11;\n output out=d.o a1 a2 d10 d11 d16;\nrun;\n",
                      log),
              0)
        << log;
    const csvTable o = run.read("o");
    int observations = 0;
    for (std::size_t i = 1; i < o.size(); ++i) {
      const double a1 = numberAt(o, i, "passengers_A1");
      if (std::isnan(a1)) continue;
      ++observations;
      SCOPED_TRACE(o[i][0]);
      const double d16 = numberAt(o, i, "passengers_D16");
      EXPECT_NEAR(numberAt(o, i, "passengers_D11") * d16 / a1, 1.0, 1e-12);
      EXPECT_NEAR(d16 / (numberAt(o, i, "passengers_D10") *
                         numberAt(o, i, "passengers_A2")),
                  1.0, 1e-12);
    }
    EXPECT_EQ(observations, 144);
  }
}

// The summary of the model names the prior adjustment of the series, on
// each path that describes a model: a model given, a model chosen from the
// candidate list, and identification.  A series without one has no row.
TEST(PriorTables, ModelSummaryNamesThePriorAdjustment) {
  scratchRun run("prior-summary");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  run.writeSeries("gas", 4, zov::testing::sampleSeries("ukgas.csv"), 1960);
  const char* const kRow = "\nPrior Adjustment ";
  const struct {
    const char* data;
    const char* statements;
    const char* expected;  // the row's value; null: no row
  } cases[] = {
      {"air", " adjust predefined=lom;\n arima model=((0,1,1)(0,1,1));\n",
       "the length-of-month adjustment"},
      {"air", " adjust predefined=lpyear;\n arima model=((0,1,1)(0,1,1));\n",
       "the leap-year adjustment"},
      {"gas", " adjust predefined=loq;\n arima model=((0,1,1)(0,1,1));\n",
       "the length-of-quarter adjustment"},
      {"air", " adjust predefined=lom;\n pickmdl;\n",
       "the length-of-month adjustment"},
      {"air", " adjust predefined=lom;\n identify diff=(1) sdiff=(1);\n",
       "the length-of-month adjustment"},
      {"air", " arima model=((0,1,1)(0,1,1));\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.") + c.data +
                          " date=date;\n var y;\n transform function=log;\n" +
                          c.statements + "run;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    if (c.expected == nullptr) {
      EXPECT_EQ(count(listing, kRow), 0);
      continue;
    }
    const auto at = listing.find(kRow);
    ASSERT_NE(at, std::string::npos);
    const std::string line =
        listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
  }
}

}  // namespace
