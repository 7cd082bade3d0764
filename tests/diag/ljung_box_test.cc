// Ljung-Box test of the residuals and the ARMA t-statistics.
#include "diag/ljung_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

using LjungBox = testing::DiagFixture;

TEST(LjungBoxLag, BySeasonalPeriod) {
  struct Case {
    int s, n, lag;
  };
  const Case cases[] = {{12, 150, 24}, {12, 24, 12}, {4, 40, 16},
                        {1, 30, 8},    {12, 25, 24}, {1, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ljungBoxLag(c.s, c.n), c.lag) << c.s << " " << c.n;
}

TEST_F(LjungBox, AirlineResidualsAgainstR) {
  // Rscript -e 'r <- residuals(arima(log(AirPassengers), order=c(0,1,1),
  //   seasonal=c(0,1,1), method="ML")); Box.test(r, lag=24,
  //   type="Ljung-Box", fitdf=2); Box.test(tail(r, 131), lag=24,
  //   type="Ljung-Box", fitdf=2)'            (R 4.2.2)
  //   all 144:   X-squared = 26.445872, df = 22, p-value = 0.2330315
  //   last 131:  X-squared = 23.91871,  df = 22, p-value = 0.3515049
  //   mean t of the last 131, m / sqrt((mean(x^2) - m^2) / 131): 0.223607498472
  const std::vector<double> r = airlineResiduals();
  ASSERT_EQ(r.size(), 144u);
  struct Case {
    int count;
    double q, p;
  };
  const Case cases[] = {{144, 26.445872, 0.2330315},
                        {131, 23.91871, 0.3515049}};
  const fittedModel model{2, 0.0013};
  for (const Case& c : cases) {
    double confidence = 0, q = 0, se = 0, t = 0;
    int lags = 0;
    ljbtest(*state, *state, model, r.data(), 144, c.count, confidence, q, lags,
            se, t);
    EXPECT_EQ(lags, 24);
    EXPECT_NEAR(q, c.q, 1e-5) << c.count;
    EXPECT_NEAR(confidence, 1 - c.p, 1e-7) << c.count;
    EXPECT_DOUBLE_EQ(se, std::sqrt(0.0013));
    EXPECT_EQ(state->ljungBoxDf[24], 22);
    if (c.count == 131) {
      EXPECT_NEAR(t, 0.223607498472, 1e-10);
    }
  }
  // As many estimated coefficients as lags: no degrees of freedom left.
  double confidence = 0, q = 0, se = 0, t = 0;
  int lags = 0;
  ljbtest(*state, *state, fittedModel{24, 1}, r.data(), 144, 144, confidence, q,
          lags, se, t);
  EXPECT_EQ(confidence, 1);
}

TEST_F(LjungBox, NothingToTestReadsNoEarlierModel) {
  const std::vector<double> r = airlineResiduals();
  double confidence = 0, q = 0, se = 0, t = 0;
  int lags = 0;
  ljbtest(*state, *state, fittedModel{2, 1}, r.data(), 144, 144, confidence, q,
          lags, se, t);
  ASSERT_GT(q, 0);
  // Residuals without variance, then a single residual: Q = 0, confidence 0.
  const std::vector<double> flat(40, 0.5);
  ljbtest(*state, *state, fittedModel{2, 1}, flat.data(), 40, 40, confidence, q,
          lags, se, t);
  EXPECT_EQ(q, 0);
  EXPECT_EQ(confidence, 0);
  EXPECT_EQ(t, 0);
  ljbtest(*state, *state, fittedModel{2, 1}, r.data(), 144, 1, confidence, q,
          lags, se, t);
  EXPECT_EQ(q, 0);
  EXPECT_EQ(confidence, 0);
}

TEST_F(LjungBox, ArmaTValues) {
  // Parameter matrix diag(0.04, 0.01, 0.25) (leading dimension 4), sigma^2
  // = 4: t = c / sqrt(v sigma^2).
  const double v[16] = {0.04, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.25, 0};
  const double arc[1] = {0.8}, mac[2] = {0.4, -0.5};
  const armaSlots ar[1] = {{1, arc}}, ma[1] = {{2, mac}};
  double t[3] = {};
  armtval(*state, *state, 0, ar, 1, ma, 1, v, 4, 4.0, t);
  EXPECT_DOUBLE_EQ(t[0], 2.0);
  EXPECT_DOUBLE_EQ(t[1], 2.0);
  EXPECT_DOUBLE_EQ(t[2], -0.5);
  EXPECT_EQ(state->fatal, 0);
  // A zero variance for the third: two values, then the series fails.
  double v0[16] = {0.04, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0};
  double u[3] = {9, 9, 9};
  armtval(*state, *state, 0, ar, 1, ma, 1, v0, 4, 4.0, u);
  EXPECT_DOUBLE_EQ(u[1], 2.0);
  EXPECT_EQ(u[2], 9);
  EXPECT_EQ(state->fatal, 1);
  EXPECT_EQ(state->seriesFailed, 1);
  // Error code 18: nothing computed.
  state->fatal = 0;
  armtval(*state, *state, 18, ar, 1, ma, 1, v, 4, 4.0, u);
  EXPECT_EQ(state->fatal, 1);
}

}  // namespace
}  // namespace zov
