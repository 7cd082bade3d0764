// The leap-year effect of a log model with trading day is taken out by
// leap-year factors (29/28.25 in leap Februaries, 28/28.25 in the others),
// dated like the series even with backcasts, which the passes join to the
// trading-day factors (A6; A2 stays empty), and B1 is the series over them.
// When the automatic model drops the trading day, the leap-year factors
// leave the series with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::csvTable;
using zov::testing::scratchRun;

// A1, A2, A6 (trading-day factors) and B1 of OUT= row r (from 1).
struct row {
  double a1, a2, a6, b1;
};
row rowOf(const csvTable& out, int r) {
  const auto value = [&](const char* name) {
    const int c = columnOf(out, name);
    EXPECT_GE(c, 0) << name;
    const std::string& cell =
        out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    // No A2 or A6: no prior or trading-day factor.
    return cell.empty() ? 1.0 : std::stod(cell);
  };
  return {value("y_A1"), value("y_A2"), value("y_A6"), value("y_B1")};
}

TEST(LeapYearPrior, TransformationTestAndTradingDayTests) {
  // Airline passengers dated from January 1990 (D.SERIES) and as published,
  // from January 1949 (D.AIR49).
  const std::vector<double> y = zov::testing::sampleSeries("airline.csv");
  scratchRun run("leap-year-prior");
  run.writeSeries("series", 12, y);
  run.writeSeries("air49", 12, y, 1949);
  const struct {
    const char* data;
    int firstYear, leapYear;
    const char* statements;
    int td;             // the trading day at the end: 1 stays, 0 goes
    bool priorAtStart;  // prior factors before the first pass
  } cases[] = {
      // The transformation test chooses the log and makes the leap-year
      // regressor of TD a prior adjustment, dated right with backcasts.
      {"series", 1990, 1992,
       " transform function=auto;\n regression predefined=td;\n"
       " arima model=((0,1,1)(0,1,1));\n forecast nback=12;\n",
       1, true},
      // The AICC test adds TD with the leap-year prior factors and keeps
      // it, and so do the calendar t-tests.
      {"series", 1990, 1992,
       " transform function=log;\n regression aictest=td;\n automdl;\n", 1,
       false},
      // The AICC test keeps TD with its leap-year prior factors (976.53
      // against 987.38, as regressor_tests_test.cc has it from R), the
      // calendar t-tests then drop it (no |t| reaches 1.96): the leap-year
      // factors leave the prior adjustment.
      {"air49", 1949, 1952,
       " transform function=log;\n regression predefined=td aictest=td;\n"
       " automdl;\n",
       0, false},
  };
  for (const auto& c : cases) {
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.") + c.data +
                                   " date=date;\n var y;\n" + c.statements +
                                   " estimate exact=arma;\n x11;\n"
                                   " output out=d.out a1 a2 a6 b1;\nrun;\n",
                               log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const bool td = run.listing().find("Trading Day  Mon") != std::string::npos;
    EXPECT_EQ(td, c.td != 0) << c.statements;
    const csvTable out = run.read("out");
    ASSERT_EQ(out.size(), y.size() + 1);
    // February of the first year and of the leap year, March after it.
    const int leapRow = 2 + 12 * (c.leapYear - c.firstYear);
    const row leapFeb = rowOf(out, leapRow), plainFeb = rowOf(out, 2),
              march = rowOf(out, leapRow + 1);
    // The leap-year factors are trading-day factors of the passes, or
    // leave with the trading day: never prior factors in A2 beside them.
    for (const row& r : {leapFeb, plainFeb, march})
      EXPECT_DOUBLE_EQ(r.a2, 1.0) << c.statements;
    // The passes join the leap-year factors to the trading-day factors
    // (A6); a 28-day February has no day-of-week effect, so A6 is its
    // leap-year factor alone, or 1 without trading day.  B1 is the series
    // over A6: the leap-year factors leave it with the trading day.
    EXPECT_NEAR(plainFeb.a6, td ? 28 / 28.25 : 1.0, 1e-12) << c.statements;
    for (const row& r : {leapFeb, plainFeb, march})
      EXPECT_NEAR(r.b1, r.a1 / r.a6, 1e-9) << c.statements;
  }
}

// When the transformation test keeps the series as it is, the leap-year
// effect of TD is a regressor again and no prior adjustment remains: the
// run matches FUNCTION=NONE in what it adjusts for, so the forecast tables
// are those of the series (not of a prior-adjusted series) and the stored
// model holds no leap-year adjustment beside its leap-year regressor.
TEST(LeapYearPrior, TransformationTestChoosingNoneKeepsNoPriorAdjustment) {
  // 100 ln(airline passengers): the log of it is not chosen.
  std::vector<double> y = zov::testing::sampleSeries("airline.csv");
  for (double& v : y) v = 100 * std::log(v);
  scratchRun run("leap-year-none");
  run.writeSeries("series", 12, y);
  const auto listingOf = [&](const std::string& function) {
    std::string log;
    const int status = run.run(
        "proc x12 data=d.series date=date mdlinfoout=d.model_" + function +
            ";\n var y;\n transform function=" + function +
            ";\n regression predefined=td;\n arima model=((0,1,1)(0,1,1));\n"
            " forecast lead=12;\n x11;\nrun;\n",
        log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    return run.listing();
  };
  const std::string automatic = listingOf("auto"), none = listingOf("none");
  EXPECT_NE(automatic.find("No transformation"), std::string::npos);
  for (const std::string* listing : {&automatic, &none}) {
    EXPECT_NE(listing->find("Leap Year    Leap Year"), std::string::npos);
    EXPECT_NE(listing->find("Forecasts of the Series"), std::string::npos);
    EXPECT_EQ(listing->find("Prior-Adjusted"), std::string::npos);
  }
  // The stored models: the regressors, and no ADJUST record in either.
  for (const char* member : {"model_auto", "model_none"}) {
    const csvTable model = run.read(member);
    ASSERT_GT(model.size(), 1u) << member;
    int adjust = 0, leapRegressor = 0;
    for (const auto& row : model) {
      for (const std::string& cell : row) adjust += cell == "ADJUST";
      if (row.size() > 4 && row[1] == "REG" && row[4] == "LPYEAR")
        ++leapRegressor;
    }
    EXPECT_EQ(adjust, 0) << member;
    EXPECT_EQ(leapRegressor, 1) << member;
  }
}

// The Ljung-Box check may take the default model back after the
// trading-day test of the pass added TD with its leap-year prior factors:
// the default model comes back with the series it was fitted to, so the
// run adjusts as the same model stated does, with no prior factors.
// Rear-seat casualties of the seat-belt data (1969-1984) under the log:
// the test keeps TD for the default model and the calendar t-tests drop
// it; the pass's test adds it again to the identified (1 0 1)(0 1 1), whose
// AR coefficient near one sends the check back to the default model.
TEST(LeapYearPrior, DefaultModelTakenBackKeepsItsSeries) {
  const std::vector<double> y =
      zov::testing::sampleSeries("tests/corpus/series/seatbelts_rear.csv");
  scratchRun run("leap-year-taken-back");
  run.writeSeries("series", 12, y, 1969);
  const auto outOf = [&](const std::string& model) {
    std::string log;
    const int status = run.run(
        "proc x12 data=d.series date=date;\n var y;\n"
        " transform function=log;\n" +
            model + " x11;\n output out=d.out a1 a2 b1 d11;\nrun;\n",
        log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    return run.read("out");
  };
  const csvTable stated = outOf(" arima model=((0,1,1)(0,1,1));\n estimate;\n");
  const csvTable automatic =
      outOf(" regression aictest=td;\n automdl;\n outlier;\n");
  const std::string listing = run.listing();
  ASSERT_NE(listing.find("The default model (0 1 1)(0 1 1) replaces the "
                         "identified model."),
            std::string::npos);
  EXPECT_EQ(listing.find("Trading Day  Mon"), std::string::npos);
  EXPECT_EQ(listing.find("Prior-Adjusted"), std::string::npos);
  ASSERT_EQ(automatic.size(), y.size() + 1);
  ASSERT_EQ(stated.size(), automatic.size());
  const int a1 = columnOf(automatic, "y_A1"), a2 = columnOf(automatic, "y_A2"),
            b1 = columnOf(automatic, "y_B1"),
            d11 = columnOf(automatic, "y_D11");
  ASSERT_TRUE(a1 >= 0 && a2 >= 0 && b1 >= 0 && d11 >= 0);
  for (std::size_t r = 1; r < automatic.size(); ++r) {
    const auto& row = automatic[r];
    EXPECT_EQ(row[static_cast<std::size_t>(a2)], "") << row[0];
    EXPECT_EQ(row[static_cast<std::size_t>(b1)],
              row[static_cast<std::size_t>(a1)])
        << row[0];
    // The estimates differ from the stated model's by the estimation's
    // tolerance (the fit starts from other values): D11 by 1.3e-5 at most.
    // With the leap-year factors left in the series it differs by up to
    // 2.8 per cent.
    const double mine = std::stod(row[static_cast<std::size_t>(d11)]);
    const double theirs = std::stod(stated[r][static_cast<std::size_t>(d11)]);
    EXPECT_NEAR(mine / theirs, 1.0, 1e-4) << row[0];
  }
}

}  // namespace
