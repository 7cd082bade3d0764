// Spectral factorisation of a non-negative cosine polynomial:
// g(w) = s2 |theta(e^iw)|^2 with theta invertible and theta[0] = 1.
//
// With x = z + 1/z (2 cos w on the unit circle) the doubled spectrum is a
// polynomial P(x); each root x of P gives the pair z, 1/z of roots of
// z^2 - x z + 1, one inside and one outside the unit circle (roots on the
// circle come in equal pairs that grouping joins and selection halves).
// The kept roots z_k form theta(B) = prod (1 - z_k B), and the lag-0 term
// fixes s2.  This is the root-based route to the factorisation, not the
// iterative (Newton) one.
//
// A failed root search (or a highest coefficient the finder refuses) gives
// -1; with no root kept theta is 1.
#include <algorithm>
#include <cmath>

#include "seats/seats_numerics.h"

namespace zov {

namespace {

constexpr double kRealTol = 2.225073858507201e-14;
constexpr int kMaxRoots = 64;

struct rootGroup {
  double re = 0, im = 0, modulus = 0;
  int count = 0;
};

bool unitModulus(double m) { return std::fabs(m - 1) < 1e-13; }

int rootgrp(const double* re, const double* im, const double* mod, int n,
            rootGroup* groups) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    bool joined = false;
    for (int g = 0; g < count; ++g)
      if (std::fabs(groups[g].re - re[i]) <= 1e-30 &&
          std::fabs(groups[g].im - im[i]) <= 1e-30) {
        ++groups[g].count;
        joined = true;
        break;
      }
    if (joined) continue;
    groups[count++] = {re[i], im[i], mod[i], 1};
    if (std::fabs(im[i]) > 1e-30) {
      for (int j = n - 1; j > i; --j)
        if (std::fabs(re[j] - re[i]) <= 1e-30 &&
            std::fabs(im[j] + im[i]) <= 1e-30) {
          groups[count++] = {re[j], im[j], mod[j], 0};
          break;
        }
    } else {
      groups[count - 1].im = 0;
    }
  }
  // Single roots on the unit circle merge with their nearest later group.
  for (int j = 0; j + 1 < count; ++j) {
    rootGroup& gj = groups[j];
    if (gj.count != 1 || !unitModulus(gj.modulus)) continue;
    int e = -1;
    double best = 1e10;
    for (int k = j + 1; k < count; ++k) {
      const double dr = groups[k].re - gj.re, di = groups[k].im - gj.im;
      const double dist = dr * dr + di * di;
      if (dist < best) {
        best = dist;
        e = k;
      }
    }
    if (e < 0) continue;
    const rootGroup& ge = groups[e];
    gj.modulus *= ge.modulus;
    const int t = ge.count + 1;
    gj.re = (gj.count * gj.re + ge.count * ge.re) / t;
    gj.im = (gj.count * gj.im + ge.count * ge.im) / t;
    gj.count = t;
    const double u = std::sqrt(gj.modulus / (gj.re * gj.re + gj.im * gj.im));
    gj.re *= u;
    gj.im *= u;
    gj.modulus = std::sqrt(gj.modulus);
    std::copy(groups + e + 1, groups + count, groups + e);
    --count;
  }
  return count;
}

int rootsel(rootGroup* groups, int count, double* re, double* im) {
  int r = 0;
  auto keep = [&](double a, double b) {
    if (r < 32) {
      re[r] = a;
      im[r] = b;
    }
    ++r;
  };
  int k = 0;
  while (k < count) {
    int c = 0;
    if (unitModulus(groups[k].modulus)) {
      c = groups[k].count / 2;
      if (groups[k].count == 1 && k + 1 < count && groups[k + 1].count == 1 &&
          unitModulus(groups[k + 1].modulus)) {
        ++k;
        keep(groups[k].re > 0 ? groups[k].modulus : -groups[k].modulus, 0);
      }
    } else if (groups[k].modulus < 1) {
      c = groups[k].count;
    }
    const bool pair = std::fabs(groups[k].im) > 1e-10 && k + 1 < count &&
                      std::fabs(groups[k].re - groups[k + 1].re) < 1e-10;
    if (c > 0) {
      for (int i = 0; i < c; ++i) {
        keep(groups[k].re, groups[k].im);
        if (pair) keep(groups[k + 1].re, groups[k + 1].im);
      }
    }
    k += (pair && c > 0) ? 2 : 1;
  }
  return std::min(r, 32);
}

}  // namespace

// Row k of the basis change is C_k(x) = z^k + z^-k in powers of x (row 0
// the constant 1: the caller doubles its constant term).
void cos2pow_(const double* c, const int* q, double* out, int* qout) {
  const int n = *q;
  static double rows[kMaxRoots][kMaxRoots];
  for (int i = 0; i < n; ++i) std::fill(rows[i], rows[i] + n, 0.0);
  rows[0][0] = 1;
  if (n > 1) rows[1][1] = 1;
  double older[kMaxRoots] = {2};
  double old[kMaxRoots] = {0, 1};
  for (int k = 2; k < n; ++k) {
    double next[kMaxRoots] = {};
    for (int j = 0; j < k; ++j) next[j + 1] = old[j];
    for (int j = 0; j < k - 1; ++j) next[j] -= older[j];
    std::copy(next, next + k + 1, rows[k]);
    std::copy(old, old + k, older);
    std::copy(next, next + k + 1, old);
  }
  for (int j = 0; j < n; ++j) {
    double p = 0;
    for (int k = 0; k < n; ++k) p += rows[k][j] * c[n - 1 - k];
    out[n - 1 - j] = p;
  }
  *qout = n;
}

void cpolymul_(const double* aRe, const double* aIm, const int* da,
               const double* bRe, const double* bIm, const int* db, double* cRe,
               double* cIm) {
  double ar[101], ai[101], br[101], bi[101];
  std::copy(aRe, aRe + *da + 1, ar);
  std::copy(aIm, aIm + *da + 1, ai);
  std::copy(bRe, bRe + *db + 1, br);
  std::copy(bIm, bIm + *db + 1, bi);
  std::fill(cRe, cRe + *da + *db + 1, 0.0);
  std::fill(cIm, cIm + *da + *db + 1, 0.0);
  for (int i = 0; i <= *da; ++i)
    for (int j = 0; j <= *db; ++j) {
      cRe[i + j] += ar[i] * br[j] - ai[i] * bi[j];
      cIm[i + j] += ar[i] * bi[j] + ai[i] * br[j];
    }
}

int specfac_(seatsLibraryStructure* work, const double* g, const int* m,
             double* theta, int* mt, double* s2, const int* /*flag*/,
             const int* /*spare*/) {
  const int len = *m;
  const int n = len - 1;
  double xr[kMaxRoots] = {}, xi[kMaxRoots] = {};
  if (len <= 2) {
    if (g[1] == 0) return -1;
    xr[0] = -2 * g[0] / g[1];
  } else {
    double c[kMaxRoots];
    for (int i = 0; i < n; ++i) c[i] = g[n - i];
    c[n] = 2 * g[0];
    double p[kMaxRoots];
    int q = len;
    cos2pow_(c, &q, p, &q);
    int count = len;
    double tol = kRealTol;
    int status = 0;
    rootfind_(work, p, &count, xr, xi, &tol, &status);
    if (count > 1) return -1;
    auto isReal = [&](int k) { return xi[k] > -kRealTol && xi[k] < kRealTol; };
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int k = 1; k < n; ++k)
        if (isReal(k - 1) && !isReal(k)) {
          std::swap(xr[k - 1], xr[k]);
          std::swap(xi[k - 1], xi[k]);
          swapped = true;
          break;
        }
    }
  }
  // The two z with z + 1/z = x: (x +- sqrt(x^2 - 4)) / 2.
  double zr[kMaxRoots], zi[kMaxRoots], zm[kMaxRoots];
  for (int l = 0; l < n; ++l) {
    const double b = -xr[l], c = -xi[l];
    const double d = b * b - 4 - c * c;
    const double e = 2 * b * c;
    const double big = std::sqrt(d * d + e * e);
    double f, a;
    if (d >= 0) {
      f = std::sqrt((d + big) / 2);
      a = std::fabs(f) < 1e-8 ? 0 : e / (2 * f);
    } else {
      a = std::sqrt((big + std::fabs(d)) / 2);
      if (!(e > 0)) a = -a;
      f = std::fabs(a) < 1e-8 ? 0 : e / (2 * a);
    }
    zr[2 * l] = (f - b) / 2;
    zi[2 * l] = (a - c) / 2;
    zr[2 * l + 1] = -(b + f) / 2;
    zi[2 * l + 1] = -(c + a) / 2;
    for (int h = 2 * l; h <= 2 * l + 1; ++h)
      zm[h] = std::sqrt(zr[h] * zr[h] + zi[h] * zi[h]);
  }
  rootGroup groups[kMaxRoots];
  const int count = rootgrp(zr, zi, zm, 2 * n, groups);
  double kr[32], ki[32];
  const int r = rootsel(groups, count, kr, ki);
  if (r >= 2) {
    double cr[kMaxRoots] = {1, -(kr[0] + kr[1]), kr[0] * kr[1] - ki[0] * ki[1]};
    double ci[kMaxRoots] = {0, -(ki[0] + ki[1]), kr[0] * ki[1] + ki[0] * kr[1]};
    for (int k = 2; k < r; ++k) {
      const double fr[2] = {1, -kr[k]}, fi[2] = {0, -ki[k]};
      const int deg = k, one = 1;
      cpolymul_(cr, ci, &deg, fr, fi, &one, cr, ci);
    }
    for (int i = 0; i <= r; ++i) theta[i] = cr[i];
    *mt = r + 1;
  } else if (r == 1) {
    theta[0] = 1;
    theta[1] = -kr[0];
    *mt = 2;
  } else {
    theta[0] = 1;
    *mt = 1;
  }
  double sum = 0;
  for (int i = 0; i < *mt; ++i) sum += theta[i] * theta[i];
  *s2 = g[0] / sum;
  return 0;
}

}  // namespace zov
