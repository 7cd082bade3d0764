// The forward-difference Jacobian of the exact-likelihood residuals with the
// columns evaluated side by side: every column, and the state the
// evaluations leave, equal the scalar loop's to the bit.  The residuals of
// several points side by side (the refinement's differences, the central
// covariance) equal the scalar evaluation's, as do the unscaled residuals
// and log-determinants the refinement makes its objective from.
#include "regarima/filter_lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/armafilt.h"
#include "regarima/forecast.h"
#include "regarima/lag_poly.h"
#include "regarima/lmfit.h"
#include "regarima/rgarma.h"
#include "series_data.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// The ARMA cost without its batched Jacobian (fdjac then takes its scalar
// loop, the reference of every comparison here) and with it, as the
// estimation fits it.
constexpr bool kScalar = false, kBatched = true;

// The model (p d q)(P D Q)12 on y, set up by an estimation pass without
// estimating, then the coefficients x.
struct model {
  testing::estimationFixture fx;
  Vec design;
  model(const Vec& y, int p, int d, int q, int P, int D, int Q, const Vec& x) {
    x12MainStructure& s = fx.st();
    s.seasonalPeriod = 12;
    s.exactArOption = s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, p, d, q, P, D, Q, ok);
    EXPECT_EQ(ok, 1);
    design = y;
    design.resize(y.size() + 12, 0.0);
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.modelSpanLength = static_cast<int>(y.size());
    s.workArrayLength = static_cast<int>(y.size()) + 240;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    Vec resid(design.size() + 36);
    int m = 0, nEff = 0, soft = 0;
    rgarma(s, s, s, s, s, estimationOptionsOf(s, s), 0, 0, resid.data(), m,
           nEff, soft);
    armaput(s, x.data());
  }
  x12MainStructure& st() { return fx.st(); }
};

struct Case {
  const char* name;
  int p, d, q, P, D, Q;
  Vec x;              // free AR, then free MA coefficients
  bool batched;       // the lanes evaluate it (else the scalar loop does)
  bool tiny = false;  // the series replaced by values of order 1e-160
};

// The Jacobian through fcn at the case's x and what the evaluations leave.
struct outcome {
  int iflag = 2;
  Vec fjac, wa;
  Vec coefficients, maLogDet, maCholesky, arCholesky, cross;
  int maSeriesLength = 0;
  std::vector<int> failFlags;
  bool batched = false;
};

outcome run(const Vec& y, const Case& c, bool batchedCost) {
  model mdl(y, c.p, c.d, c.q, c.P, c.D, c.Q, c.x);
  x12MainStructure& s = mdl.st();
  if (c.tiny)
    for (std::size_t k = 0; k < y.size(); ++k)
      s.adjustedSeries[k] = 1e-160 * static_cast<double>(1 + k % 5);
  const int m = static_cast<int>(y.size()) - c.d - 12 * c.D + c.q + 12 * c.Q;
  const int n = static_cast<int>(c.x.size());
  outcome o;
  Vec x = c.x, fvec(s.workArrayLength + 72);
  o.wa.assign(s.workArrayLength + 72, 0.0);
  o.fjac.assign(static_cast<std::size_t>(m) * n, 0.0);
  int soft = 0, iflag = 1;
  lmresid(s, s, s, s, s, m, n, x.data(), fvec.data(), soft, iflag, 0);
  armaCostRecords records{s, s, s, s, s};
  fdjac(armaCost(records, batchedCost), m, n, x.data(), fvec.data(), soft,
        o.fjac.data(), m, o.iflag, 0.0, o.wa.data(), 0);
  o.wa.resize(m);
  o.coefficients.assign(s.arimaCoefficients, s.arimaCoefficients + 134);
  o.maLogDet = {s.maLogDet};
  o.maSeriesLength = s.maSeriesLength;
  o.maCholesky.assign(s.maPresampleCholesky, s.maPresampleCholesky + 666);
  o.arCholesky.assign(s.arPresampleCholesky, s.arPresampleCholesky + 666);
  const std::size_t cross =
      static_cast<std::size_t>(s.maSeriesLength) * s.arDegree;
  if (s.arCrossCovariance.size() >= cross)
    o.cross.assign(s.arCrossCovariance.begin(),
                   s.arCrossCovariance.begin() + static_cast<long>(cross));
  o.failFlags.assign(s.filterFailFlags, s.filterFailFlags + 4);
  Vec again(static_cast<std::size_t>(m) * n), wa(m + 400);
  o.batched = fdjacLanes(s, s, s, s, m, n, x.data(), fvec.data(), again.data(),
                         m, iflag, 1.4901161193847656e-08, wa.data());
  return o;
}

// Equal to the last bit (NaN payloads and signed zeros included).
bool sameBits(const Vec& a, const Vec& b) {
  return a.size() == b.size() &&
         (a.empty() ||
          std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(FilterLanes, JacobianEqualsScalarLoop) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  // The reference of every row is the scalar loop of fdjac (the same
  // residual function under another name).  The batched flag: an AR
  // coefficient above 1 fails the stationarity of the AR pre-sample (filter
  // error 12), which only the scalar loop reports.
  const Case kCases[] = {
      {"airline", 0, 1, 1, 0, 1, 1, {0.4, 0.6}, true},
      {"(2 1 0)(0 1 1)", 2, 1, 0, 0, 1, 1, {0.3, -0.2, 0.5}, true},
      {"(3 1 1)(1 1 1): two batches",
       3,
       1,
       1,
       1,
       1,
       1,
       {0.2, -0.1, 0.1, 0.3, 0.4, 0.5},
       true},
      // The fifth column by the scalar evaluation after a batch of four.
      {"(2 1 2)(0 1 1): a batch and a column",
       2,
       1,
       2,
       0,
       1,
       1,
       {0.3, -0.2, 0.4, 0.2, 0.6},
       true},
      {"(1 0 1)", 1, 0, 1, 0, 0, 0, {0.5, 0.3}, true},
      {"(0 1 2)(0 1 1)", 0, 1, 2, 0, 1, 1, {0.3, 0.2, 0.6}, true},
      {"MA near the unit circle", 0, 1, 1, 0, 1, 1, {0.999, 0.99}, true},
      {"AR not stationary", 1, 1, 0, 0, 1, 1, {1.5, 0.5}, false},
      // Filtered values below the tiny bound: their terms are left out.
      {"tiny series", 1, 1, 2, 0, 1, 1, {0.2, 0.4, 0.1, 0.6}, true, true},
      {"tiny series, airline", 0, 1, 1, 0, 1, 1, {0.4, 0.6}, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const outcome want = run(y, c, kScalar);
    const outcome got = run(y, c, kBatched);
    EXPECT_EQ(got.batched, c.batched && kFilterLanesBuilt);
    EXPECT_EQ(got.iflag, want.iflag);
    EXPECT_TRUE(sameBits(got.fjac, want.fjac));
    EXPECT_TRUE(sameBits(got.wa, want.wa));
    // The state of the last column's evaluation.
    EXPECT_TRUE(sameBits(got.coefficients, want.coefficients));
    EXPECT_TRUE(sameBits(got.maLogDet, want.maLogDet));
    EXPECT_EQ(got.maSeriesLength, want.maSeriesLength);
    EXPECT_TRUE(sameBits(got.maCholesky, want.maCholesky));
    EXPECT_TRUE(sameBits(got.arCholesky, want.arCholesky));
    EXPECT_TRUE(sameBits(got.cross, want.cross));
    EXPECT_EQ(got.failFlags, want.failFlags);
  }
}

TEST(FilterLanes, ResidualsOfPointsEqualScalarEvaluation) {
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  struct Points {
    const char* name;
    int p, d, q, P, D, Q;
    std::vector<Vec> points;
    bool batched;
  };
  const Points kCases[] = {
      {"(2 1 2)(0 1 1), four points",
       2, 1, 2, 0, 1, 1,
       {{0.3, -0.2, 0.4, 0.2, 0.6},
        {0.3001, -0.2, 0.4, 0.2, 0.6},
        {0.3, -0.2, 0.4, 0.2002, 0.6},
        {0.2999, -0.2001, 0.4, 0.2, 0.6}},
       true},
      {"airline, three points",
       0, 1, 1, 0, 1, 1,
       {{0.4, 0.6}, {0.4, 0.99999}, {0.39, 0.6}},
       true},
      {"one point not stationary", 1, 1, 0, 0, 1, 1,
       {{0.5, 0.5}, {1.5, 0.5}}, false},
  };
  for (const Points& c : kCases) {
    SCOPED_TRACE(c.name);
    model mdl(y, c.p, c.d, c.q, c.P, c.D, c.Q, c.points[0]);
    x12MainStructure& s = mdl.st();
    const int count = static_cast<int>(c.points.size());
    const int n = static_cast<int>(c.points[0].size());
    const int N = s.modelSpanLength;
    // The series the residuals are made from (the model's set-up leaves
    // zeros there).
    std::copy(y.begin(), y.end(), s.adjustedSeries.begin());
    const std::size_t room = static_cast<std::size_t>(N) + 72;
    // Scaled (lmresid's residuals), then unscaled with the log-determinants.
    std::vector<Vec> scaled(4, Vec(room)), unscaled(4, Vec(room));
    const double* params[4];
    double *outScaled[4], *outUnscaled[4];
    for (int l = 0; l < count; ++l) {
      params[l] = c.points[l].data();
      outScaled[l] = scaled[l].data();
      outUnscaled[l] = unscaled[l].data();
    }
    int rows = 0, rowsUnscaled = 0;
    double logDets[4] = {};
    const bool batched =
        residualsLanes(s, s, s, s, count, params, outScaled, rows);
    EXPECT_EQ(batched, c.batched && kFilterLanesBuilt);
    EXPECT_EQ(residualsLanes(s, s, s, s, count, params, outUnscaled,
                             rowsUnscaled, logDets),
              batched);
    if (!batched) continue;
    EXPECT_EQ(rowsUnscaled, rows);
    for (int l = 0; l < count; ++l) {
      Vec x = c.points[l], want(room), filtered(room);
      int soft = 0, iflag = 1, wantRows = 0, error = 0;
      lmresid(s, s, s, s, s, rows, n, x.data(), want.data(), soft, iflag, 0);
      std::copy(s.adjustedSeries.begin(), s.adjustedSeries.begin() + N,
                filtered.begin());
      X12armaf(s, s, s, N, 1, 1, 0, filtered.data(), wantRows,
               s.workArrayLength + 72, error);
      ASSERT_EQ(error, 0);
      ASSERT_EQ(wantRows, rows);
      want.resize(rows);
      filtered.resize(rows);
      EXPECT_TRUE(sameBits(Vec(scaled[l].begin(), scaled[l].begin() + rows),
                           want));
      EXPECT_TRUE(sameBits(
          Vec(unscaled[l].begin(), unscaled[l].begin() + rows), filtered));
      EXPECT_TRUE(sameBits({logDets[l]}, {s.maLogDet}));
    }
  }
}

// Points waiting ride in the lanes the last batch of a Jacobian leaves
// unused: the columns and the state the evaluations leave are those of the
// Jacobian without them, and each point taken has the residuals and
// log-determinant residualsLanes gives it alone.  A rider where the filter
// fails makes the run again without the riders.
TEST(FilterLanes, RidersTakeTheLanesAJacobianLeavesUnused) {
  if (!kFilterLanesBuilt) GTEST_SKIP() << "the lanes are not built";
  const Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  struct Riders {
    const char* name;
    int p, d, q, P, D, Q;
    Vec x;
    std::vector<Vec> waiting;
    int taken;  // of the waiting points
  };
  const Riders kCases[] = {
      {"airline: two lanes left, three waiting", 0, 1, 1, 0, 1, 1,
       {0.4, 0.6}, {{0.1, 0.2}, {-0.5, 0.9}, {0.3, 0.3}}, 2},
      {"(0 1 2)(0 1 1): one lane left", 0, 1, 2, 0, 1, 1,
       {0.3, 0.2, 0.6}, {{0.1, -0.2, 0.5}, {0.7, 0.1, 0.2}}, 1},
      {"(3 1 1)(1 1 1): two lanes left after a batch", 3, 1, 1, 1, 1, 1,
       {0.2, -0.1, 0.1, 0.3, 0.4, 0.5},
       {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1}}, 1},
      {"a rider not stationary", 2, 1, 0, 0, 1, 1, {0.3, -0.2, 0.5},
       {{1.5, 0.5, 0.5}}, 0},
  };
  for (const Riders& c : kCases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    const int m = static_cast<int>(y.size()) - c.d - 12 * c.D + c.q + 12 * c.Q;
    // The Jacobian at x with `riders`, and the state it leaves.
    struct made {
      bool batched = false;
      Vec fjac, wa, coefficients, maCholesky;
      double maLogDet = 0;
    };
    auto jacobian = [&](laneRiders* riders) {
      model mdl(y, c.p, c.d, c.q, c.P, c.D, c.Q, c.x);
      x12MainStructure& s = mdl.st();
      std::copy(y.begin(), y.end(), s.adjustedSeries.begin());
      Vec x = c.x, fvec(s.workArrayLength + 72);
      int soft = 0, iflag = 1;
      lmresid(s, s, s, s, s, m, n, x.data(), fvec.data(), soft, iflag, 0);
      made o;
      o.fjac.assign(static_cast<std::size_t>(m) * n, 0.0);
      o.wa.assign(static_cast<std::size_t>(m) + 400, 0.0);
      o.batched = fdjacLanes(s, s, s, s, m, n, x.data(), fvec.data(),
                             o.fjac.data(), m, iflag, 1.4901161193847656e-08,
                             o.wa.data(), -1, riders);
      o.wa.resize(m);
      o.coefficients.assign(s.arimaCoefficients, s.arimaCoefficients + 134);
      o.maCholesky.assign(s.maPresampleCholesky, s.maPresampleCholesky + 666);
      o.maLogDet = s.maLogDet;
      return o;
    };
    std::vector<const double*> points;
    for (const Vec& w : c.waiting) points.push_back(w.data());
    std::vector<Vec> residuals(c.waiting.size());
    Vec logDets(c.waiting.size(), 0.0);
    std::vector<int> arrivedRows(c.waiting.size(), -1);
    laneRiders riders;
    riders.count = static_cast<int>(points.size());
    riders.points = points.data();
    riders.arrived = [&](int i, const double* e, int rows, double logDet) {
      residuals[i].assign(e, e + rows);
      logDets[i] = logDet;
      arrivedRows[i] = rows;
    };
    const made want = jacobian(nullptr), got = jacobian(&riders);
    ASSERT_TRUE(want.batched);
    EXPECT_TRUE(got.batched);
    EXPECT_TRUE(sameBits(got.fjac, want.fjac));
    EXPECT_TRUE(sameBits(got.wa, want.wa));
    EXPECT_TRUE(sameBits(got.coefficients, want.coefficients));
    EXPECT_TRUE(sameBits(got.maCholesky, want.maCholesky));
    EXPECT_TRUE(sameBits({got.maLogDet}, {want.maLogDet}));
    EXPECT_EQ(riders.taken, c.taken);
    // Each point taken as residualsLanes makes it alone; the others not.
    model mdl(y, c.p, c.d, c.q, c.P, c.D, c.Q, c.x);
    x12MainStructure& s = mdl.st();
    std::copy(y.begin(), y.end(), s.adjustedSeries.begin());
    for (std::size_t i = 0; i < c.waiting.size(); ++i) {
      SCOPED_TRACE(i);
      if (static_cast<int>(i) >= c.taken) {
        EXPECT_EQ(arrivedRows[i], -1);
        continue;
      }
      Vec alone(static_cast<std::size_t>(s.modelSpanLength) + 72);
      double* out[1] = {alone.data()};
      const double* at[1] = {points[i]};
      int rows = 0;
      double logDet = 0;
      ASSERT_TRUE(residualsLanes(s, s, s, s, 1, at, out, rows, &logDet));
      ASSERT_EQ(arrivedRows[i], rows);
      alone.resize(rows);
      EXPECT_TRUE(sameBits(residuals[i], alone));
      EXPECT_TRUE(sameBits({logDets[i]}, {logDet}));
    }
  }
}

}  // namespace
}  // namespace zov
