// The rows of the model-information data sets (MDLINFOIN=, MDLINFOOUT=) and
// their binding.
//
// The twenty columns, in the order of definition in an output data set
// (after the BY variables):
//   0 _NAME_  1 _SELECT_  2 _MODEL_  3 _MODELTYPE_  4 _MODELPART_
//   5 _COMPONENT_  6 _PARMTYPE_  7 _DSVAR_  8 _VALUE_  9 _FACTOR_  10 _LAG_
//   11 _SHIFT_  12 _NOEST_  13 _EST_  14 _STDERR_  15 _TVALUE_  16 _PVALUE_
//   17 _STATUS_  18 _SCORE_  19 _LABEL_
// Character columns are 32 characters (_LABEL_ 256), numeric ones 8 bytes.
// The row record is common/model_info_row.h.
#pragma once

#include <cstdint>

#include "common/model_info_row.h"
#include "common/series_input.h"

namespace zov {

struct stepVariable;  // tsdata/step_data.h

inline constexpr std::int32_t kColumnCharacter = 2;
inline constexpr std::int32_t kColumnNumeric = 1;

// Column numbers used by name.
enum modelInfoColumnNumber : int {
  kColName = 0,
  kColSelect = 1,
  kColModel = 2,
  kColModelType = 3,
  kColModelPart = 4,
  kColComponent = 5,
  kColParmType = 6,
  kColDsVar = 7,
  kColValue = 8,
  kColFactor = 9,
  kColLag = 10,
  kColShift = 11,
  kColNoEst = 12,
  kColEst = 13,
  kColStdErr = 14,
  kColTValue = 15,
  kColPValue = 16,
  kColStatus = 17,
  kColScore = 18,
  kColLabel = 19,
};
// Slot of the copy of _DSVAR_ in the case it was read in.
inline constexpr int kSlotDsVarAsRead = 8;

struct modelInfoColumnDef {
  const char* name;
  std::int32_t nameLength;
  std::int32_t type;   // kColumnCharacter or kColumnNumeric
  std::int32_t label;  // catalogue-637 message of the column's label
};
extern const modelInfoColumnDef modelInfoColumns[kModelInfoColumns];

// The slot of column `column` (0..19) and its type; null with type 0 for a
// null row or a number outside 0..19.
modelInfoColumn* ZTSMdlColumn(modelInfoRow* row, int column,
                              std::int32_t* type);

// Texts of slots 0..7, 19 and 20 blank with length 0, values of slots 9..18
// missing.  Slot 8, modes, positions and present flags are untouched.
void ZTSMdlClearRow(modelInfoRow* row);

// Prepares a row read for comparison: the length without trailing blanks of
// the first 32 characters of every present character column but _LABEL_,
// then those characters upper-cased; _DSVAR_ is first copied into slot 8.
void ZTSMdlNormRow(modelInfoRow* row);

// Binds the input row to MDLINFOIN= and defines the columns of MDLINFOOUT=
// bound to the output row (BY variables of the series-input object first).
// -1 nothing to bind or define; 8 no memory for the output list or a pending
// host condition; -2 a required column cannot be bound or defined; else 0.
// When the step's BY variables are given (savedBy), the output's BY columns
// take the group's saved BY values: rows are written after the group has
// been read to its end, when the input holds no current observation.
int ZTSMdlDefine(dataSetNode* input, dataSetNode* output,
                 const ZTSInObject* object, modelInfoRow* inRow,
                 modelInfoRow* outRow, const stepVariable* savedBy = nullptr,
                 int savedByCount = 0);

}  // namespace zov
