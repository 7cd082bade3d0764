// The options of a regARIMA estimation and the summary it ends with.
// The options are built from the series' ESTIMATE settings; a caller that
// fits with other limits (the automatic modelling's trial fits) passes a
// modified copy and leaves the settings alone.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

struct estimationOptions {
  // ESTIMATE MAXITER=: the ARMA iterations of the whole estimation.
  std::int32_t maxIterations = 1500;
  // The ARMA iterations of one IGLS pass (a model with regressors).
  std::int32_t iglsArmaIter = 40;
  // ESTIMATE TOL=: the IGLS convergence test, and the minimiser's tolerance
  // of the first pass (firstStepTol, 100 x TOL, with regressors) and of the
  // passes after the second (laterStepTol).
  double tol = 0.00001;
  double firstStepTol = 0.001;
  double laterStepTol = 0.00001;
  // The forward-difference step of the minimiser's Jacobian (0: the
  // machine precision).
  double jacobianStep = 0;
  // ESTIMATE PRINTERR: the warnings of a decreasing likelihood in detail.
  std::int32_t printErr = 0;
  // A start whose every free ARMA coefficient has a value (a stored model
  // read back) is kept when the minimiser improves on it by no more than
  // the tolerance.
  std::int32_t keepGivenStart = 0;
  // A fit from the default or a stored start is run again from the starts
  // of the search (regarima/arma_search.cc).  The screening fits of the
  // automatic model's search (the raised tolerances, which only rank the
  // models) leave them out.
  std::int32_t otherStarts = 1;
  // A fit that goes on from estimates already made (the outlier search's
  // refits, each with the outliers of a pass added or one removed) is run
  // again from the starts of the search as a stored model read back is:
  // the regressors added move the maximum, and the end of the fit before
  // them need not lie in its basin.
  std::int32_t searchOnwards = 0;
  // The whole design of the search: every start run to its end (the model
  // the statements give).  Without it (the automatic model's fits) a start
  // is run only where its objective is already below the best end's.
  std::int32_t fullSearch = 0;
  // The refinement (refineEstimates) follows the fit with nothing that
  // reads the covariance between them: the fit leaves it to the
  // refinement, which makes it at the estimates it ends at.
  std::int32_t covarianceLater = 0;
};

// The options of the series' settings.
inline estimationOptions estimationOptionsOf(
    const estimationWork& estimation, const estimationSettings& estSettings) {
  estimationOptions o;
  o.maxIterations = estSettings.maxIterations;
  o.iglsArmaIter = estSettings.iglsArmaIterations;
  o.tol = estSettings.convergenceTol;
  o.firstStepTol = estSettings.firstStepTol;
  o.laterStepTol = estSettings.laterStepTol;
  o.jacobianStep = estimation.jacobianStep;
  o.printErr = estSettings.errPrintFlag;
  return o;
}

// What an estimation ends with (the same values stay in the state, where
// the model reports read them).
struct estimationSummary {
  std::int32_t converged = 0;  // estimationConverged
  std::int32_t error = 0;      // estimationError (0: none)
  std::int32_t armaIterations = 0;
  std::int32_t functionEvaluations = 0;
  double objective = 0;  // the last IGLS objective (previousObjective)
  double logLikelihood = 0;
  double innovationVariance = 0;
};

inline estimationSummary estimationSummaryOf(const regarimaWork& s) {
  estimationSummary r;
  r.converged = s.estimationConverged;
  r.error = s.estimationError;
  r.armaIterations = s.armaIterations;
  r.functionEvaluations = s.functionEvaluations;
  r.objective = s.previousObjective;
  r.logLikelihood = s.logLikelihood;
  r.innovationVariance = s.innovationVariance;
  return r;
}

}  // namespace zov
