// Starting values of the ARMA coefficients by the three-stage
// Hannan-Rissanen method: a long autoregression for the
// innovations, a regression on lagged values and lagged innovations, and one
// Gauss-Newton correction.
#pragma once

#include "common/procstate.h"

namespace zov {

// Stores the starting values of the model's AR and MA slots (after the
// slotOffset differencing slots).  usable: in, the usable observations for
// the portmanteau statistics; out, the rows of the last first regression.
// error 0, 2 (a regression not of full rank: nothing stored) or -1 (a
// correction residual above 1e10 times the root mean square of x: nothing
// stored, estimationError 1).
int hrstart(groupContext& group, outputContext& out, regarimaWork& regarima,
            stepContext& step, const double* x, int n, int& usable,
            int slotOffset, int centre, int extra, int& error);

// The regressions: k the long-AR order, r(1 .. k) the autocorrelations of x
// (with acfC0), b (regression sign) with the MA estimates after maOffset.
int hrlsq(groupPools& pools, printedResults& printed, stepControl& control,
          int k, const double* x, const double* r, double* b, int p, int P,
          int q, int Q, int maSpan, int maOffset, int s, int n, int& rows,
          int extra, int& error);

// Autocorrelations around 0 of x(1 .. n) to order k (adjusted as the second
// pass needs: at least a + c + 1, at most capacity); acfC0 := sum x^2 / n.
int rawacf(printedResults& state, int& k, double* r, const double* x, int n,
           int a, int c, int capacity);

}  // namespace zov
