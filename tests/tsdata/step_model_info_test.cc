// The model-information row record: column slots, clearing and the
// normalisation of a row read.
#include <gtest/gtest.h>

#include <cstring>

#include "numeric/missing.h"
#include "tsdata/model_info.h"

namespace zov {
namespace {

TEST(StepModelInfo, ColumnsMapToTheirSlots) {
  modelInfoRow row;
  struct Case {
    int column, slot, type;
  } const cases[] = {
      // Columns 0..7 keep their number; slot 8 holds _DSVAR_ as read, so
      // columns 8..19 move up by one.
      {kColName, 0, 2},    {kColDsVar, 7, 2},  {kColValue, 9, 1},
      {kColStatus, 18, 1}, {kColScore, 19, 2}, {kColLabel, 20, 2},
      {-1, -1, 0},         {20, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Starts at -5, which no case expects, so a call that leaves the type unwritten fails, as for
    // columns -1 and 20, where 0 must be stored.
    std::int32_t type = -5;
    modelInfoColumn* slot = ZTSMdlColumn(&row, c.column, &type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(slot == nullptr ? -1 : static_cast<int>(slot - row.slots),
              c.slot);
  }
  std::int32_t type = -5;
  // Column 0 is valid, so here the null row alone must give the null slot and type 0.
  EXPECT_EQ(ZTSMdlColumn(nullptr, 0, &type), nullptr);
  EXPECT_EQ(type, 0);
}

TEST(StepModelInfo, ClearRowBlanksTextsAndMissesValues) {
  modelInfoRow row;
  // Every slot starts with non-blank text and nonzero fields, so the checks below can tell a
  // cleared field from one left alone.
  for (modelInfoColumn& c : row.slots) {
    c.textLength = 5;
    std::memcpy(c.text, "ABCDE", 5);
    c.value = 7;
    c.mode = 1;
    c.present = 1;
  }
  ZTSMdlClearRow(&row);
  for (int s : {0, 7, 19, 20}) {
    EXPECT_EQ(row.slots[s].textLength, 0);
    EXPECT_EQ(row.slots[s].text[0], ' ');
  }
  // Slots 9 to 18 are the numeric ones; comparing bits accepts only the exact missing pattern.
  for (int s = 9; s <= 18; ++s)
    EXPECT_EQ(doubleBits(row.slots[s].value), kMissingBits);
  // The copy of _DSVAR_ and the bookkeeping stay.
  EXPECT_EQ(row.slots[8].textLength, 5);
  EXPECT_EQ(row.slots[3].mode, 1);
  EXPECT_EQ(row.slots[3].present, 1);
}

TEST(StepModelInfo, NormRowUpperCasesAndKeepsDsvarAsRead) {
  modelInfoRow row;
  for (modelInfoColumn& c : row.slots) std::memset(c.text, ' ', sizeof c.text);
  // Sets no textLength, so the lengths checked later come from ZTSMdlNormRow. No terminator is
  // copied either: the text ends in the blanks filled in above.
  auto put = [&](int column, const char* text) {
    modelInfoColumn* c = ZTSMdlColumn(&row, column, nullptr);
    std::memcpy(c->text, text, std::strlen(text));
    c->present = 1;
  };
  put(kColDsVar, "Sales_Total   ");
  put(kColModelType, "arima");
  put(kColLabel, "Airline model");
  modelInfoColumn* absent = ZTSMdlColumn(&row, kColComponent, nullptr);
  std::memcpy(absent->text, "seasonal", 8);  // not present: untouched
  ZTSMdlNormRow(&row);
  const modelInfoColumn* dsvar = ZTSMdlColumn(&row, kColDsVar, nullptr);
  // The 14 characters put in end in three blanks, which the length leaves out: 14 - 3 = 11.
  EXPECT_EQ(dsvar->textLength, 11);
  EXPECT_EQ(std::string(dsvar->text, 11), "SALES_TOTAL");
  // The copy in slot 8 has the trimmed length too but keeps its case, so it must hold the text
  // from before the upper-casing.
  EXPECT_EQ(row.slots[kSlotDsVarAsRead].textLength, 11);
  EXPECT_EQ(std::string(row.slots[kSlotDsVarAsRead].text, 11), "Sales_Total");
  EXPECT_EQ(std::string(ZTSMdlColumn(&row, kColModelType, nullptr)->text, 5),
            "ARIMA");
  EXPECT_EQ(std::string(absent->text, 8), "seasonal");
  const modelInfoColumn* label = ZTSMdlColumn(&row, kColLabel, nullptr);
  // The label is marked present, yet its length is still the initial 0: normalising neither
  // measures nor upper-cases it.
  EXPECT_EQ(label->textLength, 0);  // _LABEL_ stays as read
  EXPECT_EQ(std::string(label->text, 13), "Airline model");
}

}  // namespace
}  // namespace zov
