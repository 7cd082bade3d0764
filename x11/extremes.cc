/*
 * Grades the irregular by its distance from its neutral value in two iterations over sliding
 * five-year windows. Each iteration takes a window's sigma from rsigma and at once passes the
 * values the window governs to wgtfn. The weights array links the iterations: zeros set in the
 * first drop out of the sigmas of the second.
 */
#include "x11/extremes.h"

#include <cmath>

#include "numeric/power.h"
#include "x11/quality.h"

namespace zov {
namespace {

// dbleq(x, 0), inline in the loops over the series.
inline bool isZero(double x) { return std::fabs(x) < kZeroTolerance; }

}  // namespace

double wgtfn(double x, double centre, double sigma, double upper, double lower,
             int iteration, double previous) {
  const double c = std::fabs(x - centre) / sigma;
  if (c <= upper) {
    if (c > lower && iteration != 1) return (upper - c) / (upper - lower);
    return previous;
  }
  if (iteration == 1) return 0.0;
  // The -1 keeps the value in the sigmas of later, overlapping windows, since rsigma skips only
  // zeros; xtrwgt turns it into 0 at the end.
  return previous > 0.0 ? -1.0 : previous;
}

double rsigma(const double* x, double centre, int from, int to, int iteration,
              const double* weights) {
  double sum = 0.0;
  int m = 0;
  for (int l = from; l <= to; ++l) {
    if (iteration == 2 && isZero(weights[l])) continue;
    sum += (x[l] - centre) * (x[l] - centre);
    ++m;
  }
  return m == 0 ? 0.0 : std::sqrt(sum / m);
}

int xtrwgt(seriesContext& seriesRec, stepDataRows& /*dataRows*/,
           x11WorkArrays& x11Arrays, const double* irregular, int first,
           int last, int sigmaFirst, int sigmaLast, int s) {
  double* weights = x11Arrays.x11IrregWeights;
  double* yearSigma = x11Arrays.x11YearSigma;
  const int F = sigmaFirst, L = sigmaLast;
  // Windows start at the first period of a year of the layout.
  const int l = s * ((F - 1) / s) + 1;
  x11Arrays.x11YearSigmaFirstYear = (l - 1) / s;
  const int g1 = s * ((s + F - 2) / s) + 1;
  const int h = s * (L / s) - 5 * s + 1;
  // Fewer than five full years give one window. With s = 12, F = 4, L = 100: l = 1, g1 = 13, h =
  // 37, D = 49, so b runs 1, 13, 25, 37, 49.
  const int D = h < g1 ? l : s * ((L - 1) / s + 1) - 5 * s + 1;
  for (int t = 1; t <= last; ++t) weights[t] = 1.0;
  const double centre =
      seriesRec.decompositionMode == DecompositionMode::kMultiplicative ? 1.0
                                                                        : 0.0;
  const double unit =
      x11Unit(seriesRec);  // sigma is zero in units of the series
  for (int iteration = 1; iteration <= 2; ++iteration) {
    int j = 3;
    double sigma = 0.0;
    for (int b = l; b <= D; b += s) {
      int from = 0, to = 0, wFrom = 0, wTo = 0;
      if (D == l) {
        from = F, to = L, wFrom = first, wTo = last;
      } else if (b == l) {
        from = F, to = g1 + 5 * s - 1, wFrom = first, wTo = l + 3 * s - 1;
      } else if (b < D) {
        // An inner window weights only its middle year: b = 13 takes sigma from 13..72 and weights
        // 37..48.
        from = b, to = b + 5 * s - 1, wFrom = b + 2 * s, wTo = b + 3 * s - 1;
      } else {
        // Starting at h keeps five full years when L falls inside a year: 37..100 in the example,
        // not 49..100.
        from = h, to = L, wFrom = D + 2 * s, wTo = last;
      }
      sigma = rsigma(irregular, centre, from, to, iteration, weights);
      yearSigma[j++] = sigma;
      // Skipping also avoids a division by zero in wgtfn.
      if (isZero(sigma / unit)) continue;
      for (int t = wFrom; t <= wTo; ++t)
        weights[t] = wgtfn(irregular[t], centre, sigma, seriesRec.sigmaUpper,
                           seriesRec.sigmaLower, iteration, weights[t]);
    }
    if (iteration == 2) {
      // Here j is one past the last window's sigma.
      yearSigma[j] = yearSigma[j + 1] = yearSigma[j + 2] = sigma;
      yearSigma[1] = yearSigma[2] = yearSigma[3];
    }
  }
  for (int t = first; t <= last; ++t)
    if (weights[t] <= -1.0) weights[t] = 0.0;
  return 0;
}

}  // namespace zov
