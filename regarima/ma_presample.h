// The MA pre-sample covariance of the exact likelihood, its log-determinant,
// and products of lag polynomials as plain coefficient series.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// 2 sum ln R(i, i) of the packed Cholesky factor r (q x q); 0 for q <= 0.
int logdetc(const double* r, int q, double& result);

// v(1 .. m) := the first m coefficients of (v(1 .. p), then zeros) times the
// product of the factors first .. last (each 1 - sum c B^lag; slots 1-based
// as in the model tables).  Work on the stack up to 256 values, beyond that
// from the scratch pool, where a failed allocation is reported (1016, fatal
// flag) and v is left alone.  Returns 0.
int polymul(groupPools& pools, stepControl& control, int p, const double* coefs,
            const std::int32_t* lags, const std::int32_t* factorPointers,
            int first, int last, int m, double* v);

}  // namespace zov
