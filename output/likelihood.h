// Likelihood statistics of a fitted regARIMA model: the transformation
// adjustment of the log likelihood, the information criteria, the
// MLESummary factoid of one model and of several models side by side.
#pragma once

#include <cstdint>
#include <span>

#include "common/output_context.h"
#include "common/regarima_work.h"
#include "common/series_context.h"

namespace zov {

// The statistics of one fitted model (prtmle fills it in record mode,
// prtmlcmp shows several).  Missing values are the ordinary missing value.
struct mleStatistics {
  std::int16_t nameLength = 0;  // written by the caller
  char name[38] = {};
  double n = 0;         // observations of the model span
  double e = 0;         // effective observations, n - m
  double k = 0;         // estimated coefficients plus one for the variance
  double variance = 0;  // innovation variance
  double stdDev = 0;
  double varianceSe = 0;  // sqrt(2 / e) x variance
  double logLikelihood = 0;
  double jacobian = 0;  // J, the transformation adjustment
  double adjustedLogLikelihood = 0;
  double aic = 0, aicc = 0, hq = 0, bic = 0;
};

// What the estimation and the regARIMA stage leave for prtmle.
struct mleInputs {
  int n = 0;           // observations of the model span
  int m = 0;           // initial observations the likelihood does not cover
  int regressors = 0;  // regression variables
  int fixedRegressors = 0;  // of them, coefficients held fixed
  int freeArma = 0;         // ARMA coefficients not held fixed
  double variance = 0;
  double logLikelihood = 0;
  bool likelihoodAvailable = false;
  bool hasAr = false, exactAr = true;
  bool hasMa = false, exactMa = true;
  int estimationStatus = 0;       // 4: the criteria stop after AICC
  bool outliersNoteOnly = false;  // model-mode 3 with outliers found
  // Multiplicative prior factors and the regression-factor series, each
  // aligned with the model span (element i for observation i + 1), or null.
  const double* priorFactors = nullptr;
  const double* regressionFactors = nullptr;
  bool regressionFactorFlag1 = false, regressionFactorFlag2 = false;
  bool additiveDecomposition = false;
  bool footnoteFlag = false;  // the X-11 driver's footnote flag
};

// The inputs of prtmle for the model that stands fitted in the regARIMA
// work record, over the model span of the series.
mleInputs mleInputsOf(const seriesSpans& spans, const regarimaWork& model);

// Engine codes of the transformation: 3 LOGIT, 4 none; every other code is
// the Box-Cox power lambda (0 the logarithm, 1 no change).
inline constexpr int kEngineTransformLogit = 3;
inline constexpr int kEngineTransformNone = 4;
inline constexpr int kEngineTransformPower = 5;

// The engine code of a series' transformation as its settings hold it
// (`transformCode`): the logistic, none, or a power (the log among them,
// with lambda 0).
int engineTransformCode(int transformCode);

// The log-Jacobian J of the transformation of the series for its
// likelihood: with u = y / t, t the prior factor (multiplicative priors; 1
// for additive priors, whose subtraction has Jacobian 1), and z = g(u),
//   J = sum over the observations m + 1 .. n of ln |g'(u)| - ln t,
//   g'(u) = u^(lambda - 1) (Box-Cox), 1 / (u (1 - u)) (LOGIT), 1 (none).
// The logarithm gives J = -sum ln y whatever the prior factors.  Pairs with
// y or t equal to 0 are skipped.  y and x hold the model span (x is the
// series of prior factors, multiplied by `priorFactors` and combined with
// the regression factors as the prior mode says).
double transformJacobian(std::span<const double> y, std::span<const double> x,
                         PriorFactorMode priorMode, int code, double lambda,
                         const mleInputs& in);

// Criteria of a log likelihood LJ (= L + J) with e effective observations
// and k parameters: AIC = -2 LJ + 2k; AICC = -2 LJ + 2ek / (e - k - 1)
// (e > k + 1); HQ = -2 LJ + 2k ln ln e; BIC = -2 LJ + k ln e.
double aicOf(double lj, double k);
double aiccOf(double lj, double e, double k);
double hqOf(double lj, double e, double k);
double bicOf(double lj, double e, double k);

// x carries the multiplicative prior factors of the observations (ones
// without them); additive prior factors, subtracted before the
// transformation, leave its Jacobian alone and reach here as ones, so every
// caller takes the multiplicative path.
// mode 0 shows the MLESummary factoid; -1 fills `record` and shows nothing
// (with a null record it acts as 0); any other mode only keeps the values
// in the state.  Printing needs X-11 printing on and `printFlag`.  `header`
// is the message of the factoid's heading (0 for none).
int prtmle(outputContext& state, std::span<const double> y,
           std::span<const double> x, PriorFactorMode priorMode, int code,
           double lambda, int printFlag, int notesFlag, int header,
           mleStatistics* record, int mode, const mleInputs& in);

// One MLESummary of several models: record 0 is the first model, whose
// variance decides whether the likelihood rows are shown.  `exact` and
// `estimationStatus` are those of the current model (as for prtmle).
int prtmlcmp(outputContext& state, int header,
             std::span<const mleStatistics> records, bool exact,
             int estimationStatus);

}  // namespace zov
