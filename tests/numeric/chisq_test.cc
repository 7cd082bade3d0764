// Upper chi-square tail against scipy and mpmath.
//
//   /usr/bin/python3 -c "from scipy.stats import chi2; print(repr(chi2.sf(x,
//   df)))"
//     (scipy 1.10.1; each checked against mpmath below to 2e-15 or better)
//   /usr/bin/python3 -c "import mpmath as mp; mp.mp.dps = 40;
//     print(mp.nstr(mp.gammainc(mp.mpf(df)/2, mp.mpf(x)/2, mp.inf,
//                               regularized=True), 17))"
#include "numeric/chisq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/missing.h"
#include "numeric/normal.h"

namespace zov {
namespace {

TEST(Chisqp, MatchesReferenceTails) {
  struct Case {
    double x;
    int df;
    double want;
    double rel;
  };
  const Case cases[] = {
      // scipy chi2.sf
      {3.84, 1, 0.05004352124870519, 1e-12},
      {30, 11, 0.0015845952573066058, 1e-12},
      {89.9, 80, 0.2104849506156559, 1e-12},
      {90, 80, 0.2083818200325928, 1e-12},  // was cut to 0 at x >= 90
      {100, 3, 1.5541594313896026e-21, 1e-12},
      {0.5, 1, 0.47950012218695337, 1e-12},
      {0.001, 3, 0.9999915920809419, 1e-12},
      {1e-05, 1, 0.9974768716831944, 1e-12},
      {2.5, 2, 0.2865047968601901, 1e-12},
      {7.3, 4, 0.12085874882121235, 1e-12},
      {40, 40, 0.4702572668392401, 1e-12},
      {40, 60, 0.9781817824744425, 1e-12},
      {200, 150, 0.003973185970821635, 1e-12},
      {1000, 900, 0.010994608942135844, 1e-12},
      {900, 1000, 0.9892827619087102, 1e-12},
      // mpmath (scipy's own error is larger here)
      {150, 100, 9.0393204235400838e-4, 1e-12},
      {1400, 2, 9.8596765437597709e-305, 1e-12},
      {5000, 4000, 1.6633156038804352e-25, 1e-11},
      {4000, 4100, 0.86564671962049371, 1e-12},
  };
  for (const Case& c : cases) {
    const double got = chisqp(c.x, c.df);
    EXPECT_NEAR(got, c.want, c.rel * c.want) << "x " << c.x << " df " << c.df;
  }
}

TEST(Chisqp, ClosedFormsAndLimits) {
  for (double x : {0.01, 0.7, 3.0, 25.0, 95.0, 300.0}) {
    const double e = std::exp(-x / 2);
    EXPECT_NEAR(chisqp(x, 2), e, 1e-13 * e) << x;
    EXPECT_NEAR(chisqp(x, 4), e * (1 + x / 2), 1e-13 * e * (1 + x / 2)) << x;
    double lower = 0, upper = 0;
    nrmcdf(std::sqrt(x), lower, upper);
    EXPECT_NEAR(chisqp(x, 1), 2 * upper, 1e-13 * 2 * upper) << x;
  }
  EXPECT_EQ(chisqp(0, 5), 1.0);
  EXPECT_EQ(chisqp(-1, 5), 1.0);
  EXPECT_EQ(chisqp(std::numeric_limits<double>::infinity(), 5), 0.0);
  EXPECT_EQ(chisqp(1500, 3), 0.0);  // true value 5.9e-325 is below a double
  EXPECT_TRUE(isMissing(chisqp(kMissing, 3)));
  EXPECT_TRUE(isMissing(chisqp(3.0, 0)));
}

}  // namespace
}  // namespace zov
