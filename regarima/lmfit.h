// Levenberg-Marquardt minimisation of a sum of squares, after MINPACK-1's
// lmdif, lmpar and fdjac2 (Moré, Garbow and Hillstrom): trust region with
// scaling, forward-difference Jacobian, QR with column pivoting.
//
// Differences from the published routines: the cost function's context,
// the estimation's soft-failure flag and a stationarity-check switch travel
// with every evaluation; the iteration and evaluation counters run on from
// call to call; maxfev limits the running iteration count (0: no limit) and
// the evaluations of one call are limited to max(maxfev, 200) (n + 1); the
// model's coefficient table is kept equal to the current parameters
// (`put`); a failed guarded division in lmparm ends the series (637/56);
// every zero test is dbleq.  Vectors are 1-based in the published sense,
// matrices by columns with a leading dimension.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The residual function: fvec(1 .. m) at x(1 .. n), on what its context
// points to.  iflag is 1 for an evaluation, 2 from the Jacobian; a negative
// iflag stops the minimiser.  check asks for the stationarity check of the
// trial point.
using lmResidualFn = void(void* context, int m, int n, double* x, double* fvec,
                          int& soft, int& iflag, int check);
// Writes the parameters back into the model.
using lmPutFn = void(void* context, const double* x, int n);
// A batched forward-difference Jacobian that a residual function may
// offer: its first columns, fjac and wa as fdjac's column loop leaves them
// at step eps, and how many it made (all n, or 0 when it does not apply to
// this point); fdjac's loop makes the columns after them.
using lmJacobianFn = int(void* context, int m, int n, double* x,
                         const double* fvec, double* fjac, int ldfjac,
                         int& iflag, double eps, double* wa);

// The function minimised: its residuals, its batched Jacobian when it
// offers one (used for the Jacobian without the stationarity check), the
// write-back of the parameters (null: nothing to keep) and the context the
// three are called with.
struct lmCost {
  lmResidualFn* residuals = nullptr;
  lmJacobianFn* jacobian = nullptr;
  lmPutFn* put = nullptr;
  void* context = nullptr;
};

struct lmSettings {
  double ftol = 0, xtol = 0, gtol = 0;
  int maxfev = 0;
  double epsfcn = 0;
  int mode = 1;
  double factor = 100;
  int nprint = 0;
  // A run from one start of a search among others: a step that cannot be
  // computed ends this run (info -1), not the series.
  bool trial = false;
  // fvec holds the residuals at x already (a pass of the filter just made
  // there, the same values): the first evaluation is counted, not made.
  bool residualsGiven = false;
};

// The work vectors of one minimisation: fjac m x n (ldfjac >= m), ipvt,
// qtf, wa1 .. wa3 of n values, wa4 of m values.
struct lmWork {
  double* fjac = nullptr;
  int ldfjac = 0;
  std::int32_t* ipvt = nullptr;
  double* qtf = nullptr;
  double *wa1 = nullptr, *wa2 = nullptr, *wa3 = nullptr, *wa4 = nullptr;
};

// What a minimisation ends with: info as MINPACK (0 improper input, 1-3
// converged, 4 orthogonal gradient, 5 limits, 6-8 tolerances too small,
// negative: the evaluation's iflag); iter and nfev the running counts of
// iterations and evaluations.
struct lmSummary {
  int info = 0;
  int iter = 0;
  int nfev = 0;
};

// Minimises the sum of squares of fcn over x; the counts run on from
// those of `from` (its info is not read).
// state: the iteration history and the failure of a step.
lmSummary lmfit(outputContext& out, regarimaWork& regarima,
                seriesContext& series, stepContext& step, const lmCost& fcn,
                int m, int n, double* x, double* fvec, int& soft,
                const lmSettings& s, double* diag, const lmSummary& from,
                const lmWork& w);

// The Levenberg-Marquardt parameter par and the step x for trust radius
// delta; r holds R (ldr >= n) on entry, S' below its diagonal on return.
// Returns 1 when a guarded division failed, else 0.
int lmparm(int n, double* r, int ldr, const std::int32_t* ipvt,
           const double* diag, const double* qtb, double delta, double& par,
           double* x, double* sdiag, double* wa1, double* wa2);

// Forward-difference Jacobian of fcn at x (fvec = fcn(x)) into fjac; wa: m
// values.  The batched Jacobian of fcn, when it offers one and check is 0,
// goes first.  On a negative iflag it returns with x(j) still perturbed.
void fdjac(const lmCost& fcn, int m, int n, double* x, const double* fvec,
           int& soft, double* fjac, int ldfjac, int& iflag, double epsfcn,
           double* wa, int check);

}  // namespace zov
