#include <gtest/gtest.h>

#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// A stored (1,1,1)(1,1,1) model with every coefficient held at its stored
// value (AR -0.094, seasonal AR 0.038 and the two MA coefficients given),
// on a 12-year monthly seasonal walk in logs.
std::string storedModel(const char* ma, const char* seasonalMa) {
  const std::string row = "y,ARIMA,FORECAST,";
  return "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
         "_VALUE_,_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n" +
         row + "TRANSFORM,LOG,y,,,,,,\n" + row +
         "NONSEASONAL,DIF,y,,,1,,,\n" + row + "SEASONAL,DIF,y,,,1,,,\n" +
         row + "NONSEASONAL,AR,y,,1,1,,1,-0.0941257\n" + row +
         "SEASONAL,AR,y,,2,1,,1,0.03792764\n" + row +
         "NONSEASONAL,MA,y,,1,1,,1," + ma + "\n" + row +
         "SEASONAL,MA,y,,2,1,,1," + seasonalMa + "\n";
}

}  // namespace

// SEATS on a model whose MA part is not invertible: a stored model with
// a seasonal MA of 0.99999999 has a root on the unit circle, where the
// components are not identified; SEATS says so and leaves them all
// missing.  A 60-month random walk with a fixed seasonal pattern under
// (2,1,2)(0,1,1) has its maximum likelihood on the unit circle, at a
// seasonal MA of 1 (to eight digits, log likelihood 145.6371; R stops
// inside the circle at 0.9876 with 145.6154: `x <- ts(log(y), frequency =
// 12); arima(x, c(2,1,2), c(0,1,1), method = "ML")` on the series written
// below); the estimation puts that root at 1e-4 of the circle, where the
// model has no admissible decomposition, and the components are missing
// as well.  The airline model on the same series (seasonal MA 0.9946) is
// decomposed.
TEST(SeatsUnitRoot, NonInvertibleModelIsRefusedWithItsReason) {
  struct Case {
    const char* model;  // estimated, or nullptr for the stored model
    const char* refusal;
  } const cases[] = {
      {"(2,1,2)(0,1,1)",
       "The model (2 1 2)(0 1 1) of series y has no admissible SEATS "
       "decomposition"},
      {"(0,1,1)(0,1,1)", nullptr},
      {nullptr,
       "the MA part of its model (1 1 1)(1 1 1) has a root on the unit "
       "circle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model ? c.model : "stored");
    scratchRun run("seatsunit");
    run.writeSeries("w", 12, seasonalWalk(60, 12, 325));
    run.writeText("mi", storedModel("0.5", "0.99999999"));
    const std::string statements =
        c.model ? std::string(" transform function=log; arima model=(") +
                      c.model + ");\n"
                : std::string();
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x13 data=d.w date=date") +
                          (c.model ? "" : " mdlinfoin=d.mi") + "; var y;\n" +
                          statements + " seatsdecomp out=d.c;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const bool refused = c.refusal != nullptr;
    if (refused) {
      EXPECT_EQ(zov::testing::occurrences(log, c.refusal), 1u) << log;
    }
    EXPECT_EQ(log.find("SEATS does not decompose") != std::string::npos ||
                  log.find("no admissible SEATS") != std::string::npos,
              refused)
        << log;
    EXPECT_EQ(log.find("cannot be given in the units"), std::string::npos)
        << log;
    const zov::testing::csvTable t = run.read("c");
    const int os = columnOf(t, "y_OS");
    ASSERT_GE(os, 0);
    ASSERT_GE(t.size(), 61u);
    for (std::size_t i = 1; i <= 60; ++i) {
      SCOPED_TRACE(t[i][0]);
      EXPECT_FALSE(t[i][static_cast<std::size_t>(os)].empty());
      for (const char* name : {"y_SC", "y_TC", "y_SA", "y_IC"}) {
        const int k = columnOf(t, name);
        ASSERT_GE(k, 0) << name;
        EXPECT_EQ(t[i][static_cast<std::size_t>(k)].empty(), refused) << name;
      }
    }
  }
}

// As the MA roots near the unit roots of the differences, the component
// estimates lose their digits long before the model stops being invertible:
// with MA 0.9995 and seasonal MA 0.9997 they ran to a seasonal factor of
// 1e-5, an adjusted series 1e7 times the series and a trend and irregular
// beyond any double; with MA 0.99 the trend was 19 times the series and the
// irregular 0.05.  The trend, seasonal, transitory and irregular estimates
// are each formed by their own filter and must add up to the series; when
// they do not, the decomposition is refused with the nearest MA root and
// how far the estimates missed, and every component is left missing.  The
// same model with MA coefficients of 0.5 is decomposed, and its irregular
// stays near 1.
TEST(SeatsUnitRoot, EstimatesThatMissTheSeriesAreRefused) {
  struct Case {
    const char* ma;
    const char* seasonalMa;
    bool refused;
  } const cases[] = {{"0.9995", "0.9997", true},
                     {"0.99", "0.9997", true},
                     {"0.5", "0.5", false}};
  const char* const kRefusal =
      "the MA part of its model (1 1 1)(1 1 1) has a root whose modulus "
      "differs from 1 by";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ma) + " " + c.seasonalMa);
    scratchRun run("seatsmiss");
    run.writeSeries("w", 12, seasonalWalk(144, 12, 7));
    run.writeText("mi", storedModel(c.ma, c.seasonalMa));
    std::string log;
    ASSERT_EQ(run.run("proc x13 data=d.w date=date mdlinfoin=d.mi; var y;\n"
                      " seatsdecomp out=d.c;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(zov::testing::occurrences(log, kRefusal), c.refused ? 1u : 0u)
        << log;
    EXPECT_EQ(log.find("cannot be given in the units"), std::string::npos)
        << log;
    const zov::testing::csvTable t = run.read("c");
    const int os = columnOf(t, "y_OS"), ic = columnOf(t, "y_IC");
    ASSERT_GE(os, 0);
    ASSERT_GE(ic, 0);
    ASSERT_GE(t.size(), 145u);
    for (std::size_t i = 1; i <= 144; ++i) {
      SCOPED_TRACE(t[i][0]);
      EXPECT_FALSE(t[i][static_cast<std::size_t>(os)].empty());
      for (const char* name : {"y_SC", "y_TC", "y_SA", "y_IC"}) {
        const int k = columnOf(t, name);
        ASSERT_GE(k, 0) << name;
        EXPECT_EQ(t[i][static_cast<std::size_t>(k)].empty(), c.refused)
            << name;
      }
      if (!c.refused) {
        const double irregular =
            std::stod(t[i][static_cast<std::size_t>(ic)]);
        EXPECT_NEAR(irregular, 1.0, 0.1);
      }
    }
  }
}
