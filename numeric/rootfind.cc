#include "numeric/rootfind.h"

#include <algorithm>
#include <cmath>

#include "numeric/one_based.h"
#include "numeric/power.h"

namespace zov {

namespace {
// A magnitude rounded to single precision, as the error bounds take it.
inline double single(double x) { return static_cast<float>(x); }
}  // namespace

void rpqdiv(int count, double u, double v, const double* p, double* q,
            double& r1, double& r2) {
  const oneBased<const double> P(p, count);
  const oneBased<double> Q(q, count);
  double b = P(1);
  Q(1) = b;
  double a = P(2) - u * b;
  Q(2) = a;
  for (int i = 3; i <= count; ++i) {
    const double c = P(i) - u * a - v * b;
    Q(i) = c;
    b = a;
    a = c;
  }
  r1 = a;
  r2 = b;
}

void rpquad(double a, double b1, double c, double& sr, double& si, double& lr,
            double& li) {
  if (dbleq(a, 0.0)) {
    sr = dbleq(b1, 0.0) ? 0.0 : -c / b1;
    lr = 0.0;
    si = li = 0.0;
    return;
  }
  if (dbleq(c, 0.0)) {
    sr = 0.0;
    lr = -b1 / a;
    si = li = 0.0;
    return;
  }
  // The discriminant, computed so as to avoid overflow.
  const double b = b1 / 2.0;
  double e, d;
  if (std::fabs(b) >= std::fabs(c)) {
    e = 1.0 - (a / b) * (c / b);
    d = std::sqrt(std::fabs(e)) * std::fabs(b);
  } else {
    e = b * (b / std::fabs(c)) - (c >= 0 ? a : -a);
    d = std::sqrt(std::fabs(e)) * std::sqrt(std::fabs(c));
  }
  if (e < 0) {
    sr = lr = -b / a;
    si = std::fabs(d / a);
    li = -si;
    return;
  }
  if (b >= 0) d = -d;
  lr = (-b + d) / a;
  sr = dbleq(lr, 0.0) ? 0.0 : (c / lr) / a;
  si = li = 0.0;
}

void rpscal(rootFinderWork& w, int& type) {
  const int n = w.n;
  rpqdiv(n, w.u, w.v, w.k, w.qk, w.c, w.d);
  if (std::fabs(w.c) <= std::fabs(w.k[n - 1]) * 100.0 * w.eta &&
      std::fabs(w.d) <= std::fabs(w.k[n - 2]) * 100.0 * w.eta) {
    type = 3;
    return;
  }
  if (std::fabs(w.d) >= std::fabs(w.c)) {
    type = 2;
    w.e = w.a / w.d;
    w.f = w.c / w.d;
    w.g = w.u * w.b;
    w.h = w.v * w.b;
    w.a3 = (w.a + w.g) * w.e + w.h * (w.b / w.d);
    w.a1 = w.b * w.f - w.a;
    w.a7 = (w.f + w.u) * w.a + w.h;
    return;
  }
  type = 1;
  w.e = w.a / w.c;
  w.f = w.d / w.c;
  w.g = w.u * w.e;
  w.h = w.v * w.b;
  w.a3 = w.a * w.e + (w.h / w.c + w.g) * w.b;
  w.a1 = w.b - w.a * (w.d / w.c);
  w.a7 = w.a + w.g * w.d + w.h * w.f;
}

void rpkpoly(rootFinderWork& w, int type) {
  const int n = w.n;
  if (type == 3) {
    // Use the unscaled form of the recurrence.
    w.k[0] = 0.0;
    w.k[1] = 0.0;
    for (int i = 3; i <= n; ++i) w.k[i - 1] = w.qk[i - 3];
    return;
  }
  const double t = type == 1 ? w.b : w.a;
  if (std::fabs(w.a1) > std::fabs(t) * 10.0 * w.eta) {
    // Scaled form, using a7 / a1 and a3 / a1.
    w.a7 /= w.a1;
    w.a3 /= w.a1;
    w.k[0] = w.qp[0];
    w.k[1] = w.qp[1] - w.a7 * w.qp[0];
    for (int i = 3; i <= n; ++i)
      w.k[i - 1] = w.a3 * w.qk[i - 3] - w.a7 * w.qp[i - 2] + w.qp[i - 1];
    return;
  }
  // a1 is nearly zero: the special form of the recurrence.
  w.k[0] = 0.0;
  w.k[1] = -w.a7 * w.qp[0];
  for (int i = 3; i <= n; ++i)
    w.k[i - 1] = w.a3 * w.qk[i - 3] - w.a7 * w.qp[i - 2];
}

void rpqfnew(rootFinderWork& w, int type, double& uu, double& vv) {
  if (type == 3) {
    uu = vv = 0.0;
    return;
  }
  double a4, a5;
  if (type == 2) {
    a4 = (w.a + w.g) * w.f + w.h;
    a5 = (w.f + w.u) * w.c + w.v * w.d;
  } else {
    a4 = w.a + w.u * w.b + w.h * w.f;
    a5 = w.c + (w.u + w.v * w.f) * w.d;
  }
  const int n = w.n, nn = w.nn;
  const double b1 = -w.k[n - 1] / w.p[nn - 1];
  const double b2 = -(w.k[n - 2] + b1 * w.p[n - 1]) / w.p[nn - 1];
  const double c1 = w.v * b2 * w.a1;
  const double c2 = b1 * w.a7;
  const double c3 = b1 * b1 * w.a3;
  const double c4 = c1 - c2 - c3;
  const double den = a5 + b1 * a4 - c4;
  if (dbleq(den, 0.0)) {
    uu = vv = 0.0;
    return;
  }
  uu = w.u - (w.u * (c3 + c2) + w.v * (b1 * w.a1 + b2 * w.a7)) / den;
  vv = w.v * (1.0 + c4 / den);
}

void rpquadit(rootFinderWork& w, double uu, double vv, int& nz) {
  nz = 0;
  bool tried = false;
  w.u = uu;
  w.v = vv;
  int j = 0;
  double relstp = 0, omp = 0;
  int type = 0;
  for (;;) {
    rpquad(1.0, w.u, w.v, w.szr, w.szi, w.lzr, w.lzi);
    // Two real zeros whose moduli differ by more than 1 percent: not a
    // quadratic factor worth iterating on.
    if (std::fabs(std::fabs(w.szr) - std::fabs(w.lzr)) >
        0.01 * std::fabs(w.lzr))
      return;
    rpqdiv(w.nn, w.u, w.v, w.p, w.qp, w.a, w.b);
    const double mp = std::fabs(w.a - w.szr * w.b) + std::fabs(w.szi * w.b);
    // A rigorous bound on the rounding error in evaluating p.
    const double zm = std::sqrt(std::fabs(single(w.v)));
    double ee = 2.0 * std::fabs(single(w.qp[0]));
    const double t = -w.szr * w.b;
    for (int i = 2; i <= w.n; ++i)
      ee = ee * zm + std::fabs(single(w.qp[i - 1]));
    ee = ee * zm + std::fabs(w.a + t);
    ee = (5.0 * w.mre + 4.0 * w.are) * ee -
         (5.0 * w.mre + 2.0 * w.are) *
             (std::fabs(w.a + t) + std::fabs(single(w.b)) * zm) +
         2.0 * w.are * std::fabs(t);
    if (mp <= 20.0 * ee) {
      nz = 2;
      return;
    }
    ++j;
    if (j > 20) return;
    if (j >= 2 && !(relstp > 0.01 || mp < omp || tried)) {
      // A cluster appears to stall the convergence: five fixed-shift steps
      // with a quadratic close to the cluster.
      const double r = std::sqrt(relstp < w.eta ? w.eta : relstp);
      w.u -= w.u * r;
      w.v += w.v * r;
      rpqdiv(w.nn, w.u, w.v, w.p, w.qp, w.a, w.b);
      for (int i = 0; i < 5; ++i) {
        rpscal(w, type);
        rpkpoly(w, type);
      }
      tried = true;
      j = 0;
    }
    omp = mp;
    rpscal(w, type);
    rpkpoly(w, type);
    rpscal(w, type);
    double ui, vi;
    rpqfnew(w, type, ui, vi);
    if (dbleq(vi, 0.0)) return;
    relstp = std::fabs((vi - w.v) / vi);
    w.u = ui;
    w.v = vi;
  }
}

void rprealit(rootFinderWork& w, double& sss, int& nz, int& iflag) {
  nz = 0;
  double s = sss;
  iflag = 0;
  int j = 0;
  double t = 0, omp = 0;
  const int n = w.n, nn = w.nn;
  for (;;) {
    double pv = w.p[0];
    w.qp[0] = pv;
    for (int i = 2; i <= nn; ++i) {
      pv = pv * s + w.p[i - 1];
      w.qp[i - 1] = pv;
    }
    const double mp = std::fabs(pv);
    const double ms = std::fabs(s);
    // A rigorous bound on the error in evaluating p.
    double ee = (w.mre / (w.are + w.mre)) * std::fabs(single(w.qp[0]));
    for (int i = 2; i <= nn; ++i) ee = ee * ms + std::fabs(single(w.qp[i - 1]));
    if (mp <= 20.0 * ((w.are + w.mre) * ee - w.mre * mp)) {
      nz = 1;
      w.szr = s;
      w.szi = 0.0;
      return;
    }
    ++j;
    if (j > 10) return;
    if (j >= 2 && std::fabs(t) <= 0.0010000000474974513 * std::fabs(s - t) &&
        mp > omp) {
      // A cluster of zeros near the real axis: let the fixed-shift stage
      // try a quadratic iteration.
      iflag = 1;
      sss = s;
      return;
    }
    omp = mp;
    double kv = w.k[0];
    w.qk[0] = kv;
    for (int i = 2; i <= n; ++i) {
      kv = kv * s + w.k[i - 1];
      w.qk[i - 1] = kv;
    }
    if (std::fabs(kv) > std::fabs(w.k[n - 1]) * 10.0 * w.eta) {
      // Scaled form of the recurrence when k is not zero at s.
      t = -pv / kv;
      w.k[0] = w.qp[0];
      for (int i = 2; i <= n; ++i) w.k[i - 1] = t * w.qk[i - 2] + w.qp[i - 1];
    } else {
      w.k[0] = 0.0;
      for (int i = 2; i <= n; ++i) w.k[i - 1] = w.qk[i - 2];
    }
    kv = w.k[0];
    for (int i = 2; i <= n; ++i) kv = kv * s + w.k[i - 1];
    t = 0.0;
    if (std::fabs(kv) > std::fabs(w.k[n - 1]) * 10.0 * w.eta) t = -pv / kv;
    s += t;
  }
}

void rpfixsh(rootFinderWork& w, int l2, int& nz) {
  nz = 0;
  double betav = 0.25, betas = 0.25;
  double oss = w.sr, ovv = w.v;
  double otv = 0, ots = 0;
  int type = 0;
  // Evaluate p by synthetic division.
  rpqdiv(w.nn, w.u, w.v, w.p, w.qp, w.a, w.b);
  rpscal(w, type);
  for (int j = 1; j <= l2; ++j) {
    // The next shift polynomial and the estimates of v and of s.
    rpkpoly(w, type);
    rpscal(w, type);
    double ui, vi;
    rpqfnew(w, type, ui, vi);
    const double vv = vi;
    double ss = 0.0;
    if (!dbleq(w.k[w.n - 1], 0.0)) ss = -w.p[w.nn - 1] / w.k[w.n - 1];
    double tv = 1.0, ts = 1.0;
    if (j != 1 && type != 3) {
      // Relative measures of convergence of the s and v sequences.
      if (!dbleq(vv, 0.0)) tv = std::fabs((vv - ovv) / vv);
      if (!dbleq(ss, 0.0)) ts = std::fabs((ss - oss) / ss);
      // When decreasing, multiply the two most recent measures.
      const double tvv = tv < otv ? tv * otv : 1.0;
      const double tss = ts < ots ? ts * ots : 1.0;
      const bool vpass = tvv < betav;
      const bool spass = tss < betas;
      if (vpass || spass) {
        // At least one sequence passed: save the state and iterate, first
        // on the faster of the two.
        const double svu = w.u, svv = w.v;
        for (int i = 0; i < w.n; ++i) w.svk[i] = w.k[i];
        double s = ss;
        bool vtry = false, stry = false;
        enum {
          kQuadratic,
          kReal,
          kRestore
        } step = (spass && (!vpass || tss < tvv)) ? kReal : kQuadratic;
        for (;;) {
          if (step == kQuadratic) {
            rpquadit(w, ui, vi, nz);
            if (nz > 0) return;
            vtry = true;
            betav *= 0.25;
            if (stry || !spass) {
              step = kRestore;
              continue;
            }
            for (int i = 0; i < w.n; ++i) w.k[i] = w.svk[i];
            step = kReal;
            continue;
          }
          if (step == kReal) {
            int iflag = 0;
            rprealit(w, s, nz, iflag);
            if (nz > 0) return;
            stry = true;
            betas *= 0.25;
            if (iflag != 0) {
              // An almost double real zero: try a quadratic iteration.
              ui = -(s + s);
              vi = s * s;
              step = kQuadratic;
              continue;
            }
            step = kRestore;
            continue;
          }
          // Restore the saved state.
          w.u = svu;
          w.v = svv;
          for (int i = 0; i < w.n; ++i) w.k[i] = w.svk[i];
          if (vpass && !vtry) {
            step = kQuadratic;
            continue;
          }
          // Recompute qp and the scalars to go on with the second stage.
          rpqdiv(w.nn, w.u, w.v, w.p, w.qp, w.a, w.b);
          rpscal(w, type);
          break;
        }
      }
    }
    ovv = vv;
    oss = ss;
    otv = tv;
    ots = ts;
  }
}

namespace {
constexpr double kScaleLargest = 1.797e30;
constexpr double kScaleSmallest = 1e-38;
constexpr double kScaleLow = 1.999999999999997e-24;  // smallest / eta
constexpr double kLn10 = 2.302585092994046;
constexpr double kBoundReduction = 0.10000000149011612;

// Scales w.p(1 .. nn) by a power of 10 (see the header on scaling).
void scalePoly(rootFinderWork& w) {
  double mx = 0, mn = kScaleLargest;
  for (int i = 0; i < w.nn; ++i) {
    const double x = std::fabs(w.p[i]);
    if (x > mx) mx = x;
    if (!dbleq(x, 0.0) && x < mn) mn = x;
  }
  double sc = kScaleLow / mn;
  double factor = 1;
  if (sc <= 1) {
    if (mx < 10) return;
    // Largest modulus into [1, 10).
    factor = powovf(10.0, -std::floor(std::log10(mx)));
  } else {
    if (mx > kScaleLargest / sc) return;
    if (dbleq(sc, 0.0)) sc = kScaleSmallest;
    const int l = static_cast<int>(std::log(sc) / kLn10 + 0.5);
    factor = powovf(10.0, l);
  }
  if (dbleq(factor, 1.0)) return;
  for (int i = 0; i < w.nn; ++i) w.p[i] *= factor;
}

// Lower bound on the moduli of the zeros of w.p: Newton's method on the
// Cauchy polynomial of the coefficient moduli.
double zeroBound(const rootFinderWork& w) {
  const int n = w.n, nn = w.nn;
  double pt[kRootFinderCapacity];
  for (int i = 0; i < nn; ++i) pt[i] = std::fabs(w.p[i]);
  pt[nn - 1] = -pt[nn - 1];
  double x = expovf((std::log(-pt[nn - 1]) - std::log(pt[0])) / n);
  if (!dbleq(pt[n - 1], 0.0)) x = std::min(x, -pt[nn - 1] / pt[n - 1]);
  for (;;) {
    const double xm = x * kBoundReduction;
    double ff = pt[0];
    for (int i = 1; i < nn; ++i) ff = ff * xm + pt[i];
    if (ff <= 0) break;
    x = xm;
  }
  double dx = x;
  while (std::fabs(dx / x) > 0.005) {
    double ff = pt[0], df = ff;
    for (int i = 1; i < n; ++i) {
      ff = ff * x + pt[i];
      df = df * x + ff;
    }
    ff = ff * x + pt[nn - 1];
    dx = ff / df;
    x -= dx;
  }
  return x;
}

// The derivative as the first shift polynomial, then five steps without
// shift.
void noShiftSteps(rootFinderWork& w) {
  const int n = w.n, nn = w.nn;
  for (int i = 2; i <= n; ++i) w.k[i - 1] = (nn - i) * w.p[i - 1] / n;
  w.k[0] = w.p[0];
  const double aa = w.p[nn - 1], bb = w.p[n - 1];
  bool zerok = dbleq(w.k[n - 1], 0.0);
  for (int jj = 0; jj < 5; ++jj) {
    if (!zerok) {
      const double t = -aa / w.k[n - 1];
      for (int j = n; j >= 2; --j) w.k[j - 1] = t * w.k[j - 2] + w.p[j - 1];
      w.k[0] = w.p[0];
      zerok = std::fabs(w.k[n - 1]) <= std::fabs(bb) * 10.0 * w.eta;
    } else {
      for (int j = n; j >= 2; --j) w.k[j - 1] = w.k[j - 2];
      w.k[0] = 0.0;
      zerok = dbleq(w.k[n - 1], 0.0);
    }
  }
}
}  // namespace

void rpzeros(rootFinderWork& w, const double* op, int& degree, double* zeror,
             double* zeroi, int& fail) {
  w.eta = w.are = w.mre = kRootFinderEta;
  fail = 0;
  w.n = degree;
  w.nn = degree + 1;
  // A zero leading coefficient, or a coefficient that is not a number: the
  // bound and shift iterations would never end on the latter.
  const bool finite = std::all_of(op, op + degree + 1,
                                  [](double c) { return std::isfinite(c); });
  if (dbleq(op[0], 0.0) || !finite) {
    fail = 1;
    degree = 0;
    return;
  }
  while (w.nn > 1 && dbleq(op[w.nn - 1], 0.0)) {
    const int j = degree - w.n;
    zeror[j] = zeroi[j] = 0;
    --w.nn;
    --w.n;
  }
  for (int i = 0; i < w.nn; ++i) w.p[i] = op[i];
  double xx = kShiftStart, yy = -kShiftStart;
  double temp[kRootFinderCapacity];
  while (w.n > 2) {
    scalePoly(w);
    const double bnd = zeroBound(w);
    noShiftSteps(w);
    const int n = w.n;
    for (int i = 0; i < n; ++i) temp[i] = w.k[i];
    int nz = 0;
    for (int cnt = 1; cnt <= 20 && nz == 0; ++cnt) {
      const double xxx = kShiftRotationCos * xx - kShiftRotationSin * yy;
      yy = kShiftRotationSin * xx + kShiftRotationCos * yy;
      xx = xxx;
      w.sr = bnd * xx;
      w.si = bnd * yy;
      w.u = -2 * w.sr;
      w.v = bnd;
      rpfixsh(w, 20 * cnt, nz);
      if (nz == 0)
        for (int i = 0; i < n; ++i) w.k[i] = temp[i];
    }
    if (nz == 0) {
      fail = 1;
      degree -= w.n;
      return;
    }
    const int j = degree - w.n;
    zeror[j] = w.szr;
    zeroi[j] = w.szi;
    w.nn -= nz;
    w.n = w.nn - 1;
    for (int i = 0; i < w.nn; ++i) w.p[i] = w.qp[i];
    if (nz == 2) {
      zeror[j + 1] = w.lzr;
      zeroi[j + 1] = w.lzi;
    }
  }
  if (w.n == 2) {
    rpquad(w.p[0], w.p[1], w.p[2], zeror[degree - 2], zeroi[degree - 2],
           zeror[degree - 1], zeroi[degree - 1]);
  } else if (w.n == 1) {
    zeror[degree - 1] = -w.p[1] / w.p[0];
    zeroi[degree - 1] = 0;
  }
}

}  // namespace zov
