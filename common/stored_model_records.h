// The in-memory records of one stored or fitted regARIMA model (the rows of
// a model-information data set, MDLINFOIN= and MDLINFOOUT=), and what the
// conversion of a stored model into a series' specification fills.  The
// routines are in tsdata/stored_model.h (records, reader, writer) and
// regarima/stored_models.h (conversion).
#pragma once

#include <cstdint>

#include "common/statements.h"

namespace zov {

struct allocatorOps;

inline constexpr std::uint32_t kStoredModelFlags = 0x2006;

// Codes of the records.
enum storedOrigin : std::int32_t {
  kOriginNone = 0,
  kOriginInput = 1,
  kOriginEvent = 2,
  kOriginPredefined = 3
};
enum storedOperation : std::int32_t {
  kOperNone = 0,
  kOperAdd = 1,
  kOperSub = 2,
  kOperMult = 3,
  kOperDiv = 4,
  kOperMin = 5,
  kOperMax = 6
};
enum storedUse : std::int32_t {
  kUseNone = 0,
  kUsePrior = 1,
  kUseFcst = 2,
  kUseSeasAdj = 3
};
enum storedTransform : std::int32_t {
  kStoredNone = 0,
  kStoredLog = 1,
  kStoredSqrt = 2,
  kStoredLogit = 3,
  kStoredBoxCox = 4
};

// What a stored-model read found (cleared before each read).
struct storedModelFlags {
  std::int32_t noiseVariance = 0;
  std::int32_t transformation = 0;
  std::int32_t constant = 0;
  std::int32_t regression = 0;
  std::int32_t orders = 0;  // a DIF, AR or MA row
};

// Differencing: one factor 1 - B^lag per entry.
struct modelDiffVector {
  std::int32_t count = 0;
  std::int32_t* lags = nullptr;
};

// One period per differencing lag: 1 nonseasonal, the period that multiplied
// the lag, or missing when the series' number of seasons was used.
struct modelDiffPeriods {
  std::int32_t count = 0;
  double* periods = nullptr;
};

// One AR or MA factor: its coefficients at n lags.  The statistics arrays are
// null in a stored model.
struct modelFactorEntry {
  std::int32_t n = 0;
  std::int32_t* lags = nullptr;
  double* estimates = nullptr;
  std::int32_t* fixed = nullptr;  // 1 = fixed
  double* standardErrors = nullptr;
  double* tValues = nullptr;
  double* pValues = nullptr;
};

struct modelArimaPart {
  std::int32_t kind = kStoredNone;
  double lambda = 0;  // Box-Cox parameter
  // A fitted model whose transformation was chosen as none (by TRANSFORM
  // or the automatic test) writes a NONE row, so that it reads back as
  // chosen; a series left untransformed writes none.
  std::uint8_t noneChosen = 0;
  modelDiffVector* differencing = nullptr;
  std::uint8_t constantFixed = 0;
  std::uint8_t constantZero = 0;  // fixed and 0
  double constant = 0;            // missing: no constant
  double noiseVariance = 0;       // missing: not given
  std::int32_t arCount = 0;
  modelFactorEntry* ar = nullptr;
  std::int32_t maCount = 0;
  modelFactorEntry* ma = nullptr;
};

struct modelAdjustEntry {
  std::int16_t nameLength = 0;
  char name[32] = {};  // blank padded, case as read
  double value = 0;
  std::int32_t origin = kOriginNone;
  std::int32_t operation = kOperNone;
  std::int32_t use = kUseNone;
  modelAdjustEntry* next = nullptr;
  allocatorOps* ops = nullptr;
};

struct modelAdjustList {
  std::int32_t count = 0;
  modelAdjustEntry* first = nullptr;
  allocatorOps* ops = nullptr;
};

struct modelParmEntry {
  std::int16_t nameLength = 0;
  char name[32] = {};
  double key = 0;  // missing is a key of its own
  std::int32_t origin = kOriginNone;
  double typeCode = 0;  // user-type code of the stored regressor (x12utype)
  std::int16_t typeLength = 0;
  char typeName[32] = {};
  double estimate = 0;
  std::int32_t fixed = 0;
  double standardError = 0, tValue = 0, pValue = 0;
  modelParmEntry* next = nullptr;
  allocatorOps* ops = nullptr;
};

struct modelParmList {
  std::int32_t count = 0;
  modelParmEntry* first = nullptr;
  allocatorOps* ops = nullptr;
};

// One AR or MA coefficient while a stored model is read.
struct modelFactorNode {
  std::int32_t seasonal = 0;
  double periodAsRead = 0;
  std::int32_t factor = 1;
  std::int32_t lagAsRead = 1;
  std::int32_t lag = 1;
  std::int32_t fixed = 0;
  double estimate = 0;
  modelFactorNode* next = nullptr;
};

struct modelFactorWork {
  modelFactorNode* ar = nullptr;
  modelFactorNode* ma = nullptr;
};

struct candidateModelNode {
  std::int32_t total = 0;
  std::int32_t index = 0;  // from 1, in order of first appearance
  std::int16_t nameLength = 0;
  char name[256] = {};  // upper-cased _MODEL_, blank padded
  std::int16_t labelLength = 0;
  char label[256] = {};
  allocatorOps* ops = nullptr;
  candidateModelNode* next = nullptr;
};

// The stored transformation of a series: which TRANSFORM function or
// Box-Cox parameter the stored model gives.
struct transformSpec {
  std::int32_t given = 0;
  std::int32_t boxCox = 0;
  double lambda = 0;
  std::int32_t function = 0;
  std::int32_t none = 0, log = 0, sqrt = 0, inverse = 0, logit = 0, last = 0;
};

// The stored prior adjustment: LOM (2), LOQ (3) or LPYEAR (4) with its prior
// use (operation SUB or DIV) and forecast use (MULT or ADD).
struct priorAdjustSpec {
  std::int32_t given = 0;
  regressionSpec block;  // only its given flag is used
  std::int32_t kind = 0;
  std::int32_t priorUse = 0;
  std::int32_t priorOperation = 0;
  std::int32_t forecastUse = 0;
  std::int32_t forecastOperation = 0;
};

// The stored regressors: the PREDEFINED ones as a regression specification,
// the INPUT and EVENT ones as a selection over the user-variable table.
struct storedRegressors {
  std::int32_t given = 0;
  regressionSpec spec;
  std::int32_t applied = 0;              // an INPUT or EVENT entry was taken
  struct stepVariable* table = nullptr;  // per-group pool
  std::int32_t capacity = 0;
  std::int32_t inUse = 0;
  std::int32_t userEntries = 0;    // leading entries: user variables
  std::int32_t* status = nullptr;  // 1 taken, -1 event not found, 0 not taken
  double* userType = nullptr;
  double* estimate = nullptr;
  std::int32_t* fixed = nullptr;
  std::int32_t mvNoteGiven = 0;  // 637/96 issued in this step
};

}  // namespace zov
