// The work record of automatic modelling (automdl/).  Declared here, below
// every folder, while the procedure state that composes it is.
#pragma once

#include <cstdint>
#include <vector>

namespace zov {

// The work record of automatic modelling (automdl/): the outlier search
// (automdl/outliers.h), the automatic model choice and the identification
// regression (automdl/identify.h).
struct automdlWork {
  std::int32_t outliersFoundCount = 0;  // regressors of group 341
  void* almostTable = nullptr;          // the open Outlier.Almost table
  std::int32_t outlierInfoDone = 0;     // OutlierDetection factoid written

  // -- automatic model choice --
  // AICC of the untransformed and of the log fit of the last transformation
  // test (missing until one ran).
  double transformAiccNone = 0;
  double transformAiccLog = 0;
  // The forecast-error criterion re-estimates the model on each shortened
  // span (1) when the PICKMDL statement gives no OUTOFSAMPLE= of its own.
  std::int32_t fcstErrRefitSetting = 0;
  // One model as the trial fits keep it (automdl/snapshots.h): the ARIMA
  // tables and the regression-variable list with the fixed flags.
  struct modelCopy {
    std::int32_t arimaLags[134] = {};
    std::int32_t factorGroups[4] = {1, 1, 1, 1};
    std::int32_t factorPointers[10] = {1, 1};
    std::int32_t factorPeriods[10] = {};
    std::int32_t factorCodePointers[10] = {1, 1};
    std::int32_t factorCodes[10] = {};
    std::int32_t factorCount = 0, factorCodeCount = 0;
    std::int32_t diffOrder = 0, seasDiffOrder = 0, seasonalDiffFlag = 0;
    std::int32_t arDegree = 0, diffDegree = 0, maDegree = 0;
    std::int32_t exactAr = 0, exactMa = 0;
    std::int32_t lostObservations = 0, exactPresample = 0, arimaSetCount = 0;
    std::int32_t arimaFixed[134] = {};
    double arimaCoefficients[134] = {};
    std::int32_t regressorPointers[81] = {1, 1};
    std::int32_t regressorListCount = 0;
    std::int32_t regressorLabelCodes[81] = {};
    std::int32_t regressorParameters[81] = {};
    std::int32_t regressorTypes[81] = {};
    std::int32_t regressorFixed[81] = {};
    double regressorCoefficients[81] = {};
    std::int32_t regressorCount = 0, designRowLength = 1;
    std::int32_t groupPointers[81] = {1, 1};
    std::int32_t groupCount = 0;
    std::int32_t groupCodePointers[81] = {1, 1};
    std::int32_t groupCodeCount = 0;
    std::int32_t groupCodes[81] = {};
    std::int32_t tdWithLeapYear = 0;
    std::int32_t aoSelected = 0, lsSelected = 0, tcSelected = 0;
    double innovationVariance = 0, logLikelihood = 0, maLogDet = 0;
    char modelText[132] = {};
    // The rest of the model's estimation results: a model put back without
    // a new estimate is reported with its own standard errors.
    std::int32_t estimationConverged = 0, armaCovarianceValid = 0;
    double crossProductFactor[3403] = {};
    double maPresampleCholesky[666] = {};
    std::vector<double> armaCovariance;
  };
  modelCopy candidateSlot;           // the best candidate of the selection
  modelCopy autoModelBackup;         // the model of the automatic search
  char autoModelTextKept[132] = {};  // the text of the candidate kept
  // Name ("DEFAULTn" or the stored model's) and order text of the candidate
  // being tried; at the end those of the model chosen.
  std::int16_t candidateNameLength = 0;
  char candidateName[256] = {};
  std::int16_t candidateTextLength = 0;
  char candidateText[256] = {};
  std::int32_t autoModelTextLength = 0;
  // -- identification (automdl/identify.h) --
  double idVariance = 0;    // mean square of the differenced regression
  std::int32_t idMode = 0;  // 1 while the identification regression shows
};

}  // namespace zov
