// The fitted model as records of the model-information output data set
// (MDLINFOOUT=): the ARIMA part with its factors, estimates and statistics,
// the differencing part, the regressor part and the adjustment part.  The
// records come from the caller's pool (flags 0x2006); a part record is
// reused when its slot is filled, its arrays are allocated anew.
#pragma once

#include <cstdint>

#include "zov/procstate.h"

namespace zov {

struct mdoLagVector {
  std::int32_t count = 0;
  std::int32_t* lags = nullptr;
};

// One AR or MA factor: n lags with their estimates, fixed flags (1 fixed),
// standard errors, t-values and p-values.
struct mdoFactor {
  std::int32_t n = 0;
  std::int32_t* lags = nullptr;
  double* estimates = nullptr;
  std::int32_t* flags = nullptr;
  double* standardErrors = nullptr;
  double* tValues = nullptr;
  double* pValues = nullptr;
};

struct mdoArimaPart {
  std::int32_t kind = 0;  // 0 none, 1 log, 2 square root, 3 logit, 4 power
  double lambda = 0;      // kind 4 only
  mdoLagVector* differencing = nullptr;
  std::uint8_t flag = 1;
  double unused[3] = {};  // missing values
  std::int32_t arCount = 0;
  mdoFactor* ar = nullptr;
  std::int32_t maCount = 0;
  mdoFactor* ma = nullptr;
};

// One value per differencing lag: 1.0 for a factor of another period than
// the seasonal one, missing for a seasonal-period factor.
struct mdoDiffPart {
  std::int32_t count = 0;
  double* values = nullptr;
};

// The list heads that the model library's entry routines fill.
struct mdoEntryList {
  void* head = nullptr;
  allocatorOps* pool = nullptr;
};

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
int mdoarma(x12MainStructure& state, allocatorOps* pool,
            mdoArimaPart*& arimaPart, mdoDiffPart*& diffPart);

// One parameter entry per regressor; returns the status of the last entry.
int mdoreg(x12MainStructure& state, allocatorOps* pool,
           mdoEntryList*& regressorPart);

// The prior-adjustment entries.
int mdoadj(x12MainStructure& state, allocatorOps* pool,
           mdoEntryList*& adjustPart);

// The message naming an identified outlier of label code `label` in the
// regressor part: 312 AO (labels 340, 342), 313 LS (343), 338 TC (344).
int mdoOutlierName(int label);

// The t-value of an estimate and its standard error with the guards of the
// records (missing, .I, .M), and its p-value on df degrees of freedom.
double mdoTValue(double estimate, double standardError);
double mdoPValue(double t, int df);

}  // namespace zov
