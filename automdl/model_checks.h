// Checks of the model of the automatic identification: the constant test,
// the removal of the outliers the automatic identification added, the
// count of near-unit roots of the ARMA factors and the trimming of an
// insignificant highest-order coefficient.
#pragma once

#include <cstdint>
#include <vector>

#include "common/procstate.h"

namespace zov {

// Regressor types under which the automatic outlier identification adds
// its outliers (AO, LS, TC counted from the model span).
bool identifiedOutlierType(int type);
// The number of such regressors in the model.
int identifiedOutliers(const regressionLists& state);
// Deletes every such regressor (the caller rebuilds the design matrix).
int rmotlr(regressionLists& regression, stepControl& control);

// Whether the model holds the regression constant (group 300).
bool hasConstant(regressionLists& state);
// Adds the constant regressor (no starting value, not fixed).
int addConstant(outputLabels& labels, regarimaWork& regarima,
                seriesSpans& spans, stepControl& control);

// The decision of the AICC tests of a regressor group: the group stays
// when AICC(without) > AICC(with).  A fit whose AICC is not a number
// decides nothing: the model keeps the group when it had it on entry and
// goes without it when it had not (an added trading-day group goes again).
bool keepGroup(double without, double with, bool presentAtEntry);

// The constant test: puts the constant in when absent, estimates the model
// from series and deletes the constant again when |t| falls below 1.96
// (1.6 with lowThreshold); notes: the deletion of a constant the model
// carried is noted.  A failed estimation ends the series (fatal flag).
int cnsttst(groupContext& group, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, const double* series,
            double* residuals, std::int32_t& effectiveObs,
            std::int32_t& residualCount, std::int32_t& designSize,
            int lowThreshold, int notes);

// The roots of the polynomial -1 + sum c_j z^(lag_j / period) of factor f
// (degree 0 for a factor without slots or of a degree beyond 36).  False
// when the root finder set the fatal flag.
struct factorRoots {
  int degree = 0;
  double re[37] = {}, im[37] = {}, modulus[37] = {};
  bool allOutside = true;  // every root has modulus at least 1
};
bool rootsOf(arimaModelTables& arima, stepControl& control, int f,
             factorRoots& roots);

// Roots with modulus at most 1 / 0.95 of the nonseasonal AR, seasonal AR,
// nonseasonal MA and seasonal MA factors of the model in the tables.
int rootcnt(arimaModelTables& arima, stepControl& control, int& nAR, int& nSAR,
            int& nMA, int& nSMA);

// t-statistics of the estimated ARMA coefficients in slot order (AR slots,
// then MA slots), from the estimation's covariance.  False (with the fatal
// flag from armtval) when they cannot be had.
bool armaTvalues(groupLayout& groupLayout, outputLabels& labels,
                 regarimaWork& regarima, stepControl& control, double* t);

// The t-statistics of armaTvalues by kind (nonseasonal AR, seasonal AR,
// nonseasonal MA, seasonal MA), each by increasing lag.
bool armaTvaluesByKind(groupLayout& groupLayout, outputLabels& labels,
                       regarimaWork& regarima, stepControl& control,
                       std::vector<double> (&kinds)[4]);

// Drops the insignificant, small highest-order coefficient of one ARMA
// factor (constTLimit, 0.15 or 0.1 for more than 150 observations n) and
// sets the lowered model; dropped := the number of factors found so.  The
// caller re-estimates.
int armatrim(groupLayout& groupLayout, outputLabels& labels,
             regarimaWork& regarima, seriesSettings& settings,
             stepControl& control, int& dropped, int n, int& p, int& q, int& P,
             int& Q);

// The t-statistic of the trading-day coefficient that group g (index in
// the group list) implies: minus the sum of its coefficients over the
// standard error of that sum (for one regressor, minus its t).  0 when no
// regressor of the group is free or the variance is not positive in units
// of the model series (varianceFloor).
double tdsumt(regarimaWork& state, const seriesContext& series, int g);

// The calendar t-tests of the automatic model: the trading-day effect
// (every calendar group, kept when some regressor of them has |t| >= 1.96
// or the implied coefficient of the trading-day group has), the holiday
// regressor and the constant (|t| below constTLimit in mode 1, else 1.96)
// go when insignificant.  removed counts the kinds of effect removed; the
// design matrix is rebuilt from series when one was.  notes: the
// AutomdlNote 637/2125 for each.
int rmlpyr(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, x11Work& x11,
           double* series, int& removed, int mode, bool notes);

// The combined pre-test of the regression effects: puts the trading day
// (when tdTestCode > 0), the holiday (when easterTest) and the constant in
// when missing, estimates the model from series (when something went in or
// forceEstimate) and deletes what falls below |t| 1.96 (1.6 with lowLimit):
// the holiday by its last regressor, the constant by its last (constantKept
// := 0 or 1 unless skipConstant), the user group when userRegTest and none
// of its |t| is above the limit, every calendar group when none of their
// regressors reaches it (with extraTdRule, tdTestCode <= 3 and no lowLimit,
// also when the next-to-last of two or more that do stays below 2.25 beside a
// further calendar group, else 2.0).  A failed fit deletes nothing.
int regpret(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, x11Work& x11,
            double* series, double* residuals, std::int32_t& residualCount,
            std::int32_t& effectiveCount, std::int32_t& designSize,
            int lowLimit, int skipConstant, int& constantKept,
            int forceEstimate, int extraTdRule);

}  // namespace zov
