// Spectrum estimates of a span of a series in decibels on a grid of 61
// frequencies, and the test for visually significant peaks.
//
// The AR spectrum fits an autoregression by the Levinson-Durbin recursion
// to the sample autocovariances (divisor n) of the centred span and
// evaluates sigma^2 / |phi(e^{-i w})|^2 (no factor 2 pi); the periodogram is
// |sum x_t e^{-i w t}|^2 / N of the span as it stands.  Frequencies are in
// cycles per observation; 2 pi is the constant 6.283185308 in every
// frequency evaluation.  Series are 1-based in the published sense: x(i) is
// x[i - 1]; spans are x(first) .. x(last).
#pragma once

#include "common/procstate.h"

namespace zov {

inline constexpr int kSpectrumPoints = 61;
inline constexpr int kUnsetArOrder = -32767;

// The grid k / 120, k = 0..60, with the points around the trading-day
// frequencies moved: monthly (period 12) 0.3482 and 0.432 at points 42 and
// 52 (and one grid step either side), otherwise the quarterly 0.0446 and
// 0.0893 at points 5 and 11.  The four constants are single-precision values.
void spectrumGrid(int period, double f[kSpectrumPoints]);

// Peak test kinds: 1 trading day monthly (points 36, 42, 52), 2 trading day
// quarterly (5, 11), 3 seasonal monthly (10, 20, 30, 40, 50), 4 seasonal
// quarterly (30, 60).
int peakcnt(const double* spectrum, int kind, double threshold, double median);

// Threshold range * level / 52 (level in stars of 52) and median (the 31st
// of the sorted values) of a spectrum.
void peakThreshold(const double* spectrum, double level, double& threshold,
                   double& median);

// c(k + 1) = (1/n) sum_{t = first}^{last - k} x(t + k) y(t), k = 0..m-1.
void lagcov(const double* x, const double* y, int first, int last, int n,
            double* c, int m);

// y(i) = x(i) / sqrt(a b), i = 1..n.
void vscale(const double* x, double* y, int n, double a, double b);

// Split cosine bell over the span: proportion a of the span tapered, half
// at each end (the constant 6.28318).
void sptaper(double* x, int first, int last, double proportion);

// Centres (and tapers, taper > 0) the span in place and fills c_0..c_{m-1}
// into acov(1..m); clears ok when c_0 is zero.
void spcprep(double* x, double* acov, int first, int last, int n, int m,
             double taper, int& ok);

// Levinson-Durbin recursion on c_0..c_P (acov(1..P+1), pPlus1 = P + 1):
// stops early when the innovation variance falls below 1e-5 c_0; coefficient
// i is stored as -a_i, i = 1..P, with the coefficients of steps not taken 0
// (the model of the steps completed).  order := P; variance := the last v.
void durbin(const double* acov, int pPlus1, int first, int last, double* coef,
            int& order, double& variance);

// Re and Im of sum_j g_j e^{i j w} at nf frequencies by Clenshaw's
// recurrence; g(1..count) is reversed in place and left so.
void polyfrq(double* g, int count, double* re, double* im, int nf,
             const double* frequencies);

// 10 log10 |sigma^2 |theta|^2 / |phi|^2| with phi = 1 - a_1 z - ... and
// theta = 1 + b_1 z + ...; the p AR coefficients arrive as durbin leaves
// them (negated) and are negated in place first.
void arspdb(double* ar, const double* ma, double* spectrum,
            const double* frequencies, double variance, int p, int q, int nf);

// The AR spectrum of x(first..last) (x unchanged): order `order`, or 30 s /
// 12 when unset, at most n - 1.  ok (set by the caller) is cleared when the
// span has no variance, or when the work arrays cannot be had (1016); the
// spectrum is then untouched.  Returns 0.
int arspec(groupPools& state, const double* x, double* spectrum,
           const double* frequencies, double taper, int first, int last,
           int period, int order, int& ok);

// The periodogram of x(first..last) in decibels.
void pgram(const double* x, double* spectrum, const double* frequencies,
           int first, int last);

}  // namespace zov
