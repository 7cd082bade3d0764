// Copies of the one model the trial fits work on: the whole model (ARIMA
// tables, regression-variable list with its fixed flags, the last
// estimation's variance, likelihood, regression factor and ARMA covariance)
// saved into a copy and put back.
#pragma once

#include "common/procstate.h"

namespace zov {

using modelCopy = x12MainStructure::modelCopy;

// Copies the live model into `copy`.
void saveModel(const regarimaWork& regarima, const seriesSettings& settings,
               modelCopy& copy);
// Puts `copy` back as the live model, with its estimation results unless
// forEstimation.  forEstimation: the free regression
// and ARMA coefficients become missing (no starting values) while fixed
// ones keep their values, and the likelihood settings follow the restored
// degrees.
void restoreModel(groupLayout& groupLayout, regarimaWork& regarima,
                  seriesSettings& settings, const modelCopy& copy,
                  bool forEstimation);
// The likelihood settings (exact AR and MA parts, observations lost to the
// conditioning, pre-sample values) that the options give for the degrees
// of the model in the tables.
void likelihoodSettings(arimaModelTables& arima,
                        estimationSettings& estSettings);
// Only the regression-variable list of `copy` (with its fixed flags).
void restoreRegressors(regressionLists& state, const modelCopy& copy);

}  // namespace zov
