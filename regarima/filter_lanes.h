// Several evaluations of the exact-likelihood residuals side by side.
//
// The filter recursions (y_t = x_t + theta y_{t-1}) are bound by the latency
// of each step and cannot be reordered without changing the rounding, so one
// evaluation leaves most of the core idle.  The columns of a forward-
// difference Jacobian are independent evaluations that differ only in the
// coefficients: here up to kFilterLanes of them run as SIMD lanes over data
// laid out [index][lane].  Every lane does exactly the operations, in exactly
// the order, of the scalar filter (armafilt.h, lag_poly.h, lagfilter.h), so
// its residuals equal the scalar ones to the bit.
//
// The lane kernels take the coefficients of slot k, lane l at
// coefs[k * kFilterLanes + l] (slots 1-based as in the model tables) and the
// values of index j, lane l at v[j * kFilterLanes + l] (j from 0).
#pragma once

#include <cstdint>
#include <functional>

#include "common/procstate.h"
#include "numeric/lanes/lanes.h"

namespace zov {

inline constexpr int kFilterLanes = lanes::kWidth;

// Whether the lanes are built (numeric/lanes/lanes.h): where they are not
// (a clang build), fdjacLanes declines and the Jacobian is evaluated column
// by column: the same bits.
inline constexpr bool kFilterLanesBuilt = lanes::kLanesBuilt;

// Each lane kernel below does in every lane the operations of the scalar
// kernel it names.  Its plain form (polydivLanesReference and the others)
// runs the scalar plain form (polydivReference, ...) lane by lane, for the
// tests to compare; the plain forms are built with or without the lanes.

// polydiv (lag_poly.h) in every lane.
void polydivLanes(int nStart, const double* coefs, const std::int32_t* lags,
                  const std::int32_t* factorPointers, int first, int last,
                  int n, double* v);

// polymulf (lag_poly.h) in every lane.
void polymulfLanes(int n, const double* coefs, const std::int32_t* lags,
                   const std::int32_t* factorPointers, int first, int last,
                   double* v);

// polydivLanes on two sequences (vA from nStartA to nA values, vB from
// nStartB to nB): the same results, with the recursions of a one-term
// lag-1 factor run side by side.
void polydivLanesPair(const double* coefs, const std::int32_t* lags,
                      const std::int32_t* factorPointers, int first, int last,
                      int nStartA, int nA, double* vA, int nStartB, int nB,
                      double* vB);

// polymulfLanes on two sequences in the same way.
void polymulfLanesPair(const double* coefs, const std::int32_t* lags,
                       const std::int32_t* factorPointers, int first, int last,
                       int nA, double* vA, int nB, double* vB);

// The plain forms of polydivLanes and polymulfLanes (and of the pairs, one
// sequence after the other).
void polydivLanesReference(int nStart, const double* coefs,
                           const std::int32_t* lags,
                           const std::int32_t* factorPointers, int first,
                           int last, int n, double* v);
void polymulfLanesReference(int n, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* factorPointers, int first,
                            int last, double* v);

// polyfilt (lagfilter.h) in every lane.
void polyfiltLanes(int lengthIn, const double* coefs, const std::int32_t* lags,
                   const std::int32_t* pointers, int first, int last, double* x,
                   int& lengthOut);

// The plain form of polyfiltLanes.
void polyfiltLanesReference(int lengthIn, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* pointers, int first, int last,
                            double* x, int& lengthOut);

// chlfac (numeric/packed.h) in every lane of the packed matrices ap
// (element i, lane l at ap[i * kFilterLanes + l]); false, with the matrices
// left part-way, when some lane's pivot is not positive (where chlfac
// reports info > 0).
bool chlfacLanes(double* ap, int n);

// chlsolm (numeric/packed.h) with job != 0 in every lane: the factors ap
// as for chlfacLanes, the n rows of m right-hand sides with value i (row j,
// column c at i = (j - 1) m + c), lane l at b[i * kFilterLanes + l].
void chlsolmLanes(const double* ap, int n, int m, double* b);

// sums(i) = sum over the rows t of cross(t, i) block(t), i = 1 .. p, added
// in row order, in every lane (cross: rows of p values, block: rows of one
// value, sums: p values; each value a group of kFilterLanes).
void crossSumsLanes(const double* cross, const double* block, int rows, int p,
                    double* sums);

// xtxcross (olsreg.h) of rows of n values in every lane (value i of row t,
// lane l at x[(t n + i) kFilterLanes + l]) into packed matrices as for
// chlfacLanes.
void xtxcrossLanes(const double* x, int rows, int n, double* packed);

// The plain form of xtxcrossLanes.
void xtxcrossLanesReference(const double* x, int rows, int n, double* packed);

// The MA pre-sample matrix of maicov (armafilt.h) in every lane, from the
// N weights w and their products d ([index][lane]), into packed matrices as
// for chlfacLanes.
void maPresampleMatrixLanes(const double* w, const double* d, int N, int q,
                            double* M);

// col(i) = (wa(i) - fvec(i)) / h, i = 1 .. m: one column of fdjac.
void differenceQuotients(int m, const double* wa, const double* fvec, double h,
                         double* col);

// Points evaluated in the lanes a batched Jacobian leaves unused (its last
// batch of columns fills fewer than kFilterLanes): the points waiting, from
// `taken` on (the free coefficients, as armaput takes them), and for each
// point evaluated `arrived` with its index, its residuals as the filter
// leaves them (before lmresid's scaling), their count and the point's
// log-determinant of the pre-sample factors, each the same as
// residualsLanes gives with logDets.  A run that fails with the riders is
// made again without them: the columns do not depend on them.
struct laneRiders {
  int count = 0;
  const double* const* points = nullptr;
  int taken = 0;
  std::function<void(int, const double*, int, double)> arrived;
};

// The forward-difference Jacobian of lmresid (regarima/forecast.h) with the
// columns evaluated kFilterLanes at a time, for the exact MA likelihood
// (with or without the exact AR one) and check = 0.  Every column equals the
// scalar fdjac's bit for bit, and afterwards the state holds what the last
// column's scalar evaluation leaves (see the .cc) and wa(1 .. m) its
// residuals.  With `columns` (a multiple of kFilterLanes, less than n) only
// the first `columns` columns are made, the others left to the scalar
// loop.  false when the batched path does not apply or some evaluation
// would fail, with nothing changed that a scalar evaluation reads before
// writing it (the filter's error codes, a residual count other than m): the
// caller then runs the scalar loop, which gives every side effect of a
// failure.  A fatal error (failed work allocation) returns true with iflag
// -1, as the scalar loop does.  With `riders`, the lanes the last batch
// of columns leaves unused evaluate the riders' points waiting.
bool fdjacLanes(regarimaWork& model, const seriesContext& series,
                groupPools& pools, stepControl& control, int m, int n,
                double* x, const double* fvec, double* fjac, int ldfjac,
                int& iflag, double eps, double* wa, int columns = -1,
                laneRiders* riders = nullptr);

// lmresid's residuals (check = 0) at count points, at most kFilterLanes,
// in one run of the lanes: point l is points[l] (the free coefficients, as
// armaput takes them), its residuals go to out[l] (room for the model
// span and 72 more) and rows is their count; each the same as the scalar
// lmresid's bit for bit.  With logDets, the residuals as the filter
// leaves them, before lmresid's scaling, and each point's log-determinant
// of the pre-sample factors (maLogDet) in logDets[l].  The same cases as
// fdjacLanes; false when they do not apply or some point would fail, with
// nothing changed that a scalar evaluation reads before writing it (the
// coefficients in the tables are those of some point).  The fatal flag
// set (a failed work allocation) also gives false.
bool residualsLanes(regarimaWork& model, const seriesContext& series,
                    groupPools& pools, stepControl& control, int count,
                    const double* const* points, double* const* out,
                    int& rows, double* logDets = nullptr);

}  // namespace zov
