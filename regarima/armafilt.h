// The ARMA filter of the regARIMA model and its exact Gaussian likelihood.
//
// X12armaf applies the differencing, AR and MA factors of the model tables
// to a row-major block of m columns at once (the lags are scaled by m for
// the duration of the filtering).  With the exact likelihood it also treats
// the pre-sample values exactly: the MA part by the pre-sample innovations
// of the inverse-MA weights (after Box, Jenkins and Reinsel's exact
// likelihood for MA processes), the AR part by the conditional distribution
// of the first p differenced values given the rest, so that the sum of
// squares of the rows returned, together with maLogDet, is the exact
// likelihood criterion z' G^-1 z, ln det G.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// Filter failure codes (estimationError of a GLS pass).
inline constexpr int kFilterMaNotPositive = 11;
inline constexpr int kFilterArNotStationary = 12;
inline constexpr int kFilterArNotPositive = 13;
inline constexpr int kFilterFactorFailed = 16;

// Filters data (n rows of m values, room for n + max(p, q) rows) in place.
// setup nonzero: compute the exact-likelihood terms of the current
// coefficients first; checkStationarity nonzero: test the factors first.
// rowsOut: the residual rows at the start of data; error 0, 11, 12, 13 or
// 16.  After a failed work allocation (1016, fatal flag) rowsOut is 0.
int X12armaf(groupPools& pools, regarimaWork& regarima, stepControl& control,
             int n, int m, int setup, int checkStationarity, double* data,
             int& rowsOut, int capacity, int& error);

// The MA factors applied to data (len values, rows of m) in place; with the
// exact MA likelihood q rows of pre-sample innovations are put first and len
// grows by q m.
void mafilt(groupPools& pools, regarimaWork& regarima, stepControl& control,
            int m, double* data, int& len, int capacity);

// 1 when some factor first .. last has a root on or inside the unit circle
// (step-down recursion on its polynomial in B^s); estErrorFactor names the
// last such factor.  Factors whose slots are all fixed are not tested.
int statchk(regarimaWork& state, int first, int last);

// The MA pre-sample matrix of N residual positions into
// maPresampleCholesky (factored) and maLogDet; info > 0 when it is not
// positive definite (or q exceeds 36).
int maicov(groupPools& pools, regarimaWork& regarima, stepControl& control,
           int N, int& info);

// The autocovariances 0 .. max(p, q) that the AR pre-sample factor is made
// of, for the ARMA process phi(B) w = theta(B) a (Tunnicliffe Wilson's
// algorithm: the MA sums, the reflection coefficients and their solve, the
// extension by the AR recursion), lag 0 doubled; phi (0 .. p) and theta
// (0 .. q) hold the operator coefficients from index 0 (phi[0] = theta[0] =
// 1).  Computed in extended precision, rounded once at the end.  False when
// a reflection coefficient exceeds 1 in size (phi is not stationary).
bool arPresampleAutocovariances(const double* theta, const double* phi, int p,
                                int q, double* gamma);

}  // namespace zov
