// Fixed regression coefficients in a whole run: the fixed regressors are
// held out of the fit, so their values stand as given while the free ones
// are estimated, and the automatic transformation refuses them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// PREDEFINED=(TD EASTER(8)) with the six day contrasts fixed; `easter` is
// the Easter value with or without its F flag.
std::string program(const std::string& transform, const std::string& easter) {
  return "proc x13 data=d.one date=date mdlinfoout=d.mi;\n var y;\n"
         " transform function=" +
         transform +
         ";\n regression predefined=(td easter(8)) /"
         " b=(0.01 f 0.01 f -0.01 f 0 f 0.01 f -0.02 f 0.02 f " +
         easter + ");\n arima model=((0,1,1)(0,1,1)); estimate;\nrun;\n";
}

TEST(FixedCoefficients, AutomaticTransformationRefusesThem) {
  struct Case {
    const char* easter;
    bool refused;
  } const cases[] = {{"0.02 f", true}, {"0.02", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.easter);
    scratchRun run("fixedauto");
    run.writeSeries("one", 12, seasonalWalk(120, 12, 5));
    std::string log;
    run.run(program("auto", c.easter), log);
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(log.find("Fixed regression coefficients cannot be used with the "
                       "automatic transformation.") != std::string::npos,
              c.refused)
        << log;
  }
  // Without F flags the values are starting values only.
  scratchRun run("freeauto");
  run.writeSeries("one", 12, seasonalWalk(120, 12, 5));
  std::string log;
  EXPECT_EQ(run.run("proc x13 data=d.one date=date;\n var y;\n"
                    " transform function=auto;\n"
                    " regression predefined=easter(8) / b=(0.02);\n"
                    " arima model=((0,1,1)(0,1,1)); estimate;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(log.find("Fixed regression coefficients"), std::string::npos)
      << log;
}

// The REG rows of the day contrasts (Mon to Sat) in MDLINFOOUT= `mi`, each
// expected fixed at its value: how many were found.
int fixedDaysSeen(const zov::testing::csvTable& mi,
                  const std::array<double, 6>& values) {
  const int var = columnOf(mi, "_DSVAR_"), noest = columnOf(mi, "_NOEST_"),
            est = columnOf(mi, "_EST_"), part = columnOf(mi, "_MODELTYPE_");
  if (var < 0 || noest < 0 || est < 0 || part < 0) return -1;
  const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int seen = 0;
  for (std::size_t i = 1; i < mi.size(); ++i) {
    const auto& row = mi[i];
    if (row[static_cast<std::size_t>(part)] != "REG") continue;
    const std::string& name = row[static_cast<std::size_t>(var)];
    for (std::size_t d = 0; d < 6; ++d)
      if (name == days[d]) {
        ++seen;
        EXPECT_EQ(row[static_cast<std::size_t>(noest)], "1") << name;
        EXPECT_DOUBLE_EQ(std::stod(row[static_cast<std::size_t>(est)]),
                         values[d])
            << name;
      }
  }
  return seen;
}

// The fixed day contrasts keep their values in MDLINFOOUT=; the free Easter
// coefficient is estimated.
TEST(FixedCoefficients, FixedValuesStandFreeOnesAreEstimated) {
  scratchRun run("fixedlog");
  run.writeSeries("one", 12, seasonalWalk(120, 12, 5));
  std::string log;
  ASSERT_EQ(run.run(program("log", "0.02"), log), 0) << log;
  const zov::testing::csvTable mi = run.read("mi");
  EXPECT_EQ(fixedDaysSeen(mi, {0.01, 0.01, -0.01, 0, 0.01, -0.02}), 6);
  const int var = columnOf(mi, "_DSVAR_"), noest = columnOf(mi, "_NOEST_"),
            est = columnOf(mi, "_EST_");
  int easter = 0;
  for (std::size_t i = 1; i < mi.size(); ++i) {
    const auto& row = mi[i];
    if (row[static_cast<std::size_t>(var)] != "easter") continue;
    ++easter;
    EXPECT_EQ(row[static_cast<std::size_t>(noest)], "0");
    // estimated, not its starting value
    EXPECT_NE(std::stod(row[static_cast<std::size_t>(est)]), 0.02);
  }
  EXPECT_EQ(easter, 1);
}

// PICKMDL METHOD=BEST chooses a candidate that is not the last one tried,
// and the selection puts it back and estimates it again: the fixed day
// contrasts come back fixed, with the values given, beside it.
TEST(FixedCoefficients, ChosenCandidateKeepsThem) {
  scratchRun run("fixedpick");
  run.writeText("one", zov::testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                              "/examples/data/airline.csv"));
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.one date=date mdlinfoout=d.mi;\n"
                    " var passengers;\n transform function=log;\n"
                    " regression predefined=td /"
                    " b=(0.002 f 0.001 f -0.001 f 0 f 0.001 f -0.002 f);\n"
                    " pickmdl method=best;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  // DEFAULT2 of the five is chosen: restored, not left from the last fit.
  const std::string listing = run.listing();
  const std::size_t chosen = listing.find("DEFAULT2   (0 1 2)(0 1 1)");
  ASSERT_NE(chosen, std::string::npos) << listing;
  const std::size_t end = listing.find('\n', chosen);
  EXPECT_NE(listing.substr(chosen, end - chosen).find("Yes"), std::string::npos)
      << listing.substr(chosen, end - chosen);
  EXPECT_EQ(fixedDaysSeen(run.read("mi"),
                          {0.002, 0.001, -0.001, 0, 0.001, -0.002}),
            6);
}

// The model description names a fixed holiday regressor, held out of the
// fit, with its window; a free one is not held out.
TEST(FixedCoefficients, HeldOutRegressorDescribedWithItsWindow) {
  struct Case {
    const char* easter;
    bool heldOut;
  } const cases[] = {{"0.02 f", true}, {"0.02", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.easter);
    scratchRun run("heldout");
    run.writeSeries("one", 12, seasonalWalk(120, 12, 5));
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x13 data=d.one date=date;\n var y;\n"
                                  " transform function=log;\n"
                                  " regression predefined=easter(8) / b=(") +
                          c.easter +
                          ");\n arima model=((0,1,1)(0,1,1)); estimate;\n"
                          "run;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    EXPECT_EQ(listing.find("Held out of the fit (fixed)  Easter[8]\n") !=
                  std::string::npos,
              c.heldOut)
        << listing;
    EXPECT_EQ(listing.find("Held out of the fit") != std::string::npos,
              c.heldOut);
  }
}

}  // namespace

// A stored Box-Cox power of -3 on the airline passengers: two forecasts
// (July and December 1962) have no value on the scale of the data.  The
// forecast table takes them back first, and the series with its forecasts
// is taken back again for the adjustment; the values are said once (with
// the upper limits the printed table takes back), by their date, whether or
// not the forecast table is printed.
TEST(FixedCoefficients, StoredPowerValuesWithoutInverseSaidOnce) {
  std::string data = "date,passengers\n";
  for (const std::string& line :
       zov::testing::sourceDataLines("examples/data/airline.csv"))
    data += line + "\n";
  const std::string stored =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
      "_VALUE_,_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n"
      "passengers,ARIMA,FORECAST,TRANSFORM,BOXCOX,passengers,-3,,,,,\n"
      "passengers,ARIMA,FORECAST,NONSEASONAL,DIF,passengers,,,1,,,\n"
      "passengers,ARIMA,FORECAST,SEASONAL,DIF,passengers,,,1,,,\n"
      "passengers,ARIMA,FORECAST,NONSEASONAL,MA,passengers,,1,1,,,0.4\n"
      "passengers,ARIMA,FORECAST,SEASONAL,MA,passengers,,2,1,,,0.6\n";
  for (const char* options : {"", " noprint plots=none"}) {
    SCOPED_TRACE(options);
    scratchRun run("storedpower");
    run.writeText("air", data);
    run.writeText("mi", stored);
    std::string log;
    run.run(std::string("proc x13 data=d.air date=date") + options +
                " mdlinfoin=d.mi;\n var passengers; estimate;"
                " forecast lead=24; x11;\nrun;\n",
            log);
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(zov::testing::occurrences(
                  log, "values cannot be taken back from the power "
                       "transformation, the first of them at "),
              1u)
        << log;
    // Nor by their place in the extended series.
    EXPECT_EQ(log.find("the first of them value 163"), std::string::npos)
        << log;
  }
}
