/*
 * Turns a normal forecast on the model scale into a point and an error on the data scale. The
 * array forms check their count and weights, then call the point dispatchers, which pick a closed
 * form for the log and square root codes or a quadrature for the other transformations. The
 * quadrature sums the first two moments of the inverse over nodes around the forecast, and its
 * callers turn those into a mean, a deviation or a root mean square error. The one shared state is
 * the caller's weight buffer, which must be ready before a quadrature starts.
 */
#include "regarima/back_transform.h"

#include <cmath>

#include "numeric/missing.h"
#include "numeric/power.h"

namespace zov {
namespace {

constexpr double kExpMax = 709.782712893384;     // ln of the largest double
constexpr double kBig = 1.3407807929942596e154;  // sqrt of the largest double
constexpr double kHuge = 8.988465674311578e307;  // half the largest double
// A hundredth of kBig. With f^2 and s^2 both at or below it, (4 f^2 + 2 s^2) s^2 is at most about
// 1.1e305, so the variance formula of the square root code cannot overflow.
constexpr double kSquareLimit = 1.3407807929942597e152;
constexpr double kTiny = 1.053671212772351e-8;  // smallest usable s / |f|
constexpr double kScaleFloor = 1.491668147e-154;

// g(y) of a quadrature code; 0 on success.
int inverse(int code, double y, double p, double& out) {
  // The default branch serves kBackBoxCoxAdj, so callers must pass nothing but a quadrature code;
  // any other number would be treated as code 5.
  switch (code) {
    case kBackLogit:
      return invlgt(y, p, out);
    case kBackBoxCox:
      return invbxcx(y, p, out);
    default:
      return invbxcxa(y, p, out);
  }
}

// Whether the inverse exists at y: only a Box-Cox base that is not positive
// has none (the log, lambda near 0, is defined everywhere).
bool inverseExists(int code, double y, double p) {
  // True here means only that the inverse should be called; for a y that is not finite the outcome
  // is then left to its status.
  if (code == kBackLogit || notFinite(y)) return true;
  if (code == kBackBoxCox) {
    if (notFinite(p) || std::fabs(p) < 1e-8) return true;
    return p * y + 1.0 > 0;
  }
  if (isMissing(p) || std::fabs(p) < 1e-8) return true;
  // The p^3 term shifts the boundary between the two Box-Cox codes. With p = 0.5 and y = -1.9 the
  // base is 0.05 under code 4, so the node is used, but -0.075 here, so it is skipped.
  return p * y + 1.0 - p * p * p > 0;
}

// The product a * b stays below 2^1023 when the binary exponents of a and b
// sum to at most 1023.
bool productFits(double a, double b) {
  return binaryExponent(a) + binaryExponent(b) <= 1023;
}

// The first and second moments M and S of g(f + sZ) by the weighted sums
// over the nodes f +- k s / P, starting from the centre value v = g(f).
// Returns 0, or 1 when a node or a guard fails.
int quadrature(int code, double f, double s, double p, int n, int P,
               const double* w, double v, double& M, double& S) {
  // Dividing by n makes the cut-off a bound on the whole tail: if up to n further terms on one
  // side are no larger than the last, they add less than kTiny times M.
  const double tol = kTiny / n;
  const double delta = s / P;
  M = w[0] * v;
  S = v * (w[0] * v);
  const bool guarded = code == kBackBoxCoxAdj;
  for (int k = 1; k <= n; ++k) {
    double y = 0;
    // A failing inverse at an upper node ends the whole quadrature, whereas a lower node is first
    // tested for existence and may be skipped.
    if (inverse(code, f + k * delta, p, y) != 0) return 1;
    const double u = w[k] * y;
    M += u;
    // The exponent test has to come first: it shows that y * u can be formed without overflow
    // before the product is compared with kHuge.
    if (guarded && (!productFits(y, u) || S > kHuge || y * u > kHuge)) return 1;
    S += y * u;
    double t = 0;
    const double low = f - k * delta;
    if (inverseExists(code, low, p)) {
      double y2 = 0;
      if (inverse(code, low, p, y2) != 0) return 1;
      t = w[k] * y2;
      if (guarded ? (!productFits(y2, t) || S > kHuge || y2 * t > kHuge)
                  : (S > kHuge || t > kHuge))
        return 1;
      M += t;
      S += y2 * t;
    }
    // Both newest terms must be negligible. When the lower node was skipped t is 0, so the upper
    // term alone decides. The test cannot succeed while M is zero or negative, and then all n
    // steps run.
    if (tol * M > std::fabs(u) && tol * M > std::fabs(t)) break;
  }
  return 0;
}

// Rounding can leave a variance slightly below zero; this gives 0 for it, and also for a NaN,
// since the comparison is then false.
double rootOrZero(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

// The weights of the quadrature codes: built when the first entry is not
// finite.  False when they can be neither used nor built.
bool readyWeights(int n, int P, double* w) {
  if (w == nullptr) return false;
  // A first entry that is not finite marks the buffer as unbuilt. Finite contents are used as they
  // are, so a buffer reused with another n or P must have that entry reset first.
  if (notFinite(w[0])) return ZTSNormalWeights(n, P, w) == 0;
  return true;
}

bool quadratureCode(int code) {
  return code == kBackLogit || code == kBackBoxCox || code == kBackBoxCoxAdj;
}

// Closed log form, median: status as the point form.
int logMedian(double f, double s, double c, double& value, double& error) {
  if (notFinite(c)) c = 0;
  if (notFinite(f)) {
    value = kMissing;
    return -1;
  }
  if (f > kExpMax) {
    value = kMissing;
    return 1;
  }
  const double a = expovf(f);
  // The value is stored before s is looked at, so a missing or too large s still leaves a usable
  // point; the status alone then tells that no error was computed.
  value = a - c;
  if (notFinite(s)) return -1;
  const double q = s * s / 2;
  if (q > kExpMax) return 1;
  const double e = expovf(q);
  // With a and e at most kBig, the root of the largest double, neither a * e nor e * e can
  // overflow.
  if (a > kBig || e > kBig) return 1;
  const double mean = a * e;
  if (mean > kBig) return 1;
  const double sd = e * e - 1 > 0 ? mean * std::sqrt(e * e - 1) : 0.0;
  const double d = (mean - c) - value;
  if (sd > kBig || std::fabs(d) > kBig) {
    error = kMissing;
    return 1;
  }
  // Bias and spread combine into the root mean square deviation about the value. For f = 0, s = 1,
  // c = 0: value 1, mean 1.6487, sd 2.1612, d 0.6487, error 2.2565.
  error = rootOrZero(d * d + sd * sd);
  return 0;
}

int sqrtMedian(double f, double s, double c, double& value, double& error) {
  if (notFinite(c)) c = 0;
  if (notFinite(f)) {
    value = kMissing;
    return -1;
  }
  if (std::fabs(f) > kBig) {
    value = kMissing;
    return 1;
  }
  value = f * f - c;
  if (notFinite(s)) return -1;
  const double f2 = f * f;
  // s is bounded before it is squared, as f was above.
  if (s > kBig) return 1;
  const double s2 = s * s;
  if (f2 > kHuge || s2 > kHuge || s2 > kSquareLimit || f2 > kSquareLimit)
    return 1;
  const double sd = std::sqrt((4 * f2 + 2 * s2) * s2);
  // The mean of (f + sZ)^2 exceeds f^2 by s^2, so s2 is the bias and sd^2 the variance. For f = 3,
  // s = 1, c = 0: value 9, variance 38, error sqrt(39) = 6.245.
  error = std::sqrt(s2 * s2 + sd * sd);
  return 0;
}

int logMean(double f, double s, double c, double& mean, double& deviation) {
  if (notFinite(c)) c = 0;
  if (notFinite(f) || notFinite(s)) {
    mean = deviation = kMissing;
    return -1;
  }
  const double q = s * s / 2;
  if (f > kExpMax || q > kExpMax) {
    mean = deviation = kMissing;
    return 1;
  }
  const double a = expovf(f), e = expovf(q);
  if (a > kBig || e > kBig) {
    mean = deviation = kMissing;
    return 1;
  }
  const double m = a * e;
  // Stored before the size test, so a mean above kBig is still returned although its deviation
  // becomes "." and the status 1.
  mean = m - c;
  if (m > kBig) {
    deviation = kMissing;
    return 1;
  }
  // The bound on e above keeps s * s below about 709.78, within the range of the exponential. The
  // shift c moves the mean only and has no part in the deviation.
  deviation = m * rootOrZero(expovf(s * s) - 1);
  return 0;
}

int sqrtMean(double f, double s, double c, double& mean, double& deviation) {
  if (notFinite(c)) c = 0;
  if (notFinite(f) || notFinite(s)) {
    mean = deviation = kMissing;
    return -1;
  }
  if (std::fabs(f) > kBig || s > kBig || f * f > kHuge || s * s > kHuge) {
    mean = deviation = kMissing;
    return 1;
  }
  const double f2 = f * f, s2 = s * s;
  // For f = 3, s = 1, c = 0 the mean is 10 and the deviation sqrt(38) = 6.164. The mean survives
  // when the squares pass kSquareLimit and only the deviation is given up.
  mean = f2 - c + s2;
  if (f2 > kSquareLimit || s2 > kSquareLimit) {
    deviation = kMissing;
    return 1;
  }
  deviation = std::sqrt((4 * f2 + 2 * s2) * s2);
  return 0;
}

// Median point of code 3 or 4 (value kept and error left alone on failure).
int quadratureMedian(int code, double f, double s, double p, int n, int P,
                     const double* w, double& value, double& error) {
  double v = 0;
  if (inverse(code, f, p, v) != 0) {
    value = v;
    // The status depends on the code: a failed logit inverse counts as a computation failure, a
    // failed Box-Cox inverse as unusable input.
    return code == kBackLogit ? 1 : -1;
  }
  value = v;
  // Such an s is too small beside f for the nodes to be told apart reliably; at f = 100 the limit
  // is about 1.05e-6. Using <= also catches s = 0 at f = 0.
  if (notFinite(s) || s <= kTiny * std::fabs(f)) return -1;
  double M = 0, S = 0;
  if (quadrature(code, f, s, p, n, P, w, v, M, S) != 0) return 1;
  const double var = S - M * M > 0 ? S - M * M : 0.0;
  error = rootOrZero((M - value) * (M - value) + var);
  return 0;
}

int quadratureMean(int code, double f, double s, double p, int n, int P,
                   const double* w, double& value, double& mean,
                   double& deviation) {
  double v = 0;
  if (inverse(code, f, p, v) != 0) {
    value = mean = v;
    deviation = kMissing;
    return code == kBackLogit ? 1 : -1;
  }
  value = v;
  if (notFinite(s)) {
    mean = deviation = kMissing;
    return -1;
  }
  if (s <= kTiny * std::fabs(f)) {
    mean = deviation = s;
    return -1;
  }
  double M = 0, S = 0;
  if (quadrature(code, f, s, p, n, P, w, v, M, S) != 0) {
    // The centre value g(f) stands in for the mean when the sums cannot be completed.
    mean = v;
    return 1;
  }
  mean = M;
  deviation = rootOrZero(S - M * M);
  return 0;
}

}  // namespace

// Only the centre and one side are stored, as the quadrature uses w[k] for both f + k s / P and f
// - k s / P. Its sums are not divided by the total weight, so n / P must reach far into the tail:
// n = 3, P = 1 gives a total of about 0.9997.
int ZTSNormalWeights(int n, int P, double* weights) {
  if (n < 1 || P < 1) return -1;
  const double h = 1.0 / P;
  weights[0] = 0.3989422804014327 * h;
  for (int k = 1; k <= n; ++k)
    weights[k] = weights[0] * std::exp(-(k * h) * (k * h) / 2);
  return 0;
}

// The factor just under 1 keeps scale * m below 1 even when m is itself a power of ten: m = 1
// gives 0.999999, while m = 250 gives 0.000999999 and a product near 0.25. Starting from 0 means
// that a series without positive values returns -1.
int ZTSLogitScale(const double* values, int count, double& scale) {
  double m = 0;
  for (int i = 0; i < count; ++i)
    if (!notFinite(values[i]) && values[i] > m) m = values[i];
  scale = kMissing;
  if (m <= kScaleFloor) return -1;
  const double c = std::ceil(std::log(m) / 2.302585092994046);
  int status = 0;
  const double power = powchk(10.0, c, status);
  if (status != 0) return -1;
  scale = 0.999999 / power;
  return 0;
}

int ZTSLogitMedianPoint(double f, double s, double p, int n, int P,
                        const double* w, double& value, double& error) {
  return quadratureMedian(kBackLogit, f, s, p, n, P, w, value, error);
}

int ZTSBoxCoxMedianPoint(double f, double s, double p, int n, int P,
                         const double* w, double& value, double& error) {
  return quadratureMedian(kBackBoxCox, f, s, p, n, P, w, value, error);
}

// Unlike the other median points, this one writes "." to both outputs on every failure, so no
// value is kept without its error.
int ZTSPowerMedianPoint(double f, double s, double p, int n, int P,
                        const double* w, double& value, double& error) {
  double v = 0;
  if (inverse(kBackBoxCoxAdj, f, p, v) != 0 || isMissing(s) ||
      s <= kTiny * std::fabs(f)) {
    value = error = kMissing;
    return -1;
  }
  value = v;
  double M = 0, S = 0;
  // The quadrature opens by forming v * (w[0] * v) without a guard of its own, so that product is
  // tested here first.
  if (!productFits(v, w[0] * v) ||
      quadrature(kBackBoxCoxAdj, f, s, p, n, P, w, v, M, S) != 0) {
    value = error = kMissing;
    return 1;
  }
  const double var = S - M * M > 0 ? S - M * M : 0.0;
  error = rootOrZero((M - v) * (M - v) + var);
  return 0;
}

int ZTSLogitMeanPoint(double f, double s, double p, int n, int P,
                      const double* w, double& value, double& mean,
                      double& deviation) {
  return quadratureMean(kBackLogit, f, s, p, n, P, w, value, mean, deviation);
}

int ZTSBoxCoxMeanPoint(double f, double s, double p, int n, int P,
                       const double* w, double& value, double& mean,
                       double& deviation) {
  return quadratureMean(kBackBoxCox, f, s, p, n, P, w, value, mean, deviation);
}

int ZTSPowerMeanPoint(double f, double s, double p, int n, int P,
                      const double* w, double& value, double& mean,
                      double& deviation) {
  double v = 0;
  if (inverse(kBackBoxCoxAdj, f, p, v) != 0) {
    value = mean = v;
    deviation = kMissing;
    return -1;
  }
  value = v;
  if (isMissing(s)) {
    mean = deviation = kMissing;
    return -1;
  }
  if (s <= kTiny * std::fabs(f)) {
    mean = deviation = s;
    return -1;
  }
  mean = v;
  double M = 0, S = 0;
  if (!productFits(v, w[0] * v) ||
      quadrature(kBackBoxCoxAdj, f, s, p, n, P, w, v, M, S) != 0) {
    mean = deviation = kMissing;
    return 1;
  }
  mean = M;
  deviation = rootOrZero(S - M * M);
  return 0;
}

int ZTSBackTransformPoint(double f, double s, int code, double p, int n, int P,
                          double* weightsBuffer, double& value, double& error) {
  switch (code) {
    case kBackLog:
      return logMedian(f, s, p, value, error);
    case kBackSqrt:
      return sqrtMedian(f, s, p, value, error);
    case kBackLogit:
    case kBackBoxCox:
    case kBackBoxCoxAdj:
      if (!readyWeights(n, P, weightsBuffer)) return -1;
      if (code == kBackBoxCoxAdj)
        return ZTSPowerMedianPoint(f, s, p, n, P, weightsBuffer, value, error);
      return quadratureMedian(code, f, s, p, n, P, weightsBuffer, value, error);
    default:
      // An unknown code passes the forecast through and does not write the error.
      value = f;
      return 0;
  }
}

int ZTSBackTransformPointMean(double f, double s, int code, double p, int n,
                              int P, double* weightsBuffer, double& mean,
                              double& deviation) {
  // The per-code mean points also return g(f); it is received here and dropped.
  double value = 0;
  switch (code) {
    case kBackLog:
      return logMean(f, s, p, mean, deviation);
    case kBackSqrt:
      return sqrtMean(f, s, p, mean, deviation);
    case kBackLogit:
    case kBackBoxCox:
    case kBackBoxCoxAdj:
      if (!readyWeights(n, P, weightsBuffer)) return -1;
      if (code == kBackBoxCoxAdj)
        return ZTSPowerMeanPoint(f, s, p, n, P, weightsBuffer, value, mean,
                                 deviation);
      return quadratureMean(code, f, s, p, n, P, weightsBuffer, value, mean,
                            deviation);
    default:
      mean = f;
      return 0;
  }
}

int ZTSBackTransform(const double* forecasts, const double* errors, int count,
                     int code, double p, int n, int P, double* weightsBuffer,
                     double* valuesOut, double* errorsOut) {
  if (count <= 0) return -1;
  if (quadratureCode(code) && !readyWeights(n, P, weightsBuffer)) return -1;
  bool failed = false;
  // One failed point does not stop the others. Inputs go in by value and each step touches index i
  // alone, so the output arrays may be the input arrays.
  for (int i = 0; i < count; ++i) {
    const int status =
        ZTSBackTransformPoint(forecasts[i], errors[i], code, p, n, P,
                              weightsBuffer, valuesOut[i], errorsOut[i]);
    // Both -1 and 1 count here, so a single missing forecast makes the array status 1; the mean
    // form counts only 1.
    if (status != 0) failed = true;
    // A failed point of the Box-Cox code carries "." in both outputs.
    if (status != 0 && code == kBackBoxCoxAdj)
      valuesOut[i] = errorsOut[i] = kMissing;
  }
  return failed ? 1 : 0;
}

int ZTSBackTransformMean(const double* forecasts, const double* errors,
                         int count, int code, double p, int n, int P,
                         double* weightsBuffer, double* meansOut,
                         double* deviationsOut) {
  if (count <= 0) return -1;
  // Checked once before the loop, so a bad buffer fails before any output is written, and the
  // closed forms accept a null buffer.
  if (quadratureCode(code) && !readyWeights(n, P, weightsBuffer)) return -1;
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    const int status =
        ZTSBackTransformPointMean(forecasts[i], errors[i], code, p, n, P,
                                  weightsBuffer, meansOut[i], deviationsOut[i]);
    // Unusable input (-1) gives "." or s without counting as a failure.
    if (status > 0) failed = true;
  }
  return failed ? 1 : 0;
}

}  // namespace zov
