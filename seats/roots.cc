// Roots of real polynomials and the root report of a lag polynomial.
//
// rootfind_ is a damped Newton search from a fixed start near the origin,
// each accepted step decreasing |P|^2 (halved until it does), stopped when
// |P(z)| falls below a bound on the rounding error of its own evaluation
// (the evaluation divides by the real quadratic through z and its
// conjugate, so only real arithmetic is needed).  Before each search the
// variable is rescaled by powers of 2 until a Schur-Cohn reduction shows a
// root on or inside the unit circle.  Found roots are removed by forward and
// backward division joined where the two agree best.
//
// Non-finite coefficients are refused at once (n unchanged), and the
// rescaling stops, as a failed search does, before the scale leaves the
// exponent range, and a search whose value or slope leaves the double range
// fails (with either, every later test is false and the search would loop
// for ever).
#include <algorithm>
#include <cmath>

#include "common/primitives.h"
#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

void cpeval_(seatsLibraryStructure* work, const double* a, const int* mm,
             const double* tol) {
  const int m = *mm;
  const double x = work->searchPointRe;
  const double y = work->searchPointIm;
  const double r = x * x + y * y;
  const double s = -2 * x;
  const double e = std::sqrt(r);
  double q[100];
  double u[100];
  q[0] = a[0];
  q[1] = a[1] - s * q[0];
  for (int k = 2; k <= m - 3; ++k) q[k] = a[k] - s * q[k - 1] - r * q[k - 2];
  u[0] = q[0];
  u[1] = q[1] - s * u[0];
  for (int k = 2; k <= m - 3; ++k) u[k] = q[k] - s * u[k - 1] - r * u[k - 2];
  double b = 0.8 * std::fabs(a[0]);
  for (int k = 1; k <= m - 3; ++k) b = b * e + std::fabs(q[k]);
  const double lin = a[m - 2] - s * q[m - 3] - r * q[m - 4];
  const double pr = a[m - 1] - r * q[m - 3] + x * lin;
  const double pi = y * lin;
  work->searchValueRe = pr;
  work->searchValueIm = pi;
  work->searchSlopeRe = lin - 2 * y * y * u[m - 4];
  work->searchSlopeIm = 2 * y * (u[m - 3] - x * u[m - 4]);
  const double bound =
      *tol * (2 * std::fabs(x * lin) +
              10 * ((b * e + std::fabs(lin)) * e + std::fabs(pr)) -
              8 * (e * std::fabs(lin) + std::fabs(pr)));
  work->searchConverged = bound > std::sqrt(pr * pr + pi * pi) ? 1 : 0;
}

namespace {

constexpr double kQuotientCap = 1.3407807929943e154;
constexpr double kEps = 1.1102230246251565e-16;  // 2^-53

// Schur-Cohn reduction: true when every root of a[0..m-1] lies strictly
// outside the unit circle.
bool allOutside(const double* a, int m) {
  double w[100];
  double next[100];
  std::copy(a, a + m, w);
  for (int j = 1; j <= m - 1; ++j) {
    const int len = m - j + 1;
    const double d = w[len - 1];
    if (d == 0) return false;
    const double rho = w[0] / d;
    if (!(std::fabs(rho) < 1)) return false;
    for (int i = 0; i <= len - 2; ++i)
      next[i] = w[i + 1] - rho * w[len - 2 - i];
    std::copy(next, next + len - 1, w);
  }
  return true;
}

// Replaces the first value beyond the cap, and every later one, by the cap.
struct capGuard {
  bool hit = false;
  double operator()(double v) {
    if (hit || std::fabs(v) > kQuotientCap) {
      hit = true;
      return kQuotientCap;
    }
    return v;
  }
};

// Joins forward and backward quotients where they agree best.
void joinQuotients(double* a, const double* f, const double* b, int len,
                   double tol) {
  int split = -1;
  double best = 1 / (tol * std::sqrt(tol));
  for (int k = 0; k < len; ++k) {
    const double sum = std::fabs(f[k]) + std::fabs(b[k]);
    if (!(sum > tol)) continue;
    const double rel = std::fabs(f[k] - b[k]) / sum;
    if (rel < best) {
      best = rel;
      split = k;
    }
  }
  if (split < 0) {
    std::copy(b, b + len, a);
    return;
  }
  for (int k = 0; k < split; ++k) a[k] = f[k];
  a[split] = (f[split] + b[split]) * 0.5;
  for (int k = split + 1; k < len; ++k) a[k] = b[k];
}

// The remaining polynomial back in the caller's variable, n = m.
void giveUp(double* a, int m, double c, int* n) {
  double f = 1;
  for (int k = 1; k <= m - 1; ++k) {
    f *= c;
    a[m - 1 - k] /= f;
  }
  *n = m;
}

// The two roots of the quadratic a[0] z^2 + a[1] z + a[2], scaled by c;
// the discriminant is kept in searchValueRe.
void quadraticRoots(seatsLibraryStructure* work, const double* a, double c,
                    double* re, double* im) {
  const double disc = a[1] * a[1] - 4 * a[0] * a[2];
  work->searchValueRe = disc;
  if (disc > 0) {
    im[0] = im[1] = 0;
    double h;
    if (a[1] < 0)
      h = 0.5 * (std::sqrt(disc) - a[1]);
    else if (a[1] == 0)
      h = -0.5 * std::sqrt(disc);
    else
      h = 0.5 * (-a[1] - std::sqrt(disc));
    re[0] = (h / a[0]) * c;
    re[1] = (a[2] / (re[0] * a[0])) * c * c;
  } else {
    re[0] = re[1] = (-0.5 * a[1] / a[0]) * c;
    im[1] = c * 0.5 * std::sqrt(-disc) / a[0];
    im[0] = -im[1];
  }
}

}  // namespace

void rootfind_(seatsLibraryStructure* work, double* a, int* n, double* re,
               double* im, double* tol, int* status) {
  *tol = std::max(*tol, kEps);
  const double eps = *tol;
  *status = 0;
  if (!(std::fabs(a[0]) > 1e-15) || *n < 2 || *n > 100) return;
  for (int k = 0; k < *n; ++k)
    if (!std::isfinite(a[k])) return;
  while (a[*n - 1] == 0) {
    re[*n - 2] = 0;
    im[*n - 2] = 0;
    --*n;
  }
  double c = 1;
  int doublings = 0;
  for (;;) {
    const int m = *n;
    // Normalise by a power of 2 near the geometric mean of the sizes.
    double sum = 0;
    for (int k = 0; k < m; ++k)
      if (std::fabs(a[k]) >= 1e-5) sum += std::log(std::fabs(a[k]));
    const int t = static_cast<int>(sum / (m * std::log(2.0)) + 0.5);
    for (int k = 0; k < m; ++k) a[k] = std::ldexp(a[k], -t);
    if (m == 1) return;
    if (m == 2) {
      re[0] = (-a[1] / a[0]) * c;
      im[0] = 0;
      *n = 1;
      return;
    }
    if (m == 3) {
      quadraticRoots(work, a, c, re, im);
      *n = 1;
      return;
    }
    // Rescale until a root lies on or inside the unit circle.
    while (allOutside(a, m)) {
      if (++doublings > 1000) return giveUp(a, m, c, n);
      c *= 2;
      bool finite = true;
      for (int k = 1; k <= m - 1; ++k) {
        a[m - 1 - k] = std::ldexp(a[m - 1 - k], k);
        finite = finite && std::isfinite(a[m - 1 - k]);
      }
      if (!finite) return giveUp(a, m, c, n);
    }
    // Damped Newton search from 0.001 + 0.1i.
    work->searchPointRe = 0.001;
    work->searchPointIm = 0.1;
    cpeval_(work, a, &m, &eps);
    const double tol15 = std::sqrt(eps) * eps;
    bool found = false;
    for (;;) {
      double pr = work->searchValueRe, pi = work->searchValueIm;
      double sr = work->searchSlopeRe, si = work->searchSlopeIm;
      double slope2 = sr * sr + si * si;
      double value2 = pr * pr + pi * pi;
      // A value or slope beyond the double range makes every later test
      // false: the search cannot go on.
      if (!std::isfinite(value2) || !std::isfinite(slope2)) break;
      if (slope2 < tol15 * value2) break;
      double dx = -(pr * sr + pi * si) / slope2;
      double dy = (pr * si - pi * sr) / slope2;
      double size = std::sqrt(dx * dx + dy * dy);
      double accept = 0.0002;
      if (size > 1) {
        dx /= size;
        dy /= size;
        accept = 0.0002 / size;
      }
      const double k0 = value2;
      work->searchPointRe += dx;
      work->searchPointIm += dy;
      bool failed = false;
      for (;;) {
        cpeval_(work, a, &m, &eps);
        if (work->searchConverged) {
          found = true;
          break;
        }
        const double vr = work->searchValueRe, vi = work->searchValueIm;
        if (!std::isfinite(vr * vr + vi * vi)) {
          failed = true;
          break;
        }
        if (k0 - (vr * vr + vi * vi) >= accept * k0) break;
        dx /= 2;
        dy /= 2;
        if (std::fabs(dx) <= kEps * std::fabs(work->searchPointRe) &&
            std::fabs(dy) <= kEps * std::fabs(work->searchPointIm)) {
          failed = true;
          break;
        }
        accept /= 2;
        work->searchPointRe -= dx;
        work->searchPointIm -= dy;
      }
      if (found || failed) break;
    }
    if (!found) return giveUp(a, m, c, n);
    const double x = work->searchPointRe;
    const double y = work->searchPointIm;
    bool real = false;
    if (std::fabs(y) <= 0.1) {
      work->searchPointIm = 0;
      cpeval_(work, a, &m, &eps);
      work->searchPointIm = y;
      real = work->searchConverged != 0;
    }
    double f[100];
    double b[100];
    capGuard cap;
    int len;
    if (real) {
      re[m - 2] = x * c;
      im[m - 2] = 0;
      len = m - 1;
      f[0] = a[0];
      for (int k = 1; k < len; ++k) f[k] = f[k - 1] * x + a[k];
      b[len - 1] = -a[len] / x;
      for (int k = len - 2; k >= 0; --k) b[k] = cap((b[k + 1] - a[k + 1]) / x);
    } else {
      re[m - 2] = re[m - 3] = x * c;
      im[m - 2] = y * c;
      im[m - 3] = -y * c;
      len = m - 2;
      const double g = 2 * x;
      const double h = -(x * x + y * y);
      work->searchValueRe = g;
      work->searchValueIm = h;
      f[0] = a[0];
      if (len > 1) f[1] = a[0] * g + a[1];
      for (int k = 2; k < len; ++k) f[k] = a[k] + g * f[k - 1] + h * f[k - 2];
      b[len - 1] = -a[len + 1] / h;
      if (len > 1) b[len - 2] = -(b[len - 1] * g + a[len]) / h;
      for (int k = len - 3; k >= 0; --k)
        b[k] = cap(-(a[k + 2] - b[k + 2] + g * b[k + 1]) / h);
    }
    joinQuotients(a, f, b, len, eps);
    *n = len;
  }
}

// Periods and arguments use the stored values 3.14159265358793 for pi and
// 6.28318530717586 for 2 pi; a real root gets the period 999.99 as held in
// single precision.
void rootrpt_(seatsLibraryStructure* work, const double* coef, const int* n,
              double* re, double* im, double* modulus, double* argument,
              double* period, const int* /*flag*/) {
  constexpr double kTol = 2.225073858507201e-14;
  constexpr double kTwoPi = 6.28318530717586;
  constexpr double kRealPeriod = 999.989990234375;
  const int len = *n;
  re[0] = len >= 2 ? -coef[1] : 0;
  im[0] = 0;
  if (len <= 1) return;
  if (len > 2) {
    re[0] = im[0] = 0;
    double copy[65];
    std::copy(coef, coef + len, copy);
    int count = len;
    double tol = kTol;
    int status = 0;
    rootfind_(work, copy, &count, re, im, &tol, &status);
    auto isReal = [&](int k) { return im[k] > -kTol && im[k] < kTol; };
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int k = 1; k < len - 1; ++k)
        if (isReal(k - 1) && !isReal(k)) {
          std::swap(re[k - 1], re[k]);
          std::swap(im[k - 1], im[k]);
          swapped = true;
          break;
        }
    }
  }
  for (int k = 0; k <= len - 2; ++k) {
    modulus[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
    const double cosine = modulus[k] < 1e-8 ? 0 : re[k] / modulus[k];
    if (std::fabs(cosine) <= 1) {
      argument[k] = acosx(cosine);
      if (im[k] < 0) argument[k] = -argument[k];
    } else {
      argument[k] = re[k] < 0 ? kSeatsPi : 0;
    }
    period[k] = (std::fabs(argument[k]) > 1e-8 && std::fabs(im[k]) > kTol)
                    ? kTwoPi / argument[k]
                    : kRealPeriod;
    argument[k] = argument[k] * 180 / kSeatsPi;
  }
}

}  // namespace zov
