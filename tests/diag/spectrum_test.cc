// Spectrum estimates, the frequency grid and the peak test.
#include "diag/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

struct DiagSpectrum : testing::DiagFixture {
  // The last 96 values of diff(log(airline passengers)).
  std::vector<double> airlineDiffs() {
    const std::vector<double> y =
        testing::readColumn(std::string(ZOV_SOURCE_DIR) +
                            "/tests/output/data/airline_passengers.csv");
    std::vector<double> x;
    for (std::size_t i = y.size() - 96; i < y.size(); ++i)
      x.push_back(std::log(y[i]) - std::log(y[i - 1]));
    return x;
  }
};

TEST_F(DiagSpectrum, ArSpectrumAgainstStatsmodels) {
  // /usr/bin/python3 (statsmodels 0.13.5), x the last 96 of
  // np.diff(np.log(y)); f the monthly grid (float32 0.3482 and 0.432):
  //   ac = acovf(x, adjusted=False, demean=True, fft=False, nlag=60)
  //   sv, ar, _, _, _ = levinson_durbin(ac, nlags=30, isacov=True)
  //   S = 10 log10(sv / |1 - sum_j ar[j] exp(-i (j+1) w)|^2),
  //   w = 6.283185308 f (the program's constant for 2 pi)
  struct Case {
    int k;
    double db;
  };
  const Case cases[] = {{0, -36.15450925137352},   {10, -4.890011976955438},
                        {20, -6.153783359267388},  {36, -32.86925030725741},
                        {42, -25.586955212132807}, {52, -22.72986774011288},
                        {60, -28.230806347181794}};
  const std::vector<double> x = airlineDiffs();
  double f[kSpectrumPoints], s[kSpectrumPoints];
  spectrumGrid(12, f);
  int ok = 1;
  arspec(*state, x.data(), s, f, 0, 1, 96, 12, kUnsetArOrder, ok);
  ASSERT_EQ(ok, 1);
  for (const Case& c : cases) EXPECT_NEAR(s[c.k], c.db, 1e-8) << c.k;
}

TEST_F(DiagSpectrum, PeriodogramAgainstADirectDft) {
  // numpy: 10 log10(|sum x exp(-2 pi i f t)|^2 / n), t = 0..95, f = k / 120
  struct Case {
    int k;
    double db;
  };
  const Case cases[] = {{0, -21.75475399035252},
                        {1, -29.39816179679072},
                        {10, -7.410093715447092},
                        {30, -12.887646863583988},
                        {60, -31.20341625541866}};
  const std::vector<double> x = airlineDiffs();
  double f[kSpectrumPoints], s[kSpectrumPoints];
  for (int k = 0; k < kSpectrumPoints; ++k) f[k] = k / 120.0;
  pgram(x.data(), s, f, 1, 96);
  for (const Case& c : cases) EXPECT_NEAR(s[c.k], c.db, 1e-8) << c.k;
}

TEST_F(DiagSpectrum, SeasonalAndTradingDayPeaks) {
  // sin(2 pi t / 12) + 0.5 sin(2 pi 0.3482 t) + uniform noise of +-0.05.
  std::vector<double> x(96);
  std::uint32_t seed = 12345;
  for (int t = 1; t <= 96; ++t) {
    seed = seed * 1664525u + 1013904223u;
    const double u = (seed >> 8) / 16777216.0 - 0.5;
    x[static_cast<std::size_t>(t - 1)] =
        std::sin(6.283185307179586 * t / 12) +
        0.5 * std::sin(6.283185307179586 * 0.3482 * t) + 0.1 * u;
  }
  double f[kSpectrumPoints], s[kSpectrumPoints];
  spectrumGrid(12, f);
  int ok = 1;
  arspec(*state, x.data(), s, f, 0, 1, 96, 12, kUnsetArOrder, ok);
  double threshold = 0, median = 0;
  peakThreshold(s, 6, threshold, median);
  EXPECT_EQ(peakcnt(s, 3, threshold, median), 1);
  EXPECT_EQ(peakcnt(s, 1, threshold, median), 1);
  EXPECT_GT(s[10], s[20]);
  EXPECT_GT(s[42], s[36]);
}

TEST_F(DiagSpectrum, GridAndPeakRules) {
  double f[kSpectrumPoints];
  spectrumGrid(12, f);
  EXPECT_EQ(f[60], 0.5);
  EXPECT_EQ(f[36], 0.3);
  EXPECT_EQ(f[42], 0.3481999933719635);
  EXPECT_EQ(f[51], 0.4320000112056732 - 1.0 / 120);
  spectrumGrid(4, f);
  EXPECT_EQ(f[5], 0.044599998742341995);
  EXPECT_EQ(f[11], 0.0892999991774559);
  EXPECT_EQ(f[12], 0.0892999991774559 + 1.0 / 120);

  // A flat spectrum has no peaks; a quarterly peak at 0.5 needs only its
  // left neighbour; values exactly at the median or threshold do not count.
  double s[kSpectrumPoints] = {};
  double threshold = 0, median = 0;
  peakThreshold(s, 6, threshold, median);
  EXPECT_EQ(threshold, 0);
  for (int kind = 1; kind <= 4; ++kind)
    EXPECT_EQ(peakcnt(s, kind, threshold, median), 0);
  s[60] = 10;
  EXPECT_EQ(peakcnt(s, 4, 1, 0), 1);
  EXPECT_EQ(peakcnt(s, 4, 10, 0), 0);  // exactly threshold above: no peak
  EXPECT_EQ(peakcnt(s, 4, 1, 10), 0);  // at the median: no peak
  s[36] = 5;
  EXPECT_EQ(peakcnt(s, 1, 1, 0), 1);  // a sharp peak at 0.3
}

TEST_F(DiagSpectrum, RecursionAndPreparationEdges) {
  // Early stop: an exact AR(1) autocovariance c_k = 0.5^k leaves v / c_0 at
  // 0.75; a perfectly predictable series (c = 1, 1, 1) stops after one
  // step with the second coefficient 0, not left unset.
  const double ar1[4] = {1, 0.5, 0.25, 0.125};
  double coef[3] = {9, 9, 9};
  int order = 0;
  double v = 0;
  durbin(ar1, 4, 1, 4, coef, order, v);
  EXPECT_EQ(order, 3);
  EXPECT_NEAR(coef[0], -0.5, 1e-15);
  EXPECT_NEAR(coef[1], 0, 1e-15);
  EXPECT_NEAR(v, 0.75, 1e-15);
  const double ones[3] = {1, 1, 1};
  double two[2] = {9, 9};
  durbin(ones, 3, 1, 3, two, order, v);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(two[0], -1);
  EXPECT_EQ(two[1], 0);

  // A constant span, or one value, has no variance: ok cleared.
  double f[kSpectrumPoints], s[kSpectrumPoints] = {};
  spectrumGrid(12, f);
  const double flat[5] = {3, 3, 3, 3, 3};
  for (int last : {5, 1}) {
    int ok = 1;
    arspec(*state, flat, s, f, 0, 1, last, 12, kUnsetArOrder, ok);
    EXPECT_EQ(ok, 0);
  }
  // The same span in small or large units: the same spectrum shifted by
  // 20 log10 of the unit (the variance scales with its square), and a
  // constant span has none at any unit.
  const std::vector<double> diffs = airlineDiffs();
  double unitSpectrum[kSpectrumPoints];
  int unitOk = 1;
  arspec(*state, diffs.data(), unitSpectrum, f, 0, 1, 96, 12, kUnsetArOrder,
         unitOk);
  ASSERT_EQ(unitOk, 1);
  for (double scale : {1e-30, 1e-12, 1e12}) {
    SCOPED_TRACE(scale);
    std::vector<double> scaled = diffs;
    for (double& v : scaled) v *= scale;
    int scaledOk = 1;
    arspec(*state, scaled.data(), s, f, 0, 1, 96, 12, kUnsetArOrder, scaledOk);
    ASSERT_EQ(scaledOk, 1);
    for (int k = 0; k < kSpectrumPoints; ++k)
      EXPECT_NEAR(s[k] - unitSpectrum[k], 20 * std::log10(scale), 1e-8) << k;
    const double flatScaled[5] = {3 * scale, 3 * scale, 3 * scale, 3 * scale,
                                  3 * scale};
    int flatOk = 1;
    arspec(*state, flatScaled, s, f, 0, 1, 5, 12, kUnsetArOrder, flatOk);
    EXPECT_EQ(flatOk, 0);
  }
  // An order above 60 (which no statement gives: monthly and quarterly
  // spectra take 30 and 10) is held to the 60 lags of the autocovariances
  // computed: the spectrum of order 60, never a read past them.
  double sixty[kSpectrumPoints];
  int sixtyOk = 1;
  arspec(*state, diffs.data(), sixty, f, 0, 1, 96, 12, 60, sixtyOk);
  ASSERT_EQ(sixtyOk, 1);
  for (int order : {61, 80, 500}) {
    SCOPED_TRACE(order);
    int orderOk = 1;
    arspec(*state, diffs.data(), s, f, 0, 1, 96, 12, order, orderOk);
    ASSERT_EQ(orderOk, 1);
    for (int k = 0; k < kSpectrumPoints; ++k) EXPECT_EQ(s[k], sixty[k]) << k;
  }
  // Two different values: an AR(1) fit.
  const double pair[2] = {1, 2};
  int ok = 1;
  arspec(*state, pair, s, f, 0, 1, 2, 12, kUnsetArOrder, ok);
  EXPECT_EQ(ok, 1);
  // Work arrays refused: ok cleared, 1016.
  host.failAllocation(1);
  ok = 1;
  arspec(*state, pair, s, f, 0, 1, 2, 12, kUnsetArOrder, ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(host.returnCode(), kRcNoMemory);
  // Full taper: the cosine bell, 0 at neither end but small there.
  double x[4] = {1, 1, 1, 1};
  sptaper(x, 1, 4, 1.0);
  EXPECT_NEAR(x[0], (1 - std::cos(6.28318 * 0.125)) / 2, 1e-15);
  EXPECT_NEAR(x[1], (1 - std::cos(6.28318 * 0.375)) / 2, 1e-15);
}

}  // namespace
}  // namespace zov
