// Pseudo-spectra of the components, the search for their minimum, and the
// partial-fraction split of a ratio of cosine polynomials.
#include <algorithm>
#include <cmath>

#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

double psval_(const seatsLibraryStructure* work, const double* w) {
  const double *num, *den;
  int nn, nd;
  switch (work->componentSelector) {
    case PseudoSpectrum::kSeasonal:
      num = work->componentNum1, den = work->componentDen1;
      nn = work->componentNumLength1, nd = work->componentDenLength1;
      break;
    case PseudoSpectrum::kTransitory:
      num = work->componentNum3, den = work->componentDen3;
      nn = work->componentNumLength3, nd = work->componentDenLength3;
      break;
    case PseudoSpectrum::kModel:
      num = work->componentNum4, den = work->componentDen4;
      nn = work->componentNumLength4, nd = work->componentDenLength4;
      break;
    case PseudoSpectrum::kFifth:
      num = work->componentNum5, den = work->componentDen5;
      nn = work->componentNumLength5, nd = work->componentDenLength5;
      break;
    default:
      num = work->componentNum2, den = work->componentDen2;
      nn = work->componentNumLength2, nd = work->componentDenLength2;
      break;
  }
  double n = 0, d = 0;
  for (int k = 0; k < std::max(nn, nd); ++k) {
    const double t = std::cos(k * *w);
    if (k < nn) n += num[k] * t;
    if (k < nd) d += den[k] * t;
  }
  if (std::fabs(d) < 1e-13) d = d < 0 ? -1e-13 : 1e-13;
  return n / d;
}

// Minimum of a pseudo-spectrum by successive parabolas through three
// points, with expansions of the bracket when the points do not bend
// upward.  lo and hi bound the expansions and far parabolic steps only.
int psmin_(const seatsLibraryStructure* work, double* fmin, double* xmin,
           const double* lo, const double* hi, int* flag) {
  const double h = work->minSearchStep;
  const double tol = work->minSearchTolerance;
  const double x0 = work->minSearchStart;
  auto f = [work](double x) { return psval_(work, &x); };
  *flag = 0;
  int count = 0;
  double xl = x0 - h, xm = x0, xr = x0 + h;
  double fl = f(xl), fm = f(xm), fr = f(xr);
  double xt = *lo, ft = 0;
  bool converged = false;
  for (;;) {
    if (std::fabs(xl - xm) < 1e-12 || std::fabs(xr - xm) < 1e-12) break;
    const double sl = (fm - fl) / (xm - xl);
    const double sr = (fr - fm) / (xr - xm);
    if (sl < sr) {
      xt = xm - 0.5 * ((xr - xm) * sl - (xl - xm) * sr) / (sr - sl);
      const bool farLeft = xt < xl - 10 * h;
      if (farLeft || xt > xr + 10 * h) {
        // A far step: the end on the trial's side becomes the opposite end
        // and the bracket is rebuilt around the trial (10h the distance).
        double& nearX = farLeft ? xl : xr;
        double& nearF = farLeft ? fl : fr;
        double& oppX = farLeft ? xr : xl;
        double& oppF = farLeft ? fr : fl;
        const double bound = farLeft ? *lo : *hi;
        if (farLeft ? xt < bound : xt > bound) xt = (nearX + bound) / 2;
        ft = f(xt);
        ++count;
        oppX = nearX, oppF = nearF;
        if (ft >= oppF) {
          nearX = xt, nearF = ft;
          xm = (xl + xr) / 2, fm = f(xm);
        } else {
          xm = xt, fm = ft;
          nearX = xt + (farLeft ? -10 : 10) * h, nearF = f(nearX);
        }
      } else {
        if (std::fabs(xt - *hi) < 1e-4) xt = *hi;
        ft = f(xt);
        ++count;
        if (std::fabs(xt - xm) < tol || std::fabs(xt - xl) < tol ||
            std::fabs(xt - xr) < tol) {
          converged = true;
          break;
        }
        if (xt >= xm) {
          xl = xm, fl = fm;
          if (xt > xr) {
            xm = xr, fm = fr;
            xr = xt, fr = ft;
          } else {
            xm = xt, fm = ft;
          }
        } else {
          xr = xm, fr = fm;
          if (xt < xl) {
            xm = xl, fm = fl;
            xl = xt, fl = ft;
          } else {
            xm = xt, fm = ft;
          }
        }
      }
    } else {
      // Expand toward the side where the values fall: the trial moves out
      // by 25h (halfway to the bound if that passes it), then halves back
      // toward the bracket until it is no higher than the middle value.
      const bool right = !(*hi < xr || (xl > *lo && fr > fl));
      const double edge = right ? xr : xl;
      xt = right ? xr + 25 * h : xl - 25 * h;
      if (right ? xt > *hi : xt < *lo) xt = ((right ? *hi : *lo) + edge) / 2;
      bool stop = false;
      for (;;) {
        const double value = f(xt);
        ++count;
        ft = value;
        if (value <= fm) {
          if (right) {
            xl = xm, fl = fm;
            xm = xr, fm = fr;
            xr = xt, fr = ft;
          } else {
            xr = xm, fr = fm;
            xm = xl, fm = fl;
            xl = xt, fl = ft;
          }
          break;
        }
        xt = (xt + edge) / 2;
        if (count > 50) {
          stop = true;
          break;
        }
      }
      if (stop) break;
    }
    if (count > 50) break;
  }
  if (!converged) *flag = 1;
  *xmin = xt;
  *fmin = ft;
  return 0;
}

// V = Q1 D2 + Q2 D1 imposed on the first na + nb - 2 cosine coefficients;
// column j of the Q1 block is cos(j w) D2(w), of the Q2 block cos(j w) D1(w).
int parfrac_(const double* v, const int* /*nv*/, const double* d1,
             const int* na, const double* d2, const int* nb, double* q1,
             int* m1, double* q2, int* m2) {
  const int la = *na, lb = *nb;
  const int n = la + lb - 2;
  double a[kSystemRows * kSystemColumns] = {};
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < lb; ++k)
      for (int j = 0; j <= la - 2; ++j)
        systemAt(a, 1 + (pass == 0 ? k + j : std::abs(k - j)), 1 + j) += d2[k];
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < la; ++k)
      for (int j = 0; j <= lb - 2; ++j)
        systemAt(a, 1 + (pass == 0 ? k + j : std::abs(k - j)), la + j) += d1[k];
  }
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) systemAt(a, i, j) *= 0.5;
  for (int i = 0; i < n; ++i) systemAt(a, i + 1, n + 1) = v[i];
  if (n > 0) {
    const int status = gjsolveInclusive(a, n, 1);
    if (status < 0) return status;
  }
  for (int j = 0; j <= la - 2; ++j) q1[j] = systemAt(a, j + 1, n + 1);
  *m1 = la - 1;
  for (int j = 0; j <= lb - 2; ++j) q2[j] = systemAt(a, la + j, n + 1);
  *m2 = lb - 1;
  return 0;
}

}  // namespace zov
