// The fitted model as records of the model-information output data set
// (MDLINFOOUT=): the ARIMA part with its factors, estimates and statistics,
// the differencing part, the regressor part and the adjustment part.  The
// records come from the caller's pool (flags 0x2006); a part record is
// reused when its slot is filled, its arrays are allocated anew.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/stored_model_records.h"

namespace zov {

// The fitted model's records are those of a stored model.
using mdoArimaPart = modelArimaPart;
using mdoDiffPart = modelDiffPeriods;
using mdoFactor = modelFactorEntry;

// A name of the model-information output: int16 length and 256 characters.
struct mdoName {
  std::int16_t length = 0;
  char text[256] = {};
};

// One regressor's parameter entry: its name and the group's, the value of
// its parameter where the name does not hold it, the key (0..3) and its
// statistics.
struct mdoParameter {
  mdoName name;
  mdoName group;
  double value = 0;
  std::int32_t key = 0;
  double estimate = 0, fixed = 0, standardError = 0, tValue = 0, pValue = 0;
};

// Builds the ARIMA and differencing parts (the slots are filled when null).
int mdoarma(const groupLayout& groupLayout, const outputLabels& labels,
            const regarimaWork& regarima, const seriesContext& series,
            allocatorOps* pool, mdoArimaPart*& arimaPart,
            mdoDiffPart*& diffPart);

// One parameter entry per regressor; returns the status of the last entry.
int mdoreg(groupLayout& groupLayout, outputLabels& labels,
           regarimaWork& regarima, seriesContext& series, allocatorOps* pool,
           modelParmList*& regressorPart);

// The prior-adjustment entries.
int mdoadj(const outputLabels& labels, const seriesContext& series,
           allocatorOps* pool, modelAdjustList*& adjustPart);

// The fitted model of the series as the writer takes it: the parts that
// mdoarma, mdoreg and mdoadj fill in modelInformationParts (ARIMA,
// regressors, adjustments, differencing periods).
modelArimaPart*& fittedArima(estimationResults& state);
modelParmList*& fittedParms(estimationResults& state);
modelAdjustList*& fittedAdjust(estimationResults& state);
modelDiffPeriods*& fittedPeriods(estimationResults& state);

// The message naming an identified outlier of label code `label` in the
// regressor part: 312 AO (labels 340, 342), 313 LS (343), 338 TC (344).
int mdoOutlierName(int label);

// The t-value of an estimate and its standard error with the guards of the
// records (missing, .I, .M), and its p-value on df degrees of freedom.
double mdoTValue(double estimate, double standardError);
double mdoPValue(double t, int df);

}  // namespace zov
