#include "numeric/beta.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/missing.h"
#include "numeric/normal.h"
#include "numeric/power.h"

namespace zov {

namespace {

constexpr double kLogSqrt2Pi = 0.9189385332046728;
constexpr double kTinyArgument = 2.225073858507202e-308;
constexpr double kHalfUlp = 1.110223024625157e-16;

// Horner's rule over coefficients listed lowest power first.
template <std::size_t N>
double hornerLow(const double (&c)[N], double x) {
  double r = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) r = r * x + c[i];
  return r;
}

}  // namespace

double log1px(double x) {
  if (std::fabs(x) > 0.03125) return std::log(1.0 + x);
  // ln(1 + x) = 2 atanh(t / 2) with t = x / (1 + x/2), by a rational form in
  // t^2.
  const double t = x / (1.0 + x / 2.0);
  const double t2 = t * t;
  return t + t * t2 * (0.08333333333333427 - 0.0023812878804825234 * t2) /
                 (1.0 - 0.178575454351365 * t2);
}

double stirlc(double x) {
  const double s = 1.0 / (x * x);
  return (1.0 / x) *
         (1.0 / 12.0 +
          s * (-1.0 / 360.0 +
               s * (1.0 / 1260.0 +
                    s * (-1.0 / 1680.0 +
                         s * (1.0 / 1188.0 + s * (-691.0 / 360360.0))))));
}

double lgammx(double x) {
  if (!(x > kTinyArgument)) return kLgammaBad;
  if (std::fabs(x - 1.0) < kHalfUlp || std::fabs(x - 2.0) < kHalfUlp)
    return 0.0;
  if (x >= 15.0) return kLogSqrt2Pi - x + (x - 0.5) * std::log(x) + stirlc(x);
  // Reduce to y in [1, 2]: Gamma(x) = f Gamma(y).
  double f = 1.0, y = x;
  while (y < 1.0) {
    f /= y;
    y += 1.0;
  }
  while (y > 2.0) {
    y -= 1.0;
    f *= y;
  }
  if (std::fabs((x - 0.5) - std::trunc(x)) < kHalfUlp)
    return std::log(f) - 0.12078223763524522;  // ln Gamma(1.5)
  // Rational approximations of ln Gamma on [1, 1.5) about 1 and on
  // [1.5, 2] about 2, lowest power first.
  static constexpr double n1[7] = {-0.5772156649015329, -0.8017986934675778,
                                   0.2079812846119617,  0.7494577256954738,
                                   0.36252537533106266, 0.05692342633165193,
                                   0.002126546376940967};
  static constexpr double d1[6] = {2.8139668163177345,   2.9550965510668346,
                                   1.4276752135116328,   0.31469269123782706,
                                   0.026724016735058816, 0.0005124543681927987};
  static constexpr double n2[7] = {0.42278433509846713,  0.9712118746069075,
                                   0.8058203645027399,   0.3098673634213962,
                                   0.05678875296955259,  0.004410493669232917,
                                   9.627912858833401e-05};
  static constexpr double d2[6] = {
      1.5344580849517535,  0.8949255863507323,    0.24611091348667924,
      0.03194668377437606, 0.0016767266689027731, 2.1326962979603636e-05};
  if (y < 1.5) {
    const double c = y - 1.0;
    return std::log(f) + c * hornerLow(n1, c) / (1.0 + c * hornerLow(d1, c));
  }
  const double d = y - 2.0;
  return std::log(f) + d * hornerLow(n2, d) / (1.0 + d * hornerLow(d2, d));
}

double lbeta(double a, double b) {
  if (!(a > 0) || !(b > 0)) return kLbetaBad;
  const double p = std::min(a, b), q = std::max(a, b);
  if (q < 15.0) return lgammx(q) + lgammx(p) - lgammx(p + q);
  return (q - 0.5 + p) * log1px(-p / (p + q)) + p - p * std::log(q) +
         lgammx(p) + stirlc(q) - stirlc(p + q);
}

int lmvgamma(double x, int p, double& out) {
  out = kMissing;
  const double y = x - (p - 1) / 2.0;
  if (p <= 0 || !(y > 0)) return 1;
  // Terms ln Gamma(y + j/2), j = 0 .. p-1; each is had from the one two
  // places back by ln Gamma(z + 1) = ln z + ln Gamma(z).
  const double t0 = lgammx(y);
  if (t0 == kLgammaBad) return 1;
  double sum = 0.28618247146235004 * p * (p - 1) + t0;
  if (p > 1) {
    const double t1 = lgammx(y + 0.5);
    if (t1 == kLgammaBad) return 1;
    sum += t1;
    double chain[2] = {t0, t1};
    for (int j = 2; j < p; ++j) {
      const double z = y + (j - 2) / 2.0;
      chain[j % 2] = std::log(z) + chain[j % 2];
      sum += chain[j % 2];
    }
  }
  out = sum;
  return 0;
}

namespace {

// The continued fraction of the incomplete beta ratio for I_w(A, v), with
// the shift A -> A + 1 when A < 1.  On success `ratio` holds I_w(A, v)
// (given the density of the beta distribution at w); false when 399 terms
// did not converge.
bool betaFraction(double w, double shapeA, double shapeV, double density,
                  double tolerance, double& ratio) {
  const double cc = shapeA < 1.0 ? shapeA + 1.0 : shapeA;
  const double dd = cc + shapeV;
  const double r = (1.0 - w) / w;
  const double step = 2.0 * r;
  double alpha = r * cc * (cc + 1.0);
  double phi = cc * step;
  double g = dd, h = -(shapeV - 1.0) * cc, iota = dd, j = cc - shapeV;
  double k = 1.0, l = 1.0, s = 0.0, nn = 1.0;
  double e = 1.0, o = 0.0;
  bool converged = false;
  for (int i = 1; i <= 399; ++i) {
    if (std::fabs(e - o) < tolerance * e) {
      converged = true;
      break;
    }
    const double q = alpha + phi + step;
    const double rr = iota / q;
    const double ha = h / alpha;
    k = k * ha + l;
    l = l * rr + k;
    s = nn + ha * s;
    nn = s + rr * nn;
    phi += 2.0 * step;
    alpha = q + phi;
    o = e;
    if (l != 0.0) {
      int ex = 0;
      const double fraction = std::frexp(l, &ex);
      if (std::abs(ex) > 354) {
        const double scale = std::ldexp(1.0, -ex);
        k *= scale;
        s *= scale;
        nn *= scale;
        l = fraction;
      }
      e = nn / l;
    } else {
      e = kLargestDouble;
    }
    j += 2.0;
    g += 2.0;
    h += j;
    iota += g;
  }
  if (!converged) return false;
  const double pf = shapeA >= 1.0
                        ? e / cc
                        : ((1.0 - w) + (dd - 1.0) * w * e / cc) / (cc - 1.0);
  ratio = w * density * pf;
  return true;
}

// Whether the ratio is better computed for the upper tail (1 - x with the
// shapes exchanged).
bool exchangeFor(double x, double a, double b) {
  return x * (a + b) > a + 2.0 * std::sqrt(a * b / (a + b + 1.0)) ||
         6.0 * x + x * (a + b) > 3.0 + a;
}

}  // namespace

// The incomplete beta ratio by its continued fraction, working on the tail
// that converges fastest, with Paulson's normal approximation for very large
// shapes.
int ibeta(double x, double a, double b, double& value, double& density) {
  if (a > 2147483647.0 || b > 2147483647.0) return 1;
  if (!(x >= 0 && x <= 1) || !(a > 0) || !(b > 0)) {
    value = -1.0;
    density = 0.0;
    return -1;
  }
  if (x == 0.0 || x == 1.0) {
    value = x;
    density = 0.0;
    return 0;
  }
  const double logDensity =
      (a - 1.0) * std::log(x) + (b - 1.0) * log1px(-x) - lbeta(a, b);
  if (logDensity < kExpMin) {
    value = x > a / (a + b) ? 1.0 : 0.0;
    density = 0.0;
    return 0;
  }
  density = expovf(logDensity);
  const bool exchanged = exchangeFor(x, a, b);
  const double w = exchanged ? 1.0 - x : x;
  double ratio = 0;
  if (betaFraction(w, exchanged ? b : a, exchanged ? a : b, density,
                   8.881784197001256e-16, ratio)) {
    value = exchanged ? 1.0 - ratio : ratio;
  } else if ((a > 5000 && b > 100) || (b > 5000 && a > 100)) {
    // Paulson's normal approximation to the F distribution.
    const double y = std::cbrt(b * x / (a * (1.0 - x)));
    value = nrmphi(((1.0 - 1.0 / (9.0 * b)) * y - (1.0 - 1.0 / (9.0 * a))) /
                   std::sqrt(1.0 / (9.0 * a) + y * y / (9.0 * b)));
  } else {
    value = -1.0;
    density = 0.0;
    return -1;
  }
  value = std::clamp(value, 0.0, 1.0);
  // A tail below the smallest normal number is 0, as it is when the density
  // itself is below it: no p-value, printed or saved, is a denormal.
  if (value < std::numeric_limits<double>::min()) value = 0.0;
  return 0;
}

double ttail2(double t2, int df) {
  const double w = df / (df + t2);
  double value = 0, density = 0;
  if (ibeta(w, df / 2.0, 0.5, value, density) != 0) return kTailFailed;
  return value;
}

double ftail(double f, double df1, double df2) {
  if (f < 0 || df1 <= 0 || df2 <= 0) return kTailRejected;
  if (f == 0) return 1.0;
  const double w = df2 / (f * df1 + df2);
  if (w == 0) return 0.0;
  double value = 0, density = 0;
  if (ibeta(w, df2 / 2.0, df1 / 2.0, value, density) != 0) return kTailFailed;
  return value;
}

double ftailchk(double& f, int df1, int df2) {
  const double r = ftail(f, df1, df2);
  if (r == kTailRejected) {
    f = 0.0;
    return 1.0;
  }
  return r;
}

// ---- inversion ---------------------------------------------------------

namespace {

constexpr double kLowBound = 2.225073858507202e-293;
constexpr double kHighBound = 0.999999999999889;

// Both tails of I_x(a, b), each computed without cancellation where it is
// the directly computed one; false when the fraction did not converge.
bool betaTails(double x, double a, double b, double tolerance, double& lower,
               double& upper, double& density) {
  if (x <= 0.0 || x >= 1.0) {
    lower = x <= 0.0 ? 0.0 : 1.0;
    upper = 1.0 - lower;
    density = 0.0;
    return true;
  }
  const double logDensity =
      (a - 1.0) * std::log(x) + (b - 1.0) * log1px(-x) - lbeta(a, b);
  density = std::exp(logDensity);
  const bool exchanged = exchangeFor(x, a, b);
  const double w = exchanged ? 1.0 - x : x;
  double ratio = 0;
  if (density == 0.0) {
    ratio = 0.0;
  } else if (!betaFraction(w, exchanged ? b : a, exchanged ? a : b, density,
                           tolerance, ratio)) {
    return false;
  }
  ratio = std::clamp(ratio, 0.0, 1.0);
  lower = exchanged ? 1.0 - ratio : ratio;
  upper = exchanged ? ratio : 1.0 - ratio;
  return true;
}

// Solves I_x(pp, qq) = alpha (the lower tail, alpha <= 0.5 as a rule) for x.
bool betaQuantile(double alpha, double pp, double qq, double tolerance,
                  double& x) {
  double lo, up, dens;
  if (!betaTails(kLowBound, pp, qq, tolerance, lo, up, dens)) return false;
  const double atLow = lo;
  if (!betaTails(kHighBound, pp, qq, tolerance, lo, up, dens)) return false;
  const double atHigh = lo;
  if (!(atLow <= alpha && alpha <= atHigh)) return false;
  // Starting value: the normal deviate of the tail, then a Wilson-Hilferty
  // or a moment approximation.
  double r = std::sqrt(-2.0 * std::log(alpha));
  r -= (2.30753 + 0.27061 * r) / (1.0 + 0.99229 * r + 0.04481 * r * r);
  double x0;
  const bool bothAboveOne = pp > 1.0 && qq > 1.0;
  if (bothAboveOne) {
    const double v = (r * r - 3.0) / 6.0;
    const double s = 1.0 / (2.0 * pp - 1.0), t = 1.0 / (2.0 * qq - 1.0);
    const double hh = 2.0 / (s + t);
    const double w =
        r * std::sqrt(v + hh) / hh - (t - s) * (0.8333 + v - 0.6666 / hh);
    x0 = pp / (pp + qq * std::exp(2.0 * w));
  } else {
    x0 =
        pp / (pp + qq) - r * std::sqrt(pp * qq / ((pp + qq) * (1.0 + pp + qq)));
    if (x0 < 1e-9) x0 = std::exp(std::log(alpha) / pp);
  }
  x = std::clamp(x0, kLowBound, kHighBound);
  // Newton (Halley when both shapes exceed 1) refinements.
  for (int i = 0; i < 30; ++i) {
    double lower, upper, density;
    if (!betaTails(x, pp, qq, tolerance, lower, upper, density)) break;
    const double d = lower - alpha;
    if (std::fabs(d) < 1e-7 * alpha) return true;
    double next;
    if (density < 5.562684646268004e-305) {
      next = d > 0 ? 0.0 : 1.0;
    } else if (bothAboveOne) {
      next = x - d / (density +
                      ((pp - 1.0) / x - (qq - 1.0) / (1.0 - x)) * (-d / 2.0));
    } else {
      next = x - d / density;
    }
    if (!(next < 1.0)) next = (x + 1.0) / 2.0;
    if (!(next > 0.0)) next = x / 2.0;
    x = std::clamp(next, kLowBound, kHighBound);
  }
  // Fallback: bracket on t = -ln(-ln x) by unit steps, then regula falsi
  // (Illinois form) on the log odds of the lower tail.
  if (pp < 1e-12 || qq < 0.001 || !(alpha > 0) || alpha > 0.9999999894632878)
    return false;
  auto xOf = [](double t) {
    return std::clamp(std::exp(-std::exp(-t)), kLowBound, kHighBound);
  };
  const double target = std::log(alpha) - log1px(-alpha);
  auto g = [&](double t, double& value) {
    double lower, upper, density;
    if (!betaTails(xOf(t), pp, qq, tolerance, lower, upper, density))
      return false;
    value = std::log(lower) - std::log(upper) - target;
    return true;
  };
  double t = -std::log(-std::log(std::clamp(x, kLowBound, kHighBound)));
  double gt;
  if (!g(t, gt)) return false;
  double t2 = t, g2 = gt;
  for (int i = 0; i < 30 && (g2 > 0) == (gt > 0); ++i) {
    t2 += gt > 0 ? -1.0 : 1.0;
    if (!g(t2, g2)) return false;
  }
  if ((g2 > 0) == (gt > 0)) return false;
  int side = 0;
  for (int i = 0; i < 30; ++i) {
    const double tn = (t * g2 - t2 * gt) / (g2 - gt);
    double gn;
    if (!g(tn, gn)) return false;
    if (gn == 0.0 ||
        std::fabs(tn - t2) < 1e-15 * std::max(1.0, std::fabs(tn))) {
      t2 = tn;
      break;
    }
    if ((gn > 0) == (g2 > 0)) {
      if (side == -1) gt /= 2.0;
      side = -1;
    } else {
      t = t2;
      gt = g2;
      if (side == 1) g2 /= 2.0;
      side = 1;
    }
    t2 = tn;
    g2 = gn;
  }
  x = xOf(t2);
  double lower, upper, density;
  if (!betaTails(x, pp, qq, tolerance, lower, upper, density)) return false;
  return std::fabs(lower - alpha) < 1e-6 * alpha;
}

}  // namespace

int ibetainv(betaInversion& r) {
  unsigned flags = r.flags == 0 ? kInvTails : r.flags;
  if (!(r.a > 0) || !(r.b > 0)) return 1;
  const double tolerance = std::max(r.tolerance, 5.551115123125785e-16);
  if (flags & kInvTails) {
    if (!(r.x >= 0 && r.x <= 1)) return 1;
    if ((flags & kInvFromP) && !(r.p >= 0 && r.p <= 1)) return 1;
    double lower, upper, density;
    if (!betaTails(r.x, r.a, r.b, tolerance, lower, upper, density)) return 1;
    r.logLower = std::log(lower);
    r.logUpper = std::log(upper);
    flags &= ~(kInvFromP | kInvFromQ);
  }
  if (!(flags & (kInvFromP | kInvFromQ))) {
    if (flags & kInvDensity) {
      if (!(r.x >= 0 && r.x <= 1)) return 1;
      if (r.x > 0 && r.x < 1) {
        r.logDensity = (r.a - 1.0) * std::log(r.x) +
                       (r.b - 1.0) * log1px(-r.x) - lbeta(r.a, r.b);
      } else if (r.x == 0) {
        r.logDensity = r.a == 1.0 ? std::log(r.b) : kMissing;
      } else {
        r.logDensity = r.b == 1.0 ? std::log(r.a) : kMissing;
      }
    }
    return 0;
  }
  // The quantile: work on the smaller tail.
  double p, q;
  if (flags & kInvFromQ) {
    if (!(r.q >= 0 && r.q <= 1)) return 1;
    q = r.q;
    p = 1.0 - q;
  } else {
    if (!(r.p >= 0 && r.p <= 1)) return 1;
    p = r.p;
    q = 1.0 - p;
  }
  if (p == 0.0 || q == 1.0) {
    r.x = 0.0;
    return 0;
  }
  if (q == 0.0 || p == 1.0) {
    r.x = 1.0;
    return 0;
  }
  double x = 0;
  if (p <= q) {
    if (!betaQuantile(p, r.a, r.b, tolerance, x)) return 1;
    r.x = x;
  } else {
    if (!betaQuantile(q, r.b, r.a, tolerance, x)) return 1;
    r.x = 1.0 - x;
  }
  return 0;
}

}  // namespace zov
