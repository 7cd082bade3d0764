// The ARMA filter against the dense Gaussian likelihood: for each model and
// EXACT mode, the sum of squares of the filter's rows and maLogDet equal
// z' G^-1 z and ln det G of a dense covariance matrix built here from
// autocovariances computed by another route (psi weights summed to many
// terms) and factored by a dense Cholesky decomposition.
#include "regarima/armafilt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/lag_poly.h"
#include "regarima/lagroots.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// Dense coefficients of 1 - sum c B^lag over the factors first .. last.
Vec operatorOf(const x12MainStructure& s, int first, int last) {
  Vec op = {1.0};
  for (int f = first; f <= last; ++f) {
    Vec fac = {1.0};
    for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k) {
      if (static_cast<int>(fac.size()) <= s.arimaLags[k])
        fac.resize(s.arimaLags[k] + 1, 0.0);
      fac[s.arimaLags[k]] -= s.arimaCoefficients[k];
    }
    Vec prod(op.size() + fac.size() - 1, 0.0);
    for (std::size_t i = 0; i < op.size(); ++i)
      for (std::size_t j = 0; j < fac.size(); ++j)
        prod[i + j] += op[i] * fac[j];
    op = prod;
  }
  return op;
}

Vec applyOp(const Vec& op, const Vec& y) {
  Vec out;
  for (std::size_t t = op.size() - 1; t < y.size(); ++t) {
    double v = 0;
    for (std::size_t k = 0; k < op.size(); ++k) v += op[k] * y[t - k];
    out.push_back(v);
  }
  return out;
}

// Autocovariances 0 .. lags of phi(B) w = theta(B) a, unit variance, from
// the psi weights of theta / phi summed over 20000 terms.
Vec autocov(const Vec& phi, const Vec& theta, int lags) {
  const int T = 20000;
  Vec psi(T, 0.0);
  for (int j = 0; j < T; ++j) {
    double v = j < static_cast<int>(theta.size()) ? theta[j] : 0.0;
    for (int k = 1; k < static_cast<int>(phi.size()) && k <= j; ++k)
      v -= phi[k] * psi[j - k];
    psi[j] = v;
  }
  Vec g(lags + 1, 0.0);
  for (int k = 0; k <= lags; ++k)
    for (int j = 0; j + k < T; ++j) g[k] += psi[j] * psi[j + k];
  return g;
}

// z' G^-1 z and ln det G for the Toeplitz G of g, by dense Cholesky.
void denseLikelihood(const Vec& g, const Vec& z, double& ss, double& logdet) {
  const int n = static_cast<int>(z.size());
  std::vector<Vec> L(n, Vec(n, 0.0));
  logdet = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = g[i - j];
      for (int k = 0; k < j; ++k) v -= L[i][k] * L[j][k];
      if (i == j) {
        L[i][i] = std::sqrt(v);
        logdet += 2 * std::log(L[i][i]);
      } else {
        L[i][j] = v / L[j][j];
      }
    }
  Vec y(n);
  ss = 0;
  for (int i = 0; i < n; ++i) {
    double v = z[i];
    for (int k = 0; k < i; ++k) v -= L[i][k] * y[k];
    y[i] = v / L[i][i];
    ss += y[i] * y[i];
  }
}

Vec testSeries(int n) {
  Vec y(n);
  unsigned seed = 99;
  double level = 5;
  for (int t = 0; t < n; ++t) {
    seed = seed * 1103515245u + 12345u;
    level += ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
    y[t] = level + std::sin(2 * M_PI * t / 12.0);
  }
  return y;
}

struct Model {
  const char* name;
  int p, d, q, P, D, Q;
  Vec params;  // free AR then MA coefficients
};

TEST(ArmaFilter, MatchesDenseLikelihood) {
  const Model models[] = {
      {"airline", 0, 1, 1, 0, 1, 1, {0.4, 0.6}},
      {"(2 1 1)(0 1 1)", 2, 1, 1, 0, 1, 1, {0.3, -0.2, 0.4, 0.6}},
      {"pure AR (2 0 0)(1 0 0)", 2, 0, 0, 1, 0, 0, {0.5, -0.3, 0.4}},
  };
  for (const Model& md : models)
    for (int mode = 0; mode < 3; ++mode)  // 0 ARMA, 1 MA, 2 NONE
      for (int n : {20, 41, 144}) {
        SCOPED_TRACE(::testing::Message()
                     << md.name << " mode " << mode << " n " << n);
        testing::estimationFixture fx;
        x12MainStructure& s = fx.st();
        s.seasonalPeriod = 12;
        s.exactArOption = mode == 0;
        s.exactMaOption = mode <= 1;
        std::int32_t ok = 0;
        armaset(s, s, s, s, md.p, md.d, md.q, md.P, md.D, md.Q, ok);
        ASSERT_EQ(ok, 1);
        armaput(s, md.params.data());
        const int* G = s.factorGroups;
        const Vec dif = operatorOf(s, G[0], G[1] - 1);
        const Vec phi = operatorOf(s, G[1], G[2] - 1);
        const Vec theta = operatorOf(s, G[2], G[3] - 1);
        const Vec y = testSeries(n);
        const Vec z = applyOp(dif, y);
        const int q = s.maDegree;

        Vec data(y);
        data.resize(n + 40, 0.0);
        s.maLogDet = 12345;  // must not survive a conditional fit
        int rows = -1, error = -1;
        X12armaf(s, s, s, n, 1, 1, 0, data.data(), rows, (n + 40), error);
        ASSERT_EQ(error, 0);
        double ss = 0;
        for (int i = 0; i < rows; ++i) ss += data[i] * data[i];

        double refSs = 0, refLogdet = 0;
        if (mode == 0 || (mode == 1 && q == 0 && s.exactAr)) {
          denseLikelihood(autocov(phi, theta, n), z, refSs, refLogdet);
          EXPECT_EQ(rows, static_cast<int>(z.size()) + q * s.exactMa);
        } else if (mode == 1 && q > 0) {
          const Vec w = applyOp(phi, z);
          denseLikelihood(autocov({1.0}, theta, n), w, refSs, refLogdet);
          EXPECT_EQ(rows, static_cast<int>(w.size()) + q);
        } else {
          // Conditional residuals: e(t) = w(t) - sum theta-part, zero
          // pre-sample innovations; no determinant.
          const Vec w = applyOp(phi, z);
          Vec e(w.size());
          for (std::size_t t = 0; t < w.size(); ++t) {
            double v = w[t];
            for (std::size_t k = 1; k < theta.size() && k <= t; ++k)
              v -= theta[k] * e[t - k];
            e[t] = v;
            refSs += v * v;
          }
          EXPECT_EQ(rows, static_cast<int>(w.size()));
        }
        EXPECT_NEAR(ss, refSs, 1e-10 * refSs);
        EXPECT_NEAR(s.maLogDet, refLogdet,
                    1e-10 * std::max(1.0, std::fabs(refLogdet)));
      }
}

// Sets a model of the given orders with these free coefficients.
void setModel(x12MainStructure& s, int p, int d, int q, int P, int D, int Q,
              const Vec& params, bool exactAr, bool exactMa) {
  armaclr(s, s);
  s.exactArOption = exactAr;
  s.exactMaOption = exactMa;
  std::int32_t ok = 0;
  armaset(s, s, s, s, p, d, q, P, D, Q, ok);
  armaput(s, params.data());
}

// One state filtering a sequence of evaluations, as a fit does (the AR
// coefficients moved alone, then the MA ones, then back; another series;
// another differencing; a model with fewer MA terms), gives each time
// exactly what a fresh state gives: nothing kept from an earlier evaluation
// outlives a change of its inputs.
TEST(ArmaFilter, EvaluationsInSequenceMatchFreshStates) {
  struct evaluation {
    int p, d, q, P, D, Q;
    Vec params;
    int series;  // 0 or 1 (the same length)
  };
  const evaluation steps[] = {
      {1, 1, 1, 0, 1, 1, {0.3, 0.4, 0.6}, 0},
      {1, 1, 1, 0, 1, 1, {0.35, 0.4, 0.6}, 0},
      {1, 1, 1, 0, 1, 1, {0.35, 0.45, 0.6}, 0},
      {1, 1, 1, 0, 1, 1, {0.35, 0.45, 0.6}, 1},
      {1, 1, 1, 0, 1, 1, {0.3, 0.4, 0.6}, 0},
      {1, 2, 1, 0, 1, 1, {0.3, 0.4, 0.6}, 0},
      {1, 1, 1, 0, 1, 0, {0.3, 0.4}, 0},
      {1, 1, 0, 0, 1, 1, {0.3, 0.6}, 0},
  };
  Vec series[2] = {testSeries(60), testSeries(60)};
  series[1][30] += 1;  // one value differs
  auto run = [&](x12MainStructure& s, const evaluation& e, Vec& out,
                 double& logdet) {
    setModel(s, e.p, e.d, e.q, e.P, e.D, e.Q, e.params, true, true);
    const Vec& y = series[e.series];
    const int n = static_cast<int>(y.size());
    out = y;
    out.resize(n + 40, 0.0);
    int rows = -1, error = -1;
    X12armaf(s, s, s, n, 1, 1, 0, out.data(), rows, n + 40, error);
    ASSERT_EQ(error, 0);
    out.resize(rows);
    logdet = s.maLogDet;
  };
  testing::estimationFixture fx;
  const x12MainStructure untouched = fx.st();
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    x12MainStructure fresh = untouched;
    Vec got, want;
    double gotLogdet = 0, wantLogdet = 0;
    run(fx.st(), steps[k], got, gotLogdet);
    run(fresh, steps[k], want, wantLogdet);
    EXPECT_EQ(got, want);
    EXPECT_EQ(gotLogdet, wantLogdet);
  }
}

// A block of columns is filtered column by column with the same operations:
// each column of a three-column block equals, bit for bit, that series
// filtered alone (exact AR and MA parts).  AR degrees 1 to 4 (the sums of
// the AR pre-sample held in registers for one column), 14, and MA degrees
// 1, 2, 13 and 14.
TEST(ArmaFilter, ColumnsOfABlockMatchTheSeriesFilteredAlone) {
  struct Case {
    int p, d, q, P, D, Q;
    Vec params;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 1, 1, {0.3, 0.4, 0.6}},
      {2, 1, 1, 0, 1, 1, {0.3, -0.2, 0.4, 0.6}},
      {3, 1, 0, 0, 1, 1, {0.3, -0.2, 0.1, 0.6}},
      {4, 1, 2, 0, 1, 0, {0.3, -0.2, 0.1, 0.05, 0.4, -0.2}},
      {2, 1, 2, 1, 0, 1, {0.3, -0.2, 0.5, 0.4, -0.2, 0.6}},
  };
  const int n = 72, m = 3;
  const Vec y = testSeries(n);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const Case& c = cases[k];
    testing::estimationFixture fx;
    x12MainStructure& s = fx.st();
    s.seasonalPeriod = 12;
    setModel(s, c.p, c.d, c.q, c.P, c.D, c.Q, c.params, true, true);
    Vec alone(y);
    alone.resize(n + 40, 0.0);
    int rows = -1, error = -1;
    X12armaf(s, s, s, n, 1, 1, 0, alone.data(), rows, n + 40, error);
    ASSERT_EQ(error, 0);
    Vec block((n + 40) * m, 0.0);
    for (int t = 0; t < n; ++t) {
      block[t * m] = 2 * y[t];
      block[t * m + 1] = y[t];
      block[t * m + 2] = -y[t];
    }
    int blockRows = -1;
    X12armaf(s, s, s, n, m, 1, 0, block.data(), blockRows, (n + 40) * m, error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(blockRows, rows);
    Vec column(rows);
    for (int t = 0; t < rows; ++t) column[t] = block[t * m + 1];
    alone.resize(rows);
    EXPECT_EQ(column, alone);
  }
}

// The log-determinant of the exact ARMA likelihood is smooth in the
// coefficients beside a seasonal AR root near the circle: its fourth
// difference at a step of 1e-6 of the nonseasonal AR coefficient (the
// true one some 1e-20) is some 2e-9, the rounding of the pre-sample's
// cross-covariances beside the MA pair.  The model is (2 1 2)(1 1 1) with
// the seasonal AR at 0.9995 beside an MA pair near (1 + B)^2, where the AR
// pre-sample's autocovariances in double precision kept some 1e-11 of
// themselves and the fourth difference was 1e-5.
TEST(ArmaFilter, DeterminantIsSmoothBesideAnArRootNearTheCircle) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  const Vec y = testSeries(144);
  constexpr double h = 1e-6;
  Vec logDet;
  for (int k = -2; k <= 2; ++k) {
    setModel(s, 2, 1, 2, 1, 1, 1,
             {-1.2920864 + k * h, -0.8298866, 0.9995, -1.9960938,
              -0.99980001, 0.9903035},
             true, true);
    Vec data(y);
    data.resize(y.size() + 40, 0.0);
    int rows = 0, error = -1;
    X12armaf(s, s, s, 144, 1, 1, 0, data.data(), rows, 144 + 40, error);
    ASSERT_EQ(error, 0);
    logDet.push_back(s.maLogDet);
  }
  const double fourth =
      logDet[0] - 4 * logDet[1] + 6 * logDet[2] - 4 * logDet[3] + logDet[4];
  EXPECT_LT(std::fabs(fourth), 1e-7) << logDet[2];
}

TEST(ArmaFilter, PublishedSmallCases) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  // ARMA(1,1), operators 1 - 0.5B and 1 - 0.3B: gamma 1.053333, 0.226667.
  double theta[37] = {1, -0.3}, phi[37] = {1, -0.5}, gamma[37] = {};
  EXPECT_TRUE(arPresampleAutocovariances(theta, phi, 1, 1, gamma));
  EXPECT_NEAR(gamma[0], 1.0533333333, 1e-9);
  EXPECT_NEAR(gamma[1], 0.2266666667, 1e-9);

  // maicov: MA(1) 0.5, n = 10: M11 = (1 - 0.5^20) / 0.75, ln det.
  setModel(s, 0, 0, 1, 0, 0, 0, {0.5}, false, true);
  int info = -1;
  maicov(s, s, s, 10, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(s.maPresampleCholesky[0] * s.maPresampleCholesky[0],
              1.3333320617675781, 1e-15);
  EXPECT_NEAR(s.maLogDet, 0.28768111877700975, 1e-15);
  // 1 - 0.5B - 0.2B^2, n = 4: M = [1.558125 0.87125; . 1.4525] (R'R).
  setModel(s, 0, 0, 2, 0, 0, 0, {0.5, 0.2}, false, true);
  maicov(s, s, s, 4, info);
  const double* r = s.maPresampleCholesky;  // r11, r12, r22
  EXPECT_NEAR(r[0] * r[0], 1.558125, 1e-14);
  EXPECT_NEAR(r[0] * r[1], 0.87125, 1e-14);
  EXPECT_NEAR(r[1] * r[1] + r[2] * r[2], 1.4525, 1e-14);
  // A total MA degree above 36 does not fit the packed matrix: refused.
  s.maDegree = 37;
  info = 0;
  maicov(s, s, s, 40, info);
  EXPECT_GT(info, 0);
  s.maDegree = 2;
  // Without the exact MA part only maLogDet = 0 is written.
  s.exactMa = 0;
  s.maLogDet = 7;
  maicov(s, s, s, 4, info);
  EXPECT_EQ(s.maLogDet, 0);

  // mafilt of w = (1, 0, 0) under 1 - 0.5B after maicov with 4 positions.
  setModel(s, 0, 0, 1, 0, 0, 0, {0.5}, false, true);
  maicov(s, s, s, 4, info);
  EXPECT_NEAR(s.maLogDet, std::log(1.328125), 1e-15);
  double w[4] = {1, 0, 0, 0};
  int len = 3;
  mafilt(s, s, s, 1, w, len, 4);
  EXPECT_EQ(len, 4);
  const double rowsRef[4] = {-0.494118, 0.752941, 0.376471, 0.188235};
  double ss = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(w[i], rowsRef[i], 5e-7);
    ss += w[i] * w[i];
  }
  EXPECT_NEAR(ss, 84.0 / 85.0, 1e-14);
}

TEST(ArmaFilter, FailuresAndStationarity) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  Vec y = testSeries(60);
  y.resize(100, 0.0);
  const std::vector<std::int32_t> lagsBefore(s.arimaLags, s.arimaLags + 134);
  int rows = -1, error = -1;

  // A non-invertible MA factor with the check: 16, estErrorFactor names it;
  // the later of two failing factors is kept.
  setModel(s, 0, 1, 1, 0, 1, 1, {1.2, 1.5}, true, true);
  X12armaf(s, s, s, 60, 1, 1, 1, y.data(), rows, 100, error);
  EXPECT_EQ(error, kFilterFactorFailed);
  EXPECT_EQ(s.estErrorFactor, s.factorGroups[3] - 1);
  // A fixed failing factor is never tested.
  for (int k = 1; k < 134; ++k) s.arimaFixed[k] = 1;
  EXPECT_EQ(statchk(s, s.factorGroups[2], s.factorGroups[3] - 1), 0);

  // An AR operator with a reflection coefficient above 1, no check: 12; the
  // lags are those before the call.
  setModel(s, 1, 0, 1, 0, 0, 0, {1.5, 0.3}, true, true);
  const std::vector<std::int32_t> lags(s.arimaLags, s.arimaLags + 134);
  X12armaf(s, s, s, 60, 1, 1, 0, y.data(), rows, 100, error);
  EXPECT_EQ(error, kFilterArNotStationary);
  EXPECT_EQ(std::vector<std::int32_t>(s.arimaLags, s.arimaLags + 134), lags);

  // No factor at all: the data unchanged, rowsOut n.
  armaclr(s, s);
  double one[3] = {1, 2, 3};
  X12armaf(s, s, s, 3, 1, 1, 1, one, rows, 3, error);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(one[2], 3);
}

// Every pool allocation of the filter failed in turn: 1016, the fatal flag,
// no rows.
TEST(ArmaFilter, AllocationFailures) {
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    testing::estimationFixture fx;
    x12MainStructure& s = fx.st();
    setModel(s, 0, 1, 1, 0, 1, 1, {0.4, 0.6}, true, true);
    Vec y = testSeries(60);
    y.resize(100, 0.0);
    fx.host.failAllocation(nth);
    int rows = -1, error = -1;
    X12armaf(s, s, s, 60, 1, 1, 0, y.data(), rows, 100, error);
    EXPECT_EQ(s.fatal, 1);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(fx.host.returnCode(), 1016);
  }
}

// The filter keeps its work arrays from one evaluation to the next; a later
// evaluation that needs longer ones takes them from the pool, and a refusal
// then is reported as on the first evaluation: 1016, the fatal flag, no rows.
TEST(ArmaFilter, KeptWorkArraysGrowThroughThePool) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  setModel(s, 0, 1, 1, 0, 1, 1, {0.4, 0.6}, true, true);
  Vec y = testSeries(60);
  y.resize(100, 0.0);
  int rows = -1, error = -1;
  X12armaf(s, s, s, 60, 1, 1, 0, y.data(), rows, 100, error);
  ASSERT_EQ(s.fatal, 0);
  Vec z = testSeries(90);
  z.resize(140, 0.0);
  fx.host.failAllocation(1);
  X12armaf(s, s, s, 90, 1, 1, 0, z.data(), rows, 140, error);
  EXPECT_EQ(s.fatal, 1);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(fx.host.returnCode(), 1016);
}

// The MA pre-sample matrix without work memory: 1016 and the fatal flag
// (the series fails), the matrix of the last evaluation left as it was, and
// the next evaluation, memory given, as from a fresh state.
TEST(ArmaFilter, PresampleWithoutWorkMemoryFailsTheSeries) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  setModel(s, 0, 0, 1, 0, 0, 0, {0.5}, false, true);
  int info = -1;
  maicov(s, s, s, 10, info);
  ASSERT_EQ(info, 0);
  const double m11 = s.maPresampleCholesky[0], logDet = s.maLogDet;
  setModel(s, 0, 0, 1, 0, 0, 0, {0.3}, false, true);
  fx.host.failAllocation(1);
  maicov(s, s, s, 5000, info);
  EXPECT_EQ(s.fatal, 1);
  EXPECT_EQ(fx.host.returnCode(), 1016);
  EXPECT_EQ(s.maPresampleCholesky[0], m11);
  s.fatal = 0;
  setModel(s, 0, 0, 1, 0, 0, 0, {0.5}, false, true);
  maicov(s, s, s, 10, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(s.maPresampleCholesky[0], m11);
  EXPECT_EQ(s.maLogDet, logDet);
}

// The step-down test of a factor agrees with its roots: it fails exactly
// when some root lies on or inside the unit circle.
TEST(ArmaFilter, StationarityTestAgreesWithRoots) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  unsigned seed = 3;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int trial = 0; trial < 200; ++trial) {
    const int p = 1 + trial % 4;
    Vec c(p);
    for (double& v : c) v = 2.4 * uniform() - 1.2;
    setModel(s, p, 0, 0, 0, 0, 0, c, false, false);
    const int failed = statchk(s, s.factorGroups[1], s.factorGroups[2] - 1);
    double poly[5] = {-1, 0, 0, 0, 0};
    for (int k = 0; k < p; ++k) poly[k + 1] = c[k];
    int degree = p;
    std::int32_t all = -1;
    double re[4], im[4], mod[4], fr[4];
    lagroots(poly, degree, all, re, im, mod, fr);
    EXPECT_EQ(failed, all == 1 ? 0 : 1) << trial;
  }
}

}  // namespace
}  // namespace zov
