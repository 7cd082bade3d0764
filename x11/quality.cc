#include "x11/quality.h"

#include <algorithm>
#include <cmath>

#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"

namespace zov {

namespace {

// d[j - first] = 100 (x[j + k] - x[j]) / x[j] for j = first..last.
void percentChanges(const double* x, int k, int first, int last, double* d) {
  for (int j = first; j <= last; ++j)
    d[j - first] = 100 * (x[j + k] - x[j]) / x[j];
}

}  // namespace

void avgchg(const seriesContext& s, const double* x, double* a, double* m,
            double* a2, double* sd, int how, int first, int last) {
  const bool mult = s.decompositionMode == DecompositionMode::kMultiplicative;
  const bool withMean = how <= 1;
  auto usable = [&](int j) {
    return s.obsUsable == nullptr || s.obsUsable[j] != 0;
  };
  // The changes of one span k are formed once (in a buffer on the stack
  // for series of up to kBuffered values) and read by both sums; the
  // percent changes are the same divisions either way.
  constexpr int kBuffered = 2048;
  double buffer[kBuffered];
  const bool buffered = mult && last - first + 1 <= kBuffered;
  for (int k = 1; k <= s.x11Period; ++k) {
    double sumAbs = 0, sum = 0;
    if (buffered) {
      percentChanges(x, k, first, last - k, buffer);
      // Two partial sums each (even and odd positions), so that the adds
      // do not wait on one another; the result differs from one running
      // sum only by rounding.
      double abs0 = 0, abs1 = 0, sum0 = 0, sum1 = 0;
      const int n = last - k - first + 1;
      int i = 0;
      for (; i + 1 < n; i += 2) {
        const double v0 = buffer[i], v1 = buffer[i + 1];
        if (usable(first + i)) abs0 += std::fabs(v0), sum0 += v0;
        if (usable(first + i + 1)) abs1 += std::fabs(v1), sum1 += v1;
      }
      if (i < n && usable(first + i))
        abs0 += std::fabs(buffer[i]), sum0 += buffer[i];
      sumAbs = abs0 + abs1;
      sum = sum0 + sum1;
    } else {
      for (int j = first; j <= last - k; ++j) {
        if (!usable(j)) continue;
        double d = x[j + k] - x[j];
        if (mult) d = 100 * d / x[j];
        sumAbs += std::fabs(d);
        sum += d;
      }
    }
    const double c = last - k - first + 1;
    a[k - 1] = sumAbs / c;
    if (how != 1 && how != 3) a2[k - 1] = a[k - 1] * a[k - 1];
    if (how == 2 || how == 3) continue;
    const double mean = sum / c;
    if (withMean) m[k - 1] = mean;
    double squares = 0;
    if (buffered) {
      double squares0 = 0, squares1 = 0;
      const int n = last - k - first + 1;
      int i = 0;
      for (; i + 1 < n; i += 2) {
        const double e0 = buffer[i] - mean, e1 = buffer[i + 1] - mean;
        if (usable(first + i)) squares0 += e0 * e0;
        if (usable(first + i + 1)) squares1 += e1 * e1;
      }
      if (i < n && usable(first + i))
        squares0 += (buffer[i] - mean) * (buffer[i] - mean);
      squares = squares0 + squares1;
    } else {
      for (int j = first; j <= last - k; ++j) {
        if (mult) {
          if (!usable(j)) continue;
          const double e = 100 * (x[j + k] - x[j]) / x[j] - mean;
          squares += e * e;
        } else {
          const double e = x[j + k] - mean - x[j];
          squares += e * e;
        }
      }
    }
    sd[k - 1] = squares > 0 ? std::sqrt(squares / c) : 0;
  }
}

double adrun(const double* x, int first, int last) {
  const double length = last - first;
  // Neighbours are equal (a leading run without a direction) when they
  // differ by nothing in units of the values' largest magnitude: the
  // irregular and the trend of an additive decomposition, and the trend of
  // any, carry the unit of the series.
  double unit = 0;
  for (int t = first; t <= last; ++t)
    if (std::isfinite(x[t])) unit = std::fmax(unit, std::fabs(x[t]));
  if (!(unit > 0)) unit = 1;
  int t = first;
  while (t < last && dbleq((x[t] - x[t + 1]) / unit, 0.0)) ++t;
  if (t >= last) return length;
  int runs = (x[t + 1] < x[t] && t > first) ? 2 : 1;
  bool rising = x[t + 1] > x[t];
  for (++t; t <= last - 1; ++t) {
    if (rising && x[t] > x[t + 1]) {
      ++runs;
      rising = false;
    } else if (!rising && x[t + 1] > x[t]) {
      ++runs;
      rising = true;
    }
  }
  return length / runs;
}

double ssqdev(const double* x, int first, int last, int code) {
  if (last < first) return 0;
  double centre = code == 2 ? 1 : 0;
  if (code != 1 && code != 2) {
    for (int t = first; t <= last; ++t) centre += x[t];
    centre /= last - first + 1;
  }
  double sum = 0;
  for (int t = first; t <= last; ++t) sum += (x[t] - centre) * (x[t] - centre);
  return sum;
}

double ssqlog(const seriesPrepResults& s, const double* x, int first, int last,
              int code) {
  auto counts = [&](int t) {
    return (s.obsUsable == nullptr || s.obsUsable[t] != 0) && x[t] > 0;
  };
  double centre = 0;
  int n = 0;
  for (int t = first; t <= last; ++t)
    if (counts(t)) {
      centre += std::log(x[t]);
      ++n;
    }
  if (n == 0) return code == 1 ? 0 : kMissing;
  centre = code == 1 ? 0 : centre / n;
  double sum = 0;
  for (int t = first; t <= last; ++t)
    if (counts(t)) {
      const double d = std::log(x[t]) - centre;
      sum += d * d;
    }
  return sum;
}

double ssqmod(const seriesContext& s, const double* x, int first, int last,
              int code) {
  return s.decompositionMode == DecompositionMode::kAdditive
             ? ssqdev(x, first, last, code)
             : ssqlog(s, x, first, last, code);
}

double x11Unit(const seriesContext& series) {
  if (series.decompositionMode != DecompositionMode::kAdditive ||
      series.originalSeries == nullptr)
    return 1.0;
  double unit = 0;
  for (int i = series.posFirstObs; i <= series.posLastObs; ++i) {
    const double x = series.originalSeries[i];
    if (!isMissing(x)) unit = std::fmax(unit, std::fabs(x));
  }
  return unit > 0 && std::isfinite(unit) ? unit : 1.0;
}

int iscnst(const double* x, int first, int last, double unit) {
  if (last < first) return 1;
  const auto [lo, hi] = std::minmax_element(x + first, x + last + 1);
  return *hi - *lo < 2.107342425544702e-8 * unit ? 1 : 0;
}

namespace {

constexpr double kWeights[11] = {10, 11, 10, 8, 11, 10, 18, 7, 7, 4, 4};

// M8..M11: the size and the movement of the normalised seasonal factors,
// over all years and over the recent years.
void seasonalMovement(seriesContext& series, x11Work& x11) {
  const int sp = series.x11Period, b = series.posFirstBackcast,
            l = series.posLastObs;
  const double* sf = x11.x11SeasonalFactors;
  // The factors are ratios about 1, or differences about 0 in the additive
  // mode (a log-additive decomposition is back in ratios here).
  const bool additive =
      series.decompositionMode == DecompositionMode::kAdditive;
  const double sigma = rmsdev(sf, b, l, 1, additive ? 1 : 2);
  const double centre = additive ? 0 : 1;
  auto norm = [&](int t) { return (sf[t] - centre) / sigma; };
  if (x11.x11WorkSeries != nullptr)
    for (int t = b; t <= l; ++t) x11.x11WorkSeries[t] = norm(t);
  double d = 0, lsum = 0, l3 = 0, d3 = 0;
  int nd = 0, n3 = 0, nd3 = 0;
  for (int i = b; i < b + sp; ++i) {
    int c = 0, r = i;
    for (int t = i + sp; t <= l; t += sp) {
      d += std::fabs(norm(t) - norm(t - sp));
      ++nd;
      ++c;
      r = t;
    }
    if (c > 0) lsum += std::fabs(norm(r) - norm(i)) / c;
    if (r - 5 * sp >= b) {
      l3 += std::fabs(norm(r - 2 * sp) - norm(r - 5 * sp)) / 3;
      ++n3;
      for (int u = r - 4 * sp; u <= r - 2 * sp; u += sp) {
        d3 += std::fabs(norm(u) - norm(u - sp));
        ++nd3;
      }
    }
  }
  x11.mStat[7] = 10 * d / nd;
  x11.mStat[8] = 10 * lsum / sp;
  x11.mStat[9] = n3 != 0 ? 10 * d3 / nd3 : 0;
  x11.mStat[10] = n3 != 0 ? 10 * l3 / n3 : 0;
}

}  // namespace

int qstats(seriesContext& series, x11Work& x11, const double* f2) {
  const int sp = series.x11Period;
  const int n = series.posLastObs - series.posFirstBackcast + 1;
  const int e = 12 / sp;
  double* m = x11.mStat;
  // M1 reads the shares of the span of one quarter: span 3 of a monthly
  // series, span 1 of a quarterly one (f2 is 1-based by span, the prior
  // shares 0-based).
  const int quarter = sp / 4;
  m[0] = f2[95 + quarter] / (1 - x11.f2PriorShare[quarter - 1]) / 0.1;
  m[1] = f2[348] / std::fabs(100 - f2[351]) / 0.1;
  m[2] = (x11.x11ICRatio * e - 1) * 0.5;
  m[3] = std::fabs(3.0 * (n - 1) / f2[355] + 1 - 2.0 * n) /
         (2.577 * std::sqrt(1.6 * n - 2.9));
  double mcd = kMissing;
  const int span = x11.mcdSpan;
  auto ratio = [&](int k) { return f2[335 + k]; };
  if (span == 1) {
    mcd = std::clamp((ratio(1) - 1) / (ratio(1) - ratio(2)) + 1, 0.5, 1.0);
  } else if (span >= 2 && span <= sp) {
    mcd = span + (ratio(span) - 1) / (ratio(span - 1) - ratio(span));
    if (span == sp && ratio(sp) >= ratio(sp - 1)) mcd = 15.5 * e;
  }
  m[4] = notFinite(mcd) ? kMissing : (e * mcd - 0.5) / 5;
  m[5] =
      notFinite(x11.globalMsr) ? kMissing : std::fabs(x11.globalMsr - 4) / 2.5;
  x11.spanYears = n / sp;
  m[6] = notFinite(x11.idsT1) || notFinite(x11.idsT2)
             ? kMissing
             : std::sqrt(0.5 * (x11.idsT1 + x11.idsT2));
  const bool shortSeries = x11.mStatShort != 0 || x11.spanYears < 6;
  if (shortSeries) {
    x11.mStatCount = 7;
  } else {
    x11.mStatCount = 11;
    seasonalMovement(series, x11);
  }
  double sum = 0, total = 0;
  x11.mStatAboveOne = 0;
  for (int k = 0; k < x11.mStatCount; ++k) {
    double v = notFinite(m[k]) ? 3.0 : std::clamp(m[k], 0.0, 3.0);
    m[k] = v;
    if (v >= 1) ++x11.mStatAboveOne;
    if (k == 5 && !series.x11FilterGroup) continue;
    sum += kWeights[k] * v;
    total += kWeights[k];
  }
  if (shortSeries) {
    const double stand[4] = {m[6], m[6], m[0], m[1]};
    for (int k = 0; k < 4; ++k) {
      sum += kWeights[7 + k] * stand[k];
      total += kWeights[7 + k];
    }
  }
  x11.qStat = sum / total;
  const double w = shortSeries ? 15 : 11;
  x11.qStat2 = (x11.qStat * total - w * m[1]) / (total - w);
  return x11.mStatAboveOne;
}

}  // namespace zov
