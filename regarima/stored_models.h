// The stored model of a series (MDLINFOIN=) converted into its
// specification: the model orders, the transformation, the prior
// adjustments and the regressors that the series set-up prefers to the
// statements.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "tsdata/stored_model.h"

namespace zov {

// Reads the stored model of the group (no series name), of one series, or of
// one candidate model (model name, candidate 1) and converts it.  1 when a
// row of the model was rejected, else 0.
int x12mdlin(groupContext& groupRec, outputLabels& labels,
             storedModelWork& storedRec, stepContext& step,
             const storedName* seriesName, const storedName* modelName,
             int candidate);

// After the last series of a BY group: the stored ARIMA part and regressors
// (and what was converted from them) are released.
void x12mdend(groupPools& pools, storedModelWork& stored);
// The whole stored model (ARIMA part, regressors, prior adjustments and
// what was converted from them) is released; nothing when there is no pool.
void x12mdclr(groupPools& pools, storedModelWork& stored);
// At the start of a BY group: the stored-regressor table (in the group's
// pool) and its selection are dropped.
void x12mdgrp(groupPools& pools, storedModelWork& stored);

// The ARIMA part into the series' orders and transformation: 0; 1 rejected
// for factors or lags the model cannot hold; kRefusedWithReason rejected
// with a message that already says why (a differencing count or a Box-Cox
// power outside what the statements accept).
inline constexpr int kRefusedWithReason = 2;
int x12mdarm(groupContext& group, outputLabels& labels, storedModelWork& stored,
             stepContext& step, modelArimaPart** part);
// The prior adjustments into the stored prior-adjustment spec: 0, 1
// rejected.
int x12mdadj(outputLabels& labels, storedModelWork& stored,
             modelAdjustList** list);
// The regressors into the stored regressor specification: 0, or nonzero when
// some entry was rejected.
int x12mdreg(groupContext& group, outputLabels& labels, storedModelWork& stored,
             stepContext& step, modelParmList** list);
// The PREDEFINED regressor names a stored row may give, as x12mdprd reads
// them: what _VALUE_ holds for the name, its limits, and the one seasonal
// period the name belongs to (0: any).  Frequencies of trigonometric terms
// depend on the period: a cosine has 1 to s/2, a sine 1 to s/2 - 1 (the
// sine of frequency s/2 is zero at every period); `high` is the monthly
// limit.
enum class storedValueUse : std::int8_t {
  kNone,       // _VALUE_ is not read
  kWindow,     // a holiday window (or offset) in days, its whole part
  kFrequency,  // the frequency of a trigonometric term, its whole part
  kDay,        // the day of the month of a stock trading-day regressor
};
enum class storedKind : std::int8_t {
  kConstant,
  kLom,
  kLpYear,
  kSeasonal,
  kMonth,
  kQuarter,
  kTd,
  kTdNoLpYear,
  kDayTd,
  kDayStock,
  kTd1Coef,
  kWeekday,
  kTdStock,
  kLomStock,
  kEaster,
  kScEaster,
  kLabor,
  kThank,
  kSine,
  kCosine,
  kSinCos,
};
struct storedPredefinedKind {
  const char* name;      // upper case, as _DSVAR_ gives it
  const char* typeName;  // the _PARMTYPE_ the name needs, or null for any
  storedKind kind;
  storedValueUse value;
  int low, high;  // limits of _VALUE_ (kWindow, kFrequency, kDay)
  int period;     // 12 or 4 for a name of one period only, else 0
  int slot;       // month, quarter or day (1-based) for those kinds
};
// Every name of the table, in the order x12mdprd looks them up.
const storedPredefinedKind* storedPredefinedKinds(int& count);

// One PREDEFINED regressor into `spec`, for a series of `period` seasons a
// year (0 when unknown): 0 taken or ignored, 1 rejected (with a WARNING that
// names the row), -1 skipped (type MV).
int x12mdprd(outputLabels& labels, storedModelWork& stored,
             stepControl& control, modelParmEntry* entry, regressionSpec* spec,
             int period = 0);
// Upper-cases the entry's type name and stores its user-type code.  0.
int x12utype(modelParmEntry* entry);
// Upper-cases a blank-padded field of 32 characters in place.
void txupcase(char* field, int length, int limit);
// The empty regression specification: flags and counts 0, values missing.
int x12rgdef(regressionSpec* block);
// Copies p, P, d, D, q and Q; -1 when either record is missing.
int x12ordcp(const modelOrderRecord* from, modelOrderRecord* to);
// Orders, period and lag lists of a record back to empty (arrays freed).
int x12frarm(allocatorOps* ops, modelOrderRecord* record);
// Zeroes a transformation record.
int x12trclr(transformSpec* record);

// The user-type code of a type name (CONSTANT 1 .. TC 18, else 0).
int userTypeCode(const char* name, int length);

}  // namespace zov
