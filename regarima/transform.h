// The scales of the regARIMA model: the forward transformation of a series
// (logit, log, Box-Cox power) and its inverse, the prior-adjustment factors,
// the calendar arrays of the X-11 stage, and the regression factors that
// take a fitted model's effects back to the scale of the data.
//
// Box-Cox with the lambda-squared term: f(x) = lambda^2 + (x^lambda - 1) /
// lambda, so f(1) = lambda^2; lambda 0 is the log.  trnsfrm and invtrns work
// on plain arrays (element 0 is value 1; messages count from 1); lomfact,
// regfact and tdfill work on the extended-series arrays of the state,
// indexed by position from 1.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// out[j] := the transform of x[j], j = 0..n-1 (out may be x).  Domain errors
// (637/690 logit, 691 log, 692 power, with the index and value; with `start`,
// the date of x[0], 637/9263, 9260 and 9262 with the series name and the
// date as well) leave out[j] alone; only the first is named, and at the end
// 637/693 (one value) or 637/9465 (the count of them) follows.  Without
// `domainErrors` that sets return code 1012; with it the count goes there
// and no return code is set: the caller fails the series instead of the
// step.  Returns 0; -1 after a power that overflows (the series fails); -2
// after values outside the domain.
int trnsfrm(outputLabels& labels, stepControl& control, const double* x, int n,
            int code, double lambda, double* out,
            const seriesDate* start = nullptr, int* domainErrors = nullptr);

// x[j] := the missing value where the transformation (code, lambda as for
// trnsfrm) has no value for it, j = 0..n-1, without a message.  For the data
// after the series end: the model does not use them, and they are only
// compared with the forecasts.  Returns how many were set missing.
int missingOutsideDomain(double* x, int n, int code, double lambda);

// x[i] := the inverse transform of y[i], i = 0..n-1 (x may be y).  Returns
// 0, or -1 when some element became the missing value (Box-Cox bases that
// are not positive are said once: 637/125 for one, 637/9466 with the count
// and the first of them for more).  With `start`, the date of y[0] (the
// elements one period apart, `period` periods a year), the first is named
// by its date: 637/9673 for one, 637/9674 with the count.  `quiet`: the
// values were said already (the same values taken back before), nothing is.
// With `pool` (and `start`), the values without an inverse are added to it
// and nothing is said: sayInverseRefusals says the pool once.
int invtrns(const double* y, int n, int code, double lambda, double* x,
            const seriesDate* start = nullptr, int period = 0,
            bool quiet = false, inverseRefusals* pool = nullptr);

// Says the values gathered in `pool` in one WARNING (637/9673 for one,
// 637/9674 with the count and the earliest) and empties it.
void sayInverseRefusals(inverseRefusals& pool);

// The prior-adjustment factors over nb backcasts, the n rows from start and
// max(b - a, period) further rows.
int adjsrs(groupContext& group, calendarWork& calendar, seriesContext& series,
           stepControl& control, int n, int period, seriesDate start, int a,
           int b, int nb, int applyUser);

// Type-of-month codes (1..28), period lengths and leap-year deviations of
// rows first..last (row first dated start); the flags select f4Mode.
int lomfact(groupLayout& groupLayout, calendarWork& calendar, int period,
            int tdRegression, seriesDate start, int first, int last, int f1,
            int f2, int f3, int f4, int f5, int f6);

// Removes the regression effects from y (extended positions from
// extBackStart, n values, transformed scale; effects indexed 1..n), takes
// the results and effects back to the data scale and stores the series of
// the X-11 stage.  `leadsSaid`: the first forecasts after the observations
// whose values without an inverse the forecast table has said already; they
// are not said again.  `extensionUsed`: X-11 extends the series with its
// backcasts and forecasts, so one without an inverse fails the series.
int regfact(groupContext& group, outputLabels& labels,
            calendarWork& calendarRec, seriesSettings& settings,
            stepControl& control, double* y, double* noMissing,
            double* noOutliers, double* calendar, double* ao, double* ls,
            double* tc, double* userSeasonal, double* user,
            const double* missing, double* holiday, int code, double lambda,
            int n, std::int32_t& extent, int leadsSaid = 0,
            bool extensionUsed = true, inverseRefusals* pool = nullptr);

// Fills the missing entries of f4WeightsAlt for the types of month of rows
// first..last; found := 0 without a trading-day group.
int tdfill(regarimaWork& state, const std::int32_t* codes,
           const double* factors, seriesDate start, int first, int last,
           DecompositionMode mode, std::int32_t& found);

}  // namespace zov
