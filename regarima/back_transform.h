// Back-transformation of forecasts: a forecast f with standard error s on the
// scale of the model (log, square root, logit, Box-Cox power) becomes a value
// and an error on the scale of the data by integrating the inverse
// transformation g over N(f, s^2): in closed form for the log and the square
// root, by a fixed-step quadrature with normal-density weights otherwise.
//
// Two output forms: the median form gives g(f) and the root mean square
// deviation of g(f + sZ) about it, sqrt((mean - g(f))^2 + variance); the mean
// form gives the mean of g(f + sZ) and its standard deviation.
//
// Codes (the parameter p beside each): 1 log, g = e^y - p (shift); 2 square
// root, g = y^2 - p; 3 logit, g = invlgt(y, p) (scale); 4 Box-Cox, g =
// invbxcx(y, p); 5 Box-Cox with the lambda-squared term, g = invbxcxa(y, p);
// any other code: no transformation.  Missing values are the host's missing
// values (isMissing); "." is kMissing.
//
// Quadrature nodes lie at f +- k s / P, k = 1..n, with weights w_k = phi(k/P)
// / P.  A lower node where the inverse does not exist (a Box-Cox base that is
// not positive) is left out of both sums; under the log every node is used,
// so values below 1 on the data scale are integrated in full.
#pragma once

namespace zov {

// Transformation codes of the back-transformation.
inline constexpr int kBackLog = 1;
inline constexpr int kBackSqrt = 2;
inline constexpr int kBackLogit = 3;
inline constexpr int kBackBoxCox = 4;
inline constexpr int kBackBoxCoxAdj = 5;

// w[0..n] := the normal-density weights; 0, or -1 (nothing written) when n <
// 1 or P < 1.
int ZTSNormalWeights(int n, int P, double* weights);

// The scale b of the logit code for a series: 0.999999 / 10^ceil(log10 m),
// m the largest non-missing finite value (at least 0).  0, or -1 with "."
// when m is not above 1.491668147e-154 or the power fails.
int ZTSLogitScale(const double* values, int count, double& scale);

// Array forms.  weightsBuffer holds n + 1 doubles; when its first entry is
// not finite the weights are built into it.  Status -1 (nothing written)
// when count <= 0, or (codes 3 to 5) the buffer is null or cannot be built;
// otherwise 1 when some point failed, else 0.
int ZTSBackTransform(const double* forecasts, const double* errors, int count,
                     int code, double p, int n, int P, double* weightsBuffer,
                     double* valuesOut, double* errorsOut);
int ZTSBackTransformMean(const double* forecasts, const double* errors,
                         int count, int code, double p, int n, int P,
                         double* weightsBuffer, double* meansOut,
                         double* deviationsOut);

// One point.  Status -1 for unusable input, 1 for a failure during the
// computation, 0 on success.
int ZTSBackTransformPoint(double f, double s, int code, double p, int n, int P,
                          double* weightsBuffer, double& value, double& error);
int ZTSBackTransformPointMean(double f, double s, int code, double p, int n,
                              int P, double* weightsBuffer, double& mean,
                              double& deviation);

// Per-code points with built weights.
int ZTSLogitMedianPoint(double f, double s, double p, int n, int P,
                        const double* w, double& value, double& error);
int ZTSBoxCoxMedianPoint(double f, double s, double p, int n, int P,
                         const double* w, double& value, double& error);
int ZTSPowerMedianPoint(double f, double s, double p, int n, int P,
                        const double* w, double& value, double& error);
int ZTSLogitMeanPoint(double f, double s, double p, int n, int P,
                      const double* w, double& value, double& mean,
                      double& deviation);
int ZTSBoxCoxMeanPoint(double f, double s, double p, int n, int P,
                       const double* w, double& value, double& mean,
                       double& deviation);
int ZTSPowerMeanPoint(double f, double s, double p, int n, int P,
                      const double* w, double& value, double& mean,
                      double& deviation);

}  // namespace zov
