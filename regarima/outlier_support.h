// Support of the outlier identification: the test statistics of candidate
// outliers at one date, opening columns in a row-major matrix, and the
// outlier regressor of each type with the smallest |t|.  Outlier types are
// 1 AO, 2 LS, 3 TC (label codes 342, 343, 344); arrays "by type" hold them
// at elements 0, 1, 2.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The regressors of a model (the design's columns less the series).
inline constexpr int kMaxRegressors = 81;
// The room of each kind's coordinates in otltstat's output.
inline constexpr int kCoordinateStride = kMaxRegressors;

// The share of a column's own sum of squares that rounding leaves of it
// when the regressors reproduce it: a column that keeps no more than this
// after the regressors are taken out is degenerate.
inline constexpr double kDegenerateShare = 1e-12;

// data: n rows of m values (m - 1 filtered regressors, the filtered series
// last); L: rows 1..m of the packed lower-triangular factor of their cross
// products (row i at elements (i-1)i/2 .. i(i+1)/2 - 1); candidates: n rows
// of one column per selected type.  tstat (by type) receives r / sqrt(s) of
// each selected type, singular 1 for a degenerate column (one that keeps at
// most kDegenerateShare of its sum of squares); order the selected types by
// decreasing |statistic|.  Two types whose columns have the same residual
// after the regressors get the same statistic, the earlier type's.  When
// coordinates is not null it receives, for each selected type, the m - 1
// coordinates of its column on the factor's rows, at element
// (type - 1) * kCoordinateStride.
int otltstat(const double* data, int n, int m, const double* L,
             const double* candidates, const std::int32_t* selected,
             std::int32_t* order, double* tstat, std::int32_t* singular,
             double* coordinates = nullptr);

// Whether the columns a and b (n values, a[row * strideA]) have residuals
// after the regressors that are proportional up to rounding: with c the
// coefficient of b's residual in a's, 1 (c > 0) or -1 (c < 0) when the part
// of a - c b that the regressors do not reproduce keeps at most
// kDegenerateShare of the sum of squares of a - c b, 0 otherwise.  Fa, Fb: their m - 1 coordinates from otltstat.  Identical
// columns have the same residual.
int sameResidual(const double* a, int strideA, const double* b, int strideB,
                 int n, const double* Fa, const double* Fb, int m);

// Opens columns first..last of a row-major matrix of `rows` rows and
// `columns` columns in place; the new cells keep what memory held.
int inscols(stepControl& state, int first, int last, int rows, int capacity,
            double* matrix, std::int32_t& columns);

// For the outlier regressors first..last: best (by type) the regressor with
// the smallest |t|, tvalues its t, order the types found by increasing |t|.
int otlmint(outputLabels& labels, regarimaWork& regarima,
            seriesContext& seriesRec, stepControl& control, int n, int first,
            int last, double* tvalues, std::int32_t* best, std::int32_t* order);

}  // namespace zov
