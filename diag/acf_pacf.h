// Sample autocorrelations and partial autocorrelations of a series or of the
// model residuals, their tables, plots and chart check, and the
// autocorrelations of the squared residuals (the McLeod-Li test).
#pragma once

#include <vector>

#include "common/procstate.h"
#include "diag/ljung_box.h"

namespace zov {

inline constexpr int kIdentifyBase = 35;  // print items 36-39
inline constexpr int kResidualBase = 76;  // print items 77-80

// The ACF (through the autocorrelation writer) and PACF of the n values
// ending at series(last) (1-based), with the print items base+1 .. base+4
// and the plot requests deciding what is computed and shown.  lags: 0 asks
// for the default (10 for s = 1, else 2s; then at most n / 4); the count
// used is written back.  A model whose innovation variance is not positive
// gives 637/3000 and nothing else.  A correlation outside [-1, 1] gives
// 637/608 and the fatal-error flag.  Returns 0.
int acfpacf(outputContext& out, seriesSelections& selections, stepContext& step,
            const fittedModel& model, int base, int n, const double* series,
            int last, int& lags, int force1, int force2, int ndf, int nsdf);

// Partial autocorrelations from r(1..L) (r[k] for lag k, r[0] unused) by the
// Durbin-Levinson recursion.  From a lag whose denominator is zero on, the
// values are missing.
std::vector<double> pacfFromAcf(const std::vector<double>& r, int lags);

// Writes r back as the PACF (and se as 1/sqrt(n) for every lag); with
// printKind 1 or 2 shows the table (titleMsg 0: identification "PACF",
// otherwise residual "ErrorPACF" titled by 637/titleMsg) and the plot when
// requested.  Returns 0.
int X12pacf(outputContext& out, stepContext& step, int n, int period,
            std::vector<double>& r, std::vector<double>& se, int lags,
            int printKind, int ndf, int nsdf, int titleMsg);

// Chart check of values v(1..L): each must lie in [-1, 1]; missing values
// (a PACF past a zero denominator) are skipped.  The first value outside
// gives the note and log message 637/608 and the fatal-error flag.
// Returns 0.
int acfchk(outputObjects& objects, stepControl& control,
           const std::vector<double>& v, int lags);

// Autocorrelations of the centred squares of the n residuals ending at
// residuals(last), with their Ljung-Box (McLeod-Li) statistics, table, plot
// and chart check (print items 81 and 82).  Needs more than 10s residuals
// (637/617) and a positive innovation variance (637/619).  lags: 0 asks for
// the default (12 for s = 1, else s; at most n / 4); a count given is
// bounded by s and n - 1.  The caller's count is not changed.  Returns 0.
int acfsqr(outputContext& outRec, seriesSelections& selections,
           stepContext& step, const fittedModel& model, int n,
           const double* residuals, int last, int lags, int force);

}  // namespace zov
