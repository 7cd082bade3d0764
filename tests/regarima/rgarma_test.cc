// Exact maximum-likelihood fits against R's stats::arima, forecasts against
// predict(), and the status codes of the estimation driver.
//
// R's MA coefficients are the negatives of ours (R: 1 + theta B, here
// 1 - theta B).  R's log likelihood is compared on the differenced series:
// its undifferenced fit adds a diffuse prior term.
#include "regarima/rgarma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/armafilt.h"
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
    armaset(s, s, s, s, p, d, q, P, D, Q, ok);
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
  // Runs the estimation (soft the caller's soft-failure flag, set back
  // to what the estimation leaves); returns nEff.
  int fit(int estimate = 1, int* softFlag = nullptr) {
    Vec resid(design.size() + 36);
    int m = 0, nEff = 0, soft = softFlag != nullptr ? *softFlag : 0;
    rgarma(st(), st(), st(), st(), st(), estimationOptionsOf(st(), st()),
           estimate, 0, resid.data(), m, nEff, soft);
    if (softFlag != nullptr) *softFlag = soft;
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

// Weekday-minus-Sunday day counts of the months from January 1949 (a
// Saturday): the trading-day regressors Mon .. Sat.
std::vector<Vec> tradingDays(int months) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  std::vector<Vec> rows;
  int weekday = 6;  // 0 Sunday
  for (int i = 0; i < months; ++i) {
    const int year = 1949 + i / 12, month = i % 12;
    int days = lengths[month];
    if (month == 1 && year % 4 == 0) days = 29;
    int count[7] = {};
    for (int d = 0; d < days; ++d) ++count[(weekday + d) % 7];
    weekday = (weekday + days) % 7;
    Vec r;
    for (int k = 1; k <= 6; ++k) r.push_back(count[k] - count[0]);
    rows.push_back(r);
  }
  return rows;
}

// The design matrix of y with the first `count` trading-day regressors and
// 12 forecast rows.
void withTradingDays(fitSetup& f, const Vec& y, int count) {
  const std::vector<Vec> td = tradingDays(156);
  f.design.clear();
  for (int t = 0; t < 156; ++t) {
    f.design.insert(f.design.end(), td[t].begin(), td[t].begin() + count);
    f.design.push_back(t < 144 ? y[t] : 0.0);
  }
  f.st().designMatrix = f.design.data();
  f.st().designRowLength = count + 1;
  f.st().regressorCount = count;
}

TEST(Rgarma, MoreFitsMatchR) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  // Fixed theta 0.4, Theta 0.6, no estimation: the exact likelihood of the
  // differenced series.  R: w <- diff(diff(log(AirPassengers)),12);
  //   arima(w, order=c(0,0,1), seasonal=list(order=c(0,0,1),period=12),
  //   include.mean=FALSE, method="ML", fixed=c(-0.4,-0.6),
  //   transform.pars=FALSE): loglik 244.512049823, sigma2 0.00134266703405.
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    const double fixed[2] = {0.4, 0.6};
    armaput(f.st(), fixed);
    f.fit(0);
    EXPECT_EQ(f.st().estimationError, 0);
    EXPECT_NEAR(f.st().logLikelihood, 244.512049823, 1e-9 * 244.5);
    EXPECT_NEAR(f.st().innovationVariance, 0.00134266703405, 1e-10);
  }
  // (2 1 0)(0 1 1), exact AR and MA.  R: arima(w, order=c(2,0,0),
  //   seasonal=list(order=c(0,0,1),period=12), include.mean=FALSE,
  //   method="ML", optim.control=list(reltol=1e-14)): ar -0.3615960,
  //   -0.0636687, sma -0.5610971, loglik 244.008927073 (the undifferenced
  //   fit's 244.011863 carries R's diffuse prior).
  {
    fitSetup f(y, 12, 2, 1, 0, 0, 1, 1);
    f.fit();
    EXPECT_EQ(f.st().estimationError, 0);
    const Vec b = f.coefficients();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_NEAR(b[0], -0.3615960, 1e-4);
    EXPECT_NEAR(b[1], -0.0636687, 1e-4);
    EXPECT_NEAR(b[2], 0.5610971, 1e-4);
    EXPECT_NEAR(f.st().logLikelihood, 244.008927073, 1e-4 * 244);
  }
  // EXACT=NONE: conditional sum of squares.  R: arima(log(AirPassengers),
  //   order=c(0,1,1), seasonal=list(order=c(0,1,1),period=12),
  //   method="CSS"): ma -0.377162439, sma -0.572379063, sigma2
  //   0.00138874990304.
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1, 0);
    f.fit();
    EXPECT_EQ(f.st().estimationError, 0);
    const Vec b = f.coefficients();
    EXPECT_NEAR(b[0], 0.377162439, 1e-4);
    EXPECT_NEAR(b[1], 0.572379063, 1e-4);
    EXPECT_NEAR(f.st().innovationVariance, 0.00138874990304,
                1e-4 * 0.00138874990304);
  }
  // With six trading-day regressors (weekday minus Sunday counts).  R:
  //   arima(w, order=c(0,0,1), seasonal=list(order=c(0,0,1),period=12),
  //   xreg=diff(diff(X),12), include.mean=FALSE, method="ML",
  //   optim.control=list(reltol=1e-14)): ma -0.298942, sma -0.579957,
  //   Mon..Sat -0.00498162 -0.00458926 -0.00161170 -0.00381738 0.00395828
  //   0.00316400, loglik 253.096461258 (undifferenced: 253.099798).
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    withTradingDays(f, y, 6);
    x12MainStructure& s = f.st();
    f.fit();
    EXPECT_EQ(s.estimationError, 0);
    const Vec b = f.coefficients();
    EXPECT_NEAR(b[0], 0.298942, 1e-4);
    EXPECT_NEAR(b[1], 0.579957, 1e-4);
    const double td6[6] = {-0.00498162, -0.00458926, -0.00161170,
                           -0.00381738, 0.00395828,  0.00316400};
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(s.regressorCoefficients[j + 1], td6[j], 1e-5) << j;
    EXPECT_NEAR(s.logLikelihood, 253.096461258, 1e-4 * 253);
  }
}

TEST(Rgarma, ForecastsMatchRPredict) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  // R: fit <- arima(log(AirPassengers), order=c(0,1,1),
  //   seasonal=list(order=c(0,1,1),period=12), method="ML");
  //   predict(fit, n.ahead=12) with fit$coef -0.401826782408,
  //   -0.556946638277 and fit$sigma2 0.00134803447251.
  const double pred[12] = {6.11018571095, 6.05377529942, 6.17171502730,
                           6.19930040529, 6.23255591279, 6.36877866266,
                           6.50729368861, 6.50290635839, 6.32469825757,
                           6.20900797801, 6.06348743861, 6.16802491310};
  const double se[12] = {0.0367156177437, 0.0427829251009, 0.0480907555989,
                         0.0528683541257, 0.0572486241043, 0.0613167762992,
                         0.0651313223388, 0.0687344982049, 0.0721579748701,
                         0.0754262250894, 0.0785586247659, 0.0815708257834};
  double fc[12], sd[12], pv[12];
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    const double coef[2] = {0.401826782408, 0.556946638277};
    armaput(f.st(), coef);
    f.fit(0);
    f.st().innovationVariance = 0.00134803447251;
    rgfcst(f.st(), f.st(), f.st(), 144, 12, fc, sd, pv, 0);
    for (int h = 0; h < 12; ++h) {
      EXPECT_NEAR(fc[h], pred[h], 1e-5) << h;
      EXPECT_NEAR(sd[h], se[h], 1e-5) << h;
      EXPECT_EQ(pv[h], 0);
    }
  }
  // A random walk: forecasts y(n), standard errors sigma sqrt(h).
  fitSetup rw(y, 12, 0, 1, 0, 0, 0, 0);
  rw.fit(0);
  rw.st().innovationVariance = 0.01;
  rgfcst(rw.st(), rw.st(), rw.st(), 144, 3, fc, sd, pv, 0);
  for (int h = 0; h < 3; ++h) {
    EXPECT_NEAR(fc[h], y[143], 1e-12);
    EXPECT_NEAR(sd[h], 0.1 * std::sqrt(h + 1.0), 1e-12);
  }
  // Leads beyond the psi weights or the extended series are refused.
  rgfcst(rw.st(), rw.st(), rw.st(), 144, 301, fc, sd, pv, 0);
  EXPECT_EQ(rw.st().fatal, 1);
}

// One fixture per status code of the estimation.
TEST(Rgarma, StatusCodes) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  // 19: a differenced series that is zero throughout.
  {
    fitSetup f(Vec(60, 3.0), 12, 0, 1, 1, 0, 1, 1);
    f.fit();
    EXPECT_EQ(f.st().estimationError, kEstZeroDifferences);
    EXPECT_EQ(f.st().fatal, 0);
  }
  // 20: no more effective observations than the exact pre-sample needs:
  // 637/791, not converged, the series failed (soft clear).
  {
    fitSetup f(Vec(y.begin(), y.begin() + 26), 12, 0, 1, 1, 0, 1, 1);
    const int nEff = f.fit();
    EXPECT_EQ(nEff, 13);
    EXPECT_EQ(f.st().estimationError, kEstTooFewObservations);
    EXPECT_EQ(f.st().estimationConverged, 0);
    EXPECT_EQ(f.st().fatal, 1);
    EXPECT_TRUE(f.fx.host.logContains("13 effective observations"));
  }
  // The same for a tolerant caller (a trial fit): a NOTE that the model is
  // passed over (637/797, not the ERROR 791), the soft flag cleared, the
  // series not failed.
  {
    fitSetup f(Vec(y.begin(), y.begin() + 26), 12, 0, 1, 1, 0, 1, 1);
    int soft = 1;
    EXPECT_EQ(f.fit(1, &soft), 13);
    EXPECT_EQ(soft, 0);
    EXPECT_EQ(f.st().estimationError, kEstTooFewObservations);
    EXPECT_EQ(f.st().fatal, 0);
    EXPECT_TRUE(f.fx.host.logContains("A trial model of"));
    EXPECT_FALSE(f.fx.host.logContains("ERROR"));
  }
  // 2: two equal regressor columns.
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    f.design.clear();
    for (int t = 0; t < 156; ++t)
      f.design.insert(f.design.end(),
                      {double(t % 5), double(t % 5), t < 144 ? y[t] : 0.0});
    f.st().designMatrix = f.design.data();
    f.st().designRowLength = 3;
    f.st().regressorCount = 2;
    f.fit();
    EXPECT_EQ(f.st().estimationError, kEstSingularRegression);
    EXPECT_EQ(f.st().estimationConverged, 0);
  }
  // 5: the iteration limit of the estimation reached.
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    f.st().maxIterations = 1;
    f.fit();
    EXPECT_EQ(f.st().estimationError, 5);
  }
  // 17: a minimiser call stopped at its own limit before the estimation's.
  {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    f.design.clear();
    for (int t = 0; t < 156; ++t)
      f.design.insert(f.design.end(), {double(t % 7), t < 144 ? y[t] : 0.0});
    f.st().designMatrix = f.design.data();
    f.st().designRowLength = 2;
    f.st().regressorCount = 1;
    f.st().iglsArmaIterations = 1;
    f.st().convergenceTol = 1e-14;
    f.st().firstStepTol = f.st().laterStepTol = 1e-14;
    f.st().maxIterations = 3;
    f.fit();
    EXPECT_EQ(f.st().estimationError, 17);
  }
}

// The options passed govern the fit and the series' settings stay as they
// are; the summary returned holds what the estimation left in the state.
TEST(Rgarma, OptionsInSummaryOut) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  struct Case {
    const char* name;
    int maxIterations;
    int error, converged;
  };
  const Case kCases[] = {
      {"the settings' limit", 1500, 0, 1},
      {"a limit of one iteration", 1, 5, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    x12MainStructure& s = f.st();
    estimationOptions o = estimationOptionsOf(s, s);
    o.maxIterations = c.maxIterations;
    Vec resid(f.design.size() + 36);
    int m = 0, nEff = 0, soft = 0;
    const estimationSummary r =
        rgarma(s, s, s, s, s, o, 1, 0, resid.data(), m, nEff, soft);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.converged, c.converged);
    EXPECT_EQ(s.maxIterations, 1500);
    EXPECT_EQ(r.error, s.estimationError);
    EXPECT_EQ(r.converged, s.estimationConverged);
    EXPECT_EQ(r.armaIterations, s.armaIterations);
    EXPECT_EQ(r.functionEvaluations, s.functionEvaluations);
    EXPECT_EQ(r.logLikelihood, s.logLikelihood);
    EXPECT_EQ(r.innovationVariance, s.innovationVariance);
    EXPECT_GE(r.armaIterations, 1);
    EXPECT_LE(r.armaIterations, c.maxIterations);
  }
}

// The convergence test's statuses and warnings of a growing objective.
TEST(Rgarma, ConvergenceTest) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  std::int32_t conv = 0, status = 0;
  // 14: a tolerance below machine precision.
  s.previousObjective = 1;
  EXPECT_EQ(rgcnvg(s, s, 1, 1.0, 1e-17, 2, 0, 10, conv, status), 0);
  EXPECT_EQ(status, 14);
  EXPECT_EQ(conv, 0);
  // 15: an objective below machine precision, still converged.
  status = 0;
  s.previousObjective = 3e-17;
  EXPECT_EQ(rgcnvg(s, s, 1, 2e-17, 1e-8, 2, 0, 10, conv, status), 0);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(conv, 1);
  // Growing objectives with detail: 830, then 833, and 831 after the tenth.
  for (int i = 0; i < 11; ++i) {
    s.previousObjective = 1.0;
    rgcnvg(s, s, 1, 2.0, 1e-8, 2, 0, 10, conv, status);
  }
  EXPECT_TRUE(
      fx.host.logContains(fx.host.rt().messageText(637, 830, {1.0, 1.0})));
  EXPECT_TRUE(
      fx.host.logContains(fx.host.rt().messageText(637, 833, {1.0, 1.0})));
  EXPECT_TRUE(fx.host.logContains(fx.host.rt().messageText(637, 831, {})));
  EXPECT_EQ(s.decreaseWarnings, 10);
  // A rise of rounding size is no decrease; one beyond it is.
  for (const double rise : {1e-15, 1e-12}) {
    s.decreaseWarnings = 0;
    s.previousObjective = 1.0;
    rgcnvg(s, s, 0, 1.0 + rise, 1e-8, 2, 0, 10, conv, status);
    EXPECT_EQ(s.decreaseWarnings, rise > 1e-14 ? 1 : 0) << rise;
  }
  // Without detail: one 832 in the step.
  s.decreaseWarnings = 0;
  for (int i = 0; i < 3; ++i) {
    s.previousObjective = 1.0;
    rgcnvg(s, s, 0, 2.0, 1e-8, 2, 0, 10, conv, status);
  }
  EXPECT_EQ(s.decreaseWarnings, 1);
  EXPECT_TRUE(fx.host.logContains(fx.host.rt().messageText(637, 832, {})));
}

// Each allocation of an estimation and of a forecast failed in turn: 1016,
// the fatal flag, no crash.  An estimation takes four blocks (its work array
// and the three work arrays of the filter, which its later evaluations
// reuse): a failure switched on past them leaves the fit as it is.
TEST(Rgarma, AllocationFailures) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  Vec unfailed;
  {
    fitSetup plain(y, 12, 0, 1, 1, 0, 1, 1);
    plain.fit();
    unfailed = plain.coefficients();
  }
  for (int nth = 1; nth <= 8; ++nth) {
    SCOPED_TRACE(nth);
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    f.fx.host.failAllocation(nth);
    f.fit();
    if (nth <= 4) {
      EXPECT_EQ(f.st().fatal, 1);
      // Memory that ran out ends the step with 1016, whichever area it was.
      EXPECT_EQ(f.fx.host.returnCode(), 1016);
    } else {
      EXPECT_EQ(f.st().fatal, 0);
      EXPECT_EQ(f.coefficients(), unfailed);
    }
  }
  for (int nth = 1; nth <= 2; ++nth) {
    fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
    f.fit(0);
    f.fx.host.failAllocation(nth);
    double fc[12] = {}, sd[12] = {}, pv[12] = {};
    rgfcst(f.st(), f.st(), f.st(), 144, 12, fc, sd, pv, 0);
    EXPECT_EQ(f.st().fatal, 1);
    EXPECT_EQ(fc[0], 0);
  }
}

// A trial point where the filter fails: penalty residuals, the flag, iflag 0;
// the estimation's note for that flag is logged once.
TEST(Rgarma, FailedTrialPoints) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
  x12MainStructure& s = f.st();
  f.fit(0);
  s.adjustedSeries.assign(y.begin(), y.end());
  s.adjustedSeries.resize(144 + 36, 0.0);
  s.penaltyResidual = 77;
  Vec fvec(200, 0.0);
  double x[2] = {1.5, 0.5};
  int soft = 0, iflag = 1;
  lmresid(s, s, s, s, s, 144, 2, x, fvec.data(), soft, iflag, 1);
  EXPECT_EQ(iflag, 0);
  EXPECT_EQ(s.filterFailFlags[0], 1);
  EXPECT_EQ(s.estErrorFactor, s.factorGroups[2]);
  EXPECT_EQ(fvec[0], 77);
  EXPECT_EQ(fvec[143], 77);
  // Two fits from an invertible start: note 840 once.
  const double start[2] = {0.1, 0.1};
  armaput(s, start);
  f.fit();
  f.fit();
  int count = 0;
  const std::string note = f.fx.host.rt().messageText(637, 840, {s.seriesName});
  for (const std::string& line : f.fx.host.log())
    count += line.find(note) != std::string::npos;
  EXPECT_EQ(count, 1);
}

// The part of the forecast variance that comes from the regression
// coefficients: a' (X'X)^-1 a sigma^2, X the filtered regressors and a the
// derivative of the forecast with respect to the coefficients.
TEST(Rgarma, ParameterVariance) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  fitSetup f(y, 12, 0, 1, 1, 0, 1, 1);
  withTradingDays(f, y, 2);
  const Vec design = f.design;
  x12MainStructure& s = f.st();
  f.fit();
  ASSERT_EQ(s.estimationError, 0);
  double fc[4], sd[4], pv[4], fc2[4];
  rgfcst(s, s, s, 144, 4, fc, sd, pv, 0);
  // a_j by a unit change of coefficient j (the forecasts are linear in it).
  std::vector<Vec> a(2, Vec(4));
  for (int j = 0; j < 2; ++j) {
    s.regressorCoefficients[j + 1] += 1;
    rgfcst(s, s, s, 144, 4, fc2, sd, pv, 0);
    s.regressorCoefficients[j + 1] -= 1;
    for (int h = 0; h < 4; ++h) a[j][h] = fc2[h] - fc[h];
  }
  rgfcst(s, s, s, 144, 4, fc, sd, pv, 0);
  // X'X of the filtered regressors, densely.
  Vec block(design.begin(), design.begin() + 144 * 3);
  block.resize((144 + 36) * 3, 0.0);
  int rows = 0, error = 0;
  X12armaf(s, s, s, 144, 3, 1, 0, block.data(), rows, (144 + 36) * 3, error);
  double g[2][2] = {};
  for (int t = 0; t < rows; ++t)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        g[i][j] += block[t * 3 + i] * block[t * 3 + j];
  const double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
  for (int h = 0; h < 4; ++h) {
    const double a0 = a[0][h], a1 = a[1][h];
    const double v =
        (a0 * a0 * g[1][1] - 2 * a0 * a1 * g[0][1] + a1 * a1 * g[0][0]) / det;
    EXPECT_NEAR(pv[h], v * s.innovationVariance, 1e-10 * s.innovationVariance)
        << h;
  }
}

// More than 25 free parameters: the Jacobian has its own room, and the
// covariance goes into arimaWork only where it fits there.
TEST(Rgarma, ManyParameters) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  fitSetup f(y, 12, 27, 1, 0, 0, 0, 0, 0);
  Vec work(25 * (144 + 240) + 1908, -1.0);
  f.st().arimaWork = work.data();
  f.fit();
  EXPECT_EQ(f.st().fatal, 0);
  EXPECT_EQ(f.st().armaParamCount, 27);
  EXPECT_EQ(f.st().armaCovariance.size(), 27u * (144 + 240 + 72));
  EXPECT_EQ(work.back(), -1.0);
  f.st().arimaWork = nullptr;
}

// 18: AR(1) and MA(1) factors that cancel (equal starting values and a
// series with a single nonzero value, so the fit stays at phi = theta)
// leave a rank-deficient covariance: the variance and likelihood are set.
TEST(Rgarma, CancellingFactors) {
  Vec y(120, 0.0);
  y[50] = 1;
  fitSetup f(y, 12, 1, 0, 1, 0, 0, 0, 0);
  f.fit();
  EXPECT_EQ(f.st().estimationError, kEstCovarianceRank);
  EXPECT_EQ(f.st().armaCovarianceValid, 0);
  EXPECT_GT(f.st().innovationVariance, 0);
  const Vec b = f.coefficients();
  EXPECT_EQ(b[0], b[1]);
}

}  // namespace
}  // namespace zov
