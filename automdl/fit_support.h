// What the trial fits of the automatic model choice share: building the
// design matrix of a series over the model span, estimating the model held
// in the state, and the likelihood criteria of the estimate.
#pragma once

#include <cstdint>
#include <vector>

#include "automdl/decisions.h"
#include "common/procstate.h"
#include "output/likelihood.h"
#include "regarima/estimation_options.h"

namespace zov {

// Estimation error codes that make an estimate unusable: 2, 3, 5, 9, 10, 14
// and every negative code.
bool estimationFailed(int code);

// Rebuilds the design matrix from y (n values from seriesStart) with nf
// forecast rows and the state's user-defined regressor data.  Returns 0;
// failures set the fatal flag.
int designFor(groupContext& group, outputLabels& labels, regarimaWork& regarima,
              seriesContext& series, stepContext& step, const double* y, int n,
              int nf);

// Estimates the model on the design matrix with the options given (the
// first form: those of the series' settings).  resid needs
// workArrayLength + 72 values.  tolerant: a failure clears it instead of
// setting the fatal flag; code receives 2121 when too few observations
// remain.  Returns the summary of the estimation.
estimationSummary estimateModel(groupContext& group, outputContext& out,
                                regarimaWork& regarima, seriesContext& series,
                                stepContext& step, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code = nullptr);
estimationSummary estimateModel(groupContext& group, outputContext& out,
                                regarimaWork& regarima, seriesContext& series,
                                stepContext& step,
                                const estimationOptions& options, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code = nullptr);

// AICC and the normalised BIC (BIC2) of the model just estimated for the
// series y of the model span on the scale of the transformation (code,
// lambda); NaN when the likelihood gives none.  priors, when given, are
// the multiplicative prior factors of y's observations (the Jacobian
// counts them); else none.  Nothing is written.
struct fitCriteria {
  double aicc = 0;
  double bic2 = 0;
};
fitCriteria criteriaOf(outputContext& out, regarimaWork& regarima,
                       seriesSpans& spans, const double* y, int n, int code,
                       double lambda, const double* priors = nullptr);

// The likelihood statistics of the model just estimated for y as
// criteriaOf judges it, into a record for a comparison of fits (its name
// left to the caller), with the likelihood notes when `notes` is set.
// Nothing is shown.
mleStatistics statisticsOf(outputContext& out, regarimaWork& regarima,
                           seriesSpans& spans, const double* y, int n,
                           int code = kEngineTransformNone, double lambda = 1.0,
                           const double* priors = nullptr, bool notes = false);

// The orders of the model in the tables.
modelOrders ordersOf(const outputLabels& labels, const arimaModelTables& arima);

// "(p d q)(P D Q)" of the orders into a 132-character blank-padded field;
// returns its length.
int modelTextOf(const modelOrders& m, char* field);

// The calendar effect that a transformed model carries as a prior
// adjustment, in ratio form over the dates of priorFactors
// (priorFactorRows values from priorFactorStart): the length of the month
// (days / 30.4375) or of the quarter (days / 91.3125) when the prior
// adjustment kind is 2 or 3, else the leap year (February 29/28.25 in leap
// years and 28/28.25 otherwise; first quarters 91/90.25 and 90/90.25).
std::vector<double> calendarPriorFactors(const outputLabels& labels,
                                         const calendarWork& calendar,
                                         const seriesSelections& selections);

// Names the calendar prior adjustment by the adjustment kind ("LOM" for 2,
// "LOQ" for 3, else "LPY"), in place of any name there was.
void nameCalendarPrior(calendarWork& calendar, seriesSelections& selections);

// Values of the model series: the model span, with the data beyond it
// that the regARIMA stage models for its forecasts.
int modelSeriesCount(const groupLayout& groupLayout,
                     const seriesContext& series);

// The model series y again from the data: each observation of the model
// span over its prior factor, matched by date, then transformed.  A
// replaced missing observation keeps its code, as in the first X-11 pass.
// Returns 0; failures set the fatal flag.
int rebuildModelSeries(groupLayout& groupLayout, outputLabels& labels,
                       calendarWork& calendar, seriesContext& series,
                       stepContext& step, double* y);

// The prior factors of the X-11 passes (from priorCopyPos) follow
// priorFactors, applied when the adjustment kind is above 1 (a calendar
// prior adjustment); the prior-adjusted series of the passes is the data over
// them again.  Called when a model test moved a calendar effect into or
// out of the prior adjustment.
void publishPriorFactors(groupLayout& groupLayout, calendarWork& calendar,
                         seriesContext& seriesRec, stepDataRows& dataRows,
                         x11Work& x11);

// The calendar prior adjustment of the model series: whether the leap year
// goes with the trading day, the adjustment kind and switch, the prior
// factors and the model series over them.  A trading-day test may move the
// leap year into or out of the prior factors and rebuild the series; a
// model taken back after such a test goes with the series it was fitted to.
struct calendarState {
  std::int32_t leapYear = 0, kind = 0, on = 0;
  std::vector<double> priorFactors, series;
  // Keeps the state of the model in the tables, whose series is y (count
  // values).
  void save(const regarimaWork& regarima, const seriesSelections& selections,
            const double* y, int count);
  // Puts the state back when the leap-year treatment differs from it.
  void restore(groupLayout& groupLayout, regarimaWork& regarima,
               seriesContext& seriesRec, stepDataRows& dataRows, x11Work& x11,
               double* y) const;
};

}  // namespace zov
