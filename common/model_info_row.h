// One row of a model-information data set (MDLINFOIN=, MDLINFOOUT=): the
// buffers that the data set's twenty columns are bound to.  The procedure
// state holds two rows: the input row, into which every row read lands, and
// the output row, from which every row written is taken.
//
// The row has 21 slots: slots 0..7 hold columns 0..7 (_NAME_ .. _DSVAR_),
// slot 8 the copy of _DSVAR_ in the case it was read in, and slots 9..20
// columns 8..19 (_VALUE_ .. _LABEL_).  tsdata/model_info.h maps column
// numbers to slots and binds the rows.
#pragma once

#include <cstdint>

#include "zov/dataset.h"

namespace zov {

// A data set read or written row by row through its own request block: the
// block (its first word is the data set, null when the option was not
// given) and the transfer list that the set-up makes for it.
struct dataSetNode {
  dataSetRequest request;
  transferList* list = nullptr;
};

inline constexpr int kModelInfoColumns = 20;
inline constexpr int kModelInfoSlots = 21;

// Column modes: how a column takes part in a data set.
inline constexpr std::int32_t kColumnNever = -1;     // not used
inline constexpr std::int32_t kColumnIfPresent = 0;  // when the data set has it
inline constexpr std::int32_t kColumnRequired = 1;

struct modelInfoColumn {
  // Input row only: when renameLength >= 1 the input variable of this column
  // is looked up under this name instead of the column's own.
  std::int16_t renameLength = 0;
  char rename[32] = {};
  double value = 0;  // buffer of a numeric column
  // Buffer of a character column; the length is the text's length without
  // trailing blanks once the row is normalised, 0 otherwise.
  std::int16_t textLength = 0;
  char text[256] = {};
  std::int32_t mode = kColumnIfPresent;
  std::int32_t position = 0;  // requested place in the output; 0 = table order
  std::int32_t present = 0;   // 1: bound (input) or defined (output)
};

struct modelInfoRow {
  modelInfoColumn slots[kModelInfoSlots];
};

}  // namespace zov
