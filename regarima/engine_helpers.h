// Small routines shared by the model set-up, the estimation and the
// forecasts: the series' fatal-error flag, label texts of catalogue 637 by
// code, an element-wise integer operation, extreme absolute values, the
// degree of a product of lag-polynomial factors and the reversal of the rows
// of a matrix.
//
// Indexing: `codes` of x12gtstr and the slot arrays of lagdeg are indexed
// from 1 (element 0 unused), as the state's slot arrays are; the plain
// vectors of iarrop, imaxabs, dmaxabs, dminabs and revrows start at element
// 0, and positions returned (imaxabs) count from 1.
#pragma once

#include <cstdint>
#include <vector>

#include "common/procstate.h"

namespace zov {

// fatalFlag := 1.  Returns 0.
int setfatal(stepControl& state);

// The text of message 637/(base + codes[index] - 1) without arguments, in
// `buffer` (length characters, blank padded); length := the characters
// copied.  An index outside 1..count gives 637/803 "x12gtstr" and the fatal
// flag, leaving buffer and length alone.
int x12gtstr(stepControl& state, int base, const std::int32_t* codes, int count,
             int index, char* buffer, int& length);

// y(i) := c + x(i) (op 1), x(i) - c (2), c x(i) (3), x(i) / c (4,
// truncating); another op leaves y alone.  w is not read; y may be x.
int iarrop(int op, std::int32_t c, const std::int32_t* x, int n, int w,
           std::int32_t* y);

// index := the first position (from 1) of the largest |x(i)|, value := it;
// index := 0 when n <= 0 (value untouched).
int imaxabs(const std::int32_t* x, int n, int& index, std::int32_t& value);

// degree := the sum over factors first..last of the lag of each factor's
// last slot; 0 when last < first.
int lagdeg(const std::int32_t* lags, const std::int32_t* P, int first, int last,
           std::int32_t& degree);

// Largest and smallest |x(i)| over n doubles; 0 when n <= 0.
int dmaxabs(const double* x, int n, double& value);
int dminabs(const double* x, int n, double& value);

// The unit of the model series, so that tests of a variance or a sum of
// squares against zero judge it relative to the series and not in absolute
// terms: the largest absolute value of the series (seriesMax, seriesMin)
// when the model takes the series untransformed, whose variance scales with
// the square of its unit; under a power transformation the spread of the
// transformed values (the unit to that power) when it is below 1; 1 under
// the log and the logistic (the log takes the unit away into a constant),
// under a wider spread and when the series has no valid extremes.
double modelUnit(const seriesContext& state);

// Each missing observation of the model series y (count values, y[0] the
// first observation) takes the value of the nearest observation before it
// (after it, for those before the first): the value the series preparation
// put in its place (1e9, which marks it for the X-11 passes) stays out of
// the regression.  Its regressor takes up the difference, whatever the
// value, but 1e9 is some 1e13 times a series in units of 1e-6: the
// filtered residuals around it, formed as differences of such numbers,
// would keep no digit of the series.  A stand-in of the series' own level
// keeps every sum in its unit, so the fit is the same in every unit.
void placeMissingStandIns(const seriesContext& state, double* y, int count);

// The observations of the model span as every likelihood of the series
// counts them in its transformation adjustment: `count` values of `series`
// (an array of the extended series' layout) from the first observation on,
// each missing observation at the value that stands for it in the model
// series (placeMissingStandIns).  Which value marks a missing observation
// in `series` does not matter: the series' own flags say which are
// missing.  An empty series gives `count` ones.
std::vector<double> likelihoodData(const seriesContext& state,
                                   const double* series, int count);

// The same observations as observed, from the model series `series` (the
// data over the multiplicative prior factors `priors`, `count` of them from
// the first observation): each the model series' value times its factor,
// and each missing observation at the observed value that stands for it.
// Every model of the series counts the same data, whatever its prior
// factors (the trading-day test's fit without the leap-year factors and the
// fit with them, a missing February or March among them), as the tests
// that work from the data as observed do.
std::vector<double> observedLikelihoodData(const seriesContext& state,
                                           const double* series,
                                           const std::vector<double>& priors,
                                           int count);

// The multiplicative prior factors of `count` observations of the extended
// series from position `first`: 1 where the prior adjustment has no factor,
// and for every observation when the factors are subtracted (additive
// factors leave the scale of the series, and so the likelihood's Jacobian,
// alone).  The likelihood of the data divides by these factors before the
// transformation, so its adjustment counts them.
std::vector<double> multiplicativePriors(const calendarWork& calendar,
                                         const seriesContext& series, int first,
                                         int count);

// The innovation variance below which a fit counts as exact: twice the
// machine precision in units of the model series squared.
double varianceFloor(const seriesContext& state);

// Row i of dst := row nrows + 1 - i of src (rows of ncols doubles); dst may
// be src.
int revrows(const double* src, int nrows, int ncols, double* dst);

}  // namespace zov
