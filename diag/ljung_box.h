// The Ljung-Box test of the residuals of the model estimated last, and the
// t-statistics of its ARMA coefficients.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// What the residual diagnostics read of the model just estimated.
struct fittedModel {
  int estimatedArma = 0;          // ARMA coefficients not held fixed
  double innovationVariance = 0;  // of the fit
  // For the identification rows of the autocorrelation tables.
  int regressorCount = 0;
  int priorAdjusted = 0;  // user prior factors or a length-of-month (quarter)
                          // or leap-year prior adjustment
};

// The model just estimated, as the state holds it: the free slots of its
// factors, the innovation variance, the regressors and the prior
// adjustment.
fittedModel fittedModelOf(const regarimaWork& regarima,
                          const seriesSelections& selections);

// The lag of the test: 24 monthly, 8 for s = 1, 4s otherwise (16
// quarterly); n / 2 when that is not below n.
int ljungBoxLag(int s, int n);

// Q of the last `count` residuals ending at residuals(lastIndex) (1-based,
// residuals(i) is residuals[i - 1]) at the lag of ljungBoxLag, through the
// autocorrelation writer with printing off; confidence = 1 - p (1 when no
// degrees of freedom remain at that lag), the residuals' standard error
// sqrt(innovation variance) and the t-statistic of their mean.  Fewer than
// two residuals, or residuals without variance: Q = 0, confidence 0 and
// meanT 0.  The Ljung-Box arrays of the state hold the statistics of every
// lag afterwards.  Returns 0.
int ljbtest(outputContext& out, stepContext& step, const fittedModel& model,
            const double* residuals, int lastIndex, int count,
            double& confidence, double& q, int& lags, double& residualSe,
            double& meanT);

// One factor of the model for the t-statistics: its slots' coefficients.
struct armaSlots {
  int count = 0;
  const double* coefs = nullptr;
};

// t(i) = coefficient / sqrt(V(i, i) sigma^2) for the AR slots then the MA
// slots, in factor and slot order; V is the parameter matrix the estimation
// leaves (column-major, leading dimension ld).  Error code 18 of the
// estimation: 637/2030 and the fatal-error flag.  A variance that is not
// positive: 637/56 as a log line, the series fails (fatal-error flag and
// seriesFailed); the values before it stand.  Returns 0.
int armtval(outputLabels& labels, stepControl& control, int estimError,
            const armaSlots* ar, int arCount, const armaSlots* ma, int maCount,
            const double* v, int ld, double innovationVariance,
            double* tvalues);

}  // namespace zov
