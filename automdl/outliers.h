// The automatic outlier search of the regARIMA model (additive outliers,
// level shifts and temporary changes added by forward passes of t-tests and
// removed again by backward deletion, the joint estimation of the model
// parameters and the outlier effects), the
// OutlierDetection factoid that describes the search, and the rows of the
// regression part of the ModelDescription factoid.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "regarima/estimation_options.h"

namespace zov {

// The outlier search of the current (estimated) model.  Kinds are searched
// where their switch is set; critical holds the critical values of AO, LS
// and TC (lowered during the "almost" pass and put back before returning).
// The span dates limit the positions tested.  residuals (room for
// max(residualCount, modelSpanLength) values) and residualCount are
// refreshed by every re-estimation, which rgarma runs with estimate and
// the estimation options.  estimationFailed: set by the caller when an
// estimation failed earlier (identified outliers then block their dates
// too).  The four forecast-error arguments go to apefcst and prtafe:
// the model-scale series, the four errors out, the series count and the
// flag that apefcst leaves; fcstErrTable asks for the AvgFcstErr factoid.
// zero1..zero3 are 0 from every caller.  The print and save requests are
// those of the candidate t-value table, the iteration output (print and
// save) and the final t-value table (print and save); extraSave has no
// effect.  success, when given, is cleared when a re-estimation of the
// search failed or did not converge.  Returns 0; failures set the fatal
// flag (or return code 1016).
int idotlr(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& series, stepContext& step,
           const std::int32_t& aoOn, const std::int32_t& lsOn,
           const std::int32_t& tcOn, const std::int32_t& method,
           double critical[3], const seriesDate& spanStart,
           const seriesDate& spanEnd, int& residualCount, int estimate,
           const estimationOptions& options, std::int32_t& estimationFailed,
           double* residuals, double* fcstSeries, double fcstErrors[4],
           int& fcstSeriesCount, int& fcstErrFlag, int fcstErrTable, int zero1,
           int zero2, int zero3, int printCandidates, int printIterations,
           int saveIterations, int printFinal, int saveFinal, int extraSave,
           std::int32_t* success = nullptr);

// Candidate regressors at position t0 (1-based) of n observations for the
// kinds flagged in kinds[0..2] (AO, LS, TC): n rows of one column per kind
// (row-major) into columns; count receives the number of columns.
int otlcand(int t0, int n, const std::int32_t kinds[3], double* columns,
            int& count, double tcRate);

// result := the median of |values[0..n-1]|.  n beyond workArrayLength + 72
// sets the fatal flag; a failed work allocation gives return code 1016.
int medabs(groupContext& group, stepControl& control, const double* values,
           int n, double& result);

// The OutlierDetection factoid (once per series: outlierInfoDone).  A span
// too short for a kind switches it off here, so the switches are in and out.
int prtoinf(automdlWork& automdl, outputContext& out, seriesSpans& spans,
            const seriesDate& spanStart, const seriesDate& spanEnd,
            std::int32_t& aoOn, std::int32_t& lsOn, std::int32_t& tcOn,
            const std::int32_t& method, const double critical[3]);

// The span rule of the outlier search without any output: LS is switched
// off when the span holds at most one observation, AO and TC too when it
// holds none.  The search applies it whether or not the factoid is shown.
void outlierSpanRule(const outputLabels& labels, const seriesSpans& spans,
                     const seriesDate& spanStart, const seriesDate& spanEnd,
                     std::int32_t& aoOn, std::int32_t& lsOn,
                     std::int32_t& tcOn);

// One row per regression group and per held-out regressor of the current
// model into the ModelDescription factoid (null: labels fetched, no rows).
// A held-out regressor is named as the regression table names it.
int prtmdsc(const outputLabels& labels, regarimaWork& regression,
            const seriesSpans& spans, stepControl& control, void* factoid);

}  // namespace zov
