// The regARIMA estimation driver: iterative generalised least squares of the
// regression through the ARMA filter, alternating with Levenberg-Marquardt
// fits of the free ARMA coefficients by exact maximum likelihood.
#pragma once

#include <vector>

#include "common/procstate.h"
#include "regarima/estimation_options.h"
#include "regarima/lmfit.h"

namespace zov {

// Status codes of an estimation (estimationError).
inline constexpr int kEstSingularRegression = 2;
inline constexpr int kEstTooFewObservations = 20;
inline constexpr int kEstZeroDifferences = 19;
inline constexpr int kEstCovarianceRank = 18;

// True when a free AR factor has an inverse root within 1e-3 of the unit
// circle that an inverse root of a free MA factor of the same period
// nearly cancels (within 1e-2).  Such a fit stands on the ridge where the
// pair is the model without it and a difference: its likelihood is that
// of another model, and the rank of its covariance matrix is decided by
// rounding.
bool unitRootCancelled(const arimaModelTables& s);

// Estimates the model with the options given (estimate 0: the regression
// alone, the ARMA coefficients held); resid receives m residuals (the
// caller gives room for max(m, modelSpanLength) values).  soft: the
// soft-failure flag (cleared at a failure when set; the fatal flag is set
// when it is clear).  code, when given, receives 2121 in place of message
// 637/791.  Returns the summary of the estimation.
estimationSummary rgarma(groupContext& group, outputContext& out,
                         regarimaWork& regarima, seriesContext& series,
                         stepContext& step, const estimationOptions& options,
                         int estimate, int print, double* resid, int& m,
                         int& nEff, int& soft, int* code = nullptr);

// The estimates of a converged fit (the model a step keeps, once every
// decision on it is taken) carried on from where the minimiser stopped to
// the stationary point of the likelihood, and their covariance from
// central differences.  The minimiser stops on the relative change of the
// likelihood, short of the maximum by as much as the likelihood is flat
// there and wherever the path from the start takes it, which the unit of
// the series and the last bits of its values move; the stationary point
// is the same at any unit.  The decisions before (model choice, outliers,
// tests) are taken on the fits as the minimiser ends them.  resid, m and
// nEff receive the residuals of the estimates when they move; a fit that
// did not converge, and a point where the filter fails, are left as they
// are.
void refineEstimates(groupContext& group, outputContext& out,
                     regarimaWork& regarima, seriesContext& series,
                     stepContext& step, const estimationOptions& options,
                     double* resid, int& m, int& nEff, int& soft);

struct trialEnds;
struct screenRiders;

// The records the cost of the ARMA fit reads and writes.
struct armaCostRecords {
  groupContext& group;
  outputContext& out;
  regarimaWork& model;
  seriesContext& series;
  stepContext& step;
  // In a trial from another start: the ends reached before it, where the
  // trial stops when it comes to one of them (null otherwise).
  const trialEnds* ends = nullptr;
  // Points whose objectives are wanted later, evaluated in the lanes the
  // batched Jacobian leaves unused (null: none).
  screenRiders* riders = nullptr;
};

// The cost of the ARMA fit for the minimiser, on the records (which outlive
// it): the residuals of the exact likelihood (lmresid), their Jacobian
// evaluated a batch of columns at a time (fdjacLanes; when batched) and the
// parameters written back into the model (armaput).
lmCost armaCost(armaCostRecords& records, bool batched = true);

// Copies armaCovariance into the leading block of arimaWork, where the
// model records read it, when it fits there.
void placeArmaCovariance(groupLayout& groupLayout, regarimaWork& regarima);

// The first free MA factor with a root on the unit circle as the
// estimation holds it (within 0.001 of the circle), or 0.
int maFactorOnUnitCircle(const arimaModelTables& arima);

// The unit of each column of a row-major design (N rows of k columns): the
// power of two nearest to its largest absolute value (1 for a column of
// zeros).  A regressor multiplied by a constant is the same model with its
// coefficient divided by that constant; the ARMA filter and the least
// squares get each column divided by its unit (exactly: a power of two), so
// their absolute tests (the tiny-value skips of 1.5e-154 among them) meet
// numbers of one size whatever the size of a column: an event of
// VALUE=1e-30 is fitted as one of VALUE=1, and one of VALUE=1e-150 is not
// taken for a column of zeros.
std::vector<double> designUnits(const double* design, int N, int k);

// The IGLS convergence test: 1 to go on, 0 to stop.
int rgcnvg(estimationWork& estimation, seriesContext& seriesRec, int detail,
           double objective, double tol, int iteration, int armaIter,
           int maxIterations, std::int32_t& converged, std::int32_t& status);

// t values of the regression estimates (fixed regressors get 0); t is left
// alone when the variance is zero or no regressor is free.  Returns 0.
int regtval(const regarimaWork& regarima, const seriesContext& series,
            double* t);

}  // namespace zov
