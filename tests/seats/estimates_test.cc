// Component estimates on the observed series (the Wiener-Kolmogorov
// filter split into its causal and anticausal parts).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "seats/seats_numerics.h"
#include "tests/seats/decomposition_fixture.h"

namespace zov {
namespace {

struct estimation {
  int n = 0, nf = 0, d = 1, bd = 0;
  vec phi, theta;
  const double *numT = nullptr, *numS = nullptr, *numC = nullptr;
  int trendArLength = 1, seasonalArLength = 1, transitoryArLength = 1;
  int transitoryFlag = 0;
  double cx = 0, cy = 0;
  vec x, y, xf;
  vec eT, eS, eC, fT, fS;
  vec thetaAfter;  // the MA places as the routine left them
  int status = 0;

  // The series from a formula over the whole time axis (exact forecasts
  // and backcasts).
  void fill(const std::function<double(int)>& at) {
    x.assign(n + nf, 0.0);
    y.assign(n + nf, 0.0);
    xf.assign(65, 0.0);
    for (int t = 0; t < n + nf; ++t) x[t] = at(t), y[t] = at(n - 1 - t);
    for (int h = 0; h < 65; ++h) xf[h] = at(n + h);
  }

  void run() {
    seatsLibraryStructure work;
    work.obsCount = n;
    work.trendArLength = trendArLength;
    work.transitoryArLength = transitoryArLength;
    eT.assign(n + nf, -9.0), eS = eT, eC = eT;
    fT.assign(65, -9.0), fS = fT;
    const int q = static_cast<int>(phi.size());
    const int r = static_cast<int>(theta.size());
    theta.resize(std::max(q, r) + 1, 7.0);
    status = estobs_(&work, x.data(), y.data(), phi.data(), &q, theta.data(),
                     &r, numT, numS, numC, &cx, &cy, eT.data(), eS.data(),
                     eC.data(), &seasonalArLength, &d, &bd, &nf, xf.data(),
                     fT.data(), fS.data(), &transitoryFlag);
    thetaAfter = theta;
    theta.resize(r);
  }
};

const double kZeros[32] = {};

estimation fromDecomposition(const decomposition& dec, int n, int nf) {
  estimation e;
  e.n = n;
  e.nf = nf;
  e.phi = mul(mul(dec.phiT, dec.phiS), dec.phiC);
  e.theta = dec.theta;
  e.numT = dec.signalT;
  e.numS = dec.signalS;
  e.numC = dec.signalC;
  e.trendArLength = static_cast<int>(dec.phiT.size());
  e.seasonalArLength = static_cast<int>(dec.phiS.size());
  return e;
}

// Interior impulse response of the airline estimators (n = 600) against the
// symmetric filters N_j / (theta theta*) by inverse FFT:
// /usr/bin/python3 tests/seats/reference.py filters  (trendNu, seasonalNu)
TEST(EstimatesTest, AirlineImpulseResponse) {
  const decomposition dec = airline(0.4018, 0.5569, 12);
  ASSERT_EQ(dec.status, CandecResult::kDone);
  estimation e = fromDecomposition(dec, 600, 65);
  e.fill([](int t) { return t == 300 ? 1.0 : 0.0; });
  e.run();
  ASSERT_EQ(e.status, 0);
  const double trend[5] = {0.2436248465, 0.1772793217, 0.0840108859,
                           0.0460000945, -0.0355072868};
  const double seasonal[4] = {0.2106694199, -0.0140642962, -0.0184393656,
                              0.1564139911};
  for (int k = 0; k < 4; ++k) {
    const int lag = k == 3 ? 12 : k;
    EXPECT_NEAR(e.eT[300 + lag], trend[lag == 12 ? 4 : k], 1e-8) << lag;
    EXPECT_NEAR(e.eT[300 - lag], trend[lag == 12 ? 4 : k], 1e-8) << lag;
    EXPECT_NEAR(e.eS[300 + lag], seasonal[k], 1e-8) << lag;
  }
  EXPECT_NEAR(e.eT[303], 0.0460000945, 1e-8);
  double sumT = 0, sumS = 0;
  for (int t = 0; t < 600; ++t) sumT += e.eT[t], sumS += e.eS[t];
  EXPECT_NEAR(sumT, 1, 1e-6);
  EXPECT_NEAR(sumS, 0, 1e-6);
}

// A series in the kernel of phi(B) = (1 - B)^2 (1 + B), given exactly: every
// estimate and forecast equals the two-sided filter on the infinite series,
// here the line for the trend and c (-1)^t for the seasonal.
TEST(EstimatesTest, KernelOfTheAutoregression) {
  const decomposition dec = airline(0.5, 0.3, 2);
  ASSERT_EQ(dec.status, CandecResult::kDone);
  estimation e = fromDecomposition(dec, 60, 40);
  e.transitoryFlag = 1;
  auto line = [](int t) { return 2.0 + 0.3 * t; };
  auto wave = [](int t) { return (t % 2 + 2) % 2 == 0 ? 0.7 : -0.7; };
  e.fill([&](int t) { return line(t) + wave(t); });
  e.run();
  ASSERT_EQ(e.status, 0);
  for (int t = 0; t < e.n + e.nf; ++t) {
    EXPECT_NEAR(e.eT[t], line(t), 1e-9) << t;
    EXPECT_NEAR(e.eS[t], wave(t), 1e-9) << t;
    EXPECT_NEAR(e.eC[t], 0, 1e-9) << t;
  }
  for (int h = 0; h < 65; ++h) {
    EXPECT_NEAR(e.fT[h], line(e.n + h), 1e-9) << h;
    EXPECT_NEAR(e.fS[h], wave(e.n + h), 1e-9) << h;
  }
}

// Drift: a line under (1 - B) x = c + (1 - 0.5B) a has c_x = slope and
// c_y = -slope; trend forecasts keep the whole drift at every lead, also
// beyond the end values (leads 2r - 2 = 2 and more).
TEST(EstimatesTest, TrendForecastsKeepTheDrift) {
  decomposition dec;
  dec.theta = {1, -0.5};
  dec.phiT = {1, -1};
  dec.phiS = {1};
  dec.phiC = {1};
  dec.run();
  ASSERT_EQ(dec.status, CandecResult::kDone);
  estimation e = fromDecomposition(dec, 50, 10);
  auto line = [](int t) { return 1.0 + 0.25 * t; };
  e.fill(line);
  e.cx = 0.25;
  e.cy = -0.25;
  e.run();
  ASSERT_EQ(e.status, 0);
  for (int t = 0; t < e.n + e.nf; ++t)
    EXPECT_NEAR(e.eT[t], line(t), 1e-10) << t;
  for (int h = 0; h < 65; ++h) EXPECT_NEAR(e.fT[h], line(e.n + h), 1e-10) << h;
  EXPECT_EQ(e.cx, 0.25);  // left unchanged when d + D > 0
  for (int h = 0; h < 65; ++h) EXPECT_EQ(e.fS[h], 0);  // no seasonal AR
  for (int t = e.n; t < e.n + e.nf; ++t) {
    EXPECT_EQ(e.eS[t], 0);
    EXPECT_EQ(e.eC[t], 0);  // transitory flag 0, no transitory AR
  }
  // Without a trend AR part the trend forecasts are not made.
  e.trendArLength = 1;
  e.run();
  for (int h = 0; h < 65; ++h) EXPECT_EQ(e.fT[h], 0);
  for (int t = e.n; t < e.n + e.nf; ++t) EXPECT_EQ(e.eT[t], 0);
}

// Linearity, time reversal, the mean of a stationary model and a singular
// system.
TEST(EstimatesTest, LinearityReversalAndMean) {
  const decomposition dec = airline(0.4018, 0.5569, 4);
  ASSERT_EQ(dec.status, CandecResult::kDone);
  auto one = [](int t) { return std::sin(0.3 * t) + 0.01 * t * t; };
  auto two = [](int t) { return std::cos(1.1 * t) - 0.2 * t; };
  estimation a = fromDecomposition(dec, 80, 20), b = a, c = a;
  a.fill(one);
  b.fill(two);
  c.fill([&](int t) { return 2 * one(t) - 3 * two(t); });
  a.run(), b.run(), c.run();
  for (int t = 0; t < 100; ++t) {
    EXPECT_NEAR(c.eT[t], 2 * a.eT[t] - 3 * b.eT[t], 1e-9) << t;
    EXPECT_NEAR(c.eS[t], 2 * a.eS[t] - 3 * b.eS[t], 1e-9) << t;
  }
  // The reversed series gives the estimates in reverse order.
  estimation r = a;
  r.fill([&](int t) { return one(a.n - 1 - t); });
  r.run();
  for (int t = 0; t < a.n; ++t) {
    EXPECT_NEAR(r.eT[t], a.eT[a.n - 1 - t], 1e-9) << t;
    EXPECT_NEAR(r.eS[t], a.eS[a.n - 1 - t], 1e-9) << t;
  }
  // d = D = 0: the trend carries the mean; the series comes back.
  decomposition st;
  st.theta = {1, -0.4};
  st.phiT = {1, -0.8};
  st.phiS = {1};
  st.phiC = {1};
  st.run();
  ASSERT_EQ(st.status, CandecResult::kDone);
  estimation m = fromDecomposition(st, 40, 10);
  m.d = 0;
  m.fill([](int t) { return 5.0 + std::sin(t); });
  const vec before = m.x;
  m.cx = m.cy = 1.5;
  m.run();
  ASSERT_EQ(m.status, 0);
  EXPECT_EQ(m.cx, 0);
  EXPECT_EQ(m.cy, 0);
  for (int t = 0; t < 50; ++t) EXPECT_NEAR(m.x[t], before[t], 1e-13);
  double meanT = 0;
  for (int t = 0; t < 40; ++t) meanT += m.eT[t] + m.eC[t];
  EXPECT_GT(meanT / 40, 4.0);  // the estimates hold the level near 5
  // A zero MA polynomial makes the numerator system singular.
  estimation s = fromDecomposition(st, 40, 10);
  s.d = 0;
  s.theta = {0.0};
  s.fill([](int t) { return 5.0 + t % 3; });
  s.run();
  EXPECT_EQ(s.status, -3);
  EXPECT_NE(s.x[0], 5.0);  // left shifted by the mean, as the routine says
  for (int h = 0; h < 65; ++h) EXPECT_EQ(s.fT[h], 0);
}

TEST(EstimatesTest, NoMovingAverage) {
  // r = 1: each estimate is the symmetric filter N_j applied directly.
  const double num[3] = {0.5, 0.2, 0.05};
  estimation e;
  e.n = 30, e.nf = 10;
  e.phi = {1, -2, 1};  // v = 3 places of the numerator
  e.theta = {1};
  e.numT = num;
  e.numS = kZeros;
  e.numC = kZeros;
  auto at = [](int t) { return std::sin(0.7 * t) + 0.1 * t; };
  e.fill(at);
  e.run();
  ASSERT_EQ(e.status, 0);
  EXPECT_EQ(e.thetaAfter[1], 0);  // q > r: theta extended with zeros
  EXPECT_EQ(e.thetaAfter[2], 0);
  EXPECT_EQ(e.thetaAfter[3], 7.0);
  for (int t = 0; t < e.n; ++t) {
    const double want = 0.5 * at(t) + 0.2 * (at(t + 1) + at(t - 1)) +
                        0.05 * (at(t + 2) + at(t - 2));
    EXPECT_NEAR(e.eT[t], want, 1e-12) << t;
  }
}

}  // namespace
}  // namespace zov
