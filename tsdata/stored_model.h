// Stored models: the in-memory records of one regARIMA model of a
// model-information data set (MDLINFOIN=, MDLINFOOUT=), the list of the
// model names of a BY group or series, the reader of one stored model and the
// writer of a fitted one.
//
// The same records carry the stored model of the current series (filled by
// ZTSMdlReadSpec, converted by x12mdlin) and the fitted model (built by the
// regARIMA stage into modelInformationParts, written by ZTSMdlWrite).  Every
// record is a zero-filled block (flags 0x2006) of a memory-operations object,
// normally the stored-model pool of the step; lists keep the object they were
// taken from.
#pragma once

#include <cstdint>

#include "common/model_info_row.h"
#include "common/series_input.h"
#include "common/stored_model_records.h"
#include "zov/host_context.h"

namespace zov {

// A name as the routines take it: length and blank-padded text.
struct storedName {
  std::int16_t length = 0;
  const char* text = nullptr;
};

// ---- records ---------------------------------------------------------------

// Status: 0 updated, -3 added, 1 a name rejected, 2 no list or no ops.
modelParmEntry* ZTSMdlSetParm(modelParmList** list, storedName name,
                              storedName asRead, double key,
                              std::int32_t origin, storedName typeName,
                              double estimate, double fixed, int* status);
modelAdjustEntry* ZTSMdlSetReg(modelAdjustList** list, storedName name,
                               storedName asRead, double value,
                               std::int32_t origin, std::int32_t operation,
                               std::int32_t use, int* status);
// Lookups: status 0 found, -3 not found (link: where a new entry goes), 2 no
// list.
modelParmEntry* ZTSMdlFindParm(modelParmList** list, storedName name,
                               double key, modelParmEntry*** link, int* status);
modelAdjustEntry* ZTSMdlFindReg(modelAdjustList** list, storedName name,
                                double ignored, std::int32_t use,
                                modelAdjustEntry*** link, int* status);
int ZTSMdlInsertFactor(modelFactorNode** head, modelFactorNode* node);
int ZTSMdlListInsert(modelFactorNode** head, modelFactorNode* node,
                     modelFactorNode* before);
int ZTSMdlFreeArima(allocatorOps* ops, modelArimaPart* part);
int ZTSMdlFreeAdjust(allocatorOps* ops, modelAdjustList* list);
int ZTSMdlFreeRegs(allocatorOps* ops, modelParmList* list);
int ZTSMdlFreeWork(modelFactorNode** head, allocatorOps* ops);

// A new, empty ARIMA part (constant and noise variance missing), or null
// after the out-of-memory report.
modelArimaPart* ZTSMdlNewArima(allocatorOps* ops);

// ---- the candidate list ----------------------------------------------------

// The distinct _MODEL_ values of the group's rows (of one series when a name
// is given), in order of first appearance.  0; 4 no data set; 64 no row; -3
// the series name does not fit the data set.
int ZTSMdlReadList(dataSetNode* input, modelInfoRow* row,
                   const storedName* seriesName, allocatorOps* ops,
                   candidateModelNode** list, std::int32_t* count);

// A row found by the columns of a key; nothing in the procedure calls it.
struct modelInfoKey {
  struct text {
    std::int16_t length = 0;
    char chars[256] = {};
  };
  text texts[kModelInfoColumns];               // character columns
  double values[kModelInfoColumns];            // numeric columns
  std::int32_t flags[kModelInfoColumns] = {};  // 1 match, 0 fill, -1 none
};
int ZTSMdlFindRow(dataSetNode* input, modelInfoRow* row, modelInfoKey* key);
void ZTSMdlUpLabel(char* text);  // 256 characters in place

// ---- the reader ------------------------------------------------------------

struct storedModelTarget {
  modelAdjustList** adjust = nullptr;
  modelParmList** parms = nullptr;
  modelArimaPart** arima = nullptr;
  modelDiffPeriods** periods = nullptr;
  modelFactorWork* work = nullptr;
};

// Reads one stored model.  4, 64, -3 as ZTSMdlReadList; else 1 when a row was
// rejected, 0 when none was.
int ZTSMdlReadSpec(dataSetNode* input, modelInfoRow* row,
                   const storedName* seriesName, const storedName* modelName,
                   const intervalDescriptor* interval, allocatorOps* ops,
                   storedModelFlags* flags, const storedModelTarget& target,
                   const int traces[5], int candidate, const char* procName);
// One ARIMA row (the row's number in the group names it in messages): 0
// taken (or given up after a memory failure), 1 rejected.  s is the series'
// number of seasons.
int ZTSMdlGetArima(modelInfoRow* row, int seasons, allocatorOps* ops,
                   storedModelFlags* flags, modelArimaPart** part,
                   modelDiffPeriods** periods, modelFactorWork* work,
                   const char* procName, int rowNumber = 0);
// One ADJUST row: 0 taken, 1 rejected (a name the host refuses), 2 an
// origin, operation or use that is not one of its kind (the caller reports
// the row).
int ZTSMdlGetAdjust(modelInfoRow* row, allocatorOps* ops,
                    modelAdjustList** list);
// The work lists into the part's factor arrays.  0.
int ZTSMdlWrk2ARMASpec(modelFactorWork* work, modelArimaPart* part,
                       allocatorOps* ops, const char* procName);

// ---- the writer ------------------------------------------------------------

struct fittedModelParts {
  modelAdjustList* adjust = nullptr;
  modelParmList* parms = nullptr;
  modelArimaPart* arima = nullptr;
  modelDiffPeriods* periods = nullptr;
};

// Writes the rows of one fitted model.  4 no data set, 64 no row, else 0.
// A value that is not a finite number is written missing; their count goes
// to `nonFiniteValues` when it is given.
int ZTSMdlWrite(dataSetNode* output, modelInfoRow* row,
                const storedName& seriesName, const storedName& modelName,
                const storedName& modelLabel,
                const intervalDescriptor* interval,
                const fittedModelParts& parts, int* nonFiniteValues = nullptr);
int ZTSMdlWriteArima(dataSetNode* output, modelInfoRow* row,
                     const intervalDescriptor* interval,
                     const modelArimaPart* part,
                     const modelDiffPeriods* periods);
int ZTSMdlWriteAdjust(dataSetNode* output, modelInfoRow* row,
                      const modelAdjustList* list);
int ZTSMdlWriteRegs(dataSetNode* output, modelInfoRow* row,
                    const modelParmList* list);

// The number of seasons of an interval (12 monthly, 4 quarterly; 0 when it
// has none).
int storedSeasons(const intervalDescriptor* interval);

}  // namespace zov
