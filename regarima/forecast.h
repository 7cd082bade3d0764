// The residual function of the nonlinear ARMA fit and the forecasts of the
// regARIMA model with their standard errors.
#pragma once

#include "common/procstate.h"

namespace zov {

// Residuals of the free ARMA parameters x(1 .. n) into fvec: adjustedSeries
// through the ARMA filter, scaled by exp(0.5 maLogDet / effectiveObs) with
// the exact likelihood so that their sum of squares is the criterion.  fvec
// must hold modelSpanLength + 36 values.  A failed filter evaluation fills
// the residuals with penaltyResidual, sets its filterFailFlags entry and
// iflag 0; a failed allocation (fatal flag) sets iflag -1.
void lmresid(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepContext& step, int m, int n, double* x,
             double* fvec, int& soft, int& iflag, int check);

// Forecasts of the series nf leads beyond the n observations of the model
// span (withFitted: also the one-step predictions of rows d + p + 1 .. n),
// with standard errors and the part of their variance that comes from the
// regression coefficients.  nf <= 300 and n + nf within the design matrix;
// refused otherwise (637/792, fatal flag).  Returns 0.
int rgfcst(groupContext& group, regarimaWork& regarima, stepControl& control,
           int n, int nf, double* forecasts, double* standardErrors,
           double* parameterVariance, int withFitted);

}  // namespace zov
