// Lag polynomials of the ARIMA model tables and the ARMA parameter vector.
//
// The parameter vector of every estimation, printing and saving routine is
// the list of the coefficients of the non-fixed slots, group by group
// (differencing, AR, MA), factor by factor, slot by slot: the free AR
// coefficients and then the free MA coefficients, in the sign convention of
// the tables (1 - sum c B^lag).
//
// Indexing: the slot arrays (coefs, lags) are indexed from 1 as in the
// state; the sequences v and params start at element 0 (element j of the
// published recursions is v[j - 1]).
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The orders and dense copies of the ARMA coefficients, each coefficient at
// its lag: ar (5), sar (61) from index 0 (the coefficient of lag j, in
// units of the factor's period, at j - 1); ma (5) and sma (61) with 1.0 at
// index 0 and the seasonal MA terms at multiples of s; maPlain (10) and
// smaPlain (20) from index 0.  The lags a factor leaves out and the unused
// entries up to each capacity are 0.  p, P, q, Q are the degrees of the
// factors (their longest lags, the slot counts of factors without gaps) and
// the derived sizes are of those degrees; d, D and diffSpan as armaord.
// Returns 0, or 1 with the orders only (the arrays untouched) when the
// degrees do not fit the arrays (armapolyFits).
// Whether orders p, P, q, Q of period s fit the arrays of armapoly: p <= 5,
// P <= 61, q <= 4, Q <= 20 and Q * s <= 60.
bool armapolyFits(int p, int P, int q, int Q, int s);

int armapoly(const outputLabels& labels, const arimaModelTables& arima,
             const stepControl& control, std::int32_t& p, std::int32_t& P,
             std::int32_t& d, std::int32_t& D, std::int32_t& q, std::int32_t& Q,
             std::int32_t& diffSpan, std::int32_t& arSpan, std::int32_t& maSpan,
             std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA,
             double* ar, double* sar, double* ma, double* sma, double* maPlain,
             double* smaPlain);

// Writes params (element 0 first) into the non-fixed slots in vector order.
int armaput(arimaModelTables& state, const double* params);

// Every non-fixed slot whose coefficient is not finite gets 0.1; in a
// factor of more than nine such slots each gets 0.9 / their count, so that
// the start is stationary and invertible at every order.
int armadef(arimaModelTables& state);

// Extends v from nStart to n values through the recursion of factors
// first..last (divides by each 1 - sum c B^lag): with v holding an MA
// polynomial and the factors the AR operator, v becomes the psi weights.
int polydiv(int nStart, const double* coefs, const std::int32_t* lags,
            const std::int32_t* factorPointers, int first, int last, int n,
            double* v);

// The same recursion backwards in time, in place over n values.
int polymulf(int n, const double* coefs, const std::int32_t* lags,
             const std::int32_t* factorPointers, int first, int last,
             double* v);

// The plain forms of polydiv and polymulf, value by value: each value adds
// its terms in slot order; polydiv leaves out a term whose coefficient or
// value is at most the tiny bound (numeric/lanes/lanes.h) or that reaches
// before v(1), polymulf a term that reaches past v(n).  The fast forms
// above (terms gathered once, runs updated term by term, window factors in
// registers, two factors in one pass) and the lane forms give the same
// bits; the tests compare them.
void polydivReference(int nStart, const double* coefs, const std::int32_t* lags,
                      const std::int32_t* factorPointers, int first, int last,
                      int n, double* v);
void polymulfReference(int n, const double* coefs, const std::int32_t* lags,
                       const std::int32_t* factorPointers, int first, int last,
                       double* v);

}  // namespace zov
