// Henderson trend filters (Henderson 1916) with Musgrave's asymmetric end
// weights.
//
// The symmetric Henderson filter of L terms is the moving average that
// passes cubic polynomials unchanged and, among those, minimises the sum of
// squared third differences of its weights, so the trend it leaves is as
// smooth as a cubic-preserving filter allows.  Near the ends of the series
// the Musgrave end weights replace it: for each number of available future
// values, the asymmetric weights that minimise the expected squared revision
// to the symmetric filter's value when the series is a linear trend plus
// noise, with the ratio R of the mean absolute irregular change to the mean
// absolute trend change (the I/C ratio) setting how much the end weights
// trust the slope: D = 4 / (pi R^2).
//
// Series are 1-based in the extended layout.  A filter of odd length
// L = 2m + 1 keeps its m + 1 weights one-sided: w[0] the centre .. w[m].
// Spans shorter than the filter do not occur (the series preparation
// accepts at least three years and trend lengths up to the series length).
#pragma once

#include "common/procstate.h"

namespace zov {

// Longest Henderson filter the engine accepts.
inline constexpr int kHendersonMaxLength = 101;

// The m + 1 Henderson weights of length L: w[j] for distance j = 0..m.
int henwgt(double* w, int L);

// The symmetric filter with weights w applied at position t of x.
double henapl(const double* x, int t, const double* w, int L);

// Musgrave's asymmetric filter of N points (m + 1 <= N <= 2m) from the
// Henderson weights w of length L and the tuning constant D = 4 / (pi R^2):
// u[1..N], u[N] the weight of the newest point.
int musgrv(int N, int L, const double* w, double* u, double D);

// The m end values at each end of y from x over first..last.
int henend(double* y, const double* x, int first, int last, int L, double D);

// The Henderson trend y of x over first..last: the symmetric filter where
// it reaches (unless endsOnly), and with doEnds the Musgrave ends tuned by
// the I/C ratio R.  A 7-term filter takes the 5-term symmetric value at the
// third position from each end and 5-term Musgrave weights with R = 0.001 in
// single precision at the outer two, and writes that R back.
int hender(double* y, const double* x, int first, int last, int L, double& R,
           int doEnds, int endsOnly);

// The length decision of the trend step from the seasonal-period-scaled
// I/C ratio c (NaN-coded when the trend does not move): returns 1 when the
// preliminary length stays (only its ends are recomputed), else sets the
// length and the end-weight ratio R of the full filter.  An I/C ratio of
// exactly 1.0 belongs to the band that keeps the preliminary filter.
int trendChoice(double c, int pass, int period, int trendLength, int& length,
                double& R);

// The trend step of a pass: preliminary Henderson trend of x11SeasAdj, the
// I/C ratio (x11ICRatio), the length choice and the final trend x11Trend.
int trdsel(seriesContext& seriesRec, stepDataRows& dataRows, x11Work& x11,
           int pass);

}  // namespace zov
