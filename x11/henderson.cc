#include "x11/henderson.h"

#include <cmath>

#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "x11/quality.h"

namespace zov {

int henwgt(double* w, int L) {
  // Closed form with n = (L + 3) / 2:
  // w(j) = 315 ((n-1)^2 - j^2)(n^2 - j^2)((n+1)^2 - j^2)(3n^2 - 16 - 11j^2)
  //        / (8 n (n^2 - 1)(4n^2 - 1)(4n^2 - 9)(4n^2 - 25)).
  // Both products are integers below 2^53, so one rounding is made.
  const long n = (L + 3) / 2;
  const long A = (n - 1) * (n - 1), B = n * n, C = (n + 1) * (n + 1);
  const long G = 3 * n * n - 16;
  const double E = 8.0 * static_cast<double>(n) * static_cast<double>(B - 1) *
                   static_cast<double>(4 * B - 1) *
                   static_cast<double>(4 * B - 9) *
                   static_cast<double>(4 * B - 25);
  for (int j = 0; j <= (L - 1) / 2; ++j) {
    const long jj = static_cast<long>(j) * j;
    const double num = static_cast<double>((A - jj) * (B - jj)) *
                       static_cast<double>((C - jj) * (G - 11 * jj));
    w[j] = 315.0 * num / E;
  }
  return 0;
}

double henapl(const double* x, int t, const double* w, int L) {
  double sum = w[0] * x[t];
  for (int j = 1; j <= (L - 1) / 2; ++j) sum += w[j] * (x[t - j] + x[t + j]);
  return sum;
}

int musgrv(int N, int L, const double* w, double* u, double D) {
  const int m = (L - 1) / 2;
  // The full filter v(1..L) = (w(m), .., w(1), w(0), w(1), .., w(m)).
  auto v = [&](int i) { return w[i <= m + 1 ? m + 1 - i : i - m - 1]; };
  const double centre = (N + 1) / 2.0;
  double a = 0.0, b = 0.0;
  for (int i = N + 1; i <= L; ++i) {
    a += v(i);
    b += (i - centre) * v(i);
  }
  const long cube = static_cast<long>(N) * (N - 1) * (N + 1);
  const double denominator = cube / 12.0 * D + 1.0;
  for (int j = 1; j <= N; ++j)
    u[j] = a / N + v(j) + b * (j - centre) * D / denominator;
  return 0;
}

int henend(double* y, const double* x, int first, int last, int L, double D) {
  double w[kHendersonMaxLength / 2 + 2];
  double u[kHendersonMaxLength + 2];
  henwgt(w, L);
  const int m = (L - 1) / 2;
  for (int i = 1; i <= m; ++i) {
    const int N = m + i;
    musgrv(N, L, w, u, D);
    double start = 0.0, end = 0.0;
    for (int k = 1; k <= N; ++k) {
      start += u[N - k + 1] * x[first + k - 1];
      end += u[N - k + 1] * x[last - k + 1];
    }
    y[first + i - 1] = start;
    y[last - i + 1] = end;
  }
  return 0;
}

int hender(double* y, const double* x, int first, int last, int L, double& R,
           int doEnds, int endsOnly) {
  double w[kHendersonMaxLength / 2 + 2];
  if (endsOnly == 0) {
    henwgt(w, L);
    for (int t = first + L / 2; t <= last - L / 2; ++t)
      y[t] = henapl(x, t, w, L);
    if (doEnds == 0) return 0;
  }
  int endLength = L;
  if (L == 7) {
    // The third position from each end takes the 5-term filter, the outer
    // two the 5-term Musgrave weights with the single-precision 0.001.
    henwgt(w, 5);
    y[first + 2] = henapl(x, first + 2, w, 5);
    y[last - 2] = henapl(x, last - 2, w, 5);
    R = static_cast<double>(0.001f);
    endLength = 5;
  }
  const double D = 4.0 / (3.141592654 * R * R);
  return henend(y, x, first, last, endLength, D);
}

int trendChoice(double c, int pass, int period, int trendLength, int& length,
                double& R) {
  if (trendLength > 0) {
    if (trendLength == length) return 1;
    length = trendLength;
    return 0;
  }
  const bool finite = !notFinite(c);
  // A ratio of exactly 1.0 belongs to no band: it falls through to the
  // 23-term (7-term) filter, in the B pass too.
  if (pass == 2 && (!finite || c > 1.0)) return 1;
  if (finite && c > 1.0 && c < 3.5) return 1;
  if (finite && c < 1.0) {
    if (period == 12) {
      length = 9;
      R = 1.0;
    }
    return 0;
  }
  R = 4.5;
  length = period == 4 ? 7 : 23;
  return 0;
}

int trdsel(seriesContext& seriesRec, stepDataRows& /*dataRows*/, x11Work& x11,
           int pass) {
  const int first = seriesRec.posFirstBackcast,
            last = seriesRec.posLastForecast;
  x11.trendFilterLength = seriesRec.x11Period == 4 ? 5 : 13;
  const int L = x11.trendFilterLength;
  hender(x11.x11Trend, x11.x11SeasAdj, first, last, L, seriesRec.trendIcRatio,
         0, 0);
  double* I = x11.x11OutlierAdjusted;
  const double* T = x11.x11Trend;
  divsub(seriesRec, I, x11.x11SeasAdj, T, first + L / 2, last - L / 2);
  double tc = 0.0, ti = 0.0;
  int terms = 0;
  for (int t = first + L / 2; t <= seriesRec.posLastObs - L / 2 - 1; ++t) {
    ++terms;
    if (seriesRec.decompositionMode == DecompositionMode::kMultiplicative) {
      tc += std::fabs(T[t + 1] - T[t]) / T[t];
      ti += std::fabs(I[t + 1] - I[t]) / I[t];
    } else {
      tc += std::fabs(T[t + 1] - T[t]);
      ti += std::fabs(I[t + 1] - I[t]);
    }
  }
  // Changes of the trend or of the irregular that are rounding relative to
  // the series' level (their mean below 1e-12 of it: a Henderson filter of
  // a constant series gives some 1e-16) are no changes, so that a constant
  // series, at whatever level, has a trend that does not move and not a
  // ratio of two roundings (which chose the 13- or the 23-term filter by
  // the level).
  const double unit = x11Unit(seriesRec), rounding = 1e-12 * terms;
  double c = kMissingI;
  if (tc / unit <= rounding) {  // the trend does not move
    x11.x11ICRatio = kMissingI;
  } else {
    if (ti / unit <= rounding) ti = 0;
    x11.x11ICRatio = ti / tc;
    c = 12 * x11.x11ICRatio / seriesRec.x11Period;
  }
  const int endsOnly =
      trendChoice(c, pass, seriesRec.x11Period, seriesRec.trendLength,
                  x11.trendFilterLength, seriesRec.trendIcRatio);
  hender(x11.x11Trend, x11.x11SeasAdj, first, last, x11.trendFilterLength,
         seriesRec.trendIcRatio, 1, endsOnly);
  return 0;
}

}  // namespace zov
