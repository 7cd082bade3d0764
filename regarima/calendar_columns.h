// Column builders of the calendar and holiday regressors.  Each fills rows
// 1..rows of its columns of a row-major matrix X (element (r, c), both from
// 1, at X[(r - 1) * rowLength + c - 1]); the date of row r is start + (r - 1)
// periods.  A row whose mask (mask[r - 1]) is 0 gets 0 in difference columns
// and 1 in ratio columns; holiday columns take no mask.
//
// Calendar: Gregorian, weekdays 0 Sunday .. 6 Saturday.  Holiday dates are
// computed by the Gregorian rules for any year (Easter Sunday; Labor Day the
// first Monday of September; Thanksgiving the fourth Thursday of November),
// so rows of backcasts and forecasts outside 1901..2100 are well defined.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// Seasonal contrasts (types 2, 19, 30) in columns first..last: 1 in the
// column of the row's season, -1 in all of them in the last season.  A
// partial set maps the seasons by the columns' label codes.
int seasreg(outputLabels& labels, regressionLists& regression,
            stepControl& control, seriesDate start, int rows, int rowLength,
            int first, int last, double* X, const std::int32_t* mask);

// Trigonometric seasonal terms (types 3, 20, 31): cos or sin (label 353) of
// 2 pi k t / period, t the period of the row less 1, k the parameter.
int trigreg(regressionLists& regression, stepControl& control, seriesDate start,
            int period, int rows, int rowLength, int first, int last, double* X,
            const std::int32_t* mask);

// Trading-day columns: contrasts n(k) - n(Sunday), or with oneCoefficient
// the weekdays less 5/2 the weekend days; stockDay >= 1 counts the one
// weekday of that day of the month (monthly series).
int tdreg(const regressionLists& regression, const stepControl& control,
          seriesDate start, int period, int rows, int rowLength, int first,
          int last, int stockDay, double* X, const std::int32_t* mask,
          int oneCoefficient);

// One length-of-period (lengthKind 1) or leap-year (0) column, in ratio or
// difference form; cumulate sums the differences (stock length of month).
int lomreg(seriesDate start, int period, int rows, int rowLength, int column,
           int lengthKind, int cumulate, int ratio, double* X,
           const std::int32_t* mask);

// The cumulated deviation of the period lengths from their mean up to the
// end of the period before `date`, measured from a fixed origin and centred
// so that its mean over a four-year cycle of the twenty-first century is 0.
double lomStockStart(seriesDate date, int period);

// Days in month p (period 12) or quarter p of year y, and the weekday
// (0 Sunday .. 6 Saturday) of its first day.
int periodLength(int y, int p, int period);
int periodFirstWeekday(int y, int p, int period);

// Day of the year of Easter Sunday, Labor Day and Thanksgiving of year y.
int easterDay(int y);
int laborDay(int y);
int thanksgivingDay(int y);

// One Easter-type column (types 10, 27, 29) of window w; mode 0 the w days
// before Easter Sunday, 1 the w days ending on it; fold for type 27;
// means[p] (p = 1..period) are the long-run means used when centring.
int easreg(seriesDate start, int rows, int rowLength, int period, int column,
           int w, int mode, double* X, int centre, const double* means,
           int fold);

// The long-run means of the Easter-type regressor of window w into
// means[1..period]: from the fixed tables (stored) or over the given span.
int eastmean(const groupPools& pools, const statementOptions& options,
             seriesDate start, int rows, int period, int w, int stored,
             double* means, int fold);

// Labor Day (type 11, window w days before it) and Thanksgiving (type 12,
// window from w days before it to 24 December) columns; monthly only.
int labreg(seriesDate start, int rows, int rowLength, int column, int w,
           double* X, int centre);
int thkreg(seriesDate start, int rows, int rowLength, int column, int w,
           double* X, int centre);

// The fixed long-run means of Labor Day (August, September) and of
// Thanksgiving (November, December) for window w.
void laborMeans(int w, double& august, double& september);
void thanksgivingMeans(int w, double& november, double& december);

}  // namespace zov
