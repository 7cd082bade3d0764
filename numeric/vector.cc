#include "numeric/vector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/missing.h"
#include "numeric/power.h"

namespace zov {

namespace {

// 0-based position of element k under the paired-stride rule.
inline std::ptrdiff_t pairedAt(int k, int n, int inc) {
  return inc >= 0 ? static_cast<std::ptrdiff_t>(k) * inc
                  : static_cast<std::ptrdiff_t>(n - 1 - k) * -inc;
}

template <class T>
void stepCopy(const T* src, int n, int step, T* dst) {
  if (n <= 0 || step == 0) return;
  if (step > 0) {
    for (int i = 1; i <= n; i += step) dst[i - 1] = src[i - 1];
  } else {
    for (int i = n; i >= 1; i += step) dst[i - 1] = src[i - 1];
  }
}

}  // namespace

void stepcpd(const double* src, int n, int step, double* dst) {
  stepCopy(src, n, step, dst);
}
void stepcpi(const std::int32_t* src, int n, int step, std::int32_t* dst) {
  stepCopy(src, n, step, dst);
}
void stepcpl(const std::uint32_t* src, int n, int step, std::uint32_t* dst) {
  stepCopy(src, n, step, dst);
}

void offcpy(const double* src, int n, int incx, int i0, int incy, int j0,
            double* dst) {
  for (int k = 0; k < n; ++k)
    dst[j0 - 1 + static_cast<std::ptrdiff_t>(k) * incy] =
        src[i0 - 1 + static_cast<std::ptrdiff_t>(k) * incx];
}

void strdcpy(int n, const double* x, int incx, double* y, int incy) {
  for (int k = 0; k < n; ++k) y[pairedAt(k, n, incy)] = x[pairedAt(k, n, incx)];
}

void addscl(int n, double a, const double* x, int incx, double* y, int incy) {
  if (n <= 0 || dbleq(a, 0.0)) return;
  if (incx == 1 && incy == 1) {
    for (int i = 0; i < n; ++i) y[i] += a * x[i];
    return;
  }
  for (int k = 0; k < n; ++k)
    y[pairedAt(k, n, incy)] += a * x[pairedAt(k, n, incx)];
}

void addsclm(int n, double a, const double* x, int incx, double* y, int incy) {
  if (n <= 0 || dbleq(a, 0.0)) return;
  if (incx == incy && incx > 0) {
    const bool aMissing = isMissing(a);
    for (int k = 0; k < n; ++k) {
      const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(k) * incx;
      if (aMissing || isMissing(x[i])) {
        y[i] = kMissing;
      } else if (!isMissing(y[i])) {
        y[i] += a * x[i];
      }
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    double& target = y[pairedAt(k, n, incy)];
    if (isMissing(target)) continue;
    target += a * x[pairedAt(k, n, incx)];
  }
}

double dotprd(int n, const double* x, int incx, const double* y, int incy) {
  double s = 0.0;
  if (n < 1) return s;
  if (incx == 1 && incy == 1) {
    for (int i = 0; i < n; ++i) s += x[i] * y[i];
    return s;
  }
  for (int k = 0; k < n; ++k)
    s += x[pairedAt(k, n, incx)] * y[pairedAt(k, n, incy)];
  return s;
}

void sclstr(int n, double a, double* x, int inc) {
  if (n <= 0 || inc <= 0) return;
  for (int k = 0; k < n; ++k) x[static_cast<std::ptrdiff_t>(k) * inc] *= a;
}

void sclvec(double a, int n, double* x) {
  for (int i = 0; i < n; ++i) x[i] *= a;
}

void sclvecm(double a, int n, double* x) {
  if (isMissing(a)) {
    for (int i = 0; i < n; ++i) x[i] = kMissing;
    return;
  }
  for (int i = 0; i < n; ++i)
    if (!isMissing(x[i])) x[i] *= a;
}

void fillchr(char c, int n, char* buffer) {
  for (int i = 0; i < n; ++i) buffer[i] = c;
}

void filldbl(double value, int n, double* x) {
  for (int i = 0; i < n; ++i) x[i] = value;
}

void fillint(std::int32_t value, int n, std::int32_t* x) {
  for (int i = 0; i < n; ++i) x[i] = value;
}

double sumspan(const double* x, int first, int last) {
  double s = 0.0;
  for (int i = first; i <= last; ++i) s += x[i - 1];
  return s;
}

double sumsub(const double* x, int first, int last, int step, int kind) {
  double s = 0.0;
  if (step > 0) {
    for (int i = first; i <= last; i += step)
      s += kind == 2 ? std::fabs(x[i - 1]) : x[i - 1];
  } else if (step < 0) {
    for (int i = first; i >= last; i += step)
      s += kind == 2 ? std::fabs(x[i - 1]) : x[i - 1];
  }
  if (kind == 0) return s;
  return s / ((last - first) / step + 1);
}

void vecarith(int op, const double* x, const double* y, int n, double* z) {
  for (int i = 0; i < n; ++i) {
    if (notFinite(x[i]) || notFinite(y[i])) {
      z[i] = kMissing;
      continue;
    }
    switch (op) {
      case 1:
        z[i] = x[i] + y[i];
        break;
      case 2:
        z[i] = x[i] - y[i];
        break;
      case 3:
        z[i] = x[i] * y[i];
        break;
      case 4:
        z[i] = y[i] == 0.0 ? kMissing : x[i] / y[i];
        break;
      default:
        break;
    }
  }
}

void vecmax(const double* x, int n, double& out) {
  if (n <= 0) {
    out = 0.0;
    return;
  }
  out = x[0];
  for (int i = 1; i < n; ++i)
    if (x[i] > out) out = x[i];
}

void vecmin(const double* x, int n, double& out) {
  if (n <= 0) {
    out = 0.0;
    return;
  }
  out = x[0];
  for (int i = 1; i < n; ++i)
    if (x[i] < out) out = x[i];
}

void cpyblk(const double* a, int ld, int j1, int j2, int i1, int i2,
            double* b) {
  if (j2 < j1 || i2 < i1) return;
  const int rows = i2 - i1 + 1;
  for (int c = j1; c <= j2; ++c)
    for (int r = i1; r <= i2; ++r)
      b[static_cast<std::ptrdiff_t>(c - j1) * rows + (r - i1)] =
          a[static_cast<std::ptrdiff_t>(c - 1) * ld + (r - 1)];
}

double winfrac(int w, int k, int first, int closing) {
  if (first != 0) {
    if (k == w || closing != 0) return 1.0;
    return static_cast<double>(k) / w;
  }
  if (k == w) return 0.0;
  return static_cast<double>(k - w) / w;
}

namespace {

// Whether low < |x(i)| < high for every i (false at a NaN).
ZOV_WIDE_KERNEL
bool allBetween(int n, const double* x, double low, double high) {
  int inside = 0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    inside += static_cast<int>(a > low) & static_cast<int>(a < high);
  }
  return inside == n;
}

}  // namespace

// Three sums, the classical guarded Euclidean norm: squares of intermediate
// components are summed directly, small and large ones are summed scaled by
// their running maximum, so that nothing overflows or underflows.  The
// zero tests are exact: a component below the dwarf limit that
// is not zero always contributes, whatever the order of the components.
//
// When every component lies strictly between the two limits, the small and
// large sums stay 0 and the result is the square root of the plain running
// sum of squares (the last formula below then multiplies that sum by
// exactly 1), so that case is found first by a test of all components and
// summed without the per-component branches.
double eucnorm(int n, const double* x) {
  if (n <= 0) return 0.0;
  constexpr double rdwarf = 3.834e-20;
  constexpr double rgiant = 1.304e19;
  const double agiant = rgiant / n;
  if (allBetween(n, x, rdwarf, agiant)) {
    // Four terms a step, added one after another as the loop of one.
    double s = 0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      s += x[i] * x[i];
      s += x[i + 1] * x[i + 1];
      s += x[i + 2] * x[i + 2];
      s += x[i + 3] * x[i + 3];
    }
    for (; i < n; ++i) s += x[i] * x[i];
    return std::sqrt(s);
  }
  double s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    if (a > rdwarf && a < agiant) {
      s2 += a * a;
    } else if (a <= rdwarf) {
      if (a > x3max) {
        const double r = x3max / a;
        s3 = 1.0 + s3 * r * r;
        x3max = a;
      } else if (a != 0.0) {
        const double r = a / x3max;
        s3 += r * r;
      }
    } else {
      if (a > x1max) {
        const double r = x1max / a;
        s1 = 1.0 + s1 * r * r;
        x1max = a;
      } else {
        const double r = a / x1max;
        s1 += r * r;
      }
    }
  }
  if (s1 != 0.0) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

double largestFinite(int n, const double* x, long stride) {
  double size = 0;
  for (int k = 0; k < n; ++k) {
    const double v = std::fabs(x[k * stride]);
    if (std::isfinite(v)) size = std::max(size, v);
  }
  return size;
}

}  // namespace zov
