// The regression design matrix: one row per time point of the extended span
// (nb backcasts, the model span, the forecasts) and one column per regressor
// of the regression-variable list, in list order, with the series last.
// Row-major: element (r, c), both from 1, is designMatrix[(r - 1) *
// designRowLength + c - 1].  At most 58,320 cells.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

inline constexpr int kMaxDesignCells = 58320;

// Fills designMatrix.  y[0..n-1] go into the last column of rows nb + 1 ..
// nb + n; the matrix has nb + modelSpanLength + max(b - a, 0) rows, row 1
// dated seriesStart - nb.  userValues (userRows rows from userStart) back the
// user-defined regressors.  adjustKind and lomSetting are not read.  centre
// centres the holiday columns on their long-run means; storedMeans takes
// the Easter means from the fixed tables.  rows, start and dataIndex (the
// 1-based element of row nb + 1) are outputs.  Failures set the fatal flag.
int REGVAR(groupContext& groupRec, outputLabels& labels, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, const double* y, int n,
           int a, int b, int nb, const double* userValues, seriesDate userStart,
           int userRows, int adjustKind, int lomSetting, std::int32_t& rows,
           seriesDate& start, std::int32_t& dataIndex, int centre,
           int storedMeans);

// out[t] := X(t, rowLength) + sign * sum over i = first..last of
// coefficients[i] X(t, i) for t = 1..n (out[0] is t = 1; coefficients are
// indexed from 1); sign < 0 or not a number subtracts.  637/110 for a bad
// range.
int addreff(stepControl& state, const double* X, int n, int count,
            int rowLength, int first, int last, double sign,
            const double* coefficients, double* out);

}  // namespace zov
