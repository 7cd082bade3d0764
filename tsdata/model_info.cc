// The model-information rows and the binding of their columns.
#include "tsdata/model_info.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "interval/interval_text.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "zov/bind/datasets.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {

const modelInfoColumnDef modelInfoColumns[kModelInfoColumns] = {
    {"_NAME_", 6, kColumnCharacter, 5001},
    {"_SELECT_", 8, kColumnCharacter, 5009},
    {"_MODEL_", 7, kColumnCharacter, 5010},
    {"_MODELTYPE_", 11, kColumnCharacter, 5022},
    {"_MODELPART_", 11, kColumnCharacter, 5023},
    {"_COMPONENT_", 11, kColumnCharacter, 5024},
    {"_PARMTYPE_", 10, kColumnCharacter, 5025},
    {"_DSVAR_", 7, kColumnCharacter, 5012},
    {"_VALUE_", 7, kColumnNumeric, 5013},
    {"_FACTOR_", 8, kColumnNumeric, 5015},
    {"_LAG_", 5, kColumnNumeric, 5016},
    {"_SHIFT_", 7, kColumnNumeric, 5017},
    {"_NOEST_", 7, kColumnNumeric, 5027},
    {"_EST_", 5, kColumnNumeric, 5005},
    {"_STDERR_", 8, kColumnNumeric, 5006},
    {"_TVALUE_", 8, kColumnNumeric, 5007},
    {"_PVALUE_", 8, kColumnNumeric, 5008},
    {"_STATUS_", 8, kColumnNumeric, 5018},
    {"_SCORE_", 7, kColumnCharacter, 5020},
    {"_LABEL_", 7, kColumnCharacter, 5019},
};

namespace {

constexpr int kTextWidth = 32;
constexpr int kLabelWidth = 256;

int slotOf(int column) { return column <= kColDsVar ? column : column + 1; }

int bufferLength(int column) {
  if (modelInfoColumns[column].type == kColumnNumeric) return 8;
  return column == kColLabel ? kLabelWidth : kTextWidth;
}

void* bufferOf(modelInfoColumn& c, int column) {
  if (modelInfoColumns[column].type == kColumnNumeric) return &c.value;
  return c.text;
}

int trailingLength(const char* text, int n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

}  // namespace

modelInfoColumn* ZTSMdlColumn(modelInfoRow* row, int column,
                              std::int32_t* type) {
  if (row == nullptr || column < 0 || column >= kModelInfoColumns) {
    if (type != nullptr) *type = 0;
    return nullptr;
  }
  if (type != nullptr) *type = modelInfoColumns[column].type;
  return &row->slots[slotOf(column)];
}

void ZTSMdlClearRow(modelInfoRow* row) {
  if (row == nullptr) return;
  auto blank = [](modelInfoColumn& c) {
    c.textLength = 0;
    std::memset(c.text, ' ', sizeof c.text);
  };
  for (int s = 0; s <= 7; ++s) blank(row->slots[s]);
  blank(row->slots[19]);
  blank(row->slots[20]);
  for (int s = 9; s <= 18; ++s) row->slots[s].value = kMissing;
}

void ZTSMdlNormRow(modelInfoRow* row) {
  if (row == nullptr) return;
  static constexpr int kTexts[] = {kColName,      kColSelect,    kColModel,
                                   kColModelType, kColModelPart, kColComponent,
                                   kColParmType,  kColDsVar,     kColScore};
  for (int column : kTexts) {
    modelInfoColumn& c = row->slots[slotOf(column)];
    if (c.present != 1) continue;
    c.textLength =
        static_cast<std::int16_t>(trailingLength(c.text, kTextWidth));
    // A _NAME_ column the data set holds as numbers (every cell empty) reads
    // "." where a cell is missing: no series has that name, and the cell is
    // blank as in a column of text.
    if (column == kColName && c.textLength == 1 && c.text[0] == '.') {
      c.text[0] = ' ';
      c.textLength = 0;
    }
    if (column == kColDsVar) {
      modelInfoColumn& asRead = row->slots[kSlotDsVarAsRead];
      asRead.textLength = c.textLength;
      std::memcpy(asRead.text, c.text, sizeof asRead.text);
    }
    upperCaseInPlace(c.text, kTextWidth);
  }
}

namespace {

// 6. Output order: table order, except a column with a position of 1 or
// more goes in front of the first placed column whose position is larger.
void outputOrder(const modelInfoRow* outRow, int* order) {
  int placed = 0;
  for (int k = 0; k < kModelInfoColumns; ++k) {
    const int position =
        outRow != nullptr ? outRow->slots[slotOf(k)].position : 0;
    int at = placed;
    if (position >= 1) {
      for (int j = 0; j < placed; ++j) {
        const int other = outRow->slots[slotOf(order[j])].position;
        if (other > position) {
          at = j;
          break;
        }
      }
    }
    for (int j = placed; j > at; --j) order[j] = order[j - 1];
    order[at] = k;
    ++placed;
  }
}

// The description of an output column that the input does not describe:
// the column's name, its catalogue label, type and length.
void columnDescription(const modelInfoColumnDef& def, int length,
                       variableDescription& description) {
  xdsvinit(&description);
  std::memset(description.name, ' ', sizeof description.name);
  std::memcpy(description.name, def.name,
              static_cast<std::size_t>(def.nameLength));
  description.nameLength = static_cast<std::int16_t>(def.nameLength);
  char label[kLabelWidth];
  std::memset(label, ' ', sizeof label);
  const int n = xmsfmt0(label, kLabelWidth, kCatX12, def.label, {});
  std::memcpy(description.label, label, sizeof description.label);
  description.labelLength = static_cast<std::int16_t>(
      trailingLength(label, std::clamp(n, 0, kLabelWidth)));
  description.type = def.type == kColumnCharacter ? kCharacter : kNumeric;
  description.length = length;
}

// The description names the column as the table does.
void ownName(variableDescription& description, const modelInfoColumnDef& def) {
  std::memset(description.name, ' ', sizeof description.name);
  std::memcpy(description.name, def.name,
              static_cast<std::size_t>(def.nameLength));
  description.nameLength = static_cast<std::int16_t>(def.nameLength);
}

// The description of an output column: the input's (`taken`), under the
// column's own name whatever case the input wrote it in, unless the column
// keeps the name it was read under (the model column of MDLVAR=, written as
// _MODEL_ too); else the column's own.
void outputDescription(variableDescription& description, bool taken,
                       const modelInfoColumnDef& def, int length,
                       bool keepName) {
  if (!taken) {
    columnDescription(def, length, description);
    return;
  }
  if (def.type == kColumnCharacter) description.length = length;
  if (!keepName) ownName(description, def);
  description.hostNumber = 0;
  description.hostOffset = 0;
}

// Whether the variable of `description` is named `name`, letters in
// either case.
bool namedAs(const variableDescription& description, const char* name,
             int nameLength) {
  const int n = trailingLength(
      description.name,
      std::clamp<int>(description.nameLength, 0, sizeof description.name));
  if (n != nameLength) return false;
  for (int i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(description.name[i])) !=
        std::toupper(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

// The number of the input variable `name`, or 0 when the data set has
// none.  A data set without the column PICKMDL MDLVAR= names (`name` is not
// the column's own) has its model names in the column's own name, _MODEL_,
// when it has that column, as every MDLINFOOUT= data set that holds names
// has.
int inputNumber(dataSetHandle* inData, const char* name, int nameLength,
                const char* own, int ownLength) {
  int number = 0;
  if (xdsvnum(inData, name, nameLength, &number, 0) >= 0 && number >= 1)
    return number;
  number = 0;
  if (name != own && xdsvnum(inData, own, ownLength, &number, 0) >= 0 &&
      number >= 1)
    return number;
  return 0;
}

// The model column read under another name (PICKMDL MDLVAR=), described by
// `description`, is written under that name and as _MODEL_ too: a later
// step reads the name back from _MODEL_ with or without PICKMDL, so the
// name of a stored model survives every round trip.
void defineModelColumnCopy(transferList* outList, const modelInfoColumnDef& def,
                           const variableDescription& description,
                           void* buffer, int length) {
  if (namedAs(description, def.name, def.nameLength)) return;
  variableDescription plain;
  columnDescription(def, length, plain);
  xdsdefv(outList, &plain, 0, buffer, length, 0, 0);
}

}  // namespace

int ZTSMdlDefine(dataSetNode* input, dataSetNode* output,
                 const ZTSInObject* object, modelInfoRow* inRow,
                 modelInfoRow* outRow, const stepVariable* savedBy,
                 int savedByCount) {
  // 1-2. How many variables each list binds.
  int inCount = 0, outCount = 0;
  for (int k = 0; k < kModelInfoColumns; ++k) {
    if (inRow != nullptr && inRow->slots[slotOf(k)].mode >= 0) ++inCount;
    if (outRow != nullptr && outRow->slots[slotOf(k)].mode >= 0) ++outCount;
  }
  const int byCount = object != nullptr ? object->byCount : 0;
  if (inCount > 0) inCount += byCount;
  if (outCount > 0) outCount += byCount;
  // A model column read under another name is written under both.
  if (outCount > 0 && inRow != nullptr &&
      inRow->slots[slotOf(kColModel)].renameLength >= 1)
    ++outCount;
  if (inCount <= 0 && outCount <= 0) return -1;

  // 3. The lists.
  dataSetHandle* inData = input != nullptr ? input->request.dataSet : nullptr;
  dataSetHandle* outData =
      output != nullptr ? output->request.dataSet : nullptr;
  transferList* inList = nullptr;
  transferList* outList = nullptr;
  if (inData != nullptr && inCount > 0 &&
      xdsilst(inData, inCount, &inList) >= 0 && inList != nullptr) {
    input->list = inList;
  } else {
    inList = nullptr;
    inCount = 0;
  }
  if (outCount > 0 && outData != nullptr) {
    const int status = xdsolst(outData, outCount, 0, &outList);
    if (status == kHostNoMemory) return 8;
    if (status < 0 || outList == nullptr) {
      outList = nullptr;
      outCount = 0;
    } else {
      output->list = outList;
    }
  } else {
    outCount = 0;
  }

  // 4. A pending host condition ends the set-up; with no list at all
  // there is nothing to do.
  if (xcdpend() != 0) return 8;
  if (inCount < 1 && outCount < 1) return -1;

  // 5. The BY variables of the input come first in the output.
  if (savedBy != nullptr && outList != nullptr) {
    for (int i = 0; i < savedByCount; ++i) {
      const stepVariable& v = savedBy[i];
      if (v.description == nullptr || v.value == nullptr) continue;
      variableDescription d = *v.description;
      d.hostNumber = 0;
      d.hostOffset = 0;
      xdsdefv(outList, &d, 0, v.value, v.length, 0, 0);
    }
  } else if (object != nullptr && object->byCount > 0 && outList != nullptr) {
    xdscopyv(outList, object->dataSet.handle(), object->byNumbers,
             object->byCount, 0);
  }

  // 6. Output order: table order, except a column with a position of 1 or
  // more goes in front of the first placed column whose position is larger.
  int order[kModelInfoColumns];
  outputOrder(outRow, order);

  // 7. Each column.
  int result = 0;
  for (int j = 0; j < kModelInfoColumns; ++j) {
    const int k = order[j];
    const modelInfoColumnDef& def = modelInfoColumns[k];
    const int length = bufferLength(k);
    variableDescription description;
    bool haveDescription = false;
    modelInfoColumn* in = inRow != nullptr ? &inRow->slots[slotOf(k)] : nullptr;
    modelInfoColumn* out =
        outRow != nullptr ? &outRow->slots[slotOf(k)] : nullptr;

    if (in != nullptr) {
      in->present = 0;
      if (inList != nullptr && in->mode >= 0) {
        const char* name = def.name;
        int nameLength = def.nameLength;
        if (def.type == kColumnCharacter && in->renameLength >= 1) {
          name = in->rename;
          nameLength = std::min<int>(in->renameLength, kTextWidth);
        }
        const int number =
            inputNumber(inData, name, nameLength, def.name, def.nameLength);
        if (number >= 1) {
          // Each column is read as its own type: a text column that the
          // data set holds as numbers gets their text, a numeric column
          // held as text the numbers it holds, never the bytes of the other
          // type.
          xdsbind(inList, number,
                  def.type == kColumnCharacter ? kBindAsText : kBindAsNumber,
                  bufferOf(*in, k), length, 8, 0, 0);
          haveDescription = xdsvinfo(inData, number, &description) >= 0;
          // The output takes over the input's description only when it is
          // of the column's type: a blank text column read as numbers would
          // else be written as the bytes of blanks taken for a number.
          if (haveDescription &&
              (description.type == kCharacter) !=
                  (def.type == kColumnCharacter))
            haveDescription = false;
          in->present = 1;
        } else if (in->mode == kColumnRequired) {
          result = -2;
        }
      } else if (in->mode == kColumnRequired) {
        result = -2;
      }
    }

    if (out != nullptr) {
      out->present = 0;
      const bool wanted =
          out->mode == kColumnRequired ||
          (out->mode == kColumnIfPresent && in != nullptr && in->present);
      if (outList != nullptr && wanted) {
        outputDescription(description, haveDescription, def, length,
                          in != nullptr && k == kColModel &&
                              in->renameLength >= 1);
        xdsdefv(outList, &description, 0, bufferOf(*out, k), length, 0, 0);
        out->present = 1;
        if (k == kColModel && haveDescription)
          defineModelColumnCopy(outList, def, description, bufferOf(*out, k),
                                length);
      } else if (outList == nullptr && out->mode == kColumnRequired) {
        result = -2;
      }
    }
  }

  // 8. Reading of the input begins and both lists are complete.
  if (inData != nullptr && inList != nullptr) {
    xdsbegin(inData);
    xdsidone(inList);
  }
  if (outList != nullptr) xdsodone(outList);
  return result;
}

}  // namespace zov
