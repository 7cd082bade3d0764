// Reports of the estimation: the rows of the iteration history, the roots
// table of one ARIMA factor and the notes of an estimation that failed or
// stopped early.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "regarima/estimation_options.h"

namespace zov {

// One row of the "IterHistory" table: v(1 .. n) residuals (n > 1) or a sum
// of squares (n = 1), b(1 .. m) the parameters of the row, method "IGLS" or
// "ARMA" (first four characters; anything else counts as neither),
// iteration -32767 for a failed likelihood evaluation, whose `count` is the
// filter's failure code (16, 11, 12, 13).  Opens the table on first use.
int prtiter(outputContext& out, regarimaWork& regarima, seriesContext& series,
            stepContext& step, const double* v, int n, const double* b, int m,
            const char* method, int iteration, int count);
// Closes the open "IterHistory" table at the end of an estimation, with a
// footnote for each kind of failed likelihood evaluation met (filter codes
// 16, 11, 12, 13: messages 846 to 849); the next row opens a new table.
// Nothing when no table is open.
void closeIterHistory(outputContext& out, estimationWork& estimation);

// The "ROOTS" table of one factor: its label, the note message (810, 811,
// 814 or 815) and the degree roots found for it.
void rootsTable(outputContext& state, const char* label, int note,
                const double* real, const double* imag, const double* modulus,
                const double* frequency, int degree);

// The roots report of the model's factors after a failed filter pass:
// prtroot over every AR and MA factor, with the unit-circle warning, and
// the ROOTS table when ESTIMATE PRINTERR is given.
void reportFactorRoots(outputContext& outRec, arimaModelTables& arima,
                       estimationSettings& estSettings, stepControl& control);

// Log messages and notes for the outcome `estimationError` of the last
// estimation; n is the number of observations of the fit; quiet (nonzero
// during trial estimations) keeps most notes out and the fatal flag clear.
// quiet 2 (kTrialDropped): the caller is a model choice that goes on
// without the model, and the log says so (637/987); with quiet 1 the
// caller ends the series or keeps the fit, and the log says neither.
inline constexpr int kTrialDropped = 2;
int prterr(outputContext& outRec, regarimaWork& regarima,
           seriesContext& seriesRec, stepControl& control, int n, int quiet);

// A trial fit of a model choice (a PICKMDL candidate named by `trial`)
// that failed, said as a NOTE of the choice: the choice goes on without
// the model, so its failure is no error of the step.  A differenced series
// that is zero throughout is said once for the series (zeroSaid).  False
// when the outcome is not such a failure; prterr then says it.
bool prttrial(outputContext& outRec, regarimaWork& regarima,
              seriesContext& seriesRec, stepControl& control,
              const char* trial, bool& zeroSaid);

// e / s without overflow: "." when either is missing, .I or .M for a
// quotient too large to hold, 0 for a zero estimate.
double safeRatio(double e, double s);
// The two-sided p-value of a t value with df degrees of freedom: 0 for .I
// and .M, "." for any other missing value.
double tProbability(double t, int df);

// The model notes and the "ARMAParameterEstimates" table of the fitted
// model (the ARMA part of the estimation results).
int prtarmae(groupLayout& groupLayout, outputContext& out,
             regarimaWork& regarima, seriesContext& series,
             stepControl& control, int estimated, int printTables, int armaCov,
             int armaAlways);
// Rows of the factors of group kind (2 AR, 3 MA) whose label is `text`,
// into the table that the caller has opened on the ARMA estimates object.
int prtfacp(outputContext& out, arimaModelTables& arima, stepControl& control,
            int kind, const char* text);

// The estimation results of a fit (the flags say which parts are shown);
// tlsCount is cleared when the estimates are not usable.
int prtestim(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepControl& control, int estimated,
             int printTables, int armaCov, int printCorr, int printCov,
             int groupTests, int& tlsCount, int armaAlways, int tlsWanted);
// The covariance listing of the free regression estimates in the log
// (pos(i): rank of regressor i in C, -32767 when fixed); missing values
// when the degrees of freedom dfBase do not exceed the regressors.  With
// `units`, C holds the inverse cross products in the units of the factor's
// columns (chldtivUnits): element (r, c) divided by units[r - 1] and
// units[c - 1].
int prtvcov(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
            stepControl& control, int dfBase, const double* C,
            const std::int32_t* pos, const double* units = nullptr);

// The "TLSTest" table: runs of 2 .. maxCount consecutive free level shifts
// (in date order) and the t test that their coefficients sum to zero; C and
// pos and units as for prtvcov, sigma the square root of the fit's
// variance.
int prttls(outputContext& out, regarimaWork& regarima, seriesSpans& spans,
           stepControl& control, int maxCount, double sigma, const double* C,
           const std::int32_t* pos, int wanted,
           const double* units = nullptr);

// Names the transformation (code 0 automatic, 3 logit, else the power
// lambda) in the Transform fields of the identification ACF and PACF rows
// and, when factoid is not null, as its Transform item.
int prttrans(outputContext& state, void* factoid, int code, double lambda);
// The "ARMAIterationTolerances" factoid: limits and tolerances.
int prtitol(outputContext& out, regressionLists& regression,
            estimationSettings& estSettings, int estimated,
            const estimationOptions& options);

// The effect series that prtref adds into (n values each, owned by the
// caller; a null series receives nothing).
struct regressionEffects {
  double* calendar = nullptr;
  double* holiday = nullptr;
  double* ao = nullptr;
  double* ls = nullptr;
  double* tc = nullptr;
  double* user = nullptr;
  double* userSeasonal = nullptr;
  double* missing = nullptr;
};
// Splits the fitted regression part into the effect series of the families
// whose effect flags are set; userTypes > 0 maps user-defined regressors to
// the types of their variables.  Print and save requests name routines the
// procedure does not have (internal message, return code 9999).
int prtref(const outputLabels& labels, const regressionLists& regression,
           const seriesContext& series, const stepControl& control, int n,
           int printRequest, int saveRequest, const regressionEffects& effects,
           int userTypes);

}  // namespace zov
