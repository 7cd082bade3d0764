// Support of the outlier identification: the test statistics of candidate
// outliers at one date, opening columns in a row-major matrix, and the
// outlier regressor of each type with the smallest |t|.  Outlier types are
// 1 AO, 2 LS, 3 TC (label codes 342, 343, 344); arrays "by type" hold them
// at elements 0, 1, 2.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// data: n rows of m values (m - 1 filtered regressors, the filtered series
// last); L: rows 1..m of the packed lower-triangular factor of their cross
// products (row i at elements (i-1)i/2 .. i(i+1)/2 - 1); candidates: n rows
// of one column per selected type.  tstat (by type) receives r / sqrt(s) of
// each selected type, singular 1 for a degenerate column; order the
// selected types by decreasing |statistic|.
int otltstat(const double* data, int n, int m, const double* L,
             const double* candidates, const std::int32_t* selected,
             std::int32_t* order, double* tstat, std::int32_t* singular);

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
