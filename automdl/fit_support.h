// What the trial fits of the automatic model choice share: building the
// design matrix of a series over the model span, estimating the model held
// in the state, and the likelihood criteria of the estimate.
#pragma once

#include <cstdint>

#include "automdl/decisions.h"
#include "common/procstate.h"
#include "output/likelihood.h"

namespace zov {

// Estimation error codes that make an estimate unusable: 2, 3, 5, 9, 10, 14
// and every negative code.
bool estimationFailed(int code);

// Rebuilds the design matrix from y (n values from seriesStart) with nf
// forecast rows and the state's user-defined regressor data.  Returns 0;
// failures set the fatal flag.
int designFor(x12MainStructure& state, const double* y, int n, int nf);

// Estimates the model on the design matrix with the state's settings.
// resid needs workArrayLength + 72 values.  tolerant: a failure clears it
// instead of setting the fatal flag; code receives 2121 when too few
// observations remain.  Returns 0.
int estimateModel(x12MainStructure& state, double* resid, std::int32_t& m,
                  std::int32_t& nEff, std::int32_t& tolerant,
                  int* code = nullptr);

// AICC and the normalised BIC (BIC2) of the model just estimated for the
// series y of the model span on the scale of the transformation (code,
// lambda); NaN when the likelihood gives none.  Nothing is written.
struct fitCriteria {
  double aicc = 0;
  double bic2 = 0;
};
fitCriteria criteriaOf(x12MainStructure& state, const double* y, int n,
                       int code, double lambda);

// The likelihood statistics of the model just estimated for y as
// criteriaOf judges it, into a record for a comparison of fits (its name
// left to the caller).  Nothing is shown.
mleStatistics statisticsOf(x12MainStructure& state, const double* y, int n);

// The orders of the model in the tables.
modelOrders ordersOf(x12MainStructure& state);

// "(p d q)(P D Q)" of the orders into a 132-character blank-padded field;
// returns its length.
int modelTextOf(const modelOrders& m, char* field);

}  // namespace zov
