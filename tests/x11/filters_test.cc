// The X-11 numerical core: Henderson and Musgrave weights, seasonal moving
// averages and their end weights, the filter choice by the moving
// seasonality ratio, the trend length choice, extreme-value weights and
// replacement, forcing of yearly totals and rounding, and the kernels by
// decomposition mode.  Reference values are closed forms, published weights
// or least-squares solutions rebuilt here, each named beside its table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "tests/x11/work_area.h"
#include "x11/extremes.h"
#include "x11/forcing.h"
#include "x11/henderson.h"
#include "x11/log_bias.h"
#include "x11/seasonal_filters.h"
#include "x11/seasonal_step.h"

namespace zov {
namespace {

using testing::workArea;
using matrix = std::vector<std::vector<long double>>;

// Solves a x = b by Gaussian elimination with partial pivoting.
std::vector<long double> solve(matrix a, std::vector<long double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const long double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<long double> x(n);
  for (std::size_t r = n; r-- > 0;) {
    long double sum = b[r];
    for (std::size_t k = r + 1; k < n; ++k) sum -= a[r][k] * x[k];
    x[r] = sum / a[r][r];
  }
  return x;
}

// min sum (D w)^2 subject to C w = c, by its KKT system.
std::vector<long double> constrainedLeastSquares(
    const matrix& D, const matrix& C, const std::vector<long double>& c) {
  const std::size_t n = D[0].size(), k = C.size();
  matrix K(n + k, std::vector<long double>(n + k, 0.0L));
  std::vector<long double> rhs(n + k, 0.0L);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      for (const auto& row : D) K[i][j] += 2 * row[i] * row[j];
  for (std::size_t r = 0; r < k; ++r) {
    rhs[n + r] = c[r];
    for (std::size_t j = 0; j < n; ++j) K[n + r][j] = K[j][n + r] = C[r][j];
  }
  auto x = solve(K, rhs);
  x.resize(n);
  return x;
}

// --- Henderson and Musgrave ---

TEST(FiltersTest, HendersonWeightsClosedForm) {
  // Henderson's closed form, centre first (exact rationals).
  struct Case {
    int L;
    std::vector<double> w;
  } const cases[] = {
      {13,
       {1008.0 / 4199, 900.0 / 4199, 2475.0 / 16796, 275.0 / 4199, 0.0,
        -9.0 / 323, -25.0 / 1292}},
      {5, {80.0 / 143, 42.0 / 143, -21.0 / 286}},
      {9,
       {805.0 / 2431, 648.0 / 2431, 288.0 / 2431, -24.0 / 2431, -9.0 / 221}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.L);
    double w[60];
    henwgt(w, c.L);
    for (std::size_t j = 0; j < c.w.size(); ++j)
      EXPECT_NEAR(w[j], c.w[j], 1e-15) << j;
  }
  double w[60];
  henwgt(w, 13);
  EXPECT_NEAR(w[0], 0.2400571565, 5e-11);
}

TEST(FiltersTest, HendersonWeightsMinimiseThirdDifferences) {
  // Henderson's criterion: min sum (third differences of the weights,
  // zero beyond the span)^2 with sum w = 1, sum j w = sum j^2 w = 0.
  for (int L : {5, 7, 9, 13, 23}) {
    SCOPED_TRACE(L);
    const int m = (L - 1) / 2;
    matrix D;
    for (int k = -m - 3; k <= m; ++k) {
      std::vector<long double> row(L, 0.0L);
      const int coef[4] = {-1, 3, -3, 1};
      for (int i = 0; i < 4; ++i) {
        const int j = k + i;
        if (j >= -m && j <= m) row[j + m] += coef[i];
      }
      D.push_back(row);
    }
    matrix C(3, std::vector<long double>(L));
    for (int j = -m; j <= m; ++j) {
      C[0][j + m] = 1;
      C[1][j + m] = j;
      C[2][j + m] = static_cast<long double>(j) * j;
    }
    const auto x = constrainedLeastSquares(D, C, {1, 0, 0});
    double w[60];
    henwgt(w, L);
    for (int j = 0; j <= m; ++j)
      EXPECT_NEAR(w[j], static_cast<double>(x[m + j]), 1e-15) << j;
    // The filter keeps cubics.
    std::vector<double> x3(L + 2);
    for (int t = 1; t <= L; ++t) x3[t] = 0.5 * t * t * t - 2.0 * t * t + t - 3;
    const int mid = m + 1;
    EXPECT_NEAR(henapl(x3.data(), mid, w, L), x3[mid], 1e-10);
  }
}

TEST(FiltersTest, MusgraveEndWeights) {
  // D = 4 / (pi R^2); u(N) is the weight of the newest point.  Values from
  // Musgrave's formula as published in a table of the 13-term end weights
  // with R = 3.5.
  struct Case {
    int L, N;
    double R;
    std::vector<double> u;
  } const cases[] = {
      {13,
       7,
       3.5,
       {-0.09186, -0.05811, 0.01202, 0.11977, 0.24390, 0.35315, 0.42113}},
      {9, 5, 1.0, {-0.15554, -0.03384, 0.18536, 0.42429, 0.57972}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.L);
    double w[60], u[120];
    henwgt(w, c.L);
    musgrv(c.N, c.L, w, u, 4.0 / (3.141592654 * c.R * c.R));
    for (int j = 1; j <= c.N; ++j) EXPECT_NEAR(u[j], c.u[j - 1], 5e-6) << j;
  }
  // Every row of every end filter sums to 1.
  for (int L : {5, 9, 13, 23}) {
    double w[60], u[120];
    henwgt(w, L);
    const int m = (L - 1) / 2;
    for (int N = m + 1; N <= 2 * m; ++N) {
      musgrv(N, L, w, u, 4.0 / (3.141592654 * 4.5 * 4.5));
      double sum = 0;
      for (int j = 1; j <= N; ++j) sum += u[j];
      EXPECT_NEAR(sum, 1.0, 1e-13) << L << " " << N;
    }
  }
}

TEST(FiltersTest, TrendLengthChoice) {
  // (c, pass, period, user length) -> kept?, length, R.  A ratio of exactly
  // 1.0 gives the long filter in every pass.
  const double f = static_cast<double>(0.001f);
  struct Case {
    double c;
    int pass, period, user;
    int keep, length;
    double R;
  } const cases[] = {
      {0.8, 3, 12, 0, 0, 9, 1.0},        {2.0, 3, 12, 0, 1, 13, 3.5},
      {4.0, 3, 12, 0, 0, 23, 4.5},       {3.5, 3, 12, 0, 0, 23, 4.5},
      {1.0, 3, 12, 0, 0, 23, 4.5},       {0.9, 2, 12, 0, 0, 9, 1.0},
      {1.2, 2, 12, 0, 1, 13, 3.5},       {4.0, 2, 12, 0, 1, 13, 3.5},
      {1.0, 2, 12, 0, 0, 23, 4.5},       {kMissingI, 2, 12, 0, 1, 13, 3.5},
      {1.0, 3, 4, 0, 0, 7, 4.5},
      {kMissingI, 3, 12, 0, 0, 23, 4.5}, {0.9, 3, 4, 0, 0, 5, f},
      {4.0, 3, 4, 0, 0, 7, 4.5},         {0.5, 3, 12, 13, 1, 13, 3.5},
      {0.5, 3, 12, 17, 0, 17, 3.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.c << " pass " << c.pass);
    int length = c.period == 4 ? 5 : 13;
    double R = c.period == 4 ? f : 3.5;
    EXPECT_EQ(trendChoice(c.c, c.pass, c.period, c.user, length, R), c.keep);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(R, c.R);
  }
  // A 7-term trend writes back the single-precision 0.001 and keeps cubics
  // in its middle.
  std::vector<double> x(41), y(41);
  for (int t = 1; t <= 40; ++t) x[t] = 0.01 * t * t + t;
  double R = 4.5;
  hender(y.data(), x.data(), 1, 40, 7, R, 1, 0);
  EXPECT_EQ(R, f);
  EXPECT_NEAR(y[20], x[20], 1e-10);
}

// --- seasonal moving averages ---

// The weights of a linear smoother at output position `at`: its response to
// each unit impulse.
std::vector<double> responses(int n, int at, auto smoother) {
  std::vector<double> w;
  for (int i = 1; i <= n; ++i) {
    std::vector<double> x(n + 2, 0.0), y(n + 2, 0.0);
    x[i] = 1.0;
    smoother(x.data(), y.data());
    w.push_back(y[at]);
  }
  return w;
}

TEST(FiltersTest, SeasonalMovingAverageWeights) {
  // Centre weights: numpy.convolve(ones(b), ones(c)) / (b c), e.g.
  // numpy.convolve([1,1,1],[1,1,1])/9 = (1,2,3,2,1)/9.
  struct Case {
    int b, c, n, at;
    std::vector<double> w;
  } const centre[] = {{3, 3, 9, 5, {0, 0, 1, 2, 3, 2, 1, 0, 0}},
                      {3, 5, 9, 5, {0, 1, 2, 3, 3, 3, 2, 1, 0}},
                      {2, 12, 13, 7, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}}};
  for (const Case& c : centre) {
    const double scale = c.b * c.c;
    const auto w = responses(c.n, c.at, [&](const double* x, double* y) {
      cmpma(x, y, 1, c.n, c.b, c.c);
    });
    for (int i = 0; i < c.n; ++i) EXPECT_DOUBLE_EQ(w[i], c.w[i] / scale) << i;
  }
  // The published asymmetric end weights of the seasonal filters, the
  // first value's weights from the series start.
  struct End {
    int kind, n, at;
    std::vector<double> w;
    double scale;
  } const ends[] = {
      {2, 8, 1, {11, 11, 5}, 27},           {2, 8, 2, {7, 10, 7, 3}, 27},
      {3, 9, 1, {17, 17, 17, 9}, 60},       {3, 9, 2, {15, 15, 15, 11, 4}, 60},
      {3, 9, 3, {9, 13, 13, 13, 8, 4}, 60}, {7, 6, 1, {0.61, 0.39}, 1}};
  for (const End& e : ends) {
    SCOPED_TRACE(::testing::Message() << e.kind << " at " << e.at);
    const auto w = responses(e.n, e.at, [&](const double* x, double* y) {
      smoothPeriod(x, y, e.n, e.kind);
    });
    for (std::size_t i = 0; i < e.w.size(); ++i)
      EXPECT_NEAR(w[i], e.w[i] / e.scale, 1e-15) << i;
    for (std::size_t i = e.w.size(); i < w.size(); ++i) EXPECT_EQ(w[i], 0.0);
  }
  // The normalised 3x9 and 3x15 rows sum to 1: a constant stays constant,
  // also where a row is longer than the series (the mean is taken).
  for (int kind : {4, 5}) {
    for (int n : {6, 12, 25}) {
      std::vector<double> x(n + 2, 2.5), y(n + 2, 0.0);
      smoothPeriod(x.data(), y.data(), n, kind);
      for (int j = 1; j <= n; ++j) EXPECT_NEAR(y[j], 2.5, 1e-14) << kind << n;
    }
  }
  // 3x5 on exactly five values: the middle one is their mean.
  std::vector<double> x{0, 1, 2, 4, 8, 16, 0}, y(7);
  smoothPeriod(x.data(), y.data(), 5, 3);
  EXPECT_DOUBLE_EQ(y[3], 31.0 / 5);
}

TEST(FiltersTest, CentredYearAverageRemovesSeasonalPatternAndKeepsLines) {
  // 2 x s of a line plus a zero-sum pattern of period s gives the line.
  for (int s : {12, 4}) {
    const int n = 5 * s;
    std::vector<double> x(n + 2), y(n + 2, -1.0);
    for (int t = 1; t <= n; ++t)
      x[t] = 3.0 + 0.25 * t + std::sin(2 * 3.141592653589793 * t / s);
    cmpma(x.data(), y.data(), 1, n, 2, s);
    for (int t = s / 2 + 1; t <= n - s / 2; ++t)
      EXPECT_NEAR(y[t], 3.0 + 0.25 * t, 1e-12) << s << " " << t;
    EXPECT_EQ(y[s / 2], -1.0);
  }
}

TEST(FiltersTest, StableFilterGivesBackAFixedPattern) {
  // Multiplicative SI values that are a fixed pattern with mean 1: the
  // stable filter and the re-centring return it exactly.
  workArea a(72);
  a->x11SeasFilter = 5;
  a->x11PassStep = 1;
  for (int t = 1; t <= 72; ++t)
    a->x11SIRatios[t] = 1.0 + 0.1 * std::cos(2 * 3.141592653589793 * t / 12);
  std::vector<double> work(seasonalScratchSize(72, 12) + 1);
  sesfilWith(*a, *a, 1, 72, 12, work.data());
  EXPECT_EQ(a->seasonalFilterKind, 6);
  for (int t = 1; t <= 72; ++t)
    EXPECT_NEAR(a->x11SeasonalFactors[t], a->x11SIRatios[t], 1e-14) << t;
}

TEST(FiltersTest, RecentringTakesStableEndsFromTheNeighbouringYear) {
  // Factors 1 + 0.1 (period == 1) over six years plus a level step in the
  // last year: the ends of the centring average of a stable period come
  // from the year beside them, the others from the nearest complete value.
  const int n = 72;
  workArea a(n);
  std::vector<double> f(n + 2);
  for (int t = 1; t <= n; ++t)
    f[t] = (t % 12 == 1 ? 1.1 : 1.0) + (t > 60 ? 0.05 : 0.0);
  std::vector<std::int32_t> codes(12, 3);
  codes[0] = 5;  // January is stable
  const auto before = f;
  sfnorm(*a, *a, f.data(), 1, n, 12, codes.data());
  const double* g = a->x11OutlierAdjusted;
  // January of year 1 (position 1, within the first six) takes g(13).
  EXPECT_DOUBLE_EQ(f[1], before[1] / g[13]);
  // February (position 2) takes g(first + 6) = g(7).
  EXPECT_DOUBLE_EQ(f[2], before[2] / g[7]);
  // The last six positions (67..72) take g(66), none being January.
  EXPECT_DOUBLE_EQ(f[72], before[72] / g[66]);
}

TEST(FiltersTest, FilterKindsByCodeAndSpan) {
  // Code 4 (3x15) on 19 values per period is stable; a span under five
  // years is stable whatever the codes.
  struct Case {
    int code, years, step, kind;
  } const cases[] = {{4, 19, 1, 5}, {4, 20, 1, 5}, {0, 6, 1, 2}, {0, 6, 2, 3},
                     {6, 6, 2, 3},  {7, 6, 1, 7},  {3, 4, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int n = 12 * c.years;
    workArea a(n);
    a->x11SeasFilter = c.code;
    a->x11PassStep = c.step;
    a->decompositionMode = DecompositionMode::kAdditive;
    for (int t = 1; t <= n; ++t) a->x11SIRatios[t] = (t * 7919) % 13;
    std::vector<double> work(seasonalScratchSize(n, 12) + 1);
    sesfilWith(*a, *a, 1, n, 12, work.data());
    EXPECT_EQ(a->seasonalFilterKind, c.kind);
  }
  // 19 values of a 3x15 period: every smoothed value is the period mean.
  std::vector<double> x(21), y(21);
  for (int j = 1; j <= 19; ++j) x[j] = j * j;
  smoothPeriod(x.data(), y.data(), 19, 5);
  EXPECT_DOUBLE_EQ(y[1], 130.0);
  EXPECT_DOUBLE_EQ(y[19], 130.0);
}

TEST(FiltersTest, MsrFilterChoice) {
  // Global MSR bands: 2.5 and below 3x3, 3.5..5.5 3x5, 6.5 and above 3x9,
  // missing 3x9, between the bands a year is dropped (0).
  struct Case {
    double msr;
    int code;
  } const cases[] = {{2.5, 1},      {6.5, 3},       {3.5, 2},
                     {5.5, 2},      {3.0, 0},       {6.0, 0},
                     {kMissing, 3}, {kMissingI, 3}, {1.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(msrCode(c.msr), c.code) << c.msr;

  // An MSR that cannot be computed (no seasonal movement): missing for every
  // period, a missing global ratio and the 3x9 filter.
  workArea a(72);
  a->x11SeasFilter = 6;
  a->decompositionMode = DecompositionMode::kAdditive;
  for (int t = 1; t <= 72; ++t) a->x11SIRatios[t] = 5.0;
  msrsel(*a, *a, *a, *a, 1, 72, 72, 12, 0, 0);
  EXPECT_EQ(a->x11SeasFilter, 3);
  EXPECT_TRUE(isMissing(a->globalMsr));
  EXPECT_TRUE(isMissing(a->msrValues[24]));
  EXPECT_EQ(a.pool.live, 0);

  // Under five years from the start: 3x5.
  workArea b(48);
  b->x11SeasFilter = 6;
  b->x11SeasFilterByPeriod[3] = 6;
  b->decompositionMode = DecompositionMode::kAdditive;
  for (int t = 1; t <= 48; ++t) b->x11SIRatios[t] = (t * 7919) % 13;
  msrsel(*b, *b, *b, *b, 1, 48, 48, 12, 0, 0);
  EXPECT_EQ(b->x11SeasFilter, 2);
  EXPECT_EQ(b->x11SeasFilterByPeriod[3], 2);
}

TEST(FiltersTest, MsrBiasFactorsAndLogAdditiveScale) {
  double rI = 0, rS = 0;
  msrfac(6, rI, rS);  // python3: 12.247449*6/73.239334, 1.732051*6/8.485281
  EXPECT_NEAR(rI, 1.0033501, 1e-7);
  EXPECT_NEAR(rS, 1.2247451, 1e-7);
  // The stored average changes of the log-additive mode are 100 times those
  // of the additive mode; the ratios are the same.
  workArea add(96), logAdd(96);
  logAdd->decompositionMode = DecompositionMode::kLogAdditive;
  add->decompositionMode = DecompositionMode::kAdditive;
  for (int t = 1; t <= 96; ++t)
    add->x11SIRatios[t] = logAdd->x11SIRatios[t] =
        0.01 * ((t * 7919) % 13) + 0.1 * std::sin(t * 0.5236);
  msrcmp(*add, *add, *add, 1, 96, 12);
  msrcmp(*logAdd, *logAdd, *logAdd, 1, 96, 12);
  for (int k = 0; k < 24; ++k)
    EXPECT_NEAR(logAdd->msrValues[k], 100 * add->msrValues[k], 1e-12);
  EXPECT_DOUBLE_EQ(logAdd->globalMsr, add->globalMsr);
}

// The moving seasonality ratios of the additive decomposition do not
// follow the unit: the SI values times 1e-25 (their mean changes near
// 1e-26, below the 3.834e-20 of dbleq) give the ratios and the global MSR
// of the values in their own unit, so the filter chosen is the same.
TEST(FiltersTest, MsrOfTheAdditiveDecompositionInEveryUnit) {
  for (const double scale : {1e-25, 1e-10, 1e10}) {
    SCOPED_TRACE(scale);
    workArea unit(96), scaled(96);
    unit->decompositionMode = scaled->decompositionMode =
        DecompositionMode::kAdditive;
    for (int t = 1; t <= 96; ++t) {
      unit->x11SIRatios[t] =
          0.3 * ((t * 7919) % 13) + 5 * std::sin(t * 0.5236);
      scaled->x11SIRatios[t] = scale * unit->x11SIRatios[t];
    }
    msrcmp(*unit, *unit, *unit, 1, 96, 12);
    msrcmp(*scaled, *scaled, *scaled, 1, 96, 12);
    ASSERT_FALSE(isMissing(unit->globalMsr));
    EXPECT_NEAR(scaled->globalMsr, unit->globalMsr, 1e-12 * unit->globalMsr);
    for (int k = 0; k < 12; ++k)
      EXPECT_NEAR(scaled->msrValues[24 + k], unit->msrValues[24 + k],
                  1e-12 * unit->msrValues[24 + k])
          << "ratio of period " << k + 1;
  }
}

// --- extreme values ---

TEST(FiltersTest, WeightOfOneValue) {
  // (x, iteration, previous) -> weight, centre 1, sigma 0.1, limits 1.5 and
  // 2.5: c = |x - 1| / 0.1.
  struct Case {
    double x;
    int iteration;
    double previous, weight;
  } const cases[] = {
      {1.15, 2, 1.0, 1.0}, {1.25, 2, 1.0, 0.0}, {1.20, 2, 1.0, 0.5},
      {1.20, 1, 1.0, 1.0}, {1.30, 1, 1.0, 0.0}, {1.30, 2, 1.0, -1.0},
      {1.30, 2, 0.0, 0.0}, {1.05, 2, 0.0, 0.0}, {0.80, 2, 0.0, 0.5}};
  for (const Case& c : cases) {
    const double w = wgtfn(c.x, 1.0, 0.1, 2.5, 1.5, c.iteration, c.previous);
    EXPECT_NEAR(w, c.weight, 1e-9) << c.x << " " << c.iteration;
  }
}

TEST(FiltersTest, ExtremeWeightsOfSixYears) {
  // Six monthly years from position 1: l = 1, D = 13, two windows; the
  // first (sigma over years 1-5) weighs years 1-3, the last (years 2-6)
  // years 4-6.  One extreme value in year 1 and one in year 6.
  workArea a(72);
  std::vector<double> irr(74, 1.0);
  for (int t = 1; t <= 72; ++t) irr[t] = 1.0 + (t % 2 == 0 ? 0.01 : -0.01);
  irr[5] = 1.2;
  irr[70] = 0.7;
  xtrwgt(*a, *a, *a, irr.data(), 1, 72, 1, 72, 12);
  // Iteration 1 sigmas (all values), then iteration 2 without the rejects.
  auto sigma = [&](int from, int to, bool skip) {
    double sum = 0;
    int m = 0;
    for (int t = from; t <= to; ++t) {
      if (skip && (t == 5 || t == 70)) continue;
      sum += (irr[t] - 1) * (irr[t] - 1);
      ++m;
    }
    return std::sqrt(sum / m);
  };
  const double first = sigma(1, 60, true), last = sigma(13, 72, true);
  for (int j : {1, 2, 3}) EXPECT_DOUBLE_EQ(a->x11YearSigma[j], first) << j;
  for (int j : {4, 5, 6, 7}) EXPECT_DOUBLE_EQ(a->x11YearSigma[j], last) << j;
  EXPECT_EQ(a->x11IrregWeights[5], 0.0);
  EXPECT_EQ(a->x11IrregWeights[70], 0.0);
  EXPECT_EQ(a->x11IrregWeights[6], 1.0);
  // A stretch whose values all equal the centre has sigma 0: weights stay 1.
  workArea b(72);
  std::vector<double> flat(74, 1.0);
  xtrwgt(*b, *b, *b, flat.data(), 1, 72, 1, 72, 12);
  for (int t = 1; t <= 72; ++t) EXPECT_EQ(b->x11IrregWeights[t], 1.0);
}

TEST(FiltersTest, ReplacementOfExtremeValues) {
  // All weights 1: SI unchanged, every replacement mark 1e17.
  const int n = 72;
  std::vector<double> si(n + 2), repl(n + 2), w(n + 2, 1.0);
  for (int t = 1; t <= n; ++t) si[t] = 1 + 0.01 * t;
  const auto before = si;
  repext(si.data(), repl.data(), w.data(), 1, n, 12);
  EXPECT_EQ(si, before);
  for (int t = 1; t <= n; ++t) EXPECT_EQ(repl[t], 1e17);
  // An extreme value in year 1 (weight 0.5): (w si + the next four
  // full-weight values of its period) / (w + 4).
  w[3] = 0.5;
  repext(si.data(), repl.data(), w.data(), 1, n, 12);
  const double expected =
      (0.5 * before[3] + before[15] + before[27] + before[39] + before[51]) /
      4.5;
  EXPECT_DOUBLE_EQ(si[3], expected);
  EXPECT_DOUBLE_EQ(repl[3], expected);
  // A middle value takes two later and two earlier values.
  si = before;
  w.assign(n + 2, 1.0);
  w[39] = 0.0;
  repext(si.data(), repl.data(), w.data(), 1, n, 12);
  EXPECT_DOUBLE_EQ(si[39],
                   (before[51] + before[63] + before[27] + before[15]) / 4);
  // A period with only three full-weight values: the mean of all its SI.
  si = before;
  w.assign(n + 2, 1.0);
  for (int t : {4, 16, 28}) w[t] = 0.0;
  repext(si.data(), repl.data(), w.data(), 1, 36, 12);
  EXPECT_DOUBLE_EQ(si[16], (before[4] + before[16] + before[28]) / 3);
}

TEST(FiltersTest, SeasonalStepWithoutExtremesRepeatsItsEstimate) {
  // No extreme values: both seasonal estimates of the step are equal.
  const int n = 96;
  workArea a(n);
  a->x11SeasFilter = 0;
  a->x11PassStep = 1;
  a->decompositionMode = DecompositionMode::kMultiplicative;
  for (int t = 1; t <= n; ++t)
    a->x11SIRatios[t] = 1.0 + 0.05 * std::sin(t * 0.5236) + 1e-4 * (t % 3);
  std::vector<double> work(seasonalScratchSize(n, 12) + 1);
  sesfilWith(*a, *a, 1, n, 12, work.data());
  const std::vector<double> first(a->x11SeasonalFactors,
                                  a->x11SeasonalFactors + n + 1);
  a->sigmaLower = 100;  // nothing is extreme
  a->sigmaUpper = 200;
  sfstepWith(*a, *a, *a, 1, 1, n, 12, 0, 1, n, work.data());
  for (int t = 1; t <= n; ++t)
    EXPECT_DOUBLE_EQ(a->x11SeasonalFactors[t], first[t]) << t;
}

// --- forcing and rounding ---

TEST(FiltersTest, ForcingWeightsFollowTheirRule) {
  // The coefficients are W(t, j) of min sum (c(t) - c(t-1))^2 over five
  // years of s periods subject to each year's corrections adding up to d_j,
  // rebuilt here from that rule.
  for (int s : {4, 12}) {
    const int n = 5 * s;
    matrix D;
    for (int t = 1; t < n; ++t) {
      std::vector<long double> row(n, 0.0L);
      row[t] = 1, row[t - 1] = -1;
      D.push_back(row);
    }
    matrix C(5, std::vector<long double>(n, 0.0L));
    for (int j = 0; j < 5; ++j)
      for (int t = j * s; t < (j + 1) * s; ++t) C[j][t] = 1;
    std::vector<std::vector<long double>> W(5);
    for (int j = 0; j < 5; ++j) {
      std::vector<long double> d(5, 0.0L);
      d[j] = 1;
      W[j] = constrainedLeastSquares(D, C, d);
    }
    const double* end = kForcingWeights + (s == 4 ? 0 : 50);
    const double* middle = kForcingWeights + (s == 4 ? 40 : 170);
    for (int t = 0; t < 2 * s; ++t)
      for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(end[5 * t + j], static_cast<double>(W[j][t]), 1.4e-7);
    for (int t = 0; t < s / 2; ++t)
      for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(middle[5 * t + j], static_cast<double>(W[j][2 * s + t]),
                    1.4e-7);
  }
  const double row0[] = {0.3101014, -0.0745478, 0.0179083, -0.0042489,
                         0.0007868};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(kForcingWeights[j], row0[j]);
}

TEST(FiltersTest, ForcingKeepsYearlyTotals) {
  struct Case {
    int s, forceStart, years, ys, ye;
  } const cases[] = {{12, 1, 10, 1, 120},
                     {12, 4, 10, 4, 111},
                     {4, 1, 7, 1, 28},
                     {4, 3, 7, 3, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.s << " start " << c.forceStart);
    const int n = c.s * c.years;
    testing::heapPool pool;
    std::vector<double> X(n + 2), target(n + 2), Y(n + 2, -7.0);
    for (int t = 1; t <= n; ++t) {
      X[t] = 100 + t + 5 * std::sin(t * 0.5236);
      target[t] = X[t] + ((t / c.s) % 3 == 1 ? 2.0 : -0.5);
    }
    int ys = 0, ye = 0;
    ASSERT_EQ(frctot(&pool, target.data(), X.data(), Y.data(), 1, n, c.s, ys,
                     ye, c.forceStart),
              0);
    EXPECT_EQ(ys, c.ys);
    EXPECT_EQ(ye, c.ye);
    EXPECT_EQ(pool.live, 0);
    for (int p = ys; p + c.s - 1 <= ye; p += c.s) {
      double want = 0, got = 0;
      for (int t = p; t < p + c.s; ++t) want += target[t], got += Y[t];
      EXPECT_NEAR(got, want, 2e-6 * c.s * 5) << p;
    }
    // A target equal to X gives X.
    ASSERT_EQ(frctot(&pool, X.data(), X.data(), Y.data(), 1, n, c.s, ys, ye,
                     c.forceStart),
              0);
    for (int t = ys; t <= ye; ++t) EXPECT_EQ(Y[t], X[t]);
  }
}

TEST(FiltersTest, ForcingRefusesWhatItCannotDo) {
  // Six calendar years from March hold five complete years from April but
  // only four from... a start of 4 on five calendar years leaves four.
  const int n = 60;
  std::vector<double> X(n + 2, 1.0), Y(n + 2, -7.0);
  testing::heapPool pool;
  int ys = 0, ye = 0;
  EXPECT_EQ(frctot(&pool, X.data(), X.data(), Y.data(), 1, n, 12, ys, ye, 4),
            1);
  for (int t = 1; t <= n; ++t) EXPECT_EQ(Y[t], -7.0);
  // A pool that has nothing to give: Y untouched, no write through null.
  allocatorOps empty{[](allocatorOps*, std::size_t, std::uint32_t) -> void* {
                       return nullptr;
                     },
                     nullptr};
  std::vector<double> Z(122, 1.0), W(122, -7.0);
  EXPECT_EQ(frctot(&empty, Z.data(), Z.data(), W.data(), 1, 120, 12, ys, ye, 1),
            2);
  for (int t = 1; t <= 120; ++t) EXPECT_EQ(W[t], -7.0);
}

TEST(FiltersTest, RoundingKeepsBlockTotals) {
  workArea a(24);
  struct Case {
    std::vector<double> x, y;  // one block of s = 4 from position 1
  } const cases[] = {
      {{1.4, 1.4, 1.4}, {2, 1, 1}},                // total 4.2 -> 4
      {{-2.5, -2.7, -2.2, 0.0}, {-2, -3, -2, 0}},  // halves upward
      {{1.6, 1.6, 1.6, 0.0}, {1, 2, 2, 0}},        // total 4.8 -> 5: one less
      {{0.5, 0.5, 0.5, 0.5}, {0, 0, 1, 1}}};  // total 2: ties to the earlier
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.x.size());
    std::vector<double> X(n + 2), Y(n + 2);
    for (int i = 0; i < n; ++i) X[i + 1] = c.x[i];
    int ok = 0;
    rndtot(*a, X.data(), Y.data(), 1, n, 4, ok);
    EXPECT_EQ(ok, 1);
    double total = 0, sum = 0;
    for (int i = 0; i < n; ++i) total += c.x[i], sum += Y[i + 1];
    EXPECT_EQ(sum, std::floor(total + 0.5));
    for (int i = 0; i < n; ++i) EXPECT_EQ(Y[i + 1], c.y[i]) << i;
  }
  // Halves upward, also for negative values, when nothing needs moving.
  std::vector<double> X{0, -2.7, -2.2, 5.0, 0.0}, Y(5);
  int ok = 0;
  rndtot(*a, X.data(), Y.data(), 1, 4, 4, ok);
  EXPECT_EQ(Y[1], -3);
  EXPECT_EQ(Y[2], -2);
  // A value beyond the 32-bit unit count fails.
  std::vector<double> big{0, 3e9, 1.0};
  rndtot(*a, big.data(), Y.data(), 1, 2, 4, ok);
  EXPECT_EQ(ok, 0);
  // Values that are not finite (an adjusted series that went infinite) or
  // blocks whose totals overflow are refused before any integer cast, at
  // the first position of a year and inside a block alike.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    std::vector<double> x;  // from position 1 (s = 4)
    int first;
  } const bad[] = {{{1.0, inf, 1.0, 1.0}, 1},   {{1.0, -inf, 1.0, 1.0}, 1},
                   {{1.0, nan, 1.0, 1.0}, 1},   {{0, 0, 0, nan, 1.0}, 4},
                   {{0, 0, 0, -inf, 1.0}, 4},   {{2e9, 2e9, 2e9, -1.0}, 1},
                   {{-2e9, -2e9, -2e9, 1.0}, 1}};
  for (const Bad& c : bad) {
    const int n = static_cast<int>(c.x.size());
    std::vector<double> X(n + 2), R(n + 2);
    for (int i = 0; i < n; ++i) X[i + 1] = c.x[i];
    ok = 1;
    rndtot(*a, X.data(), R.data(), c.first, n, 4, ok);
    EXPECT_EQ(ok, 0) << c.x[1] << " from " << c.first;
  }
}

// --- kernels by mode and the log-additive bias ---

TEST(FiltersTest, KernelsByMode) {
  // Combining back (product in mode 0, sum otherwise) gives the series.
  std::vector<double> a{0, 2.0, 3.0, 5.0}, b{0, 4.0, 0.5, 2.5}, r(4, -1.0);
  for (DecompositionMode mode :
       {DecompositionMode::kMultiplicative, DecompositionMode::kAdditive,
        DecompositionMode::kLogAdditive}) {
    divsub(mode, r.data(), a.data(), b.data(), 1, 3);
    for (int t = 1; t <= 3; ++t)
      EXPECT_DOUBLE_EQ(mode == DecompositionMode::kMultiplicative ? r[t] * b[t]
                                                                  : r[t] + b[t],
                       a[t]);
  }
  // An empty span leaves the result alone; missing operands of any kind
  // give the ordinary missing value in divsubm.
  r.assign(4, -1.0);
  divsub(DecompositionMode::kMultiplicative, r.data(), a.data(), b.data(), 3,
         2);
  EXPECT_EQ(r[3], -1.0);
  std::vector<double> m{0, specialMissing('A'), 1.0, 2.0};
  divsubm(DecompositionMode::kMultiplicative, r.data(), m.data(), b.data(), 1,
          3);
  EXPECT_EQ(doubleBits(r[1]), kMissingBits);
  divsubm(DecompositionMode::kAdditive, r.data(), b.data(), m.data(), 1, 1);
  EXPECT_EQ(doubleBits(r[1]), kMissingBits);
  // vecexp is expovf: 0 below -708.3964185, and 710 overflows as it does.
  std::vector<double> e{0, -710.0, 710.0, 1.0};
  vecexp(e.data(), 1, 3);
  EXPECT_EQ(e[1], 0.0);
  EXPECT_EQ(doubleBits(e[2]), doubleBits(expovf(710.0)));
  EXPECT_DOUBLE_EQ(e[3], std::exp(1.0));
  // rmsdev: centre code 1 measures from 0, 2 from 1, <= 0 from the mean.
  std::vector<double> x{0, 1.0, 3.0};
  EXPECT_DOUBLE_EQ(rmsdev(x.data(), 1, 2, 1, 1), std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(rmsdev(x.data(), 1, 2, 1, 2), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(rmsdev(x.data(), 1, 2, 1, 0), 1.0);
}

TEST(FiltersTest, LogBiasWithoutIrregularIsTheSmoothedSeasonal) {
  // g = exp(0) = 1: C is the 23-term Henderson smooth of S, T times C.
  const int n = 60;
  workArea a(n);
  std::vector<double> T(n + 2, 2.0), S(n + 2), I(n + 2, 0.0), C(n + 2, -1.0);
  for (int t = 1; t <= n; ++t) S[t] = 1 + 0.1 * std::sin(t * 0.5236);
  lgbias(*a, T.data(), S.data(), I.data(), 2, n - 1, C.data(), 12);
  std::vector<double> W(n + 2);
  double R = 4.5;
  hender(W.data(), S.data(), 2, n - 1, 23, R, 1, 0);
  for (int t = 2; t <= n - 1; ++t) {
    EXPECT_DOUBLE_EQ(C[t], W[t]);
    EXPECT_DOUBLE_EQ(T[t], 2.0 * W[t]);
  }
  EXPECT_EQ(C[1], -1.0);
  EXPECT_EQ(T[n], 2.0);
  EXPECT_EQ(a.pool.live, 0);
}

}  // namespace
}  // namespace zov
