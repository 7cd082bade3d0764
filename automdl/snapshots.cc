/*
 * Moves the model that the trial fits change between the live work structures and a modelCopy,
 * field by field. One template per group names its fields once, and the paired overloads run it in
 * either direction, so saving and restoring cover the same fields. saveModel takes all the groups
 * and the model text; restoreModel puts them back, either as a finished fit or as the start of a
 * new one. likelihoodSettings derives the conditioning of the likelihood from the model's degrees.
 */
#include "automdl/snapshots.h"

#include <algorithm>
#include <cstring>

#include "numeric/missing.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

// The fields of the regression-variable list, in both directions.
template <class From, class To>
void regressorFields(const From& a, To& b) {
  // A field listed here must have the same name in both types. Only the row length of the design
  // matrix is carried, not its cells, so a matrix built for another list does not match after a
  // restore.
  std::copy_n(a.regressorPointers, 81, b.regressorPointers);
  b.regressorListCount = a.regressorListCount;
  std::copy_n(a.regressorLabelCodes, 81, b.regressorLabelCodes);
  std::copy_n(a.regressorParameters, 81, b.regressorParameters);
  std::copy_n(a.regressorTypes, 81, b.regressorTypes);
  std::copy_n(a.regressorFixed, 81, b.regressorFixed);
  std::copy_n(a.regressorCoefficients, 81, b.regressorCoefficients);
  b.regressorCount = a.regressorCount;
  b.designRowLength = a.designRowLength;
  std::copy_n(a.groupPointers, 81, b.groupPointers);
  b.groupCount = a.groupCount;
  std::copy_n(a.groupCodePointers, 81, b.groupCodePointers);
  b.groupCodeCount = a.groupCodeCount;
  std::copy_n(a.groupCodes, 81, b.groupCodes);
}

template <class From, class To>
void arimaFields(const From& a, To& b) {
  std::copy_n(a.arimaLags, 134, b.arimaLags);
  std::copy_n(a.factorGroups, 4, b.factorGroups);
  std::copy_n(a.factorPointers, 10, b.factorPointers);
  std::copy_n(a.factorPeriods, 10, b.factorPeriods);
  std::copy_n(a.factorCodePointers, 10, b.factorCodePointers);
  std::copy_n(a.factorCodes, 10, b.factorCodes);
  b.factorCount = a.factorCount;
  b.factorCodeCount = a.factorCodeCount;
  b.diffOrder = a.diffOrder;
  b.seasDiffOrder = a.seasDiffOrder;
  b.seasonalDiffFlag = a.seasonalDiffFlag;
  b.arDegree = a.arDegree;
  b.diffDegree = a.diffDegree;
  b.maDegree = a.maDegree;
  b.exactAr = a.exactAr;
  b.exactMa = a.exactMa;
  b.lostObservations = a.lostObservations;
  b.exactPresample = a.exactPresample;
  b.arimaSetCount = a.arimaSetCount;
  std::copy_n(a.arimaFixed, 134, b.arimaFixed);
  std::copy_n(a.arimaCoefficients, 134, b.arimaCoefficients);
  b.tdWithLeapYear = a.tdWithLeapYear;
  // The variance and likelihood travel with the tables, so they come back even in a restore for
  // estimation, which skips resultFields.
  b.innovationVariance = a.innovationVariance;
  b.logLikelihood = a.logLikelihood;
  b.maLogDet = a.maLogDet;
}

// The outlier kinds of the automatic search.
template <class From, class To>
void outlierKinds(const From& a, To& b) {
  b.aoSelected = a.aoSelected;
  b.lsSelected = a.lsSelected;
  b.tcSelected = a.tcSelected;
}

// The estimation results beyond the variance and likelihood: the factor of
// the regression's cross products and the covariance of the ARMA estimates,
// which the estimation tables read.
template <class From, class To>
void resultFields(const From& a, To& b) {
  b.estimationConverged = a.estimationConverged;
  b.armaCovarianceValid = a.armaCovarianceValid;
  std::copy_n(a.crossProductFactor, 3403, b.crossProductFactor);
  std::copy_n(a.maPresampleCholesky, 666, b.maPresampleCholesky);
  b.armaCovariance = a.armaCovariance;
}

// Each group of fields into the copy and back out of it.
void copyRegressors(const regressionLists& a, modelCopy& b) {
  regressorFields(a, b);
}
void copyRegressors(const modelCopy& a, regressionLists& b) {
  regressorFields(a, b);
}
void copyArima(const regarimaWork& a, const outlierSettings& kinds,
               modelCopy& b) {
  arimaFields(a, b);
  outlierKinds(kinds, b);
}
void copyArima(const modelCopy& a, regarimaWork& b, outlierSettings& kinds) {
  arimaFields(a, b);
  outlierKinds(a, kinds);
}
void copyResults(const regarimaWork& a, modelCopy& b) { resultFields(a, b); }
void copyResults(const modelCopy& a, regarimaWork& b) { resultFields(a, b); }

}  // namespace

void saveModel(const regarimaWork& regarima, const seriesSettings& settings,
               modelCopy& c) {
  copyRegressors(regarima, c);
  copyArima(regarima, settings, c);
  copyResults(regarima, c);
  // The length is that of the copy's buffer, here and in restoreModel, so arimaText must be at
  // least as long.
  std::memcpy(c.modelText, settings.arimaText, sizeof c.modelText);
}

void restoreRegressors(regressionLists& s, const modelCopy& c) {
  copyRegressors(c, s);
}

void restoreModel(groupLayout& groupLayout, regarimaWork& regarima,
                  seriesSettings& settings, const modelCopy& c,
                  bool forEstimation) {
  copyRegressors(c, regarima);
  copyArima(c, regarima, settings);
  std::memcpy(settings.arimaText, c.modelText, sizeof c.modelText);
  if (!forEstimation) {
    copyResults(c, regarima);
    // Runs after copyResults so that it finds the restored covariance fields and not those of the
    // last trial.
    placeArmaCovariance(groupLayout, regarima);
    return;
  }
  // Free coefficients start without values; fixed ones keep theirs.
  for (int i = 1; i <= regarima.regressorCount; ++i)
    if (!regarima.regressorFixed[i])
      regarima.regressorCoefficients[i] = kMissing;
  // The end is one past the last coefficient in use, and coefficients count from 1. If
  // factorGroups[3] is 5 and factorPointers[4] is 3, coefficients 1 and 2 are visited.
  const int end = regarima.factorPointers[regarima.factorGroups[3] - 1];
  for (int k = 1; k < end; ++k)
    if (!regarima.arimaFixed[k]) regarima.arimaCoefficients[k] = kMissing;
  // Must follow copyArima: it reads the restored degrees and overwrites the four likelihood fields
  // that came back with them.
  likelihoodSettings(regarima, settings);
}

void likelihoodSettings(arimaModelTables& arima,
                        estimationSettings& estSettings) {
  arima.exactAr = estSettings.exactArOption && arima.arDegree > 0;
  arima.exactMa = estSettings.exactMaOption && arima.maDegree > 0;
  // The counts follow the options, not the two flags above. With degrees AR 1, differencing 13 and
  // MA 13, exact AR loses 13 observations and has 14 pre-sample values; with exact MA alone it
  // loses 14 and has 13.
  if (estSettings.exactArOption) {
    arima.lostObservations = arima.diffDegree;
    arima.exactPresample = arima.arDegree + arima.maDegree;
  } else {
    arima.lostObservations = arima.arDegree + arima.diffDegree;
    arima.exactPresample = estSettings.exactMaOption ? arima.maDegree : 0;
  }
}

}  // namespace zov
