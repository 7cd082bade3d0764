// Power series, filtered products, the causal/anticausal split of a
// two-sided rational filter, ARMA autocovariances, the estimator filter of a
// component in terms of the innovations, and the cross-correlation of two
// series.
//
// Filtered products: an input coefficient counts only when its magnitude
// exceeds 1e-30 (a NaN counts as 0), and a result below 1e-28 in magnitude
// is set to 0.
#include <algorithm>
#include <cmath>

#include "common/primitives.h"
#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

namespace {

constexpr int kProductPlaces = 1101;

double retained(double x) { return std::fabs(x) > 1e-30 ? x : 0.0; }

// out[0..p+q] = first(z) second(z) with the filtering rule; the inputs
// are copied first, so out may share storage with either.
void filteredProduct(const double* first, int p, const double* second, int q,
                     double* out) {
  double a[kProductPlaces] = {}, b[kProductPlaces] = {};
  for (int k = 0; k <= q; ++k) b[k] = retained(second[k]);
  for (int k = 0; k <= p; ++k) a[k] = retained(first[k]);
  if (p + q >= 0) std::fill(out, out + p + q + 1, 0.0);
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= q; ++j) out[i + j] += a[i] * b[j];
  for (int k = 0; k <= p + q; ++k)
    if (std::fabs(out[k]) < 1e-28) out[k] = 0;
}

}  // namespace

int lagpoly_(const double* x, const int* n, double* out) {
  out[0] = 1;
  for (int i = 0; i < *n; ++i) out[i + 1] = -x[i];
  return 0;
}

// 1 / a(B) by the recursion of the power series; products with a factor
// below 9.999999999999999e-31 in magnitude (or not a number) are skipped.
int polyinv_(const double* a, const int* p, const int* n, double* out) {
  constexpr double kSkip = 9.999999999999999e-31;
  out[0] = 1;
  for (int i = 1; i <= *n; ++i) out[i] = 0;
  for (int i = 1; i <= *n; ++i) {
    if (i <= *p) out[i] -= a[i];
    for (int j = 1; j <= std::min(i - 1, *p); ++j) {
      if (!(std::fabs(a[j]) >= kSkip) || !(std::fabs(out[i - j]) >= kSkip))
        continue;
      out[i] -= a[j] * out[i - j];
    }
  }
  return 0;
}

int ratser_(const double* num, const int* dnum, const double* den,
            const int* dden, const double* scale, const int* nout,
            double* out) {
  double d[60];
  d[0] = 1;
  for (int k = 1; k <= *dden; ++k) d[k] = den[k] / den[0];
  double y[614];
  const int terms = std::max(*nout, *dden);
  y[0] = num[0];
  for (int k = 1; k < terms; ++k) {
    double sum = 0;
    for (int j = 1; j <= std::min(k, *dden); ++j) sum += d[j] * y[k - j];
    y[k] = -sum + (k <= *dnum ? num[k] : 0.0);
  }
  for (int k = 0; k < *nout; ++k) out[k] = y[k] * *scale / den[0];
  return 0;
}

int polyconv_(const double* x, const double* y, const int* p, const int* q,
              double* out) {
  filteredProduct(x, *p, y, *q, out);
  return 0;
}

int polycorr_(const double* x, const double* y, const int* p, const int* q,
              double* out) {
  double copy[kProductPlaces] = {};
  std::copy(x, x + *p + 1, copy);
  for (int k = 0; k <= *q; ++k) out[*q - k] = y[k];
  double reversed[kProductPlaces] = {};
  std::copy(out, out + *q + 1, reversed);
  filteredProduct(copy, *p, reversed, *q, out);
  return 0;
}

int coefjoin_(const double* a, const double* b, const int* na, const int* nb,
              double* out) {
  const int n = *na + *nb;
  if (n >= 1) std::fill(out, out + n, 0.0);
  double fa[51] = {}, fb[51] = {}, product[kProductPlaces];
  lagpoly_(a, na, fa);
  lagpoly_(b, nb, fb);
  filteredProduct(fa, *na, fb, *nb, product);
  for (int k = 1; k <= n; ++k) out[k - 1] = -product[k];
  return 0;
}

int psiwts_(const double* ar, const double* ma, const int* p, const int* q,
            const int* n, double* out, const double* v) {
  double a[52];
  lagpoly_(ar, p, a);
  polyinv_(a, p, n, out);
  double b[51];
  b[0] = *v;
  for (int i = 0; i < *q; ++i) b[i + 1] = -ma[i] * *v;
  filteredProduct(b, *q, out, *n, out);
  return 0;
}

int crosscorr_(const double* x, const double* y, const int* nx, const int* ny,
               const int* r, double* out) {
  auto allSmall = [](const double* s, int n) {
    double big = 0;
    for (int i = 0; i < n; ++i) big = std::max(big, std::fabs(s[i]));
    return big <= 1e-8;
  };
  if (allSmall(x, *nx) || allSmall(y, *ny)) return 0;
  const int n = imin(*nx, *ny);
  double cx[730], cy[730];
  std::copy(x + *nx - n, x + *nx, cx);
  std::copy(y + *ny - n, y + *ny, cy);
  double vx = 0, vy = 0;
  if (n >= 1) {
    double mx = 0, my = 0;
    for (int t = 0; t < n; ++t) mx += cx[t], my += cy[t];
    mx /= n, my /= n;
    for (int t = 0; t < n; ++t) {
      cx[t] -= mx, cy[t] -= my;
      vx += cx[t] * cx[t], vy += cy[t] * cy[t];
    }
    vx /= n, vy /= n;
  }
  const double scale = 1 / std::sqrt(vx * vy);
  for (int k = 0; k <= *r; ++k) {
    double plus = 0, minus = 0;
    for (int t = 0; t <= n - 1 - k; ++t) {
      plus += cx[t + k] * cy[t];
      minus += cx[t] * cy[t + k];
    }
    out[1000 + k] = (plus / n) * scale;
    if (k > 0) out[1000 - k] = (minus / n) * scale;
  }
  return 0;
}

// X(F) D(B) + Y(B) C(F) = A(F) B(B), Y[0] = 0: the coefficient of each
// power B^s from F^degX to B^(degY + 1) is one equation.
int ratsplit_(const double* a, const int* dega, const double* b,
              const int* degb, const double* c, const int* degc,
              const double* d, const int* degd, double* x, int* degx, double* y,
              int* degy) {
  const int dx = std::max(*dega, *degc);
  const int dy = std::max(*degb, *degd);
  *degx = dx;
  *degy = dy;
  const int n = dx + dy + 2;
  double m[kSystemRows * kSystemColumns] = {};
  for (int r = 1; r <= n; ++r) {
    const int s = r - dx - 1;
    for (int k = 0; k <= dx; ++k)
      if (s + k >= 0 && s + k <= *degd) systemAt(m, r, 1 + k) = d[s + k];
    for (int l = 0; l <= dy; ++l)
      if (l - s >= 0 && l - s <= *degc) systemAt(m, r, dx + 2 + l) = c[l - s];
  }
  systemAt(m, n, dx + 2) = 1;
  double product[kProductPlaces];
  polycorr_(b, a, degb, dega, product);
  for (int r = 1; r <= n; ++r) {
    const int s = r - dx - 1;
    systemAt(m, r, n + 1) =
        (*dega + s >= 0 && s <= *degb) ? product[*dega + s] : 0.0;
  }
  const int one = 1;
  const int status = gjsolve_(m, &n, &one);
  if (status < 0) return status;
  for (int k = 0; k <= dx; ++k) x[k] = systemAt(m, k + 1, n + 1);
  for (int l = 0; l <= dy; ++l) y[l] = systemAt(m, dx + 2 + l, n + 1);
  return 0;
}

// Autocovariances of an ARMA model: theta theta* / (phi phi*) is split
// into w(B) / phi(B) + w(F) / phi(F), the constant shared equally.
int armacov_(const double* ar, const double* ma, const int* p, const int* q,
             const int* nlag, double* acov, double* acorr, double* var,
             const double* s, double* w, const int* nacf) {
  for (int k = 1; k <= *nlag; ++k) acov[k] = 0;
  const int m = imax(*p, *q);
  double phi[101] = {}, theta[102] = {};
  lagpoly_(ar, p, phi);
  lagpoly_(ma, q, theta);
  double c[kProductPlaces];
  polycorr_(theta, theta, q, q, c);
  auto lag = [&](int k) { return k <= *q ? c[*q + k] : 0.0; };
  if (*p == 0) {
    const int top = imin(*q, *nlag);
    for (int k = 0; k <= top; ++k) {
      acov[k] = *s * lag(k);
      if (k <= *nacf) acorr[k] = std::fabs(*s) < 1e-13 ? 0 : acov[k] / acov[0];
    }
    *var = acov[0];
    for (int k = *q + 1; k <= *nacf; ++k) acorr[k] = 0;
    return 0;
  }
  const int n = m + 1;
  double a[kSystemRows * kSystemColumns] = {};
  auto phiAt = [&](int x) { return x >= 0 && x <= *p ? phi[x] : 0.0; };
  for (int i = 1; i <= n; ++i) {
    for (int v = 1; v <= n; ++v) {
      double e = 0;
      if (v <= i) e += phiAt(i - v);
      if (v >= n - i + 1) e += phiAt(2 * n - i - v);
      systemAt(a, i, v) = e;
    }
    systemAt(a, i, n + 1) = lag(n - i);
  }
  const int one = 1;
  const int status = gjsolve_(a, &n, &one);
  if (status < 0) return status;
  double wl[102];
  for (int j = 0; j <= m; ++j) wl[j] = systemAt(a, n - j, n + 1);
  std::copy(wl, wl + m + 1, w);
  double psi[kProductPlaces];
  polyinv_(phi, p, nlag, psi);
  double g[kProductPlaces];
  filteredProduct(wl, m, psi, *nlag, g);
  acov[0] = *var = 2 * g[0] * *s;
  for (int k = 1; k <= *nlag; ++k) acov[k] = *s * g[k];
  for (int k = 0; k <= imin(*nlag, *nacf); ++k)
    acorr[k] = std::fabs(*s) < 1e-13 ? 0 : acov[k] / acov[0];
  return 0;
}

// Weights of V theta_c(B) theta_c(F) phi_n(F) / (phi_c(B) theta(F)) for
// lags -H..H: split into X(B) / phi_c(B) + Y(F) / theta(F) and expanded
// on each side; the F side is checked with the autocovariance routine.
int compflt_(const double* phic, const double* theta, const int* pc,
             const int* q, const double* thetac, const double* phin,
             const int* qc, const int* pn, const double* v, double* w,
             const int* h) {
  double joined[51];
  coefjoin_(phin, thetac, pn, qc, joined);
  const int g = *pn + *qc;
  double bigPhi[52], fullPhic[60], fullTheta[60], fullThetac[60];
  lagpoly_(joined, &g, bigPhi);
  lagpoly_(phic, pc, fullPhic);
  lagpoly_(theta, q, fullTheta);
  lagpoly_(thetac, qc, fullThetac);
  double x[61], y[61];
  int t = 0, u = 0;
  const int status = ratsplit_(fullThetac, qc, bigPhi, &g, fullPhic, pc,
                               fullTheta, q, x, &t, y, &u);
  if (status < 0) return status;
  const int terms = *h + 1;
  double past[551], future[551];
  ratser_(x, &t, fullPhic, pc, v, &terms, past);
  ratser_(y, &u, fullTheta, q, v, &terms, future);
  for (int k = 0; k <= *h; ++k) w[*h + k] = past[k];
  for (int k = 1; k <= *h; ++k) w[*h - k] = future[k];
  // The F side as an ARMA model: its autocovariances must exist.
  int first = 0;
  while (first <= u && y[first] == 0) ++first;
  double e[61];
  int count = 0;
  double variance = 0;
  if (first <= u) {
    const double y0 = y[first];
    count = u - first;
    for (int j = 0; j < count; ++j) e[j] = -y[first + j + 1] / y0;
    variance = (std::fabs(y0) * *v) * (std::fabs(y0) * *v);
  }
  double acov[13], acorr[13], var = 0, wout[102];
  const int lags = 12;
  return armacov_(theta, e, q, &count, &lags, acov, acorr, &var, &variance,
                  wout, &lags);
}

}  // namespace zov
