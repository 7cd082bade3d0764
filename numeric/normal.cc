#include "numeric/normal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/beta.h"
#include "numeric/missing.h"
#include "numeric/power.h"

namespace zov {

namespace {

constexpr double kInvSqrt2Pi = 0.3989422804014326;  // 1 / sqrt(2 pi)
constexpr double kLogSqrt2Pi = 0.9189385332046728;  // ln sqrt(2 pi)
constexpr double kInvSqrtPi = 0.5641895835477563;   // 1 / sqrt(pi)
constexpr double kInvSqrt2 = 0.7071067811865476;    // 1 / sqrt(2)
// ln of the largest double times sqrt 2: erfc is 0 beyond it.
constexpr double kErfcCutoff = 1003.7843389117924;

// The guarded exponential: below -708.3964185 it is 0 and not evaluated.
double gexp(double x) { return x < kExpMin ? 0.0 : expovf(x); }

// Horner's rule over coefficients listed highest power first.
template <std::size_t N>
double hornerHigh(const double (&c)[N], double x) {
  double r = c[0];
  for (std::size_t i = 1; i < N; ++i) r = r * x + c[i];
  return r;
}

// ---- error function core ------------------------------------------------
// Rational Chebyshev approximations of the error function with their
// published coefficients (the published form builds exp(-x^2) as a product
// split at trunc(16 x) / 16).  Departures: the small-argument cut-off is
// 4.2e-16; arguments above 1003.78 give erfc = 0 directly; above 4 the
// factor exp(-x^2) is one call.

// erf(x) for |x| <= 0.46875.
double erfCentral(double x) {
  // Coefficients A and B.
  static constexpr double a[5] = {
      3.16112374387056560e00, 1.13864154151050156e02, 3.77485237685302021e02,
      3.20937758913846947e03, 1.85777706184603153e-1};
  static constexpr double b[4] = {
      2.36012909523441209e01, 2.44024637934444173e02, 1.28261652607737228e03,
      2.84423683343917062e03};
  const double y = std::fabs(x);
  const double ysq = y > 4.2e-16 ? y * y : 0.0;
  double xnum = a[4] * ysq;
  double xden = ysq;
  for (int i = 0; i < 3; ++i) {
    xnum = (xnum + a[i]) * ysq;
    xden = (xden + b[i]) * ysq;
  }
  return x * (xnum + a[3]) / (xden + b[3]);
}

// The rational term R(1/y^2) of the asymptotic form for y > 4:
// erfc(y) = exp(-y^2) / y * (1/sqrt(pi) - R).
double erfcAsymptoticTerm(double y) {
  // Coefficients P and Q (y > 4).
  static constexpr double p[6] = {
      3.05326634961232344e-1, 3.60344899949804439e-1, 1.25781726111229246e-1,
      1.60837851487422766e-2, 6.58749161529837803e-4, 1.63153871373020978e-2};
  static constexpr double q[5] = {
      2.56852019228982242e00, 1.87295284992346047e00, 5.27905102951428412e-1,
      6.05183413124413191e-2, 2.33520497626869185e-3};
  const double z = 1.0 / (y * y);
  double xnum = p[5] * z;
  double xden = z;
  for (int i = 0; i < 4; ++i) {
    xnum = (xnum + p[i]) * z;
    xden = (xden + q[i]) * z;
  }
  return z * (xnum + p[4]) / (xden + q[4]);
}

// erfc(y) for y > 0.46875.
double erfcTail(double y) {
  // Coefficients C and D (0.46875 < y <= 4).
  static constexpr double c[9] = {
      5.64188496988670089e-1, 8.88314979438837594e00, 6.61191906371416295e01,
      2.98635138197400131e02, 8.81952221241769090e02, 1.71204761263407058e03,
      2.05107837782607147e03, 1.23033935479799725e03, 2.15311535474403846e-8};
  static constexpr double d[8] = {
      1.57449261107098347e01, 1.17693950891312499e02, 5.37181101862009858e02,
      1.62138957456669019e03, 3.29079923573345963e03, 4.36261909014324716e03,
      3.43936767414372164e03, 1.23033935480374942e03};
  if (y <= 4.0) {
    double xnum = c[8] * y;
    double xden = y;
    for (int i = 0; i < 7; ++i) {
      xnum = (xnum + c[i]) * y;
      xden = (xden + d[i]) * y;
    }
    const double r = (xnum + c[7]) / (xden + d[7]);
    // exp(-y^2) as a product of two exponentials, the first of an argument
    // with few bits, so that the large argument loses no precision.
    const double ysq = std::trunc(y * 16.0) / 16.0;
    const double del = (y - ysq) * (y + ysq);
    return gexp(-ysq * ysq) * gexp(-del) * r;
  }
  if (y > kErfcCutoff) return 0.0;
  const double e = gexp(-y * y);
  if (e == 0.0) return 0.0;
  return e / y * (kInvSqrtPi - erfcAsymptoticTerm(y));
}

// ln(exp(a) + exp(b)).
double logSum(double a, double b) {
  if (a < b) std::swap(a, b);
  if (b == kMixtureLogZero) return a;
  return a + log1px(gexp(b - a));
}

}  // namespace

double hornval(const double* c, int n, double x) {
  double r = c[n - 1];
  for (int i = n - 2; i >= 0; --i) r = r * x + c[i];
  return r;
}

double erfx(double x) {
  const double y = std::fabs(x);
  if (std::isnan(x)) return x;
  if (y <= 0.46875) return erfCentral(x);
  const double r = (0.5 - erfcTail(y)) + 0.5;
  return x < 0 ? -r : r;
}

double cerrfn(double x) {
  if (std::isnan(x)) return x;
  const double y = std::fabs(x);
  if (y <= 0.46875) return 1.0 - erfCentral(x);
  const double r = erfcTail(y);
  return x < 0 ? 2.0 - r : r;
}

double nrmphi(double x) {
  if (std::isnan(x)) return x;
  const double a = x * kInvSqrt2;
  if (x > 0) {
    const double e = a <= 0.46875 ? erfCentral(a) : 1.0 - erfcTail(a);
    return (1.0 + e) / 2.0;
  }
  return cerrfn(-a) / 2.0;
}

// Rational Chebyshev approximations of the normal distribution function
// in the form that returns both tails, with their published coefficients.  The
// factor exp(-x^2/2) is the product exp(-u^2/2) exp(-(|x| - u)(|x| + u)/2)
// with u = trunc(1.6 |x|) / 1.6, so that the large part of the argument has
// few significant bits.
void nrmcdf(double x, double& lower, double& upper) {
  // Coefficients A and B (|x| <= 0.66291).
  static constexpr double a[5] = {
      2.2352520354606839287e00, 1.6102823106855587881e02,
      1.0676894854603709582e03, 1.8154981253343561249e04,
      6.5682337918207449113e-2};
  static constexpr double b[4] = {
      4.7202581904688241870e01, 9.7609855173777669322e02,
      1.0260932208618978205e04, 4.5507789335026729956e04};
  // Coefficients C and D (0.66291 < |x| <= sqrt(32)).
  static constexpr double c[9] = {
      3.9894151208813466764e-1, 8.8831497943883759412e00,
      9.3506656132177855979e01, 5.9727027639480026226e02,
      2.4945375852903726711e03, 6.8481904505362823326e03,
      1.1602651437647350124e04, 9.8427148383839780218e03,
      1.0765576773720192317e-8};
  static constexpr double d[8] = {
      2.2266688044328115691e01, 2.3538790178262499861e02,
      1.5193775994075548050e03, 6.4855582982667607550e03,
      1.8615571640885098091e04, 3.4900952721145977266e04,
      3.8912003286093271411e04, 1.9685429676859990727e04};
  // Coefficients P and Q (|x| > sqrt(32)).
  static constexpr double p[6] = {
      2.1589853405795699e-1, 1.274011611602473639e-1,
      2.2235277870649807e-2, 1.421619193227893466e-3,
      2.9112874951168792e-5, 2.307344176494017303e-2};
  static constexpr double q[5] = {
      1.28426009614491121e00, 4.68238212480865118e-1, 6.59881378689285515e-2,
      3.78239633202758244e-3, 7.29751555083966205e-5};
  static const double eps = dmachp(1) / 2.0;  // 2^-53
  static const double tiny = dmachp(2);       // 2^-1022
  const double y = std::fabs(x);
  if (y <= 0.66291) {
    const double xsq = y > eps ? x * x : 0.0;
    double xnum = a[4] * xsq;
    double xden = xsq;
    for (int i = 0; i < 3; ++i) {
      xnum = (xnum + a[i]) * xsq;
      xden = (xden + b[i]) * xsq;
    }
    const double t = x * (xnum + a[3]) / (xden + b[3]);
    lower = 0.5 + t;
    upper = 0.5 - t;
  } else {
    double r;
    if (y <= 5.656854248) {
      double xnum = c[8] * y;
      double xden = y;
      for (int i = 0; i < 7; ++i) {
        xnum = (xnum + c[i]) * y;
        xden = (xden + d[i]) * y;
      }
      r = (xnum + c[7]) / (xden + d[7]);
    } else {
      const double xsq = 1.0 / (x * x);
      double xnum = p[5] * xsq;
      double xden = xsq;
      for (int i = 0; i < 4; ++i) {
        xnum = (xnum + p[i]) * xsq;
        xden = (xden + q[i]) * xsq;
      }
      r = xsq * (xnum + p[4]) / (xden + q[4]);
      r = (kInvSqrt2Pi - r) / y;
    }
    const double u = std::trunc(y * 1.6) / 1.6;
    const double del = (y - u) * (y + u);
    const double tail = gexp(-u * u * 0.5) * gexp(-del * 0.5) * r;
    if (x > 0) {
      upper = tail;
      lower = 1.0 - tail;
    } else {
      lower = tail;
      upper = 1.0 - tail;
    }
  }
  if (lower < tiny) lower = 0.0;
  if (upper < tiny) upper = 0.0;
}

// Starting approximation of the normal quantile: a rational function of
// y = sqrt(-2 ln t) with published coefficients.
double nrmqapx(double p) {
  // Coefficients P and Q, lowest power first.
  static constexpr double pn[5] = {-0.322232431088, -1.0, -0.342242088547,
                                   -0.0204231210245, -0.0000453642210148};
  static constexpr double qd[5] = {0.099348462606, 0.588581570495,
                                   0.531103462366, 0.10353775285,
                                   0.0038560700634};
  const double r = p <= 0.5 ? p : 1.0 - p;
  const double y = std::sqrt(-2.0 * std::log(r));
  const double z = y + hornval(pn, 5, y) / hornval(qd, 5, y);
  return p > 0.5 ? z : -z;
}

double nrmqnt(double p, double q) {
  const double pp = std::min(p, q);
  const double z0 = nrmqapx(pp);
  double z = z0;
  bool converged = false;
  for (int i = 0; i < 100; ++i) {
    double lower, upper;
    nrmcdf(z, lower, upper);
    const double step = (lower - pp) / (kInvSqrt2Pi * gexp(-z * z / 2.0));
    z -= step;
    // A zero step has converged too (the relative test would divide 0 by 0
    // when the root is 0 itself).
    if (step == 0.0 || std::fabs(step) < 1e-13 * std::fabs(z)) {
      converged = true;
      break;
    }
  }
  if (!converged) z = z0;
  return p <= q ? z : -z;
}

// The central normal probability by the two published polynomials in y (its
// result before the final (1 + z) / 2).
double nrmcent(double x) {
  // The polynomial in y^2 for y < 1 and the one in y - 2
  // for 1 <= y < 3, highest power first.
  static constexpr double near[9] = {
      0.000124818987,  -0.001075204047, 0.005198775019,
      -0.019198292004, 0.059054035642,  -0.151968751364,
      0.319152932694,  -0.531923007300, 0.797884560593};
  static constexpr double far[15] = {
      -0.000045255659, 0.000152529290,  -0.000019538132, -0.000676904986,
      0.001390604284,  -0.000794620820, -0.002034254874, 0.006549791214,
      -0.010557625006, 0.011630447319,  -0.009279453341, 0.005353579108,
      -0.002141268741, 0.000535310849,  0.999936657524};
  if (dbleq(x, 0.0)) return 0.0;
  const double y = std::fabs(x) / 2.0;
  if (y >= 3.0) return 1.0;
  if (y < 1.0) return hornerHigh(near, y * y) * y * 2.0;
  return hornerHigh(far, y - 2.0);
}

int millsr(double x, double& r) {
  if (x < 5.0) {
    r = gexp(x * x / 2.0 + kLogSqrt2Pi);
    if (x >= -10.0) r *= nrmphi(-x);
    return 0;
  }
  // Laplace's continued fraction 1/(x + 1/(x + 2/(x + 3/(x + ...)))) by the
  // three-term recurrences of its convergents A(k) / B(k).
  const double x2 = x * x;
  double a0 = 0.0, a1 = 1.0 / x;  // A(k-2), A(k-1)
  double b0 = 1.0, b1 = 1.0;      // B(k-2), B(k-1)
  double previous = a1 / b1;
  for (int k = 1; k <= 101; ++k) {
    const double ak = a1 + (k / x2) * a0;
    const double bk = b1 + (k / x2) * b0;
    a0 = a1;
    a1 = ak;
    b0 = b1;
    b1 = bk;
    const double current = ak / bk;
    if (k == 101) {
      r = current;
      return 1;
    }
    if (std::fabs(current - previous) <= 5.551115123125785e-16 * current) {
      r = current;
      return 0;
    }
    previous = current;
  }
  return 1;  // not reached
}

int nrmlogp(double x, double& logLower, double& logUpper, double& logDensity) {
  logDensity = -x * x / 2.0 - kLogSqrt2Pi;
  double l;
  int status = 0;
  if (std::fabs(x) >= 5.0) {
    double r = 0;
    status = millsr(std::fabs(x), r);
    l = std::log(r) + logDensity;
  } else {
    l = std::log(cerrfn(std::fabs(x) * kInvSqrt2) / 2.0);
  }
  const double other = log1px(-gexp(l));
  if (x <= 0) {
    logLower = l;
    logUpper = other;
  } else {
    logUpper = l;
    logLower = other;
  }
  return status;
}

double nrminv(double p) {
  if (p == 0.0) return -37.64030867301702;
  if (p == 1.0) return 7.941345326170997;
  if (p < 1e-16) {
    // Newton's method on ln Phi(z) = ln p.
    const double lp = std::log(p);
    const double tol = 1e-12 * std::fabs(lp);
    double z = -std::sqrt(-2.0 * lp);
    for (int i = 0; i < 29; ++i) {
      double logLower, logUpper, logDensity;
      if (nrmlogp(z, logLower, logUpper, logDensity) != 0) break;
      const double diff = logLower - lp;
      z -= gexp(logLower - logDensity) * diff;
      if (std::fabs(diff) < tol) return z;
    }
    return -37.51776241585513;
  }
  // Rational approximations in u = sqrt(-2 ln a) - sqrt(-2 ln 0.5), highest
  // power first.
  static constexpr double n1[8] = {0.00023850990628812184, 0.007748014532123519,
                                   0.09433047102597236,    0.5906175347671243,
                                   2.0524292014826053,     3.926527220876258,
                                   3.827787912267809,      1.4756646266356057};
  static constexpr double d1[7] = {0.00023846672191006805, 0.007472090148248392,
                                   0.08675117268832777,    0.5155497927835685,
                                   1.6853868285749263,     3.0193046324086072,
                                   2.757985744718407};
  static constexpr double n2[9] = {
      2.2366406817573622e-07, 1.4756630668977935,    2.9349133839409465,
      2.302486886454419,      0.9208235553699621,    0.1971184884114817,
      0.021322238814693088,   0.0009933095513250212, 1.3896718225467155e-05};
  static constexpr double d2[8] = {1.0,
                                   2.152916059924272,
                                   1.8195065884540687,
                                   0.7785719242838022,
                                   0.1775558927085442,
                                   0.020255719894916695,
                                   0.000977052221781334,
                                   1.389640654034189e-05};
  const double a = std::min(p, 1.0 - p);
  const double u = std::sqrt(-2.0 * std::log(a)) - 1.1774100225154747;
  double z;
  if (a > 0.01) {
    z = u * hornerHigh(n1, u) / (1.0 + u * hornerHigh(d1, u));
  } else {
    const double v = 1.0 / u;
    z = u * hornerHigh(n2, v) / hornerHigh(d2, v);
  }
  return p <= 0.5 ? -z : z;
}

// The Beasley-Springer rational approximations of the normal quantile.
double nrminv(double p, int& status) {
  // Coefficients A0-A3, B1-B4, C0-C3, D1-D2.
  static constexpr double a0 = 2.50662823884, a1 = -18.61500062529,
                          a2 = 41.39119773534, a3 = -25.44106049637;
  static constexpr double b1 = -8.47351093090, b2 = 23.08336743743,
                          b3 = -21.06224101826, b4 = 3.13082909833;
  static constexpr double c0 = -2.78718931138, c1 = -2.29796479134,
                          c2 = 4.85014127135, c3 = 2.32121276858;
  static constexpr double d1 = 3.54388924762, d2 = 1.63706781897;
  status = 0;
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.42) {
    const double r = q * q;
    return q * (((a3 * r + a2) * r + a1) * r + a0) /
           ((((b4 * r + b3) * r + b2) * r + b1) * r + 1.0);
  }
  double r = q > 0 ? 1.0 - p : p;
  if (!(r > 0)) {
    status = 1;
    return 0.0;
  }
  r = std::sqrt(-std::log(r));
  const double z =
      (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0);
  return q < 0 ? -z : z;
}

double nrminvUpper(double r, int& status) {
  // The tail function of AS 111 (coefficients C0-C3, D1-D2) takes the tail
  // probability itself, so an r far below the spacing of doubles near 1
  // keeps its digits; central probabilities go through nrminv.
  static constexpr double c0 = -2.78718931138, c1 = -2.29796479134,
                          c2 = 4.85014127135, c3 = 2.32121276858;
  static constexpr double d1 = 3.54388924762, d2 = 1.63706781897;
  status = 0;
  if (!(r > 0 && r < 1)) {
    status = 1;
    return 0.0;
  }
  if (std::fabs(0.5 - r) <= 0.42) return nrminv(1.0 - r, status);
  if (r > 0.5) return -nrminvUpper(1.0 - r, status);
  const double t = std::sqrt(-std::log(r));
  return (((c3 * t + c2) * t + c1) * t + c0) / ((d2 * t + d1) * t + 1.0);
}

double nrmintv(double a, double b, double c) {
  if (std::fabs(a - b) < 1e-4) {
    // Fifth-order Taylor expansion of Phi at b in powers of the width.
    const double b2 = b * b;
    const double phi = 0.3989422804014327 * gexp(-b2 / 2.0);
    return phi * c *
           (1.0 - (b / 2.0) * c + ((b2 - 1.0) / 6.0) * c * c +
            ((3.0 * b - b2 * b) / 24.0) * c * c * c +
            ((b2 * b2 - 6.0 * b2 + 3.0) / 120.0) * c * c * c * c);
  }
  if (a > 0 && b > 0)
    return cerrfn(b * kInvSqrt2) / 2.0 - cerrfn(a * kInvSqrt2) / 2.0;
  return cerrfn(-a * kInvSqrt2) / 2.0 - cerrfn(-b * kInvSqrt2) / 2.0;
}

double invgcdf(double x, double shape) {
  if (x == 0.0) return 0.0;
  const double s = std::sqrt(shape / x);
  const double first = nrmphi(s * (x - 1.0));
  const double d = s * (x + 1.0) * kInvSqrt2;
  double second;
  if (d > 4.0) {
    // exp(2 lambda) Phi(-sqrt 2 d) = exp(2 lambda) erfc(d) / 2, with the
    // exponentials of the tail expression joined so that exp(2 lambda)
    // alone never overflows.
    const double e = gexp(2.0 * shape - d * d);
    if (e == 0.0 || d > kErfcCutoff) {
      second = 0.0;
    } else {
      second = e / d * (kInvSqrtPi - erfcAsymptoticTerm(d)) / 2.0;
    }
  } else {
    second = gexp(2.0 * shape) * nrmphi(-s * (x + 1.0));
  }
  return first + second;
}

// ---- mixtures ---------------------------------------------------------------

int nrmmixp(normalMixture& m) {
  m.logLower = m.logUpper = m.logDensity = kMixtureLogZero;
  for (int i = 0; i < m.count; ++i) {
    const double w = m.weight[i];
    if (!(w > 0)) continue;
    const double sd = std::max(m.sd[i], 1.053671212772351e-08);
    const double z = (m.x - m.mean[i]) / sd;
    double lower, upper, density;
    if (nrmlogp(z, lower, upper, density) != 0) {
      m.logLower = m.logUpper = m.logDensity = kMixtureLogZero;
      return 1;
    }
    const double lw = std::log(w);
    m.logLower = logSum(m.logLower, lw + lower);
    m.logUpper = logSum(m.logUpper, lw + upper);
    m.logDensity = logSum(m.logDensity, lw + density - std::log(sd));
  }
  m.logLower = std::min(m.logLower, 0.0);
  m.logUpper = std::min(m.logUpper, 0.0);
  return 0;
}

namespace {

// h(x) = the log of the target tail at x minus the log of the target: it
// rises with x in both modes.  Its slope comes with it.
struct mixtureValue {
  double h = 0;
  double slope = 0;
  bool ok = false;
};

mixtureValue mixtureAt(normalMixture& m, double x, double logTarget) {
  mixtureValue v;
  m.x = x;
  if (nrmmixp(m) != 0) return v;
  if (m.mode == 2) {
    v.h = m.logLower - logTarget;
    v.slope = gexp(m.logDensity - m.logLower);
  } else {
    v.h = logTarget - m.logUpper;
    v.slope = gexp(m.logDensity - m.logUpper);
  }
  v.ok = true;
  return v;
}

// The root in (lo, hi) of the cubic Hermite interpolant of h through the two
// ends (values and slopes), by Newton's method on the cubic from the secant
// point; at most 31 steps.  Falls back to the secant point.
double hermiteRoot(double lo, const mixtureValue& vlo, double hi,
                   const mixtureValue& vhi) {
  const double width = hi - lo;
  double t = vlo.h / (vlo.h - vhi.h);  // secant point in [0, 1]
  const double secant = t;
  const double m0 = vlo.slope * width, m1 = vhi.slope * width;
  for (int i = 0; i < 31; ++i) {
    const double t2 = t * t, t3 = t2 * t;
    const double f = (2 * t3 - 3 * t2 + 1) * vlo.h + (t3 - 2 * t2 + t) * m0 +
                     (-2 * t3 + 3 * t2) * vhi.h + (t3 - t2) * m1;
    const double fp = (6 * t2 - 6 * t) * vlo.h + (3 * t2 - 4 * t + 1) * m0 +
                      (-6 * t2 + 6 * t) * vhi.h + (3 * t2 - 2 * t) * m1;
    if (!(fp > 0)) break;
    const double next = t - f / fp;
    if (!(next > 0 && next < 1)) {
      t = secant;
      break;
    }
    const bool done = std::fabs(next - t) < 1e-12;
    t = next;
    if (done) break;
  }
  return lo + t * width;
}

}  // namespace

int nrmmixq(normalMixture& m) {
  if (m.selector != 0) return 1000;
  if (m.mode != 2 && m.mode != 4) return 1;
  const double target = m.mode == 2 ? m.p : m.q;
  if (!(target > 0 && target < 1)) return 1;
  const double logTarget = std::log(target);
  // Bracket the target among the (sorted) means, extending past the extreme
  // means by five standard deviations at a time.
  int first = -1, last = -1;
  for (int i = 0; i < m.count; ++i) {
    if (!(m.weight[i] > 0)) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return 1;
  double lo = m.mean[first], hi = m.mean[last];
  mixtureValue vlo = mixtureAt(m, lo, logTarget);
  mixtureValue vhi = mixtureAt(m, hi, logTarget);
  if (!vlo.ok || !vhi.ok) return 1;
  int start = first;  // the component whose mean lies below the target
  for (int i = first + 1; i <= last; ++i) {
    if (!(m.weight[i] > 0)) continue;
    const mixtureValue v = mixtureAt(m, m.mean[i], logTarget);
    if (!v.ok) return 1;
    if (v.h <= 0) {
      lo = m.mean[i];
      vlo = v;
      start = i;
    } else {
      hi = m.mean[i];
      vhi = v;
      break;
    }
  }
  for (int i = 0; vlo.h > 0 && i < 40; ++i) {
    hi = lo;
    vhi = vlo;
    lo -= 5.0 * std::max(m.sd[first], 1.053671212772351e-08);
    vlo = mixtureAt(m, lo, logTarget);
    if (!vlo.ok) return 1;
  }
  for (int i = 0; vhi.h < 0 && i < 40; ++i) {
    lo = hi;
    vlo = vhi;
    hi += 5.0 * std::max(m.sd[last], 1.053671212772351e-08);
    vhi = mixtureAt(m, hi, logTarget);
    if (!vhi.ok) return 1;
  }
  if (vlo.h > 0 || vhi.h < 0) return 1;
  // Start from the bracketing component's own quantile of the target.
  double x =
      m.mean[start] + m.sd[start] * nrminv(m.mode == 2 ? target : 1.0 - target);
  if (!(x > lo && x < hi)) x = (lo + hi) / 2.0;
  // Stops once the bracket is narrower than 1e-5 or the log tail changed by
  // less than 1e-5 from the previous point: x is then good to about 1e-5.
  double previousH = 0;
  for (int outer = 0; outer < 40; ++outer) {
    const mixtureValue v = mixtureAt(m, x, logTarget);
    if (!v.ok) return 1;
    if (v.h == 0) break;
    if (v.h < 0) {
      lo = x;
      vlo = v;
    } else {
      hi = x;
      vhi = v;
    }
    if (hi - lo < 1e-5 || (outer > 0 && std::fabs(previousH - v.h) < 1e-5))
      break;
    previousH = v.h;
    if (vhi.h - vlo.h <= 1.053671212772351e-08) {
      x = (lo + hi) / 2.0;
    } else {
      x = hermiteRoot(lo, vlo, hi, vhi);
      if (!(x > lo && x < hi)) x = (lo + hi) / 2.0;
    }
  }
  m.x = x;
  return nrmmixp(m);
}

int nrmmix(normalMixture& m) {
  if (!(m.flags & kMixturePrepared)) {
    if (m.count < 1) return 1;
    double largest = 0, sum = 0;
    for (int i = 0; i < m.count; ++i) {
      if (m.weight[i] < 0 || m.sd[i] < 0) return 1;
      largest = std::max(largest, m.weight[i]);
    }
    if (!(largest > 0)) return 1;
    if (largest >= kLargestDouble / m.count)
      for (int i = 0; i < m.count; ++i) m.weight[i] /= largest;
    for (int i = 0; i < m.count; ++i) sum += m.weight[i];
    if (!(sum > 0)) return 1;
    for (int i = 0; i < m.count; ++i) m.weight[i] /= sum;
    if (m.mode != 0) {
      // Shell sort by mean with halving gaps, weights and deviations along.
      for (int gap = m.count / 2; gap > 0; gap /= 2)
        for (int i = gap; i < m.count; ++i)
          for (int j = i - gap; j >= 0 && m.mean[j] > m.mean[j + gap];
               j -= gap) {
            std::swap(m.mean[j], m.mean[j + gap]);
            std::swap(m.weight[j], m.weight[j + gap]);
            std::swap(m.sd[j], m.sd[j + gap]);
          }
    }
    m.flags |= kMixturePrepared;
  }
  return m.mode != 0 ? nrmmixq(m) : nrmmixp(m);
}

}  // namespace zov
