// Kruskal-Wallis and combined seasonality tests.
#include "diag/seasonality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/missing.h"
#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

// Checks the Kruskal-Wallis test and the combined seasonality decision, first as numbers and then
// as report output. kwtest fills a kwResult, which prtkw turns into a table. prtcomb takes the
// Kruskal-Wallis probability with those of the stable and moving tests and the ratios t1, t2 and
// t, and returns a decision code. It gets a null context where only that code matters, and a
// filled one where its factoid is checked too.
struct DiagSeasonality : testing::DiagFixture {};

TEST_F(DiagSeasonality, KruskalWallisAgainstRAndScipy) {
  // Rscript -e 'x <- diff(log(AirPassengers)); kruskal.test(x, cycle(x))'
  //   (R 4.2.2): 124.486994515, p 2.26247930607e-21 (one tie of 4 values)
  // Rscript -e 'y <- c(1,2,2,3,1,2,3,3,2,5,1,2); kruskal.test(y, rep(1:3,4))'
  //   2.21705426357, p 0.330044715633
  // python3 -c 'from scipy.stats import kruskal; y = [2.1, 3.4, 1.9, 5.6,
  //   4.4, 3.3, 7.2, 6.1, 5.5, 0.4, 1.1, 2.8];
  //   print(kruskal(y[0::3], y[1::3], y[2::3]))'  (tie free)
  //   0.2692307692307736, p 0.8740520209016949
  const std::vector<double> y =
      testing::readColumn(std::string(ZOV_SOURCE_DIR) +
                          "/tests/output/data/airline_passengers.csv");
  std::vector<double> d;
  // Differencing the logs removes the trend, which would blur the comparison of months, and leaves
  // 143 values.
  for (std::size_t i = 1; i < y.size(); ++i)
    d.push_back(std::log(y[i]) - std::log(y[i - 1]));
  struct Case {
    std::vector<double> x;
    int s;
    double h, p;
  };
  // In the tie-free case, value i belongs to group i % 3. The rank sums are 27, 28 and 23, so H =
  // 12 / (12 * 13) * (27^2 + 28^2 + 23^2) / 4 - 3 * 13 = 0.26923.
  const Case cases[] = {
      {d, 12, 124.486994515, 2.26247930607e-21},
      {{1, 2, 2, 3, 1, 2, 3, 3, 2, 5, 1, 2}, 3, 2.21705426357, 0.330044715633},
      {{2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 7.2, 6.1, 5.5, 0.4, 1.1, 2.8},
       3,
       0.2692307692307736,
       0.8740520209016949},
  };
  for (const Case& c : cases) {
    kwResult r;
    int status = 0;
    ASSERT_EQ(
        kwtest(c.x.data(), 1, static_cast<int>(c.x.size()), c.s, r, status), 0);
    EXPECT_NEAR(r.H, c.h, 1e-9 * c.h);
    // The tolerance is relative because an absolute one would accept almost anything for a p near
    // 2e-21.
    EXPECT_NEAR(r.p, c.p, 1e-9 * c.p);
    EXPECT_EQ(r.df, c.s - 1);
    EXPECT_DOUBLE_EQ(r.pPercent, 100 * r.p);
  }
  // A constant span: no evidence at all.
  const std::vector<double> flat(24, 4.0);
  kwResult r;
  int status = 0;
  // With all 24 values tied the usual tie correction is 0, which would make H 0/0; the result is
  // set to H = 0 and p = 1 instead.
  kwtest(flat.data(), 1, 24, 12, r, status);
  EXPECT_EQ(r.H, 0);
  EXPECT_EQ(r.p, 1);
  // The pool or its arrays refused.
  host.failAllocation(1);
  // The return value tells the refusals apart: -1 for the pool, -2 for the arrays.
  EXPECT_EQ(kwtest(d.data(), 1, 143, 12, r, status), -1);
  host.failAllocation(2);
  EXPECT_EQ(kwtest(d.data(), 1, 143, 12, r, status), -2);
}

TEST_F(DiagSeasonality, CombinedDecision) {
  struct Case {
    double pStable, pMoving, t1, t2, t, pKw;
    int code;
  };
  const double missing = kMissing;
  // Each row changes little from the first, which gives 0. A weaker Kruskal-Wallis probability
  // gives 1, and a weaker or missing stable one gives 2. The ratio t = 1.2 leads to 2 only when
  // the moving test is significant; with that probability missing it is ignored.
  const Case cases[] = {
      {0.0005, 0.2, 0.5, 0.6, 0.55, 0.0001, 0},
      {0.0005, 0.2, 0.5, 0.6, 0.55, 0.01, 1},
      {0.002, 0.2, 0.5, 0.6, 0.55, 0.0001, 2},
      {0.0005, 0.01, 0.5, 0.6, 1.2, 0.0001, 2},
      {0.0005, 0.01, 0.5, 0.6, 0.9, 0.0001, 0},
      {0.0005, missing, 0.5, 0.6, 1.2, 0.0001, 0},
      {missing, 0.2, 0.5, 0.6, 0.55, 0.0001, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(prtcomb(c.t1, c.t2, c.t, c.pStable, c.pMoving, c.pKw, nullptr),
              c.code)
        << c.pStable << " " << c.pMoving << " " << c.t;

  // Rscript -e 'x <- diff(log(AirPassengers));
  //   oneway.test(x ~ cycle(x), var.equal=TRUE)'  F = 86.32537582
  double t1 = 0, t2 = 0, t = 0;
  seasonalityRatios(86.32537582, 0.0, t1, t2, t);
  // t1 is 7 over the stable F: 7 / 86.32537582 = 0.0810886. A stable F of 0 leaves no such
  // quotient, hence the missing value below.
  EXPECT_NEAR(t1, 0.0810886, 5e-8);
  seasonalityRatios(0.0, 1.0, t1, t2, t);
  EXPECT_TRUE(isMissing(t1));
}

TEST_F(DiagSeasonality, TablesAndFailedOutput) {
  numericTexts();
  void* slot = nullptr;
  seasTestContext c;
  c.parent = state->outputManager;
  c.dataSlot = &slot;
  c.variableName = "air";
  c.nameLength = 3;
  c.noTitle = 1;
  c.templatePath = "oqa.x12.CombinedSeasonalityTest";
  c.name = "D8A";
  EXPECT_EQ(prtcomb(0.5, 0.6, 0.55, 0.0005, 0.2, 0.0001, &c), 0);
  const host::report::item* f = named(host::report::item::factoid, "D8A");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->rows.size(), 13u);
  EXPECT_EQ(f->rows.back().name, "IDSeasTest");
  // A failed creation is reported, and the decision still returned.
  const std::size_t lines = host.log().size();
  writer.failCall(1, -1);
  // The 2 is the decision for a stable probability of 0.002, as in the third case above, not an
  // error status.
  EXPECT_EQ(prtcomb(0.5, 0.6, 0.55, 0.002, 0.2, 0.0001, &c), 2);
  EXPECT_GT(host.log().size(), lines);  // the status went to the log

  kwResult r{124.5, 11, 2.26e-21, 2.26e-19};
  // The name stays "D8A", so the lookup below tells this table from the earlier factoid by item
  // kind.
  c.templatePath = "oqa.x12.kw";
  EXPECT_EQ(prtkw(&c, r), 0);
  const host::report::item* t = named(host::report::item::table, "D8A");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->data->rows.size(), 1u);
  EXPECT_EQ(t->footnotes.size(), 1u);
  EXPECT_NE(slot, nullptr);
  c.parent = nullptr;
  // Without a parent prtkw returns an error, as it has no decision to hand back.
  EXPECT_EQ(prtkw(&c, r), -1);
}

}  // namespace
}  // namespace zov
