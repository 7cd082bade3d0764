// The normal distribution family against mpmath at 40 digits.
//
// Reference values: python3 with mpmath 1.3 (mp.dps = 40), e.g.
//   ncdf(x), ncdf(-x); erf(x), erfc(x); sqrt(2)*erfinv(2p-1) (for p below
//   1e-20: findroot of log(ncdf(t)) - log(p)); ncdf(-x)/npdf(x);
//   log(ncdf(x)), log(ncdf(-x)) (log1p(-ncdf(-x)) where ncdf(x) rounds to
//   1), log(npdf(x)); 2*ncdf(x)-1;
//   ncdf(sqrt(l/x)(x-1)) + exp(2l) ncdf(-sqrt(l/x)(x+1)),
// printed with mp.nstr(value, 17).
#include "numeric/normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/common/near.h"

namespace zov {
namespace {

using testing::nearRel;

// Tolerance of a tail at x: rounding x alone moves exp(-x^2/2) by a
// relative x^2 2^-53, and the exponential's one-product reduction adds a
// little more, so the tolerance grows with x^2.
double tailTolerance(double x) { return 5e-15 + 4e-16 * x * x; }

TEST(Nrmcdf, BothTailsKeepRelativePrecision) {
  struct Case {
    double x, lower, upper;
  };
  const Case cases[] = {
      {-20.0, 2.7536241186062337e-89, 1.0},
      {-10.0, 7.6198530241605261e-24, 1.0},
      {-6.0, 9.8658764503769814e-10, 9.9999999901341235e-1},
      {-5.656854248, 7.7086290171404708e-9, 9.9999999229137098e-1},
      {-5.0, 2.8665157187919391e-7, 9.9999971334842812e-1},
      {-3.0, 1.3498980316300945e-3, 9.9865010196836991e-1},
      {-1.96, 2.4997895148220436e-2, 9.7500210485177956e-1},
      {-0.66292, 2.5369089593247259e-1, 7.4630910406752741e-1},
      {-0.66291, 2.5369409838973994e-1, 7.4630590161026006e-1},
      {-0.5, 3.085375387259869e-1, 6.914624612740131e-1},
      {-1e-10, 4.9999999996010577e-1, 5.0000000003989423e-1},
      {0.0, 0.5, 0.5},
      {0.3, 6.1791142218895263e-1, 3.8208857781104737e-1},
      {0.66292, 7.4630910406752741e-1, 2.5369089593247259e-1},
      {1.0, 8.4134474606854295e-1, 1.5865525393145705e-1},
      {2.5, 9.9379033467422386e-1, 6.2096653257761352e-3},
      {5.656854248, 9.9999999229137098e-1, 7.7086290171404708e-9},
      {5.7, 9.999999940096286e-1, 5.9903714010635282e-9},
      {8.0, 9.9999999999999938e-1, 6.2209605742717841e-16},
      {12.0, 1.0, 1.776482112077679e-33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    double lower = -1, upper = -1;
    nrmcdf(c.x, lower, upper);
    EXPECT_TRUE(nearRel(lower, c.lower, tailTolerance(c.x)));
    EXPECT_TRUE(nearRel(upper, c.upper, tailTolerance(c.x)));
    EXPECT_TRUE(nearRel(nrmphi(c.x), c.lower, tailTolerance(c.x)));
  }
  // Below 2^-1022 a tail is stored as 0 (the true value at -38 is 2.9e-316).
  double lower, upper;
  nrmcdf(-38, lower, upper);
  EXPECT_EQ(lower, 0.0);
  EXPECT_EQ(upper, 1.0);
  nrmcdf(40, lower, upper);
  EXPECT_EQ(lower, 1.0);
  EXPECT_EQ(upper, 0.0);
  EXPECT_EQ(nrmphi(-40), 0.0);
  EXPECT_EQ(nrmphi(2000), 1.0);
}

TEST(ErrorFunction, ErfAndErfc) {
  struct Case {
    double x, erf, erfc;
  };
  const Case cases[] = {
      {-3.0, -9.9997790950300141e-1, 1.9999779095030014},
      {-1.0, -8.4270079294971487e-1, 1.8427007929497149},
      {-0.46875, -4.9261347321793799e-1, 1.492613473217938},
      {-0.2, -2.2270258921047847e-1, 1.2227025892104785},
      {1e-17, 1.1283791670955127e-17, 1.0},
      {0.1, 1.124629160182849e-1, 8.875370839817151e-1},
      {0.46875, 4.9261347321793799e-1, 5.0738652678206201e-1},
      {0.5, 5.2049987781304654e-1, 4.7950012218695346e-1},
      {1.0, 8.4270079294971487e-1, 1.5729920705028513e-1},
      {2.0, 9.9532226501895273e-1, 4.6777349810472658e-3},
      {3.9, 9.999999652077514e-1, 3.4792248597231767e-8},
      {4.1, 9.9999999329997235e-1, 6.7000276540849184e-9},
      {6.0, 1.0, 2.1519736712498913e-17},
      {10.0, 1.0, 2.0884875837625448e-45},
      {26.0, 1.0, 5.6631924088561428e-296},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_TRUE(nearRel(erfx(c.x), c.erf, tailTolerance(c.x)));
    EXPECT_TRUE(nearRel(cerrfn(c.x), c.erfc, tailTolerance(c.x)));
  }
  EXPECT_EQ(cerrfn(-1), 2 - cerrfn(1));
  EXPECT_EQ(cerrfn(2000), 0.0);
  EXPECT_EQ(cerrfn(-2000), 2.0);
  EXPECT_EQ(erfx(0), 0.0);
}

TEST(NormalQuantile, NewtonRationalAndAs111) {
  struct Case {
    double p, z;
  };
  const Case cases[] = {
      {1e-300, -3.7047096299361199e+1}, {1e-100, -2.1273453560965324e+1},
      {1e-20, -9.2623400897984076},     {1e-16, -8.2220822161304356},
      {1e-10, -6.3613409024040562},     {0.001, -3.0902323061678135},
      {0.01, -2.3263478740408411},      {0.025, -1.9599639845400542},
      {0.3, -5.2440051270804082e-1},    {0.7, 5.2440051270804066e-1},
      {0.975, 1.9599639845400539},      {0.999999, 4.7534243088170878},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    // Newton's method stops at a relative step of 1e-13.
    EXPECT_TRUE(nearRel(nrmqnt(c.p, 1 - c.p), c.z, 1e-13));
    // The rational form and its log-scale Newton iteration.
    EXPECT_TRUE(nearRel(nrminv(c.p), c.z, 1e-14));
    // AS 111 is good to about 1e-7 for 0.001 <= p <= 0.999, the range of
    // its caller (two-sided levels of 0.2% and more); beyond it the error
    // grows (8e-7 at 1e-4, 1e-4 at 1e-10).
    if (c.p >= 0.001 && c.p <= 0.999) {
      int status = -1;
      EXPECT_NEAR(nrminv(c.p, status), c.z, 1e-7);
      EXPECT_EQ(status, 0);
    }
  }
  // The search runs on the smaller tail and the sign is flipped.
  EXPECT_NEAR(nrmqnt(0.975, 0.025), 1.959963984540054, 1e-13);
  EXPECT_NEAR(nrmqnt(0.025, 0.975), -1.959963984540054, 1e-13);
  EXPECT_NEAR(nrmqnt(0.5, 0.5), 0.0, 1e-15);
  EXPECT_EQ(nrminv(0.0), -37.64030867301702);
  EXPECT_EQ(nrminv(1.0), 7.941345326170997);
  EXPECT_EQ(nrminv(0.5), 0.0);
  int status = -1;
  EXPECT_EQ(nrminv(0.5, status), 0.0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nrminv(1.0, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nrminv(0.0, status), 0.0);
  EXPECT_EQ(status, 1);
  // AS 70 (Odeh and Evans) is good to about 1.5e-8; at 0.5 it is a tiny
  // negative number.
  EXPECT_NEAR(nrmqapx(0.975), 1.9599639845400539, 2e-8);
  EXPECT_NEAR(nrmqapx(0.025), -nrmqapx(0.975), 1e-15);
  EXPECT_LT(nrmqapx(0.5), 0.0);
  EXPECT_GT(nrmqapx(0.5), -2e-8);
}

TEST(Nrmcent, CentralProbabilityOfAlgorithm209) {
  // Algorithm 209 is good to about 2.1e-9 (its largest error over 0..6
  // against mpmath 2*ncdf(x)-1).
  struct Case {
    double x, p;
  };
  const Case cases[] = {
      {0.5, 0.38292492254802621},  {1.0, 0.6826894921370859},
      {1.96, 0.95000420970355913}, {-2.5, 0.98758066934844773},
      {3.0, 0.99730020393673981},  {4.5, 0.99999320465375054},
      {5.9, 0.99999999636498427},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(nrmcent(c.x), c.p, 3e-9);
  }
  EXPECT_EQ(nrmcent(0), 0.0);
  EXPECT_EQ(nrmcent(1e-20), 0.0);  // zero by dbleq
  EXPECT_EQ(nrmcent(6), 1.0);
}

TEST(MillsRatio, BothFormsAndTheLogProbabilities) {
  struct Case {
    double x, r;
  };
  const Case mills[] = {
      {-3.0, 2.2533489622034912e+2}, {0.0, 1.2533141373155003},
      {2.0, 4.2136922928805447e-1},  {4.999, 1.9284407069824492e-1},
      {5.0, 1.9280810471531576e-1},  {7.0, 1.4010418345305024e-1},
      {20.0, 4.9875925981836784e-2}, {1000.0, 9.9999900000299999e-4},
  };
  for (const Case& c : mills) {
    SCOPED_TRACE(c.x);
    double r = 0;
    EXPECT_EQ(millsr(c.x, r), 0);
    EXPECT_TRUE(nearRel(r, c.r, 2e-14));
  }
  struct LogCase {
    double x, lower, upper, density;
  };
  const LogCase logs[] = {
      {-40.0, -804.60844201375379, 0.0, -800.91893853320467},
      {-6.0, -20.736768949974706, -9.8658764552437573e-10, -18.918938533204673},
      {-1.0, -1.8410216450092635, -0.17275377902344989, -1.4189385332046727},
      {0.0, -0.69314718055994531, -0.69314718055994531, -0.91893853320467274},
      {2.0, -0.023012909328963488, -3.7831843336820319, -2.9189385332046727},
      {7.0, -1.279812543886654e-12, -27.384307498811075, -25.418938533204673},
      {30.0, -4.9067139271481871e-198, -454.3212439563432,
       -450.91893853320467},  // log1p(-ncdf(-30))
  };
  for (const LogCase& c : logs) {
    SCOPED_TRACE(c.x);
    double lower, upper, density;
    EXPECT_EQ(nrmlogp(c.x, lower, upper, density), 0);
    EXPECT_TRUE(nearRel(lower, c.lower, 2e-14));
    EXPECT_TRUE(nearRel(upper, c.upper, 2e-14));
    EXPECT_TRUE(nearRel(density, c.density, 1e-15));
  }
}

TEST(Nrmintv, TaylorAndTailDifferences) {
  // mpmath ncdf(mpf(a)) - ncdf(mpf(b)) for the doubles a and b.
  struct Case {
    double a, b, expected;
  };
  const Case cases[] = {
      {0.30001, 0.3, 3.8138724337339795e-6},   // Taylor: |a - b| < 1e-4
      {-1.99999, -2.0, 5.399150642590645e-7},  // Taylor
      {3.0, 2.0, 0.021400233916549113},        // upper tails
      {1.0, -1.0, 0.6826894921370859},
      {-3.0, -4.0, 0.0013182267897969746},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_TRUE(nearRel(nrmintv(c.a, c.b, c.a - c.b), c.expected, 1e-12));
  }
}

TEST(Invgcdf, InverseGaussianDistribution) {
  struct Case {
    double x, shape, expected;
  };
  const Case cases[] = {
      {0.5, 1.0, 0.36497554817295989},  {1.0, 1.0, 0.66810200122317061},
      {2.0, 3.0, 0.93778600225520761},  {0.1, 0.5, 0.040986289530109142},
      {3.0, 20.0, 0.99999994111191303}, {1.5, 200.0, 0.99999999691549832},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.shape);
    EXPECT_TRUE(nearRel(invgcdf(c.x, c.shape), c.expected, 1e-14));
  }
  EXPECT_EQ(invgcdf(0, 2), 0.0);
}

TEST(Hornval, PolynomialByHorner) {
  const double c[4] = {1, -2, 0.5, 3};  // 1 - 2x + 0.5x^2 + 3x^3
  EXPECT_EQ(hornval(c, 4, 2.0), 1 - 4 + 2 + 24);
  EXPECT_EQ(hornval(c, 1, 7.0), 1.0);
}

TEST(NormalMixture, ProbabilitiesAndQuantiles) {
  // 0.3 N(-1, 0.5^2) + 0.7 N(2, 1.5^2), the weights normalised from (7, 3).
  // mpmath at x = 0.5: 0.3*ncdf((x+1)/0.5) + 0.7*ncdf((x-2)/1.5) =
  // 0.41065370834253089 and 0.3*npdf((x+1)/0.5)/0.5 + 0.7*npdf((x-2)/1.5)/1.5
  // = 0.11557878048942969.
  std::vector<double> weight = {7, 3}, mean = {2, -1}, sd = {1.5, 0.5};
  normalMixture m;
  m.count = 2;
  m.weight = weight.data();
  m.mean = mean.data();
  m.sd = sd.data();
  m.x = 0.5;
  ASSERT_EQ(nrmmix(m), 0);
  const double lower = 0.41065370834253089;
  EXPECT_TRUE(nearRel(std::exp(m.logLower), lower, 1e-14));
  EXPECT_TRUE(nearRel(std::exp(m.logUpper), 1 - lower, 1e-14));
  EXPECT_TRUE(nearRel(std::exp(m.logDensity), 0.11557878048942969, 1e-14));

  // Quantiles: solve, then the mixture's tail at the answer is the target.
  // The search stops once the bracket or the change of the log tail is below
  // 1e-5, which leaves the tail within about 1e-8 (relative) of the target.
  for (int mode : {2, 4}) {
    // 1e-300 lies 37 standard deviations out: the bracket is extended
    // five standard deviations at a time until it holds the target.
    for (double target :
         {1e-300, 1e-6, 0.05, 0.41065370834253089, 0.9, 0.999}) {
      SCOPED_TRACE(::testing::Message() << mode << " " << target);
      normalMixture q = m;
      q.flags = 0;  // prepared for evaluation only: prepare again to sort
      q.mode = mode;
      (mode == 2 ? q.p : q.q) = target;
      ASSERT_EQ(nrmmix(q), 0);
      EXPECT_EQ(mean[0], -1);  // sorted by mean
      const double got = std::exp(mode == 2 ? q.logLower : q.logUpper);
      EXPECT_TRUE(nearRel(got, target, 1e-7));
    }
  }
  // One narrow component far from 0, N(1000, 0.01^2): the quantile is
  // 1000 + 0.01 z, with z the standard normal quantile (python3:
  // statistics.NormalDist().inv_cdf(p)), to a few 1e-5 (the log of a tail
  // near 1 changes slowly: at 0.999 the stop leaves x 1.5e-5 out).  A
  // bracket measured relative to x (1e-5 * 1000, a whole standard
  // deviation) missed the quantile of 0.05 by 0.008.
  struct Case {
    double p, z;
  } const narrow[] = {{1e-6, -4.753424308822899},
                      {0.05, -1.6448536269514726},
                      {0.9, 1.2815515655446008},
                      {0.999, 3.090232306167813}};
  for (const Case& c : narrow) {
    for (int mode : {2, 4}) {
      SCOPED_TRACE(::testing::Message() << mode << " " << c.p);
      double w = 1, mu = 1000, s = 0.01;
      normalMixture one;
      one.count = 1;
      one.weight = &w;
      one.mean = &mu;
      one.sd = &s;
      one.mode = mode;
      (mode == 2 ? one.p : one.q) = c.p;
      ASSERT_EQ(nrmmix(one), 0);
      EXPECT_NEAR(one.x, 1000 + 0.01 * (mode == 2 ? c.z : -c.z), 5e-5);
    }
  }
  // No finite x has a tail of 0 or 1.
  for (double target : {0.0, 1.0, -0.5, 1.5}) {
    normalMixture q = m;
    q.mode = 2;
    q.p = target;
    EXPECT_EQ(nrmmix(q), 1) << target;
  }
  normalMixture bad = m;
  bad.mode = 3;
  EXPECT_EQ(nrmmixq(bad), 1);
  bad.selector = 7;
  EXPECT_EQ(nrmmixq(bad), 1000);
  std::vector<double> negative = {-1, 2};
  normalMixture neg;
  neg.count = 2;
  neg.weight = negative.data();
  neg.mean = mean.data();
  neg.sd = sd.data();
  EXPECT_EQ(nrmmix(neg), 1);
}

}  // namespace
}  // namespace zov
