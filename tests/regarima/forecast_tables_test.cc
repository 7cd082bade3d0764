// Forecasts and backcasts of the stage at pinned coefficients against R's
// predict(), the extension of the series, and allocation failures.
#include "regarima/forecast_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/lag_poly.h"
#include "regarima/rgarma.h"
#include "series_data.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// A series with model (p 0 q)(P D Q) pinned at `coefficients` (our signs:
// 1 - theta B), its design in the state, the residuals of a fit without
// estimation, and innovation variance `sigma2`.
struct pinnedModel {
  testing::estimationFixture fx;
  Vec design = Vec(kMaxDesignCells, 0.0);
  std::vector<std::int32_t> outFlags = std::vector<std::int32_t>(377, 0);
  pinnedModel(const Vec& y, int p, int d, int q, int P, int D, int Q,
              const Vec& coefficients, double sigma2) {
    x12MainStructure& s = fx.st();
    s.seasonalPeriod = 12;
    s.exactArOption = s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, p, d, q, P, D, Q, ok);
    const int n = static_cast<int>(y.size());
    std::copy(y.begin(), y.end(), design.begin());
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.modelSpanLength = s.seriesObsCount = s.modelSeriesLength = n;
    s.designRows = n + 24;
    s.workArrayLength = n + 240;
    s.seriesStart = {2000, 1};
    s.seriesEnd = {2000 + (n - 1) / 12, (n - 1) % 12 + 1};
    s.transformCode = 4;
    s.transformPower = 1.0;
    s.confidenceLevel = 0.95;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    s.convergenceTol = s.laterStepTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.currentOutFlags = outFlags.data();
    armaput(s, coefficients.data());
    Vec resid(n + 300);
    int m = 0, nEff = 0, soft = 0;
    rgarma(s, s, s, s, s, estimationOptionsOf(s, s), 0, 0, resid.data(), m,
           nEff, soft);
    s.innovationVariance = sigma2;
  }
  x12MainStructure& st() { return fx.st(); }
};

TEST(Forecasts, AirlineAtPinnedCoefficientsMatchesR) {
  // R 4.2: fit <- arima(log(AirPassengers), order = c(0,1,1), seasonal =
  //   list(order = c(0,1,1), period = 12), method = "ML", fixed =
  //   c(-0.4018268, -0.5569466), transform.pars = FALSE, kappa = 1e10);
  //   p <- predict(fit, n.ahead = 24); p$pred[c(1,2,12,24)],
  //   p$se[c(1,2,12,24)], fit$sigma2.
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  pinnedModel pm(y, 0, 1, 1, 0, 1, 1, {0.4018268, 0.5569466}, 0.0013480969);
  pm.outFlags[87 - 1] = 1;  // the data-scale forecasts are wanted
  pm.st().transformCode = 1;
  pm.st().transformPower = 0.0;
  Vec fc(24), data(24, kMissing);
  fcstab(pm.st(), pm.st(), pm.st(), pm.st(), pm.st(), 144, 1, 0.0, 0, 24, 0.95,
         fc.data(), data.data());
  ASSERT_EQ(pm.st().fatal, 0);
  const int leads[] = {1, 2, 12, 24};
  const double pred[] = {6.1101856521, 6.0537752373, 6.1680247742,
                         6.2642739203};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(fc[leads[k] - 1], pred[k], 1e-8) << leads[k];
    EXPECT_NEAR(data[leads[k] - 1], std::exp(pred[k]), 1e-6) << leads[k];
  }
  // Leads beyond the 120 of fixed-size arrays are made too.
  Vec long1(200), long2(200);
  pm.st().designRows = 144 + 200;
  fcstab(pm.st(), pm.st(), pm.st(), pm.st(), pm.st(), 144, 1, 0.0, 0, 200, 0.95,
         long1.data(), long2.data());
  EXPECT_EQ(pm.st().fatal, 0);
  EXPECT_NEAR(long1[23], fc[23], 1e-12);
}

TEST(Forecasts, PriorFactorsOfTheLeads) {
  // Factors that cover the leads multiply the data-scale forecasts; factors
  // that end with the series leave them alone and say so (911).
  const Vec y = testing::sampleSeries("airline.csv");
  struct Case {
    const char* name;
    int factorRows;
    double scale;
    bool message;
  };
  const Case cases[] = {{"covering the leads", 144 + 12, 2.0, false},
                        {"ending with the series", 144, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pinnedModel pm(y, 0, 1, 1, 0, 1, 1, {0.3, 0.5}, 100.0);
    x12MainStructure& s = pm.st();
    pm.outFlags[87 - 1] = 1;
    Vec factors(static_cast<std::size_t>(c.factorRows), 2.0);
    s.priorAdjKind = 2;
    s.priorFactorMode = PriorFactorMode::kOpen;
    s.priorFactors = factors.data();
    s.priorFactorRows = c.factorRows;
    s.priorFactorStart = s.seriesStart;
    Vec fc(12), data(12, kMissing);
    fcstab(s, s, s, s, s, 144, 4, 1.0, 0, 12, 0.95, fc.data(), data.data());
    ASSERT_EQ(s.fatal, 0);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(data[i], c.scale * fc[i], 1e-9);
    EXPECT_EQ(pm.fx.host.logContains("do not cover the forecast period"),
              c.message)
        << pm.fx.host.logText();
  }
}

TEST(Backcasts, EqualForecastsOfTheReversedSeries) {
  // R 4.2: x <- sin(1:60 * 0.7) + 0.5 * cos(1:60 * 2.3) + (1:60 %% 5) * 0.1;
  //   fit <- arima(rev(x), order = c(1,0,1), include.mean = FALSE, fixed =
  //   c(0.5, 0.3), transform.pars = FALSE, method = "ML");
  //   p <- predict(fit, n.ahead = 12); p$pred, p$se, fit$sigma2.
  const double pred[12] = {0.165323635435, 0.082661817717, 0.041330908859,
                           0.020665454429, 0.010332727215, 0.005166363607,
                           0.002583181804, 0.001291590902, 0.000645795451,
                           0.000322897725, 0.000161448863, 0.000080724431};
  Vec x(60);
  for (int t = 1; t <= 60; ++t)
    x[t - 1] = std::sin(t * 0.7) + 0.5 * std::cos(t * 2.3) + (t % 5) * 0.1;
  // R's MA sign is ours negated: 1 + 0.3 B = 1 - (-0.3) B.
  pinnedModel pm(x, 1, 0, 1, 0, 0, 0, {0.5, -0.3}, 0.531290855964);
  x12MainStructure& s = pm.st();
  s.backcastCount = 12;
  s.backcastStart = {1999, 1};
  Vec model(12), data(12);
  bcstab(s, s, s, s, s, x.data(), 0, model.data(), data.data());
  ASSERT_EQ(s.fatal, 0);
  for (int h = 1; h <= 12; ++h) {
    EXPECT_NEAR(model[h - 1], pred[h - 1], 1e-6) << h;
    // Time order: 1999M1 (12 before the start) first, 1999M12 last.
    EXPECT_NEAR(data[12 - h], pred[h - 1], 1e-6) << h;
  }
  // The design holds the backcast rows before the observations, forward.
  EXPECT_EQ(s.designRows, 12 + 60);
  EXPECT_DOUBLE_EQ(s.designMatrix[12], x[0]);
}

TEST(Backcasts, AllocationFailureKeepsThePool) {
  Vec x(60, 1.0);
  for (int t = 0; t < 60; ++t) x[t] = std::sin(t * 0.9);
  pinnedModel pm(x, 1, 0, 0, 0, 0, 0, {0.4}, 1.0);
  x12MainStructure& s = pm.st();
  s.backcastCount = 6;
  Vec model(6), data(6);
  pm.fx.host.failAllocation(1);
  bcstab(s, s, s, s, s, x.data(), 0, model.data(), data.data());
  EXPECT_EQ(s.fatal, 1);
  EXPECT_EQ(pm.fx.host.returnCode(), 1016);
  // The scratch pool is still there for the next series.
  s.fatal = 0;
  bcstab(s, s, s, s, s, x.data(), 0, model.data(), data.data());
  EXPECT_EQ(s.fatal, 0);
  // The forecasts too.
  Vec fc(6), fd(6);
  pm.fx.host.failAllocation(1);
  fcstab(s, s, s, s, s, 60, 4, 1.0, 0, 6, 0.95, fc.data(), fd.data());
  EXPECT_EQ(s.fatal, 1);
}

TEST(Extension, ChecksAndPlacement) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  s.seriesObsCount = 3;
  s.posFirstBackcast = 1;
  s.posFirstObs = 3;
  s.posLastObs = 5;
  s.backcastStart = {1999, 11};
  const double y[] = {10, 11, 12}, F[] = {13, -0.5}, B[] = {9, 8};
  // The same values on the data's scale: a square root below zero on the
  // model's scale, (y^0.5 - 1) / 0.5 = -0.5, is the positive y = 0.5625.
  const double dataF[] = {49, 0.5625}, dataB[] = {25, kMissing},
               negativeB[] = {25, -1};
  struct Case {
    const char* name;
    int forecasts, backcasts, mode, pseudo;
    double power;
    int ok;
    const double* dataF = nullptr;
    const double* dataB = nullptr;
  };
  const Case cases[] = {
      {"log: no checks", 2, 2, 0, 0, 0.0, 1},
      {"additive: no checks", 2, 2, 1, 0, 1.0, 1},
      {"multiplicative, negative forecast", 2, 2, 0, 0, 1.0, 0},
      {"pseudo-additive, negative forecast", 2, 0, 0, 1, 1.0, 0},
      {"backcasts only", 0, 2, 0, 0, 1.0, 1},
      {"power, positive on the data's scale", 2, 2, 0, 0, 0.5, 1, dataF,
       dataB},
      {"power, a backcast negative on the data's scale", 2, 2, 0, 0, 0.5, 0,
       dataF, negativeB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.forecastCount = c.forecasts;
    s.backcastCount = c.backcasts;
    s.decompositionMode = static_cast<DecompositionMode>(c.mode);
    s.pseudoAdditive = c.pseudo;
    double E[8] = {};
    seriesDate start{2000, 1};
    std::int32_t ok = 1;
    X12exten(s, y, start, E, ok, c.power, F, B, c.dataF, c.dataB);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(E[3], 10);
    EXPECT_EQ(E[5], 12);
    if (c.ok && c.forecasts > 0) {
      EXPECT_EQ(E[6], 13);
      EXPECT_EQ(E[7], -0.5);
    }
    if (c.ok && c.backcasts > 0) {
      EXPECT_EQ(E[2], 9);  // nearest the first observation
      EXPECT_EQ(E[1], 8);
      EXPECT_EQ(start.year, 1999);
    } else {
      EXPECT_EQ(E[1], 0);
      EXPECT_EQ(start.year, 2000);
    }
  }
}

}  // namespace
}  // namespace zov
