// The regularised incomplete beta function and what it rests on: ln(1 + x),
// log gamma, log beta, the Stirling correction and the log multivariate
// gamma function; the two-sided t tail and the F upper tail built on it; and
// an inversion of the incomplete beta function.
//
// Failures come back as sentinels, never as messages: lgammx gives -99 for
// an argument at or below 2.225073858507202e-308, lbeta +99 for a shape at
// or below 0, the tails -1 for rejected arguments and -2 when the incomplete
// beta function failed.
#pragma once

namespace zov {

inline constexpr double kLgammaBad = -99.0;
inline constexpr double kLbetaBad = 99.0;
inline constexpr double kTailRejected = -1.0;
inline constexpr double kTailFailed = -2.0;

// ln(1 + x), full precision near 0.
double log1px(double x);

// ln Gamma(x) - ((x - 0.5) ln x - x + ln sqrt(2 pi)): the first six terms of
// the Stirling series (meant for x >= 15).
double stirlc(double x);

// ln Gamma(x) for x > 0; -99 for x at or below 2.225073858507202e-308.
double lgammx(double x);

// ln B(a, b); +99 when a or b is at or below 0.
double lbeta(double a, double b);

// ln Gamma_p(x) = p(p-1)/4 ln pi + sum over j < p of ln Gamma(x - j/2);
// returns 0, or 1 with the ordinary missing value stored when p < 1 or
// x - (p-1)/2 is at or below 0.
int lmvgamma(double x, int p, double& out);

// I = I_x(a, b) and the beta density at x.  Returns 0; 1 when a or b exceeds
// 2147483647 (nothing stored); -1 with I = -1 and density 0 for x outside
// [0, 1] (NaN included), a <= 0, b <= 0, or a continued fraction that did
// not converge outside the large-shape region of the normal approximation.
int ibeta(double x, double a, double b, double& value, double& density);

// Two-sided tail of Student's t: I_w(df/2, 1/2), w = df / (df + t^2); -2
// when ibeta fails.
double ttail2(double t2, int df);

// Upper tail of the F distribution: I_w(df2/2, df1/2),
// w = df2 / (F df1 + df2).  -1 when F < 0, df1 <= 0 or df2 <= 0; 1 when
// F = 0; -2 when ibeta fails.
double ftail(double f, double df1, double df2);

// ftail of the values; a rejected F (-1) becomes the result 1 with F set
// to 0.
double ftailchk(double& f, int df1, int df2);

// The inversion record of ibetainv.
struct betaInversion {
  // Bit 0: x is given, its tail probabilities are wanted; bit 1: the log
  // density at x is wanted; bit 2: p is given, x is wanted; bit 3: q is
  // given, x is wanted.  0 counts as 1.
  unsigned flags = 0;
  double x = 0;
  double a = 0, b = 0;    // shapes
  double logLower = 0;    // ln I_x(a, b), filled for bit 0
  double logUpper = 0;    // ln (1 - I_x(a, b)), filled for bit 0
  double logDensity = 0;  // filled for bit 1
  double tolerance = 0;   // of the continued fraction, at least 2^-54
  double p = 0, q = 0;    // target tails (bits 2 and 3)
};
inline constexpr unsigned kInvTails = 1, kInvDensity = 2, kInvFromP = 4,
                          kInvFromQ = 8;

// Performs what the flag word asks; returns 0, or 1 when it cannot (a shape
// not positive, x outside [0, 1], a target outside [0, 1], no convergence).
int ibetainv(betaInversion& r);

}  // namespace zov
