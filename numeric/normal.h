// The standard normal distribution: tail probabilities, quantiles, the
// central probability, the error function and its complement, log-scale
// probabilities, the Mills ratio, an inverse Gaussian distribution function
// and mixtures of normal distributions.
//
// Exponentials of arguments below -708.3964185 count as 0 and are not
// evaluated; every other exponential goes through expovf (power.h).
// Arguments outside a routine's domain (a probability outside 0 to 1, a
// Horner count below 1) are the caller's to avoid; NaN arguments give NaN
// results, never a crash.
#pragma once

namespace zov {

// c(1) + c(2) x + ... + c(n) x^(n-1) by Horner's rule; c is 1-based in the
// published sense (c[0] is c(1)); n at least 1.
double hornval(const double* c, int n, double x);

// Phi(x) into lower and 1 - Phi(x) into upper.  Beyond the central region
// the smaller tail is computed directly and the other as 1 minus it.
// Tails below 2^-1022 are stored as 0.
void nrmcdf(double x, double& lower, double& upper);

// The z with Phi(z) = p, q = 1 - p passed as well: Newton's method on the
// smaller tail, started from nrmqapx.
double nrmqnt(double p, double q);

// Starting approximation of the normal quantile (a rational function of
// sqrt(-2 ln p)), 0 < p < 1; p = 0.5 gives a tiny negative number, not 0.
double nrmqapx(double p);

// 2 Phi(|x|) - 1, the probability of lying within +-|x|.
double nrmcent(double x);

double nrmphi(double x);  // Phi(x)
double erfx(double x);    // erf(x)
double cerrfn(double x);  // erfc(x)

// Mills ratio R(x) = (1 - Phi(x)) / phi(x); returns 0, or 1 when the
// continued fraction (x >= 5) did not settle within 100 convergents.
int millsr(double x, double& r);

// ln Phi(x), ln(1 - Phi(x)) and ln phi(x); returns 0, or 1 when millsr
// failed.
int nrmlogp(double x, double& logLower, double& logUpper, double& logDensity);

// The quantile Phi^-1(p) by rational approximations (the mixture routines'
// form): p = 0 gives -37.64030867301702, p = 1 gives 7.941345326170997;
// below 1e-16 a Newton iteration on the log scale.
double nrminv(double p);

// The quantile Phi^-1(p) by the Beasley-Springer rational approximations,
// the form the outlier critical values use: status 0, or
// 1 with the result 0 when p is not strictly between 0 and 1.
double nrminv(double p, int& status);

// The upper-tail quantile z with 1 - Phi(z) = r by AS 111, computed from r
// itself (no 1 - r), so that r down to the smallest double gives a finite z:
// status 0, or 1 with the result 0 when r is not strictly between 0 and 1.
double nrminvUpper(double r, int& status);

// Phi(a) - Phi(b), c being the width a - b.
double nrmintv(double a, double b, double c);

// Distribution function of the inverse Gaussian distribution with mean 1 and
// the given shape.
double invgcdf(double x, double shape);

// A mixture of normal distributions and what is asked of it.
struct normalMixture {
  unsigned flags = 0;  // bit 0: prepared (weights normalised, sorted)
  int mode = 0;        // 0 evaluate at x; 2 find x from p; 4 find x from q
  int selector = 0;    // evaluation form; 0 is the only one
  int count = 0;       // number of components
  double x = 0;        // the point (found by modes 2 and 4)
  double p = 0;        // target lower-tail probability (mode 2)
  double q = 0;        // target upper-tail probability (mode 4)
  double* weight = nullptr;
  double* mean = nullptr;
  double* sd = nullptr;
  // Results at x.
  double logLower = 0;    // ln P(X <= x)
  double logUpper = 0;    // ln P(X > x)
  double logDensity = 0;  // ln f(x)
};
inline constexpr unsigned kMixturePrepared = 1;
// The value that stands for ln 0 in the mixture results.
inline constexpr double kMixtureLogZero = -9007199254740992.0;  // -2^53

// Prepares the record unless it is marked prepared (returns 1 for a
// negative weight or standard deviation or weights that sum to 0), then
// evaluates (mode 0) or solves (modes 2 and 4).
int nrmmix(normalMixture& m);
// Evaluates the three log results at m.x; 1 when a tail could not be
// computed (the results are then kMixtureLogZero).
int nrmmixp(normalMixture& m);
// Solves for m.x from the target of mode 2 or 4; 1 for another mode or a
// target outside (0, 1), 1000 for an unknown selector.
int nrmmixq(normalMixture& m);

}  // namespace zov
