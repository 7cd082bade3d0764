// The condition routine of the signal-extraction guard, the switches of the
// component polynomials between the product form and the minus convention,
// and the annual-mean discrepancy of a ratio series.
#include <cmath>

#include "numeric/power.h"
#include "seats/seats_guard.h"
#include "seats/seats_numerics.h"

namespace zov {

int sigexcnd(kernelConditionObject* handler, void* record, std::uint32_t code,
             void* extra) {
  if (code == 0 || code == 12) return kConditionDecline;
  static_cast<sigexGuardRecord*>(record)->code =
      static_cast<std::int32_t>(code);
  handler->passOn(handler, record, code, extra);
  return kConditionAccepted;
}

namespace {

// The work area's component polynomials with their lengths: the nine groups
// of the switch, each polynomial shifted over its own length.
struct switchable {
  double* poly;
  int* length;
  double* negatedCopy;  // written by polyneg_ only, or null
};

int listOf(seatsLibraryStructure* w, int* total, switchable* out) {
  const switchable all[] = {
      {w->trendAr, &w->trendArLength, nullptr},
      {w->trendMa, &w->trendMaLength, nullptr},
      {w->seasonalAr, &w->seasonalArLength, nullptr},
      {w->seasonalMa, &w->seasonalMaLength, nullptr},
      {w->transitoryAr, &w->transitoryArLength, nullptr},
      {w->transitoryMa, &w->transitoryMaLength, nullptr},
      {w->totalAr, total, nullptr},
      {w->fullMa, &w->fullMaLength, w->fullMaMinus},
      {w->trendStatAr, &w->trendStatArLength, w->trendStatArMinus},
      {w->seasonalStatAr, &w->seasonalStatArLength, nullptr},
      {w->transitoryStatAr, &w->transitoryStatArLength, nullptr},
  };
  for (int i = 0; i < 11; ++i) out[i] = all[i];
  return 11;
}

}  // namespace

// Each list is shifted over its own length and no length goes below 0, so
// lists of unequal lengths stay whole and an empty list stays empty.
int polyneg_(seatsLibraryStructure* work, int* totalLength) {
  switchable lists[11];
  const int count = listOf(work, totalLength, lists);
  for (int i = 0; i < count; ++i) {
    const int n = *lists[i].length;
    double* a = lists[i].poly;
    for (int k = 0; k + 1 < n; ++k) {
      if (lists[i].negatedCopy != nullptr) lists[i].negatedCopy[k] = -a[k + 1];
      a[k] = -a[k + 1];
    }
    if (n > 0) --*lists[i].length;
  }
  return 0;
}

int polypos_(seatsLibraryStructure* work, int* totalLength) {
  switchable lists[11];
  const int count = listOf(work, totalLength, lists);
  for (int i = 0; i < count; ++i) {
    const int n = *lists[i].length;
    double* a = lists[i].poly;
    for (int k = n - 1; k >= 0; --k) a[k + 1] = -a[k];
    a[0] = 1.0;
    ++*lists[i].length;
  }
  return 0;
}

// Annual means of A against those of B = exp(P) / (exp(Q) / k), over the
// complete years of the sample and its extension; every exponential is
// tested against the overflow bound first.  The sample arrays hold position
// t (from 1) at index t - 1, the extension arrays lead j at index j - 1.
// c beyond the 65 extension places, a sample beyond the work area's 665
// values and fewer than three years are refused (-1, result 0).
int anndisc_(const seatsLibraryStructure* work, const int* s, const int* c,
             const double* a, const double* x, const double* p, const double* q,
             const double* e, const double* f, const double* h, const double* k,
             const double* g, double* result) {
  constexpr double kBound = 709.782712893384;
  constexpr double kHuge = 1.7976931348623157e308;
  *result = 0;
  const int n = work->obsCount;
  if (*k == 0 || *c > 65 || n > 665) return -1;
  const int o = work->firstPeriod;
  const int period = *s;
  const int total = n + *c;
  static double b[665 + 65 + 1];
  if (total > 0) {
    for (int t = 0; t < total; ++t)
      if (x[t] > kBound || q[t] > kBound || p[t] > kBound) return -1;
    for (int t = 0; t < total; ++t) {
      const double ex = expovf(x[t]);
      if (std::fabs(ex) > 1 && std::fabs(*g) > kHuge / std::fabs(ex)) return -1;
      double eq = expovf(q[t]);
      if (std::fabs(*k) < 1 && std::fabs(eq) > kHuge * std::fabs(*k)) return -1;
      eq /= *k;
      if (eq == 0) return -1;
      b[t + 1] = expovf(p[t]) / eq;
    }
  }
  for (int j = 0; j < 65; ++j)
    if (e[j] > kBound || f[j] > kBound || h[j] > kBound) return -1;
  double yy[66], zz[66];
  for (int j = 0; j < 65; ++j) {
    yy[j + 1] = std::exp(e[j]);
    zz[j + 1] = std::exp(e[j]) / (std::exp(f[j]) / *k);
  }
  const int u = o == 1 ? 0 : period + 1 - o;
  const int v = (n - u) / period;
  const int w = (*c + (n - u) % period) / period;
  if (v + w <= 2) return -1;
  double sumS = 0, sumT = 0;
  for (int i = 0; i < v + w; ++i) {
    double abar = 0, bbar = 0;
    for (int j = 1; j <= period; ++j) {
      const int t = u + i * period + j;  // from 1
      abar += t <= n ? a[t - 1] : yy[t - n];
      bbar += t <= n ? b[t] : zz[t - n];
    }
    abar /= period;
    bbar /= period;
    sumS += bbar;
    sumT += std::fabs(abar - bbar);
  }
  double m = sumS / (v + w - 2);
  if (std::fabs(m) < 1e-8) m = 1e-6;
  *result = (sumT / (v + w - 2)) / m * 100;
  return 0;
}

}  // namespace zov
