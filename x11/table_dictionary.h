// The dictionary of numbered tables.
//
// Every table that the decomposition and its neighbours can print or save is
// known by its number n, 1 <= n <= 377 (`x11TableNumber`).  Row n - 1 of
// `tableDictionary` gives the catalogue-637 message of the table's title, the
// message of the heading of its continuation block, and its OUT= slot: the
// selection number of the table keyword (A1 = 1, A2 = 2, ..., E18 = 89) that
// the OUTPUT and TABLES statements use.  A zero means "none".
//
// Catalogue message 637/(1499 + slot) is the short name of the table of a
// slot (1499 for a table without one).
//
// Everything here is constant data; nothing changes it at run time.
#pragma once

#include <array>
#include <cstdint>

#include "common/table_numbers.h"

namespace zov {

inline constexpr int kTableCount = kTableNumberCount;
inline constexpr int kSlotCount = 107;   // OUT= slots walked by the OUT= set-up
inline constexpr int kShortNameBase = 1499;

struct tableDictionaryRow {
  std::int32_t title;    // catalogue 637 message number, or 0
  std::int32_t heading;  // continuation heading, catalogue 637, or 0
  std::int32_t slot;     // OUT= slot 1..89, or 0
};

// Row n - 1 describes table n.
extern const std::array<tableDictionaryRow, kTableCount> tableDictionary;

// 1 for the tables printed when the statements ask for nothing else; index
// n - 1 for table n.
extern const std::array<std::int32_t, kTableCount> defaultPrintTable;

// For each OUT= slot s (index s - 1, s = 1..107) the table it saves, or 0.
// It is the inverse of the slot column except for slot 62, which holds 0:
// table 131 can be flagged by its keyword but never gets an OUT= column.
extern const std::array<std::int32_t, kSlotCount> slotTableList;

// The OUT= slot of table n (0 for a table without one or n outside 1..377).
inline std::int32_t tableSlot(int n) {
  return (n >= 1 && n <= kTableCount) ? tableDictionary[n - 1].slot : 0;
}

}  // namespace zov
