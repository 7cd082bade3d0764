// AUTOMDL on the log airline series and on two further series.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "model_fixture.h"
#include "numeric/missing.h"
#include "outlier_airline.h"
#include "regarima/rgarma.h"
#include "tests/common/seasonal_walk.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

struct autoFixture : testing::modelFixture {
  Vec y, resid;
  autoFixture(Vec series, int period)
      : testing::modelFixture(series, period), y(std::move(series)) {
    testing::automaticSettings(s);
    s.cancelLimit = 0.1;
    s.constantTest = 1;
    resid.assign(static_cast<std::size_t>(s.workArrayLength) + 72, 0.0);
  }
  void run(std::int32_t outliers = 0) {
    std::int32_t size = 0, eff = 0, count = 0, spare = 0, unitRoot = 0,
                 seRatio = 1, td = 0, outlierArg = 1, off = 1;
    autoord(s, s, s, s, s, s, s, y.data(), size, eff, resid.data(), count,
            spare, outliers, unitRoot, seRatio, td, outlierArg, off);
    outlierIdAfter = outliers;
  }
  std::int32_t outlierIdAfter = -1;
  std::string text() const {
    return std::string(s.autoModelText, s.autoModelTextLength);
  }
  // Standard error of the j-th free ARMA estimate from the covariance the
  // chosen model left (NaN when there is none).
  double armaStdErr(int j) const {
    const std::size_t at = static_cast<std::size_t>(j - 1) *
                           static_cast<std::size_t>(s.workArrayLength + 73);
    if (!s.armaCovarianceValid || at >= s.armaCovariance.size()) return NAN;
    return std::sqrt(s.innovationVariance * s.armaCovariance[at]);
  }
};

TEST(AutomaticModel, LogAirline) {
  // R 4.2: fit <- arima(log(AirPassengers), c(0,1,1), list(order=c(0,1,1)),
  //   method="ML"): -coef = 0.4018268, 0.5569466; logL of the differenced
  //   series 244.696487 (rgarma_test.cc), so BIC2 = (3 ln 131 -
  //   2 * 244.696487) / 131 = -3.624178.  forecast::ndiffs(y) = 1 (KPSS) and
  //   nsdiffs(y) = 1 (seasonal strength): d = 1, D = 1.
  autoFixture f(testing::logOf(testing::sampleSeries("airline.csv")), 12);
  f.run();
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.text(), "(0 1 1)(0 1 1)");
  EXPECT_EQ(f.s.diffOrder, 1);
  EXPECT_EQ(f.s.seasDiffOrder, 1);
  const int ma = f.s.factorPointers[f.s.factorGroups[2] - 1];
  EXPECT_NEAR(f.s.arimaCoefficients[ma], 0.4018268, 1e-4);
  EXPECT_NEAR(f.s.arimaCoefficients[ma + 1], 0.5569466, 1e-4);
  const fitCriteria c = criteriaOf(f.s, f.s, f.s, f.y.data(),
                                   static_cast<int>(f.y.size()), 4, 1.0);
  EXPECT_NEAR(c.bic2, -3.624178, 1e-5);
  // The chosen model is the default one put back after the trial fits: its
  // standard errors are its own (those of the explicit fit in rgarma_test,
  // 0.07887 and 0.07626), not those of the last model tried.
  EXPECT_EQ(f.s.estimationConverged, 1);
  EXPECT_NEAR(f.armaStdErr(1), 0.07887, 2e-4);
  EXPECT_NEAR(f.armaStdErr(2), 0.07626, 2e-4);
  // A later call starts afresh: no iteration count of this one is shown
  // for an accepted default model.
  f.s.acceptDefault = 1;
  f.s.autoModelRec.ordersAlteredFlag = 1;
  f.run();
  EXPECT_EQ(f.s.autoModelRec.iteration, 0);
  EXPECT_EQ(f.s.autoModelRec.ordersAlteredFlag, 0);
  EXPECT_EQ(f.text(), "(0 1 1)(0 1 1)");
}

TEST(AutomaticModel, MoreSeries) {
  // Orders and BIC2 chosen here, with R's view of the differencing beside
  // them (forecast 8.x): nsdiffs(y) and ndiffs(diff(y, frequency(y))), and
  // auto.arima(y):
  //   log(USAccDeaths): D = 1, d = 1; auto.arima ARIMA(0,1,1)(0,1,1)[12]
  //   log(UKgas):       D = 1, d = 0; auto.arima ARIMA(1,0,0)(0,1,0)[4]
  //                     with drift.  Here the test of the mean after the
  //                     differencing test finds the seasonally differenced
  //                     mean significant, and the search keeps
  //                     (1 0 2)(0 1 0) with the constant.  Its fit ends
  //                     where the AR root nearly cancels an MA root (AR
  //                     0.918, log likelihood 88.805, where R's own start
  //                     stops too) and goes on from the other starts to
  //                     the maximum, which R reaches from there:
  //   z <- diff(log(UKgas), 4); f <- arima(z, c(1,0,2), include.mean=TRUE,
  //   method="ML", init=c(-0.783, 0.705, -0.231, 0.0658),
  //   transform.pars=FALSE); (5 log 104 - 2 f$loglik) / 104 = -1.522579507
  //   (log likelihood 90.78511, AR -0.783, mean's t 8.0275917).
  // The constant test keeps the constant of log(USAccDeaths): with
  //   z <- diff(diff(log(USAccDeaths), 12)); f <- arima(z, c(0,0,1),
  //   list(order=c(0,0,1), period=12), include.mean=TRUE, method="ML")
  //   the mean's t is 2.261273 (>= 1.96) and (4 log 59 - 2 f$loglik) / 59 =
  //   -3.490153 is the BIC2 of the model with it.
  // The constant's t of the chosen model (regtval over the regression
  // factor it left) against R's f$coef / sqrt(diag(f$var.coef)) above:
  // 0.002446778 / 0.001082040 = 2.261273; R's covariance is its numerical
  // Hessian of the whole likelihood, ours the generalised least squares
  // one, so within 2 %.
  // ukgas: f$coef / sqrt(diag(f$var.coef)) of the fit above gives the
  //   intercept's t 8.0275917.
  struct Case {
    const char* name;
    Vec y;
    int s;
    const char* text;
    double bic2;
    int regressors;  // the constant
    double constantT;
  };
  const Case cases[] = {
      {"usaccdeaths",
       testing::logOf(testing::sampleSeries("monthly_pair.csv", "deaths")), 12,
       "(0 1 1)(0 1 1)", -3.490153, 1, 2.261273},
      {"ukgas", testing::logOf(testing::sampleSeries("ukgas.csv")), 4,
       "(1 0 2)(0 1 0)", -1.522579507, 1, 8.0275917},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    autoFixture f(c.y, c.s);
    f.run();
    ASSERT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.text(), c.text);
    EXPECT_EQ(f.s.regressorCount, c.regressors);
    const fitCriteria k = criteriaOf(f.s, f.s, f.s, f.y.data(),
                                     static_cast<int>(f.y.size()), 4, 1.0);
    EXPECT_NEAR(k.bic2, c.bic2, 1e-5);
    if (c.regressors > 0) {
      double t[81] = {};
      regtval(f.s, f.s, t);
      EXPECT_NEAR(t[1], c.constantT, 0.02 * c.constantT);
    }
    // The calendar t-tests (the constant here) judge the model as its pass
    // left it estimated and keep it: the model handed on is the one whose
    // residual standard error the FinalModelChoice row shows, not a
    // re-estimate of it.
    EXPECT_EQ(f.s.autoModelRec.rvr, std::sqrt(f.s.innovationVariance));
  }
}

TEST(AutomaticModel, OutlierPasses) {
  // tests/automdl/data/make_outlier_airline.py: an airline-model series
  // with a 6 sigma AO at 40, LS at 80 and TC at 110.  Requested, the
  // outliers are identified with the model; not requested, the AO pass
  // runs silently, finds none and leaves every switch as it found it.
  for (const bool requested : {true, false}) {
    SCOPED_TRACE(requested);
    autoFixture f(testing::outlierAirline(), 12);
    f.s.seriesStart = f.s.modelSpanStart = f.s.outlierSpanStart = {1990, 1};
    f.s.outlierSpanEnd = {2001, 12};
    f.s.tcRate = 0.7;
    f.s.outlierAlmost = 0.5;
    f.s.outlierMethod = 1;
    f.s.reduceCv = 0.14286;
    f.s.constTLimit = 1.0;
    std::vector<std::int32_t> outFlags(100, 1);
    f.s.currentOutFlags = outFlags.data();
    f.s.tablePrintFlags[74] = 1;
    if (requested) {
      f.s.aoSelected = f.s.lsSelected = f.s.tcSelected = 1;
      f.s.aoCritical = f.s.lsCritical = f.s.tcCritical = 4.0;
    } else {
      f.s.aoCritical = kMissing;
    }
    f.run(requested ? 1 : 0);
    ASSERT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.text(), "(0 1 1)(0 1 1)");
    std::vector<int> types;
    for (int i = 1; i <= f.s.regressorCount; ++i)
      types.push_back(f.s.regressorTypes[i]);
    if (requested) {
      EXPECT_EQ(types, (std::vector<int>{16, 17, 40}));
      EXPECT_EQ(f.outlierIdAfter, 1);
      EXPECT_EQ(f.s.autoOutlierOnly, 0);
    } else {
      EXPECT_EQ(types, std::vector<int>{});
      EXPECT_EQ(f.outlierIdAfter, 0);
      EXPECT_EQ(f.s.aoSelected, 0);
      EXPECT_TRUE(isMissing(f.s.aoCritical));
      EXPECT_EQ(f.s.tablePrintFlags[74], 1);
      for (int t : {47, 48, 49, 72, 73, 74, 75, 76})
        EXPECT_EQ(outFlags[t - 1], 1) << t;
    }
  }
}

TEST(AutomaticModel, ComparisonWithDefaultModel) {
  // Without outlier identification (and without the silent AO pass) the
  // identified model is compared with the default model.  Airline and
  // usaccdeaths give back the default model; ukgas keeps its identified
  // model with the constant: its Ljung-Box confidence 0.566 and residual
  // standard error 0.10424 beat the default model's 0.665 and 0.10475.
  // (R: forecast::auto.arima(log(UKgas)) gives (1 0 0)(0 1 0) with drift.)
  const struct {
    const char* file;
    const char* column;
    int period;
    const char* text;
    bool constant;
  } cases[] = {{"airline.csv", "", 12, "(0 1 1)(0 1 1)", false},
               {"monthly_pair.csv", "deaths", 12, "(0 1 1)(0 1 1)", true},
               {"ukgas.csv", "", 4, "(1 0 2)(0 1 0)", true}};
  for (const auto& c : cases) {
    autoFixture f(
        testing::logOf(*c.column ? testing::sampleSeries(c.file, c.column)
                                 : testing::sampleSeries(c.file)),
        c.period);
    f.s.autoOutlierOnly = 0;
    f.run(0);
    ASSERT_EQ(f.s.fatal, 0) << c.file << f.fx.host.logText();
    EXPECT_EQ(f.text(), c.text) << c.file;
    EXPECT_EQ(hasConstant(f.s), c.constant) << c.file;
  }
}

TEST(AutomaticModel, FallbackModel) {
  // A model whose Ljung-Box confidence stays above the raised limit gives
  // way to the fallback model (3 d q)(P D Q): q = 1 only for mixed models,
  // Q = 1 with seasonal orders allowed.
  for (const int mixed : {0, 1}) {
    SCOPED_TRACE(mixed);
    autoFixture f(testing::logOf(testing::sampleSeries("airline.csv")), 12);
    f.s.ljungBoxLimit = 0.0;
    f.s.mixedModels = mixed;
    f.s.tablePrintFlags[52] = 1;
    f.run();
    ASSERT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.text(), mixed ? "(3 1 1)(0 1 1)" : "(3 1 0)(0 1 1)");
    EXPECT_DOUBLE_EQ(f.s.ljungBoxLimit, 0.025);
    EXPECT_STREQ(f.s.autoModelRec.source, "Fallback model");
  }
}

TEST(AutomaticModel, AllocationFailures) {
  // A refused work block gives return code 1016 in each routine; the pool
  // stays usable for the next request.
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  for (int routine = 0; routine < 4; ++routine) {
    SCOPED_TRACE(routine);
    autoFixture f(y, 12);
    f.fx.host.failAllocation(1);
    std::int32_t size = 0, eff = 0, count = 0, flag = 0, one = 1, computed = 1,
                 n = 144;
    double r[4] = {};
    switch (routine) {
      case 0:
        f.run();
        break;
      case 1:
        automd(f.s, f.y.data(), size, eff, f.resid.data(), count, flag, flag,
               flag, flag, flag, computed, one);
        break;
      case 2:
        apefcst(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), r, n, 12, 0, computed,
                one);
        break;
      default:
        trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0);
        break;
    }
    EXPECT_GE(f.fx.host.returnCode(), 1016);
    void* block = xmpalloc(f.s.scratchPool, 64, 0x2002);
    EXPECT_NE(block, nullptr);
    if (block != nullptr) xmpfree(f.s.scratchPool, block, 0, 4);
  }
}

TEST(AutomaticModel, DifferencingTestLeavesSettingsAsFound) {
  // The differencing test raises the tolerances to 0.001, limits the exact
  // fits to autoIterLimit iterations and switches to the conditional
  // likelihood for its retries; every way out puts them back.  Three
  // years of a seasonal random walk (the whole-run tests' walk_m36) take
  // the retries and a test of the mean whose estimation fails; the log
  // airline series takes neither.
  // (The walk's exact fits of its third and fourth test models have too few
  // observations and the conditional retries converge; the airline's three
  // test models keep their Hannan-Rissanen fits.)
  struct Case {
    const char* name;
    Vec y;
    double cancelLimit;
  };
  const Case cases[] = {
      {"walk_m36", zov::testing::seasonalWalk(36, 12, 1), 0.094},
      {"airline", testing::logOf(testing::sampleSeries("airline.csv")), 0.096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    autoFixture f(c.y, 12);
    f.s.tablePrintFlags[44] = 1;
    f.run();
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.s.convergenceTol, 1e-5);
    EXPECT_EQ(f.s.laterStepTol, 1e-5);
    EXPECT_EQ(f.s.firstStepTol, 1e-3);
    EXPECT_EQ(f.s.maxIterations, 1500);
    EXPECT_EQ(f.s.exactArOption, 1);
    EXPECT_EQ(f.s.exactMaOption, 1);
    EXPECT_EQ(f.s.autoModel, nullptr);
    // Each decision from cycle 2 on lowers the cancellation limit by
    // 0.002, and the lowered value stays for the rest of the series.
    EXPECT_NEAR(f.s.cancelLimit, c.cancelLimit, 1e-12);
  }
}

}  // namespace
}  // namespace zov
