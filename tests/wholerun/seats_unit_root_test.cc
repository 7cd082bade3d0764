// SEATS on a model whose MA part is not invertible: a 60-month random walk
// with a fixed seasonal pattern under (2,1,2)(0,1,1) has its maximum
// likelihood on the unit circle, at a seasonal MA of 1 (to eight digits,
// log likelihood 145.6371; R stops inside the circle at 0.9876 with
// 145.6154: `x <- ts(log(y), frequency = 12); arima(x, c(2,1,2), c(0,1,1),
// method = "ML")` on the series written below).  The components are then
// not identified; SEATS says so and leaves them all missing.  The airline
// model on the same series (seasonal MA 0.9946) is decomposed.
#include <gtest/gtest.h>

#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::columnOf;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

TEST(SeatsUnitRoot, NonInvertibleModelIsRefusedWithItsReason) {
  struct Case {
    const char* model;
    bool refused;
  } const cases[] = {{"(2,1,2)(0,1,1)", true}, {"(0,1,1)(0,1,1)", false}};
  const char* const kRefusal =
      "the MA part of its model (2 1 2)(0 1 1) has a root on the unit circle";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    scratchRun run("seatsunit");
    run.writeSeries("w", 12, seasonalWalk(60, 12, 325));
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x13 data=d.w date=date; var y;\n"
                                  " transform function=log; arima model=(") +
                          c.model + ");\n seatsdecomp out=d.c;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(zov::testing::occurrences(log, kRefusal), c.refused ? 1u : 0u)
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
        EXPECT_EQ(t[i][static_cast<std::size_t>(k)].empty(), c.refused) << name;
      }
    }
  }
}

}  // namespace
