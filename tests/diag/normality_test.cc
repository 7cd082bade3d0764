// Normality statistics of the residuals and their bounds.
#include "diag/normality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

struct DiagNormality : testing::DiagFixture {};

TEST_F(DiagNormality, MomentsAgainstScipy) {
  // /usr/bin/python3 (scipy 1.10.1), x = the last 131 airline residuals:
  //   skew(x, bias=True), kurtosis(x, fisher=False, bias=True),
  //   np.abs(x - x.mean()).mean() / np.sqrt(((x - x.mean())**2).mean())
  const std::vector<double> e = airlineResiduals();
  const normalityMoments m = normalityStatistics(e.data() + 13, 131);
  EXPECT_NEAR(m.skewness, 0.022833418208417423, 1e-12);
  EXPECT_NEAR(m.kurtosis, 3.5879354682913873, 1e-12);
  EXPECT_NEAR(m.geary, 0.7826113447280538, 1e-12);
}

TEST_F(DiagNormality, BoundsFromTheTables) {
  // Values of the published tables at their nodes, and Newton's forward
  // formula between them (n = 25: node 21, t = 0.8; n = 45: node 41,
  // t = 0.4; n = 46: skewness node 45, t = 0.2).
  struct Case {
    int n;
    double c, gLow, gHigh, kLow, kHigh;  // 0: not available
  };
  const Case cases[] = {
      {25, 1.061, 0.70236, 0.891892, 0, 0},
      {45, 0.825, 0.724828, 0.869024, 0, 0},
      {46, 0.8174, 0.7256, 0.8682, 0, 0},
      {125, 0.508, 0.7487 + 0.24 * 0.0142 + 0.24 * -0.76 / 2 * -0.0078,
       0.8460 - 0.24 * 0.0138 + 0.24 * -0.76 / 2 * 0.0076, 2.24, 4.24},
      {150, 0.464, 0, 0, 2.29, 4.13},
      {500, 2.326 * std::sqrt(6.0 / 500), 0, 0, 2.57, 3.60},
      {1001, 2.326 * std::sqrt(6.0 / 1001), 0.7822, 0.8134, 0, 0},
  };
  for (const Case& c : cases) {
    const normalityBounds b = normalityBoundsAt(c.n);
    EXPECT_TRUE(b.skewness);
    EXPECT_NEAR(b.c, c.c, 1e-12) << c.n;
    if (c.gLow > 0) {
      EXPECT_NEAR(b.gearyLow, c.gLow, 1e-12) << c.n;
      EXPECT_NEAR(b.gearyHigh, c.gHigh, 1e-12) << c.n;
    }
    EXPECT_EQ(b.kurtosis, c.kLow > 0 || (c.n >= 50 && c.n <= 1000)) << c.n;
    if (c.kLow > 0) {
      EXPECT_NEAR(b.kurtosisLow, c.kLow, 1e-12) << c.n;
      EXPECT_NEAR(b.kurtosisHigh, c.kHigh, 1e-12) << c.n;
    }
  }
  EXPECT_NEAR(normalityBoundsAt(500).c, 0.254800, 1e-6);  // not node 0.255
  EXPECT_FALSE(normalityBoundsAt(24).skewness);
  EXPECT_FALSE(normalityBoundsAt(1002).geary);
}

TEST_F(DiagNormality, FactoidRowsAndFootnotes) {
  numericTexts();
  std::vector<double> x(1002);
  for (std::size_t i = 0; i < x.size(); ++i)
    x[i] = std::sin(0.7 * static_cast<double>(i)) + 0.01 * (i % 7);
  struct Case {
    int n;
    std::size_t rows;
    std::string footnote;
  };
  const Case cases[] = {
      {24, 1, "[667]"},   {30, 3, "[670]"},  {1002, 2, "[669]"},
      {1001, 3, "[671]"}, {131, 5, "[679]"},
  };
  for (const Case& c : cases) {
    nrmstat(*state, x.data(), c.n, 1);
    const host::report::item* f =
        named(host::report::item::factoid, "NormalityStatistics");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rows.size(), c.rows) << c.n;
    EXPECT_EQ(f->footnotes.empty() ? "" : f->footnotes[0], c.footnote) << c.n;
  }
  // The airline residuals look normal: a conclusion without a footnote.
  const std::vector<double> e = airlineResiduals();
  nrmstat(*state, e.data() + 13, 131, 1);
  const host::report::item* f =
      named(host::report::item::factoid, "NormalityStatistics");
  EXPECT_TRUE(f->footnotes.empty());
  EXPECT_EQ(f->rows.back().values.size(), 4u);
}

}  // namespace
}  // namespace zov
