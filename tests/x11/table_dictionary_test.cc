// The dictionary of numbered tables: spot values and whole-table properties.
#include "x11/table_dictionary.h"

#include <gtest/gtest.h>

#include <set>

namespace zov {
namespace {

struct RowCase {
  int table;
  tableDictionaryRow row;
};

// Titles count the titled numbers from 4000 in table order; headings count
// the 60 headed numbers from 1001.  Hand counts:
//   table 9: titled numbers before it are 2,3,4,6,7,8 -> 4000 + 6;
//   table 374: 375..377 are titled and 377 has 4331 -> 4331 - 3;
//   table 24: titled before it are 2-4, 6-20, 22 (3 + 15 + 1) -> 4019;
//   table 131: 130 numbers before it, 26 of them untitled -> 4104.
constexpr RowCase kRows[] = {
    {2, {4000, 0, 1}},     {3, {4001, 0, 0}},    {4, {4002, 0, 0}},
    {5, {0, 0, 0}},        {6, {4003, 0, 5}},    {9, {4006, 1001, 19}},
    {24, {4019, 1002, 9}}, {131, {4104, 0, 62}}, {374, {4328, 1060, 0}},
    {377, {4331, 0, 65}},  {310, {0, 0, 0}},     {1, {0, 0, 0}},
};

TEST(TableDictionary, SpotRows) {
  for (const RowCase& c : kRows) {
    const tableDictionaryRow& r = tableDictionary[c.table - 1];
    EXPECT_EQ(r.slot, c.row.slot) << "table " << c.table;
    EXPECT_EQ(r.heading, c.row.heading) << "table " << c.table;
    EXPECT_EQ(r.title, c.row.title) << "table " << c.table;
  }
}

TEST(TableDictionary, CountsAndDistinctSlots) {
  int titled = 0, headed = 0, slotted = 0;
  std::set<int> slots;
  for (const tableDictionaryRow& r : tableDictionary) {
    titled += r.title != 0;
    headed += r.heading != 0;
    if (r.slot != 0) {
      ++slotted;
      EXPECT_TRUE(slots.insert(r.slot).second) << "slot " << r.slot;
      EXPECT_LE(r.slot, 89);
    }
    // A number without a title has neither heading nor slot.
    if (r.title == 0) {
      EXPECT_EQ(r.heading + r.slot, 0);
    }
  }
  EXPECT_EQ(titled, 332);
  EXPECT_EQ(headed, 60);
  EXPECT_EQ(slotted, 52);
}

TEST(TableDictionary, SlotListIsTheInverseExceptSlot62) {
  int listed = 0;
  for (int s = 1; s <= kSlotCount; ++s) {
    const int t = slotTableList[s - 1];
    if (t == 0) continue;
    ++listed;
    EXPECT_EQ(tableSlot(t), s);
  }
  EXPECT_EQ(listed, 51);
  EXPECT_EQ(tableSlot(131), 62);
  EXPECT_EQ(slotTableList[62 - 1], 0);
}

TEST(TableDictionary, DefaultPrintTable) {
  int printed = 0;
  for (int f : defaultPrintTable) printed += f;
  EXPECT_EQ(printed, 168);
  // 21 and 66 name no table but carry print switches: 21 on, 66 off.
  EXPECT_EQ(defaultPrintTable[21 - 1], 1);
  EXPECT_EQ(defaultPrintTable[66 - 1], 0);
  EXPECT_EQ(defaultPrintTable[8 - 1], 0);    // A19
  EXPECT_EQ(defaultPrintTable[130 - 1], 1);  // D8
  EXPECT_EQ(defaultPrintTable[375 - 1], 0);  // D8BX
  EXPECT_EQ(defaultPrintTable[328 - 1], 1);
  EXPECT_EQ(defaultPrintTable[329 - 1], 0);
}

}  // namespace
}  // namespace zov
