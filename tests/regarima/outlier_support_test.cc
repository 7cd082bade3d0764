// Outlier-identification support: candidate statistics, opening columns and
// the weakest outlier of each type.
#include "regarima/outlier_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using testing::engineFixture;

TEST(OutlierSupport, CandidateStatistics) {
  // No regressors (m = 1): r = candidate . series, s = candidate . candidate.
  const double series[] = {1, 2, 3, 4};
  const double L[] = {1.0};
  const double tc[] = {0, 1, 0.5, 0.25};
  const std::int32_t onlyTc[] = {0, 0, 1};
  double tstat[3] = {-9, -9, -9};
  std::int32_t order[3] = {-9, -9, -9}, singular[3];
  otltstat(series, 4, 1, L, tc, onlyTc, order, tstat, singular);
  EXPECT_NEAR(tstat[2], (2 + 1.5 + 1) / std::sqrt(1 + 0.25 + 0.0625), 1e-14);
  EXPECT_EQ(order[0], 3);
  EXPECT_EQ(tstat[0], -9);
  EXPECT_EQ(order[1], -9);

  // One regressor, the constant, whose factor row is sqrt(4) = 2 and whose
  // series row is (z = 10 / 2, residual): a constant candidate is in its
  // span and is singular; an AO at row 2 is not.
  const double data[] = {1, 1, 1, 2, 1, 3, 1, 4};
  const double factor[] = {2, 5, std::sqrt(5.0)};
  const std::int32_t both[] = {1, 1, 0};
  // Candidate columns: AO (0, 1, 0, 0) and a constant (1, 1, 1, 1).
  const double cols[] = {0, 1, 1, 1, 0, 1, 0, 1};
  otltstat(data, 4, 2, factor, cols, both, order, tstat, singular);
  EXPECT_EQ(singular[1], 1);
  EXPECT_EQ(tstat[1], 0.0);
  EXPECT_EQ(singular[0], 0);
  // AO at row 2 against the mean: (2 - 2.5) / sqrt(1 - 1/4).
  EXPECT_NEAR(tstat[0], -0.5 / std::sqrt(0.75), 1e-14);
  EXPECT_EQ(order[0], 1);
}

// Each type's statistic is computed apart from the others: with all three
// kinds selected (columns side by side) every statistic has the bits it has
// with its kind alone, with and without a regressor.
TEST(OutlierSupport, KindsTogetherAsAlone) {
  const double data[] = {1, 0.3, 1, 2.1, 1, -0.4, 1, 4.2, 1, 1.7, 1, 0.9};
  const double factors[2][3] = {{2.1, 0, 0}, {std::sqrt(6.0), 3.4, 2.7}};
  std::vector<double> cols;  // rows of (AO, LS, TC) at row 3
  const double ao[] = {0, 0, 1, 0, 0, 0}, ls[] = {0, 0, 1, 1, 1, 1},
               tc[] = {0, 0, 1, 0.7, 0.49, 0.343};
  for (int row = 0; row < 6; ++row)
    cols.insert(cols.end(), {ao[row], ls[row], tc[row]});
  for (int m = 1; m <= 2; ++m) {
    // m = 1: the series alone (every second value of data).
    std::vector<double> x;
    for (int row = 0; row < 6; ++row)
      for (int c = 2 - m; c < 2; ++c) x.push_back(data[row * 2 + c]);
    const double* L = m == 1 ? &factors[0][0] : &factors[1][0];
    const std::int32_t all[] = {1, 1, 1};
    double together[3], alone[3];
    std::int32_t order[3], singular[3];
    otltstat(x.data(), 6, m, L, cols.data(), all, order, together, singular);
    for (int j = 0; j < 3; ++j) {
      std::int32_t one[3] = {0, 0, 0};
      one[j] = 1;
      std::vector<double> col;
      for (int row = 0; row < 6; ++row) col.push_back(cols[row * 3 + j]);
      otltstat(x.data(), 6, m, L, col.data(), one, order, alone, singular);
      EXPECT_EQ(together[j], alone[j]) << "m " << m << " kind " << j;
    }
  }
}

TEST(OutlierSupport, OpenColumns) {
  engineFixture f;
  std::vector<double> m = {1, 2, 3, 4, 0, 0, 0, 0};
  std::int32_t columns = 2;
  inscols(f.s, 2, 3, 2, 8, m.data(), columns);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(m[3], 2);
  EXPECT_EQ(m[4], 3);
  EXPECT_EQ(m[7], 4);
  inscols(f.s, 6, 6, 2, 10, m.data(), columns);  // beyond c + 1
  EXPECT_EQ(f.s.fatal, 1);
}

TEST(OutlierSupport, WeakestOutlierOfEachType) {
  engineFixture f;
  addreg(f.s, f.s, f.s, f.s, 5.0, 342, 2, 1001, 13, 0);
  addreg(f.s, f.s, f.s, f.s, -2.5, 342, 3, 1002, 13, 0);
  addreg(f.s, f.s, f.s, f.s, 3.0, 343, 4, 1003, 14, 0);
  // Factor of order 4: identity for the regressors, e = 2 for the series;
  // with n = 4, sigma = 1 and t = the coefficient.
  for (int j = 1; j <= 4; ++j) f.s.crossProductFactor[j * (j + 1) / 2 - 1] = 1;
  f.s.crossProductFactor[9] = 2.0;
  double t[3] = {};
  std::int32_t best[3], order[3];
  otlmint(f.s, f.s, f.s, f.s, 4, 1, 3, t, best, order);
  EXPECT_EQ(best[0], 2);
  EXPECT_EQ(t[0], -2.5);
  EXPECT_EQ(best[1], 3);
  EXPECT_EQ(best[2], -32767);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], -32767);
  f.s.crossProductFactor[9] = 0.0;
  otlmint(f.s, f.s, f.s, f.s, 4, 1, 3, t, best, order);
  EXPECT_EQ(f.s.fatal, 1);
}

}  // namespace
}  // namespace zov
