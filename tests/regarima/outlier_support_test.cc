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

// The packed lower-triangular Cholesky factor of the cross products of the
// m columns of data (n rows), row i at elements (i-1)i/2 .. i(i+1)/2 - 1.
std::vector<double> factorOf(const std::vector<double>& data, int n, int m) {
  std::vector<double> L(static_cast<std::size_t>(m * (m + 1) / 2), 0.0);
  auto at = [&](int i, int l) -> double& { return L[(i - 1) * i / 2 + l - 1]; };
  for (int i = 1; i <= m; ++i)
    for (int l = 1; l <= i; ++l) {
      double x = 0;
      for (int row = 0; row < n; ++row)
        x += data[row * m + i - 1] * data[row * m + l - 1];
      for (int p = 1; p < l; ++p) x -= at(i, p) * at(l, p);
      at(i, l) = i == l ? std::sqrt(x) : x / at(l, l);
    }
  return L;
}

// A long column that the regressors reproduce but for a part far below
// rounding of its sum of squares is degenerate, however large that sum:
// a column of 10s over 100 rows (sum of squares 1e4) against the same
// column with 1e-5 added at one row keeps 1e-10 after the regressor, below
// 1e-12 of its own sum of squares (the rounding of the difference runs to
// 1e-12 there).
TEST(OutlierSupport, DegenerateRelativeToTheColumnsOwnSize) {
  const int n = 100;
  std::vector<double> data, candidate;
  for (int row = 0; row < n; ++row) {
    data.insert(data.end(), {10.0, std::sin(0.7 * row) + 0.01 * row});
    candidate.push_back(row == 4 ? 10.0 + 1e-5 : 10.0);
  }
  const std::vector<double> L = factorOf(data, n, 2);
  const std::int32_t ao[] = {1, 0, 0};
  double tstat[3] = {};
  std::int32_t order[3], singular[3];
  otltstat(data.data(), n, 2, L.data(), candidate.data(), ao, order, tstat,
           singular);
  EXPECT_EQ(singular[0], 1);
  EXPECT_EQ(tstat[0], 0.0);
}

// An AO and an LS at row t with an LS at t + 1 in the model: LS(t) =
// LS(t + 1) + AO(t), so the two columns leave the same residual and have
// the same statistic, and the tie keeps AO first.  Computed apart, the two
// differ in their last bits on these series (LS ahead on some), which would
// let rounding choose the kind.  Likewise an AO and a TC at t with a TC at
// t + 1 (TC(t) = AO(t) + 0.7 TC(t + 1)).
TEST(OutlierSupport, KindsWithTheSameResidualTieInTheirOrder) {
  const int n = 24, t = 9;
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<double> y;
    for (int row = 0; row < n; ++row)
      y.push_back(std::log(100.0 * seed) + 0.1 * std::sin(1.3 * seed * row) +
                  0.02 * std::cos(7.1 * row + seed));
    for (const int other : {2, 3}) {  // LS or TC beside the AO
      const auto column = [&](int kind, int at, int row) {
        if (kind == 1) return row == at ? 1.0 : 0.0;
        if (kind == 2) return row >= at ? 1.0 : 0.0;
        return row >= at ? std::pow(0.7, row - at) : 0.0;
      };
      std::vector<double> data, candidates;
      for (int row = 0; row < n; ++row) {
        data.insert(data.end(), {1.0, column(other, t + 1, row), y[row]});
        candidates.insert(candidates.end(),
                          {column(1, t, row), column(other, t, row)});
      }
      const std::vector<double> L = factorOf(data, n, 3);
      std::int32_t selected[] = {1, 0, 0};
      selected[other - 1] = 1;
      double tstat[3] = {};
      std::int32_t order[3], singular[3] = {};
      otltstat(data.data(), n, 3, L.data(), candidates.data(), selected, order,
               tstat, singular);
      EXPECT_EQ(singular[0] + singular[other - 1], 0);
      EXPECT_EQ(tstat[0], tstat[other - 1]) << "kind " << other;
      EXPECT_EQ(order[0], 1) << "kind " << other;
    }
  }
}

// Columns whose sum or difference the regressors reproduce have the same
// residual up to its sign: with an LS at t in the model, AO(t) + LS(t + 1)
// = LS(t); an AO elsewhere has a residual of its own.
TEST(OutlierSupport, SameResidualUpToSign) {
  const int n = 20, t = 7;
  std::vector<double> data, ao, ls, other;
  for (int row = 0; row < n; ++row) {
    data.insert(data.end(), {1.0, row >= t ? 1.0 : 0.0, 0.3 * row});
    ao.push_back(row == t ? 1.0 : 0.0);
    ls.push_back(row >= t + 1 ? 1.0 : 0.0);
    other.push_back(row == t + 3 ? 1.0 : 0.0);
  }
  const std::vector<double> L = factorOf(data, n, 3);
  const std::int32_t only[] = {1, 0, 0};
  double tstat[3];
  std::int32_t order[3], singular[3];
  double Fao[kMaxRegressors * 3], Fls[kMaxRegressors * 3],
      Fother[kMaxRegressors * 3];
  otltstat(data.data(), n, 3, L.data(), ao.data(), only, order, tstat, singular,
           Fao);
  const double tAo = tstat[0];
  otltstat(data.data(), n, 3, L.data(), ls.data(), only, order, tstat, singular,
           Fls);
  EXPECT_NEAR(tstat[0], -tAo, 1e-12);
  otltstat(data.data(), n, 3, L.data(), other.data(), only, order, tstat,
           singular, Fother);
  EXPECT_EQ(sameResidual(ao.data(), 1, ls.data(), 1, n, Fao, Fls, 3), -1);
  EXPECT_EQ(sameResidual(ao.data(), 1, ao.data(), 1, n, Fao, Fao, 3), 1);
  EXPECT_EQ(sameResidual(ao.data(), 1, other.data(), 1, n, Fao, Fother, 3), 0);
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
