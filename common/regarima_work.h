// The work record of the regARIMA engine (regarima/), by part: the model
// tables, the regression variables, the calendar arrays, the estimation and
// its results.  Declared here, below every folder, while the procedure state
// that composes it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/series_date.h"
#include "common/stored_model_records.h"

namespace zov {

struct allocatorOps;  // host_context.h

// The ARIMA model (arimaModelDescription, regarima/arima_model.h).
struct arimaModelTables {
  // Arrays "by slot", "by factor" and "by regressor" are indexed from 1 and
  // their element 0 is unused; pointer arrays of the indexed lists
  // (regarima/indexed_list.h) run 0..maxItems.
  // -- the ARIMA model (arimaModelDescription, regarima/arima_model.h) --
  std::int32_t arimaLags[134] = {};             // lag of each slot
  std::int32_t factorGroups[4] = {1, 1, 1, 1};  // differencing, AR, MA ranges
  std::int32_t exactPresample = 0;
  std::int32_t lostObservations = 0;
  std::int32_t arimaSetCount = 0;  // positive: the tables hold a model
  std::int32_t diffOrder = 0;      // d
  std::int32_t factorCount = 0;
  std::int32_t factorCodeCount = 0;
  std::int32_t seasDiffOrder = 0;  // D
  std::int32_t factorPointers[10] = {1, 1};
  std::int32_t factorPeriods[10] = {};  // by factor
  std::int32_t factorCodePointers[10] = {1, 1};
  std::int32_t factorCodes[10] = {};  // by factor: 880..888
  std::int32_t arDegree = 0;
  std::int32_t diffDegree = 0;
  std::int32_t maDegree = 0;
  std::int32_t arimaFixed[134] = {};  // by slot: 1 fixed
  std::int32_t exactAr = 0;
  std::int32_t exactMa = 0;
  std::int32_t seasonalDiffFlag = 0;
  double arimaCoefficients[134] = {};  // by slot; missing: no value yet
  double* arimaWork = nullptr;         // 25 workArrayLength + 1908 doubles
  // The arimaWork block armaclr last zeroed and how many of its leading
  // values have been written since: clearing that block again zeroes only
  // those (every writer of arimaWork raises the count).
  const double* arimaWorkCleared = nullptr;
  std::int64_t arimaWorkWritten = 0;
  double maLogDet = 0;
  std::int32_t seasonalRegFlag = 0;  // seasonal regressors are in the model
};

// The regression-variable list (regarima/regression_list.h), the regressors
// held out of a fit (fixout, fixback) and the design matrix.
struct regressionLists {
  std::int32_t regressorPointers[81] = {1, 1};
  std::int32_t regressorListCount = 0;
  std::int32_t regressorLabelCodes[81] = {};  // by slot: 637 label numbers
  std::int32_t regressorParameters[81] = {};  // by slot
  std::int32_t regressorTypes[81] = {};       // by regressor
  std::int32_t regressorFixed[81] = {};
  double regressorCoefficients[81] = {};
  std::int32_t regressorCount = 0;
  std::int32_t designRowLength = 1;  // regressorCount + 1: the series last
  std::int32_t groupPointers[81] = {1, 1};  // regressor ranges of the groups
  std::int32_t groupCount = 0;
  std::int32_t groupCodePointers[81] = {1, 1};
  std::int32_t groupCodeCount = 0;
  std::int32_t groupCodes[81] = {};  // by group
  std::int32_t regressorFixedSummary = 0;
  // -- regressors held out of a fit (fixout, fixback) --
  std::int32_t heldPointers[81] = {1, 1};
  std::int32_t heldCount = 0;
  std::int32_t heldLabelCodes[81] = {};
  std::int32_t heldParameters[81] = {};
  double heldCoefficients[81] = {};
  std::int32_t heldTypes[81] = {};
  std::int32_t heldKinds[81] = {};  // 1 held out as fixed, 2 with all
  std::int32_t heldGroupPointers[81] = {1, 1};
  std::int32_t heldGroupCount = 0;
  std::int32_t heldGroupCodePointers[81] = {1, 1};
  std::int32_t heldGroupCodeCount = 0;
  std::int32_t heldGroupCodes[81] = {};
  double* heldFixedEffect = nullptr;  // workArrayLength values each
  double* heldAllEffect = nullptr;
  // -- the design matrix (regarima/design_matrix.h): row-major, rows of
  //    designRowLength values, at most 58,320 cells --
  double* designMatrix = nullptr;
  std::int32_t designRows = 0;
};

// The user-defined regressor variables: count, labels (1-based; their types
// are userRegressorTypes[k - 1]), names and two saved sets; the model flags of
// the predefined regressors (cleared with the list).
struct userRegressorTables {
  std::int32_t userRegressorPointers[53] = {1, 1};
  std::int32_t userRegressorCount = 0;
  std::int32_t userRegressorLabels[53] = {};
  struct userVarEntry {
    const char* name = nullptr;
    std::int16_t length = 0;
  };
  userVarEntry userVarTable[53];        // entry L names user variable L
  userVarEntry storedUserVarTable[53];  // the stored model's
  std::int32_t storedRegGiven = 0;
  struct userRegressorSet {
    double coefficients[53] = {};  // by label code
    double* data = nullptr;        // workArrayLength x 52 values
    std::int32_t count = 0;
    std::int32_t types[53] = {};
    std::int32_t labels[53] = {};
    std::int32_t fixed[53] = {};
  };
  userRegressorSet userRegressorSets[2];
  // -- model flags of the predefined regressors (cleared with the list) --
  std::int32_t tdInModel = 0;
  std::int32_t tdWithLeapYear = 0;
  std::int32_t lomInModel = 0;
  std::int32_t leapYearInModel = 0;
};

// Prior adjustment, calendar arrays of the X-11 stage and the series of the
// regression factors (regarima/transform.h); arrays over the extended series
// are indexed by position from 1 (element 0 unused).
struct calendarWork {
  double* priorFactors = nullptr;  // priorFactorRows values from element 0
  std::int32_t priorFactorRows = 0;
  seriesDate priorFactorStart;
  std::int32_t priorSeriesIndex = 0;
  std::int32_t priorAdjusted = 0;
  char priorNames[64] = {};  // names of the prior adjustments joined by "+"
  std::int32_t priorNamesLength = 0;
  std::int32_t priorUserLength = 0;
  std::int32_t priorFactorCount = 0;
  std::int32_t userPriorKinds[9] = {};  // by entry: 1 or 2
  std::int32_t priorKindSet = 0;
  std::int32_t* monthTypeCodes = nullptr;  // 1..28
  double* periodLengths = nullptr;
  double* adjustedLengths = nullptr;
  double* leapDeviations = nullptr;
  double meanLength = 0;
  std::int32_t f4Mode = 0;
  double f4Weights[29] = {};  // by type of month
  double f4WeightsB[29] = {};
  double f4WeightsAlt[29] = {};
  double f4WeightsAltB[29] = {};
  double f4Pair[3] = {};
  double f4PairAlt[3] = {};
  std::int32_t extBackStart = 0;  // first backcast
  seriesDate extBackDate;          // its date
  std::int32_t extSeriesEnd = 0;  // last observation
  std::int32_t extForecastEnd = 0;
  std::int32_t extSpanOffset = 0;
  double* regAdjusted = nullptr;
  double* calAdjusted = nullptr;
  double* extendedSeries = nullptr;
  double* extPriorFactors = nullptr;
  // Calendar, holiday, AO, LS, TC, user seasonal and user effects.
  double* savedEffects[7] = {};
  std::int32_t calEffectSkip = 0;
  std::int32_t holEffectSkip = 0;
};

// Estimation results that the model save and the model-information records
// read (the estimation writes them), the backup copy of the fitted model and
// the fitted model prepared for MDLINFOOUT=.
struct estimationResults {
  double innovationVariance = 0;
  double crossProductFactor[3403] = {};  // packed upper triangle, order 82
  double maPresampleCholesky[666] = {};  // packed, order 36
  std::int32_t armaCovarianceValid = 0;
  std::int32_t olsEstimatesFlag = 0;
  double olsVariance = 0;
  // -- the one backup copy of the fitted model (mdlsave, mdlrest) --
  struct modelBackupCopy {
    std::int32_t priorAdjusted = 0;
    std::int32_t seasonalFilters[12] = {};
    std::int32_t seasonalFilterCode = 0;
    std::int32_t priorAdjustKind = 0;
    std::int32_t groupCount = 0, groupCodeCount = 0, designRowLength = 0;
    std::int32_t regressorCount = 0, regressorListCount = 0;
    std::int32_t regressorLabelCodes[81] = {}, regressorParameters[81] = {};
    std::int32_t groupCodes[81] = {};
    std::int32_t regressorPointers[81] = {}, groupPointers[81] = {};
    std::int32_t groupCodePointers[81] = {};
    std::int32_t regressorTypes[81] = {};
    double arimaCoefficients[134] = {};
    double regressorCoefficients[81] = {};
    std::int32_t arimaFixed[134] = {};
    std::int32_t designRows = 0, userRegressorCount = 0;
    std::int32_t regressorFixedSummary = 0;
    std::int32_t regressorFixed[81] = {};
    std::int32_t effUser = 0, exactPresample = 0, diffDegree = 0;
    std::int32_t arDegree = 0, maDegree = 0;
    std::int32_t effTd = 0, effHol = 0, effAo = 0, effLs = 0;
    std::int32_t tdWithLeapYear = 0, effTc = 0, effUserSeas = 0;
    std::int32_t tdInModel = 0;
    double innovationVariance = 0;
    std::int32_t exactMa = 0, exactAr = 0, lostObservations = 0;
    double crossProductFactor[3403] = {};
    double maPresampleCholesky[666] = {};
  };
  modelBackupCopy modelBackup;
  // -- the fitted model prepared for MDLINFOOUT= (regarima/model_records.h):
  //    ARIMA, regressor, adjustment and differencing parts --
  void* modelInformationParts[4] = {};
  std::int32_t userTableCount = 0;  // entries of the user-variable table
  std::int32_t dataVarTotal = 0;    // data-set variables among them
  // DATA= variables among them: these hold no values ahead of the first
  // observation (AUXDATA= ones may).
  std::int32_t inputVarTotal = 0;
};

// The exact-likelihood terms of the ARMA filter (regarima/armafilt.h) and
// the results and work arrays it keeps from one evaluation of the likelihood
// to the next.
struct armaFilterWork {
  std::int32_t maSeriesLength = 0;        // n - d - p + q
  double arPresampleCholesky[666] = {};   // packed p x p, p <= 36
  std::vector<double> arCrossCovariance;  // (n - d - p + q) rows of p values
  // The set-up the two AR pre-sample terms above belong to: its AR order
  // (-1 when the last set-up made none, having failed) and its rows of
  // cross-covariances (0 without the exact MA likelihood).  A filter without
  // set-up reads the terms only when they are the current model's.
  std::int32_t arPresampleOrder = -1;
  std::int32_t arPresampleRows = 0;
  std::int32_t estErrorFactor = 0;        // last factor failing the root test
  // Results of the ARMA filter (regarima/armafilt.cc) kept from one
  // evaluation of the likelihood to the next: the last MA pre-sample factor
  // and the last differenced column, each with the inputs it was computed
  // from (an evaluation with the same inputs reuses it).
  std::vector<double> maPresampleKey;
  std::vector<double> maPresampleSaved;  // the factor, then ln det and info
  std::vector<double> differencedKey;
  std::vector<double> differencedSaved;
  // Work arrays of the ARMA filter (regarima/armafilt.cc) kept from one
  // evaluation of the likelihood to the next, so that an evaluation neither
  // takes nor zero-fills a block: blocks of `pool` (the scratch pool they
  // came from), each with its length in doubles, grown when an evaluation
  // needs more and given back before that pool is emptied
  // (filterWorkRelease).  A copy of the state holds none of them.
  struct filterWorkArrays {
    double* block[3] = {};
    std::size_t length[3] = {};
    allocatorOps* pool = nullptr;
    filterWorkArrays() = default;
    filterWorkArrays(const filterWorkArrays&) {}
    filterWorkArrays& operator=(const filterWorkArrays&) { return *this; }
  };
  filterWorkArrays filterWork;
};

// The estimation (regarima/rgarma.h).  maxIterations, iglsArmaIterations
// and the tolerances are set with the defaults of the series
// (estimationSettings).
struct residualsAhead;

struct estimationWork {
  std::int32_t estimateArma = 1;
  std::int32_t softFailure = 0;
  double jacobianStep = 0;
  std::int32_t armaParamCount = 0;
  std::int32_t firstRootCheck = 0;
  std::int32_t estimationError = 0;
  std::int32_t estimationConverged = 1;
  std::int32_t armaIterations = 0;
  std::int32_t functionEvaluations = 0;
  std::int32_t olsSingular = 0;
  std::int32_t decreaseWarnings = 0;
  double previousObjective = 0;
  double logLikelihood = 0;
  double effectiveObs = 0;
  double penaltyResidual = 0;
  std::vector<double> adjustedSeries;    // the series less the regression
  std::int32_t filterFailFlags[4] = {};  // filter codes 16, 11, 12, 13
  std::int32_t filterFailNoted[4] = {};
  std::int32_t iterFirstRow = 0;
  // The unit the ARMA minimiser's residuals are in while it works on the
  // series divided by it (1 otherwise): the iteration history multiplies
  // their sum of squares back, so every row is in units of the series.
  double minimiserUnit = 1;
  // The covariance of the free ARMA estimates, n columns with leading
  // dimension workArrayLength + 72 (also copied into arimaWork when that
  // holds n (workArrayLength + 72) values).
  std::vector<double> armaCovariance;
  // Residuals of the fit made ahead of the refinement that takes it on
  // (regarima/rgarma.cc), each kept with the coefficients and the series
  // it was made at, so that a later state finds only its own.
  std::shared_ptr<const residualsAhead> residualsMadeAhead;
};

// The regARIMA stage's holiday test (stages/regarima_stage.cc,
// regarima/holiday_aic.cc) and the stored models of MDLINFOIN=
// (tsdata/stored_model.h, regarima/stored_models.h).
struct storedModelWork {
  double holAicMargin = 0;              // the first holiday window beats none
                                        // by this much of AICC
  std::int32_t holTypeOffset = 0;       // 0 Easter (group 309), else 328
  std::int32_t easterWindowChosen = 0;  // 0 none, else the window

  // -- stored models of MDLINFOIN= (tsdata/stored_model.h,
  //    regarima/stored_models.h) --
  modelArimaPart* storedArima = nullptr;  // in the stored-model pool
  modelParmList* storedParms = nullptr;
  modelAdjustList* storedAdjust = nullptr;
  modelDiffPeriods* storedPeriods = nullptr;
  modelFactorWork storedWork;
  storedModelFlags storedFlags;
  modelOrderRecord seriesOrders;       // the series' orders from a stored model
  std::int32_t seriesModelSource = 0;  // 0 none, 1 stored, 2 ARIMA statement
  transformSpec storedTransform;
  priorAdjustSpec storedPrior;
  storedRegressors storedRegs;
  std::int32_t storedReadResult = 0;  // last x12mdlin: 1 a row was rejected
};

// The work record of the regARIMA engine (regarima/).
struct regarimaWork : arimaModelTables,
                      regressionLists,
                      userRegressorTables,
                      calendarWork,
                      estimationResults,
                      armaFilterWork,
                      estimationWork,
                      storedModelWork {};

}  // namespace zov
