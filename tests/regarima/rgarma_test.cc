// Exact maximum-likelihood fits against R's stats::arima, forecasts against
// predict(), and the status codes of the estimation driver.
//
// R's MA coefficients are the negatives of ours (R: 1 + theta B, here
// 1 - theta B).  R's log likelihood is compared on the differenced series:
// its undifferenced fit adds a diffuse prior term.
#include "regarima/rgarma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/forecast.h"
#include "regarima/lag_poly.h"
#include "series_data.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// The model (p d q)(P D Q)s on y without regressors, nf forecast rows.
struct fitSetup {
  testing::estimationFixture fx;
  Vec design;
  fitSetup(const Vec& y, int period, int p, int d, int q, int P, int D, int Q,
           int exact = 2, int nf = 12) {
    x12MainStructure& s = fx.st();
    s.seasonalPeriod = period;
    s.exactArOption = exact == 2;
    s.exactMaOption = exact >= 1;
    std::int32_t ok = 0;
    armaset(s, p, d, q, P, D, Q, ok);
    EXPECT_EQ(ok, 1);
    design = y;
    design.resize(y.size() + nf, 0.0);
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.modelSpanLength = static_cast<int>(y.size());
    s.workArrayLength = static_cast<int>(y.size()) + 240;
    s.convergenceTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.laterStepTol = 1e-5;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    s.firstRootCheck = 1;
  }
  x12MainStructure& st() { return fx.st(); }
  // Runs the estimation; returns nEff.
  int fit(int estimate = 1) {
    Vec resid(design.size() + 36);
    int m = 0, nEff = 0, soft = 0;
    rgarma(st(), estimate, st().maxIterations, st().iglsArmaIterations, 0,
           resid.data(), m, nEff, soft);
    return nEff;
  }
  // The free ARMA coefficients in vector order.
  Vec coefficients() {
    Vec c;
    const int* G = st().factorGroups;
    for (int f = G[1]; f < G[3]; ++f)
      for (int k = st().factorPointers[f - 1]; k < st().factorPointers[f]; ++k)
        if (!st().arimaFixed[k]) c.push_back(st().arimaCoefficients[k]);
    return c;
  }
};

TEST(Rgarma, AirlineFitsMatchR) {
  struct Case {
    const char* name;
    Vec y;
    int period;
    double theta, Theta, sigma2, logL;
    double tol;  // convergenceTol of the fit
  };
  // R 4.2: y <- log(AirPassengers); fit <- arima(y, order=c(0,1,1),
  //   seasonal=list(order=c(0,1,1), period=12), method="ML"); -fit$coef,
  //   fit$sigma2; logL of the 131 differenced values:
  //   arima(diff(diff(y),12), order=c(0,0,1), seasonal=list(order=c(0,0,1),
  //   period=12), include.mean=FALSE, method="ML")$loglik.
  // ukgas: the same on log(UKgas) with period 4; usaccdeaths on USAccDeaths.
  // The logL column is NaN where it is not checked.  The likelihood of
  // usaccdeaths is so flat in Theta that the default tolerance (a change of
  // about 1e-5 in logL) stops 4e-4 short of R's optimum in Theta (logL
  // -425.441105 against R's -425.441102), so that case runs with TOL=1e-9.
  const Case cases[] = {
      {"log airline", testing::logOf(testing::sampleSeries("airline.csv")), 12,
       0.4018268, 0.5569466, 0.001348034, 244.696487, 1e-5},
      {"log ukgas", testing::logOf(testing::sampleSeries("ukgas.csv")), 4,
       0.9191687, 0.2353242, 0.01097285, NAN, 1e-5},
      {"usaccdeaths", testing::sampleSeries("monthly_pair.csv", "deaths"), 12,
       0.4302785, 0.5527720, 99347.49, NAN, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fitSetup f(c.y, c.period, 0, 1, 1, 0, 1, 1);
    f.st().convergenceTol = c.tol;
    const int nEff = f.fit();
    const x12MainStructure& s = f.st();
    EXPECT_EQ(s.estimationError, 0);
    EXPECT_EQ(s.fatal, 0);
    EXPECT_EQ(nEff, static_cast<int>(c.y.size()) - 1 - c.period);
    const Vec b = f.coefficients();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[0], c.theta, 1e-4);
    EXPECT_NEAR(b[1], c.Theta, 1e-4);
    EXPECT_NEAR(s.innovationVariance, c.sigma2, 1e-4 * c.sigma2);
    if (!std::isnan(c.logL)) {
      EXPECT_NEAR(s.logLikelihood, c.logL, 1e-4 * c.logL);
    }
    // Standard errors from J'J (the Gauss-Newton approximation of the
    // information): R's 0.0896 and 0.0731 come from a numerical Hessian.
    // The Jacobian of the exact residuals here gives 0.0789 and 0.0763; the
    // same approximation over the 131 residuals of a dense Cholesky factor
    // gives 0.0793 and 0.0834 (numpy, forward differences), so J'J differs
    // from the Hessian by up to 14 % on this series: within 15 %.
    if (c.period == 12 && c.sigma2 < 1) {
      ASSERT_EQ(s.armaCovarianceValid, 1);
      const long lc = s.workArrayLength + 72;
      EXPECT_NEAR(std::sqrt(s.innovationVariance * s.armaCovariance[0]), 0.0896,
                  0.15 * 0.0896);
      EXPECT_NEAR(std::sqrt(s.innovationVariance * s.armaCovariance[lc + 1]),
                  0.0731, 0.15 * 0.0731);
    }
  }
}

}  // namespace
}  // namespace zov
