// The beta and gamma family and the t and F tails, against mpmath.
//
// Reference values: python3 with mpmath 1.3 (mp.dps = 40):
//   I_x(a, b) = x^a (1-x)^b / (a B(a,b)) * hyp2f1(a+b, 1, a+1, x) below the
//     mean (1 - I_{1-x}(b, a) above it), the series summed to 40 digits;
//   density = exp((a-1) log x + (b-1) log1p(-x) - lbeta(a, b));
//   loggamma(x); loggamma(a)+loggamma(b)-loggamma(a+b); log1p(x);
//   p(p-1)/4 log(pi) + sum loggamma(x - j/2);
//   loggamma(x) - ((x-0.5) log x - x + log(2 pi)/2),
// printed with mp.nstr(value, 17).
#include "numeric/beta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/missing.h"
#include "tests/common/near.h"

namespace zov {
namespace {

using testing::nearRel;

TEST(Ibeta, MatchesTheIncompleteBetaRatio) {
  struct Case {
    double x, a, b, value, density;
  };
  const Case cases[] = {
      {0.5, 1.0, 1.0, 0.5, 1.0},
      {0.5, 0.5, 0.5, 0.5, 6.3661977236758134e-1},  // shift of a < 1
      {0.1, 0.5, 3.0, 5.5458444465202954e-1, 2.401354598190363},
      {0.3, 2.0, 5.0, 5.7982499999999998e-1, 2.1609000000000001},
      {0.9, 2.0, 5.0, 9.99945e-1, 2.6999999999999977e-3},  // exchanged
      {0.2, 30.0, 40.0, 8.1435006545699112e-6, 8.4637429601222823e-4},
      {0.5, 30.0, 40.0, 8.8579988732335151e-1, 3.2147217864215448},
      {0.999, 0.3, 0.7, 9.9707695864442244e-1, 2.0469721321254736},
      {1e-05, 0.2, 1.5, 1.1166663760294288e-1, 2.2333234464725904e+3},
      {0.7, 10.0, 0.5, 8.3225048624642059e-3, 1.2981365279954372e-1},
      {0.45, 200.0, 250.0, 5.9497568966739201e-1, 1.6510998533125704e+1},
      {0.48, 1000.0, 1100.0, 6.3687473488058095e-1, 3.4409706055229575e+1},
      {0.54, 6000.0, 5000.0, 1.2533244176679579e-1, 4.3385327816479412e+1},
      {0.5, 6000.0, 5000.0, 7.0339996934896047e-22, 1.4219516078849766e-18},
      {0.0099, 2e6, 2e8, 4.4357981105908645e-1, 5.6697438651768644e+4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.a << " " << c.b);
    double value = -7, density = -7;
    ASSERT_EQ(ibeta(c.x, c.a, c.b, value, density), 0);
    // The log density enters as exp(L) with L of size up to a few
    // thousand: its rounding bounds the precision.
    const double tol =
        1e-13 * std::max(1.0, std::fabs(c.a) + std::fabs(c.b)) / 100;
    EXPECT_TRUE(nearRel(value, c.value, std::max(2e-13, tol)));
    EXPECT_TRUE(nearRel(density, c.density, std::max(2e-13, tol)));
  }
}

TEST(Ibeta, EdgesAndRejections) {
  double value = 5, density = 5;
  EXPECT_EQ(ibeta(0, 2, 3, value, density), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(density, 0.0);
  EXPECT_EQ(ibeta(1, 2, 3, value, density), 0);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(density, 0.0);
  struct Bad {
    double x, a, b;
  };
  const Bad bad[] = {
      {1.5, 2, 3}, {-0.1, 2, 3}, {0.3, 0, 2}, {0.3, 2, -1}, {kMissing, 2, 3}};
  for (const Bad& c : bad) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.a << " " << c.b);
    value = density = 5;
    EXPECT_EQ(ibeta(c.x, c.a, c.b, value, density), -1);
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(density, 0.0);
  }
  value = density = 5;
  EXPECT_EQ(ibeta(0.3, 3e9, 2, value, density), 1);
  EXPECT_EQ(value, 5.0);  // nothing stored
  EXPECT_EQ(density, 5.0);
  // The log density below -708.3964185: the tail is 0 or 1 outright.
  EXPECT_EQ(ibeta(0.01, 800, 900, value, density), 0);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(density, 0.0);
  EXPECT_EQ(ibeta(0.99, 800, 900, value, density), 0);
  EXPECT_EQ(value, 1.0);
}

// Tails that fall below the smallest normal number while the density is
// still above it are 0, not denormals: the F tail of the stable seasonality
// test of a series with almost no irregular (11 and 120 degrees of
// freedom), over the statistics where it goes from normal numbers to 0.
TEST(Ibeta, NoDenormalTail) {
  bool sawNormal = false, sawZero = false;
  for (double f = 1e5; f < 1e7; f *= 1.01) {
    const double p = ftail(f, 11, 120);
    EXPECT_TRUE(p == 0 || p >= std::numeric_limits<double>::min())
        << "F " << f << " gives " << p;
    sawNormal = sawNormal || p > 0;
    sawZero = sawZero || p == 0;
  }
  EXPECT_TRUE(sawNormal && sawZero);
}

TEST(Tails, StudentTAndF) {
  struct TCase {
    double t2;
    int df;
    double p;
  };
  // The references take w = df / (df + t2) as the routine forms it, a
  // double: python3 w = df/(df+t2), then mpmath at that w.
  const TCase tcases[] = {
      {3.841, 10000, 5.0041416415190689e-2}, {4, 1, 2.9516723530086656e-1},
      {1, 5, 3.6321746764912268e-1},         {0.25, 30, 6.2072300488512787e-1},
      {9, 12, 1.106669568603369e-2},         {100, 3, 2.1283990584141502e-3},
      {1e-08, 7, 9.9992300171144147e-1},
  };
  for (const TCase& c : tcases) {
    SCOPED_TRACE(::testing::Message() << c.t2 << " " << c.df);
    EXPECT_TRUE(nearRel(ttail2(c.t2, c.df), c.p, 1e-13));
  }
  EXPECT_EQ(ttail2(4, 0), kTailFailed);

  struct FCase {
    double f, df1, df2, p;
  };
  // w = df2 / (F df1 + df2) likewise.
  const FCase fcases[] = {
      {0.5, 3, 10, 6.906222455335574e-1},
      {1, 1, 1, 0.5},
      {2.5, 4, 30, 6.3476439798250794e-2},
      {10, 2, 2, 9.0909090909090912e-2},
      {3.2, 11, 120, 7.657279713667571e-4},
      {50, 12, 40, 3.2338430138887971e-20},
  };
  for (const FCase& c : fcases) {
    SCOPED_TRACE(::testing::Message() << c.f << " " << c.df1 << " " << c.df2);
    EXPECT_TRUE(nearRel(ftail(c.f, c.df1, c.df2), c.p, 1e-13));
  }
  EXPECT_EQ(ftail(0, 3, 10), 1.0);
  EXPECT_EQ(ftail(-1, 3, 10), kTailRejected);
  EXPECT_EQ(ftail(2, 0, 10), kTailRejected);
  EXPECT_EQ(ftail(2, 3, -1), kTailRejected);
  double f = -2.5;
  EXPECT_EQ(ftailchk(f, 3, 10), 1.0);
  EXPECT_EQ(f, 0.0);
  f = 2.5;
  EXPECT_TRUE(nearRel(ftailchk(f, 4, 30), 6.3476439798250794e-2, 1e-13));
  EXPECT_EQ(f, 2.5);
}

TEST(LogGamma, RationalFormsHalfIntegersAndStirling) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {1e-300, 6.9077552789821371e+2}, {1e-10, 2.3025850929882735e+1},
      {0.3, 1.0957979948180756},       {0.5, 5.7236494292470009e-1},
      {1.2, -8.5374090003315837e-2},   {1.5, -1.2078223763524522e-1},
      {1.75, -8.4401121020485556e-2},  {2.5, 2.8468287047291916e-1},
      {3.3, 9.870985778947344e-1},     {7.6, 7.7297497043070125},
      {14.999, 2.5188546870546928e+1}, {15, 2.5191221182738682e+1},
      {40.5, 1.0847307506906538e+2},   {100000.0, 1.0512877089736569e+6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(lgammx(c.x), c.expected,
                1e-14 * std::max(1.0, std::fabs(c.expected)));
  }
  EXPECT_EQ(lgammx(1), 0.0);
  EXPECT_EQ(lgammx(2), 0.0);
  EXPECT_EQ(lgammx(0), kLgammaBad);
  EXPECT_EQ(lgammx(-3), kLgammaBad);
  EXPECT_EQ(lgammx(2.225073858507202e-308), kLgammaBad);

  const Case stirling[] = {{15.0, 5.5547335519628014e-3},
                           {30.0, 2.7776749297526936e-3},
                           {100.0, 8.3333055563491468e-4}};
  for (const Case& c : stirling) {
    SCOPED_TRACE(c.x);
    EXPECT_TRUE(nearRel(stirlc(c.x), c.expected, 1e-12));
  }
}

TEST(LogBeta, BothBranches) {
  struct Case {
    double a, b, expected;
  };
  const Case cases[] = {
      {1, 1, 0.0},
      {0.5, 0.5, 1.1447298858494002},
      {2, 3, -2.4849066497880003},
      {2, 20, -6.040254711277414},  // Stirling branch (q >= 15)
      {0.1, 100, 1.792646232452793},
      {15, 16, -2.1567743782250591e+1},
      {300, 7, -3.3416725930245229e+1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_NEAR(lbeta(c.a, c.b), c.expected,
                1e-13 * std::max(1.0, std::fabs(c.expected)));
    EXPECT_EQ(lbeta(c.a, c.b), lbeta(c.b, c.a));
  }
  EXPECT_EQ(lbeta(0, 1), kLbetaBad);
  EXPECT_EQ(lbeta(1, -2), kLbetaBad);
}

TEST(Log1px, SeriesAndLogarithm) {
  // Inside |x| <= 0.03125 the series keeps full precision; outside it
  // ln(1 + x) carries the rounding of 1 + x, about 2^-53 / x relative.
  struct Case {
    double x, expected, tol;
  };
  const Case cases[] = {
      {1e-10, 9.9999999995000004e-11, 4e-16},
      {-0.03125, -3.1748698314580301e-2, 4e-16},
      {0.03125, 3.0771658666753688e-2, 4e-16},
      {0.04, 3.9220713153281297e-2, 4e-15},
      {-0.5, -6.9314718055994531e-1, 4e-16},
      {3, 1.3862943611198906, 4e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_TRUE(nearRel(log1px(c.x), c.expected, c.tol));
  }
}

TEST(Lmvgamma, MultivariateLogGamma) {
  struct Case {
    double x;
    int p;
    double expected;
  };
  const Case cases[] = {{3.5, 1, 1.2009736023470742},
                        {3.5, 2, 2.4664857258317196},
                        {4.2, 5, 1.0617450240473632e+1},
                        {10, 8, 8.8972588332507978e+1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.p);
    double out = 0;
    EXPECT_EQ(lmvgamma(c.x, c.p, out), 0);
    EXPECT_TRUE(nearRel(out, c.expected, 1e-14));
  }
  double out = 0;
  EXPECT_EQ(lmvgamma(3.5, 1, out), 0);
  EXPECT_EQ(out, lgammx(3.5));
  EXPECT_EQ(lmvgamma(1, 3, out), 1);  // y = 1 - (3-1)/2 = 0
  EXPECT_TRUE(isMissing(out));
  EXPECT_EQ(lmvgamma(5, 0, out), 1);
}

TEST(Ibetainv, QuantilesInvertTheRatio) {
  struct Case {
    double a, b, p;
  };
  const Case cases[] = {{2, 5, 0.3},      {0.5, 0.5, 0.01}, {30, 40, 0.999},
                        {0.2, 1.5, 1e-8}, {10, 0.5, 0.5},   {200, 250, 0.05},
                        {1, 1, 0.75},     {3, 0.7, 0.9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.p);
    betaInversion r;
    r.flags = kInvFromP;
    r.a = c.a;
    r.b = c.b;
    r.p = c.p;
    ASSERT_EQ(ibetainv(r), 0);
    double value, density;
    ASSERT_EQ(ibeta(r.x, c.a, c.b, value, density), 0);
    EXPECT_TRUE(nearRel(value, c.p, 1e-6));
    // The same from the upper tail.
    betaInversion u;
    u.flags = kInvFromQ;
    u.a = c.a;
    u.b = c.b;
    u.q = 1 - c.p;
    ASSERT_EQ(ibetainv(u), 0);
    EXPECT_NEAR(u.x, r.x, 1e-6 * std::max(r.x, 1e-300) + 1e-12);
  }
  betaInversion r;
  r.flags = kInvFromP;
  r.a = 2;
  r.b = 3;
  r.p = 0;
  EXPECT_EQ(ibetainv(r), 0);
  EXPECT_EQ(r.x, 0.0);
  r.p = 1;
  EXPECT_EQ(ibetainv(r), 0);
  EXPECT_EQ(r.x, 1.0);
  r.p = 1.5;
  EXPECT_EQ(ibetainv(r), 1);
  r.a = 0;
  r.p = 0.5;
  EXPECT_EQ(ibetainv(r), 1);
}

TEST(Ibetainv, TailsAndDensityAtX) {
  // x = 0.3 with shapes (2, 5): I = 0.579825 (exact: 1 - (1-x)^6 - 6x(1-x)^5
  // = 0.579825), density 30 x (1-x)^4 = 2.1609.
  betaInversion r;
  r.flags = kInvTails | kInvDensity;
  r.x = 0.3;
  r.a = 2;
  r.b = 5;
  ASSERT_EQ(ibetainv(r), 0);
  EXPECT_TRUE(nearRel(std::exp(r.logLower), 0.579825, 1e-14));
  EXPECT_TRUE(nearRel(std::exp(r.logUpper), 0.420175, 1e-14));
  EXPECT_TRUE(nearRel(std::exp(r.logDensity), 2.1609, 1e-14));
  // A flag word of 0 counts as 1.
  betaInversion z;
  z.x = 0.3;
  z.a = 2;
  z.b = 5;
  ASSERT_EQ(ibetainv(z), 0);
  EXPECT_NEAR(z.logLower, r.logLower, 1e-15);
  // The density at the ends: ln b when a = 1, otherwise missing.
  betaInversion d;
  d.flags = kInvDensity;
  d.a = 1;
  d.b = 4;
  d.x = 0;
  ASSERT_EQ(ibetainv(d), 0);
  EXPECT_NEAR(d.logDensity, std::log(4.0), 1e-15);
  d.a = 2;
  ASSERT_EQ(ibetainv(d), 0);
  EXPECT_TRUE(isMissing(d.logDensity));
  d.x = 1.2;
  EXPECT_EQ(ibetainv(d), 1);
}

}  // namespace
}  // namespace zov
