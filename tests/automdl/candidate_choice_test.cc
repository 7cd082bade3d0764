// PICKMDL with the five default candidates on log airline passengers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "model_fixture.h"
#include "numeric/missing.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

struct pickFixture : testing::modelFixture {
  Vec y;
  Vec resid;
  explicit pickFixture(Vec series)
      : testing::modelFixture(series, 12), y(std::move(series)) {
    s.transformCode = 1;
    s.transformPower = 0;
    s.fcstErrLimit = 15;
    s.bcstErrLimit = 18;
    s.pickQLimit = 5;
    s.overdiffLimit = 0.9;
    s.pickFirst = 1;
    s.identifyFirst = 1;
    s.pickFromList = 1;
    resid.assign(static_cast<std::size_t>(s.workArrayLength) + 72, 0.0);
  }
  std::int32_t run(std::int32_t state = 0) {
    std::int32_t size = 0, eff = 0, count = 0, chosen = 0, ext = 0,
                 outliers = 0, trend = 0, computed = 1, quiet = 1;
    automd(s, y.data(), size, eff, resid.data(), count, chosen, state, ext,
           outliers, trend, computed, quiet);
    return chosen;
  }
  std::string text() const {
    return std::string(s.autoModelText, s.autoModelTextLength);
  }
};

TEST(CandidateChoice, FirstDefaultAcceptedOnLogAirline) {
  // DEFAULT1 (0 1 1)(0 1 1): average forecast error 5.63 % of the last
  // three years (forecast_error_test.cc has R's numbers) below 15 %, and
  // the Ljung-Box p-value of its residuals at 24 lags above 5 %:
  //   Rscript -e 'r <- residuals(arima(log(AirPassengers), c(0,1,1),
  //     list(order=c(0,1,1))), method="ML"); Box.test(tail(r, 131), 24,
  //     "Ljung-Box", fitdf=2)$p.value'  -> 0.3515
  pickFixture f(testing::logOf(testing::sampleSeries("airline.csv")));
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.text(), "(0 1 1)(0 1 1)");
  EXPECT_EQ(std::string(f.s.candidateName, f.s.candidateNameLength),
            "DEFAULT1");
  EXPECT_NEAR(
      f.s.arimaCoefficients[f.s.factorPointers[f.s.factorGroups[2] - 1]],
      0.4018268, 1e-4);
  EXPECT_GT(f.s.ljungBoxP[24], 0.05);
}

TEST(CandidateChoice, BestOfAllFive) {
  // METHOD=BEST: every default is tried, and the smallest average error
  // that passes the checks wins; the live model is that one.  R (forecast
  // 8.x), per default o: fit <- Arima(log(AirPassengers), order=o,
  //   seasonal=c(0,1,1), method="ML"), the errors as in forecast_error_test
  //   and -fit$coef of the MA terms:
  //   (0 1 1) 5.626  (0 1 2) 5.582  (2 1 0) 5.703
  //   (0 2 2) 5.980, MA 1.3897 - 0.3900 = 0.9998 >= 0.9: overdifferenced
  //   (2 1 2) 4.630, MA 0.9563 + 0.0077 = 0.964 >= 0.9: overdifferenced
  // so (0 1 2)(0 1 1) wins.
  pickFixture f(testing::logOf(testing::sampleSeries("airline.csv")));
  f.s.pickFirst = 0;
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.s.fatal, 0);
  const std::string t = f.text();
  EXPECT_EQ(t, "(0 1 2)(0 1 1)");
  EXPECT_EQ(std::string(f.s.candidateText, 14), t);
}

TEST(CandidateChoice, ShortSpanAcceptsNothing) {
  // 48 observations are too few for three years of forecasts: no candidate
  // is accepted, the model is "none" with message 637/2124, also when the
  // selection starts with a candidate marked as the default model (state
  // 1), which keeps no rejected candidate to fall back on.
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  for (const std::int32_t state : {0, 1}) {
    SCOPED_TRACE(state);
    pickFixture f(Vec(y.begin(), y.begin() + 48));
    EXPECT_EQ(f.run(state), 0);
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.text(), "none");
    EXPECT_NE(f.fx.host.logText().find("no automatically chosen model"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace zov
