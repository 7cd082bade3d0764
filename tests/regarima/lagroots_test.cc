// Roots of lag polynomials: moduli, frequencies and the all-outside flag.
#include "regarima/lagroots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation_fixture.h"

namespace zov {
namespace {

struct Root {
  double re, im, mod, freq;
};

TEST(LagRoots, Cases) {
  testing::estimationFixture fx;
  struct Case {
    const char* name;
    std::vector<double> coef;  // ascending powers
    int degreeOut;
    int allOutside;
    std::vector<Root> roots;  // in the order delivered
  };
  const Case cases[] = {
      {"1 - 0.5z", {1, -0.5}, 1, 1, {{2, 0, 2, 0}}},
      {"1 - 2z", {1, -2}, 1, 0, {{0.5, 0, 0.5, 0}}},
      {"1 + z^2", {1, 0, 1}, 2, 1, {{0, 1, 1, 0.25}, {0, -1, 1, -0.25}}},
      {"zero highest powers", {1, -0.5, 0, 0}, 1, 1, {{2, 0, 2, 0}}},
      {"degree 0", {3}, 0, 1, {}},
      {"all zero beyond the constant", {-1, 0, 0}, 0, 1, {}},
      // Rscript -e 'r <- polyroot(c(-1, 0.5, 0.3, -0.2, 0.1));
      //   print(r); print(Mod(r)); print(Arg(r)/(2*pi))'
      {"degree 4 against R polyroot",
       {-1, 0.5, 0.3, -0.2, 0.1},
       4,
       1,
       {{1.29719234590855, 0, 1.29719234590855, 0},
        {-1.46471283104094, 0, 1.46471283104094, 0.5},
        {1.08376024256619, 2.02202425633744, 2.29414872154883,
         0.171693546841442},
        {1.08376024256619, -2.02202425633744, 2.29414872154883,
         -0.171693546841442}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int degree = static_cast<int>(c.coef.size()) - 1;
    std::int32_t all = -1;
    double re[36] = {}, im[36] = {}, mod[36] = {}, fr[36] = {};
    lagroots(c.coef.data(), degree, all, re, im, mod, fr);
    EXPECT_EQ(degree, c.degreeOut);
    EXPECT_EQ(all, c.allOutside);
    // Real roots may come in either order: match each expected root.
    std::vector<bool> used(degree, false);
    for (const Root& r : c.roots) {
      int hit = -1;
      for (int i = 0; i < degree; ++i)
        if (!used[i] && std::fabs(re[i] - r.re) < 1e-10 &&
            std::fabs(im[i] - r.im) < 1e-10)
          hit = i;
      ASSERT_GE(hit, 0) << r.re << " " << r.im;
      used[hit] = true;
      EXPECT_NEAR(mod[hit], r.mod, 1e-10);
      EXPECT_NEAR(fr[hit], r.freq, 1e-12);
    }
  }
}

// A root search that does not converge (a coefficient that is not a
// number) reports 637/100 to both outputs and never reads as "all roots
// outside", even to a caller that did not clear the flag.
TEST(LagRoots, FailedSearch) {
  testing::estimationFixture fx;
  const double coef[] = {1, std::nan(""), 0.5, 0.2};
  int degree = 3;
  std::int32_t all = 1;
  double re[36] = {}, im[36] = {}, mod[36] = {}, fr[36] = {};
  lagroots(coef, degree, all, re, im, mod, fr);
  EXPECT_EQ(all, 0);
  EXPECT_TRUE(fx.host.logContains(fx.host.rt().messageText(637, 100, {})))
      << fx.host.logText();
}

}  // namespace
}  // namespace zov
