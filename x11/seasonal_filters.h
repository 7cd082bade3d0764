// Seasonal moving averages of the X-11 method and the choice of the seasonal
// filter by the moving seasonality ratio.  A 3xk seasonal filter is a
// k-term simple average of each period's values across the years followed
// by a 3-term one, applied to one period at a time; the stable filter is the
// period's mean over all years.  The moving seasonality ratio compares the
// mean absolute year-to-year change of the irregular with that of the
// seasonal component: the larger it is, the longer the filter chosen.
//
// Series are 1-based (x[t] is position t, x[0] unused) in the extended
// layout, where position t falls in period t mod s of its year (0 read as
// s).  The filters run on each period's values across the years; the
// seasonal filters other than the stable one need at least five values per
// period, which the callers ensure (a span under five years is smoothed by
// the stable filter).
//
// Filter codes (x11SeasFilter and x11SeasFilterByPeriod, 0 there meaning
// "use x11SeasFilter"): 0 3x3 in the first half of a pass and 3x5 after it,
// 1 3x3, 2 3x5, 3 3x9, 4 3x15 (stable below 20 values), 5 stable, 6 chosen
// by the moving seasonality ratio (like 0 until chosen), 7 3x1.  Filter
// kinds (seasonalFilterKind): 2 3x3, 3 3x5, 4 3x9, 5 3x15, 6 stable, 7 3x1.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The centred composite b x c moving average of x written into y at
// t = first + e - 1 .. last - e + 1, e = (b + c) / 2; nothing else of y
// changes (nothing at all when the span is shorter than the filter).
int cmpma(const double* x, double* y, int first, int last, int b, int c);

// End values of one period's smoothed series from a packed end-weight table
// of k rows (row j has k + j weights, the first for the end value itself):
// y(j) and y(n + 1 - j) for j = 1..k, each row normalised by its sum; a row
// longer than the series gives the mean of x(1..n).  x and y are 1-based.
int endwgt(const double* x, double* y, int n, const double* table, int k);

// Packed end-weight tables (40 and 100 values).
extern const double kEndWeights3x9[40];
extern const double kEndWeights3x15[100];

// The filter kind of a code in a pass step (1 first half, 2 second).
int filterKind(int code, int passStep);

// Smooths one period's n values x(1..n) into y(1..n) with filter kind
// `kind` (a 3x15 with 19 values or fewer is stable).
void smoothPeriod(const double* x, double* y, int n, int kind);

// Doubles of scratch that sesfilWith and msrcmpWith need for a span of
// `length` positions and s periods per year.
int seasonalScratchSize(int length, int s);

// Seasonal factors from x11SIRatios over first..last into
// x11SeasonalFactors, re-centred by the centred 2 x s average (through
// x11OutlierAdjusted); sets seasonalFilterKind.  sesfil takes its scratch
// from the engine scratch memory (1016 when there is none); sesfilWith
// uses `work` (seasonalScratchSize doubles).
int sesfil(groupPools& pools, seriesSettings& settings, x11Work& x11, int first,
           int last, int s);
int sesfilWith(seriesSettings& settings, x11Work& x11, int first, int last,
               int s, double* work);

// Bias factors of the average absolute changes of the irregular (rI) and
// of the seasonal (rS) over m year-to-year changes (m >= 2).
void msrfac(int m, double& rI, double& rS);

// Moving seasonality ratios of every period and the global ratio from
// x11SIRatios over first..last (msrValues, globalMsr).
int msrcmp(groupPools& pools, seriesSettings& settings, x11Work& x11, int first,
           int last, int s);
int msrcmpWith(seriesSettings& settings, x11Work& x11, int first, int last,
               int s, double* work);

// Resolves filter code 6 from the global ratio, dropping the last year while
// the ratio lies in a band of doubt (2.5..3.5 or 5.5..6.5, ends excluded);
// shows the choice as the SeasonalFilter factoid when printSwitch is set and
// issues 637/616 when noteSwitch is set; then msrcmp over first..lastMsr
// and sesfil over first..lastFilter.
int msrsel(groupPools& pools, outputContext& out, seriesContext& series,
           x11Work& x11, int first, int lastMsr, int lastFilter, int s,
           int printSwitch, int noteSwitch);

// The code msrsel chooses for a global ratio x: 1 (3x3), 2 (3x5), 3 (3x9),
// or 0 when the ratio lies in a band of doubt (drop a year and retry).
int msrCode(double x);

// Re-centres finished seasonal factors in place (the D pass); a period whose
// code in `codes` (1-based by period) is 5 takes its end values of the
// centring average from the neighbouring year.
int sfnorm(const seriesSelections& selections, const x11WorkArrays& x11Arrays,
           double* factors, int first, int last, int s,
           const std::int32_t* codes);

}  // namespace zov
