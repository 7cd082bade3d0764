// The seasonality tests of the X-11 passes and the quality statistics
// M1..M11, Q and Q2.  Reference values come from R on its AirPassengers
// data (the command beside each) or from closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/missing.h"
#include "tests/regarima/diag_fixture.h"
#include "tests/x11/work_area.h"
#include "x11/bc_pass.h"
#include "x11/ef_pass.h"
#include "x11/outlier_marks.h"
#include "x11/quality.h"
#include "x11/seasonality_tests.h"

namespace zov {
namespace {

using testing::workArea;

// R: cat(AirPassengers, sep = ",")
const double kAir[144] = {
    112, 118, 132, 129, 121, 135, 148, 148, 136, 119, 104, 118, 115, 126, 141,
    135, 125, 149, 170, 170, 158, 133, 114, 140, 145, 150, 178, 163, 172, 178,
    199, 199, 184, 162, 146, 166, 171, 180, 193, 181, 183, 218, 230, 242, 209,
    191, 172, 194, 196, 196, 236, 235, 229, 243, 264, 272, 237, 211, 180, 201,
    204, 188, 235, 227, 234, 264, 302, 293, 259, 229, 203, 229, 242, 233, 267,
    269, 270, 315, 364, 347, 312, 274, 237, 278, 284, 277, 317, 313, 318, 374,
    413, 405, 355, 306, 271, 306, 315, 301, 356, 348, 355, 422, 465, 467, 404,
    347, 305, 336, 340, 318, 362, 348, 363, 435, 491, 505, 404, 359, 310, 337,
    360, 342, 406, 396, 420, 472, 548, 559, 463, 407, 362, 405, 417, 391, 419,
    461, 472, 535, 622, 606, 508, 461, 390, 432};

// x[t] = diff(log(AirPassengers)) at month t of 1949..1960 (x[1] unused).
std::vector<double> airDiffs() {
  std::vector<double> x(146, 0.0);
  for (int t = 2; t <= 144; ++t)
    x[t] = std::log(kAir[t - 1]) - std::log(kAir[t - 2]);
  return x;
}

TEST(SeasonalityTests, StableAndMovingFMatchR) {
  const auto x = airDiffs();
  // R: x <- diff(log(AirPassengers));
  //    oneway.test(x ~ factor(cycle(x)), var.equal = TRUE)
  //    -> F = 86.325376, num df = 11, denom df = 131
  for (int mode : {1, 0}) {  // the x10,000 scaling cancels in F
    workArea w(150);
    w->decompositionMode = static_cast<DecompositionMode>(mode);
    seasft(*w, *w, *w, *w, x.data(), 2, 144, 12, 0, 0, 0, 0);
    EXPECT_NEAR(w->stableF, 86.325376, 1e-6) << mode;
    EXPECT_LT(w->stableP, 1e-10);
    seasft(*w, *w, *w, *w, x.data(), 2, 144, 12, 2, 0, 0, 0);
    EXPECT_NEAR(w->siStableF, 86.325376, 1e-6);
  }
  const anovaResult r = onewayAnova(x.data(), 2, 144, 12, 0, 1);
  EXPECT_EQ(r.df1, 11);
  EXPECT_EQ(r.df2, 131);
  // Residual seasonality: lag-3 differences over the whole span and over
  // the last three years.
  // R: x <- as.numeric(diff(log(AirPassengers))); d <- x[4:143] - x[1:140];
  //    oneway.test(d ~ factor((0:139) %% 12), var.equal = TRUE)
  //    -> 91.7729171533 d3 <- tail(d, 36); oneway.test(d3 ~ factor((0:35) %%
  //    12), var.equal = TRUE) -> 46.4163469459
  EXPECT_NEAR(onewayAnova(x.data(), 2, 144, 12, 3, 1).f, 91.7729171533, 1e-8);
  EXPECT_NEAR(onewayAnova(x.data(), 106, 144, 12, 3, 1).f, 46.4163469459, 1e-8);
  // R: w <- abs(window(x, start = 1950));
  //    anova(lm(w ~ factor(rep(1950:1960, each = 12)) + factor(cycle(w))))
  //    -> years: Df 10, F 0.99810 (p 0.4497); residuals Df 110
  workArea w(150);
  w->decompositionMode = DecompositionMode::kAdditive;
  mseasft(*w, *w, *w, *w, x.data(), 2, 144, 12, 0);
  EXPECT_NEAR(w->movingF, 0.998097, 1e-6);
  EXPECT_NEAR(w->movingP, 44.97, 0.01);
}

struct SeasonalityHost : testing::DiagFixture {};

TEST_F(SeasonalityHost, KruskalWallisThroughTheDiagnostic) {
  const auto x = airDiffs();
  // R: kruskal.test(x ~ factor(cycle(x))) -> chi-squared = 124.48699, df 11
  kwtabl(st(), st(), x.data(), 2, 144, 12, 0);
  EXPECT_NEAR(st().kwStatistic, 124.486995, 1e-6);
  EXPECT_LT(st().kwP, 1e-10);
}

TEST(SeasonalityTests, ZeroResidualAndStaleResults) {
  workArea w(60);
  std::vector<double> periodic(61);
  for (int t = 1; t <= 60; ++t) periodic[t] = (t % 12) + 1.0;
  resetSeriesStatistics(*w);
  seasft(*w, *w, *w, *w, periodic.data(), 1, 60, 12, 0, 0, 0,
         0);  // residual MS 0
  EXPECT_TRUE(isMissing(w->stableF));
  EXPECT_TRUE(isMissing(w->movingF));
  EXPECT_TRUE(isMissing(w->mStat[7]));
  EXPECT_EQ(significanceMarks(0.1), 2);
  EXPECT_EQ(significanceMarks(1.0), 1);
  EXPECT_EQ(significanceMarks(5.0), 0);
}

// The zero tests of the residual mean square are made in units of the
// series: the same differences in units of 1e-12 (sums of squares near
// 1e-26, below any fixed tolerance) give the same F values, and a moving
// seasonality test over less than two whole years leaves no result.
TEST(SeasonalityTests, ZeroTestsInUnitsOfTheSeriesAndShortSpans) {
  const auto x = airDiffs();
  std::vector<double> small(x);
  for (double& v : small) v *= 1e-12;
  workArea a(150), b(150);
  a->decompositionMode = b->decompositionMode = DecompositionMode::kAdditive;
  seasft(*a, *a, *a, *a, x.data(), 2, 144, 12, 0, 0, 0, 0);
  seasft(*b, *b, *b, *b, small.data(), 2, 144, 12, 0, 0, 0, 0);
  ASSERT_FALSE(isMissing(b->stableF));
  EXPECT_NEAR(b->stableF, a->stableF, 1e-9 * a->stableF);
  mseasft(*a, *a, *a, *a, x.data(), 2, 144, 12, 0);
  mseasft(*b, *b, *b, *b, small.data(), 2, 144, 12, 0);
  ASSERT_FALSE(isMissing(b->movingF));
  EXPECT_NEAR(b->movingF, a->movingF, 1e-9 * a->movingF);
  // Positions 2..24 hold one whole year (13..24): no degrees of freedom.
  workArea shortSpan(150);
  shortSpan->decompositionMode = DecompositionMode::kAdditive;
  resetSeriesStatistics(*shortSpan);
  mseasft(*shortSpan, *shortSpan, *shortSpan, *shortSpan, x.data(), 2, 24, 12,
          0);
  EXPECT_TRUE(isMissing(shortSpan->movingF));
  EXPECT_TRUE(isMissing(shortSpan->movingP));
}

// A residual that is only rounding gives no test, at every scale: a series
// without variation leaves values that are rounding noise (differences of
// an adjusted series that is constant to the last digit, SI ratios of 1
// give or take an ulp), and a purely periodic series leaves a residual that
// is the rounding of two nearly equal sums (here negative).  Tested
// against the level of the series, each is "not computed" (missing F)
// rather than an F of noise; a residual of a millionth of the level is
// still a test.
struct noiseCase {
  const char* what;
  int mode;   // 0 multiplicative, 1 additive
  int kind;   // 0 stable (D8), 1 residual (differences), 9 moving
  double level, noise;
  bool tested;
};

TEST(SeasonalityTests, RoundingNoiseIsNoResidual) {
  const double f[12] = {0.8, 0.85, 0.95, 1.0,  1.05, 1.1,
                        1.2, 1.25, 1.1,  1.0, 0.9,  0.8};
  const noiseCase cases[] = {
      {"constant adjusted series", 0, 1, 100, 1e-14, false},
      {"constant adjusted series, tiny unit", 0, 1, 1e-20, 1e-14, false},
      {"constant additive series", 1, 1, 100, 1e-14, false},
      {"adjusted series with an irregular", 0, 1, 100, 1e-4, true},
      {"SI ratios of 1 and an ulp", 0, 0, 1, 2e-16, false},
      {"SI ratios of 1 and an ulp, moving", 0, 9, 1, 2e-16, false},
      {"SI ratios with an irregular, moving", 0, 9, 1, 1e-6, true},
      {"periodic SI ratios", 0, 0, 1, 0, false},
  };
  for (const noiseCase& c : cases) {
    workArea w(100);
    w->decompositionMode = static_cast<DecompositionMode>(c.mode);
    resetSeriesStatistics(*w);
    std::vector<double> x(100, 0.0), original(100, 0.0);
    for (int t = 1; t <= 96; ++t) {
      // A deterministic wobble of +-noise that no period explains.
      const double e = c.noise * (((t * 7919) % 13) - 6) / 6.0;
      if (c.kind == 1)
        x[t] = c.level + e * c.level;
      else if (c.noise == 0)
        x[t] = 100 * f[(t - 1) % 12] / 100;
      else
        x[t] = 1.0 + e;
      original[t] = c.level;
    }
    w->originalSeries = original.data();
    w->posFirstObs = 1;
    w->posLastObs = 96;
    if (c.kind == 9) {
      mseasft(*w, *w, *w, *w, x.data(), 1, 96, 12, 0);
      EXPECT_EQ(!isMissing(w->movingF), c.tested) << c.what << " " << w->movingF;
      continue;
    }
    if (c.kind == 0) {
      seasft(*w, *w, *w, *w, x.data(), 1, 96, 12, 0, 0, 0, 0);
      EXPECT_EQ(!isMissing(w->stableF), c.tested) << c.what << " " << w->stableF;
      continue;
    }
    const anovaResult r = onewayAnova(x.data(), 1, 96, 12, 3,
                                      c.mode == 0 ? 10000.0 : 1.0);
    EXPECT_EQ(r.ok, c.tested) << c.what << " " << r.f;
  }
}

// Trend values at or below zero take the mean of their nearest positive
// neighbours in the observed span (or the one there is); a trend with no
// positive value there has no neighbour, and its values are left as they
// are, reported like any other replacement.
TEST(TrendPositivity, NeighboursOrNothing) {
  workArea w(20);
  x12MainStructure& s = *w;
  s.posFirstBackcast = s.posFirstObs = 1;
  s.posLastObs = s.posLastForecast = 10;
  s.forecastCount = s.backcastCount = 0;
  std::vector<std::int32_t> marks(22, 0);
  std::vector<double> t = {0, 5, 4, -1, 0, 8, 9, 9, 9, 9, -2};
  int ok = 1;
  trendpos(s, t.data(), 4, 12, marks.data(), 0, ok);
  EXPECT_EQ(ok, 0);
  EXPECT_DOUBLE_EQ(t[3], 6.0);   // (4 + 8) / 2
  EXPECT_DOUBLE_EQ(t[4], 7.0);   // (6, replaced before it, + 8) / 2
  EXPECT_DOUBLE_EQ(t[10], 9.0);  // the previous one only
  EXPECT_EQ(marks[3] + marks[4] + marks[10], 3);
  std::vector<double> none(12, -1.0);
  none[5] = 0;
  ok = 1;
  trendpos(s, none.data(), 4, 12, marks.data(), 0, ok);
  EXPECT_EQ(ok, 0);
  for (int i = 1; i <= 10; ++i) EXPECT_LE(none[static_cast<std::size_t>(i)], 0);
}

struct idsCase {
  double fs, ps, fm, pm, pkw;
  int result;  // 2: not present; 1 otherwise
};

TEST(SeasonalityTests, CombinedDecision) {
  const double m = kMissing;
  const idsCase cases[] = {
      {0, 0.05, 1, 50, 0.01, 1},   // Fs 0: T missing, pStable < 0.001
      {0, 0.2, 1, 50, 0.01, 2},    // Fs 0, pStable not below 0.001
      {10, 0.05, 1, m, 0.05, 1},   // pMoving missing: not significant
      {10, 0.05, 5, 1, 0.05, 2},   // moving significant, T = 1.1
      {10, 0.05, 2, 50, 0.05, 1},  // T1 0.7, T2 0.6, pKW < 0.001: present
      {10, 0.05, 2, 50, 0.5, 1},   // pKW 0.005: doubtful
  };
  for (const auto& c : cases) {
    workArea w(10);
    w->stableF = c.fs;
    w->stableP = c.ps;
    w->movingF = c.fm;
    w->movingP = c.pm;
    w->kwP = c.pkw;
    idseas(*w, *w, 0);
    EXPECT_EQ(w->idsResult, c.result) << c.fs << " " << c.fm << " " << c.pkw;
    if (c.fs == 0) {
      EXPECT_TRUE(isMissing(w->idsT1));
    }
  }
}

TEST(QualityStatistics, RunsAndChanges) {
  const struct {
    std::vector<double> x;
    double expected;
  } runs[] = {
      {{0, 1, 2, 3, 2, 1}, 2.0},  // up, down
      {{0, 1, 1, 1}, 2.0},        // all tied
      {{0, 1, 1, 2, 2, 1}, 2.0},  // ties continue a run
      {{0, 2, 2, 1, 2}, 1.0},     // a fall after ties: the ties count as one
      {{0, 3, 2, 1}, 2.0},        // monotone fall
  };
  for (const auto& r : runs)
    EXPECT_DOUBLE_EQ(adrun(r.x.data(), 1, static_cast<int>(r.x.size()) - 1),
                     r.expected);
  // The same values in units of 1e-25 (differences below the 3.834e-20 of
  // dbleq) have the same runs: the leading tie is judged in their unit.
  for (const auto& r : runs) {
    std::vector<double> tiny = r.x;
    for (double& v : tiny) v *= 1e-25;
    EXPECT_DOUBLE_EQ(adrun(tiny.data(), 1, static_cast<int>(tiny.size()) - 1),
                     r.expected);
  }
  workArea w(10, 4);
  w->decompositionMode = DecompositionMode::kAdditive;
  const double x[] = {0, 1, 2, 4, 7, 11};
  double a[4], m[4], a2[4], sd[4];
  avgchg(*w, x, a, m, a2, sd, 0, 1, 5);
  EXPECT_DOUBLE_EQ(a[0], 2.5);                  // 1, 2, 3, 4
  EXPECT_DOUBLE_EQ(sd[0], std::sqrt(5.0 / 4));  // about the mean 2.5
  EXPECT_DOUBLE_EQ(a[1], 5.0);                  // 3, 5, 7
  EXPECT_DOUBLE_EQ(a2[2], 56.25);               // ((6 + 9) / 2)^2
  w->decompositionMode = DecompositionMode::kMultiplicative;
  const double y[] = {0, 100, 110, 99, 99, 99};
  avgchg(*w, y, a, m, a2, sd, 1, 1, 5);
  EXPECT_DOUBLE_EQ(a[0], 5.0);  // +10 %, -10 %, 0, 0
  EXPECT_DOUBLE_EQ(m[0], 0.0);
  EXPECT_EQ(iscnst(y, 3, 5), 1);
  EXPECT_EQ(iscnst(y, 1, 5), 0);
}

// The F2 record and state of a series of n observations with every
// statistic in a known place.
struct qualitySeries {
  workArea w;
  std::vector<double> f2 = std::vector<double>(kF2RecordSize, 0.0);
  qualitySeries(int n, int s) : w(n + 2, s) {
    w->posFirstBackcast = 1;
    w->posLastObs = n;
    w->x11FilterGroup = 1;
    for (int t = 1; t <= n; ++t)
      w->x11SeasonalFactors[t] = 1 + 0.1 * std::sin(t * 0.5236) + 1e-4 * t;
  }
};

TEST(QualityStatistics, ClosedForms) {
  qualitySeries q(144, 12);
  auto& s = *q.w;
  s.x11ICRatio = 2.2;
  s.globalMsr = 5.5;
  s.idsT1 = 0.3;
  s.idsT2 = 0.5;
  s.mcdSpan = 2;
  q.f2[355] = 143.0 / 96;  // 96 runs
  qstats(s, s, q.f2.data());
  EXPECT_DOUBLE_EQ(s.mStat[2], std::min(3.0, (2.2 - 1) / 2));
  EXPECT_DOUBLE_EQ(s.mStat[5], 1.5 / 2.5);
  EXPECT_DOUBLE_EQ(s.mStat[6], std::sqrt(0.4));
  // Runs up and down (Wallis and Moore 1941): mean (2n - 1)/3, variance
  // (16n - 29)/90; M4 is |z| / 2.577.
  const double z =
      (96 - (2 * 144 - 1) / 3.0) / std::sqrt((16 * 144 - 29) / 90.0);
  EXPECT_NEAR(s.mStat[3], std::fabs(z) / 2.577, 1e-12);
  EXPECT_EQ(s.mStatCount, 11);
  EXPECT_EQ(s.spanYears, 12);
  for (int k = 0; k < 11; ++k) {
    EXPECT_GE(s.mStat[k], 0);
    EXPECT_LE(s.mStat[k], 3);
  }
}

TEST(QualityStatistics, M1ReadsTheSpanOfOneQuarter) {
  // Each span k carries its own irregular share I_k and prior share P_k:
  // M1 = I_k / (1 - P_k) / 0.1 with k = 3 for a monthly series and k = 1
  // for a quarterly one, whatever the neighbouring spans hold.
  const struct {
    int period, span;
  } cases[] = {{12, 3}, {4, 1}};
  for (const auto& c : cases) {
    qualitySeries q(144, c.period);
    auto& s = *q.w;
    for (int k = 1; k <= c.period; ++k) {
      q.f2[95 + k] = 0.01 * k;
      s.f2PriorShare[k - 1] = 0.05 * k;
    }
    q.f2[355] = 143.0 / 96;
    qstats(s, s, q.f2.data());
    const double expected = 0.01 * c.span / (1 - 0.05 * c.span) / 0.1;
    EXPECT_NEAR(s.mStat[0], expected, 1e-12) << "period " << c.period;
  }
}

TEST(QualityStatistics, QWeightsAndShortSeries) {
  const struct {
    int n, count, filterGroup;
    double total;
  } cases[] = {{72, 11, 1, 100}, {71, 7, 1, 100}, {71, 7, 0, 90}};
  for (const auto& c : cases) {
    qualitySeries q(c.n, 12);
    auto& s = *q.w;
    s.x11FilterGroup = c.filterGroup;
    // Everything missing or above 3: every M is 3 and so is Q.
    std::fill(q.f2.begin(), q.f2.end(), kMissing);
    s.x11ICRatio = s.globalMsr = s.idsT1 = s.idsT2 = kMissing;
    for (int t = 1; t <= c.n; ++t) s.x11SeasonalFactors[t] = kMissing;
    qstats(s, s, q.f2.data());
    EXPECT_EQ(s.mStatCount, c.count);
    EXPECT_EQ(s.mStatAboveOne, c.count);
    EXPECT_DOUBLE_EQ(s.qStat, 3.0);
    EXPECT_DOUBLE_EQ(s.qStat2, 3.0);
    // Only M7 = 1 (T1 + T2 = 2), the rest 0: Q shows M7's weight.
    std::fill(q.f2.begin(), q.f2.end(), 0.0);
    q.f2[355] = (c.n - 1) / ((2.0 * c.n - 1) / 3);  // M4 = 0
    q.f2[351] = 0;
    s.x11ICRatio = 1;
    s.globalMsr = 4;
    s.idsT1 = s.idsT2 = 1;
    s.mcdSpan = 0;
    for (int t = 1; t <= c.n; ++t) s.x11SeasonalFactors[t] = 1 + (t % 12);
    qstats(s, s, q.f2.data());
    const double m7Weight = c.count == 7 ? 32 : 18;
    const double m5 = s.mStat[4];  // missing MCD: 3
    EXPECT_DOUBLE_EQ(m5, 3.0);
    // M5 (weight 11) is 3, M7 is 1, the others 0 (M8..M11 on their own).
    if (c.count == 7) {
      EXPECT_NEAR(s.qStat, (m7Weight * 1 + 11 * 3) / c.total, 1e-12);
    }
    EXPECT_DOUBLE_EQ(s.mStat[2], 0.0);
  }
}

TEST(OutlierMarks, LevelShiftSpansAndBounds) {
  // p = |(1 / e^c - 1) 100|: c = 0.05 gives 4.877 (column <= 5.5).
  const struct {
    double c;
    int mode, length, span;
  } spans[] = {
      {0.05, 0, 13, 3},  {0.05, 1, 13, 1},  {0.011, 0, 23, 0}, {-0.01, 0, 5, 0},
      {0.0195, 0, 5, 1}, {0.0185, 0, 5, 0}, {0.2, 0, 23, 5},   {0.2, 0, 7, 1},
  };
  for (const auto& c : spans)
    EXPECT_EQ(lsspan(c.c, static_cast<DecompositionMode>(c.mode), c.length),
              c.span)
        << c.c << " " << c.length;
  // Outliers at the first and last observed positions mark nothing outside
  // first..last; two at one date count twice.
  workArea w(30);
  w->trendFilterLength = 13;
  std::vector<double> weights(31, 1.0);
  weights[7] = 0.5;
  const outlierAt outliers[] = {
      {5, true, 0.05}, {20, true, 0.05}, {12, false, 0}, {12, false, 0}};
  std::vector<std::int32_t> e(31, 0), o(31, 0), n(31, 0);
  countMarks(*w, *w, weights.data(), outliers, 4, 5, 20, e.data(), o.data(),
             n.data());
  EXPECT_EQ(e[7], 1);
  EXPECT_EQ(o[5] + o[20], 2);
  EXPECT_EQ(o[12], 2);
  EXPECT_EQ(n[4] + n[3] + n[2] + n[21] + n[22] + n[23], 0);
  EXPECT_EQ(n[6] + n[7] + n[8], 3);
  EXPECT_EQ(n[17] + n[18] + n[19], 3);
}

TEST(QualityStatistics, IrregularAutocorrelationsMatchR) {
  // Rscript -e 'x <- c(1.02,0.97,1.01,0.99,1.05,0.96,1.00,1.03,0.98,1.01,
  //   0.995,1.015,0.985,1.04,0.97,1.0); n <- length(x);
  //   a <- acf(x - 1, demean = FALSE, lag.max = 6, plot = FALSE)$acf[-1];
  //   print(a * n / (n - (1:6)), digits = 15)'
  const double x[] = {0,    1.02, 0.97,  1.01,  0.99,  1.05, 0.96, 1.00, 1.03,
                      0.98, 1.01, 0.995, 1.015, 0.985, 1.04, 0.97, 1.0};
  const double expected[] = {-0.6897243107769424, 0.2148227712137481,
                             -0.1295546558704448, 0.2406015037593982,
                             -0.1676919571656415, -0.0401002506265658};
  double acf[6];
  irregularAutocorrelations(x, 1, 16, DecompositionMode::kMultiplicative, 6,
                            acf);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(acf[k], expected[k], 1e-12) << k;
  // Additive: about 0, the same numbers for the shifted series.
  double shifted[17];
  for (int t = 0; t < 17; ++t) shifted[t] = x[t] - 1;
  irregularAutocorrelations(shifted, 1, 16, DecompositionMode::kAdditive, 6,
                            acf);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(acf[k], expected[k], 1e-12) << k;
}

}  // namespace
}  // namespace zov
