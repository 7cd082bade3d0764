// Forcing the yearly totals of the seasonally adjusted series to those of a
// target series, and rounding a series with its yearly totals kept.
//
// Forcing spreads the difference of each complete year's totals over that
// year and its neighbours with fixed weights: the corrections that minimise
// the sum of squared changes from period to period over a window of five
// complete years, subject to each year's corrections adding up to its
// difference (Denton's quadratic-minimisation method of benchmarking, on
// five-year windows).  The weights are stored to seven decimals.
#pragma once

#include "common/procstate.h"
#include "zov/host_context.h"

namespace zov {

// 40 rows of 5 coefficients: quarterly end rows 0-7 and middle rows 8-9,
// monthly end rows 10-33 and middle rows 34-39.
extern const double kForcingWeights[200];

// Forces the yearly totals of X over first..last to those of target: Y is
// written over ys..ye, the first and last positions of the complete years,
// which begin at the period forceStart (1..s).  Needs five complete years:
// with fewer it returns 1 and writes nothing.  When the difference array
// cannot be had from the pool the pending condition is reported, the return
// code is 1016, and it returns 2 with Y untouched.  The corrections are
// additive in every decomposition mode.
int frctot(allocatorOps* pool, const double* target, const double* X, double* Y,
           int first, int last, int s, int& ys, int& ye, int forceStart);

// Rounds X over first..last into Y to roundDecimals decimals (halves
// upward), each calendar block (up to the next year end) corrected so that
// its rounded values add up to its rounded total: the units go to the
// values whose rounding error points most the other way (ties to the
// earlier position).  A first position that ends a year is rounded alone.
// ok = 0 when a scaled value or total passes 2147483647 (Y partly written).
int rndtot(const x11PassState& state, const double* X, double* Y, int first,
           int last, int s, int& ok);

// Tables formed from the forced or rounded series (D11F, E6A, E6R) divide
// by its values, which may be 0 where the adjusted series is small.  Where
// a value of the table over first..last is therefore not a finite number,
// the table cannot be formed: the value is made missing, and one NOTE
// (637/9131, or 9132 past the dates it lists) names the table and the
// dates.  Returns the number of values made missing.
int missingWhereNotFormed(const outputLabels& labels,
                          const seriesContext& series, double* values,
                          int first, int last, int table);

}  // namespace zov
