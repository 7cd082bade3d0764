// The summary measures of the F tables and the quality-control statistics
// M1..M11 with their weighted summaries Q and Q2.  Each M statistic is a
// ratio scaled so that 1 is its acceptance bound (0 best, 3 worst); Q is
// their weighted mean and Q2 the same without M2.
#pragma once

#include "common/procstate.h"

namespace zov {

inline constexpr int kF2RecordSize = 358;

// Average absolute change A, mean change M, A^2 and standard deviation SD
// of x for every span k = 1..x11Period over first..last - k (per cent
// changes in multiplicative mode).  how 0: all four; 1: A, M, SD; 2: A and
// A^2; 3: A only.  Arrays are indexed by k - 1; those not asked for are not
// touched and may be null.
void avgchg(const seriesContext& state, const double* x, double* a, double* m,
            double* a2, double* sd, int how, int first, int last);

// Average duration of run of x over first..last: (last - first) divided by
// the number of runs up and down (ties continue a run).
double adrun(const double* x, int first, int last);

// Sum of squares about 1 (code 2), 0 (code 1) or the mean (other codes).
double ssqdev(const double* x, int first, int last, int code);
// The same of ln x over the usable positive values; missing when no value
// counts and the centre is the mean.
double ssqlog(const seriesPrepResults& state, const double* x, int first,
              int last, int code);
// ssqdev in additive mode, ssqlog otherwise.
double ssqmod(const seriesContext& state, const double* x, int first, int last,
              int code);

// 1 when max - min of x over first..last is below 2.107342425544702e-8
// times `unit`: the magnitude of the series the values are measured in (1
// for ratios about 1).
int iscnst(const double* x, int first, int last, double unit = 1.0);

// The unit of the additive decomposition's components: the largest
// magnitude of the original series over the span (missing values left
// out), so that zero tests of their deviations and sums do not depend on the
// unit of the series; 1 in the other modes, whose components are ratios
// about 1 or logs.
double x11Unit(const seriesContext& series);

// M1..M11, Q and Q2 from the F2 record; returns mStatAboveOne.
int qstats(seriesContext& series, x11Work& x11, const double* f2Record);

}  // namespace zov
