// The forecast-error criterion on the log airline series against R's
// forecast package.
#include <gtest/gtest.h>

#include <cmath>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "model_fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// The airline model fitted to log airline passengers with 12 forecast rows.
struct airlineFit : testing::modelFixture {
  Vec y;
  explicit airlineFit(Vec series)
      : testing::modelFixture(series, 12), y(std::move(series)) {
    s.transformCode = 1;
    s.transformPower = 0;
    std::int32_t ok = 1;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
    designFor(s, s, s, s, s, y.data(), static_cast<int>(y.size()), 12);
    Vec resid(static_cast<std::size_t>(s.workArrayLength) + 72);
    std::int32_t m = 0, nEff = 0, tolerant = 0;
    estimateModel(s, s, s, s, s, resid.data(), m, nEff, tolerant);
  }
  Vec run(int refit, std::int32_t& computed, int count = 144, int back = 0) {
    s.fcstErrRefitSetting = refit;
    Vec r(4, -1.0);
    std::int32_t n = count, tolerant = 1;
    computed = 1;
    apefcst(s, s, s, s, s, s, y.data(), r.data(), n, 12, back, computed,
            tolerant);
    return r;
  }
};

TEST(ForecastError, LogAirlineMatchesR) {
  // Rscript (forecast 8.x): y <- log(AirPassengers); fit <- Arima(y,
  //   order=c(0,1,1), seasonal=c(0,1,1), method="ML"); for k in 1:3:
  //   h <- head(y, 144-12*k); act <- exp(y[(145-12*k):(156-12*k)])
  //   fixed:  f <- forecast(Arima(h, model=fit), h=12)$mean
  //   refit:  f <- forecast(Arima(h, order=c(0,1,1), seasonal=c(0,1,1),
  //                               method="ML"), h=12)$mean
  //   100*mean(abs(act-exp(f))/act)
  // -> fixed 2.8148 6.3758 7.6879 (mean 5.6262);
  //    refit 2.9049 6.7547 7.6010 (mean 5.7535)
  airlineFit fit(testing::logOf(testing::sampleSeries("airline.csv")));
  ASSERT_EQ(fit.s.fatal, 0);
  const double theta = fit.s.arimaCoefficients[2];
  std::int32_t computed = 0;
  const Vec fixed = fit.run(0, computed);
  EXPECT_EQ(computed, 1);
  const double fixedR[4] = {2.8148, 6.3758, 7.6879, 5.6262};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(fixed[k], fixedR[k], 0.005) << k;
  const Vec refit = fit.run(1, computed);
  const double refitR[4] = {2.9049, 6.7547, 7.6010, 5.7535};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(refit[k], refitR[k], 0.005) << k;
  // The model and the span are those of the entry.
  EXPECT_EQ(fit.s.modelSpanLength, 144);
  EXPECT_DOUBLE_EQ(fit.s.arimaCoefficients[2], theta);
  EXPECT_EQ(fit.s.fatal, 0);
}

TEST(ForecastError, ShortSpanAndFewLeads) {
  // 36 + 13 observations are needed for three years of forecasts from the
  // airline model: 48 give computed 0 and leave the result alone.
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  {
    airlineFit fit(Vec(y.begin(), y.begin() + 48));
    std::int32_t computed = 1;
    const Vec r = fit.run(0, computed, 48);
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(r[0], -1.0);
  }
  {
    // Without the refit, a series count of n - 12 + 5 gives year 1 five
    // leads.
    airlineFit fit(y);
    std::int32_t computed = 1;
    const Vec r = fit.run(0, computed, 144 - 12 + 5);
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(notFinite(r[0]));
    EXPECT_FALSE(notFinite(r[3]));
  }
}

TEST(ForecastError, UserRegressorsJudgedByTheirOwnTypes) {
  // The refit cuts dated effects (AO, LS, ramp, TC, missing-value
  // regressors) out of the last three years.  A user-defined regressor is
  // judged by the type of its own user variable: with a user AO first and
  // a plain user regressor third, regressor 1 is the AO and regressor 3
  // the plain one, although the walk of the cut meets regressor 3 first.
  airlineFit fit(testing::logOf(testing::sampleSeries("airline.csv")));
  x12MainStructure& s = fit.s;
  s.regressorCount = 4;
  const int types[] = {0, 18, 4, 18, 18};
  for (int i = 1; i <= 4; ++i) s.regressorTypes[i] = types[i];
  s.userRegressorTypes[0] = 13;  // AO
  s.userRegressorTypes[1] = 18;  // a plain user variable
  s.userRegressorTypes[2] = 39;  // TC
  const int expected[] = {0, 13, 4, 18, 39};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(cutJudgedType(s, s, i), expected[i]) << i;
}

TEST(ForecastError, BackcastsAreForecastsOfTheSeriesReversed) {
  // The backcasts of the first three years, with or without the refit,
  // equal the forecasts of the last three years of the series reversed in
  // time (a Gaussian ARMA model reads alike both ways), the regressors
  // reversed with it: an additive outlier of 0.3 in November 1954 (row 71)
  // of the log airline series is row 74 of the reversed series.
  Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  y[70] += 0.3;
  const Vec reversed(y.rbegin(), y.rend());
  // One fixture at a time: the criterion in either mode, and the
  // outlier's coefficient afterwards.
  auto criterion = [](const Vec& series, int at, int refit, int back,
                      double& coefficient) {
    airlineFit fit(series);
    addreg(fit.s, fit.s, fit.s, fit.s, 0, 342, at, 1001, 13, 0);
    designFor(fit.s, fit.s, fit.s, fit.s, fit.s, fit.y.data(), 144, 12);
    Vec resid(static_cast<std::size_t>(fit.s.workArrayLength) + 72);
    std::int32_t m = 0, nEff = 0, tolerant = 0, computed = 1;
    estimateModel(fit.s, fit.s, fit.s, fit.s, fit.s, resid.data(), m, nEff,
                  tolerant);
    EXPECT_EQ(fit.s.fatal, 0);
    const Vec r = fit.run(refit, computed, 144, back);
    EXPECT_EQ(fit.s.fatal, 0);
    EXPECT_EQ(fit.s.regressorCount, 1);  // the outlier is in the model again
    coefficient = fit.s.regressorCoefficients[1];
    return r;
  };
  for (const int refit : {0, 1}) {
    SCOPED_TRACE(refit);
    double bc = 0, fc = 0;
    const Vec b = criterion(y, 71, refit, 1, bc);
    const Vec f = criterion(reversed, 74, refit, 0, fc);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(b[k], f[k], 1e-4) << k;
    EXPECT_NEAR(bc, 0.3, 0.05);
    EXPECT_NEAR(bc, fc, 1e-6);
  }
}

}  // namespace
}  // namespace zov
