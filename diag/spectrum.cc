/*
 * Estimates the spectrum of a series in decibels on a grid of 61 frequencies from 0 to 0.5 cycles
 * per observation, and counts the peaks that stand out at chosen grid points. The caller builds
 * the grid with spectrumGrid and passes it to one of two estimators. arspec fits an autoregression
 * by way of spcprep and durbin and evaluates it in arspdb, while pgram sums sines and cosines
 * directly. peakThreshold then derives from the finished spectrum the two limits that peakcnt
 * needs. Series are addressed by 1-based positions first..last, the spectrum and grid from 0.
 */
#include "diag/spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/demean.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/sort.h"

namespace zov {
namespace {

constexpr double kTwoPi = 6.283185308;

// Grid points of each peak kind.
constexpr int kPoints1[] = {36, 42, 52};
constexpr int kPoints2[] = {5, 11};
// Point k lies at k/120 cycles per observation, so 10 is one cycle in twelve observations; in kind
// 4, point 30 is one cycle in four.
constexpr int kPoints3[] = {10, 20, 30, 40, 50};
constexpr int kPoints4[] = {30, 60};

}  // namespace

void spectrumGrid(int period, double f[kSpectrumPoints]) {
  for (int k = 0; k < kSpectrumPoints; ++k)
    f[k] = static_cast<double>(k) / 120.0;
  const double step = f[1];
  const double first = period == 12 ? static_cast<double>(0.3482f)
                                    : static_cast<double>(0.0446f);
  const double second =
      period == 12 ? static_cast<double>(0.432f) : static_cast<double>(0.0893f);
  // The two points nearest the target frequencies are moved onto them: 42/120 = 0.35 becomes
  // 0.3482. Their neighbours move too, staying one step away, so peakcnt compares at even spacing
  // and the grid still ascends. These indices must match kPoints1 and kPoints2.
  const int a = period == 12 ? 42 : 5, b = period == 12 ? 52 : 11;
  for (int d = -1; d <= 1; ++d) {
    f[a + d] = first + d * step;
    f[b + d] = second + d * step;
  }
}

int peakcnt(const double* s, int kind, double threshold, double median) {
  const int* points = kPoints1;
  int count = 3;
  if (kind == 2) {
    points = kPoints2;
    count = 2;
  } else if (kind == 3) {
    points = kPoints3;
    count = 5;
  } else if (kind == 4) {
    points = kPoints4;
    count = 2;
  }
  int peaks = 0;
  for (int j = 0; j < count; ++j) {
    const int k = points[j];  // grid point k is element k (0-based)
    const double v = s[k];
    // A peak must lie above the median and exceed both neighbours by more than the threshold. The
    // last grid point has no right neighbour, so only its left one is tested.
    const bool above = v > median && v - threshold > s[k - 1] &&
                       (k == kSpectrumPoints - 1 || v - threshold > s[k + 1]);
    peaks += above ? 1 : 0;
  }
  return peaks;
}

// The threshold is the spectrum's range scaled by level / 52: a range of 26 with level 6 gives 3.
// Sorting is done on a copy because peakcnt needs the spectrum in frequency order.
void peakThreshold(const double* spectrum, double level, double& threshold,
                   double& median) {
  double sorted[kSpectrumPoints];
  std::copy(spectrum, spectrum + kSpectrumPoints, sorted);
  gapsort(kSpectrumPoints, sorted);
  threshold = (sorted[kSpectrumPoints - 1] - sorted[0]) * level / 52.0;
  median = sorted[30];
}

void lagcov(const double* x, const double* y, int first, int last, int n,
            double* c, int m) {
  for (int k = 0; k < m; ++k) {
    double sum = 0;
    for (int t = first; t <= last - k; ++t) sum += x[t + k - 1] * y[t - 1];
    // Every lag is divided by the same n, not by its number of products, which keeps the
    // reflection coefficients in durbin within -1 to 1.
    c[k] = sum / n;
  }
}

void vscale(const double* x, double* y, int n, double a, double b) {
  if (n <= 0) return;
  const double d = std::sqrt(a * b);
  for (int i = 0; i < n; ++i) y[i] = x[i] / d;
}

// Cosine taper over a share a of the span, half at each end; a must be positive. With 100 values
// and a = 0.2, the first and last 10 are scaled down and the rest keep weight 1.
void sptaper(double* x, int first, int last, double a) {
  const double length = last - first + 1;
  for (int t = first; t <= last; ++t) {
    const double u = (t - first + 0.5) / length;
    double w = 1.0;
    if (u < a / 2)
      w = (1 - std::cos(6.28318 * u / a)) / 2;
    else if (u > 1 - a / 2)
      w = (1 - std::cos((1 - u) * 6.28318 / a)) / 2;
    x[t - 1] *= w;
  }
}

// Overwrites x and fills acov with lags 0 to m - 1. ok is only ever cleared here, so the caller
// must set it beforehand.
void spcprep(double* x, double* acov, int first, int last, int n, int m,
             double taper, int& ok) {
  // No variance is judged in units of the span (its largest magnitude), so
  // that a series measured in small units still has its spectrum.
  double unit = 0;
  for (int t = first; t <= last; ++t) unit = std::fmax(unit, std::fabs(x[t - 1]));
  if (!(unit > 0) || !std::isfinite(unit)) unit = 1;
  double mean = 0;
  demean(x, first, last, n, mean);
  if (taper > 0) sptaper(x, first, last, taper);
  lagcov(x, x, first, last, n, acov, m);
  // A variance is in squared units, hence the two divisions. A zero here must stop the work, since
  // durbin divides by c[0].
  if (dbleq(acov[0] / unit / unit, 0.0)) {
    ok = 0;
    return;
  }
  // The autocorrelations, formed as the preparation always has; nothing
  // reads them.
  std::vector<double> r(static_cast<std::size_t>(m));
  vscale(acov, r.data(), m, acov[0], acov[0]);
}

// Levinson-Durbin recursion: each pass adds one lag and updates the earlier coefficients from
// prev. The coefficients come out negated: c = {1, 0.5} gives coef[0] = -0.5 and variance 0.75.
void durbin(const double* c, int pPlus1, int first, int last, double* coef,
            int& order, double& variance) {
  (void)first;
  (void)last;
  const int p = pPlus1 - 1;
  double v = c[0];
  order = p;
  variance = v;
  if (p <= 0) return;
  std::vector<double> a(static_cast<std::size_t>(p) + 1, 0.0), prev = a;
  for (int k = 1; k <= p; ++k) {
    // Once almost all variance is explained, the recursion stops before dividing by a tiny v. The
    // coefficients not reached stay zero and order remains p.
    if (v / c[0] < 1e-5) break;
    double num = c[k];
    for (int i = 1; i < k; ++i)
      num -= prev[static_cast<std::size_t>(i)] * c[k - i];
    const double phi = num / v;
    for (int i = 1; i < k; ++i)
      a[static_cast<std::size_t>(i)] =
          prev[static_cast<std::size_t>(i)] -
          phi * prev[static_cast<std::size_t>(k - i)];
    a[static_cast<std::size_t>(k)] = phi;
    v *= 1 - phi * phi;
    prev = a;
  }
  for (int i = 1; i <= p; ++i) coef[i - 1] = -prev[static_cast<std::size_t>(i)];
  variance = v;
}

// Evaluates the polynomial g(0) + g(1)z + ... at z = exp(iw) by a second-order recurrence, needing
// one cosine and one sine per frequency. It runs from the highest coefficient down, so g is
// reversed in place and left that way.
void polyfrq(double* g, int count, double* re, double* im, int nf,
             const double* frequencies) {
  std::reverse(g, g + count);  // g'(j) = g(count - 1 - j), 0-based
  const double g0 = g[count - 1];
  for (int f = 0; f < nf; ++f) {
    const double w = kTwoPi * frequencies[f];
    const double c = std::cos(w), s = std::sin(w);
    if (count == 1) {
      re[f] = g0;
      im[f] = 0;
      continue;
    }
    double y1 = 0, y2 = 0;  // y_{j-1}, y_{j-2}
    for (int j = 0; j <= count - 2; ++j) {
      const double y = 2 * c * y1 - y2 + g[j];
      y2 = y1;
      y1 = y;
    }
    re[f] = c * y1 - y2 + g0;
    im[f] = s * y1;
  }
}

void arspdb(double* ar, const double* ma, double* spectrum,
            const double* frequencies, double variance, int p, int q, int nf) {
  for (int i = 0; i < p; ++i) ar[i] = -ar[i];
  std::vector<double> phi(static_cast<std::size_t>(p) + 1),
      theta(static_cast<std::size_t>(q) + 1);
  phi[0] = 1;
  for (int i = 1; i <= p; ++i) phi[static_cast<std::size_t>(i)] = -ar[i - 1];
  theta[0] = 1;
  for (int i = 1; i <= q; ++i) theta[static_cast<std::size_t>(i)] = ma[i - 1];
  std::vector<double> rp(static_cast<std::size_t>(nf)), ip = rp, rt = rp,
                                                        it = rp;
  polyfrq(phi.data(), p + 1, rp.data(), ip.data(), nf, frequencies);
  polyfrq(theta.data(), q + 1, rt.data(), it.data(), nf, frequencies);
  for (int f = 0; f < nf; ++f) {
    const std::size_t i = static_cast<std::size_t>(f);
    spectrum[f] =
        10 * std::log10(std::fabs(variance * (rt[i] * rt[i] + it[i] * it[i]) /
                                  (rp[i] * rp[i] + ip[i] * ip[i])));
  }
}

int arspec(groupPools& state, const double* x, double* spectrum,
           const double* frequencies, double taper, int first, int last,
           int period, int order, int& ok) {
  scratchBlocks work(state.scratchPool);
  // spcprep changes its input, so it gets a copy that keeps the 1-based positions.
  double* copy = work.doubles(static_cast<std::size_t>(last));
  double* acov = work.doubles(kSpectrumPoints);
  double* coef = work.doubles(kSpectrumPoints);
  if (work.reportPending()) {
    ok = 0;
    return 0;
  }
  for (int i = first; i <= last; ++i) copy[i - 1] = x[i - 1];
  const int n = last - first + 1;
  // At most lags 0 to 60, which just fit the 61 elements of acov.
  const int m = std::min(n - 1, 60) + 1;
  spcprep(copy, acov, first, last, n, m, taper, ok);
  if (ok == 0) return 0;
  int p =
      order != kUnsetArOrder ? order : static_cast<int>(30.0 * period / 12.0);
  // The default order is 30 for period 12 and 10 for period 4, but no order may exceed the highest
  // lag available: 25 values allow at most 24.
  p = std::min({n - 1, p, m - 1});
  int reached = 0;
  double variance = 0;
  durbin(acov, p + 1, first, last, coef, reached, variance);
  arspdb(coef, nullptr, spectrum, frequencies, variance, reached, 0,
         kSpectrumPoints);
  return 0;
}

// Squared modulus of the Fourier sum divided by n. The mean is not removed, so it shows at
// frequency 0; counting time from the span's start affects only the phase.
void pgram(const double* x, double* spectrum, const double* frequencies,
           int first, int last) {
  const int n = last - first + 1;
  const double root = std::sqrt(static_cast<double>(n));
  for (int f = 0; f < kSpectrumPoints; ++f) {
    const double w = kTwoPi * frequencies[f];
    double c = 0, s = 0;
    for (int i = 0; i < n; ++i) {
      c += x[first + i - 1] * std::cos(i * w);
      s += x[first + i - 1] * std::sin(i * w);
    }
    spectrum[f] =
        10 * std::log10((c / root) * (c / root) + (s / root) * (s / root));
  }
}

}  // namespace zov
