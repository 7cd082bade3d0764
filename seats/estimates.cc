// Component estimates on the observed series by the Wiener-Kolmogorov
// filter, computed without an infinite sum: the two-sided estimator
// N_j(B,F) / (theta(B) theta(F)) is split
// as G_j(B) / theta(B) + G_j(F) / theta(F); the anticausal part is run
// backwards over the series and over the reversed series, with end values
// from a system that joins the model's AR relation (the component forecasts
// satisfy phi(B) A = c/2) with the MA recursion.  The estimate at t is the
// anticausal part on the series at t plus that on the reversed series at the
// mirrored place.  Forecasts of the trend and seasonal estimates continue
// the AR relation.
//
// The drift: the end-value rows hold phi(B) A_T = c/2 for the trend, and so
// does its continuation beyond them (the half constant enters every AR step
// of the trend's anticausal part), so that trend forecasts keep the whole
// drift at every lead.
#include <algorithm>

#include "common/primitives.h"
#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

namespace {

constexpr int kPlaces = 726;
// The components estimated by their own filters: trend, seasonal,
// transitory, and the irregular, which checks the other three.
constexpr int kEstimated = 4;

// 4. Numerator split: G(B) theta(F) + G(F) theta(B) = N(B,F), solved in
// the system a for the trend, seasonal, transitory and irregular
// numerators; g[j] holds the G of numerator j.  Returns the status of the
// solve.
int numeratorSplit(double* a, const double* theta, int v,
                   const double* const (&numerators)[kEstimated],
                   double (&g)[kEstimated][32]) {
  auto th = [&](int k) { return k >= 0 && k < v ? theta[k] : 0.0; };
  std::fill(a, a + kSystemRows * kSystemColumns, 0.0);
  for (int i = 0; i < v; ++i) {
    for (int c = 0; c < v; ++c) {
      double e = 0;
      if (c <= i) e += th(i - c);
      if (c >= v - 1 - i) e += th(2 * v - 2 - i - c);
      systemAt(a, i + 1, c + 1) = e;
    }
    for (int j = 0; j < kEstimated; ++j)
      systemAt(a, i + 1, v + 1 + j) = numerators[j][v - 1 - i];
  }
  const int count = kEstimated;
  const int status = gjsolve_(a, &v, &count);
  if (status < 0) return status;
  for (int j = 0; j < kEstimated; ++j)
    for (int k = 0; k < v; ++k) g[j][k] = systemAt(a, v - k, v + 1 + j);
  return status;
}

// out[lag] := variance * (phi[0] phi[lag] + phi[1] phi[lag + 1] + ..), the
// coefficients of variance * phi(B) phi(F), lags 0 .. min(q, 32) - 1.
void autocovariances(const double* phi, int q, double variance,
                     double (&out)[32]) {
  for (int lag = 0; lag < q && lag < 32; ++lag) {
    double sum = 0;
    for (int k = 0; k + lag < q; ++k) sum += phi[k] * phi[k + lag];
    out[lag] = variance * sum;
  }
}

// 5. w[t] := G(F) z at t = g[0] z[t] + .. + g[v-1] z[t+v-1], t < count.
void applyForward(const double* g, int v, const double* z, int count,
                  double* w) {
  for (int t = 0; t < count; ++t) {
    double sum = 0;
    for (int k = 0; k < v; ++k) sum += g[k] * z[t + k];
    w[t] = sum;
  }
}

}  // namespace

int estobs_(const seatsLibraryStructure* seats, double* series,
            double* reversedSeries, const double* totalAr, const int* qq,
            double* fullMa, const int* rr, const double* trendNumerator,
            const double* seasonalNumerator, const double* transitoryNumerator,
            double* trendConstant, double* reversedTrendConstant,
            double* trendEstimate, double* seasonalEstimate,
            double* transitoryEstimate, const int* seasonalArLength,
            const int* d, const int* bd, const int* forecastCount,
            double* seriesForecasts, double* trendForecasts,
            double* seasonalForecasts, const int* transitoryFlag,
            double* irregularEstimate) {
  const int n = seats->obsCount;
  const int q = *qq, r = *rr, nf = *forecastCount;
  const double* phi = totalAr;
  double* theta = fullMa;
  double* x = series;
  double* y = reversedSeries;
  // 1. Mean removal of a stationary model.
  double mean = 0;
  const bool stationary = *d + *bd == 0;
  if (stationary) {
    mean = amean_(&n, x);
    for (int t = 0; t < n + nf; ++t) x[t] -= mean, y[t] -= mean;
    for (int t = 0; t < 65; ++t) seriesForecasts[t] -= mean;
    *trendConstant = *reversedTrendConstant = 0;
  }
  // 2, 3.
  std::fill(trendForecasts, trendForecasts + 65, 0.0);
  std::fill(seasonalForecasts, seasonalForecasts + 65, 0.0);
  const int v = imax(q, r);
  for (int k = r; k < q; ++k) theta[k] = 0;
  // 4. Numerator split: G(B) theta(F) + G(F) theta(B) = N(B,F).  The
  // irregular's numerator is its variance times phi(B) phi(F): the four
  // numerators add up to theta(B) theta(F), so the four estimates add up
  // to the series.
  static double a[kSystemRows * kSystemColumns];
  double g[kEstimated][32];
  double irregularNumerator[32] = {};
  autocovariances(phi, q, seats->irregularVariance, irregularNumerator);
  const double* numerators[kEstimated] = {trendNumerator, seasonalNumerator,
                                          transitoryNumerator,
                                          irregularNumerator};
  int status = numeratorSplit(a, theta, v, numerators, g);
  if (status < 0) return status;
  // 5. G(F) on the series and the reversed series; index [component][side]
  // with components 0 trend, 1 seasonal, 2 transitory, 3 irregular and
  // sides 0 x, 1 y.
  static double wf[kEstimated][2][kPlaces];
  static double anti[kEstimated][2][kPlaces];
  for (int j = 0; j < kEstimated; ++j)
    for (int s = 0; s < 2; ++s)
      applyForward(g[j], v, s == 0 ? x : y, n + r - 1, wf[j][s]);
  // 6. Anticausal recursion theta(F) A = W with end values.
  if (r == 1) {
    for (int j = 0; j < kEstimated; ++j)
      for (int s = 0; s < 2; ++s) std::copy(wf[j][s], wf[j][s] + n, anti[j][s]);
  } else {
    const int len = r + q - 2;
    // The system holds the end values and both sides of every component
    // (monthly models need at most 58 rows and 66 columns).
    if (len > kSystemRows || len + 2 * kEstimated > kSystemColumns) return -1;
    std::fill(a, a + kSystemRows * kSystemColumns, 0.0);
    for (int i = 0; i <= r - 2; ++i) {
      for (int k = 0; k < q; ++k) systemAt(a, i + 1, i + k + 1) = phi[k];
      systemAt(a, i + 1, len + 1) = 0.5 * *trendConstant;
      systemAt(a, i + 1, len + 2) = 0.5 * *reversedTrendConstant;
    }
    for (int p = 0; p <= q - 2; ++p) {
      const int i = r - 1 + p;
      for (int k = 0; k < r; ++k) systemAt(a, i + 1, i - k + 1) = theta[k];
      for (int j = 0; j < kEstimated; ++j)
        for (int s = 0; s < 2; ++s)
          systemAt(a, i + 1, len + 1 + 2 * j + s) = wf[j][s][n + r - 2 - p];
    }
    const int sides = 2 * kEstimated;
    status = gjsolve_(a, &len, &sides);
    if (status < 0) return status;
    for (int j = 0; j < kEstimated; ++j)
      for (int s = 0; s < 2; ++s) {
        double* at = anti[j][s];
        for (int c = 0; c < len; ++c)
          at[n + 2 * r - 3 - c] = systemAt(a, c + 1, len + 1 + 2 * j + s);
        for (int t = n + r - q - 1; t >= 0; --t) {
          double sum = wf[j][s][t];
          for (int k = 1; k < r; ++k) sum -= theta[k] * at[t + k];
          at[t] = sum;
        }
      }
  }
  // 7, 8. Estimates at the observations; nothing yet beyond.
  double* estimate[3] = {trendEstimate, seasonalEstimate, transitoryEstimate};
  for (int j = 0; j < 3; ++j) {
    for (int t = 0; t < n; ++t)
      estimate[j][t] = anti[j][0][t] + anti[j][1][n - 1 - t];
    std::fill(estimate[j] + n, estimate[j] + n + nf, 0.0);
  }
  // The irregular by its own filter, when asked: with the other three it
  // adds up to the series in exact arithmetic, which the caller checks.
  if (irregularEstimate != nullptr)
    for (int t = 0; t < n; ++t)
      irregularEstimate[t] = anti[3][0][t] + anti[3][1][n - 1 - t];
  // 9-11. Continuations: the anticausal part by the AR relation, the
  // causal part by its recursion on the series and its forecasts.
  auto continueComponent = [&](int j, int last, double constant, double* leads,
                               bool arAllowed) {
    double* at = anti[j][0];
    if (arAllowed)
      for (int t = n + 2 * r - 2; t <= last; ++t) {
        double sum = constant;
        for (int k = 1; k < q; ++k) sum -= phi[k] * at[t - k];
        at[t] = sum;
      }
    static double causal[kPlaces * 2];
    auto past = [&](int tau) {
      return tau < n ? anti[j][1][n - 1 - tau] : causal[tau];
    };
    auto data = [&](int i) {
      return i < n + nf ? x[i] : seriesForecasts[i - n];
    };
    for (int tau = n; tau <= last; ++tau) {
      double sum = 0;
      for (int k = 0; k < v; ++k) sum += g[j][k] * data(tau - k);
      for (int k = 1; k < r; ++k) sum -= theta[k] * past(tau - k);
      causal[tau] = sum;
      const double value = at[tau] + causal[tau];
      const int lead = tau - n;
      if (leads != nullptr) leads[lead] = value;
      if (lead < nf) estimate[j][tau] = value;
    }
  };
  if (*seasonalArLength != 1)
    continueComponent(1, n + 64, 0.0, seasonalForecasts, 2 * r <= 66);
  if (seats->trendArLength != 1)
    continueComponent(0, n + 64, 0.5 * *trendConstant, trendForecasts,
                      2 * r <= 66);
  if (*transitoryFlag != 0 || seats->transitoryArLength != 1)
    continueComponent(2, n + nf - 1, 0.0, nullptr, nf >= 2 * r - 1);
  // 12. Mean restoration: the trend carries the mean.
  if (stationary) {
    for (int t = 0; t < n + nf; ++t) {
      x[t] += mean, y[t] += mean;
      trendEstimate[t] += mean;
    }
    for (int t = 0; t < 65; ++t) {
      seriesForecasts[t] += mean;
      trendForecasts[t] += mean;
    }
  }
  return 0;
}

}  // namespace zov
