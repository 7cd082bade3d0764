// Automatic choice of the regARIMA model of a series: the automatic order
// search (AUTOMDL), the selection among candidate models by forecast error
// (PICKMDL), the AICC tests of the trading-day and user-defined regressor
// groups, the forecast-error criterion and the choice between the log and
// no transformation (TRANSFORM FUNCTION=AUTO).
//
// Every routine returns 0; failures travel through the state's fatal-error
// flag, which the caller tests after the call.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The automatic order search of one series.  series: the working copy the
// regARIMA stage models (workArrayLength values); designSize receives the
// size value of the design matrix; residuals has room for
// workArrayLength + 72 values.  On return the chosen model stands estimated
// in the state, with autoModelText.  spare is not read.
int autoord(automdlWork& automdl, groupContext& group, outputContext& outRec,
            regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
            x11Work& x11, double* series, std::int32_t& designSize,
            std::int32_t& effectiveObs, double* residuals,
            std::int32_t& residualCount, std::int32_t& spare,
            std::int32_t& outlierId, std::int32_t& unitRootArg,
            std::int32_t& seRatioSwitch, std::int32_t& tdArg,
            std::int32_t& outlierArg, std::int32_t& x11PrintOffArg);

// The selection among candidate models (the stored models of the series, or
// the five default models).  chosen: 1 when a model was chosen; computed is
// set to 1 by the caller and cleared when the span is too short for the
// forecast criterion.
int automd(x12MainStructure& state, double* series, std::int32_t& designSize,
           std::int32_t& effectiveObs, double* residuals,
           std::int32_t& residualCount, std::int32_t& chosen,
           std::int32_t& defaultState, std::int32_t& extArg,
           std::int32_t& outlierId, std::int32_t& trendOnly,
           std::int32_t& computed, std::int32_t& quietFlag);

// The AICC test of the trading-day regressors (from either side: removes
// the calendar groups when the model has trading-day regressors, adds them
// when it has none).  failFlag is set when one of its fits fails.
int tdaic(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
          seriesContext& seriesRec, stepContext& step, x11Work& x11,
          double* series, double* residuals, std::int32_t& effectiveObs,
          std::int32_t& residualCount, std::int32_t& designSize,
          std::int32_t& failFlag, std::int32_t& tdPos, std::int32_t& trendOnly,
          std::int32_t& finalPrint, std::int32_t& printItem,
          std::int32_t& notesItem, std::int32_t& unused1, std::int32_t& unused2,
          std::int32_t& printOffFlag);

// The AICC test of the user-defined regressors (group 317).
int useraic(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, double* series,
            double* residuals, std::int32_t& effectiveObs,
            std::int32_t& residualCount, std::int32_t& designSize,
            std::int32_t& failFlag, std::int32_t& finalPrint,
            std::int32_t& printItem, std::int32_t& notesItem,
            std::int32_t& unused1, std::int32_t& unused2,
            std::int32_t& printOffFlag);

// The average absolute percentage error of the within-sample forecasts of
// each of the last three years (backcastMode nonzero: backcasts of the first
// three years) and their mean, into result[0..3].  series: the series on the
// model's scale, value 1 at the start of the fit span.  computed := 0 when
// the span is too short; tolerant: an estimation failure clears it instead
// of ending the series.  The model, the spans and the design matrix are
// left as found.
int apefcst(automdlWork& automdl, groupContext& group, outputContext& out,
            regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
            double* series, double* result, std::int32_t& seriesCount,
            int forecastCount, int backcastMode, std::int32_t& computed,
            std::int32_t& tolerant);
// The flag of the AvgFcstErr factoid (prtafe) for the errors apefcst
// gives: 1 within the sample (the model fitted once), 0 out of the sample
// (PICKMDL OUTOFSAMPLE=YES: the model refitted on each shortened span).
int forecastErrorLabel(const automdlWork& automdl,
                       const statementOptions& options);
// The type by which the refit of the forecast-error criterion judges
// regressor i (1-based) of the model: its own type, or for a user-defined
// regressor the type of its own user variable (the user variables take the
// entries of the user types in model order).
int cutJudgedType(const regressionLists& regression,
                  const userRegressorSettings& userSettings, int i);

// TRANSFORM FUNCTION=AUTO: fits the model (the airline model when the series
// gets no regARIMA model of its own, or when the model is chosen
// automatically) to the series and to its logarithm and chooses the log
// unless its AICC exceeds that of the untransformed fit by 2 or more (or
// either is not a number, or the series has a value the log cannot take).
// Leaves transformCode, transformPower, priorFactorMode and, for the log,
// the multiplicative mode; writes the OUTSTAT= row "Mode".  printTest shows
// the two fits and the choice; likelihoodNotes adds the likelihood notes
// of the log fit.  The second and sixth arguments are not read.
int trnaic(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
           x11Work& x11, int second, int regarimaOn, int printTest,
           int likelihoodNotes, int sixth);

}  // namespace zov
