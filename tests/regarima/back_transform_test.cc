// Back-transformation of forecasts and their errors, against the lognormal
// closed form, and the inverse transformation round trips.
#include "regarima/back_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "numeric/missing.h"
#include "regarima/forecast_tables.h"
#include "regarima/transform.h"

namespace zov {
namespace {

// The error of the median form for the log: the root mean square deviation
// of exp(f + sZ) about exp(f), from the lognormal mean a e and variance
// a^2 e^2 (e^2 - 1), a = exp(f), e = exp(s^2 / 2).
double lognormalError(double f, double s) {
  const double a = std::exp(f), e = std::exp(s * s / 2);
  const double mean = a * e, sd = mean * std::sqrt(e * e - 1);
  return std::sqrt((mean - a) * (mean - a) + sd * sd);
}

std::vector<double> freshWeights() {
  return std::vector<double>(101, kMissing);
}

TEST(BackTransform, BoxCoxCodeAgainstTheLognormalForm) {
  // Code 5 with lambda 0 is the log: value exp(f), error the closed form.
  // The closed form (python3: math.exp etc. as in lognormalError) of
  // f = 0.5 and -0.5 with s = 0.2 gives 0.3414262 and 0.1256037: nodes with
  // data below 1 are integrated too.
  struct Case {
    double f, s, error;
  };
  const Case cases[] = {
      {6.11018563, 0.03671649, 16.5574},
      {6.26427336, 0.13843845, lognormalError(6.26427336, 0.13843845)},
      {2.0, 0.2, lognormalError(2.0, 0.2)},
      {0.5, 0.2, 0.3414262},
      {-0.5, 0.2, 0.1256037}};
  for (const Case& c : cases) {
    std::vector<double> w = freshWeights();
    double value = 0, error = 0;
    const int status = ZTSBackTransform(&c.f, &c.s, 1, kBackBoxCoxAdj, 0.0, 100,
                                        10, w.data(), &value, &error);
    EXPECT_EQ(status, 0) << c.f;
    EXPECT_NEAR(value, std::exp(c.f), 1e-12 * std::exp(c.f)) << c.f;
    EXPECT_NEAR(error, c.error, 1e-5 * c.error) << c.f;
    // The closed log form agrees.
    double v1 = 0, e1 = 0;
    EXPECT_EQ(
        ZTSBackTransformPoint(c.f, c.s, kBackLog, 0.0, 0, 0, nullptr, v1, e1),
        0);
    EXPECT_NEAR(e1, c.error, 1e-5 * c.error);
  }
}

TEST(BackTransform, IdentityWeightsAndEdges) {
  // lambda 1: the identity, so the value is f and the error s.
  const double f[] = {10.0, 55.0, 100.0}, s[] = {1.0, 2.5, 3.0};
  double v[3], e[3];
  std::vector<double> w = freshWeights();
  EXPECT_EQ(
      ZTSBackTransform(f, s, 3, kBackBoxCoxAdj, 1.0, 100, 10, w.data(), v, e),
      0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v[i], f[i], 1e-12 * f[i]);
    EXPECT_NEAR(e[i], s[i], 1e-5 * s[i]);
  }
  // The built weights sum to 1 over the 201 nodes.
  double sum = w[0];
  for (int k = 1; k <= 100; ++k) sum += 2 * w[k];
  EXPECT_NEAR(sum, 1.0, 1e-12);
  // Built weights passed again give the same results.
  double v2[3], e2[3];
  ZTSBackTransform(f, s, 3, kBackBoxCoxAdj, 1.0, 100, 10, w.data(), v2, e2);
  EXPECT_EQ(e2[1], e[1]);
  EXPECT_EQ(ZTSNormalWeights(0, 10, w.data()), -1);

  // No points: -1 and nothing written; another code copies.
  double out = 7, err = 9;
  EXPECT_EQ(ZTSBackTransform(f, s, 0, kBackBoxCoxAdj, 0.0, 100, 10, w.data(),
                             &out, &err),
            -1);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(ZTSBackTransform(f, s, 1, 0, 0.0, 100, 10, nullptr, &out, &err), 0);
  EXPECT_EQ(out, 10.0);
  EXPECT_EQ(err, 9);
  // A missing forecast or an error too small to integrate: "." in both for
  // code 5, the other points still computed.
  const double f3[] = {kMissing, 2.0, 3.0}, s3[] = {0.1, 0.1, 0.0};
  EXPECT_EQ(
      ZTSBackTransform(f3, s3, 3, kBackBoxCoxAdj, 0.0, 100, 10, w.data(), v, e),
      1);
  EXPECT_TRUE(isMissing(v[0]) && isMissing(e[0]));
  EXPECT_NEAR(v[1], std::exp(2.0), 1e-12);
  EXPECT_TRUE(isMissing(v[2]) && isMissing(e[2]));
}

TEST(BackTransform, MeanFormAndLogitScale) {
  // The mean form of the log: exp(f + s^2 / 2) and its deviation.
  double mean = 0, dev = 0;
  EXPECT_EQ(ZTSBackTransformPointMean(1.0, 0.3, kBackLog, 0.0, 0, 0, nullptr,
                                      mean, dev),
            0);
  EXPECT_NEAR(mean, std::exp(1.0 + 0.045), 1e-12);
  EXPECT_NEAR(dev, mean * std::sqrt(std::exp(0.09) - 1), 1e-12);
  // The quadrature of the Box-Cox code gives the same within 1e-6.
  std::vector<double> w = freshWeights();
  double q = 0, qd = 0;
  EXPECT_EQ(ZTSBackTransformPointMean(1.0, 0.3, kBackBoxCoxAdj, 0.0, 100, 10,
                                      w.data(), q, qd),
            0);
  EXPECT_NEAR(q, mean, 1e-6 * mean);
  EXPECT_NEAR(qd, dev, 1e-5 * dev);

  double scale = 0;
  const double values[] = {0.5, 3, 42};
  EXPECT_EQ(ZTSLogitScale(values, 3, scale), 0);
  EXPECT_NEAR(scale, 0.00999999, 1e-15);
  const double none[] = {-1, 0};
  EXPECT_EQ(ZTSLogitScale(none, 2, scale), -1);
  EXPECT_TRUE(isMissing(scale));
}

TEST(BackTransform, LogitSeriesGetsTheLogisticInverse) {
  // A logit series has no power: its errors go back through the logistic
  // inverse (scale 1), not the identity of a missing Box-Cox power.
  const backTransformCode code = backTransformOf(3, kMissing);
  EXPECT_EQ(code.code, kBackLogit);
  std::vector<double> w = freshWeights();
  const double f = 0.0, s = 0.5;
  double value = 0, error = 0;
  EXPECT_EQ(ZTSBackTransform(&f, &s, 1, code.code, code.parameter, 100, 10,
                             w.data(), &value, &error),
            0);
  EXPECT_NEAR(value, 0.5, 1e-15);
  // The logistic slope at 0 is 1/4: the error is close to s / 4.
  EXPECT_NEAR(error, s / 4, 0.01);
  EXPECT_EQ(backTransformOf(1, 0.0).code, kBackBoxCoxAdj);
}

TEST(InverseTransform, RoundTrips) {
  testing::estimationFixture fx;
  struct Case {
    const char* name;
    int code;
    double lambda;
    std::vector<double> x;
  };
  const Case cases[] = {
      {"log", 1, 0.0, {0.5, 1.0, 112.0, 622.0}},
      {"square root", 6, 0.5, {0.01, 1.0, 4.0, 900.0}},
      {"Box-Cox 0.3", 5, 0.3, {0.2, 3.0, 50.0}},
      {"inverse", 6, -1.0, {0.5, 2.0, 10.0}},
      {"logit", 3, kMissing, {0.01, 0.5, 0.93}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.x.size());
    std::vector<double> y(c.x.size()), back(c.x.size());
    trnsfrm(fx.st(), fx.st(), c.x.data(), n, c.code, c.lambda, y.data());
    EXPECT_EQ(invtrns(y.data(), n, c.code, c.lambda, back.data()), 0)
        << c.name;
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(back[i], c.x[i], 1e-12 * c.x[i]) << c.name << " " << i;
  }
}

}  // namespace
}  // namespace zov
