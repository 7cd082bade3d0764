// The ARIMA part of the regARIMA model: up to 9 factors over one run of 133
// lag slots in the state (arimaLags, arimaCoefficients, arimaFixed, indexed
// by slot from 1), in the groups differencing, AR, MA (factorGroups).
//
// Sign convention: each factor is the operator 1 - sum c B^lag over its
// slots, lags ascending.  A differencing factor holds the expanded
// coefficients of (1 - B^s)^n in that form ((1 - B)^2: 2.0 at lag 1, -1.0 at
// lag 2) and its slots are fixed.  AR and MA coefficients are stored as
// estimated in that form; a slot without a value holds the missing value.
//
// Factor codes (637 label numbers): 880..882 nonseasonal differencing, AR,
// MA; 883..885 the same at the seasonal period; 886..888 another period.
#pragma once

#include <cstdint>
#include <functional>

#include "common/procstate.h"
#include "common/statements.h"

namespace zov {

// Empties the model tables.
int armaclr(groupLayout& groupLayout, arimaModelTables& arima);

// The likelihood settings of the model in the tables: exact AR and MA
// parts from the EXACT= options and the degrees, the observations lost to
// differencing (and to a conditional AR part) and the exact pre-sample
// length.  armaset applies it; a model read from statements needs it
// before it is estimated.
int armalike(arimaModelTables& arima, estimationSettings& estSettings);

// Sets (p d q)(P D Q) at the series' seasonal period; ok := 0 when a limit
// was exceeded (messages 637/1930-1933 with 25 and 1012, 31-35).
int armaset(outputLabels& labels, arimaModelTables& arima,
            seriesSettings& settings, stepControl& control, int p, int d, int q,
            int P, int D, int Q, std::int32_t& ok);

// Sets the model of an order record (orders, period, optional lag lists with
// fixed flags and starting values); allOk := allOk and ok.  A refusal is a
// specification failure (637/25, return code 1012); seasonal differencing
// beside seasonal regressors, when `seriesOwn` says that the series'
// stored model brought either, is said alone and marked as the series' own
// refusal for the set-up.  (A stored model's orders past their limits are
// refused as the stored model is read.)
int armaspc(outputLabels& labels, arimaModelTables& arima,
            modelTextSettings& modelText, stepControl& control,
            std::int32_t& ok, std::int32_t& allOk,
            const modelOrderRecord& record, bool seriesOwn = false);

// The ARIMA model of the series from the ARIMA statement's order record
// (the stored model's record takes precedence once stored models are read);
// ok := ok and the model's acceptance; modelChoiceFlag := 0 unless the fatal
// flag is set.
int x12armod(outputLabels& labels, regarimaWork& regarima,
             seriesContext& series, stepContext& step, std::int32_t& ok);

// The orders p, P, q, Q of the ARMA factors in the tables, each factor's
// order given by order(k) (a negative one leaves the orders as they are;
// of several factors of one kind the last counts), and the spans and counts
// they give for seasonal period s.
void armaOrdersOf(const arimaModelTables& arima, int s,
                  const std::function<int(int)>& order, std::int32_t& p,
                  std::int32_t& P, std::int32_t& q, std::int32_t& Q,
                  std::int32_t& arSpan, std::int32_t& maSpan,
                  std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA);

// The orders and derived sizes of the model in the tables.
int armaord(const outputLabels& labels, const arimaModelTables& arima,
            std::int32_t& p, std::int32_t& P, std::int32_t& d, std::int32_t& D,
            std::int32_t& q, std::int32_t& Q, std::int32_t& diffSpan,
            std::int32_t& arSpan, std::int32_t& maSpan, std::int32_t& nAR,
            std::int32_t& nMA, std::int32_t& nARMA);

// Builds the lag list of one factor of type 1 differencing, 2 AR, 3 MA and
// order n into the caller's arrays (capacity 144 for differencing, 36 for AR
// and MA; element 0 first) and checks the limits.
int armalag(outputLabels& state, int type, double* coefficients,
            std::int32_t* lags, std::int32_t* fixed, std::int32_t& n,
            std::int32_t& order, std::int32_t& slotsUsed, std::int32_t& ok,
            std::int32_t& allOk);

// code := type + 879 (period 1), type + 882 (period s), type + 885 (other).
int faccode(int type, int period, int s, std::int32_t& code);

// Product of two sparse lag polynomials 1 - sum a B^l and 1 - sum b B^m
// (terms from element 0); the output may be B's arrays.
int lagprod(const double* coefA, const std::int32_t* lagA, int nA,
            const double* coefB, const std::int32_t* lagB, int nB, int capacity,
            double* coefOut, std::int32_t* lagOut, std::int32_t& nOut);

// Adds c B^lag to a polynomial of n terms sorted by ascending lag.
int lagadd(double c, int lag, std::int32_t& n, double* coefs,
           std::int32_t* lags);

// Inserts (c, lag) after term `position` (0: at the front); n grows by one.
int lagins(double c, int lag, int position, std::int32_t& n, double* coefs,
           std::int32_t* lags);

}  // namespace zov
